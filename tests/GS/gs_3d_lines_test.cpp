// The 3-D line view: its warning lines, the oblique row axis with
// page-true ticks, and the rows drawn against a floating horizon, seen in
// the calls of the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

constexpr const char* kWarning =
    "WARNING: The hidden line removal algorithm is not perfect, (probably\n"
    "         owing to rounding errors) sometimes it is known to draw lines\n"
    "         where they should not appear.\n"
    " \n";

class LineView : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    OV_VIEWPORT(0.1f, 0.1f, 0.6f, 0.9f, status);
    screen->wipe();
  }
  // Rows of DATA (NX values each) laid out one after the other.
  void rows(int nx, const std::vector<std::vector<float>>& values) {
    xdim = nx;
    ydim = static_cast<int>(values.size());
    data.clear();
    for (const auto& r : values) data.insert(data.end(), r.begin(), r.end());
    horizon_x.assign(2 * 64, -1.0f);
    horizon_y.assign(2 * 64, -1.0f);
  }
  void hide(int max_points) {
    GS_3DHIDELINES(xdim, ydim, data.data(), 1, 1, xdim, ydim, 0.0f, 10.0f,
                   static_cast<float>(ydim), max_points, horizon_x.data(), horizon_y.data(),
                   status);
  }

  int xdim = 0, ydim = 0;
  std::vector<float> data, horizon_x, horizon_y;
};

TEST_F(LineView, EveryCallWarnsAndAFlatRegionDrawsNothing) {
  const std::vector<float> flat(12, 3.0f);
  for (bool hidden : {false, true}) {
    status = ST_GOOD();
    console.clear();
    screen->wipe();
    GS_3DLINES(hidden, 4, 3, flat.data(), nullptr, nullptr, 1, 1, 4, 3, "T", "X", "Y", "Z",
               status);
    EXPECT_EQ(status, 130014) << hidden;
    EXPECT_EQ(console.output().rfind(kWarning, 0), 0u) << console.output();
    EXPECT_EQ(screen->count("polyline"), 0);
  }
  // Bad regions are refused before the warning.
  status = ST_GOOD();
  console.clear();
  GS_3DLINES(false, 4, 3, flat.data(), nullptr, nullptr, 3, 1, 3, 3, "", "", "", "", status);
  EXPECT_EQ(status, 140005);
  EXPECT_EQ(console.output(), "");
}

TEST_F(LineView, AViewDrawsEveryRowAndItsTexts) {
  std::vector<float> values(20 * 10);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 20; ++x)
      values[ma_index(x, y, 20)] = std::sin(0.5f * static_cast<float>(x + y)) + 2.0f;
  for (bool hidden : {false, true}) {
    status = ST_GOOD();
    screen->wipe();
    GS_3DLINES(hidden, 20, 10, values.data(), nullptr, nullptr, 1, 1, 20, 10, "ROWS", "X",
               "ROW", "Z", status);
    ASSERT_EQ(status, ST_GOOD()) << hidden;
    std::vector<std::string> t;
    for (const auto& c : calls("text")) t.push_back(c.text);
    EXPECT_NE(std::find(t.begin(), t.end(), "ROWS"), t.end());
    // Without hidden-line removal every row segment is drawn.
    if (!hidden) { EXPECT_GE(screen->count("polyline"), 10 * 19); }
  }
  // Clipping was on for the rows and is off again.
  const auto clips = calls("clip");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.back().width, 0);
}

// The window pixel of world point (X, Y).
OvPoint pixel_of(float x, float y, int& status) {
  const float u = OV_WC2PC(true, x, status), v = OV_WC2PC(false, y, status);
  return {static_cast<int>(std::lround(u * 707.0f)),
          static_cast<int>(std::lround(707.0f - v * 707.0f))};
}

bool has_line(const std::vector<OvDeviceCall>& lines, OvPoint a, OvPoint b) {
  for (const auto& c : lines) {
    const auto& f = c.points.front();
    const auto& l = c.points.back();
    if (std::abs(f.x - a.x) <= 1 && std::abs(f.y - a.y) <= 1 && std::abs(l.x - b.x) <= 1 &&
        std::abs(l.y - b.y) <= 1)
      return true;
  }
  return false;
}

TEST_F(LineView, RowsShiftAlongTheObliqueAxis) {
  // 20 columns, rows 1 to 100, values 0 .. 10 (ZR 10).
  std::vector<float> values(20 * 100, 0.0f);
  for (int y = 1; y <= 100; ++y) values[ma_index(5, y, 20)] = 10.0f;
  GS_3DLINES(false, 20, 100, values.data(), nullptr, nullptr, 1, 1, 20, 100, "", "X", "ROW",
             "Z", status);
  ASSERT_EQ(status, ST_GOOD());
  const auto lines = calls("polyline");
  // The oblique axis: from value 0 at (20, 0) to 100 at (70, 5).
  EXPECT_TRUE(has_line(lines, pixel_of(20.0f, 0.0f, status), pixel_of(70.0f, 5.0f, status)));
  std::vector<std::string> t;
  for (const auto& c : calls("text")) t.push_back(c.text);
  EXPECT_NE(std::find(t.begin(), t.end(), "100"), t.end());
  // Row d is shifted by (0.5 d, 10 x 0.5 d / 100): the last row's rise to
  // its peak.
  const float dx = 0.5f * 99.0f, dy = 10.0f * 0.5f * 99.0f / 100.0f;
  EXPECT_TRUE(has_line(lines, pixel_of(4.0f + dx, dy, status),
                       pixel_of(5.0f + dx, 10.0f + dy, status)));
}

TEST_F(LineView, TheObliqueAxisHasPageTrueTicksOnItsRight) {
  GS_SET_HAXESSTYLE(1, 1.0f, kGsBlack, 0.01f, 0.005f, 0, status);
  // Rows 1 to 100 over 20 columns and intensities 0 to 10: the axis runs
  // from (20, 0) to (70, 5), numbered 0 to 100; two window shapes.
  for (float ymax : {15.0f, 150.0f}) {
    screen->wipe();
    OV_DATAWINDOW(0.0f, 0.0f, 70.0f, ymax, status);
    GS_3DYAXIS(20.0f, 0.0f, 70.0f, ymax / 3.0f, 0.0f, 100.0f, false, true, false, "ROWS",
               status);
    ASSERT_EQ(status, ST_GOOD());
    const auto lines = calls("polyline");
    ASSERT_EQ(lines.size(), 1u + 11u);
    const auto a = lines[0].points.front(), b = lines[0].points.back();
    // Page directions (Y upwards) of the axis and of each tick.
    const double ax = b.x - a.x, ay = -(b.y - a.y);
    EXPECT_EQ(lines[1].points.front().x, a.x);
    EXPECT_EQ(lines[1].points.front().y, a.y);
    EXPECT_NEAR(lines[11].points.front().x, b.x, 1);
    EXPECT_NEAR(lines[11].points.front().y, b.y, 1);
    for (std::size_t k = 1; k < lines.size(); ++k) {
      const double tx = lines[k].points.back().x - lines[k].points.front().x;
      const double ty = -(lines[k].points.back().y - lines[k].points.front().y);
      const double along = (tx * ax + ty * ay) / std::hypot(ax, ay);
      EXPECT_NEAR(along, 0.0, 1.5) << ymax << " " << k;
      EXPECT_LT(ax * ty - ay * tx, 0.0) << "tick on the right";
      EXPECT_NEAR(std::hypot(tx, ty), 0.01 * 707.0, 1.5);
    }
    std::vector<std::string> t;
    for (const auto& c : calls("text")) t.push_back(c.text);
    ASSERT_EQ(t.size(), 12u);
    EXPECT_EQ(t.front(), "0");
    EXPECT_EQ(t[10], "100");
    EXPECT_EQ(t.back(), "ROWS");
  }
  GS_3DYAXIS(0, 0, 1, 1, 5.0f, 5.0f, false, true, false, "", status);
  EXPECT_EQ(status, 140013);
}

TEST_F(LineView, RowsAboveAreDrawnWholeRowsBelowNotAtAll) {
  // Row 0 is drawn whole; row 1 wholly above it adds its two segments.
  rows(3, {{0, 0, 0}, {10, 10, 10}});
  hide(8);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("polyline"), 4);

  // Wholly below: nothing more, and the new horizon is the old one from the
  // row's first position on with two closing points far below.
  screen->wipe();
  rows(3, {{10, 10, 10}, {0, 0, 0}});
  hide(8);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(screen->count("polyline"), 2);
  // Row 0 lies at x - 0.5 + 0.25, y + 10 x 0.25 / 2; the closing points at
  // the last x of row 1 (3 - 0.5 + 0.75) and 2 rows further, y 2 x 0 - 10.
  const float xs[] = {0.75f, 1.75f, 2.75f, 3.25f, 5.25f};
  const float ys[] = {11.25f, 11.25f, 11.25f, -10.0f, -10.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(horizon_x[static_cast<std::size_t>(8 + i)], xs[i]) << i;
    EXPECT_FLOAT_EQ(horizon_y[static_cast<std::size_t>(8 + i)], ys[i]) << i;
  }
}

TEST_F(LineView, RowsCrossingTheHorizonAreCutAtTheCrossing) {
  // Row 0 at 5 lies at (x - 0.25, 6.25) and is the horizon; row 1 lies at
  // (x + 0.25, value + 3.75) (zmin 0, zmax 10, two rows).  Worked by hand:
  // the segment from (2.25, 13.75) down to (3.25, 3.75) meets y = 6.25 at
  // x = 3.0; the one from (2.25, 3.75) up to (3.25, 13.75) at x = 2.5.
  struct Line {
    float x1, y1, x2, y2;
  };
  struct Case {
    const char* what;
    std::vector<float> row1;
    std::vector<Line> drawn;  // row 1's lines
    std::vector<std::array<float, 2>> horizon;  // the horizon after row 1
  } cases[] = {
      {"dives below: drawn up to the crossing, the old horizon from there on",
       {10, 10, 0, 0},
       {{1.25f, 13.75f, 2.25f, 13.75f}, {2.25f, 13.75f, 3.0f, 6.25f}},
       {{1.25f, 13.75f}, {2.25f, 13.75f}, {3.0f, 6.25f}, {3.75f, 6.25f}, {4.25f, -10.0f},
        {6.25f, -10.0f}}},
      {"comes back into view: drawn from the crossing on, the old horizon before it",
       {0, 0, 10, 10},
       {{2.5f, 6.25f, 3.25f, 13.75f}, {3.25f, 13.75f, 4.25f, 13.75f}},
       {{0.75f, 6.25f}, {1.75f, 6.25f}, {2.5f, 6.25f}, {3.25f, 13.75f}, {4.25f, 13.75f},
        {4.25f, -10.0f}, {6.25f, -10.0f}}},
  };
  for (const auto& c : cases) {
    status = ST_GOOD();
    screen->wipe();
    OV_DATAWINDOW(0.0f, -12.0f, 8.0f, 16.0f, status);
    rows(4, {{5, 5, 5, 5}, c.row1});
    hide(16);
    ASSERT_EQ(status, ST_GOOD()) << c.what;
    const auto lines = calls("polyline");
    // Row 0's three segments and row 1's pieces.
    EXPECT_EQ(lines.size(), 3 + c.drawn.size()) << c.what;
    for (const Line& l : c.drawn)
      EXPECT_TRUE(has_line(lines, pixel_of(l.x1, l.y1, status), pixel_of(l.x2, l.y2, status)))
          << c.what << ": " << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
    // The new horizon is in the second column (from element 16 on).
    for (std::size_t i = 0; i < c.horizon.size(); ++i) {
      EXPECT_FLOAT_EQ(horizon_x[16 + i], c.horizon[i][0]) << c.what << " " << i;
      EXPECT_FLOAT_EQ(horizon_y[16 + i], c.horizon[i][1]) << c.what << " " << i;
    }
    // Nothing after it: the rest of the column keeps its fill.
    EXPECT_EQ(horizon_x[16 + c.horizon.size()], -1.0f) << c.what;
  }
}

TEST_F(LineView, TheHorizonNeverOutgrowsItsColumn) {
  // A row that fits a column but whose horizon, with its closing points,
  // would not: the view stops with 140009.
  rows(3, {{0, 0, 0}, {10, 10, 10}});
  hide(3);
  EXPECT_EQ(status, 140009);
  // A zig-zag against a zag-zig crosses the horizon at every segment.
  status = ST_GOOD();
  std::vector<float> r0(40), r1(40);
  for (int i = 0; i < 40; ++i) {
    r0[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0.0f : 6.0f;
    r1[static_cast<std::size_t>(i)] = i % 2 == 0 ? 5.0f : 0.0f;
  }
  rows(40, {r0, r1});
  hide(40);
  EXPECT_EQ(status, 140009);
  status = ST_GOOD();
  horizon_x.assign(2 * 200, 0.0f);
  horizon_y.assign(2 * 200, 0.0f);
  hide(200);
  EXPECT_EQ(status, ST_GOOD());

  // A row longer than a column.
  status = ST_GOOD();
  const std::vector<float> wide(2 * 10001, 1.0f);
  std::vector<float> w2 = wide;
  w2[5] = 2.0f;
  GS_3DLINES(true, 10001, 2, w2.data(), nullptr, nullptr, 1, 1, 10001, 2, "", "", "", "",
             status);
  EXPECT_EQ(status, 140009);
  const auto clips = calls("clip");
  ASSERT_FALSE(clips.empty());
  EXPECT_EQ(clips.back().width, 0);
}

}  // namespace
