// The display tools reached from the sub-menu frame, the image movement menu
// and the keyboard: the click read-out, the intensity scaling and the
// display limits.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "console_capture.h"
#include "gui_session.h"
#include "keyboard_session.h"
#include "ov_device_memory.h"
#include "played_macro.h"
#include "ps_render.h"
#include "temp_file.h"
#include "tilted_cone.h"

namespace {

class DisplayTools : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(40, 30);
    define_data(40, 30);
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
  }
  // The user clicks the page point X, Y.
  void push_page_click(float x, float y) {
    const float side = float(std::max(screen->width(), screen->height()));
    screen->push_click(int(std::lround(x * side)), int(std::lround(screen->height() - y * side)));
  }
  // The user clicks the data point X, Y of the picture drawn last.
  void push_world_click(float x, float y) {
    push_page_click(OV_WC2PC(true, x, status), OV_WC2PC(false, y, status));
  }
  void push_button_click(int item) {
    const auto& m = GS_DRAWN_MENU;
    push_page_click(0.5f * (m.BUTTON_XMIN[item] + m.BUTTON_XMAX[item]),
                    0.5f * (m.BUTTON_YMIN[item] + m.BUTTON_YMAX[item]));
  }
  // The macro has ended: what follows are clicks in the window.
  void end_macro() {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
  }
};

TEST_F(DisplayTools, FrameClickReadOutAndZScaling) {
  play({"Z-SCALING", "WEAK PEAKS", "EXIT", "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  int mode = -1;
  float lo = 0.0f, hi = 0.0f;
  GS_INQ_IMAGESCALE(mode, lo, hi, status);
  EXPECT_EQ(mode, 4);
  EXPECT_GE(drawn("INTENSITY SCALING"), 1);
  EXPECT_EQ(drawn("IS NOT AVAILABLE YET"), 0);

  // A click on pixel (7, 5) (value 12), then EXIT, the first button.
  end_macro();
  push_world_click(6.5f, 4.5f);
  push_button_click(0);
  screen->wipe();
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn(" X = 7"), 1);
  EXPECT_EQ(drawn(" Y = 5"), 1);
  EXPECT_EQ(drawn("  I = " + IO_RTOC(12.0f)), 1);
  GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
}

// After a calibration has kept a tilted detector, a click on the image of
// the powder diffraction menu reads the d-spacing of the cone through the
// clicked point (20 degrees of tilt, the +X side away from the sample).
TEST_F(DisplayTools, FrameClickReadOutFollowsTheKeptTilt) {
  const double tilt = 20.0 * 3.14159265358979 / 180.0;
  int retstat = 0;
  for (const auto& [key, value] : {std::pair{"X_BEAM_CENTRE", 5.0f}, std::pair{"Y_BEAM_CENTRE", 5.0f},
                                   std::pair{"SAMPLE_DISTANCE", 0.1f},
                                   std::pair{"WAVELENGTH", 1.0e-10f},
                                   std::pair{"TILT_ROTATION", 0.0f},
                                   std::pair{"TILT_ANGLE", float(tilt)}})
    IO_SET_RKEYVALUE(key, value, retstat, status);
  data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 1.0e-3f;
  play({"EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  end_macro();
  push_world_click(35.0f, 5.0f);
  push_button_click(0);
  screen->wipe();
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  std::string d;
  for (const auto& c : screen->calls())
    if (c.op == "text" && c.text.rfind("  d = ", 0) == 0) d = c.text.substr(6);
  ASSERT_FALSE(d.empty());
  // The click reaches the picture through a window pixel: it lands within
  // half a data pixel of 35 (the untilted radius would read 3.443).
  EXPECT_LT(std::stod(d), tilted_cone_d(0.0295, 0.0, 0.1, 1.0e-10, 0.0, tilt));
  EXPECT_GT(std::stod(d), tilted_cone_d(0.0305, 0.0, 0.1, 1.0e-10, 0.0, tilt));
}

TEST_F(DisplayTools, ImageMenuClickReadOut) {
  KYT_COM_ARRAYS.current = DataExtent{40, 30, 11, 1, 20, 30};
  std::string print_type;
  play({"EXIT"});
  KYT_IMAGE(true, session_, print_type, status);
  ASSERT_EQ(status, ST_GOOD());
  end_macro();
  // Near the right edge of the ROI: its last column, 20.
  push_world_click(19.9f, 2.5f);
  push_button_click(0);
  screen->wipe();
  KYT_IMAGE(true, session_, print_type, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn(" X = 20"), 1);
  EXPECT_EQ(drawn(" Y = 3"), 1);
  EXPECT_EQ(drawn("  I = " + IO_RTOC(23.0f)), 1);
}

TEST_F(DisplayTools, FramePrintWritesAWholeFileEachTime) {
  const std::filesystem::path file = scratch("frame_print.ps");
  play({"PRINT", file.string(), "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("FINISHED WRITING FILE"), 1);
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("% End of PostScript file"), std::string::npos);
  // A file that cannot be opened (in a missing folder, or a folder): the
  // warning box, the one report of the failed open on the terminal before
  // the macro's end line, and a played macro ends there, as at any file a
  // script's command fails to write.
  for (const std::filesystem::path& target : {file / "no" / "such.ps", file.parent_path()}) {
    screen->wipe();
    console.clear();
    play_startup({"PRINT", target.string(), "EXIT"});
    KYT_GUI_PD(session_, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(drawn("PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)"), 1);
    const std::string out = console.output();
    const auto report = out.find("ERROR: Failed to open ASCII text file. May be you do not");
    EXPECT_LT(report, out.find("Macro automatically terminated.")) << out;
    EXPECT_EQ(out.find("Error in opening file"), std::string::npos) << out;
  }
}

TEST_F(DisplayTools, DisplayFromTheFrameAndTheImageMenu) {
  play({"DISPLAY", "EXIT", "EXIT"});
  KYT_GUI_PD(session_, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("DISPLAY MENU"), 1);
  screen->wipe();
  std::string print_type;
  play({"DISPLAY", "3-D LINES", "EXIT", "EXIT"});
  KYT_IMAGE(true, session_, print_type, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("DISPLAY MENU"), 2);  // and again under the 3-D lines
  EXPECT_EQ(drawn("IS NOT AVAILABLE YET"), 0);
}

class ScalingCommands : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    start(false);
    io_clear_database(status);
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    OV_SET_LOGZSCALING(false, status);
  }
  void TearDown() override {
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    OV_SET_LOGZSCALING(false, status);
    GS_SET_DATALOGLIN(true, true, status);
    GS_SET_AUTODDR(true, true, true, true, status);
    KeyboardSession::TearDown();
  }
  int status = ST_GOOD();
};

TEST_F(ScalingCommands, ZScaleAsksAgainForAnInvertedRangeAndStoresTheKeys) {
  ConsoleCapture console("1\n50\n10\n1\n10\n50\nYES\n");
  std::string command;
  run("Z-SCALE", command, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: maximum of the display range. You must reset the values."),
            std::string::npos);
  int mode = -1, retstat = 0;
  float lo = 0.0f, hi = 0.0f;
  bool log = false;
  GS_INQ_IMAGESCALE(mode, lo, hi, status);
  EXPECT_EQ(mode, 1);
  EXPECT_FLOAT_EQ(lo, 10.0f);
  EXPECT_FLOAT_EQ(hi, 50.0f);
  IO_INQ_IKEYVALUE("Z_SCALING_MODE", mode, retstat, status);
  EXPECT_EQ(mode, 1);
  IO_INQ_RKEYVALUE("Z_SCALING_MINIMUM", lo, retstat, status);
  EXPECT_FLOAT_EQ(lo, 10.0f);
  IO_INQ_RKEYVALUE("Z_SCALING_MAXIMUM", hi, retstat, status);
  EXPECT_FLOAT_EQ(hi, 50.0f);
  IO_INQ_LKEYVALUE("Z_SCALING_LOG", log, retstat, status);
  EXPECT_TRUE(log);
  EXPECT_EQ(out.find("Not yet implemented"), std::string::npos);
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  // Graphs follow: Y logarithmic over 10 to 50.
  bool x_linear = false, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  EXPECT_FALSE(y_linear);
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_INQ_DDR(x1, y1, x2, y2, status);
  EXPECT_FLOAT_EQ(y1, 10.0f);
  EXPECT_FLOAT_EQ(y2, 50.0f);
}

TEST_F(ScalingCommands, DisplayLimitsAsksAgainOutsideTheRangeAndRefusesTooLarge) {
  int image = 0, surface = 0;
  GS_INQ_PIXELLIMITS(image, surface, status);
  {
    ConsoleCapture console("0\n10001\n800\n300\n");
    std::string command;
    run("DISPLAY LIMITS", command, status);
    ASSERT_EQ(status, ST_GOOD());
    int i = 0, s = 0;
    GS_INQ_PIXELLIMITS(i, s, status);
    EXPECT_EQ(i, 800);
    EXPECT_EQ(s, 300);
  }
  // 5000 passes the prompt but not the graphics system: nothing changes.
  ConsoleCapture console("5000\n300\n");
  KYT_DISPLAYLIMITS(status);
  EXPECT_EQ(status, 140017);
  status = ST_GOOD();
  int i = 0, s = 0;
  GS_INQ_PIXELLIMITS(i, s, status);
  EXPECT_EQ(i, 800);
  EXPECT_EQ(s, 300);
  GS_SET_PIXELLIMITS(image, surface, status);
}

}  // namespace

namespace {

class GraphicsCommands : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    start(false);
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    flags_.GRAPHICS = true;
    define_data(20, 20);
    // Linear automatic scaling and graph ranges, whatever ran before.
    GS_SET_IMAGESCALE(0, 0.0f, 1.0f, status);
    OV_SET_LOGZSCALING(false, status);
    GS_SET_DATALOGLIN(true, true, status);
    GS_SET_AUTODDR(true, true, true, true, status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    GS_CLOSE_PS(s);
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
    std::filesystem::remove(file);
    KeyboardSession::TearDown();
  }
  std::string run_command(const std::string& name) {
    std::string command;
    run(name, command, status);
    return command;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  ConsoleCapture console;
  OvMemoryDevice* screen = nullptr;
  int status = ST_GOOD();
  std::filesystem::path file = test_temp_path("print").concat(".ps");
};

TEST_F(GraphicsCommands, PrintGraphicsTwiceAsksTheNameOnceAndPrintsThePictureShown) {
  run_command("PLOT DATA");
  ASSERT_EQ(KYT_KEYSTATE.PrintGraphicsType, "image");
  float vx1 = 0, vy1 = 0, vx2 = 0, vy2 = 0;
  GS_INQ_DGPP(vx1, vy1, vx2, vy2, status);
  console.feed(file.string() + "\n");
  run_command("PRINT GRAPHICS");
  run_command("PRINT GRAPHICS");
  run_command("END GRAPHICS FILE");
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_EQ(count(out, "Enter name of PostScript output file"), 1) << out;
  EXPECT_EQ(count(out, "INFO: Finished writing graphics file"), 2);
  const PsRender r = ps_render(file, 72);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  ASSERT_EQ(r.pages.size(), 2u);
  // Points a third and two thirds across the picture: the colours of
  // the window are those of the printed page (page units to tenths of a
  // point on A4 portrait: 18 points from the left, 23 from the bottom).
  const float side = float(std::max(screen->width(), screen->height()));
  for (const float f : {0.33f, 0.68f}) {  // inside pixels, away from their edges
    const float px = vx1 + f * (vx2 - vx1), py = vy1 + f * (vy2 - vy1);
    const std::uint32_t rgb = screen->at(int(px * side), int(screen->height() - py * side));
    const auto paper = r.pages[1].at(180.0 + 7871.0 * px, 230.0 + 7871.0 * py);
    EXPECT_NEAR(paper[0], int((rgb >> 16) & 0xff), 4) << f;
    EXPECT_NEAR(paper[1], int((rgb >> 8) & 0xff), 4) << f;
    EXPECT_NEAR(paper[2], int(rgb & 0xff), 4) << f;
  }
}

TEST_F(GraphicsCommands, RowGraphsAskToContinueBetweenRows) {
  KYT_KEYSTATE.PrintGraphicsType = "x/y graph";
  KYT_COM_ARRAYS.current.YENDELM = 3;
  bool x_bars = true, y_bars = true;
  GS_SET_ERRORBARS(true, false, status);
  console.feed(file.string() + "\nYES\nYES\n");
  run_command("PRINT GRAPHICS");
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(count(console.output(), "CONTINUE"), 2);
  GS_INQ_ERRORBARS(x_bars, y_bars, status);
  EXPECT_TRUE(x_bars);
  EXPECT_FALSE(y_bars);
  // NO after the first row: one graph.
  console.clear();
  console.feed("NO\n");
  run_command("PRINT GRAPHICS");
  EXPECT_EQ(count(console.output(), "CONTINUE"), 1);
  GS_SET_ERRORBARS(false, false, status);
}

TEST_F(GraphicsCommands, PeepTakesClicksAndNeedsTheWindow) {
  const auto macro = test_temp_path("peep_command");
  open_played_macro(macro, {"1", "4.5", "2.5", "0"}, status);
  run_command("PEEP");
  int s = ST_GOOD();
  IO_CLOSE_INMACRO(s);
  std::filesystem::remove(macro);
  ASSERT_EQ(status, ST_GOOD());
  // Pixel (5, 3) of 100 y + x.
  EXPECT_NE(console.output().find("Pixel = (    5,    3)\nPixel intensity =   305.00"),
            std::string::npos)
      << console.output();
  GS_CLOSE_GRAPHICS(status);
  console.clear();
  run_command("PEEP");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "WARNING: No graphics window\n");
}

TEST_F(GraphicsCommands, SurfacePlotOrRowGraphsByTheRowsOfTheRoi) {
  const auto macro = test_temp_path("surface_command");
  open_played_macro(macro, {"EXIT"}, status);
  run_command("3-D SURFACE PLOT");
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(KYT_KEYSTATE.PrintGraphicsType, "3-d surface");
  // Two rows: each an interactive graph, CONTINUE asked between them.
  KYT_COM_ARRAYS.current.YENDELM = 2;
  open_played_macro(macro, {"EXIT", "YES", "EXIT"}, status);
  run_command("3-D SURFACE PLOT");
  int s = ST_GOOD();
  IO_CLOSE_INMACRO(s);
  std::filesystem::remove(macro);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(KYT_KEYSTATE.PrintGraphicsType, "x/y graph");
  EXPECT_EQ(count(console.output(), "CONTINUE"), 1);
}

TEST_F(GraphicsCommands, PostScriptOptionsTwiceReturnsToColour) {
  bool colour = false;
  int r1 = 0, r2 = 0;
  for (const char* line : {"INFO: Black and white PostScript output will be produced",
                           "INFO: Colour PostScript output will be produced"}) {
    console.clear();
    run_command("POSTSCRIPT OPTIONS");
    EXPECT_NE(console.output().find(line), std::string::npos) << line;
  }
  GS_INQ_POSTSCRIPT(colour, r1, r2, status);
  EXPECT_TRUE(colour);
}

}  // namespace
