// The look-up table correction: an undistorted table, over-loaded pixels,
// the comparison with the spline correction by triangles on a smooth image,
// regions beyond the table and the parallel accumulation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "console_capture.h"
#include "kyt.h"
#include "spline_surface.h"

namespace {

// Checks the look-up table correction on small synthetic images. A test fills the Images fixture,
// has build turn two spline surfaces into shifts and byte fractions, then has correct apply them
// to a region, and reads the pixels back through result and the messages through output. The table
// has to be built before a correction whose pixels are compared. The last test skips the fixture
// and compares the bare accumulation routine with a loop written out by hand.
constexpr int kSize = 48;
using Surface = SplineSurfaceOn<kSize>;

// The output starts at -7, a value no correction here produces, so a pixel left untouched can be
// told from one cleared to zero.
struct Images {
  std::vector<float> x_axis, y_axis, data, x_out, y_out, out;
  int xs = 0, ys = 0, xe = 0, ye = 0;
  SpatialDistortionLut lut;
  // Room is reserved for a full-size table and only its dimensions are then set to the size asked
  // for, so a table of 20 leaves columns and rows 21 to 48 uncovered.
  explicit Images(int table = kSize)
      : x_axis(kSize), y_axis(kSize), data(kSize * kSize, 0.0f), x_out(kSize), y_out(kSize),
        out(kSize * kSize, -7.0f) {
    for (int i = 0; i < kSize; ++i) x_axis[i] = y_axis[i] = i + 0.5f;
    int status = kStatusGood;
    lut.reserve(kSize, kSize, status);
    lut.xnum = lut.ynum = table;
  }
  // The over-load value typed is kept in the database: no other test sees it.
  ~Images() {
    int status = kStatusGood;
    io_clear_database(status);
  }
  // Coordinates count from 1 and rows lie one after another: (9, 9) is element 8 * 48 + 8 = 392.
  float& in(int x, int y) { return data[(y - 1) * kSize + (x - 1)]; }
  float result(int x, int y) const { return out[(y - 1) * kSize + (x - 1)]; }
  void build(const Surface& dx, const Surface& dy) {
    int status = kStatusGood;
    KYT_SDLUT(0, 0, kSize, kSize, dx.view(), dy.view(), kSize, kSize, x_axis.data(),
              y_axis.data(), kSize, kSize, lut.xnum, lut.ynum, lut.x_shifts.data(),
              lut.y_shifts.data(), lut.fractions.data(), lut.defined, status);
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_EQ(status, kStatusGood);
  }
  // The fast correction over the region given, the over-load value typed.
  void correct(int xs0, int ys0, int xe0, int ye0, float overload, int& status) {
    // The typed line answers the over-load prompt, so the capture has to exist before the call.
    ConsoleCapture console(std::to_string(overload) + "\n");
    float value = overload;
    KYT_CORR_FAST(false, 1.0e-4f, 1.0e-4f, kSize, kSize, lut.xnum, lut.ynum,
                  lut.x_shifts.data(), lut.y_shifts.data(), lut.fractions.data(), kSize, kSize,
                  x_axis.data(), y_axis.data(), data.data(), xs0, ys0, xe0, ye0, value,
                  x_out.data(), y_out.data(), out.data(), xs, ys, xe, ye, status);
    output = console.output();
  }
  std::string output;
};

TEST(FastCorrectionTest, UndistortedTableReproducesTheRegion) {
  Images im;
  im.build(Surface(), Surface());
  // As y stays below 100, every pixel has its own value and a misplaced one shows up.
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) im.in(x, y) = static_cast<float>(x * 100 + y) / 7.0f;
  int status = kStatusGood;
  im.correct(3, 4, 40, 30, 1.0e30f, status);
  ASSERT_EQ(status, kStatusGood);
  // The extent returned is the whole array although only part of it was corrected; the rest must
  // be zero, not -7.
  EXPECT_EQ(std::vector<int>({im.xs, im.ys, im.xe, im.ye}),
            std::vector<int>({1, 1, kSize, kSize}));
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      const bool inside = x >= 3 && x <= 40 && y >= 4 && y <= 30;
      ASSERT_FLOAT_EQ(im.result(x, y), inside ? im.in(x, y) : 0.0f) << x << "," << y;
    }
  // The axes go on past the region with their last step.
  EXPECT_EQ(im.x_out[kSize - 1], kSize - 0.5f);
  EXPECT_NE(im.output.find("NOTE: Corrected data is in the \"memory\" array."), std::string::npos);
}

TEST(FastCorrectionTest, OverloadedPixelAddsItsFullValueToEveryBlockPixel) {
  Images im;
  im.build(Surface(), Surface());
  const int p = (9 - 1) * kSize + 9 - 1;  // pixel (9, 9): fractions 200 and 55 (5)
  // Entry k belongs to column k % 3 and row k / 3 of the 3 x 3 output block, so entry 0 goes to
  // (9, 9) and entry 4 to (10, 10). The two bytes add up to 255, the whole pixel.
  std::fill_n(&im.lut.fractions[9 * p], 9, 0);
  im.lut.fractions[9 * p] = 200;
  im.lut.fractions[9 * p + 4] = 55;
  // 60000 equals the over-load value and must already count as over-loaded. The second pass, 1000,
  // is shared out as 784.31 and 215.69, which holds only if the sums of the first pass are
  // cleared.
  for (float v : {60000.0f, 1000.0f}) {
    im.in(9, 9) = v;
    int status = kStatusGood;
    im.correct(1, 1, kSize, kSize, 60000.0f, status);
    ASSERT_EQ(status, kStatusGood);
    if (v >= 60000.0f) {
      EXPECT_FLOAT_EQ(im.result(9, 9), v);
      EXPECT_FLOAT_EQ(im.result(10, 10), v);
    } else {
      EXPECT_NEAR(im.result(9, 9), v * 200.0f / 255.0f, 1e-3f);
      EXPECT_NEAR(im.result(10, 10), v * 55.0f / 255.0f, 1e-3f);
    }
  }
}

// A smooth peak under a smooth distortion of up to two pixels: the table
// gives the spline correction by triangles within 2 % per pixel and keeps
// the total.
TEST(FastCorrectionTest, SmoothImageMatchesTheTriangleCorrection) {
  Images im;
  const Surface dx = Surface::linear(1.0f, 1.0f / kSize, 0.5f / kSize);
  const Surface dy = Surface::linear(-0.7f, 0.3f / kSize, -0.6f / kSize);
  im.build(dx, dy);
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x) {
      // The peak is centred on (23, 25) in axis units, pixel centres lying at x - 0.5. The
      // background of 500 keeps the relative tolerance meaningful far from the peak.
      const double u = x - 0.5 - 23.0, v = y - 0.5 - 25.0;
      im.in(x, y) = static_cast<float>(500.0 + 1000.0 * std::exp(-(u * u + v * v) / 72.0));
    }
  int status = kStatusGood;
  im.correct(1, 1, kSize, kSize, 1.0e30f, status);
  ASSERT_EQ(status, kStatusGood);

  std::vector<float> tri(kSize * kSize), xo(kSize), yo(kSize);
  {
    ConsoleCapture console;
    // A negative block size selects the triangles, ten rows at a time; a to d only take the output
    // extent.
    int block = -10, a = 0, b = 0, c = 0, d = 0;
    float overload = 1.0e30f;
    KYT_CORR_SPATIAL(false, true, 0, 0, kSize, kSize, 1e-4f, 1e-4f, dx.view(), dy.view(), kSize,
                     kSize, im.x_axis.data(), im.y_axis.data(), im.data.data(), 1, 1, kSize,
                     kSize, block, overload, xo.data(), yo.data(), tri.data(), a, b, c, d,
                     status);
    ASSERT_EQ(status, kStatusGood);
  }
  // Away from the edges that the distortion moves in or out of the array.
  for (int y = 5; y <= kSize - 5; ++y)
    for (int x = 5; x <= kSize - 5; ++x)
      ASSERT_NEAR(im.result(x, y), tri[(y - 1) * kSize + x - 1],
                  0.02f * tri[(y - 1) * kSize + x - 1])
          << x << "," << y;
  // Nothing lands outside the array when the image is zero near its edges.
  for (int y = 1; y <= kSize; ++y)
    for (int x = 1; x <= kSize; ++x)
      if (x < 4 || y < 4 || x > kSize - 4 || y > kSize - 4) im.in(x, y) = 0.0f;
  // Runs after the comparison above, since the input has now been changed and no longer belongs to
  // tri.
  im.correct(1, 1, kSize, kSize, 1.0e30f, status);
  const double in = std::accumulate(im.data.begin(), im.data.end(), 0.0);
  const double out = std::accumulate(im.out.begin(), im.out.end(), 0.0);
  // The tolerance is tight enough to need fractions that add up to 255: one unit missing from a
  // pixel would already cost it 0.4 %.
  EXPECT_NEAR(out, in, 1e-5 * in);
}

TEST(FastCorrectionTest, PixelsBeyondTheTableContributeNothing) {
  Images im(20);
  im.build(Surface(), Surface());
  std::fill(im.data.begin(), im.data.end(), 3.0f);
  int status = kStatusGood;
  // The region passes the 20 x 20 table in both directions, so the last covered pixel and its
  // neighbours in X and Y are checked.
  im.correct(1, 1, kSize, 25, 1.0e30f, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NE(im.output.find("WARNING: The region of interest extends beyond the look-up table"),
            std::string::npos);
  EXPECT_FLOAT_EQ(im.result(20, 20), 3.0f);
  EXPECT_EQ(im.result(21, 20), 0.0f);
  EXPECT_EQ(im.result(20, 21), 0.0f);
}

TEST(FastCorrectionTest, RegionEndingAtTheFirstElementContinuesTheAxesWithStepOne) {
  Images im;
  im.build(Surface(), Surface());
  // The input axis now runs 10, 1.5, ..., so continuing with its own step would give 1.5 and not
  // 11 for the second element.
  im.x_axis[0] = 10.0f;
  int status = kStatusGood;
  im.correct(1, 1, 1, 1, 1.0e30f, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_EQ(im.x_out[0], 10.0f);
  EXPECT_EQ(im.x_out[1], 11.0f);
  EXPECT_EQ(im.x_out[kSize - 1], 10.0f + kSize - 1);
}

TEST(FastCorrectionTest, FaultsAndEscapeLeaveTheMemoryAlone) {
  struct Case {
    int xs, ys, xe, ye, code;
  };
  // Bad X limits give code 5 and bad Y limits code 6: a start below 1, an end before the start, or
  // an end past the array.
  for (const Case& c : {Case{0, 1, 4, 4, 5}, Case{5, 1, 4, 4, 5}, Case{1, 1, kSize + 1, 4, 5},
                        Case{1, 0, 4, 4, 6}, Case{1, 1, 4, kSize + 1, 6}}) {
    Images im;
    int status = kStatusGood;
    im.correct(c.xs, c.ys, c.xe, c.ye, 1.0f, status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_EQ(im.out[0], -7.0f);
  }
  Images im;
  // Two backslashes typed instead of the over-load value are the user escape; correct can type
  // only numbers, hence the direct call.
  ConsoleCapture console("\\\\\n");
  float value = 1.0f;
  int status = kStatusGood;
  KYT_CORR_FAST(false, 1e-4f, 1e-4f, kSize, kSize, kSize, kSize, im.lut.x_shifts.data(),
                im.lut.y_shifts.data(), im.lut.fractions.data(), kSize, kSize, im.x_axis.data(),
                im.y_axis.data(), im.data.data(), 1, 1, kSize, kSize, value, im.x_out.data(),
                im.y_out.data(), im.out.data(), im.xs, im.ys, im.xe, im.ye, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(im.out[0], -7.0f);
}

// The accumulation by bands of output rows on several threads gives the
// sequential sums bit for bit.
TEST(FastCorrectionTest, ParallelAccumulationEqualsTheSequentialOne) {
  constexpr int n = 300;
  std::mt19937 random(3);
  // Shifts of either sign push blocks over the array edges and into rows that another thread may
  // own.
  std::uniform_int_distribution<int> shift(-3, 3), byte(0, 255);
  std::uniform_real_distribution<float> value(0.0f, 1000.0f);
  std::vector<std::int8_t> xs(n * n), ys(n * n);
  std::vector<std::uint8_t> f(9 * n * n);
  std::vector<float> data(n * n);
  for (int p = 0; p < n * n; ++p) {
    xs[p] = static_cast<std::int8_t>(shift(random));
    ys[p] = static_cast<std::int8_t>(shift(random));
    // The nine bytes need not add up to 255 here, as only the raw sums are compared.
    for (int k = 0; k < 9; ++k) f[9 * p + k] = static_cast<std::uint8_t>(byte(random) / 2);
    data[p] = value(random);
  }
  auto run = [&](int threads) {
#ifdef _OPENMP
    omp_set_num_threads(threads);
#else
    (void)threads;
#endif
    std::vector<float> out(n * n, 0.0f);
    KYT_CORR_FASTC(n, n, xs.data(), ys.data(), f.data(), 900.0f, n, n, 1, 1, n, n, data.data(),
                   1, 1, n, n, out.data());
    return out;
  };
  const std::vector<float> one = run(1), many = run(4);
#ifdef _OPENMP
  omp_set_num_threads(omp_get_num_procs());
#endif
  // Float addition depends on its order, so equal bits mean that each output pixel received its
  // contributions in the same order.
  ASSERT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(float)), 0);
  // And the sequential loop written out here.
  std::vector<float> plain(n * n, 0.0f);
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x) {
      const int p = (y - 1) * n + x - 1;
      for (int k = 0; k < 9; ++k) {
        // The shift places the block's first column and row: x = 1 with shift -3 gives columns -2,
        // -1 and 0, all dropped.
        const int i = x + xs[p] + k % 3, j = y + ys[p] + k / 3;
        // Skipping zero fractions matters for over-loaded pixels, which would otherwise add their
        // full value where they have no share.
        if (f[9 * p + k] == 0 || i < 1 || j < 1 || i > n || j > n) continue;
        // Sums are in units of 1/255, so an over-loaded 950 adds 950 * 255 = 242250 whatever its
        // fraction, while 800 with fraction 100 adds 80000.
        plain[(j - 1) * n + i - 1] +=
            data[p] >= 900.0f ? data[p] * 255.0f : static_cast<float>(f[9 * p + k]) * data[p];
      }
    }
  EXPECT_EQ(std::memcmp(one.data(), plain.data(), one.size() * sizeof(float)), 0);
}

}  // namespace
