// CONTOUR PLOT, COLOUR TABLE and the style commands through the keyboard
// interpreter, drawing on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "keyboard_session.h"
#include "kyt.h"
#include "ov_device_memory.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

// Sends display commands through the keyboard interpreter and checks what they draw, store and
// offer next. The fixture opens graphics on an in-memory window before each test, so drawing calls
// can be counted through `screen`, while `console` both supplies typed answers and captures the
// prompts. Each run hands back a follow-up command in `command`. Answers are consumed in the order
// they were fed, so a test's input has to match the order of its prompts.
class DisplayCommands : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    start(false);
    fresh_graphics_state();
    // The device has to be chosen before graphics open, because the cast below gives null for any
    // other kind of window and the assertion then ends the set-up.
    ov_select_device(OvDeviceKind::kMemory);
    int status = ST_GOOD();
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    flags_.GRAPHICS = true;
    define_data(20, 20);
  }
  void TearDown() override {
    int status = ST_GOOD();
    GS_CLOSE_GRAPHICS(status);
    ov_select_device(OvDeviceKind::kAuto);
    KeyboardSession::TearDown();
  }
  ConsoleCapture console;
  // Borrowed from the graphics system: the fixture never deletes it.
  OvMemoryDevice* screen = nullptr;
};

// Rows 1 to 2 and rows 5 to 6 both span two rows, yet only the first pair gives an x/y graph, so
// the row count alone does not decide the outcome. Rows 1 to 3 give a contour.
TEST_F(DisplayCommands, ContourPlotByTheRowsOfTheRoi) {
  struct Case {
    int ystr, yend;
    const char* kind;  // PrintGraphicsType afterwards
    bool drawn;
  } cases[] = {{5, 6, "before", false}, {1, 2, "x/y graph", true}, {1, 3, "contour", true}};
  for (const Case& c : cases) {
    // A marker no command sets, so a case that draws nothing can be seen to leave the type alone.
    KYT_KEYSTATE.PrintGraphicsType = "before";
    KYT_COM_ARRAYS.current.YSTRELM = c.ystr;
    KYT_COM_ARRAYS.current.YENDELM = c.yend;
    // Clears the recorded calls, or polylines of an earlier case would count for this one.
    screen->wipe();
    std::string command;
    int status = ST_GOOD();
    EXPECT_EQ(run("CONTOUR PLOT", command, status), 0);
    EXPECT_EQ(status, ST_GOOD()) << c.ystr << "-" << c.yend;
    EXPECT_EQ(command, "PRINT GRAPHICS");
    EXPECT_EQ(KYT_KEYSTATE.PrintGraphicsType, c.kind);
    EXPECT_EQ(screen->count("polyline") > 0, c.drawn) << c.ystr << "-" << c.yend;
    // The display command stays.
    EXPECT_EQ(KYT_KEYSTATE.DisplayCommand, "IMAGE");
  }
}

TEST_F(DisplayCommands, ColourTableKeepsTheChosenNameForTheNextRun) {
  // The typed name is shorter than the stored one: the key must hold the full BLACK-PURPLE-WHITE.
  console.feed("BLACK-PURPLE\n\n");
  std::string command;
  int status = ST_GOOD();
  run("COLOUR TABLE", command, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "IMAGE");
  int length = 0, retstat = -1;
  std::string value;
  IO_INQ_KEYVALUE("COLOUR_TABLE", length, value, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(value.substr(0, static_cast<std::size_t>(length)), "BLACK-PURPLE-WHITE");
}

TEST_F(DisplayCommands, StyleCommandsRunTheirDialogues) {
  // SET FONT is FONT; SET COLOURS keeps its colour for the next time.
  console.feed("2\nRED\n\n");
  std::string command;
  int status = ST_GOOD();
  run("SET FONT", command, status);
  run("SET COLOURS", command, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "IMAGE");
  bool drawn = false;
  int font = 0, colour = 0;
  float height = 0, width = 0, spacing = 0;
  GS_INQ_TITLESTYLE(drawn, font, colour, height, width, spacing, status);
  EXPECT_EQ(font, 2);
  EXPECT_EQ(colour, kGsRed);
  // The second run must show RED in brackets as its default, which proves the first choice was
  // kept.
  run("SET COLOURS", command, status);
  EXPECT_NE(console.output().find("GENERAL LINE / TEXT COLOUR [RED]"), std::string::npos);
  EXPECT_EQ(console.output().find("Not yet implemented"), std::string::npos);
}


TEST_F(DisplayCommands, AspectRatioRotateLutAndDiffractionPatternRun) {
  int status = ST_GOOD();
  // Starts from YES, so that the NO below is a real change and the prompt's default is known.
  GS_SET_IASPECT(true, status);
  std::string command;
  // ASPECT RATIO asks on the console; ROTATE LUT is the rotation menu,
  // answered from the console while no macro plays.
  console.feed("NO\n");
  run("ASPECT RATIO", command, status);
  ASSERT_EQ(status, ST_GOOD());
  bool keep = true;
  GS_INQ_IASPECT(keep, status);
  EXPECT_FALSE(keep);
  EXPECT_NE(console.output().find("AUTOMATIC CORRECT ASPECT RATIO IMAGE DISPLAY [YES]:"),
            std::string::npos);
  // ROTATE LUT: the rotation menu over the current data.
  const auto macro = test_temp_path("rotate_lut");
  open_played_macro(macro, {"DEFAULT", "+ 10", "EXIT"}, status);
  run("ROTATE LUT", command, status);
  // Closed before the next command, whose answers come from the console.
  IO_CLOSE_INMACRO(status);
  std::filesystem::remove(macro);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(kyt_lut_total_rotation(), 10);
  EXPECT_GE(screen->count("text"), 1);
  // DIFFRACTION PATTERN with every default and no hardcopy; the geometry is
  // that of the internal database.
  std::string answers(15, '\n');
  console.feed(answers + "YES\nNO\n");
  run("DIFFRACTION PATTERN", command, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "PRINT GRAPHICS");
  EXPECT_NE(console.output().find("INFO: alpha star = "), std::string::npos);
  EXPECT_EQ(console.output().find("Not yet implemented"), std::string::npos);
}

}  // namespace
