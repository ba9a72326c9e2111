// Region entry, un-zoom, the X/Y graph zoom and the two-click magnified
// view: the calculations against worked values, the dialogues through a
// played macro, typed answers and clicks on the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gs_widget_fixture.h"
#include "internal/ov_x11_state.h"

namespace {

using Lines = std::vector<std::string>;

TEST(GsUnzoom, WidensByHalfAtLeastFiftyAndClips) {
  const struct {
    int xs, xe, ys, ye;
    int want_xs, want_xe, want_ys, want_ye;
  } cases[] = {
      {100, 109, 300, 309, 50, 159, 250, 359},  // half of 10 is 5, raised to 50
      {200, 799, 400, 599, 1, 1000, 300, 699},  // half of 600 is 300, clipped; half of 200
      {1, 1000, 1, 1000, 1, 1000, 1, 1000},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD(), xs = c.xs, xe = c.xe, ys = c.ys, ye = c.ye;
    GS_INP_UNZOOM(1000, 1000, xs, ys, xe, ye, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ((std::vector{xs, xe, ys, ye}), (std::vector{c.want_xs, c.want_xe, c.want_ys, c.want_ye}));
  }
}

TEST(GsUnzoom, FaultsChangeNothing) {
  const struct {
    int xnum, ynum, xs, xe, ys, ye, code;
  } cases[] = {{0, 10, 1, 1, 1, 1, 1},   {10, 0, 1, 1, 1, 1, 2},  {10, 10, 5, 4, 1, 2, 5},
               {10, 10, 1, 11, 1, 2, 5}, {10, 10, 1, 2, 3, 2, 6}, {10, 10, 1, 2, 1, 11, 6}};
  for (const auto& c : cases) {
    int status = ST_GOOD(), xs = c.xs, xe = c.xe, ys = c.ys, ye = c.ye;
    GS_INP_UNZOOM(c.xnum, c.ynum, xs, ys, xe, ye, status);
    EXPECT_EQ(status, kGsBase + c.code);
    EXPECT_EQ((std::vector{xs, xe, ys, ye}), (std::vector{c.xs, c.xe, c.ys, c.ye}));
  }
}

TEST(GsUnzoom, ARowFirstGetsItsAutomaticRangesBack) {
  int status = ST_GOOD();
  GS_SET_AUTODDR(true, false, true, true, status);
  int xs = 10, xe = 90, ys = 200, ye = 200;
  GS_INP_UNZOOM(100, 1000, xs, ys, xe, ye, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ((std::vector{xs, xe, ys, ye}), (std::vector{10, 90, 200, 200}));
  EXPECT_TRUE(GS_AUTODDR.A && GS_AUTODDR.B && GS_AUTODDR.C && GS_AUTODDR.D);
  // With all four on the row widens into an image.
  GS_INP_UNZOOM(100, 1000, xs, ys, xe, ye, status);
  EXPECT_EQ((std::vector{xs, xe, ys, ye}), (std::vector{1, 100, 150, 250}));
}

TEST(GsXyZoom, EqualLimitsWidenAndLogarithmsTurnBack) {
  const struct {
    float v1, v2, low, high;
  } linear[] = {{5.0f, 5.0f, 4.95f, 5.05f},
                {-5.0f, -5.0f, -5.05f, -4.95f},
                {0.0f, 0.0f, -0.01f, 0.01f},
                {3.0f, 1.0f, 1.0f, 3.0f}};
  for (const auto& c : linear) {
    const GsRegion r = gs_xyzoom_region(c.v1, c.v1, c.v2, c.v2, true, true);
    EXPECT_FLOAT_EQ(r.XMIN, c.low) << c.v1;
    EXPECT_FLOAT_EQ(r.XMAX, c.high) << c.v1;
    EXPECT_FLOAT_EQ(r.YMIN, c.low) << c.v1;
    EXPECT_FLOAT_EQ(r.YMAX, c.high) << c.v1;
  }
  GsRegion r = gs_xyzoom_region(0.0f, 1.0f, 1.0f, -2.0f, true, false);
  EXPECT_FLOAT_EQ(r.YMIN, 0.01f);
  EXPECT_FLOAT_EQ(r.YMAX, 10.0f);
  EXPECT_FLOAT_EQ(r.XMAX, 1.0f);
  r = gs_xyzoom_region(1.0f, -40.0f, 2.0f, -35.0f, false, false);
  EXPECT_FLOAT_EQ(r.YMIN, 1.0e-31f);
  EXPECT_FLOAT_EQ(r.YMAX, 1.0e-29f);
  EXPECT_FLOAT_EQ(r.XMIN, 10.0f);
  EXPECT_FLOAT_EQ(r.XMAX, 100.0f);
}

TEST(GsTwoClick, WindowOfTwentyOneInsideTheArray) {
  const struct {
    int pixel, end, start, last;
  } cases[] = {{5, 1000, 1, 21},   {995, 1000, 980, 1000}, {500, 1000, 490, 510},
               {11, 1000, 1, 21},  {12, 1000, 2, 22},      {7, 12, 1, 12},
               {1, 1, 1, 1}};
  for (const auto& c : cases) {
    int start = 0, last = 0;
    gs_twoclick_window(c.pixel, c.end, start, last);
    EXPECT_EQ(start, c.start) << c.pixel << " of " << c.end;
    EXPECT_EQ(last, c.last) << c.pixel << " of " << c.end;
  }
}

TEST(GsTwoClick, SecondClickInPixelUnitsOfTheElementsShown) {
  // 21 elements 490..510: the left edge is 489, the right 510.
  EXPECT_FLOAT_EQ(gs_twoclick_position(490, 510, 0.0f), 489.0f);
  EXPECT_FLOAT_EQ(gs_twoclick_position(490, 510, 1.0f), 510.0f);
  EXPECT_FLOAT_EQ(gs_twoclick_position(490, 510, 10.5f / 21.0f), 499.5f);  // centre of 500
  // 12 elements across the view: the middle of the view is the edge
  // between elements 6 and 7, and the centre of element 12 is 11.5.
  EXPECT_FLOAT_EQ(gs_twoclick_position(1, 12, 0.5f), 6.0f);
  EXPECT_FLOAT_EQ(gs_twoclick_position(1, 12, 11.5f / 12.0f), 11.5f);
}

TEST(GsInputLayout, MagnifierPromptAndButtons) {
  const GsInputLayout l = gs_input_layout(0.0f, 0.0f, 0.8f, 0.1f);
  EXPECT_FLOAT_EQ(l.SIDE, 0.1f);  // min(0.2, 0.1)
  EXPECT_FLOAT_EQ(l.SPYGLASS.XMAX, 0.1f);
  EXPECT_FLOAT_EQ(l.SPYGLASS.YMAX, 0.1f);
  EXPECT_FLOAT_EQ(l.PROMPT.XMIN, 0.1f);
  EXPECT_FLOAT_EQ(l.PROMPT.XMAX, 0.7f);
  EXPECT_FLOAT_EQ(l.BUTTONS.XMIN, 0.7f);
  const GsInputLayout tall = gs_input_layout(0.0f, 0.0f, 0.4f, 0.3f);
  EXPECT_FLOAT_EQ(tall.SIDE, 0.1f);  // a quarter of the width
  EXPECT_FLOAT_EQ(tall.VIEW.YMAX, 0.3f);
  EXPECT_FLOAT_EQ(tall.SPYGLASS.YMAX, 0.1f);
}

class GsRegionInput : public Widgets {};

TEST_F(GsRegionInput, ZoomFromTwoClicksOfAPlayedMacro) {
  GS_SET_AUTODDR(true, true, true, true, status);
  GS_SET_DATALOGLIN(true, true, status);
  play({"2", "5.0", "3.0", "5.0", "1.0"});
  GS_INP_XYREGION(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(GS_AUTODDR.A || GS_AUTODDR.B || GS_AUTODDR.C || GS_AUTODDR.D);
  EXPECT_FLOAT_EQ(GS_DDR.XMIN, 4.95f);
  EXPECT_FLOAT_EQ(GS_DDR.XMAX, 5.05f);
  EXPECT_FLOAT_EQ(GS_DDR.YMIN, 1.0f);
  EXPECT_FLOAT_EQ(GS_DDR.YMAX, 3.0f);

  // Logarithmic Y data: the clicks are logarithms.
  GS_SET_DATALOGLIN(true, false, status);
  play({"2", "1.0", "-2.0", "2.0", "1.0"});
  GS_INP_XYREGION(status);
  EXPECT_FLOAT_EQ(GS_DDR.YMIN, 0.01f);
  EXPECT_FLOAT_EQ(GS_DDR.YMAX, 10.0f);
}

TEST_F(GsRegionInput, ZoomWithoutTwoPointsChangesNothing) {
  GS_SET_AUTODDR(true, true, true, true, status);
  GS_SET_DDR(0.0f, 0.0f, 1.0f, 1.0f, status);
  play({"1", "5.0", "3.0"});
  GS_INP_XYREGION(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(GS_AUTODDR.A);
  EXPECT_EQ(GS_DDR.XMAX, 1.0f);
  // The user escape too.
  play({"\\\\"});
  GS_INP_XYREGION(status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_TRUE(GS_AUTODDR.A);
}

TEST_F(GsRegionInput, TypedRegionBecomesTheNearestPixels) {
  // Ten pixels with centres 0.5 .. 9.5 each way.
  std::vector<float> axis(10);
  for (int i = 0; i < 10; ++i) axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  int xs = 1, ys = 1, xe = 10, ye = 10;
  // X minimum 2.0 is half-way between 2 and 3; the X maximum may not lie
  // below it (1.0 is refused); -0.6 and 10.1 lie outside the outer edges.
  console.feed("2.0\n-0.6\n3.2\n1.0\n7.2\n10.1\n8.9\n");
  GS_INP_2DREGION(10, 10, axis.data(), 10, 10, axis.data(), xs, ys, xe, ye, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ((std::vector{xs, ys, xe, ye}), (std::vector{3, 4, 8, 9}));
  EXPECT_NE(console.output().find("X-MINIMUM VALUE (Range: 0.0 to 10.00000) [0.500000]"),
            std::string::npos)
      << console.output();
}

TEST_F(GsRegionInput, TypedRegionKeepsEverythingOnEscapeAndTakesOneColumn) {
  std::vector<float> axis = {0.5f, 1.5f, 2.5f, 3.5f};
  int xs = 2, ys = 2, xe = 3, ye = 3;
  console.feed("1.0\n1.0\n\\\\\n");
  GS_INP_2DREGION(4, 4, axis.data(), 4, 4, axis.data(), xs, ys, xe, ye, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ((std::vector{xs, ys, xe, ye}), (std::vector{2, 2, 3, 3}));

  // One column: only its own value is accepted.
  status = ST_GOOD();
  const float column[] = {7.0f};
  xs = xe = 1;
  console.feed("6.0\n7.0\n0.9\n7.0\n2.6\n");
  GS_INP_2DREGION(1, 1, column, 4, 4, axis.data(), xs, ys, xe, ye, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ((std::vector{xs, ys, xe, ye}), (std::vector{1, 1, 1, 3}));
}

// A 50 x 40 image with pixel-centre axes, drawn as data 0..50 by 0..40 on
// the page rectangle 0.1..0.6 by 0.4..0.8.
class GsTwoClickView : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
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
  void two_click(float x_click, float y_click, int& accepted, float* x, float* y) {
    GS_INP_TWOCLICK(false, false, 50, 40, 1, 1, 50, 40, data.data(), mask.data(), xaxis.data(),
                    yaxis.data(), "T", "X", "Y", "Z", gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX,
                    "P", 1, kHelp, false, x_click, y_click, 2, 2, accepted, x, y, status);
  }
  // Centre of button I of N in the button column.
  void click_button(int i, int n) {
    const float rh = (layout.BUTTONS.YMAX - layout.BUTTONS.YMIN) / static_cast<float>(n);
    click((layout.BUTTONS.XMIN + layout.BUTTONS.XMAX) / 2.0f,
          layout.BUTTONS.YMAX - (static_cast<float>(i) - 0.5f) * rh);
  }
  // The user clicks at fraction FX, FY across the view.
  void click_view(float fx, float fy) {
    click(layout.VIEW.XMIN + fx * (layout.VIEW.XMAX - layout.VIEW.XMIN),
          layout.VIEW.YMIN + fy * (layout.VIEW.YMAX - layout.VIEW.YMIN));
  }
  const Lines kHelp = {"Click in the magnified view"};
  std::vector<float> data, xaxis, yaxis;
  std::vector<std::uint8_t> mask;
  GsRegion gui;
  GsInputLayout layout;
};

TEST_F(GsTwoClickView, ClickInTheViewGivesAFractionOfAPixel) {
  // Nearest to column 26 and row 21: the window 16..36 by 11..31.
  click_view(0.5f, 0.25f);
  int accepted = 0;
  float x[2] = {}, y[2] = {};
  two_click(25.3f, 20.7f, accepted, x, y);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(accepted, 1);
  const float pixel = 1.0f / long_side();  // the click lands on a whole window pixel
  EXPECT_NEAR(x[0], 15.0f + 21.0f * 0.5f, 21.0f * pixel / layout.SIDE);
  EXPECT_NEAR(y[0], 10.0f + 21.0f * 0.25f, 21.0f * pixel / layout.SIDE);
  EXPECT_TRUE(drew_text("SECOND CLICK WITHIN \"SPY-GLASS\""));
  EXPECT_TRUE(drew_text("CANCEL"));
  // The magnified window's data fill the view square.
  const auto cells = calls("blit");
  ASSERT_FALSE(cells.empty());
  EXPECT_NEAR(cells.back().points[0].x, px(layout.VIEW.XMIN), 2);
  EXPECT_NEAR(cells.back().width, px(layout.VIEW.XMAX) - px(layout.VIEW.XMIN), 2);
  // The picture's page position and transformation are back; the band is a
  // box from the point (two wanted).
  float wx1, wy1, wx2, wy2;
  OV_INQ_VIEWPORT(wx1, wy1, wx2, wy2, status);
  EXPECT_EQ(wx1, 0.1f);
  EXPECT_EQ(wy2, 0.8f);
  OV_INQ_DATAWINDOW(wx1, wy1, wx2, wy2, status);
  EXPECT_EQ(wx2, 50.0f);
  EXPECT_EQ(GS_GPP.DRAWN.XMIN, 0.1f);
  EXPECT_EQ(OV_X11_STATE.rubberband_mode, 2);
}

TEST_F(GsTwoClickView, ViewEdgesAndClicksOutsideIt) {
  // A click beside the view waits again; then the left edge is XS - 1.
  click(layout.PROMPT.XMIN + 0.05f, 0.05f);
  click(layout.VIEW.XMIN, layout.VIEW.YMIN);
  int accepted = 0;
  float x[2] = {}, y[2] = {};
  two_click(5.0f, 5.0f, accepted, x, y);  // window 1..21 both ways
  ASSERT_EQ(accepted, 1);
  EXPECT_FLOAT_EQ(x[0], 0.0f);
  EXPECT_FLOAT_EQ(y[0], 0.0f);
  // No room left for a point: refused.
  accepted = 2;
  two_click(5.0f, 5.0f, accepted, x, y);
  EXPECT_EQ(status, kGsBase + 5);
}

TEST_F(GsTwoClickView, CancelGivesTheUserEscapeWithoutAPoint) {
  click_button(2, 2);
  int accepted = 1;
  float x[2] = {3.0f, 9.0f}, y[2] = {4.0f, 9.0f};
  two_click(25.0f, 20.0f, accepted, x, y);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(x[1], 9.0f);
  EXPECT_EQ(GS_GPP.DRAWN.YMIN, 0.4f);
}

// One curve y = x * x at x = 1 .. 10 in the X/Y graph menu.
class GsXyGraphMenu : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    for (int i = 1; i <= 10; ++i) {
      x.push_back(static_cast<float>(i));
      y.push_back(static_cast<float>(i * i));
    }
    none.assign(10, 0.0f);
    GS_SET_AUTODDR(true, true, true, true, status);
  }
  void TearDown() override {
    int s = ST_GOOD();
    GS_SET_AUTODDR(true, true, true, true, s);
    OV_SET_LOGZSCALING(false, s);
    GS_SET_DATALOGLIN(true, true, s);
    GS_SET_AXESLOGLIN(true, true, s);
    Widgets::TearDown();
  }
  void menu() {
    const int str[] = {1}, end[] = {10};
    GS_INT_XYEGRAPH(10, 1, 1, str, end, x.data(), y.data(), none.data(), none.data(),
                    none.data(), none.data(), "SQUARES", "X", "Y", status);
  }
  int count(const std::string& text) {
    const auto t = texts();
    return static_cast<int>(std::count(t.begin(), t.end(), text));
  }
  const Lines kItems = {"EXIT", "?", "PRINT", "ZOOM IN", "FULL UN-ZOOM"};
  std::vector<float> x, y, none;
};

TEST_F(GsXyGraphMenu, ZoomInFromAPlayedMacroSetsTheUserRegion) {
  play({"ZOOM IN", "2", "2.0", "10.0", "4.0", "30.0", "EXIT"});
  menu();
  ASSERT_EQ(status, ST_GOOD()) << ST_DBPOSITION.position;
  EXPECT_FALSE(GS_AUTODDR.A || GS_AUTODDR.B || GS_AUTODDR.C || GS_AUTODDR.D);
  EXPECT_EQ(GS_DDR.XMIN, 2.0f);
  EXPECT_EQ(GS_DDR.YMAX, 30.0f);
  EXPECT_EQ(GS_DDDR.XMAX, 4.0f);  // the graph was drawn again in it
  EXPECT_EQ(count("SQUARES"), 2);
  EXPECT_EQ(count("X/Y GRAPH MENU"), 2);
}

TEST_F(GsXyGraphMenu, PrintWithoutAFileRedrawsOnlyTheMenu) {
  // Logarithmic intensities: the Y axis is logarithmic for the menu's time.
  OV_SET_LOGZSCALING(true, status);
  GS_SET_DATALOGLIN(true, false, status);
  GS_SET_AXESLOGLIN(true, true, status);
  GS_SET_AUTODDR(false, true, true, true, status);
  play({"PRINT", "", "FULL UN-ZOOM", "EXIT"});
  menu();
  ASSERT_EQ(status, ST_GOOD()) << ST_DBPOSITION.position;
  EXPECT_TRUE(GS_AXESLOGLIN.A && GS_AXESLOGLIN.B);
  EXPECT_EQ(count("SQUARES"), 2);         // first, after FULL UN-ZOOM
  EXPECT_EQ(count("X/Y GRAPH MENU"), 3);  // and after PRINT
  EXPECT_TRUE(GS_AUTODDR.A);
}

TEST_F(GsXyGraphMenu, ClickBesideShowsItsPositionAndHelpRedrawsTheGraph) {
  // Where the buttons and the message box's O.K. will be.
  GS_SET_MENULAYOUT(0, 3, 16, 12, status);
  const Lines title = {"X/Y GRAPH MENU"};
  GS_FMENU(1, 1, title, 5, 5, kItems, status);
  const auto centre = [](int i) {
    const auto k = static_cast<std::size_t>(i - 1);
    return std::pair{(GS_DRAWN_MENU.BUTTON_XMIN[k] + GS_DRAWN_MENU.BUTTON_XMAX[k]) / 2,
                     (GS_DRAWN_MENU.BUTTON_YMIN[k] + GS_DRAWN_MENU.BUTTON_YMAX[k]) / 2};
  };
  const auto [exit_x, exit_y] = centre(1);
  const auto [help_x, help_y] = centre(2);
  GsMessageLayout box;
  float xl, yl, xh, yh;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  const Lines five(5, "LINE");
  GS_DRAW_MESSAGE(5, 5, five, 1, xl, yl, xh, yh, box, status);
  screen->wipe();

  click(0.35f, 0.65f);  // on the graph
  click(help_x, help_y);
  click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
  click(exit_x, exit_y);
  menu();
  ASSERT_EQ(status, ST_GOOD());
  const auto t = texts();
  EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const std::string& s) {
    return s.rfind(" X = ", 0) == 0;
  }));
  EXPECT_EQ(count("ZOOM IN: 2 clicks to define a sub-region of the graph"), 1);
  EXPECT_EQ(count("SQUARES"), 2);
}

// PRINT says "FINISHED WRITING FILE" only for a file that was written.
TEST_F(GsXyGraphMenu, PrintSaysFinishedOnlyForAWrittenFile) {
  const struct {
    std::string file;
    int finished;
  } cases[] = {{scratch("graph.ps").string(), 1}, {"/dev/full", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    GS_SET_MENULAYOUT(0, 3, 16, 12, status);
    const Lines title = {"X/Y GRAPH MENU"};
    GS_FMENU(1, 1, title, 5, 5, kItems, status);
    const float exit_x = (GS_DRAWN_MENU.BUTTON_XMIN[0] + GS_DRAWN_MENU.BUTTON_XMAX[0]) / 2;
    const float exit_y = (GS_DRAWN_MENU.BUTTON_YMIN[0] + GS_DRAWN_MENU.BUTTON_YMAX[0]) / 2;
    screen->wipe();
    play({"PRINT", c.file});
    click(exit_x, exit_y);  // after the macro, in the window
    menu();
    EXPECT_EQ(count("FINISHED WRITING FILE"), c.finished);
    EXPECT_EQ(static_cast<bool>(IO_DBDB.OUTPUT_FAILED), c.finished == 0);
    status = ST_GOOD();
    IO_DBDB.OUTPUT_FAILED = false;
  }
}

TEST_F(GsXyGraphMenu, ClickReadOutLeavesNothingOfTheOneBefore) {
  // The read-out of a click alone, and drawn over a longer one before it.
  const auto read_out = [&](bool long_first) {
    screen->wipe();
    if (long_first) GS_XYCLICK(-1.234567e25f, -7.654321e-25f, status);
    GS_XYCLICK(1.5f, 2.5f, status);
    return screen->pixels();
  };
  const std::vector<std::uint32_t> alone = read_out(false);
  const std::vector<std::uint32_t> over = read_out(true);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(over == alone);
}

}  // namespace
