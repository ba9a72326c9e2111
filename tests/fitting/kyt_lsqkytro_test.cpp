// The two-dimensional fit driver: results derived from the fitted model,
// fits against answers the test works out itself, and what it refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int desc(int p, int type, int feature) { return p * 10000 + type * 100 + feature; }

// An image of NX x NY pixels, pixel i spanning i - 1..i, its data made by
// the test, the memory the driver leaves its model in.
struct Image {
  int nx, ny;
  std::vector<float> x_axis, y_axis, data, variances, memory;
  std::vector<std::uint8_t> mask;
  Image(int x, int y)
      : nx(x), ny(y), x_axis(x), y_axis(y), data(x * y, 0.0f), variances(x * y, 1.0f),
        memory(x * y, 0.0f), mask(x * y, 0) {
    for (int i = 0; i < nx; ++i) x_axis[i] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < ny; ++i) y_axis[i] = static_cast<float>(i) + 0.5f;
  }
  float& at(int x, int y) { return data[(y - 1) * nx + (x - 1)]; }
};

struct Feature {
  int type;
  std::vector<float> values;
  std::vector<bool> fixed = {};
};

KytFitModel build(const std::vector<Feature>& features, const KytModelShape& shape,
                  bool all_fixed = false) {
  KytFitModel m;
  int f = 0;
  for (const Feature& feature : features) {
    ++f;
    for (std::size_t p = 0; p < feature.values.size(); ++p) {
      const int k = m.num_parameters++;
      m.values[k] = feature.values[p];
      m.descriptors[k] = desc(static_cast<int>(p) + 1, feature.type, f);
      m.scales[k] = 1.0f;
      m.constrained[k] = all_fixed || (p < feature.fixed.size() && feature.fixed[p]);
      m.names[k] = "P" + std::to_string(k + 1);
    }
  }
  m.shape = shape;
  m.shape.number_features = f;
  return m;
}

class Driver : public ::testing::Test {
 protected:
  void SetUp() override { IO_DATABASE = IoDatabase{}; }
  void TearDown() override { IO_DATABASE = IoDatabase{}; }
  std::string fit(Image& image, KytFitModel& m, int& status, bool weighted = false,
                  float iterations = 11.5f) {
    ConsoleCapture console;
    status = ST_GOOD();
    calls = 0;
    KYT_LSQKYTRO(1e-4f, 1e-4f, image.nx, image.ny, image.x_axis.data(), image.y_axis.data(),
                 image.data.data(), image.variances.data(), image.mask.data(), 1, 1, image.nx,
                 image.ny, weighted, iterations, m, calls, image.memory.data(), status);
    return console.output();
  }
  int calls = 0;
};

TEST_F(Driver, ResultsOfFixedModels) {
  Image image(40, 40);
  int status = 0;
  // A polynomial alone: no result.
  KytFitModel poly = build({{20, {4.0f}}}, KytModelShape{0, 0, 0, 0.0f, 0.0f, 40.0f, 40.0f},
                           true);
  poly.num_results = 3;
  std::string out = fit(image, poly, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_EQ(poly.num_results, 0);
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;  // -10 is no failure
  EXPECT_NE(out.find("INFO: Number of function calls =        0"), std::string::npos) << out;

  // A Gaussian of maximum 100 and sigmas 2 and 3: 2 pi x 600.
  KytFitModel gauss =
      build({{6, {20.0f, 20.0f, 100.0f, 2.0f, 3.0f, 0.3f}}}, KytModelShape{}, true);
  gauss.result_names[0] = "GAU 1 INT";
  out = fit(image, gauss, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  ASSERT_EQ(gauss.num_results, 1);
  EXPECT_NEAR(gauss.result_values[0], 3769.911f, 0.01f);
  EXPECT_EQ(gauss.result_names[0], "GAU 1 INT");

  // No parameter at all: passes the checks, no warning.
  KytFitModel none;
  out = fit(image, none, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
  EXPECT_EQ(none.num_results, 0);
}

// The polar peak of a twin and one on the shared centre: each result is the
// sum of a polar Gaussian over the region, worked out with exp.
TEST_F(Driver, PolarResultsAreSumsOverTheRegion) {
  Image image(64, 64);
  const double cx = 10, cy = 12;
  KytFitModel m = build({{10, {float(cx), float(cy), 40.0f, 30.0f, 50.0f, 1.5f, 0.1f, 20.0f}},
                         {8, {30.0f, 50.0f, 80.0f, 2.0f, 0.05f}}},
                        KytModelShape{}, true);
  int status = 0;
  const std::string out = fit(image, m, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  ASSERT_EQ(m.num_results, 3);
  auto sum = [&](double h, double px, double py, double sr, double sa) {
    const double r0 = std::hypot(px - cx, py - cy), phi0 = std::atan2(py - cy, px - cx);
    double total = 0;
    for (int y = 1; y <= 64; ++y)
      for (int x = 1; x <= 64; ++x) {
        const double xx = x - 0.5, yy = y - 0.5;
        double d = std::atan2(yy - cy, xx - cx) - phi0;
        while (d > kPi) d -= 2 * kPi;
        while (d < -kPi) d += 2 * kPi;
        const double s = std::pow((std::hypot(xx - cx, yy - cy) - r0) / sr, 2) + std::pow(d / sa, 2);
        if (s <= 16.0) total += h * std::exp(-s / 2);
      }
    return total;
  };
  EXPECT_NEAR(m.result_values[0], sum(50, 40, 30, 1.5, 0.1), 2e-3 * m.result_values[0]);
  EXPECT_NEAR(m.result_values[1], sum(20, 40, 30, 1.5, 0.1), 2e-3 * m.result_values[1]);
  EXPECT_NEAR(m.result_values[2], sum(80, 30, 50, 2.0, 0.05), 2e-3 * m.result_values[2]);
}

TEST_F(Driver, RowLineResultsFollowThePeaksAndNeedADirection) {
  Image image(64, 64);
  int status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 32.0f, 32.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  std::vector<float> row = {-3.0f, 3.0f, 32.0f, 32.0f, 32.0f, 48.0f, 0.0f, 0.002f, 0.0f,
                            0.0f,  1.5f, 0.1f};
  for (int o = -3; o <= 3; ++o) row.push_back(100.0f + o);
  KytFitModel m = build({{6, {20.0f, 20.0f, 100.0f, 2.0f, 3.0f, 0.0f}}, {50, row}},
                        KytModelShape{}, true);
  m.result_names[0] = "GAU 1 INT";
  std::string out = fit(image, m, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  ASSERT_EQ(m.num_results, 8);
  EXPECT_EQ(m.result_names[0], "GAU 1 INT");
  EXPECT_EQ(m.result_names[1], "ROW 1I -3");
  EXPECT_EQ(m.result_names[4], "ROW 1I  0");
  EXPECT_EQ(m.result_names[7], "ROW 1I  3");
  // Order 0 lies on the row-line centre's radius (no shift): a polar
  // Gaussian of height 100 at (32, 48) about (32, 32).
  double total = 0;
  for (int y = 1; y <= 64; ++y)
    for (int x = 1; x <= 64; ++x) {
      const double dx = x - 0.5 - 32, dy = y - 0.5 - 32;
      const double d = std::atan2(dy, dx) - kPi / 2;
      const double s = std::pow((std::hypot(dx, dy) - 16) / 1.5, 2) + std::pow(d / 0.1, 2);
      if (s <= 16.0) total += 100 * std::exp(-s / 2);
    }
  EXPECT_NEAR(m.result_values[4], total, 2e-3 * total);

  // The row-line centre on the symmetry centre has no direction: the model
  // cannot be evaluated, and no result is left (none of the earlier fit).
  m.values[6 + 4] = 32.0f;
  m.values[6 + 5] = 32.0f;
  out = fit(image, m, status);
  EXPECT_EQ(status, kKytBase + 21);
  EXPECT_EQ(m.num_results, 0);
  ST_DEF_SYSTEM(status);
  // The same with no sample distance.
  m.values[6 + 5] = 48.0f;
  IO_DATABASE = IoDatabase{};
  out = fit(image, m, status);
  EXPECT_EQ(status, kKytBase + 21);
  EXPECT_EQ(m.num_results, 0);
  ST_DEF_SYSTEM(status);
}

TEST_F(Driver, RotatedRowLineResultsAreAtTheProjectedPeaks) {
  // Rotation 0.5 rad, 0.004 rad between orders: order k lies along the ray
  // turned by t cos(0.5) across and t sin(0.5) up the row's elevation, with
  // t = -0.004 k.  Where the ray meets the detector 0.1 m away sets the
  // peak's radius, and a polar Gaussian's sum over the image grows with it.
  Image image(64, 64);
  int status = ST_GOOD();
  KYT_SET_GEOMETRY(true, 32.0f, 32.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, status);
  const double rotation = 0.5, spacing = 0.004;
  std::vector<float> row = {-3.0f, 3.0f, 32.0f, 32.0f, 32.0f, 48.0f, float(rotation),
                            float(spacing), 0.0f, 0.0f, 1.5f, 0.1f};
  for (int o = -3; o <= 3; ++o) row.push_back(100.0f + o);
  KytFitModel m = build({{50, row}}, KytModelShape{}, true);
  const std::string out = fit(image, m, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  ASSERT_EQ(m.num_results, 7);
  const double d = 0.1, pix = 1e-4, elevation = std::atan(16 * pix / d);
  for (int o : {-3, 0, 3}) {
    const double t = -spacing * o;
    const double a1 = t * std::cos(rotation), a2 = elevation + t * std::sin(rotation);
    // The ray (-sin a1 cos a2, sin a2, cos a1 cos a2) across, along +Y and
    // down the beam, scaled to the detector plane.
    const double beam = std::cos(a1) * std::cos(a2);
    const double across = -std::sin(a1) * std::cos(a2) * d / beam;
    const double along = std::sin(a2) * d / beam;
    const double px = 32 + across / pix, py = 32 + along / pix;
    const double r0 = std::hypot(px - 32, py - 32), phi0 = std::atan2(py - 32, px - 32);
    double total = 0;
    for (int y = 1; y <= 64; ++y)
      for (int x = 1; x <= 64; ++x) {
        const double dx = x - 0.5 - 32, dy = y - 0.5 - 32;
        double dphi = std::atan2(dy, dx) - phi0;
        while (dphi > kPi) dphi -= 2 * kPi;
        while (dphi < -kPi) dphi += 2 * kPi;
        const double s = std::pow((std::hypot(dx, dy) - r0) / 1.5, 2) + std::pow(dphi / 0.1, 2);
        if (s <= 16.0) total += (100.0 + o) * std::exp(-s / 2);
      }
    EXPECT_NEAR(m.result_values[o + 3], total, 2e-3 * total) << o;
  }
}

TEST_F(Driver, StoppedAtTheBudgetStillReportsAndDerives) {
  Image image(40, 40);
  for (int y = 1; y <= 40; ++y)
    for (int x = 1; x <= 40; ++x)
      image.at(x, y) = 50.0f * std::exp(-0.5f * (std::pow((x - 0.5f - 21) / 2.5f, 2) +
                                                 std::pow((y - 0.5f - 19) / 2.5f, 2)));
  KytFitModel m = build({{6, {20.0f, 20.0f, 40.0f, 2.0f, 2.0f, 0.0f}}}, KytModelShape{});
  int status = 0;
  const std::string out = fit(image, m, status, false, 0.5f);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NE(out.find("WARNING: Problem fitting the model to the data"), std::string::npos) << out;
  EXPECT_NE(out.find("INFO: Number of function calls = "), std::string::npos);
  EXPECT_NE(out.find("INFO: Sum of squares = "), std::string::npos);
  EXPECT_EQ(m.num_results, 1);
}

TEST_F(Driver, UnusableScaleOrVarianceIsRefusedOrLeftOut) {
  Image image(30, 30);
  KytFitModel m = build({{6, {15.0f, 15.0f, 40.0f, 2.0f, 2.0f, 0.0f}}}, KytModelShape{});
  m.scales[2] = 0.0f;
  m.names[2] = "GAU 1 MAX";
  int status = 0;
  std::string out = fit(image, m, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(out.find("GAU 1 MAX) has a scale of 0 or not a number: nothing fitted"),
            std::string::npos)
      << out;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m.values[2], 40.0f);
  m.scales[2] = NAN;
  fit(image, m, status);
  EXPECT_EQ(calls, 0);

  // Weighted: the elements without a positive variance take no part.
  m.scales[2] = 1.0f;
  image.variances[0] = 0.0f;
  image.variances[5] = -1.0f;
  image.variances[7] = 0.0f;
  image.mask[7] = 1;  // already masked: not counted
  image.data[0] = 1e30f;
  out = fit(image, m, status, true);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(out.find("WARNING: 2 elements with a variance not above 0 take no part in the fit"),
            std::string::npos)
      << out;
  EXPECT_TRUE(std::isfinite(m.values[2]));
  EXPECT_EQ(image.mask[0], 0);  // the caller's mask is not touched
}

TEST_F(Driver, BadArgumentsChangeNothing) {
  Image image(10, 10);
  KytFitModel m = build({{6, {5.0f, 5.0f, 4.0f, 1.0f, 1.0f, 0.0f}}}, KytModelShape{});
  struct Case {
    int xs, ys, xe, ye, npar, code;
  };
  for (const Case& c : std::vector<Case>{{0, 1, 10, 10, 6, 5},
                                         {1, 1, 11, 10, 6, 5},
                                         {1, 3, 10, 2, 6, 6},
                                         {1, 1, 10, 10, 201, 5}}) {
    ConsoleCapture console;
    int status = ST_GOOD();
    m.num_parameters = c.npar;
    KYT_LSQKYTRO(1e-4f, 1e-4f, 10, 10, image.x_axis.data(), image.y_axis.data(),
                 image.data.data(), nullptr, image.mask.data(), c.xs, c.ys, c.xe, c.ye, false,
                 11.5f, m, calls, image.memory.data(), status);
    EXPECT_EQ(status, kKytBase + c.code);
    EXPECT_EQ(m.values[0], 5.0f);
  }
}

// An elliptical Gaussian on a flat background, made with exp: the fit from
// starts 15 % off finds it.
TEST_F(Driver, FitsAnEllipticalGaussianOnABackground) {
  Image image(64, 64);
  const double h = 1000, xc = 30.2, yc = 33.7, s1 = 3, s2 = 5, angle = 0.5, background = 20;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int y = 1; y <= 64; ++y)
    for (int x = 1; x <= 64; ++x) {
      const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
      const double u = (c * dx + s * dy) / s1, v = (-s * dx + c * dy) / s2;
      image.at(x, y) = static_cast<float>(background + h * std::exp(-(u * u + v * v) / 2));
    }
  KytFitModel m = build({{20, {80.0f}},
                         {6, {float(xc * 1.15), float(yc * 0.85), float(h * 1.15),
                              float(s1 * 0.85), float(s2 * 1.15), float(angle * 1.15)}}},
                        KytModelShape{0, 0, 0, 0.0f, 0.0f, 64.0f, 64.0f});
  m.scales[3] = 16.0f;  // 0.5 sqrt(maximum)
  m.scales[6] = 0.17477f;
  int status = 0;
  const std::string out = fit(image, m, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  EXPECT_NEAR(m.values[1], xc, 0.01);
  EXPECT_NEAR(m.values[2], yc, 0.01);
  EXPECT_NEAR(m.values[4], s1, 0.005 * s1);
  EXPECT_NEAR(m.values[5], s2, 0.005 * s2);
  EXPECT_NEAR(m.values[6], angle, 0.005 * angle);
  EXPECT_NEAR(m.values[0] / 4, background, 0.1);  // halved in X and in Y
  ASSERT_EQ(m.num_results, 1);
  EXPECT_NEAR(m.result_values[0], 94247.8, 0.005 * 94247.8);
}

// A (2, 1) Chebyshev surface with seeded noise: the fitted coefficients are
// those of the test's own least-squares solution.
TEST_F(Driver, PolynomialFitIsTheLeastSquaresSolution) {
  constexpr int kN = 48;
  Image image(kN, kN);
  const double x0 = 0, x1 = kN, y0 = 0, y1 = kN;
  const std::array<double, 6> truth = {40.0, 6.0, -3.0, 5.0, 1.5, -2.0};  // i fastest
  auto basis = [&](int k, double x, double y) {
    const int i = k % 3, j = k / 3;
    const double xp = (2 * x - (x0 + x1)) / (x1 - x0), yp = (2 * y - (y0 + y1)) / (y1 - y0);
    const double tx = i == 0 ? 0.5 : i == 1 ? xp : 2 * xp * xp - 1;
    const double ty = j == 0 ? 0.5 : yp;
    return tx * ty;
  };
  std::mt19937 random(1234);
  std::normal_distribution<double> noise(0.0, 0.5);
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      double v = 0;
      for (int k = 0; k < 6; ++k) v += truth[k] * basis(k, x - 0.5, y - 0.5);
      image.at(x, y) = static_cast<float>(v + noise(random));
    }
  // Normal equations in double, solved by Gaussian elimination.
  double a[6][7] = {};
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      double b[6];
      for (int k = 0; k < 6; ++k) b[k] = basis(k, x - 0.5, y - 0.5);
      for (int r = 0; r < 6; ++r) {
        for (int q = 0; q < 6; ++q) a[r][q] += b[r] * b[q];
        a[r][6] += b[r] * image.at(x, y);
      }
    }
  for (int p = 0; p < 6; ++p)
    for (int r = p + 1; r < 6; ++r) {
      const double f = a[r][p] / a[p][p];
      for (int q = p; q < 7; ++q) a[r][q] -= f * a[p][q];
    }
  std::array<double, 6> want{};
  for (int p = 5; p >= 0; --p) {
    double v = a[p][6];
    for (int q = p + 1; q < 6; ++q) v -= a[p][q] * want[q];
    want[p] = v / a[p][p];
  }
  KytFitModel m = build({{20, {30.0f, 4.0f, -2.0f, 4.0f, 1.0f, -1.0f}}},
                        KytModelShape{0, 2, 1, float(x0), float(y0), float(x1), float(y1)});
  int status = 0;
  const std::string out = fit(image, m, status);
  ASSERT_EQ(status, ST_GOOD()) << out;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(m.values[k], want[k], 1e-4 * 40.0) << k;
}

}  // namespace
