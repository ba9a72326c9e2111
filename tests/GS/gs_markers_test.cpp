// Curve markers and error boxes, seen in the calls the off-screen window
// records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

class Markers : public OffscreenGraphicsTest {};

TEST_F(Markers, SizeOneSpansAHundredthOfThePageInAnyDataWindow) {
  // The page is 707 window pixels high in portrait: 0.01 page units are 7.
  GS_SET_CURVEMARKERS(1, 5, kGsBlack, 1.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  const float windows[][4] = {{0.0f, 0.0f, 1.0f, 1.0f}, {-500.0f, 3.0f, 2500.0f, 3.001f}};
  for (const auto& w : windows) {
    OV_DATAWINDOW(w[0], w[1], w[2], w[3], status);
    screen->wipe();
    const float x[1] = {(w[0] + w[2]) / 2}, y[1] = {(w[1] + w[3]) / 2};
    GS_MARKERS(1, 1, 1, x, y, 1, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto lines = calls("polyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(std::abs(lines[0].points[1].x - lines[0].points[0].x), 7, 1);
    EXPECT_NEAR(std::abs(lines[1].points[1].y - lines[1].points[0].y), 7, 1);
  }
}

TEST_F(Markers, CircleSegmentsFollowTheSize) {
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  const struct {
    float size;
    std::size_t segments;
  } cases[] = {{0.5f, 12}, {2.0f, 18}, {30.0f, 199}};
  for (const auto& c : cases) {
    GS_SET_CURVEMARKERS(2, 4, kGsBlack, c.size, status);
    screen->wipe();
    const float x[1] = {0.5f}, y[1] = {0.5f};
    GS_MARKERS(1, 1, 1, x, y, 2, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto lines = calls("polyline");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), c.segments + 1) << c.size;
  }
  GS_MARKERS(0, 1, 1, nullptr, nullptr, 2, status);
  EXPECT_EQ(status, kGsBase + 1);
}

TEST_F(Markers, ErrorBoxesAndBars) {
  OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 500.0f, 707.0f, status);
  const float x[2] = {100, 300}, y[2] = {100, 300};
  const float xl[2] = {10, 10}, xh[2] = {20, 20}, yl[2] = {30, 30}, yh[2] = {40, 40};
  GS_XYERRORBARS(2, 1, 2, x, y, xl, xh, yl, yh, true, true, 2, status);
  auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].points.size(), 5u);
  EXPECT_EQ(lines[0].points[0], (OvPoint{90, 707 - 140}));
  EXPECT_EQ(lines[0].points[2], (OvPoint{120, 707 - 70}));
  // A box type with only the Y errors on: upright bars.
  screen->wipe();
  GS_XYERRORBARS(2, 1, 2, x, y, xl, xh, yl, yh, false, true, 1, status);
  lines = calls("polyline");
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& l : lines) {
    ASSERT_EQ(l.points.size(), 2u);
    EXPECT_EQ(l.points[0].x, l.points[1].x);
    EXPECT_EQ(std::abs(l.points[1].y - l.points[0].y), 70);
  }
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace

namespace {

// Curve lines: every point drawn is finite, equal neighbours stop the curve.
class CurveLines : public Markers {};

TEST_F(CurveLines, TwoPointsGiveAStraightCubicAndEqualPointsStop) {
  OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 500.0f, 707.0f, status);
  const float x[2] = {100, 300}, y[2] = {100, 200};
  GS_CSLINE(2, x, y, 1, 2, false, 11, status);
  ASSERT_EQ(status, ST_GOOD());
  auto lines = calls("polyline");
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].points.size(), 11u);
  for (int j = 0; j < 11; ++j)  // on the straight line y = 50 + x / 2
    EXPECT_NEAR(lines[0].points[j].y, 707 - (50 + (100 + 20 * j) / 2), 1);
  const float same_x[3] = {100, 100, 200}, same_y[3] = {50, 50, 60};
  GS_PMLINE(3, same_x, same_y, 1, 3, false, 11, status);
  EXPECT_EQ(status, kGsBase + 13);
  status = ST_GOOD();
  GS_CSLINE(3, same_x, same_y, 2, 2, false, 11, status);
  EXPECT_EQ(status, kGsBase + 5);
}

TEST_F(CurveLines, UprightPiecesAndBackwardXStayFinite) {
  OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 500.0f, 707.0f, status);
  // An upright piece, X running back, and a flat-then-rising corner.
  const float x[6] = {100, 100, 50, 200, 200, 300}, y[6] = {100, 300, 350, 350, 500, 600};
  for (bool closed : {false, true}) {
    screen->wipe();
    status = ST_GOOD();
    GS_PMLINE(6, x, y, 1, 6, closed, 20, status);
    ASSERT_EQ(status, ST_GOOD());
    GS_CSLINE(6, x, y, 1, 6, closed, 20, status);
    ASSERT_EQ(status, ST_GOOD());
    for (const auto& c : calls("polyline"))
      for (const auto& p : c.points) {
        // Upright pieces may swing far, but never to a point that is not
        // finite (which the window would place at the integer limits).
        EXPECT_LT(std::abs(static_cast<long long>(p.x)), 100000000LL);
        EXPECT_LT(std::abs(static_cast<long long>(p.y)), 100000000LL);
      }
  }
  GS_SPLINE(0, 0, 1, 1, 1, 1, 101, status);
  EXPECT_EQ(status, kGsBase + 9);
}

}  // namespace
