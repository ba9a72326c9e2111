// MEDIAN FILTER, BLUR, SPATIAL FILTERING and SURFACE INTERPOLATION: the
// results at the memory's ROI positions, against values worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

constexpr int kX = 7, kY = 6;

struct Filtered {
  std::vector<float> data = std::vector<float>(kX * kY), var = std::vector<float>(kX * kY),
                     mdata = std::vector<float>(kX * kY, -99.0f),
                     mvar = std::vector<float>(kX * kY, -99.0f);
  Filtered() {
    for (int i = 0; i < kX * kY; ++i) {
      data[i] = static_cast<float>((i * 37) % 11);  // no two neighbours alike
      var[i] = static_cast<float>((i * 13) % 7 + 1);
    }
  }
  float d(int x, int y) const { return data[ma_index(x, y, kX)]; }
  float v(int x, int y) const { return var[ma_index(x, y, kX)]; }
  float m(int x, int y) const { return mdata[ma_index(x, y, kX)]; }
  float mv(int x, int y) const { return mvar[ma_index(x, y, kX)]; }
};

// The median of the values of F over columns X0..X1, rows Y0..Y1.
template <class F>
double median_of(F f, int x0, int x1, int y0, int y1) {
  std::vector<double> v;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) v.push_back(f(x, y));
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

TEST(MedianFilter, ClippedWindowsAndMatchingVariances) {
  struct Case {
    const char* sizes;
    int back, forth, by, fy;  // the window reaches this far before and after, in X and Y
  } cases[] = {{"1\n1\n", 0, 0, 0, 0},
               {"3\n3\n", 1, 1, 1, 1},
               {"2\n2\n", 0, 1, 0, 1},
               {"4\n3\n", 1, 2, 1, 1}};
  for (const Case& c : cases) {
    Filtered f;
    ConsoleCapture console(c.sizes);
    int status = ST_GOOD();
    // ROI columns 2..6, rows 2..5.
    KYT_MEDIANFILTER(false, kX, kY, 2, 2, 6, 5, true, f.data.data(), f.var.data(),
                     f.mdata.data(), f.mvar.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    for (int y = 2; y <= 5; ++y)
      for (int x = 2; x <= 6; ++x) {
        const int x0 = std::max(2, x - c.back), x1 = std::min(6, x + c.forth);
        const int y0 = std::max(2, y - c.by), y1 = std::min(5, y + c.fy);
        ASSERT_FLOAT_EQ(f.m(x, y), median_of([&](int i, int j) { return f.d(i, j); }, x0, x1, y0, y1))
            << c.sizes << x << "," << y;
        ASSERT_FLOAT_EQ(f.mv(x, y), median_of([&](int i, int j) { return f.v(i, j); }, x0, x1, y0, y1));
      }
    EXPECT_EQ(f.m(1, 1), -99.0f);
    EXPECT_EQ(f.m(7, 6), -99.0f);
  }
}

TEST(Blur, MeanOfTheClippedWindowVariancesOverTheFullSize) {
  Filtered f;
  ConsoleCapture console("3\n3\n1\n1\n");
  int status = ST_GOOD();
  KYT_BLUR(false, kX, kY, 2, 2, 6, 5, true, f.data.data(), f.var.data(), f.mdata.data(),
           f.mvar.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // At the ROI corner (2, 2) the window holds 4 values.
  const double mean4 = (f.d(2, 2) + f.d(3, 2) + f.d(2, 3) + f.d(3, 3)) / 4.0;
  const double var4 = (f.v(2, 2) + f.v(3, 2) + f.v(2, 3) + f.v(3, 3)) / 4.0;
  EXPECT_NEAR(f.m(2, 2), mean4, 1e-5);
  EXPECT_NEAR(f.mv(2, 2), var4 / 9.0, 1e-5);
  double sum = 0.0;
  for (int y = 3; y <= 5; ++y)
    for (int x = 3; x <= 5; ++x) sum += f.d(x, y);
  EXPECT_NEAR(f.m(4, 4), sum / 9.0, 1e-5);
  // 1 x 1 copies, variances too.
  KYT_BLUR(false, kX, kY, 2, 2, 6, 5, true, f.data.data(), f.var.data(), f.mdata.data(),
           f.mvar.data(), status);
  EXPECT_EQ(f.m(4, 4), f.d(4, 4));
  EXPECT_EQ(f.mv(6, 5), f.v(6, 5));
}

TEST(SpatialFilter, KernelsWithoutRenormalisingTheBorders) {
  {
    Filtered f;
    std::fill(f.data.begin(), f.data.end(), 9.0f);
    std::fill(f.var.begin(), f.var.end(), 81.0f);
    ConsoleCapture console("YES\n3\n");
    int status = ST_GOOD();
    KYT_SPATIALFILTER(kX, kY, 2, 2, 6, 5, true, f.data.data(), f.var.data(), f.mdata.data(),
                      f.mvar.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FLOAT_EQ(f.m(4, 3), 9.0f);
    EXPECT_FLOAT_EQ(f.m(4, 2), 6.0f);  // edge: 6 of the 9 terms
    EXPECT_FLOAT_EQ(f.m(2, 2), 4.0f);  // corner: 4 of them
    EXPECT_FLOAT_EQ(f.m(6, 5), 4.0f);
    EXPECT_FLOAT_EQ(f.mv(4, 3), 9.0f * 81.0f / 81.0f);  // squared coefficients
    EXPECT_FLOAT_EQ(f.mv(2, 2), 4.0f);
  }
  // High-pass type 3 on x^2: 5 x^2 - (x-1)^2 - (x+1)^2 - 2 x^2 = x^2 - 2 inside.
  {
    Filtered f;
    for (int y = 1; y <= kY; ++y)
      for (int x = 1; x <= kX; ++x) f.data[ma_index(x, y, kX)] = static_cast<float>(x * x);
    ConsoleCapture console("NO\n3\n");
    int status = ST_GOOD();
    KYT_SPATIALFILTER(kX, kY, 1, 1, kX, kY, false, f.data.data(), nullptr, f.mdata.data(),
                      nullptr, status);
    EXPECT_FLOAT_EQ(f.m(4, 3), 14.0f);
    EXPECT_FLOAT_EQ(f.m(1, 3), 5.0f - 4.0f - 1.0f - 1.0f);  // left edge: no (x-1) term
  }
  // Type 4 with only coefficient (3, 2): each element takes its right-hand
  // neighbour; the last ROI column becomes 0.0.
  Filtered f;
  std::string answers = "YES\n4\n";
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 3; ++k) answers += (k == 3 && l == 2) ? "1\n" : "0\n";
  ConsoleCapture console(answers);
  int status = ST_GOOD();
  KYT_SPATIALFILTER(kX, kY, 2, 2, 6, 5, false, f.data.data(), nullptr, f.mdata.data(), nullptr,
                    status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("ENTER COEFFICIENT  3 2"), std::string::npos);
  for (int y = 2; y <= 5; ++y) {
    for (int x = 2; x <= 5; ++x) EXPECT_EQ(f.m(x, y), f.d(x + 1, y));
    EXPECT_EQ(f.m(6, y), 0.0f);
  }
  // The coefficients are kept: type 4 again offers them.
  console.clear();
  console.feed("YES\n4\n\\\\\n");
  KYT_SPATIALFILTER(kX, kY, 2, 2, 6, 5, false, f.data.data(), nullptr, f.mdata.data(), nullptr,
                    status);
  EXPECT_NE(console.output().find("ENTER COEFFICIENT  1 1 [0.0]"), std::string::npos)
      << console.output();
}

TEST(SpatialFilter, EveryBuiltInKernelIsItsImpulseResponse) {
  // A unit impulse at (4, 3) gives back the kernel: the centre there, the
  // edge weight at the four side neighbours, the corner weight at the four
  // diagonal ones, nothing further out.  Weights from the filter table.
  struct Case {
    const char* answers;
    float centre, edge, corner;
  };
  const Case cases[] = {
      {"YES\n1\n", 0.25f, 0.125f, 0.0625f},         {"YES\n2\n", 0.2f, 0.1f, 0.1f},
      {"YES\n3\n", 1.0f / 9, 1.0f / 9, 1.0f / 9},    {"NO\n1\n", 5.0f, -2.0f, 1.0f},
      {"NO\n2\n", 19.0f / 7, -2.0f / 7, -1.0f / 7}, {"NO\n3\n", 5.0f, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    Filtered f;
    std::fill(f.data.begin(), f.data.end(), 0.0f);
    f.data[ma_index(4, 3, kX)] = 1.0f;
    ConsoleCapture console(c.answers);
    int status = ST_GOOD();
    KYT_SPATIALFILTER(kX, kY, 1, 1, kX, kY, false, f.data.data(), nullptr, f.mdata.data(),
                      nullptr, status);
    ASSERT_EQ(status, ST_GOOD()) << c.answers;
    for (int y = 1; y <= kY; ++y)
      for (int x = 1; x <= kX; ++x) {
        const int dx = std::abs(x - 4), dy = std::abs(y - 3);
        const float expected = dx > 1 || dy > 1 ? 0.0f
                               : dx + dy == 0   ? c.centre
                               : dx + dy == 1   ? c.edge
                                                : c.corner;
        EXPECT_NEAR(f.m(x, y), expected, 1e-6f) << c.answers << " at " << x << "," << y;
      }
  }
}

class SurfaceInterpolation : public MacroGraphicsTest {};

TEST_F(SurfaceInterpolation, APlaneThroughClickedPointsIsReturned) {
  constexpr int n = 40;
  std::vector<float> data(n * n), var(n * n, 1.0f), mdata(n * n, -1.0f), mvar(n * n, -1.0f),
      axis(n);
  for (int i = 0; i < n; ++i) axis[i] = i + 0.5f;
  auto plane = [](double x, double y) { return 3.0 + 0.5 * x - 0.25 * y; };
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x)
      data[ma_index(x, y, n)] = static_cast<float>(plane(x - 0.5, y - 0.5));
  // 36 pixel centres on a grid (each point takes the mean of the 3 x 3
  // block about its pixel: the plane's value there), then the closeness.
  std::vector<std::string> lines{"36"};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      lines.push_back(std::to_string(3.5 + 6.0 * i));
      lines.push_back(std::to_string(3.5 + 6.0 * j));
    }
  play(lines);
  console.feed("0.01\n");
  bool defined = false;
  KYT_SURFACE(n, n, 1, 1, n, n, data.data(), axis.data(), axis.data(), "Plane", "X", "Y", "Z",
              true, defined, mdata.data(), mvar.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(defined);
  for (int y = 5; y <= n - 5; y += 7)
    for (int x = 5; x <= n - 5; x += 7)
      EXPECT_NEAR(mdata[ma_index(x, y, n)], plane(x - 0.5, y - 0.5), 0.05) << x << "," << y;
  EXPECT_EQ(mvar[ma_index(7, 7, n)], 0.0f);
  EXPECT_NE(console.output().find("INFO: Achieved RMS closeness of fit = "), std::string::npos);
}

}  // namespace
