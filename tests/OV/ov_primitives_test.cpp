// Attributes and primitives drawn on the off-screen window.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ov_window_fixture.h"

namespace {

using Primitives = OvWindowTest;

TEST_F(Primitives, RefusedAttributesChangeNothing) {
  // The null arrays go with counts that are too small, so the count must be refused before a point
  // is read.
  struct Case {
    void (*call)(int&);
    int code;
  } cases[] = {
      {[](int& s) { OV_LINESTYLE(5, s); }, 130017},
      {[](int& s) { OV_LINECOLOUR(-2, s); }, 130017},
      {[](int& s) { OV_FILLCOLOUR(256, s); }, 130017},
      {[](int& s) { OV_MARKERTYPE(0, s); }, 130017},
      {[](int& s) { OV_MARKERCOLOUR(0, s); }, 130017},
      {[](int& s) { OV_TEXTFONT(3, s); }, 130017},
      {[](int& s) { OV_TEXTCOLOUR(-1, s); }, 130017},
      {[](int& s) { OV_TEXTHEIGHT(0.0f, s); }, 130021},
      {[](int& s) { OV_POLYLINE(1, nullptr, nullptr, s); }, 130017},
      {[](int& s) { OV_POLYMARKER(0, nullptr, nullptr, s); }, 130017},
  };
  // The console is not cleared between calls, so the text checked below holds the messages of all
  // of them. Three calls print their bad value; the rest report through the status alone.
  for (const auto& c : cases) {
    int s = ST_GOOD();
    c.call(s);
    EXPECT_EQ(s, c.code);
  }
  // The attributes still have the values they had before the refused calls, and the window
  // received no drawing call.
  EXPECT_EQ(OV_DB_RASTERMODE.LINE_STYLE, 1);
  EXPECT_EQ(OV_DB_RASTERMODE.FILL_COLOUR, 2);
  EXPECT_EQ(OV_DB_TEXTATTS.FONT, 1);
  EXPECT_EQ(console.output(),
            "Error: colour_index =        256\nfont_index =      3\ncolour_index =     -1\n");
  EXPECT_EQ(screen->calls().size(), 0u);
}

TEST_F(Primitives, AnAttributeIsPassedOnOnlyWhenItChanges) {
  // The window is told behind the core's back; an unchanged value is not
  // sent again, a changed one is.
  OV_LINECOLOUR(4, status);
  // 99 is a marker value: had the unchanged colour 4 been sent again, it would have been
  // overwritten.
  OV_X11_STATE.line_colour = 99;
  OV_LINECOLOUR(4, status);
  EXPECT_EQ(OV_X11_STATE.line_colour, 99);
  OV_LINECOLOUR(5, status);
  EXPECT_EQ(OV_X11_STATE.line_colour, 5);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, LineWidthsInPixels) {
  pixel_world();
  const float x[] = {100.0f, 300.0f}, y[] = {400.5f, 400.5f};
  struct Case {
    // For width 5, 707 x 5 / 1500 + 0.5 = 2.86, cut to 2. For width 1 the result is 0.97, cut to
    // 0, yet the line still covers one row.
    float width;
    int pixels;  // truncate(707 * width / 1500 + 0.5)
    int rows;    // rows covered by the line
  } cases[] = {{3.0f, 1, 1}, {5.0f, 2, 2}, {15.0f, 7, 7}, {1.0f, 0, 1}};
  for (const auto& c : cases) {
    screen->wipe();
    OV_LINEWIDTH(c.width, status);
    EXPECT_EQ(OV_X11_STATE.line_width_pixels, c.pixels) << c.width;
    OV_POLYLINE(2, x, y, status);
    int rows = 0;
    // Column 200 lies between the ends at 100 and 300, so the non-white pixels in it give the
    // thickness of the line.
    for (int r = 0; r < 707; ++r) rows += screen->at(200, r) != 0xFFFFFFu;
    EXPECT_EQ(rows, c.rows) << c.width;
  }
  // A solid thin black line is drawn with the plain black pen.
  EXPECT_EQ(screen->calls().back().rgb, 0x000000u);
  // The last call belongs to the case of width 1, where the computed width is 0 but the pen used
  // is 1 pixel wide.
  EXPECT_EQ(screen->calls().back().width, 1);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, LongPolylineIsDrawnInPiecesSharingAPoint) {
  std::vector<float> x(201), y(201);
  for (int i = 0; i < 201; ++i) {
    x[static_cast<std::size_t>(i)] = 0.001f * static_cast<float>(i);
    y[static_cast<std::size_t>(i)] = 0.5f;
  }
  // The second piece repeats point 200 and adds point 201. Without the shared point the line would
  // have a gap.
  OV_POLYLINE(201, x.data(), y.data(), status);
  ASSERT_EQ(screen->count("polyline"), 2);
  const auto& first = screen->calls()[0].points;
  const auto& second = screen->calls()[1].points;
  ASSERT_EQ(first.size(), 200u);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second.front(), first.back());
  // 399 points: pieces 1-200, 200-399.
  screen->wipe();
  // The 198 added points all lie at (0.3, 0.5). 399 is the largest count for two pieces: 200
  // points, then the shared one and 199 new ones.
  x.resize(399, 0.3f);
  y.resize(399, 0.5f);
  OV_POLYLINE(399, x.data(), y.data(), status);
  ASSERT_EQ(screen->count("polyline"), 2);
  EXPECT_EQ(screen->calls()[1].points.size(), 200u);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, FillAreaOfAtMost200Points) {
  pixel_world();
  OV_FILLCOLOUR(4, status);
  std::vector<float> x(200), y(200);
  // A circle of radius 50 around (250, 350). The samples below are its centre and a point 70 above
  // it, outside the circle.
  for (int i = 0; i < 200; ++i) {
    const double t = 2.0 * 3.14159265358979 * i / 200.0;
    x[static_cast<std::size_t>(i)] = static_cast<float>(250.0 + 50.0 * std::cos(t));
    y[static_cast<std::size_t>(i)] = static_cast<float>(350.0 + 50.0 * std::sin(t));
  }
  OV_FILLAREA(200, x.data(), y.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->at(250, 707 - 350), 0x00FF00u);
  EXPECT_EQ(screen->at(250, 707 - 420), 0xFFFFFFu);
  screen->wipe();
  x.push_back(250.0f);
  y.push_back(300.0f);
  // One point above the limit the whole area is refused, not cut to 200 points, so the wiped
  // window stays white. This is the last call because status now holds an error.
  OV_FILLAREA(201, x.data(), y.data(), status);
  EXPECT_EQ(status, 130001);
  EXPECT_EQ(inked(), 0);
}

TEST_F(Primitives, MarkerShapes) {
  pixel_world();
  const float x[] = {250.0f}, y[] = {307.0f};  // pixel (250, 400)
  // The window was opened with the current marker type, plus (not a
  // default of its own).
  EXPECT_EQ(OV_X11_STATE.marker_type, 2);
  OV_MARKERCOLOUR(1, status);  // plus, half-size truncate(707 / 150) = 4
  OV_POLYMARKER(1, x, y, status);
  ASSERT_EQ(screen->count("polyline"), 2);
  EXPECT_EQ(screen->calls()[0].points, (std::vector<OvPoint>{{246, 400}, {254, 400}}));
  EXPECT_EQ(screen->calls()[1].points, (std::vector<OvPoint>{{250, 396}, {250, 404}}));
  screen->wipe();
  OV_MARKERTYPE(5, status);  // cross, d = 4 * 0.707 = 2.828
  OV_POLYMARKER(1, x, y, status);
  // 250 - 2.828 = 247.17 and 250 + 2.828 = 252.83, both cut, so the cross reaches 3 pixels to the
  // left but 2 to the right.
  EXPECT_EQ(screen->calls()[0].points, (std::vector<OvPoint>{{247, 397}, {252, 402}}));
  EXPECT_EQ(screen->calls()[1].points, (std::vector<OvPoint>{{247, 402}, {252, 397}}));
  screen->wipe();
  OV_MARKERTYPE(4, status);
  OV_POLYMARKER(1, x, y, status);
  ASSERT_EQ(screen->count("arc"), 1);
  // The two points are corners of the box around the circle, 4 pixels from the centre on each
  // side.
  EXPECT_EQ(screen->calls()[0].points, (std::vector<OvPoint>{{246, 396}, {254, 404}}));
  EXPECT_NE(screen->at(250, 396), 0xFFFFFFu);  // the top of the circle
  EXPECT_EQ(screen->at(250, 400), 0xFFFFFFu);  // not its centre
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, TextFontsByHeightAndAngle) {
  OV_UNITYTRANSFORM(true, status);
  OV_TEXTCOLOUR(1, status);  // black (colour 2 is white on the window)
  struct Case {
    float height;  // page units
    float angle;   // degrees
    // The expected font height in pixels, and the angle in tenths of a degree. An upright 35 pixel
    // text is held at 24, while a turned one gets a font of its exact size: 707 x 0.03 = 21.2, cut
    // to 21.
    int pixels, tenths;
  } cases[] = {{0.02f, 0.0f, 14, 0},      // truncate(707 * 0.02) = 14
               {0.02f, 90.0f, 14, 900},   // the prepared vertical font
               {0.02f, 45.0f, 14, 450},   // a font of its own
               {0.05f, 0.0f, 24, 0},      // 35 pixels: the largest prepared one
               {0.03f, 30.0f, 21, 300}};
  for (const auto& c : cases) {
    screen->wipe();
    OV_TEXTHEIGHT(c.height, status);
    OV_TEXTANGLE(c.angle, status);
    // The trailing blanks are cut before drawing. A text of blanks alone leaves nothing, so it
    // makes no drawing call at all.
    OV_TEXT(0.3f, 0.5f, "Kytro  ", status);
    ASSERT_EQ(screen->count("text"), 1);
    EXPECT_EQ(screen->calls()[0].text, "Kytro");
    EXPECT_EQ(screen->calls()[0].width, c.pixels) << c.height << " " << c.angle;
    EXPECT_EQ(screen->calls()[0].angle, c.tenths) << c.angle;
    EXPECT_GT(inked(), 0);
  }
  screen->wipe();
  OV_TEXT(0.3f, 0.5f, "   ", status);
  EXPECT_EQ(screen->count("text"), 0);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, FixedFillColoursButLinesFollowTheTable) {
  pixel_world();
  float table[3 * 256] = {};
  // Three values per entry, so the blue part of entry 3 is at 3 x 3 + 2 = 11.
  table[3 * 3 + 2] = 1.0f;  // entry 3 becomes blue
  OV_COLOURS(256, 3, 3, table, status);
  OV_FILLCOLOUR(3, status);
  OV_LINECOLOUR(3, status);
  const float x[] = {10.0f, 60.0f, 60.0f, 10.0f}, y[] = {10.0f, 10.0f, 60.0f, 60.0f};
  OV_FILLAREA(4, x, y, status);
  // The fill keeps its fixed red although entry 3 is now blue. The line drawn next with the same
  // index takes the new colour.
  EXPECT_EQ(screen->at(30, 707 - 30), 0xFF0000u);
  const float lx[] = {100.0f, 200.0f}, ly[] = {100.5f, 100.5f};
  OV_POLYLINE(2, lx, ly, status);
  // 707 - 100.5 = 606.5, the middle of pixel row 606.
  EXPECT_EQ(screen->at(150, 606), 0x0000FFu);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, TextHeightIsStoredInPageUnitsWithAMinimum) {
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1000.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 0.5f, 0.5f, status);
  // 1 x 0.5 / 1000 = 0.0005 of the page is below the minimum and is raised to 0.005. The next
  // height, 40, gives 0.02 and is kept as it is.
  OV_TEXTHEIGHT(1.0f, status);
  EXPECT_FLOAT_EQ(OV_DB_TEXTATTS.HEIGHT, 0.005f);
  OV_TEXTHEIGHT(40.0f, status);
  EXPECT_FLOAT_EQ(OV_DB_TEXTATTS.HEIGHT, 0.02f);
  EXPECT_FLOAT_EQ(OV_X11_STATE.font_height, 0.02f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Primitives, BestColour) {
  // Starts at a value that is no colour index, so the check fails if the call leaves it unset.
  int index = -5;
  OV_BESTCOLOUR(1.0f, 0.0f, 0.0f, index, status);
  EXPECT_EQ(index, 3);
  OV_BESTCOLOUR(0.0f, 0.0f, 0.0f, index, status);
  EXPECT_EQ(index, 1);  // black: entry 1 comes before the image scale's black
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
