// Chebyshev least squares and evaluation, in one and two dimensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// Runs MA_POLYNOMIAL with a table of (k + 1) x (k + 1).
struct Fit {
  std::vector<float> a, s;
  float xmin = 0, xmax = 0;
  int result = -1, status = ST_GOOD();
  Fit(bool weighted, const std::vector<float>& x, const std::vector<float>& y,
      const std::vector<float>& w, int k, bool range_from_data = true, int method = 0,
      int coeff_work = -1)
      : a((k + 1) * (k + 1), -9.0f), s(k + 1, -9.0f) {
    const int n = static_cast<int>(x.size());
    MA_POLYNOMIAL(weighted, range_from_data, method, n, n, x.data(), y.data(),
                  w.empty() ? nullptr : w.data(), k + 1, k + 1, k, n,
                  coeff_work < 0 ? k + 1 : coeff_work, xmin, xmax, result, a.data(), s.data(),
                  nullptr, nullptr, nullptr, nullptr, nullptr, status);
  }
  float at(int row, int column, int k) const { return a[ma_index(row, column, k + 1)]; }
};

TEST(MaPolynomial, EveryDegreeOfAStraightLine) {
  // (0, 1), (1, 3), (2, 5): t = x - 1, so 2x + 1 = 6/2 + 2t.
  Fit fit(false, {0, 1, 2}, {1, 3, 5}, {}, 1);
  EXPECT_EQ(fit.status, ST_GOOD());
  EXPECT_EQ(fit.result, 0);
  EXPECT_EQ(fit.xmin, 0.0f);
  EXPECT_EQ(fit.xmax, 2.0f);
  EXPECT_NEAR(fit.at(1, 1, 1), 6.0f, 1e-5f);  // degree 0: the mean 3, doubled
  EXPECT_EQ(fit.at(2, 1, 1), 0.0f);
  EXPECT_NEAR(fit.s[0], 2.0f, 1e-5f);  // sqrt(8 / 2)
  EXPECT_NEAR(fit.at(1, 2, 1), 6.0f, 1e-5f);
  EXPECT_NEAR(fit.at(2, 2, 1), 2.0f, 1e-5f);
  EXPECT_NEAR(fit.s[1], 0.0f, 1e-5f);
}

TEST(MaPolynomial, RecoversACubicAndIgnoresZeroWeights) {
  // p(x) = 2 - 3x + 0.5x^2 + 0.25x^3 on [-1, 3].  With x = 1 + 2t:
  // p = -0.25 - 2.5t + 5t^2 + 2t^3, and t^2 = (T0 + T2)/2, t^3 = (3T1 + T3)/4
  // give 2.25 T0 - 1.0 T1 + 2.5 T2 + 0.5 T3: coefficients 4.5, -1, 2.5, 0.5.
  std::vector<float> x, y, w;
  for (int i = 0; i < 21; ++i) {
    const double xi = -1.0 + 0.2 * i;
    x.push_back(static_cast<float>(xi));
    y.push_back(static_cast<float>(2 - 3 * xi + 0.5 * xi * xi + 0.25 * xi * xi * xi));
    w.push_back(1.0f + 0.1f * i);
  }
  const float expected[] = {4.5f, -1.0f, 2.5f, 0.5f};
  for (bool weighted : {false, true}) {
    Fit fit(weighted, x, y, w, 3);
    EXPECT_EQ(fit.status, ST_GOOD());
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(fit.at(j + 1, 4, 3), expected[j], 2e-5f) << j;
    EXPECT_NEAR(fit.s[3], 0.0f, 1e-5f);
    EXPECT_GT(fit.s[1], 0.1f);  // a line does not fit a cubic
  }
  // A point of weight zero does not pull the line.
  Fit line(true, {0, 1, 2, 3}, {1, 3, 5, 100}, {1, 1, 1, 0}, 1);
  EXPECT_EQ(line.status, ST_GOOD());
  // y = 2x + 1 with x = 1.5 + 1.5t: 4 + 3t, so 8 and 3.
  EXPECT_NEAR(line.at(1, 2, 1), 8.0f, 1e-4f);
  EXPECT_NEAR(line.at(2, 2, 1), 3.0f, 1e-4f);
  EXPECT_NEAR(line.s[1], 0.0f, 1e-4f);
}

TEST(MaPolynomial, Faults) {
  ConsoleCapture console;
  struct Case {
    const char* what;
    std::vector<float> x, w;
    int k;
    bool range_from_data;
    int method, coeff_work, code;
  } cases[] = {
      {"one point", {1}, {}, 0, true, 0, -1, 17},
      {"two distinct x for order 2", {0, 0, 1}, {}, 2, true, 0, -1, kCodeBadAlgorithmData},
      {"decreasing x", {0, 2, 1}, {}, 1, true, 0, -1, 21},
      {"too few distinct and decreasing", {1, 0, 0}, {}, 2, true, 0, -1, kCodeBadAlgorithmData},
      {"negative weight", {0, 1, 2}, {1, -1, 1}, 1, true, 0, -1, 21},
      {"method", {0, 1, 2}, {}, 1, true, 1, -1, 17},
      {"work too short", {0, 1, 2}, {}, 1, true, 0, 1, 37},
      {"empty given range", {0, 1, 2}, {}, 1, false, 0, -1, 13},
  };
  for (const auto& c : cases) {
    std::vector<float> y(c.x.size(), 1.0f);
    Fit fit(!c.w.empty(), c.x, y, c.w, c.k, c.range_from_data, c.method, c.coeff_work);
    EXPECT_EQ(fit.status, kMaBase + c.code) << c.what;
    EXPECT_EQ(fit.a[0], -9.0f) << c.what;
  }
  float xmin = 0, xmax = 1, a[4], s[2];
  int result = 0, status = ST_GOOD();
  const float x[] = {0, 1, 2}, y[] = {0, 1, 2};
  MA_POLYNOMIAL(false, true, 0, 3, 3, x, y, nullptr, 2, 1, 1, 3, 2, xmin, xmax, result, a, s,
                nullptr, nullptr, nullptr, nullptr, nullptr, status);
  EXPECT_EQ(status, kMaBase + 5);  // order not below the table's columns
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_POLYNOMIAL V0.3");
}

TEST(Ma1dChebyshev, FitThenEvaluate) {
  std::vector<float> x, y;
  for (int i = 0; i < 15; ++i) {
    x.push_back(10.0f + i);
    y.push_back(static_cast<float>(std::pow(0.1 * i, 2) - 0.5 * i + 7.0));
  }
  float coeffs[5] = {-9, -9, -9, -9, -9}, rms = -1, xmin = 0, xmax = 0;
  int result = -1, status = ST_GOOD();
  MA_1DCHEBYSHEV(false, true, 0, 15, 15, x.data(), y.data(), nullptr, 5, 2, xmin, xmax, result,
                 coeffs, rms, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(xmin, 10.0f);
  EXPECT_EQ(xmax, 24.0f);
  EXPECT_NEAR(rms, 0.0f, 1e-5f);
  EXPECT_EQ(coeffs[3], -9.0f);  // only order + 1 coefficients are written
  std::vector<float> values(15, 0.0f);
  MA_CAL_POLYNOMIAL(false, xmin, xmax, 5, 2, coeffs, 15, 15, x.data(), values.data(), status);
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(values[i], y[i], 2e-5f) << i;

  ConsoleCapture console;
  struct Fault {
    int maxdat, n, max_coeffs, k, method, code;
  } faults[] = {{0, 3, 5, 1, 0, 1},   {15, 15, 2, 2, 0, 5},  {15, 15, 5, -1, 0, 5},
                {15, 1, 5, 0, 0, 17}, {15, 16, 5, 1, 0, 17}, {15, 15, 5, 1, 1, 17}};
  for (const auto& f : faults) {
    status = ST_GOOD();
    MA_1DCHEBYSHEV(false, true, f.method, f.maxdat, f.n, x.data(), y.data(), nullptr, f.max_coeffs,
                   f.k, xmin, xmax, result, coeffs, rms, status);
    EXPECT_EQ(status, kMaBase + f.code);
  }
}

TEST(MaCalPolynomial, ConstantEndsAddAndFaults) {
  ConsoleCapture console;
  const float a0[] = {4.0f};
  const float x[] = {-3.0f, 0.5f, 99.0f};
  float values[] = {1.0f, 1.0f, 1.0f};
  int status = ST_GOOD();
  MA_CAL_POLYNOMIAL(false, 0.0f, 1.0f, 1, 0, a0, 3, 3, x, values, status);
  for (float v : values) EXPECT_EQ(v, 2.0f);
  MA_CAL_POLYNOMIAL(true, 0.0f, 1.0f, 1, 0, a0, 3, 3, x, values, status);
  for (float v : values) EXPECT_EQ(v, 4.0f);
  // 1 + 2 T1 + 3 T2 on [0, 2]: beyond either end it keeps the end value.
  const float series[] = {2.0f, 2.0f, 3.0f};
  const float where[] = {-5.0f, 0.0f, 1.5f, 2.0f, 7.0f};
  float out[5];
  MA_CAL_POLYNOMIAL(false, 0.0f, 2.0f, 3, 2, series, 5, 5, where, out, status);
  EXPECT_EQ(status, ST_GOOD());
  const auto closed = [](double t) { return 1.0 + 2.0 * t + 3.0 * (2.0 * t * t - 1.0); };
  EXPECT_NEAR(out[0], closed(-1.0), 1e-6);
  EXPECT_NEAR(out[1], closed(-1.0), 1e-6);
  EXPECT_NEAR(out[2], closed(0.5), 1e-6);
  EXPECT_NEAR(out[3], closed(1.0), 1e-6);
  EXPECT_NEAR(out[4], closed(1.0), 1e-6);

  MA_CAL_POLYNOMIAL(false, 0.0f, 2.0f, 3, 2, series, 5, 0, where, out, status);
  EXPECT_EQ(status, kMaBase + 5);
  EXPECT_EQ(console.output(), "num_coordinates, max_coordinates =      0     5\n");
  status = ST_GOOD();
  MA_CAL_POLYNOMIAL(false, 2.0f, 2.0f, 3, 2, series, 5, 5, where, out, status);
  EXPECT_EQ(status, kMaBase + 21);
  status = ST_GOOD();
  MA_CAL_POLYNOMIAL(false, 0.0f, 2.0f, 3, 3, series, 5, 5, where, out, status);
  EXPECT_EQ(status, kMaBase + 17);  // more coefficients than declared
  EXPECT_NEAR(out[2], closed(0.5), 1e-6);
}

double surface(double x, double y) { return 1.0 + 0.5 * x - 0.2 * x * x + 0.3 * y + 0.1 * x * y; }

TEST(Ma2dChebyshev, RecoversAPolynomialSurface) {
  // Four rows at y = 0, 1, 2, 3 with different sets of x.
  std::vector<int> counts;
  std::vector<float> row_y = {0, 1, 2, 3}, x, values, weights;
  for (int row = 0; row < 4; ++row) {
    const int count = 6 - (row % 2);
    counts.push_back(count);
    for (int i = 0; i < count; ++i) {
      const double xi = i * 5.0 / (count - 1);
      x.push_back(static_cast<float>(xi));
      values.push_back(static_cast<float>(surface(xi, row_y[row])));
      weights.push_back(1.0f);
    }
  }
  const int kx = 2, ky = 1, mx = 4, my = 3;
  std::vector<float> c(mx * my, -9.0f);
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int result = -1, status = ST_GOOD();
  MA_2DCHEBYSHEV(true, 0, 4, 4, counts.data(), row_y.data(), static_cast<int>(x.size()), x.data(),
                 values.data(), weights.data(), mx, my, kx, ky, result, xmin, ymin, xmax, ymax,
                 c.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(xmin, 0.0f);
  EXPECT_EQ(xmax, 5.0f);
  EXPECT_EQ(ymin, 0.0f);
  EXPECT_EQ(ymax, 3.0f);

  // Evaluate over a region of an image whose axes lie inside the ranges.
  const int nx = 12, ny = 9;
  std::vector<float> x_axis(nx), y_axis(ny), out(nx * ny, 100.0f), table(ny * (kx + 1)),
      vec(kx + 1);
  for (int i = 0; i < nx; ++i) x_axis[i] = 0.4f * i;
  for (int j = 0; j < ny; ++j) y_axis[j] = 0.35f * j;
  MA_CAL_2DCHEBYSHEV(false, xmin, ymin, xmax, ymax, mx, my, c.data(), kx, ky, nx, ny, 2, 3, 11, 8,
                     kx + 1, ny, x_axis.data(), y_axis.data(), out.data(), table.data(), vec.data(),
                     status);
  EXPECT_EQ(status, ST_GOOD());
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const bool inside = i >= 2 && i <= 11 && j >= 3 && j <= 8;
      const double expected = inside ? surface(x_axis[i - 1], y_axis[j - 1]) : 100.0;
      EXPECT_NEAR(out[ma_index(i, j, nx)], expected, 1e-4) << i << "," << j;
    }
  // Adding puts the surface on top of what is there.
  MA_CAL_2DCHEBYSHEV(true, xmin, ymin, xmax, ymax, mx, my, c.data(), kx, ky, nx, ny, 2, 3, 2, 3,
                     kx + 1, ny, x_axis.data(), y_axis.data(), out.data(), table.data(), vec.data(),
                     status);
  EXPECT_NEAR(out[ma_index(2, 3, nx)], 2.0 * surface(x_axis[1], y_axis[2]), 2e-4);
}

TEST(Ma2dChebyshev, SingleRowDoublesTheRowSeries) {
  const int counts[] = {5};
  const float row_y[] = {2.0f}, x[] = {0, 1, 2, 3, 4};
  float values[5];
  for (int i = 0; i < 5; ++i) values[i] = static_cast<float>(surface(x[i], 2.0));
  float c[3 * 2] = {-9, -9, -9, -9, -9, -9}, xmin, ymin, xmax, ymax;
  int result = -1, status = ST_GOOD();
  MA_2DCHEBYSHEV(false, 0, 1, 1, counts, row_y, 5, x, values, nullptr, 3, 2, 2, 0, result, xmin,
                 ymin, xmax, ymax, c, status);
  ASSERT_EQ(status, ST_GOOD());
  float row[3], rms, r0, r1;
  MA_1DCHEBYSHEV(false, true, 0, 5, 5, x, values, nullptr, 3, 2, r0, r1, result, row, rms, status);
  for (int jx = 0; jx < 3; ++jx) EXPECT_NEAR(c[ma_index(1, jx + 1, 2)], 2.0f * row[jx], 1e-5f);
  // Evaluated with a Y order of 0 it gives the row back.
  float out[5], table[1 * 3], vec[3];
  MA_CAL_2DCHEBYSHEV(false, xmin, 0.0f, xmax, 1.0f, 3, 2, c, 2, 0, 5, 1, 1, 1, 5, 1, 3, 1, x, row_y,
                     out, table, vec, status);
  EXPECT_EQ(status, ST_GOOD());
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(out[i], values[i], 1e-5f);
}

TEST(Ma2dChebyshev, Faults) {
  ConsoleCapture console;
  const int counts[] = {3, 3}, negative[] = {4, -1};
  const float row_y[] = {0, 1}, x[] = {0, 1, 2, 0, 1, 2}, v[] = {1, 2, 3, 4, 5, 6};
  float c[4], a, b, d, e;
  struct Case {
    const int* counts;
    int max_points, mx, my, kx, ky, code;
  } cases[] = {{counts, 6, 0, 2, 0, 0, 1},  {counts, 6, 2, 0, 0, 0, 2},
               {counts, 6, 2, 2, 2, 0, 17}, {counts, 6, 2, 2, 0, 2, 18},
               {counts, 5, 2, 2, 1, 1, 5},  {negative, 6, 2, 2, 1, 1, 5}};
  for (const auto& f : cases) {
    int result = 0, status = ST_GOOD();
    MA_2DCHEBYSHEV(false, 0, 2, 2, f.counts, row_y, f.max_points, x, v, nullptr, f.mx, f.my, f.kx,
                   f.ky, result, a, b, d, e, c, status);
    EXPECT_EQ(status, kMaBase + f.code);
  }
}

// Rows with too few points or distinct X values for the X order are left
// out of the fits; the rows left must hold more distinct Y values than the
// Y order.  The data lie on a plane, so every fit made must return it.
TEST(Ma2dChebyshev, RowsTooShortForTheXOrderAreLeftOut) {
  const auto plane = [](double x, double y) { return 2.0 + 0.75 * x - 1.5 * y; };
  struct Row {
    float y;
    std::vector<float> x;
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    int kx, ky;
    int result;
  };
  const std::vector<float> full = {0, 1, 2, 3};
  const Case cases[] = {
      {"single points and a flat row among full rows",
       {{0, {2}}, {1, full}, {2, {1, 1, 1}}, {3, full}, {4, {3}}}, 1, 1, 0},
      {"order 0 with single points", {{0, {2}}, {1, full}, {2, {0}}, {3, full}}, 0, 1, 0},
      {"one row left", {{0, {2}}, {1, full}, {2, {1}}}, 1, 1, 0},
      {"every row a single point", {{0, {2}}, {1, {1}}, {2, {3}}}, 0, 0, 1},
      {"two rows left for a Y order of 2", {{0, full}, {1, {1}}, {2, full}}, 1, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<int> counts;
    std::vector<float> row_y, x, values;
    for (const Row& r : k.rows) {
      counts.push_back(static_cast<int>(r.x.size()));
      row_y.push_back(r.y);
      for (float xi : r.x) {
        x.push_back(xi);
        values.push_back(static_cast<float>(plane(xi, r.y)));
      }
    }
    const int rows = static_cast<int>(counts.size());
    std::vector<float> c(3 * 3, -9.0f);
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    int result = -1, status = ST_GOOD();
    MA_2DCHEBYSHEV(false, 0, rows, rows, counts.data(), row_y.data(), static_cast<int>(x.size()),
                   x.data(), values.data(), nullptr, 3, 3, k.kx, k.ky, result, xmin, ymin, xmax,
                   ymax, c.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    ASSERT_EQ(result, k.result);
    // Every point given sets the ranges, rows left out included.
    EXPECT_EQ(xmin, *std::min_element(x.begin(), x.end()));
    EXPECT_EQ(xmax, *std::max_element(x.begin(), x.end()));
    EXPECT_EQ(ymin, row_y.front());
    EXPECT_EQ(ymax, row_y.back());
    if (result != 0) continue;
    // The surface at the full rows: the plane, or for X order 0 its mean
    // over the row (x = 1.5).
    for (const Row& r : k.rows) {
      if (r.x.size() != full.size()) continue;
      for (float xi : full) {
        float out = 0.0f, table[3 * 1], vec[3];
        const float y = r.y;
        MA_CAL_2DCHEBYSHEV(false, xmin, ymin, xmax, ymax, 3, 3, c.data(), k.kx, k.ky, 1, 1, 1, 1,
                           1, 1, k.kx + 1, 1, &xi, &y, &out, table, vec, status);
        ASSERT_EQ(status, ST_GOOD());
        const double want = k.kx == 0 ? plane(1.5, r.y) : plane(xi, r.y);
        EXPECT_NEAR(out, want, 1e-4) << xi << "," << r.y;
      }
    }
  }
}

}  // namespace
