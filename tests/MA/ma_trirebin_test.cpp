// Triangle re-binning: shares by overlap area, checked against exact polygon
// clipping worked out in the test, conservation and the counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console_capture.h"
#include "ma.h"
#include "pixel_overlap.h"

namespace {

constexpr int kN = 6;  // a 6 x 6 output array, region 1..6

struct Tri {
  float x1, y1, x2, y2, x3, y3;
};

std::vector<float> rebin(const Tri& t, float value, float area, int& status, int& xign, int& yign,
                         int xs = 1, int ys = 1, int xe = kN, int ye = kN) {
  std::vector<float> out(kN * kN, 0.0f);
  MA_TRIREBIN(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, value, area, kN, kN, xs, ys, xe, ye, xign, yign,
              out.data(), status);
  return out;
}

float px(const std::vector<float>& out, int i, int j) { return out[ma_index(i, j, kN)]; }

// Exact area of the triangle inside output pixel (i, j).
double overlap(const Tri& t, int i, int j) {
  return area_in_pixel({{t.x1, t.y1}, {t.x2, t.y2}, {t.x3, t.y3}}, i, j);
}

double geometric_area(const Tri& t) {
  return std::fabs((t.x2 - t.x1) * (t.y3 - t.y1) - (t.x3 - t.x1) * (t.y2 - t.y1)) * 0.5;
}

TEST(MaTrirebin, WorkedExamples) {
  ConsoleCapture console;
  struct Case {
    const char* what;
    Tri t;
    float value, area;
    std::vector<std::pair<std::pair<int, int>, float>> expected;  // every non-zero pixel
  } cases[] = {
      {"inside one pixel", {1.2f, 1.3f, 1.8f, 1.3f, 1.2f, 1.9f}, 2.0f, 0.5f, {{{2, 2}, 1.0f}}},
      {"over a corner",
       {1.5f, 1.5f, 2.5f, 1.5f, 1.5f, 2.5f},
       1.0f,
       0.5f,
       {{{2, 2}, 0.25f}, {{3, 2}, 0.125f}, {{2, 3}, 0.125f}}},
      {"vertices on edges", {1.0f, 1.0f, 2.0f, 1.0f, 1.0f, 2.0f}, 1.0f, 0.5f, {{{2, 2}, 0.5f}}},
      {"upper half on edges", {2.0f, 1.0f, 2.0f, 2.0f, 1.0f, 2.0f}, 1.0f, 0.5f, {{{2, 2}, 0.5f}}},
      {"overhang under 0.005", {1.0f, 1.0f, 2.004f, 1.0f, 1.0f, 2.0f}, 1.0f, 0.5f, {{{2, 2}, 0.5f}}},
      // Beyond 0.005 the tip x > 2 is measured: 0.5 * 0.006 * (0.006 / 1.006).
      {"overhang over 0.005",
       {1.0f, 1.0f, 2.006f, 1.0f, 1.0f, 2.0f},
       1.0f,
       0.5f,
       {{{2, 2}, 0.5f - 1.7893e-5f}, {{3, 2}, 1.7893e-5f}}},
      // Collinear across an edge: the measured piece is 0, the rest goes across.
      {"collinear", {1.2f, 1.2f, 2.8f, 1.8f, 2.0f, 1.5f}, 1.0f, 0.5f, {{{3, 2}, 0.5f}}},
      {"collinear in one pixel", {1.2f, 1.2f, 1.8f, 1.8f, 1.5f, 1.5f}, 3.0f, 0.5f, {{{2, 2}, 1.5f}}},
      // AREA larger than the geometric 0.125: the excess lands in the pieces
      // that receive the rest (here the two-vertex side of the cut at x = 2).
      {"carried area", {1.5f, 1.2f, 2.5f, 1.2f, 1.5f, 1.45f}, 1.0f, 1.0f,
       {{{2, 2}, 1.0f - 0.03125f}, {{3, 2}, 0.03125f}}},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD(), xign = 0, yign = 0;
    const std::vector<float> out = rebin(c.t, c.value, c.area, status, xign, yign);
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_EQ(xign + yign, 0) << c.what;
    std::vector<float> expected(kN * kN, 0.0f);
    for (const auto& e : c.expected) expected[ma_index(e.first.first, e.first.second, kN)] = e.second;
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i)
        EXPECT_NEAR(px(out, i, j), expected[ma_index(i, j, kN)], 2e-7) << c.what << " " << i << "," << j;
  }
}

TEST(MaTrirebin, QuadrantsAroundACorner) {
  ConsoleCapture console;
  float ll = -1, lr = -1, ul = -1, ur = -1;
  int status = ST_GOOD();
  MA_CAL_TRILINES(1.5f, 1.5f, 2.5f, 1.5f, 1.5f, 2.5f, 2.0f, 2.0f, 0.5f, ll, lr, ul, ur, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(ll, 0.25f);
  EXPECT_FLOAT_EQ(lr, 0.125f);
  EXPECT_FLOAT_EQ(ul, 0.125f);
  EXPECT_FLOAT_EQ(ur, 0.0f);

  // A triangle with its lone vertex in the upper right, crossed on both lines.
  const Tri t{1.2f, 1.7f, 2.6f, 2.9f, 1.7f, 1.1f};
  MA_CAL_TRILINES(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 2.0f, 2.0f,
                  static_cast<float>(geometric_area(t)), ll, lr, ul, ur, status);
  EXPECT_EQ(status, ST_GOOD());
  // Quadrants are unions of unit squares around the corner (2, 2).
  auto quad = [&](int i0, int j0) {
    double s = 0;
    for (int i = i0; i < i0 + 2; ++i)
      for (int j = j0; j < j0 + 2; ++j) s += overlap(t, i, j);
    return s;
  };
  EXPECT_NEAR(ll, quad(1, 1), 1e-6);
  EXPECT_NEAR(lr, quad(3, 1), 1e-6);
  EXPECT_NEAR(ul, quad(1, 3), 1e-6);
  EXPECT_NEAR(ur, quad(3, 3), 1e-6);
}

TEST(MaTrirebin, RandomTrianglesMatchExactOverlapsAndConserveTheTotal) {
  ConsoleCapture console;
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> pos(1.5f, 3.0f);
  std::uniform_real_distribution<float> size(-0.99f, 0.99f);  // extent below 2: at most 3 pixels
  int checked = 0;
  for (int n = 0; n < 3000; ++n) {
    const float x = pos(rng), y = pos(rng);
    const Tri t{x, y, x + size(rng), y + size(rng), x + size(rng), y + size(rng)};
    // Keep clear of the 0.005 credit at the upper end of a span.
    const float mx = std::max({t.x1, t.x2, t.x3}), my = std::max({t.y1, t.y2, t.y3});
    if (mx - std::floor(mx) < 0.006f || my - std::floor(my) < 0.006f) continue;
    const float area = static_cast<float>(geometric_area(t));
    int status = ST_GOOD(), xign = 0, yign = 0;
    const std::vector<float> out = rebin(t, 1.0f, area, status, xign, yign);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(xign + yign, 0);
    double total = 0;
    for (int j = 1; j <= kN; ++j)
      for (int i = 1; i <= kN; ++i) {
        total += px(out, i, j);
        ASSERT_NEAR(px(out, i, j), overlap(t, i, j), 2e-6) << n << " pixel " << i << "," << j;
      }
    ASSERT_NEAR(total, area, 1e-6 * std::max(1.0f, area)) << n;

    // With a carried area unrelated to the geometry the total is still exact.
    int s2 = ST_GOOD();
    const std::vector<float> out2 = rebin(t, 3.0f, 0.5f, s2, xign, yign);
    ASSERT_EQ(s2, ST_GOOD());
    double total2 = 0;
    for (float v : out2) total2 += v;
    ASSERT_NEAR(total2, 1.5, 1.5 * 4e-7 * 9) << n;
    ++checked;
  }
  EXPECT_GT(checked, 2000);
}

TEST(MaTrirebin, LargeTrianglesAreCountedOnceOutsideOnesIgnored) {
  ConsoleCapture console;
  struct Case {
    Tri t;
    int xign, yign;
  } cases[] = {
      {{1.0f, 1.0f, 5.0f, 1.0f, 1.0f, 1.5f}, 1, 0},
      {{1.0f, 1.0f, 1.5f, 1.0f, 1.0f, 5.0f}, 0, 1},
      {{1.0f, 1.0f, 5.0f, 1.0f, 1.0f, 5.0f}, 1, 0},
      {{-50.0f, -50.0f, -10.0f, -50.0f, -50.0f, -10.0f}, 0, 0},  // wholly outside
      {{0.0f, 1.2f, 0.004f, 1.2f, 0.0f, 1.8f}, 0, 0},            // xhi is 0
      {{NAN, 1.2f, 1.5f, 1.2f, 1.2f, 1.8f}, 0, 0},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD(), xign = 0, yign = 0;
    const std::vector<float> out = rebin(c.t, 1.0f, 0.5f, status, xign, yign);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(xign, c.xign);
    EXPECT_EQ(yign, c.yign);
    EXPECT_EQ(out, std::vector<float>(kN * kN, 0.0f));
  }
}

TEST(MaTrirebin, SharesOutsideTheRegionAreDropped) {
  ConsoleCapture console;
  // From X = -1 to 1.5 (pixels 0, 1 and 2), geometric area 0.75: column 1
  // holds 0.24 and column 2 holds 0.03 (the strip under the slanted edge).
  const Tri t{-1.0f, 1.2f, 1.5f, 1.2f, -1.0f, 1.8f};
  int status = ST_GOOD(), xign = 0, yign = 0;
  std::vector<float> out = rebin(t, 1.0f, 0.75f, status, xign, yign);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NEAR(px(out, 1, 2), 0.24f, 1e-6);
  EXPECT_NEAR(px(out, 2, 2), 0.03f, 1e-6);

  // A region of columns 2..6 keeps only the share of column 2.
  out = rebin(t, 1.0f, 0.75f, status, xign, yign, 2, 1, kN, kN);
  EXPECT_EQ(px(out, 1, 2), 0.0f);
  EXPECT_NEAR(px(out, 2, 2), 0.03f, 1e-6);
}

TEST(MaTrirebin, BadRegionIsRefusedBeforeAnything) {
  ConsoleCapture console;
  const Tri t{1.5f, 1.5f, 2.5f, 1.5f, 1.5f, 2.5f};
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 6, 1, 1, 1, 1, 1}, {6, 0, 1, 1, 1, 1, 2}, {6, 6, 1, 1, 7, 6, 5},
               {6, 6, 0, 1, 6, 6, 5}, {6, 6, 1, 1, 6, 7, 6}, {6, 6, 1, 4, 6, 3, 6}};
  for (const auto& c : cases) {
    std::vector<float> out(kN * kN, 0.0f);
    int status = ST_GOOD(), xign = 0, yign = 0;
    MA_TRIREBIN(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1.0f, 0.5f, c.xmax, c.ymax, c.xs, c.ys, c.xe,
                c.ye, xign, yign, out.data(), status);
    EXPECT_EQ(status, kMaBase + c.code);
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_TRIREBIN V0.4");
    EXPECT_EQ(out, std::vector<float>(kN * kN, 0.0f));
  }
}

}  // namespace
