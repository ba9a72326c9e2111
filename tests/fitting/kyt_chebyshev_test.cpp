// Chebyshev surface fits: planes and quadratic surfaces made here, fitted and
// evaluated by the fit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

struct Surface {
  int nx, ny;
  std::vector<float> x_axis, y_axis, data, output;
  std::vector<std::uint8_t> mask;
  Surface(int w, int h, double (*f)(double, double))
      : nx(w), ny(h), x_axis(w), y_axis(h), data(w * h), output(w * h, -7.0f), mask(w * h, 0) {
    for (int i = 0; i < w; ++i) x_axis[i] = i + 0.5f;
    for (int j = 0; j < h; ++j) y_axis[j] = j + 0.5f;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) data[j * w + i] = static_cast<float>(f(i + 0.5, j + 0.5));
  }
};

double plane(double x, double y) { return 3.0 + 0.5 * x - 0.25 * y; }
double saddle(double x, double y) { return 1.0 + 0.02 * (x - 10) * (y - 7) + 0.01 * x * x; }

TEST(SurfacePolynomial, PlaneFittedToItsRmsResidual) {
  Surface s(30, 20, plane);
  s.mask[5 * 30 + 7] = 1;  // a masked element is still filled
  s.data[5 * 30 + 7] = 1000.0f;
  ConsoleCapture console("1\n1\n");
  int status = ST_GOOD();
  KYT_CHEBYSHEV(30, 20, 2, 3, 28, 18, s.data.data(), s.x_axis.data(), s.y_axis.data(),
                s.mask.data(), s.output.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_NE(out.find("INFO: 2-D Chebyshev polynomial coefficients calculated"), std::string::npos);
  const auto at = out.find("INFO: RMS residual = ");
  ASSERT_NE(at, std::string::npos) << out;
  const double rms = std::stod(out.substr(at + 21, 14));
  const double range = plane(27.5, 2.5) - plane(1.5, 17.5);
  EXPECT_LT(rms, 1e-5 * range);
  for (int y = 1; y <= 20; ++y)
    for (int x = 1; x <= 30; ++x) {
      const float v = s.output[(y - 1) * 30 + x - 1];
      if (x >= 2 && x <= 28 && y >= 3 && y <= 18)
        ASSERT_NEAR(v, plane(x - 0.5, y - 0.5), 1e-4) << x << "," << y;
      else
        ASSERT_EQ(v, -7.0f);
    }
}

// A constant fitted to 10 +/- 1 in a checkerboard leaves residuals of
// exactly 1 at every unmasked element: the RMS residual is 1 only when the
// sum of squares is divided by the number of unmasked elements.
TEST(SurfacePolynomial, RmsResidualIsOverTheUnmaskedElements) {
  Surface s(4, 6, [](double x, double y) {
    return 10.0 + ((static_cast<int>(x) + static_cast<int>(y)) % 2 == 0 ? 1.0 : -1.0);
  });
  for (int x = 0; x < 4; ++x)
    for (int y : {4, 5}) {
      s.mask[y * 4 + x] = 1;
      s.data[y * 4 + x] = 1000.0f;
    }
  ConsoleCapture console("0\n0\n");
  int status = ST_GOOD();
  KYT_CHEBYSHEV(4, 6, 1, 1, 4, 6, s.data.data(), s.x_axis.data(), s.y_axis.data(),
                s.mask.data(), s.output.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  const auto at = out.find("INFO: RMS residual = ");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_NEAR(std::stod(out.substr(at + 21, 14)), 1.0, 1e-4) << out;
  EXPECT_NEAR(s.output[0], 10.0f, 1e-5f);
}

// Fully masked rows are no rows of the Y fit: the range runs from the first
// to the last row with unmasked elements, and the quadratic comes back.
TEST(SurfacePolynomial, MaskedRowsLeaveTheYRange) {
  Surface s(24, 16, saddle);
  for (int x = 0; x < 24; ++x) s.mask[0 * 24 + x] = s.mask[15 * 24 + x] = s.mask[9 * 24 + x] = 1;
  std::vector<float> c(3 * 3);
  int result = -1, status = ST_GOOD();
  float x_min, y_min, x_max, y_max;
  KYT_FITCHEBYSHEV(24, 16, 1, 1, 24, 16, s.data.data(), s.x_axis.data(), s.y_axis.data(),
                   s.mask.data(), 3, 3, 2, 2, result, x_min, y_min, x_max, y_max, c.data(),
                   status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(result, 0);
  EXPECT_FLOAT_EQ(x_min, 0.5f);
  EXPECT_FLOAT_EQ(x_max, 23.5f);
  EXPECT_FLOAT_EQ(y_min, 1.5f);
  EXPECT_FLOAT_EQ(y_max, 14.5f);
  std::vector<float> table(3 * 16), vector(3);
  MA_CAL_2DCHEBYSHEV(false, x_min, y_min, x_max, y_max, 3, 3, c.data(), 2, 2, 24, 16, 1, 2, 24, 15,
                     3, 16, s.x_axis.data(), s.y_axis.data(), s.output.data(), table.data(),
                     vector.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 2; y <= 15; ++y)
    for (int x = 1; x <= 24; ++x)
      ASSERT_NEAR(s.output[(y - 1) * 24 + x - 1], saddle(x - 0.5, y - 0.5), 1e-3);
}

// Rows the mask leaves with fewer pixels than the X order needs are left
// out of the row fits: the saddle comes back over the whole region, the
// rows left out and the masked elements included.  Too few rows left for
// the Y order is refused with a line that says so, the memory untouched.
TEST(SurfacePolynomial, RowsMostlyMaskedAreLeftOut) {
  struct Case {
    const char* name;
    const char* orders;
    std::vector<int> kept;  // pixels left unmasked in each row (-1: all)
    const char* said;
  };
  const Case cases[] = {
      {"orders 2, 2; rows of 1, 2 and 0 pixels", "2\n2\n",
       {1, -1, -1, 2, -1, 0, -1, 1, -1, -1, -1, 2}, nullptr},
      {"orders 0, 0; one row of a single pixel", "0\n0\n",
       {-1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1}, nullptr},
      {"Y order 2 with two rows left", "2\n2\n", {-1, 1, 2, 2, 0, 1, 2, 1, 2, 1, 2, -1},
       "WARNING: The polynomial could not be fitted in the Y-direction owing\n"
       "         to too few rows with enough unmasked data points\n"},
      {"no row holds two pixels", "0\n0\n", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       "WARNING: The polynomial could not be fitted in the X-direction owing\n"
       "         to insufficient number of data points\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool constant = std::string(c.orders) == "0\n0\n";
    Surface s(16, 12, constant ? [](double, double) { return 4.25; } : saddle);
    for (int y = 0; y < 12; ++y) {
      if (c.kept[y] < 0) continue;
      for (int x = c.kept[y]; x < 16; ++x) {
        // Masked pixels hold wild values: any of them used would show.
        s.mask[y * 16 + (x * 7) % 16] = 1;
        s.data[y * 16 + (x * 7) % 16] = 1.0e4f;
      }
    }
    ConsoleCapture console(c.orders);
    int status = ST_GOOD();
    const bool made = KYT_CHEBYSHEV(16, 12, 1, 1, 16, 12, s.data.data(), s.x_axis.data(),
                                    s.y_axis.data(), s.mask.data(), s.output.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    if (c.said != nullptr) {
      EXPECT_FALSE(made);
      EXPECT_NE(out.find(c.said), std::string::npos) << out;
      EXPECT_EQ(out.find("RMS residual"), std::string::npos) << out;
      for (float v : s.output) ASSERT_EQ(v, -7.0f);
      continue;
    }
    ASSERT_TRUE(made) << out;
    for (int y = 1; y <= 12; ++y)
      for (int x = 1; x <= 16; ++x) {
        const double want = constant ? 4.25 : saddle(x - 0.5, y - 0.5);
        ASSERT_NEAR(s.output[(y - 1) * 16 + x - 1], want, 1e-3) << x << "," << y;
      }
  }
}

TEST(SurfacePolynomial, FullyMaskedRegionCannotBeFitted) {
  Surface s(10, 10, plane);
  std::fill(s.mask.begin(), s.mask.end(), 1);
  std::vector<float> c(4);
  int result = 0, status = ST_GOOD();
  float x_min, y_min, x_max, y_max;
  KYT_FITCHEBYSHEV(10, 10, 1, 1, 10, 10, s.data.data(), s.x_axis.data(), s.y_axis.data(),
                   s.mask.data(), 2, 2, 1, 1, result, x_min, y_min, x_max, y_max, c.data(),
                   status);
  EXPECT_EQ(status, kMaBase + 5);
  status = ST_GOOD();
  KYT_FITCHEBYSHEV(10, 10, 1, 1, 11, 10, s.data.data(), s.x_axis.data(), s.y_axis.data(),
                   s.mask.data(), 2, 2, 1, 1, result, x_min, y_min, x_max, y_max, c.data(),
                   status);
  EXPECT_EQ(status, kKytBase + 5);
}

}  // namespace
