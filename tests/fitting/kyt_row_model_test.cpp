// The one-dimensional row model against values the test works out itself
// (exp, erfc, a quadrature of the Voigt integral, Chebyshev polynomials by
// their cosine form).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kyt.h"
#include "voigt_reference.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The decimal digits pack the four fields, so `type` and `feature` must stay below 100 and `p`
// below 1000 or they spill into the next field. For example `descriptor(1, 2, 1, 2)` gives
// 20010201.
int descriptor(int p, int type, int feature, int conversion = 0) {
  return conversion * 10000000 + p * 10000 + type * 100 + feature;
}

struct Row {
  int n;
  std::vector<float> x_axis, model;
  explicit Row(int size, float fill = 0.0f) : n(size), x_axis(size), model(size, fill) {
    // X values run 10, 12, 14 and so on, unlike the element centres 0.5, 1.5, so a feature
    // computed on the wrong coordinate gives visibly different values.
    for (int i = 0; i < n; ++i) x_axis[i] = 10.0f + 2.0f * static_cast<float>(i);
  }
};

// Evaluates the features of the parameter set over the whole row through the
// fit's model callable.
std::vector<float> evaluate(const KytRowModelShape& shape, const std::vector<int>& descriptors,
                            std::vector<float> parameters, Row& row, int first = 1,
                            int last = 0) {
  // `first` and `last` are 1-based and inclusive; a `last` of 0 stands for the end of the row.
  if (last == 0) last = row.n;
  // The callable is built from raw pointers into `descriptors` and `row`, which both outlive its
  // one call below.
  ModelFunction f = kyt_funnusk_model(shape, 200, descriptors.data(), row.x_axis.data());
  int status = ST_GOOD();
  // A nonzero start value, so the check for 0 afterwards proves that the model set it.
  int termination = 7;
  f(false, row.n, 1, nullptr, nullptr, first, 1, last, 1, nullptr, nullptr, nullptr, nullptr,
    static_cast<int>(parameters.size()), parameters.data(), row.n, 1, true, termination,
    row.model.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(termination, 0);
  return row.model;
}

TEST(RowModel, NoFeaturesGivesZerosOverTheRegionOnly) {
  Row row(20, 9.0f);
  // The fill of 9 marks elements the model must leave alone: 5 to 12 become 0, the others keep 9.
  const auto model = evaluate(KytRowModelShape{}, {}, {}, row, 5, 12);
  for (int i = 1; i <= 20; ++i)
    EXPECT_EQ(model[i - 1], (i >= 5 && i <= 12) ? 0.0f : 9.0f) << i;
}

TEST(RowModel, PeaksMatchTheirFormulas) {
  // Feature 1 a Gaussian, feature 2 a Lorentzian, parameters out of order.
  const std::vector<int> d{descriptor(3, 3, 2), descriptor(1, 2, 1, 2), descriptor(2, 3, 2),
                           descriptor(2, 2, 1), descriptor(1, 3, 2, 2), descriptor(3, 2, 1, 1)};
  // Each value belongs to the descriptor at the same index: 30.3, 500 and 4.2 are the Gaussian's
  // position, height and width, and 70, 300 and 3 the Lorentzian's.
  const std::vector<float> p{3.0f, 30.3f, 300.0f, 500.0f, 70.0f, 4.2f};
  Row row(128);
  const auto model = evaluate(KytRowModelShape{2, 0, 0.0f, 1.0f, 1e-4f}, d, p, row);
  for (int i = 1; i <= 128; ++i) {
    const double x = i - 0.5;
    const double ug = std::abs(x - 30.3) / 4.2, ul = std::abs(x - 70.0) / 3.0;
    // The cut-offs matter for the Lorentzian: at 15 widths it is still 300 / 226, about 1.3, well
    // above the tolerance of 0.2. The Gaussian at 5 widths is down to about 0.002.
    const double expected = (ug < 5.0 ? 500.0 * std::exp(-ug * ug / 2) : 0.0) +
                            (ul < 15.0 ? 300.0 / (1.0 + ul * ul) : 0.0);
    EXPECT_NEAR(model[i - 1], expected, 0.2) << i;
  }
}

TEST(RowModel, SmallOrNegativeHeightsAndWidthsCountAsTheSmallestValue) {
  Row row(40);
  // A negative height: the Gaussian is 1e-37 high.
  auto model = evaluate(KytRowModelShape{1}, {descriptor(1, 2, 1), descriptor(2, 2, 1),
                                             descriptor(3, 2, 1)},
                        {20.5f, -50.0f, 3.0f}, row);
  EXPECT_NEAR(model[20], 1.0e-37f, 1e-40f);
  EXPECT_GT(model[20], 0.0f);
  // A width driven below 0: only the element whose centre is the peak's.
  Row row2(40);
  model = evaluate(KytRowModelShape{1}, {descriptor(1, 2, 1), descriptor(2, 2, 1),
                                         descriptor(3, 2, 1)},
                   {20.5f, 50.0f, -1.0f}, row2);
  // Element 21 has its centre at 20.5, exactly the peak position, so it alone keeps the full
  // height.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(model[i - 1], i == 21 ? 50.0f : 0.0f) << i;
}

TEST(RowModel, VoigtianAndItsLimits) {
  const std::vector<int> voigt{descriptor(1, 4, 1), descriptor(2, 4, 1), descriptor(3, 4, 1),
                               descriptor(4, 4, 1)};
  const std::vector<int> lorentz{descriptor(1, 3, 1), descriptor(2, 3, 1), descriptor(3, 3, 1)};
  const std::vector<int> gauss{descriptor(1, 2, 1), descriptor(2, 2, 1), descriptor(3, 2, 1)};
  const KytRowModelShape one{1};
  Row a(64), b(64), c(64), e(64), g(64);
  // The comparison is exact, so a negligible Gaussian width has to give the very same floats as
  // the plain Lorentzian, not just close ones.
  EXPECT_EQ(evaluate(one, voigt, {30.2f, 100.0f, 1e-11f, 2.5f}, a),
            evaluate(one, lorentz, {30.2f, 100.0f, 2.5f}, b));
  EXPECT_EQ(evaluate(one, voigt, {30.2f, 100.0f, 2.5f, 0.0f}, c),
            evaluate(one, gauss, {30.2f, 100.0f, 2.5f}, e));

  const double s = 2.0, w = 1.5, h = 200.0, centre = 32.5;
  const auto model = evaluate(one, voigt, {32.5f, 200.0f, 2.0f, 1.5f}, g);
  const double y = w / (std::sqrt(2.0) * s);
  const double peak = std::exp(y * y) * std::erfc(y);  // Re w(iy)
  // Checks the quadrature helper against the closed form at the centre before it serves as the
  // reference away from it.
  EXPECT_NEAR(voigt_re_w(0.0, y), peak, 1e-5);
  for (int i : {33, 36, 40, 50}) {
    // Dividing by `peak` makes `h` the height at the centre: element 33 lies at 32.5, so its
    // expected value is exactly 200.
    const double expected = h * voigt_re_w((i - 0.5 - centre) / (std::sqrt(2.0) * s), y) / peak;
    EXPECT_NEAR(model[i - 1], expected, 1e-3 * h) << i;
  }
}

TEST(RowModel, PolynomialOnTheXValuesHeldAtTheEndsOfItsRange) {
  Row row(30);  // X = 10, 12, ..., 68
  auto model = evaluate(KytRowModelShape{1, 0, 10.0f, 68.0f}, {descriptor(1, 5, 1, 6)},
                        {40.0f}, row);
  // The constant term counts half, so the parameter 40 gives 20 everywhere.
  for (float v : model) EXPECT_FLOAT_EQ(v, 20.0f);

  // Order 2 on 20..50: a1 / 2 + a2 T1(t) + a3 T2(t), t limited to -1..1.
  Row row2(30);
  model = evaluate(KytRowModelShape{1, 2, 20.0f, 50.0f},
                   {descriptor(3, 5, 1), descriptor(1, 5, 1, 6), descriptor(2, 5, 1)},
                   {1.5f, 4.0f, -3.0f}, row2);
  for (int i = 1; i <= 30; ++i) {
    const double x = row2.x_axis[i - 1];
    // X = 10 gives t = -1.67, held at -1, so the first element is 2 + 3 + 1.5 = 6.5.
    const double t = std::clamp((2 * x - 20.0 - 50.0) / 30.0, -1.0, 1.0);
    EXPECT_NEAR(model[i - 1], 2.0 - 3.0 * t + 1.5 * (2 * t * t - 1), 1e-5) << i;
  }
}

TEST(RowModel, DecayAndSinusoid) {
  const std::vector<int> d{descriptor(1, 13, 1), descriptor(2, 13, 1), descriptor(3, 13, 1),
                           descriptor(1, 14, 2), descriptor(2, 14, 2), descriptor(3, 14, 2)};
  Row row(60);
  const auto model = evaluate(KytRowModelShape{2}, d, {20.0f, 80.0f, 6.0f, 5.0f, 7.0f, 12.0f},
                              row);
  for (int i = 1; i <= 60; ++i) {
    const double x = i - 0.5;
    const double expected =
        80.0 * std::exp(-std::log(2.0) * (x - 20.0) / 6.0) + 7.0 * std::cos(2 * kPi * (x - 5.0) / 12.0);
    // The tolerance is relative for large values, as the decay also grows before its origin (about
    // 761 at element 1), and absolute where the sum is near 0.
    EXPECT_NEAR(model[i - 1], expected, 1e-4 * std::max(1.0, std::abs(expected))) << i;
  }
}

TEST(RowModel, DecayFarBeforeItsOriginStaysFinite) {
  // Half-life one pixel, 200 elements before the origin: 2^200 overflows a
  // float; the decay stays finite instead.
  for (float scale : {1.0f, 3.0e30f}) {
    // With the scale 3e30 the product passes the float range about 27 half-lives before the
    // origin, so limiting the exponential alone would not be enough.
    Row row(300);
    const auto model = evaluate(KytRowModelShape{1},
                                {descriptor(1, 13, 1), descriptor(2, 13, 1), descriptor(3, 13, 1)},
                                {250.0f, scale, 1.0f}, row);
    for (int i = 1; i <= 300; ++i) {
      ASSERT_TRUE(std::isfinite(model[i - 1])) << scale << " " << i;
      EXPECT_GT(model[i - 1], 0.0f);
    }
    // Element 250 has its centre at 249.5, half a half-life before the origin, hence the factor
    // 2^0.5; near the origin the decay must still be accurate.
    EXPECT_NEAR(model[249], scale * std::pow(2.0, 0.5), 1e-5 * scale);
  }
}

}  // namespace
