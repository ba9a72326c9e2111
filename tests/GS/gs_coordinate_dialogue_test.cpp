// The coordinate dialogue: its buttons for images and graphs, the entry
// mode kept between dialogues, KEYBOARD, joined points, CANCEL in a
// recorded macro and its playback, and the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gs_widget_fixture.h"
#include "internal/ov_x11_state.h"

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint32_t kRed = 0xFF0000u;

// A 50 x 40 image with pixel-centre axes, drawn as data 0..50 by 0..40 on
// the page rectangle 0.1..0.6 by 0.4..0.8; the dialogue in the GUI input
// region below it.
class GsDialogue : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    GS_COORDINATE_ENTRY = {};
    data.resize(50 * 40);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 7);
    mask.assign(data.size(), 0);
    for (int i = 0; i < 50; ++i) xaxis.push_back(static_cast<float>(i) + 0.5f);
    for (int i = 0; i < 40; ++i) yaxis.push_back(static_cast<float>(i) + 0.5f);
    GS_SET_DDDR(0.0f, 0.0f, 50.0f, 40.0f, status);
    GS_SET_GPP(0.1f, 0.4f, 0.6f, 0.8f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 50.0f, 40.0f, status);
    OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.8f, status);
    GS_INQ_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status);
    layout = gs_input_layout(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX);
    ASSERT_EQ(status, ST_GOOD());
  }
  void TearDown() override {
    GS_COORDINATE_ENTRY = {};
    Widgets::TearDown();
  }
  // The dialogue on the image (YE 40) or on row 1 as a graph (YE 1).
  void dialogue(int ye, bool spy, int max, int& num, float* x, float* y, bool join = false) {
    GS_INPS_FCOORDINATES(false, spy, 50, 40, 1, 1, 50, ye, data.data(), mask.data(),
                         xaxis.data(), yaxis.data(), "TITLE", "X", "Y", "Z", "CLICK ON PEAK", 1,
                         kHelp, join, max, num, x, y, status);
  }
  void click_data(float x, float y) { click(0.1f + 0.01f * x, 0.4f + 0.01f * y); }
  // Centre of button I of N in the button column.
  void click_button(int i, int n) {
    const float rh = (layout.BUTTONS.YMAX - layout.BUTTONS.YMIN) / static_cast<float>(n);
    click((layout.BUTTONS.XMIN + layout.BUTTONS.XMAX) / 2.0f,
          layout.BUTTONS.YMAX - (static_cast<float>(i) - 0.5f) * rh);
  }
  void click_view_centre() {
    click((layout.VIEW.XMIN + layout.VIEW.XMAX) / 2.0f,
          (layout.VIEW.YMIN + layout.VIEW.YMAX) / 2.0f);
  }
  std::vector<OvDeviceCall> red_lines() {
    std::vector<OvDeviceCall> found;
    for (const auto& c : calls("polyline"))
      if (c.rgb == kRed) found.push_back(c);
    return found;
  }
  const Lines kHelp = {"Click on the peak"};
  std::vector<float> data, xaxis, yaxis;
  std::vector<std::uint8_t> mask;
  GsRegion gui;
  GsInputLayout layout;
};

TEST_F(GsDialogue, ArgumentFaults) {
  int num = 3;
  float x[2] = {}, y[2] = {};
  dialogue(40, false, 2, num, x, y);
  EXPECT_EQ(status, kGsBase + 5);
  status = ST_GOOD();
  num = 1;
  GS_INPS_COORDINATES(false, false, 50, 40, 1, 1, 50, 40, data.data(), mask.data(), xaxis.data(),
                      yaxis.data(), "T", "X", "Y", "Z", 0.5f, 0.0f, 0.5f, 0.1f, "P", 1, kHelp,
                      false, 2, num, x, y, status);
  EXPECT_EQ(status, kGsBase + 13);
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(GsDialogue, GraphHasThreeButtonsAndNoSpyGlass) {
  open_log();
  click_data(30.0f, 20.0f);
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(1, true, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  EXPECT_NEAR(x[0], 30.0f, 0.2f);
  EXPECT_EQ(GS_DRAWN_MENU.NUM_ITEMS, 3);
  EXPECT_TRUE(drew_text("KEYBOARD"));
  EXPECT_FALSE(drew_text("TWO CLICK"));
  EXPECT_EQ(OV_X11_STATE.width_spyglass, 0);  // never switched on
  // The prompt box reaches to the left edge.
  EXPECT_TRUE(drew_text("(Enter    1 coordinates)"));
  const std::string log = log_text();
  EXPECT_NE(log.find("INFO: Graphical coordinate = "), std::string::npos);
  EXPECT_NE(log.find(" \nCLICK ON PEAK\nGRAPHICAL INPUT: " + ma_format_1pe14_7(x[0]) +
                     ma_format_1pe14_7(y[0]) + "\n"),
            std::string::npos)
      << log;
}

TEST_F(GsDialogue, ImageWithSpyGlassOffersTwoClick) {
  click_data(10.0f, 10.0f);
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(40, true, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(GS_DRAWN_MENU.NUM_ITEMS, 4);
  EXPECT_TRUE(drew_text("TWO CLICK"));
  // On while waiting, off at the end: the image where it was drawn, the
  // box (page 0 to s) in the picture's data coordinates.
  EXPECT_EQ(OV_X11_STATE.width_spyglass, 21);
  EXPECT_EQ(OV_X11_STATE.xmin_image, 0.1f);
  EXPECT_EQ(OV_X11_STATE.ymax_image, 0.8f);
  EXPECT_NEAR(OV_X11_STATE.xmin_spyglass, -10.0f, 1e-4f);
  EXPECT_NEAR(OV_X11_STATE.ymax_spyglass, (layout.SIDE - 0.4f) / 0.01f, 1e-3f);
  EXPECT_EQ(OV_X11_STATE.spyglass_mode, 0);
  EXPECT_EQ(OV_X11_STATE.rubberband_mode, 0);
}

// The position line the spy-glass shows at the window's top left corner
// while the pointer moves over the image goes when the dialogue ends.
TEST_F(GsDialogue, ThePositionLineGoesWithTheDialogue) {
  const std::vector<std::uint32_t> before = screen->pixels();
  screen->push_motion(px(0.3f), py(0.6f));
  click_data(20.0f, 20.0f);
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(40, true, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  bool shown = false;
  for (const std::string& t : texts()) shown = shown || t.rfind("X=", 0) == 0;
  EXPECT_TRUE(shown);
  int left = 0;
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 300; ++c) {
      const std::size_t k = std::size_t(r) * std::size_t(screen->width()) + std::size_t(c);
      left += screen->pixels()[k] != before[k];
    }
  EXPECT_EQ(left, 0);
}

TEST_F(GsDialogue, TwoClickChosenOnceIsTheModeOfTheNextDialogue) {
  click_button(4, 4);         // TWO CLICK
  click_data(25.3f, 20.7f);   // first click: window 16..36 by 11..31
  click_view_centre();        // second click
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(40, false, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(num, 1);
  EXPECT_NEAR(x[0], 25.5f, 0.25f);
  EXPECT_NEAR(y[0], 20.5f, 0.25f);
  EXPECT_TRUE(GS_COORDINATE_ENTRY.TWO_CLICK);

  screen->wipe();
  click_data(10.2f, 10.2f);
  click_view_centre();
  dialogue(40, false, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("ONE CLICK"));
  EXPECT_FALSE(drew_text("TWO CLICK"));
  EXPECT_TRUE(drew_text("SECOND CLICK WITHIN \"SPY-GLASS\""));
  EXPECT_NEAR(x[0], 10.5f, 0.25f);
}

TEST_F(GsDialogue, CancelInTheViewOnlyCancelsTheView) {
  GS_COORDINATE_ENTRY.TWO_CLICK = true;
  click_data(25.0f, 20.0f);
  click_button(2, 2);         // CANCEL of the view
  click_data(5.0f, 6.0f);     // then a point in the view again
  click_view_centre();
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(40, false, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  EXPECT_NEAR(x[0], 10.5f, 0.25f);  // window 1..21
}

TEST_F(GsDialogue, CancelWhileRecordingLeavesTwoBackslashesThatCancelOnPlayback) {
  record_macro();
  open_log();
  click_data(10.0f, 10.0f);  // one point of two, then CANCEL
  click_button(1, 4);
  int num = 2;
  float x[2] = {}, y[2] = {};
  dialogue(40, true, 2, num, x, y);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(num, 2);  // not changed
  EXPECT_EQ(OV_X11_STATE.spyglass_mode, 0);
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  EXPECT_NE(log_text().find(" \nCLICK ON PEAK\n<CANCEL>\n"), std::string::npos);
  const Lines macro = recorded();
  EXPECT_EQ(macro, (Lines{"\\\\"}));

  status = ST_GOOD();
  play(macro);
  screen->wipe();
  dialogue(40, true, 2, num, x, y);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(num, 2);
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(GsDialogue, RecordedPointsPlayBack) {
  record_macro();
  click_data(12.0f, 8.0f);
  click_data(30.0f, 25.0f);
  int num = 2;
  float x[2] = {}, y[2] = {};
  dialogue(40, false, 2, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  const Lines macro = recorded();
  ASSERT_EQ(macro.size(), 5u);
  EXPECT_EQ(macro[0], "           2");
  EXPECT_EQ(macro[1], ma_format_1pe14_7(x[0]));

  play(macro);
  float px[2] = {}, py[2] = {};
  num = 2;
  dialogue(40, false, 2, num, px, py);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 2);
  EXPECT_FLOAT_EQ(px[1], x[1]);
  EXPECT_FLOAT_EQ(py[0], y[0]);
  // A macro with more points than the arrays hold is refused, once.
  play({"3", "1", "1", "2", "2", "3", "3"});
  dialogue(40, false, 2, num, px, py);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_FLOAT_EQ(px[1], x[1]);
}

TEST_F(GsDialogue, KeyboardPointOutsideThePictureCounts) {
  click_button(3, 4);  // KEYBOARD
  type_line("250");
  type_line("-3.5");
  click_data(20.0f, 20.0f);
  int num = 2;
  float x[2] = {}, y[2] = {};
  dialogue(40, false, 2, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 2);
  EXPECT_EQ(x[0], 250.0f);
  EXPECT_EQ(y[0], -3.5f);
  EXPECT_TRUE(drew_text("X-COMPONENT OF COORDINATE TO DEFINE"));
}

TEST_F(GsDialogue, ThreeJoinedPointsAreClosedBeforeReturning) {
  click_data(5.0f, 5.0f);
  click_data(25.0f, 35.0f);
  click_data(45.0f, 5.0f);
  int num = 3;
  float x[3] = {}, y[3] = {};
  dialogue(40, false, 3, num, x, y, true);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = red_lines();
  ASSERT_EQ(lines.size(), 3u);
  // The last from point 3 to point 1.
  EXPECT_EQ(lines[2].points.front().x, px(0.1f + 0.01f * x[2]));
  EXPECT_EQ(lines[2].points.back().x, px(0.1f + 0.01f * x[0]));
}

TEST_F(GsDialogue, OpenCountEndsOnAPressInThePromptBox) {
  click_data(10.0f, 10.0f);
  click((layout.PROMPT.XMIN + layout.PROMPT.XMAX) / 2.0f, 0.05f);
  int num = 0;
  float x[5] = {}, y[5] = {};
  dialogue(40, false, 5, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  EXPECT_TRUE(drew_text("(Click here to finish)"));
}

TEST_F(GsDialogue, HelpShowsTheInformationAndTheDialogueGoesOn) {
  GsMessageLayout box;
  const Lines one = {"X"};
  float xl, yl, xh, yh;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
  screen->wipe();
  click_button(2, 4);
  click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
  click_data(10.0f, 10.0f);
  int num = 1;
  float x[1] = {}, y[1] = {};
  dialogue(40, false, 1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 1);
  EXPECT_TRUE(drew_text("Click on the peak"));
  // The picture the message box covered is drawn again, title and cells.
  EXPECT_TRUE(drew_text("TITLE"));
  EXPECT_FALSE(calls("blit").empty());
}

}  // namespace
