// Attribute setters by basic colour and the shapes, seen in the calls the
// off-screen window records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

// The ellipse calls take their angles in radians.
constexpr float kPi = 3.14159265f;

class Shapes : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this test the code
    // below would go on with a set-up that had failed.
    if (HasFatalFailure()) return;
    // World coordinates are window pixels, y counted up from the bottom.
    OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
    // One world unit is one pixel, and a world height y lands on row 707 - y, so y = 350 is row
    // 357. The expected points in this file rest on this.
    OV_DATAWINDOW(0.0f, 0.0f, 500.0f, 707.0f, status);
    // Discards calls recorded during set-up, so the tests can count calls exactly.
    screen->wipe();
  }
};

TEST_F(Shapes, FilledEllipseIsAPolygonAndItsOutlineCloses) {
  // The first flag asks for the outline and the second for the filling.
  GS_ELLIPSE(250.0f, 350.0f, 100.0f, 50.0f, true, true, 12, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto fills = calls("fill_polygon");
  const auto lines = calls("polyline");
  ASSERT_EQ(fills.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  // The polygon is closed by the fill itself and has one point per segment; the polyline must
  // repeat its first point and so has 13.
  EXPECT_EQ(fills[0].points.size(), 12u);
  ASSERT_EQ(lines[0].points.size(), 13u);
  EXPECT_EQ(lines[0].points.front(), lines[0].points.back());
  // It starts at the leftmost point; the widest and tallest points are the
  // radii away from the centre (row 707 - 350).
  EXPECT_EQ(lines[0].points.front(), (OvPoint{150, 357}));
  // Twelve segments are 30 degrees apart: six steps reach the opposite side at 250 + 100, three
  // steps a quarter turn at row 357 + 50.
  EXPECT_EQ(lines[0].points[6], (OvPoint{350, 357}));
  EXPECT_EQ(lines[0].points[3], (OvPoint{250, 407}));
  // The interior comes first.
  EXPECT_EQ(screen->calls().front().op, "fill_polygon");
}

TEST_F(Shapes, ArcFromThreeQuartersToAQuarterTurnIsTheRightHalf) {
  // The end angle is smaller than the start, so the arc runs on through zero: half a turn in ten
  // steps of 18 degrees, with point 5 at angle 0.
  GS_ARCELLIPSE(250.0f, 350.0f, 100.0f, 100.0f, 1.5f * kPi, 0.5f * kPi, true, false, 10, status);
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 11u);
  EXPECT_EQ(lines[0].points.front(), (OvPoint{250, 457}));  // bottom
  EXPECT_EQ(lines[0].points[5], (OvPoint{350, 357}));       // right
  EXPECT_EQ(lines[0].points.back(), (OvPoint{250, 257}));   // top
  // Catches an arc that goes the other way round, through the left half.
  for (const auto& p : lines[0].points) EXPECT_GE(p.x, 250);
  // Start equal to end: the whole ellipse; filled, the arc is closed by its
  // chord with all its points.
  screen->wipe();
  // An arc starts at its start angle, here the rightmost point, while GS_ELLIPSE starts at the
  // left. Eight steps of 45 degrees put point 4 opposite.
  GS_ARCELLIPSE(250.0f, 350.0f, 100.0f, 100.0f, 0.0f, 0.0f, true, true, 8, status);
  const auto whole = calls("polyline");
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].points.front(), (OvPoint{350, 357}));
  EXPECT_EQ(whole[0].points[4], (OvPoint{150, 357}));
  EXPECT_EQ(calls("fill_polygon")[0].points.size(), 9u);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Shapes, TurnedEllipse) {
  // The unturned start lies 100 left of the centre; a quarter turn anticlockwise moves it 100
  // below, to row 457. The next point goes from 50 below to 50 right, at x = 300.
  GS_RELLIPSE(250.0f, 350.0f, 100.0f, 50.0f, 0.5f * kPi, true, false, 4, status);
  const auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 1u);
  // The long axis now runs up the page: the first point is below the centre.
  EXPECT_EQ(lines[0].points[0], (OvPoint{250, 457}));
  EXPECT_EQ(lines[0].points[1], (OvPoint{300, 357}));
}

TEST_F(Shapes, EllipseRefusalsAndDegenerateCalls) {
  // Degenerate shapes are not errors: a zero radius or zero segments returns a good status and
  // draws nothing. One segment is refused for an arc but quietly skipped for a turned ellipse.
  struct Case {
    const char* what;
    void (*call)(int&);
    int code;
  } cases[] = {
      {"x radius negative", [](int& s) { GS_ELLIPSE(1, 1, -1, 1, true, true, 10, s); }, 140021},
      {"y radius negative", [](int& s) { GS_RELLIPSE(1, 1, 1, -1, 0, true, true, 10, s); }, 140022},
      {"200 segments", [](int& s) { GS_ELLIPSE(1, 1, 1, 1, true, true, 200, s); }, 140009},
      {"arc of 1 segment", [](int& s) { GS_ARCELLIPSE(1, 1, 1, 1, 0, 1, true, true, 1, s); },
       140009},
      {"zero x radius", [](int& s) { GS_ELLIPSE(1, 1, 0, 1, true, true, 10, s); }, ST_GOOD()},
      {"zero x radius arc", [](int& s) { GS_ARCELLIPSE(1, 1, 0, 1, 0, 1, true, true, 10, s); },
       ST_GOOD()},
      {"turned, 1 segment", [](int& s) { GS_RELLIPSE(1, 1, 1, 1, 1, true, true, 1, s); },
       ST_GOOD()},
      {"no segments", [](int& s) { GS_ELLIPSE(1, 1, 1, 1, true, true, 0, s); }, ST_GOOD()},
  };
  for (const auto& c : cases) {
    int s = ST_GOOD();
    c.call(s);
    EXPECT_EQ(s, c.code) << c.what;
  }
  // Covers both kinds of row, since neither a refused nor a degenerate call may reach the window.
  EXPECT_TRUE(screen->calls().empty());
}

TEST_F(Shapes, PolygonsRepeatTheirFirstCornerInTheOutline) {
  GS_RECTANGLE(100.0f, 100.0f, 200.0f, 150.0f, true, true, status);
  GS_TRIANGLE(10.0f, 10.0f, 50.0f, 10.0f, 30.0f, 40.0f, true, false, status);
  // The arguments are the centre C, then P1 and P2. The other two corners are mirrored through C:
  // 2C - P1 = (280, 300), which is row 407, and 2C - P2 = (300, 270), row 437.
  GS_KITE(300.0f, 300.0f, 320.0f, 300.0f, 300.0f, 330.0f, true, true, status);
  GS_LINE(0.0f, 0.0f, 10.0f, 10.0f, status);
  const auto fills = calls("fill_polygon");
  const auto lines = calls("polyline");
  // The rectangle and the kite are filled; the triangle's second flag is false.
  ASSERT_EQ(fills.size(), 2u);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(fills[0].points.size(), 4u);
  EXPECT_EQ(lines[0].points.size(), 5u);
  EXPECT_EQ(lines[1].points.size(), 4u);
  // The kite: P1, P2, 2C - P1, 2C - P2.
  const std::vector<OvPoint> kite = {{320, 407}, {300, 377}, {280, 407}, {300, 437}, {320, 407}};
  EXPECT_EQ(lines[2].points, kite);
  EXPECT_EQ(lines[3].points.size(), 2u);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Shapes, StyleSettersTakeBasicColours) {
  GS_LINESTYLE(2, 1.0f, kGsRed, status);
  // The raster block holds a colour index, not the basic colour number, so the expected value goes
  // through gs_colour_index.
  EXPECT_EQ(OV_DB_RASTERMODE.LINE_COLOUR, gs_colour_index(kGsRed));
  // Numbers outside the fifteen are drawn black.
  GS_LINESTYLE(1, 1.0f, 99, status);
  EXPECT_EQ(OV_DB_RASTERMODE.LINE_COLOUR, gs_colour_index(kGsBlack));
  GS_FILLSTYLE(4, 0, status);
  EXPECT_EQ(OV_DB_RASTERMODE.FILL_COLOUR, gs_colour_index(kGsBlack));
  GS_MARKERSTYLE(3, 2.0f, kGsGreen, status);
  EXPECT_EQ(OV_DB_RASTERMODE.MARKER_COLOUR, gs_colour_index(kGsGreen));
  EXPECT_EQ(status, ST_GOOD());
  // Negative colours are refused, unlike 0 and 99 above. The first row has both a zero width and a
  // bad colour, and 140021 shows the width is tested first.
  struct Case {
    void (*call)(int&);
    int code;
  } refusals[] = {
      {[](int& s) { GS_LINESTYLE(1, 0.0f, -1, s); }, 140021},
      {[](int& s) { GS_LINESTYLE(1, 1.0f, -1, s); }, 140017},
      {[](int& s) { GS_FILLSTYLE(5, 1, s); }, 140017},
      {[](int& s) { GS_MARKERSTYLE(1, 0.0f, 1, s); }, 140021},
      {[](int& s) { GS_MARK(1.0f, 1.0f, -1.0f, s); }, 140021},
  };
  for (const auto& r : refusals) {
    int s = ST_GOOD();
    r.call(s);
    EXPECT_EQ(s, r.code);
  }
  // Black and green are left from the accepted calls, so the refused ones changed neither colour.
  EXPECT_EQ(OV_DB_RASTERMODE.LINE_COLOUR, gs_colour_index(kGsBlack));
  EXPECT_EQ(OV_DB_RASTERMODE.MARKER_COLOUR, gs_colour_index(kGsGreen));
}

TEST_F(Shapes, TextStyleAngleFromTheUpVector) {
  // The angles fit -atan2(up_x, up_y) in degrees: (-1, 0) gives 90 and (0, -1) gives -180. A zero
  // vector counts as upright.
  struct Case {
    float up_x, up_y, angle;
  } cases[] = {{0, 1, 0}, {-1, 0, 90}, {1, 0, -90}, {0, 0, 0}, {0, -1, -180}};
  for (const auto& c : cases) {
    // Starts from a different angle, so an expected 0 cannot be a leftover.
    OV_TEXTANGLE(45.0f, status);
    GS_TEXTSTYLE(1, kGsBlue, 10.0f, 0, 0, 0, 1, 1, c.up_x, c.up_y, status);
    EXPECT_NEAR(OV_DB_TEXTATTS.ANGLE, c.angle, 1e-3) << c.up_x << "," << c.up_y;
  }
  EXPECT_EQ(OV_DB_TEXTATTS.COLOUR, gs_colour_index(kGsBlue));
  EXPECT_EQ(status, ST_GOOD());
  console.clear();
  GS_TEXTSTYLE(2, kGsRed, -0.5f, 0, 0, 0, 2, 2, 0, 1, status);
  EXPECT_EQ(status, 140021);
  EXPECT_EQ(console.output(), "ERROR: GS_TEXTSTYLE: char_height =     -0.500\n");
  // Font 1 remains from the loop; the refused call asked for 2.
  EXPECT_EQ(OV_DB_TEXTATTS.FONT, 1);
}

TEST_F(Shapes, MarkIsABlackPlusAndAWhiteCross) {
  GS_MARK(100.0f, 100.0f, 1.0f, status);
  // The attributes left behind are those of the cross, so it is drawn after the plus.
  EXPECT_EQ(OV_DB_RASTERMODE.MARKER_TYPE, 5);
  EXPECT_EQ(OV_DB_RASTERMODE.MARKER_COLOUR, gs_colour_index(kGsWhite));
  // World y 100 is row 607, and rows count downwards, so three less is above the point, where the
  // diagonal cross leaves the black arm showing.
  EXPECT_EQ(screen->at(100, 607 - 3), 0x000000u);  // an arm of the plus, above the point
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Shapes, TextHeightFitsTheBox) {
  // Trailing blanks are neither drawn nor counted: the width limit below uses 2 characters, not 5.
  const std::vector<std::string> one = {"Hi   "};
  OV_UNITYTRANSFORM(true, status);  // world = page
  // One short line in a tall box: 0.8 of the pitch, half the box height.
  GS_TEXT(1, 1, one, 0.1f, 0.2f, 0.6f, 0.4f, status);
  // The box is 0.2 high, so half is 0.1 and the height 0.08. The width limit, 0.5 x 1.6 / 4 = 0.2,
  // is larger and has no effect; the smaller of the two counts.
  EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 0.8f * 0.1f, 1e-6f);
  EXPECT_EQ(OV_DB_TEXTATTS.HORIZONTAL, 1);
  EXPECT_EQ(OV_DB_TEXTATTS.VERTICAL, 1);
  // A narrow box: the width limit, 0.1 x factor / (2 + 2), the factor 1.6
  // for the window font's reference width (0.0707) of font 1.
  GS_TEXT(1, 1, one, 0.1f, 0.2f, 0.2f, 0.4f, status);
  EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 0.1f * 1.6f / 4.0f, 1e-6f);
  const auto texts = calls("text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "Hi");
  EXPECT_EQ(status, ST_GOOD());
  struct Case {
    int max_lines, num_lines;
    float xmin, ymin, xmax, ymax;
    int code;
  } cases[] = {{0, 0, 0, 0, 1, 1, 140001}, {1, 2, 0, 0, 1, 1, 140005},
               {1, -1, 0, 0, 1, 1, 140005}, {1, 1, 1, 0, 1, 1, 140013},
               {1, 1, 0, 1, 1, 0.5f, 140014}};
  for (const auto& c : cases) {
    int s = ST_GOOD();
    GS_TEXT(c.max_lines, c.num_lines, one, c.xmin, c.ymin, c.xmax, c.ymax, s);
    EXPECT_EQ(s, c.code);
  }
  // The refused calls added no text to the two drawn before.
  EXPECT_EQ(calls("text").size(), 2u);
}

TEST_F(Shapes, TextWidthFactorFollowsTheReferenceWidth) {
  // Eight characters plus 2 make the divisor 10. In a box 0.1 wide and 0.9 high the width limit is
  // the smaller one, so the height shows the factor: 0.1 x 1.7 / 10 = 0.017.
  const std::vector<std::string> line = {"12345678"};  // n = 10
  OV_UNITYTRANSFORM(true, status);
  struct Case {
    int font;
    float reference, factor;
  } cases[] = {{1, 0.05f, 1.7f}, {1, 0.083f, 1.6f}, {1, 0.09f, 1.4f}, {1, 0.12f, 1.2f},
               {2, 0.063f, 1.5f}, {2, 0.07f, 1.4f},  {2, 0.09f, 1.0f}};
  // The reference width is global, so it is saved here and put back after the loop. The loop uses
  // EXPECT, which lets a failing row still reach that line.
  const float saved = GS_DOC_CONTROL.TEXT_WIDTH;
  for (const auto& c : cases) {
    // The font must be set before the text is drawn, because the factor depends on it: a reference
    // of 0.09 gives 1.4 for font 1 and 1.0 for font 2.
    OV_TEXTFONT(c.font, status);
    GS_DOC_CONTROL.TEXT_WIDTH = c.reference;
    GS_TEXT(1, 1, line, 0.0f, 0.0f, 0.1f, 0.9f, status);
    EXPECT_NEAR(OV_DB_TEXTATTS.HEIGHT, 0.1f * c.factor / 10.0f, 1e-6f)
        << c.font << " " << c.reference;
  }
  GS_DOC_CONTROL.TEXT_WIDTH = saved;
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
