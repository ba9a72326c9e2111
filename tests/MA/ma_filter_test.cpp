// Median, convolution, top-hat and circularly symmetric function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// Runs MA_MEDFILTER on workspaces it allocates itself and returns an output array shaped like the
// input. The status is passed straight through, so the caller has to set it good beforehand and
// check it afterwards. A negative maxsort stands for the full window area.
std::vector<float> median(const std::vector<float>& in, int xmax, int ymax, int xs, int ys, int xe,
                          int ye, int xsize, int ysize, int& status, int maxsort = -1) {
  // The tests' inputs never contain -99, so an element that still holds it was not written by the
  // filter.
  std::vector<float> out(in.size(), -99.0f);
  // Only negative values are replaced. An explicit 0 goes on to the filter, which the fault test
  // needs to get code 20001.
  if (maxsort < 0) maxsort = xsize * ysize;
  // The lower limit of 1 keeps the buffers non-empty when a test passes a window size or maxsort
  // of 0.
  std::vector<float> column(std::max(ysize, 1)), sorted(std::max(maxsort, 1));
  std::vector<int> xpos(std::max(maxsort, 1));
  MA_MEDFILTER(xmax, ymax, in.data(), xs, ys, xe, ye, xsize, ysize, maxsort, std::max(ysize, 1), xmax, ymax,
               column.data(), sorted.data(), xpos.data(), out.data(), status);
  return out;
}

// The median of the window clipped to the region, by sorting it whole.
float direct_median(const std::vector<float>& in, int xmax, int xs, int ys, int xe, int ye,
                    int xsize, int ysize, int x, int y) {
  std::vector<float> v;
  // An even size reaches one element further up than down: a height of 4 covers y - 1 to y + 2, a
  // height of 3 covers y - 1 to y + 1. The limits then stop at the region, not at the array.
  for (int yy = std::max(ys, y - (ysize - 1) / 2); yy <= std::min(ye, y + ysize / 2); ++yy)
    for (int xx = std::max(xs, x - (xsize - 1) / 2); xx <= std::min(xe, x + xsize / 2); ++xx)
      v.push_back(in[ma_index(xx, yy, xmax)]);
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  // Clipping can leave an even count even for an odd window, as with the 4 values of a 3 by 3
  // window in a corner. The two middle values are then averaged. The list is never empty for an
  // (x, y) inside the region, because the window contains that element.
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5f;
}

TEST(MaMedfilter, SpikeRemovedPlaneKept) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // A plane (whose 3 by 3 medians are the centre values) with one spike.
  std::vector<float> plane(9 * 7);
  for (int y = 1; y <= 7; ++y)
    for (int x = 1; x <= 9; ++x) plane[ma_index(x, y, 9)] = 2.0f * x + 3.0f * y;
  auto out = median(plane, 9, 7, 1, 1, 9, 7, 3, 3, status);
  ASSERT_EQ(status, ST_GOOD());
  // Border elements are left out because their clipped windows are no longer symmetric about the
  // centre: at (1, 1) the plane is 5 but the median is 7.5.
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(out[ma_index(x, y, 9)], plane[ma_index(x, y, 9)]);
  // The corner median is taken over its four values: (5 + 8 + 7 + 10) -> (7 + 8) / 2.
  EXPECT_EQ(out[ma_index(1, 1, 9)], 7.5f);

  std::vector<float> flat(9 * 7, 4.0f);
  // The smallest clipped window has 4 values and at most one of them is the spike, so both middle
  // values are still 4.
  flat[ma_index(5, 4, 9)] = 1000.0f;
  out = median(flat, 9, 7, 1, 1, 9, 7, 3, 3, status);
  for (float v : out) EXPECT_EQ(v, 4.0f);
  // A 1 by 1 window copies the region; a 2 by 1 window at x uses x and x + 1.
  out = median(plane, 9, 7, 2, 2, 8, 6, 1, 1, status);
  EXPECT_EQ(out[ma_index(3, 3, 9)], plane[ma_index(3, 3, 9)]);
  // Element (1, 1) lies outside the region 2..8 by 2..6 and must keep its fill value.
  EXPECT_EQ(out[ma_index(1, 1, 9)], -99.0f);
  out = median(plane, 9, 7, 1, 1, 9, 7, 2, 1, status);
  EXPECT_EQ(out[ma_index(4, 2, 9)], (plane[ma_index(4, 2, 9)] + plane[ma_index(5, 2, 9)]) * 0.5f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaMedfilter, AgreesWithFullSortsOnRandomData) {
  ConsoleCapture console;
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> u(0, 20);  // many ties
  // The shapes mix odd, even and single-column windows. For 4 by 2 the window is x - 1 to x + 2 by
  // y to y + 1.
  for (auto [w, h] : {std::pair{3, 3}, {5, 5}, {4, 2}, {9, 9}, {1, 5}, {6, 7}}) {
    const int xmax = 300, ymax = 90;  // large enough for the threaded path
    std::vector<float> in(xmax * ymax);
    for (float& v : in) v = static_cast<float>(u(gen));
    int status = ST_GOOD();
    // The region stops short of the array on all sides, so a filter that clipped at the array's
    // edge would take in values the direct median leaves out.
    const int xs = 3, ys = 2, xe = 297, ye = 88;
    auto out = median(in, xmax, ymax, xs, ys, xe, ye, w, h, status);
    ASSERT_EQ(status, ST_GOOD());
    // Rows are sampled at 2, 9, ..., 86. The last one still tests clipping at ye = 88 for the
    // windows 7 and 9 high, which reach to 89 and 90. Exact comparison works because medians of
    // small integers are integers or halves.
    for (int y = ys; y <= ye; y += 7)
      for (int x = xs; x <= xe; ++x)
        ASSERT_EQ(out[ma_index(x, y, xmax)], direct_median(in, xmax, xs, ys, xe, ye, w, h, x, y))
            << w << "x" << h << " at " << x << "," << y;
    EXPECT_EQ(out[ma_index(2, 5, xmax)], -99.0f);
  }
}

TEST(MaMedfilter, SmallSquareWindowsEveryElementOfEveryShape) {
  ConsoleCapture console;
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-50.0f, 50.0f);
  const int xmax = 260, ymax = 120;
  std::vector<float> in(xmax * ymax);
  for (float& v : in) v = u(gen);
  for (int i = 0; i < xmax * ymax; i += 5) in[i] = 1.0f;  // and some ties
  // The regions run from 3 by 3 to the whole array. In 1..3 by 1..3 a 5 by 5 window covers all
  // nine elements from every position, and in 4..5 by 2..9 the region is narrower than either
  // window, so every window is clipped.
  struct Region {
    int xs, ys, xe, ye;
  } regions[] = {{1, 1, 3, 3},     {5, 7, 7, 30},     {2, 3, 40, 5},      {4, 2, 5, 9},
                 {1, 1, 260, 120}, {10, 11, 250, 100}, {3, 3, 7, 7},      {1, 1, 13, 6},
                 {6, 2, 9, 40},     {2, 2, 9, 12},     {1, 1, 9, 9}};
  for (int w : {3, 5})
  for (const Region& r : regions) {
    int status = ST_GOOD();
    auto out = median(in, xmax, ymax, r.xs, r.ys, r.xe, r.ye, w, w, status);
    ASSERT_EQ(status, ST_GOOD());
    for (int y = r.ys; y <= r.ye; ++y)
      for (int x = r.xs; x <= r.xe; ++x)
        ASSERT_EQ(out[ma_index(x, y, xmax)],
                  direct_median(in, xmax, r.xs, r.ys, r.xe, r.ye, w, w, x, y))
            << w << ": " << r.xs << ".." << r.xe << " x " << r.ys << ".." << r.ye << " at " << x
            << "," << y;
    // With xs = 1 there is no element to the left in the same row, and for ys = 1 the index would
    // fall before the array.
    if (r.xs > 1) {
      EXPECT_EQ(out[ma_index(r.xs - 1, r.ys, xmax)], -99.0f);
    }
  }
}

TEST(MaMedfilter, ArgumentFaults) {
  ConsoleCapture console;
  std::vector<float> in(25, 1.0f);
  // Each case spoils one argument of a valid call on a 5 by 5 region. A maxsort of 8 is one short
  // of the 3 by 3 window's 9 values and gives 20005, while 0 gives 20001.
  struct Case {
    int xsize, ysize, maxsort, code;
  } cases[] = {{0, 3, 9, 20017}, {3, 0, 9, 20018}, {3, 3, 8, 20005}, {3, 3, 0, 20001}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    auto out = median(in, 5, 5, 1, 1, 5, 5, c.xsize, c.ysize, status, c.maxsort);
    EXPECT_EQ(status, c.code);
    // A refused call must leave the output as it was, so all 25 fill values are still there.
    EXPECT_EQ(out, std::vector<float>(25, -99.0f));
  }
  std::vector<float> out(25), column(2), sorted(9);
  std::vector<int> xpos(9);
  int status = ST_GOOD();
  // The median helper sizes the column workspace to fit, so this fault needs a direct call: a
  // length of 2 is declared for a window 3 high.
  MA_MEDFILTER(5, 5, in.data(), 1, 1, 5, 5, 3, 3, 9, 2, 5, 5, column.data(), sorted.data(),
               xpos.data(), out.data(), status);
  EXPECT_EQ(status, 20037);
  status = ST_GOOD();
  MA_MEDFILTER(5, 5, in.data(), 1, 1, 5, 5, 3, 3, 9, 3, 4, 5, column.data(), sorted.data(),
               xpos.data(), out.data(), status);
  EXPECT_EQ(status, 20005);  // the region does not fit the output
  ST_DEF_SYSTEM(status);
  status = 20001;
  MA_MEDFILTER(5, 5, in.data(), 1, 1, 5, 5, 3, 3, 9, 3, 5, 5, column.data(), sorted.data(),
               xpos.data(), out.data(), status);
  // The recorded text reads MA_MEDIANFILTER although the function is MA_MEDFILTER. The comparison
  // is exact, so both the spelling and the version matter.
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_MEDIANFILTER V0.3");
}

TEST(MaSconvolution, ClippedKernelSums) {
  ConsoleCapture console;
  int status = ST_GOOD();
  const float c = 9.0f;
  std::vector<float> in(6 * 5, c), out(6 * 5, -1.0f);
  in[ma_index(6, 3, 6)] = 1e6f;  // outside the region: never used
  std::vector<float> kernel(4 * 3, 0.0f);  // declared 4 by 3, 3 by 3 used
  // The index uses the declared row length 4, not the 3 coefficients used per row. Indexing with 3
  // would put the coefficients in the wrong places.
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) kernel[ma_index(i, j, 4)] = 1.0f / 9.0f;
  MA_SCONVOLUTION(6, 5, in.data(), 1, 1, 5, 5, 4, 3, 3, 3, kernel.data(), 6, 5, out.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(out[ma_index(3, 3, 6)], c, 1e-5f);
  // Sums at the edge are not rescaled for the missing coefficients: a corner keeps 4 of the 9,
  // giving 4 instead of 9.
  EXPECT_NEAR(out[ma_index(1, 1, 6)], 4 * c / 9, 1e-5f);
  EXPECT_NEAR(out[ma_index(5, 5, 6)], 4 * c / 9, 1e-5f);
  EXPECT_NEAR(out[ma_index(3, 1, 6)], 6 * c / 9, 1e-5f);
  // The window here would reach column 6, which holds 1e6. Leaving that column out gives 6; using
  // it would add about 1e6 / 9.
  EXPECT_NEAR(out[ma_index(5, 3, 6)], 6 * c / 9, 1e-5f);
  EXPECT_EQ(out[ma_index(6, 3, 6)], -1.0f);

  // No reflection: coefficient (1, 1) weights (x - 1, y - 1).
  std::vector<float> spike(5 * 5, 0.0f), k(9, 0.0f), res(25);
  spike[ma_index(2, 2, 5)] = 1.0f;
  k[ma_index(1, 1, 3)] = 5.0f;
  MA_SCONVOLUTION(5, 5, spike.data(), 1, 1, 5, 5, 3, 3, 3, 3, k.data(), 5, 5, res.data(), status);
  EXPECT_EQ(res[ma_index(3, 3, 5)], 5.0f);
  // One spike and one non-zero coefficient can give only one non-zero result. A reflected kernel
  // would put the 5 at (1, 1) instead of (3, 3).
  EXPECT_EQ(std::count(res.begin(), res.end(), 0.0f), 24);

  // The kernel is declared 4 by 3, so 5 columns or 4 rows exceed it and get the same codes as a
  // size of zero.
  struct Case {
    int xnum, ynum, code;
  } cases[] = {{0, 3, 20017}, {5, 3, 20017}, {3, 0, 20018}, {3, 4, 20018}};
  for (const auto& cs : cases) {
    status = ST_GOOD();
    std::vector<float> o(25, -1.0f);
    MA_SCONVOLUTION(5, 5, spike.data(), 1, 1, 5, 5, 4, 3, cs.xnum, cs.ynum, kernel.data(), 5, 5,
                    o.data(), status);
    EXPECT_EQ(status, cs.code);
    EXPECT_EQ(o, std::vector<float>(25, -1.0f));
  }
}

TEST(MaTophat, BoxSumsAndMeans) {
  ConsoleCapture console;
  int status = ST_GOOD();
  const float c = 2.5f;
  std::vector<float> in(7 * 6, c), out(7 * 6, -1.0f);
  MA_TOPHATCON(7, 6, in.data(), 1, 1, 7, 6, 3, 3, true, 7, 6, out.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // With the flag true the sum is divided by the number of elements in the clipped box. Dividing
  // by 9 throughout would lower the edges, for example to 4 x 2.5 / 9 in a corner.
  for (float v : out) EXPECT_FLOAT_EQ(v, c);
  MA_TOPHATCON(7, 6, in.data(), 1, 1, 7, 6, 3, 3, false, 7, 6, out.data(), status);
  EXPECT_FLOAT_EQ(out[ma_index(1, 1, 7)], 4 * c);
  EXPECT_FLOAT_EQ(out[ma_index(4, 1, 7)], 6 * c);
  EXPECT_FLOAT_EQ(out[ma_index(4, 3, 7)], 9 * c);

  // Against direct box sums on varied data, even box sizes included.
  std::mt19937 gen(2);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> r(12 * 10);
  for (float& v : r) v = u(gen);
  // The 15 by 12 box does not cover the whole region from every element: at (2, 2) it is clipped
  // to columns 2..9 and rows 2..8, which is 56 elements.
  for (auto [bx, by] : {std::pair{4, 3}, {1, 5}, {5, 2}, {15, 12}}) {  // the last exceeds the region
    std::vector<float> o(r.size(), -1.0f);
    MA_TOPHATCON(12, 10, r.data(), 2, 2, 11, 9, bx, by, true, 12, 10, o.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    for (int y = 2; y <= 9; ++y)
      for (int x = 2; x <= 11; ++x) {
        double sum = 0.0;
        int n = 0;
        for (int yy = std::max(2, y - (by - 1) / 2); yy <= std::min(9, y + by / 2); ++yy)
          for (int xx = std::max(2, x - (bx - 1) / 2); xx <= std::min(11, x + bx / 2); ++xx) {
            sum += r[ma_index(xx, yy, 12)];
            ++n;
          }
        EXPECT_NEAR(o[ma_index(x, y, 12)], sum / n, 1e-5) << bx << "x" << by;
      }
    EXPECT_EQ(o[ma_index(1, 1, 12)], -1.0f);
  }
  std::vector<float> work(6);
  status = ST_GOOD();
  // MA_TOPHAT2CON takes its workspace from the caller, unlike MA_TOPHATCON. Six elements are too
  // few for a region 7 wide.
  MA_TOPHAT2CON(7, 6, in.data(), 1, 1, 7, 6, 3, 3, true, 6, 7, 6, work.data(), out.data(), status);
  EXPECT_EQ(status, 20037);
  status = ST_GOOD();
  MA_TOPHATCON(7, 6, in.data(), 1, 1, 7, 6, 3, 0, true, 7, 6, out.data(), status);
  EXPECT_EQ(status, 20018);
}

TEST(MaSymfun, RadialProfileNearestAndInterpolated) {
  ConsoleCapture console;
  int status = ST_GOOD();
  const std::vector<float> profile = {10, 20, 30, 40};
  // The array starts at 1 because the profile value is added to what is already there, which is
  // why the expected values read 1 + profile.
  std::vector<float> d(5 * 5, 1.0f);
  // Centre at the middle of pixel (3, 3); distances 0, 1, sqrt 2, 2, ...
  MA_SYMFUN(1.0f, 4, 4, profile.data(), 2.5f, 2.5f, 1, 1.0f, 1.0f, 5, 5, 1, 1, 5, 5, d.data(),
            status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(d[ma_index(3, 3, 5)], 1 + 10);  // distance 0: profile(1)
  EXPECT_FLOAT_EQ(d[ma_index(4, 3, 5)], 1 + 15);  // u = 1: halfway from element 1 to 2
  const float u = std::sqrt(2.0f);
  // Element 1 applies at u = 0.5 and element 2 at u = 1.5. For u = 1.414 the value is therefore 10
  // + 0.914 x 10, about 19.14.
  EXPECT_NEAR(d[ma_index(4, 4, 5)], 1 + 10 + (u - 0.5f) * 10, 1e-5f);
  std::vector<float> e(5 * 5, 0.0f);
  // The step is 0.5 and the pixels measure 1 by 2. One pixel along x is then u = 1 / 0.5 = 2, and
  // one along y is u = 2 / 0.5 = 4.
  MA_SYMFUN(0.5f, 4, 3, profile.data(), 2.5f, 2.5f, 0, 1.0f, 2.0f, 5, 5, 1, 1, 5, 5, e.data(),
            status);
  EXPECT_EQ(e[ma_index(3, 3, 5)], 10.0f);
  EXPECT_EQ(e[ma_index(4, 3, 5)], 30.0f);  // u = 2: element 3
  EXPECT_EQ(e[ma_index(3, 4, 5)], 30.0f);  // u = 4, beyond the end: element 3 (NUMPROFILE)
  status = ST_GOOD();
  MA_SYMFUN(1.0f, 4, 4, profile.data(), 2.5f, 2.5f, 2, 1, 1, 5, 5, 1, 1, 5, 5, e.data(), status);
  EXPECT_EQ(status, 20017);
  status = ST_GOOD();
  // Five profile elements are requested from an array declared with 4.
  MA_SYMFUN(1.0f, 4, 5, profile.data(), 2.5f, 2.5f, 0, 1, 1, 5, 5, 1, 1, 5, 5, e.data(), status);
  EXPECT_EQ(status, 20005);
  // A zero step puts every element beyond the profile's end, without a fault.
  std::vector<float> g(4, 0.0f);
  status = ST_GOOD();
  // The centre (0, 0) is the outer corner of pixel (1, 1), so no pixel centre lies at distance
  // zero and 0 / 0 does not arise.
  MA_SYMFUN(0.0f, 4, 4, profile.data(), 0.0f, 0.0f, 0, 1, 1, 2, 2, 1, 1, 2, 2, g.data(), status);
  EXPECT_EQ(g, std::vector<float>(4, 40.0f));
}

}  // namespace
