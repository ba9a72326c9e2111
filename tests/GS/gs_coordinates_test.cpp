// Clicked positions: the nearest pixel of an axis, 2 % snapping, the prompt
// box, the information, log and macro lines, clicks on the off-screen
// window and points from a played macro.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gs_widget_fixture.h"
#include "internal/ov_x11_state.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kInfo = {"Click on the points"};
constexpr std::uint32_t kRed = 0xFF0000u;

TEST(GsCalWcToPix, NearestCentreHalfWayUpEndsClamp) {
  const float axis[] = {0.5f, 1.5f, 2.5f, 3.5f};
  const struct {
    float value;
    int pixel;
  } cases[] = {{0.9f, 1}, {1.0f, 2}, {2.6f, 3}, {-5.0f, 1}, {99.0f, 4}, {3.0f, 4}, {0.5f, 1}};
  for (const auto& c : cases) {
    int status = ST_GOOD(), pixel = 0;
    GS_CAL_WCTOPIX(4, 4, axis, c.value, pixel, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(pixel, c.pixel) << c.value;
  }
  // One pixel: always 1, the axis is not read.
  int status = ST_GOOD(), pixel = 0;
  GS_CAL_WCTOPIX(1, 1, axis, 77.0f, pixel, status);
  EXPECT_EQ(pixel, 1);
}

TEST(GsCoordinateRules, SnappingTakesTwoPercentOutsideOntoTheEdge) {
  // Region 0 to 100: 2 % is 2 units.
  const struct {
    float value, taken;
  } cases[] = {{-1.0f, 0.0f},   {-2.0f, 0.0f},    {-3.0f, -3.0f}, {101.0f, 100.0f},
               {102.0f, 100.0f}, {103.0f, 103.0f}, {50.0f, 50.0f}, {0.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(gs_snap_to_edge(c.value, 0.0f, 100.0f), c.taken) << c.value;
  // A region without extent takes nothing.
  EXPECT_EQ(gs_snap_to_edge(4.99f, 5.0f, 5.0f), 4.99f);
}

TEST(GsCoordinateRules, PromptAndInformationLines) {
  EXPECT_EQ(gs_coordinate_count_line(false, 2), "(Enter    2 coordinates)");
  EXPECT_EQ(gs_coordinate_count_line(false, 1234), "(Enter 1234 coordinates)");
  EXPECT_EQ(gs_coordinate_count_line(true, 0), "(Click here to finish)");
  EXPECT_EQ(gs_coordinate_info_line(12.5f, 1.0e8f),
            "INFO: Graphical coordinate =   12.50000     0.1000000E+09");
}

// A picture: data 0..100 by 0..100 drawn on the page square 0.1..0.6 by
// 0.4..0.9; the prompt box below it.
class GsCoordinates : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    GS_SET_DDDR(0.0f, 0.0f, 100.0f, 100.0f, status);
    GS_SET_DGPP(0.1f, 0.4f, 0.6f, 0.9f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 100.0f, status);
    OV_VIEWPORT(0.1f, 0.4f, 0.6f, 0.9f, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // The user clicks at the data point X, Y.
  void click_data(float x, float y) { click(0.1f + 0.005f * x, 0.4f + 0.005f * y); }
  void click_prompt() { click(0.35f, 0.1f); }
  void input(int max, int& num, float* x, float* y, bool join = false) {
    GS_INP_COORDINATES(0.05f, 0.05f, 0.65f, 0.2f, "CLICK ON POINTS", 1, kInfo, join, max, num, x,
                       y, status);
  }
  std::vector<OvDeviceCall> red_lines() {
    std::vector<OvDeviceCall> found;
    for (const auto& c : calls("polyline"))
      if (c.rgb == kRed) found.push_back(c);
    return found;
  }
};

TEST_F(GsCoordinates, ArgumentFaultsDrawNothing) {
  const struct {
    float xl, yl, xh, yh;
    int num_info, num, code;
  } cases[] = {{0.5f, 0.05f, 0.5f, 0.2f, 1, 1, 13},
               {0.05f, 0.2f, 0.65f, 0.2f, 1, 1, 14},
               {0.05f, 0.05f, 0.65f, 0.2f, 0, 1, 17},
               {0.05f, 0.05f, 0.65f, 0.2f, 1, 3, 5}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    int num = c.num;
    float x[2] = {}, y[2] = {};
    GS_INP_COORDINATES(c.xl, c.yl, c.xh, c.yh, "P", c.num_info, kInfo, false, 2, num, x, y,
                       status);
    EXPECT_EQ(status, kGsBase + c.code);
    EXPECT_EQ(num, c.num);
  }
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(GsCoordinates, TwoPointsShowTheCountAndEachWritesItsInformationLine) {
  open_log();
  click_data(25.0f, 50.0f);
  click_data(75.0f, 60.0f);
  int num = 2;
  float x[2] = {}, y[2] = {};
  input(2, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 2);
  EXPECT_NEAR(x[0], 25.0f, 0.4f);
  EXPECT_NEAR(y[0], 50.0f, 0.4f);
  EXPECT_NEAR(x[1], 75.0f, 0.4f);
  EXPECT_NEAR(y[1], 60.0f, 0.4f);
  EXPECT_TRUE(drew_text("CLICK ON POINTS"));
  EXPECT_TRUE(drew_text("(Enter    2 coordinates)"));
  const std::string first = io_trim(gs_coordinate_info_line(x[0], y[0]));
  const std::string second = io_trim(gs_coordinate_info_line(x[1], y[1]));
  EXPECT_NE(console.output().find(first + "\n" + second + "\n"), std::string::npos);
  const std::string log = log_text();
  EXPECT_NE(log.find(first + "\n"), std::string::npos);
  EXPECT_NE(log.find("GRAPHICAL INPUT:" + ma_format_1pe14_7(x[1]) + ma_format_1pe14_7(y[1])),
            std::string::npos);
  // Each point marked; the band is off at the end.
  EXPECT_EQ(OV_X11_STATE.rubberband_mode, 0);
}

TEST_F(GsCoordinates, PressOnePercentOutsideIsTakenAtTheEdgeThreeIsNot) {
  click_data(-3.0f, 50.0f);   // ignored
  click_data(-1.0f, 50.0f);   // at the left edge
  int num = 1;
  float x[1] = {}, y[1] = {};
  input(1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(num, 1);
  EXPECT_EQ(x[0], 0.0f);
  EXPECT_NEAR(y[0], 50.0f, 0.4f);
}

TEST_F(GsCoordinates, OpenCountEndsOnTheFinishBox) {
  // One point or none: a press on the box gives none.
  click_prompt();
  int num = 0;
  float x[1] = {}, y[1] = {};
  input(1, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 0);
  EXPECT_TRUE(drew_text("(Click here to finish)"));
  // A press outside both the picture and the box is ignored; one in the
  // picture is the one point.
  click(0.68f, 0.3f);
  click_data(40.0f, 40.0f);
  num = 0;
  input(1, num, x, y);
  EXPECT_EQ(num, 1);
  EXPECT_NEAR(x[0], 40.0f, 0.4f);
  // An open count with no room returns at once with no point (nothing is
  // scripted: a wait would read the window as closed).
  int none = 0;
  GS_INP_COORDINATES(0.05f, 0.05f, 0.65f, 0.2f, "P", 1, kInfo, false, 0, none, nullptr, nullptr,
                     status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(none, 0);
  // A later fixed count does not end on its box.
  click_prompt();
  click_data(10.0f, 10.0f);
  num = 1;
  input(1, num, x, y);
  EXPECT_EQ(num, 1);
  EXPECT_NEAR(x[0], 10.0f, 0.4f);
}

TEST_F(GsCoordinates, ExposureRedrawShowsTheLastInformationLine) {
  click_data(20.0f, 30.0f);
  screen->push_expose();
  click_data(70.0f, 80.0f);
  int num = 2;
  float x[2] = {}, y[2] = {};
  input(2, num, x, y);
  ASSERT_EQ(status, ST_GOOD());
  const auto t = texts();
  const std::string info = io_trim(gs_coordinate_info_line(x[0], y[0]));
  const auto it = std::find(t.begin(), t.end(), info);
  ASSERT_NE(it, t.end());
  // The redrawn box: the information line, then the count line.
  ASSERT_NE(it + 1, t.end());
  EXPECT_EQ(*(it + 1), "(Enter    2 coordinates)");
}

TEST_F(GsCoordinates, RubberBandFollowsFromTheLastPoint) {
  // The script runs out after the first point: the window reads as closed,
  // the input ends there and the band is left as the point set it.
  const struct {
    bool join;
    int wanted, mode;
  } cases[] = {{false, 2, 2}, {true, 3, 1}, {false, 3, 0}};
  for (const auto& c : cases) {
    OV_SET_RUBBERBAND(1, 0, 0.0f, 0.0f, status);
    click_data(30.0f, 40.0f);
    int num = c.wanted;
    float x[3] = {}, y[3] = {};
    input(3, num, x, y, c.join);
    EXPECT_EQ(status, kOvBase + 1);
    EXPECT_EQ(num, 1);
    EXPECT_EQ(OV_X11_STATE.rubberband_mode, c.mode) << c.join << c.wanted;
    if (c.mode != 0) { EXPECT_EQ(OV_X11_STATE.rubberband_x, x[0]); }
    status = ST_GOOD();
  }
}

TEST_F(GsCoordinates, JoinedPointsDrawLinesAsTheyCome) {
  click_data(10.0f, 10.0f);
  click_data(50.0f, 90.0f);
  click_data(90.0f, 10.0f);
  int num = 3;
  float x[3] = {}, y[3] = {};
  input(3, num, x, y, true);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = red_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points.size(), 2u);
  EXPECT_EQ(lines[1].points.size(), 3u);
  EXPECT_EQ(lines[1].points[2].x, px(0.1f + 0.005f * 90.0f));
}

TEST_F(GsCoordinates, MacroPointsAreRecordedAsCountAndValueLines) {
  record_macro();
  open_log();
  play({"3", "123.45678", "1", "-2.5", "0.001", "0", "4.0E10"});
  int num = 3;
  float x[3] = {}, y[3] = {};
  input(3, num, x, y, true);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(num, 3);
  EXPECT_FLOAT_EQ(x[0], 123.45678f);
  EXPECT_TRUE(screen->calls().empty());  // nothing drawn
  const Lines expected = {"           3",   " 1.2345678E+02", " 1.0000000E+00", "-2.5000000E+00",
                          " 1.0000000E-03", " 0.0000000E+00", " 4.0000000E+10"};
  EXPECT_EQ(recorded(), expected);
  EXPECT_NE(log_text().find("GRAPHICAL INPUT: 1.2345678E+02 1.0000000E+00\n"),
            std::string::npos);
}

TEST_F(GsCoordinates, MacroWithMorePointsThanTheArraysIsRefused) {
  play({"3", "1", "2", "3", "4", "5", "6"});
  int num = 2;
  float x[2] = {7.0f, 7.0f}, y[2] = {7.0f, 7.0f};
  input(2, num, x, y);
  // Refused once: the macro ends there, nothing is stored.
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(x[0], 7.0f);
  EXPECT_EQ(y[1], 7.0f);
  // A negative count, or one that is no number, is refused too.
  for (const char* count : {"-1", "abc"}) {
    status = ST_GOOD();
    play({count, "1", "2"});
    input(2, num, x, y);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  }
}

TEST_F(GsCoordinates, PagePositionFromAClickOrAMacro) {
  record_macro();
  click(0.3f, 0.7f);
  float xp = 0, yp = 0;
  GS_INP_PC(0.05f, 0.05f, 0.65f, 0.2f, "CLICK ANYWHERE", 1, kInfo, xp, yp, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(xp, 0.3f, 0.002f);
  EXPECT_NEAR(yp, 0.7f, 0.002f);
  EXPECT_TRUE(drew_text("CLICK ANYWHERE"));
  EXPECT_EQ(recorded(), (Lines{ma_format_1pe14_7(xp), ma_format_1pe14_7(yp)}));

  play({"0.25", "0.5"});
  GS_INP_PC(0.05f, 0.05f, 0.65f, 0.2f, "CLICK ANYWHERE", 1, kInfo, xp, yp, status);
  EXPECT_EQ(xp, 0.25f);
  EXPECT_EQ(yp, 0.5f);
}

TEST_F(GsCoordinates, ClickBoxShowsTheValuesAndKeepsTheGraphTransformation) {
  GS_XYCLICK(12.5f, -3.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text(" X = 12.50000"));
  EXPECT_TRUE(drew_text(" Y = -3.000000"));
  float xmin, ymin, xmax, ymax;
  OV_INQ_DATAWINDOW(xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(xmax, 100.0f);
  OV_INQ_VIEWPORT(xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(xmin, 0.1f);
}

}  // namespace
