// Region statistics, extremes, display ranges, sort and digit helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

struct Stats {
  float max, min, mean, total, rms, sigma, skew, s1, s2, s3, s4;
};

Stats statistics(int xmax, int ymax, const std::vector<float>& data, int xs, int ys, int xe, int ye,
                 int& status) {
  Stats r{};
  r.s1 = r.s2 = r.s3 = r.s4 = 99.0f;
  MA_STATISTICS(xmax, ymax, data.data(), xs, ys, xe, ye, r.max, r.min, r.mean, r.total, r.rms,
                r.sigma, r.skew, r.s1, r.s2, r.s3, r.s4, status);
  return r;
}

TEST(MaStatistics, HandWorkedRegions) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // 0, 0, 0, 10 in a 2 by 2 region of a 3 by 3 array (the rest must be ignored).
  std::vector<float> a = {0, 0, 500, 0, 10, -500, 7, 7, 7};
  Stats r = statistics(3, 3, a, 1, 1, 2, 2, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(r.mean, 2.5f);
  EXPECT_FLOAT_EQ(r.total, 10.0f);
  EXPECT_FLOAT_EQ(r.rms, 5.0f);
  EXPECT_FLOAT_EQ(r.sigma, 5.0f);
  EXPECT_FLOAT_EQ(r.skew, 0.75f);
  EXPECT_EQ(r.max, 10.0f);
  EXPECT_EQ(r.min, 0.0f);
  EXPECT_EQ(r.s1 + r.s2 + r.s3 + r.s4, 0.0f);

  std::vector<float> b = {1, 2, 3, 4};
  r = statistics(2, 2, b, 1, 1, 2, 2, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(r.rms, std::sqrt(7.5f));
  EXPECT_FLOAT_EQ(r.sigma, std::sqrt(5.0f / 3.0f));
  EXPECT_NEAR(r.skew, 0.0f, 1e-6f);

  std::vector<float> c(12, -3.0f);
  r = statistics(4, 3, c, 1, 1, 4, 3, status);
  EXPECT_EQ(r.mean, -3.0f);
  EXPECT_EQ(r.total, -36.0f);
  EXPECT_EQ(r.rms, 3.0f);
  EXPECT_EQ(r.sigma, 0.0f);
  EXPECT_EQ(r.skew, 0.0f);

  // One element: no spread, no skewness, no NaN.
  r = statistics(4, 3, c, 2, 2, 2, 2, status);
  EXPECT_EQ(r.sigma, 0.0f);
  EXPECT_EQ(r.skew, 0.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaExtremes, StrictSearchesAndRegionChecks) {
  ConsoleCapture console;
  std::vector<float> a = {5, -2, 9, 1, 3, 4};  // 3 by 2
  int status = ST_GOOD();
  float mn = 0, mx = 0;
  MA_RMINMAX(3, 2, a.data(), 2, 1, 3, 2, mn, mx, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(mn, -2.0f);
  EXPECT_EQ(mx, 9.0f);
  MA_RMAX(3, 2, a.data(), 1, 2, 1, 2, mx, status);
  MA_RMIN(3, 2, a.data(), 1, 1, 1, 2, mn, status);
  EXPECT_EQ(mx, 1.0f);
  EXPECT_EQ(mn, 1.0f);
  // Values beyond the start values never replace them.
  std::vector<float> huge = {3e38f, 3e38f};
  MA_RMIN(2, 1, huge.data(), 1, 1, 2, 1, mn, status);
  EXPECT_EQ(mn, 1.7e38f);

  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 2, 1, 1, 1, 1, 20001}, {3, 0, 1, 1, 1, 1, 20002}, {3, 2, 0, 1, 1, 1, 20005},
               {3, 2, 2, 1, 1, 1, 20005}, {3, 2, 1, 1, 4, 1, 20005}, {3, 2, 1, 2, 1, 1, 20006},
               {3, 2, 1, 1, 1, 3, 20006}};
  for (const auto& k : cases) {
    status = ST_GOOD();
    mn = mx = 42.0f;
    MA_RMINMAX(k.xmax, k.ymax, a.data(), k.xs, k.ys, k.xe, k.ye, mn, mx, status);
    EXPECT_EQ(status, k.code);
    EXPECT_EQ(mn, 42.0f);
    EXPECT_EQ(mx, 42.0f);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_RMINMAX V0.1");
  // Entered with a bad status: nothing done.
  status = 20005;
  MA_RMAX(3, 2, a.data(), 1, 1, 3, 2, mx, status);
  EXPECT_EQ(status, 20005);
  EXPECT_EQ(mx, 42.0f);
}

TEST(MaBlockExtremes, BlockMeansIgnoreLeftovers) {
  ConsoleCapture console;
  // 10 by 2 region: blocks of 3 by 2 use columns 1..9; column 10 holds a
  // huge value that must be ignored.
  std::vector<float> a(20);
  for (int x = 1; x <= 10; ++x) {
    a[ma_index(x, 1, 10)] = static_cast<float>(x);
    a[ma_index(x, 2, 10)] = static_cast<float>(x) + 1.0f;
  }
  a[ma_index(10, 1, 10)] = 1000.0f;
  int status = ST_GOOD();
  float mn = 0, mx = 0;
  MA_REBINMINMAX(10, 2, a.data(), 1, 1, 10, 2, 3, 2, mn, mx, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(mn, 2.5f);  // columns 1..3: (1+2+3+2+3+4)/6
  EXPECT_FLOAT_EQ(mx, 8.5f);  // columns 7..9
  // Whole region as one block: its mean, both ways.
  std::vector<float> b = {1, 2, 3, 6};
  MA_REBINMINMAX(2, 2, b.data(), 1, 1, 2, 2, 2, 2, mn, mx, status);
  EXPECT_FLOAT_EQ(mn, 3.0f);
  EXPECT_FLOAT_EQ(mx, 3.0f);

  struct Case {
    int xbin, ybin, code;
  } cases[] = {{0, 1, 20017}, {11, 1, 20017}, {1, 0, 20018}, {1, 3, 20018}};
  for (const auto& k : cases) {
    status = ST_GOOD();
    mx = 42.0f;
    MA_REBINMAX(10, 2, a.data(), 1, 1, 10, 2, k.xbin, k.ybin, mx, status);
    EXPECT_EQ(status, k.code);
    EXPECT_EQ(mx, 42.0f);
  }
  status = ST_GOOD();
  MA_REBINMIN(10, 2, a.data(), 1, 1, 10, 2, 1, 1, mn, status);
  EXPECT_EQ(mn, 2.0f - 1.0f);
}

// Detector data sit on an offset (dark current, pedestal) with a small
// spread: 1e5 plus gamma(2, 1) variates.  The moments must not cancel: they
// are checked against a two-pass double-precision reference worked out here,
// and the display range against the window rule applied to that reference.
TEST(MaStatistics, LargeOffsetSmallSpreadMatchesTwoPassReference) {
  ConsoleCapture console;
  const int nx = 106, ny = 77;
  std::mt19937 engine(12345);
  std::uniform_real_distribution<double> uniform(1e-12, 1.0);
  std::vector<float> data(static_cast<std::size_t>(nx) * ny);
  for (float& v : data)  // gamma(2, 1): the sum of two unit exponentials
    v = static_cast<float>(1.0e5 - std::log(uniform(engine)) - std::log(uniform(engine)));

  const double n = static_cast<double>(data.size());
  double sum = 0.0;
  for (float v : data) sum += v;
  const double mean = sum / n;
  double m2 = 0.0, m3 = 0.0;
  for (float v : data) {
    const double d = v - mean;
    m2 += d * d;
    m3 += d * d * d;
  }
  const double sd = std::sqrt(m2 / (n - 1.0));
  const double skew = m3 / (n * sd * sd * sd);
  ASSERT_GT(skew, 1.0);  // the data are clearly skewed

  int status = ST_GOOD();
  const Stats r = statistics(nx, ny, data, 1, 1, nx, ny, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(r.sigma, sd, 1e-6 * sd);
  EXPECT_NEAR(r.skew, skew, 1e-4);
  EXPECT_NEAR(r.mean, mean, 1e-7 * mean);

  // 106 by 77: one window, which covers the whole region.
  const double s = std::max(1.0, std::fabs(skew));
  const double low = std::max(mean - 3.0 * sd / s, static_cast<double>(r.min));
  const double high = std::min(mean + 5.0 * sd / s, static_cast<double>(r.max));
  float mn = 0, mx = 0;
  MA_DIFZSCALE(nx, ny, data.data(), 1, 1, nx, ny, mn, mx, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(mn, low, 0.02);
  EXPECT_NEAR(mx, high, 0.02);
}

TEST(MaDifzscale, ConstantRegionAndSkewedPeaks) {
  ConsoleCapture console;
  int status = ST_GOOD();
  std::vector<float> c(100 * 100, 7.0f);
  float mn = 0, mx = 0;
  MA_DIFZSCALE(100, 100, c.data(), 1, 1, 100, 100, mn, mx, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(mn, 7.0f);
  EXPECT_EQ(mx, 7.0f);

  // A small region (one window, the whole region): values 0, 0, 0, 10.
  // mean 2.5, sigma 5, skewness 0.75 -> s = 1: low = max(-12.5, 0) = 0,
  // high = min(27.5, 10) = 10.
  std::vector<float> d = {0, 0, 0, 10};
  MA_DIFZSCALE(2, 2, d.data(), 1, 1, 2, 2, mn, mx, status);
  EXPECT_EQ(mn, 0.0f);
  EXPECT_EQ(mx, 10.0f);

  // 1000 by 1000 background of 1 with one bright pixel far from every
  // window but the central one: the range follows the central window.
  const int n = 1000;
  std::vector<float> e(static_cast<std::size_t>(n) * n, 1.0f);
  e[ma_index(500, 500, n)] = 1.0e6f;
  MA_DIFZSCALE(n, n, e.data(), 1, 1, n, n, mn, mx, status);
  EXPECT_EQ(status, ST_GOOD());
  // Central window 401 by 401 (hx = 200): N = 160801 values.
  const double nn = 401.0 * 401.0;
  const double s1 = nn - 1.0 + 1.0e6, s2 = nn - 1.0 + 1.0e12, s3 = nn - 1.0 + 1.0e18;
  const double m = s1 / nn;
  const double sd = std::sqrt((s2 - nn * m * m) / (nn - 1.0));
  const double skew = (s3 - 3 * m * s2 + 3 * m * m * s1 - nn * m * m * m) / (nn * sd * sd * sd);
  EXPECT_NEAR(mn, 1.0f, 1e-6f);  // clipped to the windows' minimum
  EXPECT_NEAR(mx, m + 5.0 * sd / skew, 1e-3 * (m + 5.0 * sd / skew));

  status = ST_GOOD();
  MA_DIFZSCALE(2, 2, d.data(), 1, 1, 3, 2, mn, mx, status);
  EXPECT_EQ(status, 20005);
}

// Which sample windows a region uses: a zero region with a few bright
// values at places that only one kind of window covers.  The range leaves 0
// exactly when a window covering them is used.
TEST(MaDifzscale, WindowsFollowTheStrictSizeThresholds) {
  ConsoleCapture console;
  struct Case {
    int nx, ny;
    int x0, x1, y;  // bright values at (x0..x1, y)
    bool seen;
  } cases[] = {
      // 240 by 241: centre (120, 121); the near off-centre window would be
      // X 0..60, Y 1..61, but needs both sizes above 240.
      {240, 241, 1, 30, 61, false},
      // 241 by 241: near off-centre window X 1..61, Y 1..61; column 61 above
      // row 61 is in no corner and not in the central window (61..181).
      {241, 241, 61, 61, 30, true},
      // 999 by 1000: the far window X 240..300, Y 700..760 needs both sizes
      // above 999; (250..259, 730) lies in no other window.
      {999, 1000, 250, 259, 730, false},
      {1000, 1000, 250, 259, 730, true},
      // 90 by 90: the central window (X and Y 45 +- 60) covers everything.
      {90, 90, 1, 5, 1, true},
  };
  for (const auto& c : cases) {
    std::vector<float> d(static_cast<std::size_t>(c.nx) * c.ny, 0.0f);
    for (int x = c.x0; x <= c.x1; ++x) d[ma_index(x, c.y, c.nx)] = 100.0f;
    int status = ST_GOOD();
    float mn = -1.0f, mx = -1.0f;
    MA_DIFZSCALE(c.nx, c.ny, d.data(), 1, 1, c.nx, c.ny, mn, mx, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(mn, 0.0f) << c.nx << " by " << c.ny;
    if (c.seen)
      EXPECT_GT(mx, 0.0f) << c.nx << " by " << c.ny;
    else
      EXPECT_EQ(mx, 0.0f) << c.nx << " by " << c.ny;
  }
}

TEST(MaSort, SelectionSortCarriesCompanions) {
  ConsoleCapture console;
  int status = ST_GOOD();
  float v[] = {3, 1, 2};
  float c[] = {10, 20, 30};
  MA_SORT(3, 3, v, c, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(c, c + 3), (std::vector<float>{20, 30, 10}));
  float one[] = {5};
  float comp[] = {6};
  MA_SORT(1, 1, one, comp, status);
  MA_SORT(1, 0, one, comp, status);
  EXPECT_EQ(one[0], 5.0f);
  EXPECT_EQ(comp[0], 6.0f);
}

TEST(MaDigits, DigitsAndMultipliers) {
  ConsoleCapture console;
  struct Case {
    int number, digit, expected;
  } cases[] = {{120456, 4, 0}, {120456, 6, 1}, {-987, 2, 8}, {5, 10, 0}, {2147483647, 10, 2},
               {-2147483647 - 1, 1, 8}};
  for (const auto& k : cases) {
    int status = ST_GOOD();
    EXPECT_EQ(MA_EXDIGIT(k.number, k.digit, status), k.expected) << k.number;
    EXPECT_EQ(status, ST_GOOD());
  }
  int status = ST_GOOD();
  MA_EXDIGIT(5, 11, status);
  EXPECT_EQ(status, 20017);
  EXPECT_EQ(MA_EXDIGIT(5, 1, status), -1);  // bad status on entry

  EXPECT_EQ(MA_DMULTIPLIER(3456.0), 1000.0);
  EXPECT_NEAR(MA_DMULTIPLIER(-0.05), 0.01, 1e-17);
  EXPECT_EQ(MA_DMULTIPLIER(1.0), 1.0);
  EXPECT_EQ(MA_DMULTIPLIER(9.99), 1.0);
  EXPECT_EQ(MA_DMULTIPLIER(10.0), 10.0);
  // No power of ten scales these into [1, 10): 1.0, and no endless loop.
  EXPECT_EQ(MA_DMULTIPLIER(0.0), 1.0);
  EXPECT_EQ(MA_DMULTIPLIER(INFINITY), 1.0);
  EXPECT_EQ(MA_DMULTIPLIER(NAN), 1.0);
}

}  // namespace
