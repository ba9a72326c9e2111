// Opening and closing the graphics system: the defaults, the options of the
// command line, the landscape page, the window on the off-screen device and
// under a virtual X server, and the failure without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"
#include "ov_device_memory.h"
#include "ov_text_face.h"
#include "scoped_env.h"
#include "virtual_display.h"

namespace {

// The reference width of "iiii..MMWW" in the window's Liberation Serif at
// its opening height: 50 pixels on the 707-pixel page side.  (The built-in
// stroke font, used only when the face is missing, gave 80 / 707.)
constexpr float kReferenceWidth = 50.0f / 707.0f;

// One argument list with the outcome it must give. A case with warned set expects the preset
// counts 108 and 210 to survive, so its colours field holds 108, the first of them.
struct OptionCase {
  std::vector<std::string> args;  // after the program's name
  int colours;                    // both counts
  bool warned;
};

// These tests call the option step directly, without gs_open_graphics. What they check is global
// state that outlives a test, hence the reset in apply.
class GraphicsOptions : public ::testing::Test {
 protected:
  // Puts a program name in front, because options are read from the second element on. The two
  // counts start out different, so an untouched pair (108, 210) can be told from one an option has
  // set. Clearing the console last leaves only what the options print.
  void apply(std::vector<std::string> args) {
    args.insert(args.begin(), "kytro");
    GS_DB_JCOLOURS = {108, 210};
    GS_DEF_GRAPHICS(status);
    console.clear();
    gs_apply_options(args, status);
  }
  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(GraphicsOptions, ColoursOptions) {
  // Either sign and either case will do, and the number follows the word directly or after a
  // blank. Values are held to 16 ... 256: 8 becomes 16 and 1000 becomes 256. A missing number,
  // "=64" or "x" gives the warning.
  const OptionCase cases[] = {
      {{"-col8"}, 16, false},        {{"+COLOURS1000"}, 256, false}, {{"-COL64"}, 64, false},
      {{"+colours100"}, 100, false}, {{"+COLOURS"}, 108, true},      {{"+COLOURS=64"}, 108, true},
      {{"-COLx"}, 108, true},        {{"-COLOURS 32"}, 32, false},
  };
  for (const auto& c : cases) {
    apply(c.args);
    EXPECT_EQ(GS_DB_JCOLOURS.FIRST, c.colours) << c.args[0];
    EXPECT_EQ(GS_DB_JCOLOURS.SECOND, c.warned ? 210 : c.colours) << c.args[0];
    EXPECT_EQ(console.output(), c.warned ? "WARNING: Bad command line option\n" : "") << c.args[0];
    EXPECT_EQ(status, ST_GOOD());
  }
}

TEST_F(GraphicsOptions, DocumentationFlags) {
  // Only the start of a flag has to match, and a word that is no option passes without effect.
  apply({"-DFORM", "+DMENUS-AND-MORE", "unrelated"});
  EXPECT_TRUE(GS_DOC_CONTROL.FORMS);
  EXPECT_TRUE(GS_DOC_CONTROL.MENUS);
  // The second call starts from the defaults again, so MENUS from the first must be gone.
  apply({"+dform"});
  EXPECT_TRUE(GS_DOC_CONTROL.FORMS);
  EXPECT_FALSE(GS_DOC_CONTROL.MENUS);
}

TEST_F(GraphicsOptions, LandscapeMovesThePageRegionsOnce) {
  GS_DEF_GRAPHICS(status);
  // Set between the defaults and the options, which is why apply is not used here. The drawn and
  // framed flags must come through the move unchanged.
  GS_SET_KEY(true, 0.1f, 0.05f, 0.6f, 0.29f, false, status);  // drawn, not framed
  GS_DB_JCOLOURS = {108, 210};
  // Two landscape options in one list: the second must not move the regions again.
  gs_apply_options({"kytro", "land", "+LANDSCAPE"}, status);
  int format = -1;
  GS_INQ_WINDOWFORMAT(format, status);
  EXPECT_EQ(format, 1);
  EXPECT_EQ(GS_GPP.POSITION.fields(), std::make_tuple(0.1f, 0.1f, 0.8f, 0.6071f));
  EXPECT_EQ(GS_GPP.DRAWN.fields(), std::make_tuple(0.1f, 0.1f, 0.8f, 0.6071f));
  EXPECT_EQ(GS_KEY_OUTPUT.fields(), std::make_tuple(true, 0.7071f, 0.1f, 0.9f, 0.6071f, false));
  EXPECT_EQ(GS_MESSAGEPOSITION.fields(), std::make_tuple(0.0f, 0.0f, 1.0f, 0.7071f));
  EXPECT_EQ(GS_INPUTREGION.fields(), std::make_tuple(0.0f, 0.0f, 0.9f, 0.1f));
  EXPECT_EQ(GS_MENUREGION.fields(), std::make_tuple(0.9f, 0.0f, 1.0f, 0.7071f));
  // Every other region keeps its portrait default.
  EXPECT_EQ(GS_DB_PROGRESS.fields(), std::make_tuple(0.0f, 0.0f, 0.7071f, 0.29f, 0));
  EXPECT_EQ(status, ST_GOOD());
}

// The program name added by apply is not counted: 18 fillers, then -col32 as the last option
// obeyed and +LAND as the first one ignored.
TEST_F(GraphicsOptions, OnlyTheFirstNineteenArgumentsCount) {
  std::vector<std::string> args(18, "-nogr");
  args.push_back("-col32");  // the 19th argument
  args.push_back("+LAND");   // the 20th
  apply(args);
  EXPECT_EQ(GS_DB_JCOLOURS.FIRST, 32);
  EXPECT_EQ(GS_WINDOWFORMAT, 0);
}

TEST_F(GraphicsOptions, WindowFormatSetter) {
  GS_SET_WINDOWFORMAT(3, status);
  EXPECT_TRUE(gs_landscape(GS_WINDOWFORMAT));
  // Format 4 is refused with a status, and the format set before it stays.
  GS_SET_WINDOWFORMAT(4, status);
  EXPECT_EQ(status, 140017);
  EXPECT_EQ(GS_WINDOWFORMAT, 3);
}

class OpenGraphics : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
  }
  // Closes with a status of its own, so whatever the test left in its status plays no part. After
  // ClosingLeavesNoWorkstation this is a second close.
  void TearDown() override {
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
  }
  // Null when no window is open or when the window is on another kind of device.
  OvMemoryDevice* screen() { return dynamic_cast<OvMemoryDevice*>(ov_window_device()); }
  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(OpenGraphics, PortraitWindowWithItsDefaults) {
  gs_open_graphics({"kytro", "-col64"}, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->width(), 500);
  EXPECT_EQ(screen()->height(), 707);
  EXPECT_EQ(OV_DB_SYSTEM.TYPE[0], 11);
  EXPECT_EQ(OV_DB_SYSTEM.STATE[0], kOvStateActive);
  // The image colour table: choice 2 over every image colour index.
  int first = 0, last = 0, choice = 0, levels = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(levels, last - first + 1);
  // The basic colours are bound to the device's drawing colours.
  EXPECT_EQ(gs_colour_index(kGsBlack), 1);
  EXPECT_EQ(gs_colour_index(kGsRed), 3);
  EXPECT_EQ(gs_colour_index(kGsInverse), -1);
  EXPECT_FALSE(GS_DOC_CONTROL.FORMS);
  // Checked before the width, so that a missing font is reported as such and not as a wrong
  // number.
  ASSERT_TRUE(ov_text_face_ready()) << "the window's font file is missing";
  EXPECT_FLOAT_EQ(GS_DOC_CONTROL.TEXT_WIDTH, kReferenceWidth);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(OpenGraphics, LandscapeWindow) {
  gs_open_graphics({"kytro", "LANDSCAPE"}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen()->width(), 707);
  EXPECT_EQ(screen()->height(), 500);
  EXPECT_EQ(OV_DB_SYSTEM.TYPE[0], 12);
}

TEST_F(OpenGraphics, ClosingLeavesNoWorkstation) {
  gs_open_graphics({"kytro"}, status);
  GS_UPDATE(status);
  GS_CLOSE_GRAPHICS(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(OV_DB_SYSTEM.OPEN, 0);
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 0);
  EXPECT_EQ(ov_window_device(), nullptr);
}

TEST(OpenGraphicsWithoutDisplay, ReturnsTheWindowStatus) {
  ConsoleCapture console;
  ScopedEnv display("DISPLAY", nullptr);
  ov_select_device(OvDeviceKind::kX11);
  int status = ST_GOOD();
  gs_open_graphics({"kytro"}, status);
  EXPECT_EQ(status, 132001);
  EXPECT_EQ(console.output(), "WARNING: X-11 workstation not opened successfully (OV_OPEN_WK)\n");
  EXPECT_EQ(OV_DB_SYSTEM.NUM_WK, 0);
  EXPECT_EQ(ov_window_device(), nullptr);
  // The status still holds 132001 from the failed opening, so it goes through ST_DEF_SYSTEM before
  // OV_CLOSE gets it. There is no fixture here to clean up.
  ST_DEF_SYSTEM(status);
  OV_CLOSE(status);
  ov_select_device(OvDeviceKind::kAuto);
}

TEST(OpenGraphicsOnX, OpensTheXlibWindowWithTheSameReferenceWidth) {
  // Without the server a developer's run skips the test, but a CI run fails, so the gap cannot go
  // unnoticed there.
  if (!on_path("Xvfb")) {
    if (under_ci()) FAIL() << "Xvfb is needed under CI";
    GTEST_SKIP() << "Xvfb is not installed";
  }
  VirtualDisplay server;
  ASSERT_TRUE(server.start());
  {
    // This and the capture live in an inner block, so both are destroyed before the server stops.
    ScopedEnv display("DISPLAY", server.name().c_str());
    ConsoleCapture console;
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kX11);
    int status = ST_GOOD();
    gs_open_graphics({"kytro"}, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NE(ov_window_device(), nullptr);
    // The cast also gives null for a null pointer, so this proves a different device only together
    // with the check above.
    EXPECT_EQ(dynamic_cast<OvMemoryDevice*>(ov_window_device()), nullptr);
    EXPECT_FLOAT_EQ(GS_DOC_CONTROL.TEXT_WIDTH, kReferenceWidth);
    GS_CLOSE_GRAPHICS(status);
    EXPECT_EQ(status, ST_GOOD());
    ov_select_device(OvDeviceKind::kAuto);
  }
  server.stop();
}

}  // namespace
