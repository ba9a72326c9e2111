// The display tools reached from the sub-menu frame, the image movement menu
// and the keyboard: the click read-out, the intensity scaling and the
// display limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console_capture.h"
#include "gui_session.h"
#include "keyboard_session.h"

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

class ScalingCommands : public KeyboardSession {
 protected:
  void SetUp() override {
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
