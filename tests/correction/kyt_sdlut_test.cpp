// The distortion look-up table build: tables of splines whose distortion is
// known here, the byte rounding of the shares, the block sizes, the clamping
// warning and the argument checks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "spline_surface.h"

namespace {

// On 0..128 the B-splines at whole pixel corners are exact in single
// precision, so a constant surface of 0.5 is 0.5 at every corner.
constexpr int kExtent = 128;
using Surface = SplineSurfaceOn<kExtent>;

struct Table {
  int xnum, ynum;
  std::vector<float> x_axis, y_axis;
  SpatialDistortionLut lut;
  Table(int xnum, int ynum) : xnum(xnum), ynum(ynum), x_axis(xnum), y_axis(ynum) {
    for (int i = 0; i < xnum; ++i) x_axis[i] = i + 0.5f;
    for (int i = 0; i < ynum; ++i) y_axis[i] = i + 0.5f;
    int status = kStatusGood;
    lut.reserve(xnum, ynum, status);
  }
  int xshift(int x, int y) const { return lut.x_shifts[(y - 1) * lut.xmax + x - 1]; }
  int yshift(int x, int y) const { return lut.y_shifts[(y - 1) * lut.xmax + x - 1]; }
  std::array<int, 9> fractions(int x, int y) const {
    std::array<int, 9> f{};
    for (int k = 0; k < 9; ++k) f[k] = lut.fractions[9 * ((y - 1) * lut.xmax + x - 1) + k];
    return f;
  }
  void build(const Surface& dx, const Surface& dy, int& status) {
    KYT_SDLUT(0.0f, 0.0f, static_cast<float>(xnum), static_cast<float>(ynum), dx.view(),
              dy.view(), xnum, ynum, x_axis.data(), y_axis.data(), lut.xmax, lut.ymax, xnum,
              ynum, lut.x_shifts.data(), lut.y_shifts.data(), lut.fractions.data(), lut.defined,
              status);
  }
};

struct UniformCase {
  const char* name;
  float dx, dy;
  int xshift, yshift;
  std::array<int, 9> fractions;
};

// A uniform displacement moves every pixel alike: 50 rows make two blocks.
TEST(LutBuildTest, UniformDisplacementsGiveTheSameEntryForEveryPixel) {
  const UniformCase cases[] = {
      {"none", 0.0f, 0.0f, 0, 0, {255, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Shares 0.5 and 0.5 round to 128 each; the earlier gives one back.
      {"half right", 0.5f, 0.0f, 0, 0, {127, 128, 0, 0, 0, 0, 0, 0, 0}},
      {"half down", 0.0f, -0.5f, 0, -1, {127, 0, 0, 128, 0, 0, 0, 0, 0}},
      // MX = -2.0 gives IX = -3; the empty first column is tightened away.
      {"two left", -2.0f, 0.0f, -2, 0, {255, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"quarter both", 0.25f, 0.25f, 0, 0, {143, 48, 0, 48, 16, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    Table t(12, 50);
    int status = kStatusGood;
    t.build(Surface::linear(c.dx, 0, 0), Surface::linear(c.dy, 0, 0), status);
    ASSERT_EQ(status, kStatusGood) << c.name;
    EXPECT_TRUE(t.lut.defined) << c.name;
    for (int y = 1; y <= t.ynum; ++y)
      for (int x = 1; x <= t.xnum; ++x) {
        ASSERT_EQ(t.xshift(x, y), c.xshift) << c.name << " " << x << "," << y;
        ASSERT_EQ(t.yshift(x, y), c.yshift) << c.name << " " << x << "," << y;
        ASSERT_EQ(t.fractions(x, y), c.fractions) << c.name << " " << x << "," << y;
      }
    EXPECT_EQ(console.output().find("WARNING"), std::string::npos) << c.name;
    EXPECT_NE(console.output().find("INFO: Starting to create spatial distortion look-up table"),
              std::string::npos);
    EXPECT_NE(console.output().find("INFO: Time for creation of LUT = "), std::string::npos);
  }
}

TEST(LutBuildTest, DistortionBeyondAByteIsClampedWithOneWarning) {
  ConsoleCapture console;
  Table t(6, 45);
  int status = kStatusGood;
  // 130.25 pixels: IX = 130, stored as 127, with shares 0.75 and 0.25.
  t.build(Surface::linear(130.25f, 0, 0), Surface(), status);
  ASSERT_EQ(status, kStatusGood);
  for (int y = 1; y <= t.ynum; ++y)
    for (int x = 1; x <= t.xnum; ++x) {
      ASSERT_EQ(t.xshift(x, y), 127);
      ASSERT_EQ(t.fractions(x, y), (std::array<int, 9>{191, 64, 0, 0, 0, 0, 0, 0, 0}));
    }
  const std::string out = console.output();
  const std::string first = "WARNING: At one or more positions the X-distortion was too large to be\n"
                            "         stored in the look-up table (+-127 pixels). At these points\n"
                            "         the distortion is set to the maximum storable value. If this\n"
                            "         only affects the extremes of the detector it is probably not\n"
                            "         important.\n";
  ASSERT_NE(out.find(first), std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING", out.find(first) + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("Y-distortion"), std::string::npos);
}

// Corners that all meet in one point (distortion -x + 0.5, -y + 0.5): the
// collapsed pixel goes whole to the centre of its block, fraction 5 = 255,
// which the tightening then stores as fraction 1 of a block one further
// right and up.  The point of pixel x lies at 1.5 - x from its corner, so
// IX = 1 - x and the stored shift is 2 - x; likewise in Y.
TEST(LutBuildTest, CollapsedPixelGoesWholeToTheCentreOfItsBlock) {
  ConsoleCapture console;
  Table t(5, 5);
  int status = kStatusGood;
  t.build(Surface::linear(0.5f, -1.0f, 0.0f), Surface::linear(0.5f, 0.0f, -1.0f), status);
  ASSERT_EQ(status, kStatusGood);
  for (int y = 1; y <= t.ynum; ++y)
    for (int x = 1; x <= t.xnum; ++x) {
      EXPECT_EQ(t.xshift(x, y), 2 - x) << x << "," << y;
      EXPECT_EQ(t.yshift(x, y), 2 - y) << x << "," << y;
      EXPECT_EQ(t.fractions(x, y), (std::array<int, 9>{255, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

// A thin parallelogram along the anti-diagonal of its block: corners
// (2.6, 0.6), (0.6, 2.6), (2.75, 0.75) and (0.75, 2.75), the band
// 3.2 <= x + y <= 3.5.  With w = x + y and z = y - x its area, 0.6, is the
// integral of dw dz / 2; the cells it covers (worked out on that band):
// column 3 row 1 and column 1 row 3 0.0975 each (share 0.1625, 41.44 -> 41),
// column 3 row 2 and column 2 row 3 0.105 each (0.175, 44.63 -> 45), the
// centre 0.195 (0.325, 82.88 -> 83): 255 with no correction.  Its first row
// holds only fraction 3 and its first column only fraction 7, so neither
// tightening may move the block.
TEST(LutBuildTest, FirstRowOrColumnWithOnlyItsLastFractionIsNotTightened) {
  ConsoleCapture console;
  Table t(1, 1);
  int status = kStatusGood;
  // dx = 2.6 - 3x + 0.15y and dy = 0.6 + 2x - 0.85y: edges (-2, 2) and
  // (0.15, 0.15) from the corner (2.6, 0.6).
  t.build(Surface::linear(2.6f, -3.0f, 0.15f), Surface::linear(0.6f, 2.0f, -0.85f), status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(t.xshift(1, 1), 0);
  EXPECT_EQ(t.yshift(1, 1), 0);
  EXPECT_EQ(t.fractions(1, 1), (std::array<int, 9>{0, 0, 41, 0, 83, 45, 41, 45, 0}));
}

// A smooth distortion of a few pixels: blocks of 40 corner rows give the
// same table as one block over all rows.
TEST(LutBuildTest, BlocksOfFortyRowsEqualOneBlock) {
  ConsoleCapture console;
  Surface dx, dy;
  std::mt19937 random(49);
  std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
  for (auto& c : dx.coefficients) c = spread(random);
  for (auto& c : dy.coefficients) c = spread(random);
  const int xnum = 30, ynum = 95;
  auto build = [&](int b, Table& t) {
    std::vector<float> cx(xnum + 1), cy(b), ddx((xnum + 1) * b), ddy((xnum + 1) * b);
    int status = kStatusGood;
    KYT_SDLUTSUB(0, 0, xnum, ynum, dx.view(), dy.view(), xnum, ynum, t.x_axis.data(),
                 t.y_axis.data(), xnum + 1, b, t.lut.xmax, t.lut.ymax, xnum, ynum, cx.data(),
                 cy.data(), ddx.data(), ddy.data(), t.lut.x_shifts.data(),
                 t.lut.y_shifts.data(), t.lut.fractions.data(), t.lut.defined, status);
    EXPECT_EQ(status, kStatusGood) << b;
  };
  Table blocks(xnum, ynum), whole(xnum, ynum);
  build(40, blocks);
  build(ynum + 1, whole);
  EXPECT_EQ(blocks.lut.x_shifts, whole.lut.x_shifts);
  EXPECT_EQ(blocks.lut.y_shifts, whole.lut.y_shifts);
  EXPECT_EQ(blocks.lut.fractions, whole.lut.fractions);
  // And every pixel's fractions add up to 255.
  for (int p = 0; p < xnum * ynum; ++p) {
    int sum = 0;
    for (int k = 0; k < 9; ++k) sum += blocks.lut.fractions[9 * p + k];
    ASSERT_EQ(sum, 255) << p;
  }
}

// A table wider than the spline's valid region (as one reserved by a load)
// and a table one pixel wide are built without overrunning the work arrays.
TEST(LutBuildTest, TablesWiderThanTheValidRegionOrOnePixelWideAreBuilt) {
  for (int xnum : {1, 40}) {
    ConsoleCapture console;
    Table t(xnum, 3);
    int status = kStatusGood;
    KYT_SDLUT(0.0f, 0.0f, 10.0f, 3.0f, Surface().view(), Surface().view(), xnum, 3,
              t.x_axis.data(), t.y_axis.data(), t.lut.xmax, t.lut.ymax, xnum, 3,
              t.lut.x_shifts.data(), t.lut.y_shifts.data(), t.lut.fractions.data(),
              t.lut.defined, status);
    ASSERT_EQ(status, kStatusGood) << xnum;
    for (int x = 1; x <= xnum; ++x) EXPECT_EQ(t.fractions(x, 3)[0], 255) << xnum;
  }
}

TEST(LutBuildTest, ArgumentFaultsBuildNothing) {
  struct Case {
    int xmaxdat, ymaxdat, xmax, ymax, xnum, ynum, code;
  };
  const Case cases[] = {{0, 4, 4, 4, 4, 4, 1},  {4, 4, 0, 4, 4, 4, 1}, {4, 0, 4, 4, 4, 4, 2},
                        {4, 4, 4, 0, 4, 4, 2},  {4, 4, 4, 4, 5, 4, 5}, {4, 4, 4, 4, 0, 4, 5},
                        {4, 4, 4, 4, 4, 5, 6},  {4, 4, 4, 4, 4, 0, 6}};
  for (const auto& c : cases) {
    ConsoleCapture console;
    Table t(4, 4);
    t.lut.defined = true;
    int status = kStatusGood;
    KYT_SDLUT(0, 0, 4, 4, Surface().view(), Surface().view(), c.xmaxdat, c.ymaxdat,
              t.x_axis.data(), t.y_axis.data(), c.xmax, c.ymax, c.xnum, c.ynum,
              t.lut.x_shifts.data(), t.lut.y_shifts.data(), t.lut.fractions.data(),
              t.lut.defined, status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_TRUE(t.lut.defined);
  }
}

struct ShareCase {
  const char* name;
  std::array<float, 9> shares;
  std::array<int, 9> fractions;
};

// The rounded shares made to add up to 255 (worked out by hand from the
// rules: 255 x share rounded half away from zero, then the correction).
TEST(LutFractionsTest, RoundedSharesAreMadeToAddUpTo255) {
  const float n = 1.0f / 9.0f;
  const ShareCase cases[] = {
      // 255/4 = 63.75 -> 64 x 4 = 256: the first of the equal largest - 1.
      {"four quarters", {0.25f, 0.25f, 0, 0.25f, 0.25f, 0, 0, 0, 0}, {63, 64, 0, 64, 64, 0, 0, 0, 0}},
      // 28.33 -> 28 x 9 = 252: the three largest (the first three) + 1.
      {"nine ninths", {n, n, n, n, n, n, n, n, n}, {29, 29, 29, 28, 28, 28, 28, 28, 28}},
      // 0.3 x 255 = 76.5 -> 77; 0.7 -> 178.5 -> 179: 256, the largest - 1.
      {"three sevenths", {0.3f, 0.7f, 0, 0, 0, 0, 0, 0, 0}, {77, 178, 0, 0, 0, 0, 0, 0, 0}},
      // Triangles dropped: 128 of 255, the rest to the largest.
      {"half dropped", {0.5f, 0, 0, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 0, 0, 0, 0, 0, 0}},
      // 0.49 -> 125 and 0.47 -> 120: 245, the rest (10) to the largest.
      {"ten short", {0.49f, 0.47f, 0, 0, 0, 0, 0, 0, 0}, {135, 120, 0, 0, 0, 0, 0, 0, 0}},
      // 0.49 -> 125 and 0.482 -> 123: 248, one each to fractions 1..7 in order.
      {"seven short", {0.49f, 0.482f, 0, 0, 0, 0, 0, 0, 0}, {126, 124, 1, 1, 1, 1, 1, 0, 0}},
      // 255 x share = a + 4/9 for a = 27, 28 x 8 (sum 251): fractions 1, 2,
      // 4 and 5 + 1, whatever the largest shares.
      {"four short",
       {27.444f / 255, 28.444f / 255, 28.444f / 255, 28.444f / 255, 28.444f / 255,
        28.444f / 255, 28.444f / 255, 28.444f / 255, 28.444f / 255},
       {28, 29, 28, 29, 29, 28, 28, 28, 28}},
      // 255 x share = a + 0.4 for a = 27, 28, 28, 27, 28 x 5 (sum 250):
      // fractions 1, 2, 4, 5 and 6 + 1.
      {"five short",
       {27.4f / 255, 28.4f / 255, 28.4f / 255, 27.4f / 255, 28.4f / 255, 28.4f / 255,
        28.4f / 255, 28.4f / 255, 28.4f / 255},
       {28, 29, 28, 28, 29, 29, 28, 28, 28}},
      // Nothing re-binned: stored as a collapsed pixel.
      {"nothing", {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 255, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    std::uint8_t f[9];
    kyt_lut_fractions(c.shares.data(), f);
    std::array<int, 9> got{};
    for (int k = 0; k < 9; ++k) got[k] = f[k];
    EXPECT_EQ(got, c.fractions) << c.name;
  }
}

TEST(LutFractionsTest, AnySharesOfOneAddUpTo255) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int trial = 0; trial < 20000; ++trial) {
    std::array<float, 9> s{};
    float total = 0.0f;
    const int used = 1 + trial % 9;
    for (int k = 0; k < used; ++k) total += s[(k * 4) % 9] = u(random);
    for (auto& v : s) v /= total;
    std::uint8_t f[9];
    kyt_lut_fractions(s.data(), f);
    int sum = 0;
    for (auto v : f) sum += v;
    ASSERT_EQ(sum, 255) << trial;
  }
}

TEST(LutFractionsTest, ByteStepsWrapAround) {
  std::uint8_t b = 255;
  KYT_SDADD1(b);
  EXPECT_EQ(b, 0);
  KYT_SDSUB1(b);
  EXPECT_EQ(b, 255);
}

}  // namespace
