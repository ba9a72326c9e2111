// The spline spatial correction by rectangles and by triangles: images
// distorted here by a formula, corrected back; the prompts and warnings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <numeric>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "spline_surface.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

constexpr int kSize = 48;

using Surface = SplineSurfaceOn<kSize>;

struct Images {
  std::vector<float> x_axis, y_axis, data, x_out, y_out, out;
  int xs = 0, ys = 0, xe = 0, ye = 0;
  Images() : x_axis(kSize), y_axis(kSize), data(kSize * kSize, 0.0f), x_out(kSize),
             y_out(kSize), out(kSize * kSize, -7.0f) {
    for (int i = 0; i < kSize; ++i) x_axis[i] = y_axis[i] = i + 0.5f;
  }
  float& in(int x, int y) { return data[(y - 1) * kSize + (x - 1)]; }
  float result(int x, int y) const { return out[(y - 1) * kSize + (x - 1)]; }
};

// Corrects IMAGES without questions over the region of interest given,
// the spline valid over VALID (pixel coordinates).
void correct(Images& im, const Surface& dx, const Surface& dy, int block, int xs, int ys,
             int xe, int ye, int& status, float valid_end = kSize) {
  float overload = 1.0e30f;
  KYT_CORR_SPATIAL(false, true, 0.0f, 0.0f, valid_end, valid_end, 100e-6f, 100e-6f, dx.view(),
                   dy.view(), kSize, kSize, im.x_axis.data(), im.y_axis.data(),
                   im.data.data(), xs, ys, xe, ye, block, overload, im.x_out.data(),
                   im.y_out.data(), im.out.data(), im.xs, im.ys, im.xe, im.ye, status);
}

// Every test starts with an empty defaults database: an over-load value
// typed in an earlier correction (kept under "#OVERLOAD_VALUE") would
// otherwise replace the one given here.
class SpatialCorrectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int status = kStatusGood;
    io_clear_database(status);
  }
};

const int kBlocks[] = {5, -5, 160, -160};  // rectangles and triangles, several blocks or one

TEST_F(SpatialCorrectionTest, ZeroSplineCopiesTheCorrectedRegionAndClearsTheRest) {
  for (int block : kBlocks) {
    ConsoleCapture console;
    Images im;
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) im.in(x, y) = static_cast<float>(x * 100 + y);
    int status = kStatusGood;
    correct(im, Surface(), Surface(), block, 3, 4, 40, 30, status);
    ASSERT_EQ(status, kStatusGood) << block;
    EXPECT_EQ(im.xs, 1);
    EXPECT_EQ(im.ys, 1);
    EXPECT_EQ(im.xe, kSize);
    EXPECT_EQ(im.ye, kSize);
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) {
        const bool inside = x >= 3 && x <= 40 && y >= 4 && y <= 30;
        ASSERT_NEAR(im.result(x, y), inside ? im.in(x, y) : 0.0f, 1e-3f)
            << block << " at " << x << "," << y;
      }
    EXPECT_EQ(im.x_out[kSize - 1], kSize - 0.5f);
    EXPECT_EQ(im.y_out[kSize - 1], kSize - 0.5f);
    EXPECT_EQ(console.output().find("WARNING"), std::string::npos);
  }
}

TEST_F(SpatialCorrectionTest, HalfPixelShiftSplitsEachValueBetweenTwoColumns) {
  for (int block : kBlocks) {
    ConsoleCapture console;
    Images im;
    im.in(10, 12) = 8.0f;
    int status = kStatusGood;
    correct(im, Surface::linear(0.5f, 0, 0), Surface(), block, 1, 1, kSize, kSize, status);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_NEAR(im.result(10, 12), 4.0f, 1e-5f) << block;
    EXPECT_NEAR(im.result(11, 12), 4.0f, 1e-5f) << block;
    EXPECT_NEAR(std::accumulate(im.out.begin(), im.out.end(), 0.0), 8.0, 1e-5) << block;
  }
}

// The ideal image: a smooth peak.
double ideal(double u, double v) {
  const double du = u - 24.0, dv = v - 22.0;
  return 1000.0 * std::exp(-(du * du + dv * dv) / (2.0 * 5.0 * 5.0));
}

TEST_F(SpatialCorrectionTest, SmoothDistortionIsCorrectedBack) {
  // Distortion (ideal minus distorted position) 1 to 3 pixels in X, 0.5 to 2
  // in Y, varying over the image.
  const double ax = 1.0, bx = 1.5 / kSize, cx = 0.5 / kSize;
  const double ay = 0.5, by = 0.5 / kSize, cy = 1.0 / kSize;
  const Surface dx = Surface::linear(ax, bx, cx), dy = Surface::linear(ay, by, cy);
  const double jacobian = (1 + bx) * (1 + cy) - cx * by;
  for (int block : kBlocks) {
    ConsoleCapture console;
    Images im;
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) {
        const double px = x - 0.5, py = y - 0.5;
        im.in(x, y) = static_cast<float>(ideal(px + ax + bx * px + cx * py,
                                               py + ay + by * px + cy * py) * jacobian);
      }
    int status = kStatusGood;
    correct(im, dx, dy, block, 1, 1, kSize, kSize, status);
    ASSERT_EQ(status, kStatusGood);
    double worst = 0.0;
    for (int y = 4; y <= kSize - 4; ++y)
      for (int x = 4; x <= kSize - 4; ++x)
        worst = std::max(worst, std::fabs(im.result(x, y) - ideal(x - 0.5, y - 0.5)));
    EXPECT_LT(worst, 0.02 * 1000.0) << block;
    // Nothing of the peak leaves the array: the total is kept.
    const double in = std::accumulate(im.data.begin(), im.data.end(), 0.0);
    const double out = std::accumulate(im.out.begin(), im.out.end(), 0.0);
    EXPECT_NEAR(out, in, 1e-5 * in) << block;
  }
}

TEST_F(SpatialCorrectionTest, OverloadedPixelAddsItsFullValueToEveryPixelItTouches) {
  for (int block : {5, -5}) {
    ConsoleCapture console;
    Images im;
    im.in(10, 10) = 70000.0f;
    float overload = 65535.0f;
    int b = block, status = kStatusGood;
    const Surface dx = Surface::linear(0.5f, 0, 0), dy = Surface::linear(0.5f, 0, 0);
    KYT_CORR_SPATIAL(false, true, 0, 0, kSize, kSize, 1e-4f, 1e-4f, dx.view(), dy.view(), kSize,
                     kSize, im.x_axis.data(), im.y_axis.data(), im.data.data(), 1, 1, kSize,
                     kSize, b, overload, im.x_out.data(), im.y_out.data(), im.out.data(), im.xs,
                     im.ys, im.xe, im.ye, status);
    ASSERT_EQ(status, kStatusGood);
    for (int y = 10; y <= 11; ++y)
      for (int x = 10; x <= 11; ++x) EXPECT_EQ(im.result(x, y), 70000.0f) << block;
  }
}

TEST_F(SpatialCorrectionTest, RegionPastTheValidRegionWarnsAndCorrectsTheIntersection) {
  for (int block : {5, -5}) {
    ConsoleCapture console;
    Images im;
    for (float& v : im.data) v = 1.0f;
    int status = kStatusGood;
    correct(im, Surface(), Surface(), block, 1, 1, kSize, kSize, status, 40.0f);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_NE(console.output().find(
                  "WARNING: Active Data Region (ADR) extends outside valid region of\n"
                  "spline. Pixels outside the valid region will be ignored.\n"
                  "INFO: The valid region of the spline correction function is:\n"
                  "      (    0.00,     0.00) to (   40.00,    40.00)\n"),
              std::string::npos)
        << console.output();
    EXPECT_EQ(im.result(40, 40), 1.0f);
    EXPECT_EQ(im.result(41, 40), 0.0f);
    EXPECT_EQ(im.result(40, 41), 0.0f);
  }
}

TEST_F(SpatialCorrectionTest, TypedBlockSizesBelowTwoAreAskedAgain) {
  ConsoleCapture console("1000\n1\n0\n-1\n-2\n");
  Images im;
  im.in(5, 5) = 3.0f;
  float overload = 10.0f;
  int block = 100, status = kStatusGood;
  const Surface zero;
  KYT_CORR_SPATIAL(false, false, 0, 0, kSize, kSize, 1e-4f, 1e-4f, zero.view(), zero.view(),
                   kSize, kSize, im.x_axis.data(), im.y_axis.data(), im.data.data(), 1, 1,
                   kSize, kSize, block, overload, im.x_out.data(), im.y_out.data(),
                   im.out.data(), im.xs, im.ys, im.xe, im.ye, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(block, -2);
  EXPECT_EQ(overload, 1000.0f);
  const std::string out = console.output();
  int warnings = 0;
  for (std::size_t at = 0;
       (at = out.find("WARNING: At least 2 rows must be calculated together i.e. >= -+2", at)) !=
       std::string::npos;
       ++at)
    ++warnings;
  EXPECT_EQ(warnings, 3);
  EXPECT_NEAR(im.result(5, 5), 3.0f, 1e-6f);
  float key = 0.0f;
  int ret = 0;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", key, ret, status);
  EXPECT_EQ(key, 1000.0f);
}

}  // namespace

namespace {

// A further image with the same spline, region and axes takes the corner
// grid from the one kept, with exactly the result of a fresh evaluation; a
// changed coefficient evaluates again.
TEST_F(SpatialCorrectionTest, TheCornerGridIsKeptForTheNextImage) {
  for (int block : {5, -5}) {
    ConsoleCapture console;
    Surface dx = Surface::linear(1.0f, 0.02f, 0.01f);
    const Surface dy = Surface::linear(0.5f, 0.01f, 0.03f);
    Images first, again, fresh;
    for (Images* im : {&first, &again, &fresh})
      for (int y = 1; y <= kSize; ++y)
        for (int x = 1; x <= kSize; ++x) im->in(x, y) = static_cast<float>(x * 7 + y * y);
    int status = kStatusGood;
    kyt_spatial_grid_clear();
    correct(first, dx, dy, block, 1, 1, kSize, kSize, status);
    EXPECT_FALSE(kyt_spatial_grid_was_reused());
    correct(again, dx, dy, block, 1, 1, kSize, kSize, status);
    EXPECT_TRUE(kyt_spatial_grid_was_reused()) << block;
    kyt_spatial_grid_clear();
    correct(fresh, dx, dy, block, 1, 1, kSize, kSize, status);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_EQ(again.out, fresh.out) << block;
    EXPECT_EQ(first.out, fresh.out) << block;

    dx.coefficients[5] += 0.25f;
    Images changed = first;
    correct(changed, dx, dy, block, 1, 1, kSize, kSize, status);
    EXPECT_FALSE(kyt_spatial_grid_was_reused());
    EXPECT_NE(changed.out, fresh.out) << block;
  }
}

// The room of the whole corner grid is kept from one correction to the next
// too: a correction after another of a larger region and another spline is
// exactly that of a fresh start.
TEST_F(SpatialCorrectionTest, ACorrectionAfterAnotherIsThatOfAFreshStart) {
  for (int block : {5, -5}) {
    ConsoleCapture console;
    const Surface dx = Surface::linear(1.0f, 0.02f, 0.01f), dy = Surface::linear(0.5f, 0.01f, 0.03f);
    const Surface dx2 = Surface::linear(-0.7f, 0.03f, -0.02f), dy2 = Surface::linear(1.2f, -0.01f, 0.02f);
    Images before, after, fresh;
    for (Images* im : {&before, &after, &fresh})
      for (int y = 1; y <= kSize; ++y)
        for (int x = 1; x <= kSize; ++x) im->in(x, y) = static_cast<float>(x * 5 + y * 3 % 11);
    int status = kStatusGood;
    kyt_spatial_grid_clear();
    correct(before, dx, dy, block, 1, 1, kSize, kSize, status);
    correct(after, dx2, dy2, block, 3, 4, kSize - 5, kSize - 2, status);
    kyt_spatial_grid_clear();
    correct(fresh, dx2, dy2, block, 3, 4, kSize - 5, kSize - 2, status);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_EQ(after.out, fresh.out) << block;
  }
}

// The rows shared out among bands of output rows give, at any number of
// threads, exactly the sequential loop's image and messages.  The distortion
// moves pixels two to four rows across the band edges (every 16 rows
// here); with steep bumps some so far apart that they are left out.  Two
// pixels are over-loaded.
TEST_F(SpatialCorrectionTest, BandsOfRowsMatchTheSequentialLoopAtAnyThreadCount) {
  // A smooth shift of 2 to 4 rows, and the same with steep bumps.
  const Surface smooth_dx = Surface::linear(1.5f, 0.02f, -0.03f);
  const Surface smooth_dy = Surface::linear(2.5f, 0.03f, 0.04f);
  Surface bumpy_dx = smooth_dx, bumpy_dy = smooth_dy;
  bumpy_dy.coefficients[5] += 400.0f;
  bumpy_dx.coefficients[10] -= 300.0f;
  Images input;
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) input.in(x, y) = static_cast<float>((x * 13 + y * 7) % 29);
  input.in(20, 16) = input.in(7, 33) = 2.0e6f;
  // The messages without the timings.
  auto messages = [](const std::string& text) {
    std::istringstream lines(text);
    std::string line, kept;
    while (std::getline(lines, line))
      if (line.find("Time") == std::string::npos) kept += line + '\n';
    return kept;
  };
  for (int c = 0; c < 8; ++c) {
    const int block = kBlocks[c / 2];
    const bool bumpy = c % 2 == 1;
    const Surface& dx = bumpy ? bumpy_dx : smooth_dx;
    const Surface& dy = bumpy ? bumpy_dy : smooth_dy;
    auto run = [&](bool sequential, int threads) {
#ifdef _OPENMP
      omp_set_num_threads(threads);
#else
      (void)threads;
#endif
      kyt_spatial_sequential(sequential);
      ConsoleCapture console;
      Images im = input;
      int status = kStatusGood, b = block;
      float overload = 1.0e6f;
      KYT_CORR_SPATIAL(false, true, 0.0f, 0.0f, kSize, kSize, 100e-6f, 100e-6f, dx.view(),
                       dy.view(), kSize, kSize, im.x_axis.data(), im.y_axis.data(),
                       im.data.data(), 1, 1, kSize, kSize, b, overload, im.x_out.data(),
                       im.y_out.data(), im.out.data(), im.xs, im.ys, im.xe, im.ye, status);
      kyt_spatial_sequential(false);
      EXPECT_EQ(status, kStatusGood);
      return std::make_pair(im.out, messages(console.output()));
    };
    const auto reference = run(true, 1);
    EXPECT_EQ(reference.second.find("have been ignored") != std::string::npos, bumpy) << block;
    for (int threads : {1, 2, 3, 4}) {
      const auto bands = run(false, threads);
      ASSERT_EQ(std::memcmp(bands.first.data(), reference.first.data(),
                            reference.first.size() * sizeof(float)),
                0)
          << block << " on " << threads << " threads";
      EXPECT_EQ(bands.second, reference.second) << block << " on " << threads << " threads";
    }
  }
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
}

}  // namespace

namespace {

// The rectangle correction called directly over the whole array, blocks of
// five rows.
struct RectangleRun {
  Images im;
  std::vector<float> x_edges = std::vector<float>(kSize + 1),
                     y_edges = std::vector<float>(5),
                     x_values = std::vector<float>((kSize + 1) * 5),
                     y_values = std::vector<float>((kSize + 1) * 5);
  RectangleRun() { std::fill(im.out.begin(), im.out.end(), 0.0f); }
  void run(const Surface& dx, const Surface& dy, float overload, int c0, int r0, int c1, int r1,
           int& status) {
    KYT_CORR5_SPATIAL(1, 1, kSize, kSize, overload, c0, r0, c1, r1, dx.view(), dy.view(), kSize,
                      kSize, im.x_axis.data(), im.y_axis.data(), im.data.data(), kSize + 1, 5,
                      x_edges.data(), y_edges.data(), x_values.data(), y_values.data(),
                      im.out.data(), status);
  }
};

struct Linear {
  double a, b, c;  // a + b X + c Y
  double at(double x, double y) const { return a + b * x + c * y; }
};

struct RectangleCase {
  const char* name;
  Linear dx, dy;
  float value, overload;
};

// One pixel (10, 12) under a linear distortion: its rectangle's sides pass
// through the distorted centres of its edges, worked out here from the
// distortion at its corners (10 - 1, 12 - 1) .. (10, 12); each output
// pixel gets the value times its overlap with the rectangle over the
// rectangle's area, or an over-loaded value whole wherever it touches.
TEST_F(SpatialCorrectionTest, RectangleSharesFollowTheDistortedEdgeCentres) {
  const RectangleCase cases[] = {
      // Width 2.6 from 23.7 to 26.3: four columns, 0.3, 1, 1 and 0.3 of it.
      {"four columns", {0.3, 1.6, 0.0}, {0.0, 0.0, 0.0}, 8.0f, 1.0e30f},
      // Corners whose X and Y distortions all differ: the top edge lies
      // 0.3 x 0.5 higher than its left corner alone would put it.
      {"sheared", {0.25, 0.05, 0.1}, {0.2, 0.3, 0.1}, 8.0f, 1.0e30f},
      {"tall", {0.1, 0.0, 0.2}, {0.35, 0.1, 1.5}, 8.0f, 1.0e30f},
      // A value equal to the over-load value is over-loaded.
      {"at over-load", {0.25, 0.05, 0.1}, {0.2, 0.3, 0.1}, 100.0f, 100.0f},
      {"just below over-load", {0.25, 0.05, 0.1}, {0.2, 0.3, 0.1}, 100.0f, 100.5f},
  };
  const int x = 10, y = 12;
  for (const auto& c : cases) {
    ConsoleCapture console;
    RectangleRun t;
    t.im.in(x, y) = c.value;
    int status = kStatusGood;
    t.run(Surface::linear(c.dx.a, c.dx.b, c.dx.c), Surface::linear(c.dy.a, c.dy.b, c.dy.c),
          c.overload, 1, 1, kSize, kSize, status);
    ASSERT_EQ(status, kStatusGood) << c.name;
    const double xl = x - 1 + (c.dx.at(x - 1, y - 1) + c.dx.at(x - 1, y)) / 2;
    const double xr = x + (c.dx.at(x, y - 1) + c.dx.at(x, y)) / 2;
    const double yb = y - 1 + (c.dy.at(x - 1, y - 1) + c.dy.at(x, y - 1)) / 2;
    const double yt = y + (c.dy.at(x - 1, y) + c.dy.at(x, y)) / 2;
    const bool overloaded = c.value >= c.overload;
    double total = 0.0;
    for (int j = 1; j <= kSize; ++j)
      for (int i = 1; i <= kSize; ++i) {
        const double ox = std::max(0.0, std::min<double>(i, xr) - std::max<double>(i - 1, xl));
        const double oy = std::max(0.0, std::min<double>(j, yt) - std::max<double>(j - 1, yb));
        const double expected =
            overloaded ? (ox > 0 && oy > 0 ? c.value : 0.0)
                       : c.value * ox * oy / ((xr - xl) * (yt - yb));
        total += expected;
        EXPECT_NEAR(t.im.result(i, j), expected, 1e-4 * c.value)
            << c.name << " at " << i << "," << j;
      }
    if (!overloaded) {
      EXPECT_NEAR(total, c.value, 1e-9) << c.name;
    }
    EXPECT_EQ(console.output().find("WARNING"), std::string::npos) << c.name;
  }
}

// X distortion 0.25 + 2.5 X: every rectangle is 3.5 wide, from 3.5 (x - 1)
// + 0.25, so columns 2 and 4 (left sides at .75) need five output columns
// and are left out, columns 1, 3 and 5 four.  Over rows 1 to 3 that is 6
// pixels left out, and 9 of value 1 kept whole.
TEST_F(SpatialCorrectionTest, RectanglesWiderThanFourColumnsAreLeftOutAndCounted) {
  ConsoleCapture console;
  RectangleRun t;
  for (float& v : t.im.data) v = 1.0f;
  int status = kStatusGood;
  t.run(Surface::linear(0.25f, 2.5f, 0.0f), Surface(), 1.0e30f, 1, 1, 5, 3, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(std::accumulate(t.im.out.begin(), t.im.out.end(), 0.0), 9.0, 1e-4);
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING:          6 input pixels have been ignored, because they require\n"
                     "         re-binning into more than four output pixels (X-direction).\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("(Y-direction)"), std::string::npos) << out;
}

}  // namespace
