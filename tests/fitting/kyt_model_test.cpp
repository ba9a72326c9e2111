// The two-dimensional feature model and the row-line, against values the
// test works out itself with exp (no tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Builds small feature models, has the library evaluate them into a square image and compares the
// pixels with closed-form values. Model::add fills parallel lists of values and descriptors,
// evaluate hands them with a KytModelShape to KYT_FUNKYTRO, and the expected figures come from
// polar_value, ray_hit or formulas in the test body. The row-line tests that call KYT_ROWLINE or
// KYT_INPUTROWLINE directly supply the sample distance through the global IO_DATABASE, so they
// reset it at both ends to keep one test's settings out of the next. Faults are checked as status
// codes counted from kKytBase.
constexpr double kPi = 3.14159265358979323846;

// Packs three numbers into decimal fields: parameter 2 of feature 1, of type 6, becomes 20000 +
// 600 + 1 = 20601. Type and feature have two digits each, so a value of 100 or more would spill
// into the field above.
int descriptor(int p, int type, int feature) { return p * 10000 + type * 100 + feature; }

// A square image of N pixels a side, pixel i spanning i - 1..i.
struct Image {
  int n;
  std::vector<float> x_axis, y_axis, model;
  explicit Image(int size) : n(size), x_axis(size), y_axis(size), model(size * size, 0.0f) {
    // Element i holds the centre of 1-based pixel i + 1, which is why the tests below write the
    // centre of pixel x as x - 0.5.
    for (int i = 0; i < n; ++i) x_axis[i] = y_axis[i] = static_cast<float>(i) + 0.5f;
  }
  // Takes 1-based pixel numbers with X running fastest: for n = 20, at(3, 5) reads element 4 * 20
  // + 2 = 82. Nothing checks the range.
  float at(int x, int y) const { return model[(y - 1) * n + (x - 1)]; }
};

// A polar Gaussian at pixel centre (x, y), worked out with exp.
double polar_value(double x, double y, double h, double px, double py, double cx, double cy,
                   double sr, double sa) {
  // The peak is separable in radius and azimuth about (cx, cy), so both the pixel and the peak
  // position are first turned into polar coordinates about that centre.
  const double r = std::hypot(x - cx, y - cy), r0 = std::hypot(px - cx, py - cy);
  const double phi = std::atan2(y - cy, x - cx);
  // A peak on the centre itself has no direction; azimuth 0 is the convention used for it.
  const double phi0 = (px == cx && py == cy) ? 0.0 : std::atan2(py - cy, px - cx);
  // Two atan2 results can differ by nearly a full turn although the directions are close: 3.1 and
  // -3.1 give 6.2, which the loops below bring to about -0.083. Without this a peak near the
  // negative X direction would lose one side.
  double d = phi - phi0;
  while (d > kPi) d -= 2 * kPi;
  while (d < -kPi) d += 2 * kPi;
  const double s = std::pow((r - r0) / sr, 2) + std::pow(d / sa, 2);
  // The cut is on the combined distance, 4 sigma in all, and not on each axis. At the edge the
  // value is still h * exp(-8), about 0.034 for h = 100, which is more than the 0.01 tolerance of
  // the polar test, so the cut itself is tested too.
  return s <= 16.0 ? h * std::exp(-s / 2) : 0.0;
}

// values and descriptors run in parallel, one descriptor per value. Features are appended whole
// and parameter numbers follow from the position in the list given to add, starting at 1.
struct Model {
  std::vector<float> values;
  std::vector<int> descriptors;
  void add(int type, int feature, const std::vector<float>& v) {
    for (std::size_t p = 0; p < v.size(); ++p) {
      values.push_back(v[p]);
      descriptors.push_back(descriptor(static_cast<int>(p) + 1, type, feature));
    }
  }
};

// Evaluates over the full image, region 1, 1 to n, n. The sample distance of 0.1 goes in through
// the context here, so models with a row-line need no entry in IO_DATABASE. The caller must set
// status to ST_GOOD() first and read the outcome from it.
void evaluate(const Model& m, const KytModelShape& shape, Image& image, int& status) {
  KytFeatureContext context;
  context.have_distance = true;
  context.sample_distance = 0.1f;
  KYT_FUNKYTRO(context, shape, 200, m.descriptors.data(), static_cast<int>(m.values.size()),
               m.values.data(), image.n, image.n, 1, 1, image.n, image.n, image.x_axis.data(),
               image.y_axis.data(), image.model.data(), status);
}

TEST(FeatureModel, NoFeaturesGiveZeros) {
  Image image(20);
  // The 7.0 fill makes the zeros prove something: the evaluation has to clear the image itself,
  // even with nothing to add.
  std::fill(image.model.begin(), image.model.end(), 7.0f);
  Model m;
  // A complete Gaussian is supplied but the shape counts no features, so the count in the shape
  // decides what is evaluated, not the length of the lists.
  m.add(6, 1, {10, 10, 5, 2, 2, 0});
  KytModelShape shape;  // no features
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  EXPECT_EQ(status, ST_GOOD());
  for (float v : image.model) ASSERT_EQ(v, 0.0f);
}

TEST(FeatureModel, EllipticalGaussianMatchesExp) {
  Image image(64);
  Model m;
  const double h = 250.0, xc = 30.3, yc = 33.1, s1 = 4.0, s2 = 2.5, ang = 0.4;
  m.add(6, 1, {float(xc), float(yc), float(h), float(s1), float(s2), float(ang)});
  KytModelShape shape;
  shape.number_features = 1;
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 1; y <= image.n; ++y)
    for (int x = 1; x <= image.n; ++x) {
      const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
      const double a = std::fabs(dx * std::cos(ang) + dy * std::sin(ang)) / s1;
      const double b = std::fabs(-dx * std::sin(ang) + dy * std::cos(ang)) / s2;
      // Here the cut is a box, 4 sigma along each ellipse axis separately, unlike the combined cut
      // of polar_value. On the middle of a box side the Gaussian is still 250 * exp(-8), about
      // 0.084, against a tolerance of 0.025, so a cut in another place would fail.
      const double want = (a <= 4 && b <= 4) ? h * std::exp(-a * a / 2) * std::exp(-b * b / 2)
                                             : 0.0;
      ASSERT_NEAR(image.at(x, y), want, 1e-4 * h) << x << "," << y;
    }
}

TEST(FeatureModel, OneSigmaAlongAnAxisIsExpMinusHalf) {
  Image image(40);
  Model m;
  // 20.5 is exactly the centre of pixel 21, so the pixels checked below lie a whole number of
  // pixels from the peak and need no allowance for sub-pixel offsets.
  m.add(6, 1, {20.5f, 20.5f, 1.0f, 3.0f, 2.0f, 0.0f});
  KytModelShape shape;
  shape.number_features = 1;
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(image.at(24, 21), std::exp(-0.5), 1e-6);  // 3 pixels = sigma1 along X
  EXPECT_NEAR(image.at(21, 23), std::exp(-0.5), 1e-6);  // 2 pixels = sigma2 along Y
  EXPECT_NEAR(image.at(21, 21), 1.0, 1e-6);
}

TEST(FeatureModel, NegativeHeightIsInvisible) {
  Image image(30);
  Model m;
  m.add(6, 1, {15, 15, -50, -2, 3, 0});
  KytModelShape shape;
  shape.number_features = 1;
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  EXPECT_EQ(status, ST_GOOD());
  // The bound is tiny but not zero, so a remnant too small to matter is accepted; the polar test
  // with negative widths asks for exact zeros.
  for (float v : image.model) ASSERT_LT(std::fabs(v), 1e-30f);
}

// Polar Gaussians of every form, with the shared centre taken from the
// feature before; the expected image is summed here with exp.
TEST(FeatureModel, PolarGaussiansMatchExp) {
  Image image(80);
  Model m;
  const double cx = 40.2, cy = 38.7;
  // Type 7 carries its own centre, then peak position, height, radial and azimuthal widths. Type 8
  // drops the centre, and types 10 and 11 repeat the two forms with one more height for a second
  // peak. The order of the features matters: feature 2 uses the centre of feature 1, and feature 4
  // that of feature 3.
  m.add(7, 1, {float(cx), float(cy), 60.0f, 45.0f, 100.0f, 2.0f, 0.08f});
  m.add(8, 2, {25.0f, 30.0f, 70.0f, 1.5f, 0.1f});
  m.add(10, 3, {30.0f, 30.0f, 35.0f, 20.0f, 80.0f, 2.5f, 0.12f, 40.0f});
  m.add(11, 4, {22.0f, 45.0f, 50.0f, 1.8f, 0.2f, 25.0f});
  KytModelShape shape;
  shape.number_features = 4;
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 1; y <= image.n; ++y)
    for (int x = 1; x <= image.n; ++x) {
      const double px = x - 0.5, py = y - 0.5;
      double want = polar_value(px, py, 100, 60, 45, cx, cy, 2.0, 0.08);
      want += polar_value(px, py, 70, 25, 30, cx, cy, 1.5, 0.1);
      want += polar_value(px, py, 80, 35, 20, 30, 30, 2.5, 0.12);
      // The second peak is the first one reflected through the centre: (35, 20) about (30, 30)
      // goes to (60 - 35, 60 - 20) = (25, 40), with the same widths and the last parameter as its
      // height.
      want += polar_value(px, py, 40, 25, 40, 30, 30, 2.5, 0.12);
      want += polar_value(px, py, 50, 22, 45, 30, 30, 1.8, 0.2);
      want += polar_value(px, py, 25, 38, 15, 30, 30, 1.8, 0.2);
      ASSERT_NEAR(image.at(x, y), want, 1e-4 * 100) << x << "," << y;
    }
}

// A fit's trial step can make a width negative: it adds nothing, and the
// evaluation goes on.
TEST(FeatureModel, NegativePolarSigmaAddsNothing) {
  Image image(30);
  Model m;
  // The two features split the cases: a negative radial width in the form with its own centre, and
  // a negative azimuthal width in the paired form that borrows one.
  m.add(7, 1, {15, 15, 25, 15, 10, -1.0f, 0.1f});
  m.add(11, 2, {20, 15, 10, 1.0f, -0.1f, 5});
  KytModelShape shape;
  shape.number_features = 2;
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  EXPECT_EQ(status, ST_GOOD());
  for (float v : image.model) ASSERT_EQ(v, 0.0f);
}

// Plane c00/4 + c10/2 x' + c01/2 y' + c11 x'y' (halved constant terms), with
// the range clamped outside.
TEST(FeatureModel, PolynomialSurfaceMatchesChebyshevSeries) {
  Image image(20);
  Model m;
  const double c00 = 8, c10 = 2, c01 = -4, c11 = 1.5;
  m.add(20, 1, {float(c00), float(c10), float(c01), float(c11)});
  // The shape lists the number of features, X order, Y order, then the range as X minimum, Y
  // minimum, X maximum, Y maximum. The coefficients run with the X order fastest: c00, c10, c01,
  // c11.
  KytModelShape shape{1, 1, 1, 2.0f, 3.0f, 12.0f, 15.0f};
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 1; y <= image.n; ++y)
    for (int x = 1; x <= image.n; ++x) {
      // Maps 2..12 to -1..1, with 14 the sum and 10 the difference of the limits; Y does the same
      // with 3..15. Pixel 20 lies beyond both ranges and is held at xp = yp = 1.
      const double xp = std::clamp((2.0 * (x - 0.5) - 14.0) / 10.0, -1.0, 1.0);
      const double yp = std::clamp((2.0 * (y - 0.5) - 18.0) / 12.0, -1.0, 1.0);
      // The series is summed over Y first and then over X, each pass taking half of its constant
      // term, so c00 is halved twice. At xp = yp = 1: g0 = 8 - 4 - 4 = 0, g1 = 2 + 1.5 - 1 = 2.5
      // and want = 2.5.
      const double g0 = c00 + c01 * yp - c00 / 2, g1 = c10 + c11 * yp - c10 / 2;
      const double want = g0 + g1 * xp - g0 / 2;
      ASSERT_NEAR(image.at(x, y), want, 1e-5) << x << "," << y;
    }
}

TEST(FeatureModel, PolynomialOrderLimits) {
  struct Case {
    // Order 39 is the highest accepted in either direction. With both too high the X code comes
    // back, so X is tested before Y.
    int x_order, y_order, status;
  } cases[] = {{39, 39, ST_GOOD()}, {40, 0, kKytBase + 9}, {0, 40, kKytBase + 10},
               {40, 40, kKytBase + 9}};
  for (const Case& c : cases) {
    Image image(8);
    Model m;
    m.add(20, 1, {2.0f});  // only the constant carried: the rest count as 0
    KytModelShape shape{1, c.x_order, c.y_order, 0.0f, 0.0f, 8.0f, 8.0f};
    int status = ST_GOOD();
    evaluate(m, shape, image, status);
    EXPECT_EQ(status, c.status) << c.x_order << " " << c.y_order;
    if (c.status == ST_GOOD()) {
      EXPECT_NEAR(image.at(3, 5), 0.5, 1e-5);  // c00 / 4
    } else {
      for (float v : image.model) ASSERT_EQ(v, 0.0f);
    }
  }
}

TEST(FeatureModel, FunTypeFindsParameterOne) {
  // The entry for feature 1 at place 1 is its parameter 2, and place 2 is parameter 1 of another
  // feature, so both fields have to match before place 3 is the answer. The index returned counts
  // from 1.
  const std::vector<int> d = {descriptor(2, 6, 1), descriptor(1, 7, 2), descriptor(1, 6, 1)};
  int type = -1, index = -1, status = ST_GOOD();
  KYT_FUNTYPE(200, d.data(), 3, 1, type, index, status);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(index, 3);
  // An absent feature is not a fault: type and index come back as 0 and the status stays good.
  KYT_FUNTYPE(200, d.data(), 3, 5, type, index, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, 0);
  EXPECT_EQ(index, 0);
  // The first argument is the limit on the number of parameters; 3 of them against a limit of 2 is
  // refused.
  KYT_FUNTYPE(2, d.data(), 3, 1, type, index, status);
  EXPECT_EQ(status, kKytBase + 5);
}

TEST(FeatureModel, PolarIntegralIsThePixelSum) {
  Image image(60);
  std::vector<float> work(50 * 55, -1.0f);
  float integrated = 0.0f;
  int status = ST_GOOD();
  KYT_PGAUINT(60, 60, 5, 3, 50, 55, image.x_axis.data(), image.y_axis.data(), 30.0f, 40.0f, 20.0f,
              25.0f, 30.0f, 2.0f, 0.15f, work.data(), integrated, status);
  ASSERT_EQ(status, ST_GOOD());
  double sum = 0.0;
  for (int y = 3; y <= 55; ++y)
    for (int x = 5; x <= 50; ++x)
      sum += polar_value(x - 0.5, y - 0.5, 30, 40, 20, 25, 30, 2.0, 0.15);
  EXPECT_NEAR(integrated, sum, 1e-4 * sum);
  status = ST_GOOD();
  // Only the X end differs from the call above: 61 in an image 60 pixels wide.
  KYT_PGAUINT(60, 60, 5, 3, 61, 55, image.x_axis.data(), image.y_axis.data(), 30.0f, 40.0f,
              20.0f, 25.0f, 30.0f, 2.0f, 0.15f, work.data(), integrated, status);
  EXPECT_EQ(status, kKytBase + 5);
}

// The whole model, evaluated in row blocks, equals feature-by-feature
// evaluation over the whole region bit for bit.
TEST(FeatureModel, BlockEvaluationEqualsTheSequentialSum) {
  Image image(100);
  Model m;
  m.add(20, 1, {4.0f, 1.0f, -0.5f, 0.3f, 0.2f, 0.1f});
  m.add(6, 2, {40.2f, 55.7f, 90.0f, 7.0f, 4.0f, 0.7f});
  // This pair has a centre of its own, which feature 4 then borrows; the order in which features
  // are evaluated therefore shows in the result.
  m.add(10, 3, {50.0f, 50.0f, 70.0f, 30.0f, 60.0f, 2.0f, 0.15f, 30.0f});
  m.add(8, 4, {20.0f, 60.0f, 45.0f, 1.5f, 0.2f});
  KytModelShape shape{4, 2, 1, 0.0f, 0.0f, 100.0f, 100.0f};
  int status = ST_GOOD();
  evaluate(m, shape, image, status);
  ASSERT_EQ(status, ST_GOOD());
  std::vector<float> sequential(100 * 100, 0.0f);
  // One context serves all four calls, because feature 4 has no centre among its parameters and
  // depends on what was evaluated before it. A new context for each feature would cut that link.
  KytFeatureContext context;
  for (int feature = 1; feature <= 4; ++feature)
    KYT_FEATURE(context, 0.0f, 0.0f, feature, 200, m.values.data(), m.descriptors.data(),
                static_cast<int>(m.values.size()), 100, 100, 1, 1, 100, 100, 2, 1, 0.0f, 0.0f,
                100.0f, 100.0f, image.x_axis.data(), image.y_axis.data(), sequential.data(),
                status);
  ASSERT_EQ(status, ST_GOOD());
  // Comparing bytes allows no rounding difference, so the blocks must add the features to a pixel
  // in the same order as here.
  EXPECT_EQ(std::memcmp(sequential.data(), image.model.data(), sequential.size() * 4), 0);
}

// The model as the fitter's model function: a Gaussian on a flat
// background, generated here with exp, is recovered from offset starts.
TEST(FeatureModel, FitterRecoversAGaussianOnABackground) {
  constexpr int n = 48;
  std::vector<float> axis(n), data(n * n);
  for (int i = 0; i < n; ++i) axis[i] = i + 0.5f;
  const double xc = 22.3, yc = 26.8, h = 120.0, s1 = 4.2, s2 = 2.6, ang = 0.5, back = 7.0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double dx = x + 0.5 - xc, dy = y + 0.5 - yc;
      const double u = (dx * std::cos(ang) + dy * std::sin(ang)) / s1;
      const double w = (-dx * std::sin(ang) + dy * std::cos(ang)) / s2;
      data[y * n + x] = static_cast<float>(back + h * std::exp(-(u * u + w * w) / 2));
    }
  const std::vector<int> descriptors = {descriptor(1, 20, 1), descriptor(1, 6, 2),
                                        descriptor(2, 6, 2),  descriptor(3, 6, 2),
                                        descriptor(4, 6, 2),  descriptor(5, 6, 2),
                                        descriptor(6, 6, 2)};
  // A constant surface c00 counts a quarter.
  std::vector<float> p = {20.0f, 21.0f, 28.0f, 100.0f, 3.5f, 3.0f, 0.3f};
  // One scale for each parameter, in the order of descriptors: the surface constant, then the
  // Gaussian's X, Y, height, two widths and angle.
  const std::vector<float> scales = {1.0f, 0.5f, 0.5f, 5.0f, 0.2f, 0.2f, 0.05f};
  bool fixed[7] = {};
  KytModelShape shape{2, 0, 0, 0.0f, 0.0f, float(n), float(n)};
  std::vector<float> model(n * n);
  int result = 0, calls = 0, status = ST_GOOD();
  float ssq = 0.0f;
  MA_MODELFIT(0, kyt_funkytro_model(shape, 200, descriptors.data(), axis.data(), axis.data()),
              false, false, true, n, n, data.data(), nullptr, nullptr, 1, 1, n, n, 1, 2000, 1e-6f,
              100.0f, 5e-7f, nullptr, nullptr, nullptr, nullptr, 7, fixed, scales.data(), n, n,
              true, p.data(), model.data(), result, calls, ssq, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_LE(result, 0);
  // The constant starts at 20, a background of 5, and has to reach about 28 for the true 7.
  EXPECT_NEAR(p[0] / 4, back, 0.05);
  EXPECT_NEAR(p[1], xc, 0.01);
  EXPECT_NEAR(p[2], yc, 0.01);
  EXPECT_NEAR(p[3], h, 0.5);
  EXPECT_NEAR(p[4], s1, 0.02);
  EXPECT_NEAR(p[5], s2, 0.02);
  EXPECT_NEAR(p[6], ang, 0.01);
}

// Row-line: the detector 0.1 m from the sample, 100-micron pixels.  The
// expected peak is where the ray of elevation ANGLE2 along the reference
// direction, turned by ANGLE1 about that direction's normal, meets the
// plane.
struct RowPeak {
  double x, y;
};
// The reference direction (ux, uy) must be a unit vector; the across direction is (uy, -ux). With
// angle1 = 0 the hit lies distance * tan(angle2) along the reference direction, so the elevation
// atan(l / d) lands on the row centre. Lengths are in metres until the division by pixel. beam
// must not reach 0, where the ray runs parallel to the detector.
RowPeak ray_hit(double distance, double pixel, double cx, double cy, double ux, double uy,
                double angle1, double angle2) {
  // Ray (across, along, beam) rotated about the "along" axis.
  const double across = -std::sin(angle1) * std::cos(angle2);
  const double along = std::sin(angle2);
  const double beam = std::cos(angle1) * std::cos(angle2);
  const double p = across * distance / beam, t = along * distance / beam;
  return {cx + (p * uy + t * ux) / pixel, cy + (t * uy - p * ux) / pixel};
}

// rotation and shift are in radians, and ratio is the height of the mirrored peak relative to the
// primary one; 0 means no mirrored row at all.
struct RowCase {
  const char* name;
  int low, high;
  float rotation, shift, ratio;
};

class RowLine : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowLine, PeaksWhereTheGeometryPutsThem) {
  const RowCase& c = GetParam();
  IO_DATABASE = IoDatabase{};
  int ret = 0, status = ST_GOOD();
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, ret, status);
  const double d = 0.1, pix = 1e-4, cx = 50.0, cy = 40.0, rx = 58.0, ry = 70.0;
  const double spacing = 0.004, sr = 1.5, sa = 0.03;
  std::vector<float> intensities(201, 0.0f);
  // Orders can be negative, so order k is stored at k + 100, 100 being the highest order the array
  // has room for. The heights differ from order to order, which would expose a peak given its
  // neighbour's intensity.
  for (int k = c.low; k <= c.high; ++k) intensities[k + 100] = 100.0f + 10.0f * k;
  Image image(100);
  KYT_ROWLINE(float(pix), float(pix), 100, 100, 1, 1, 100, 100, 1, 100, c.low, c.high, float(cx),
              float(cy), float(rx), float(ry), c.rotation, float(spacing), c.shift, c.ratio,
              float(sr), float(sa), intensities.data(), image.x_axis.data(), image.y_axis.data(),
              image.model.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  const double dx = (rx - cx) * pix, dy = (ry - cy) * pix, l = std::hypot(dx, dy);
  const double alpha0 = std::atan(l / d);
  std::vector<double> want(100 * 100, 0.0);
  for (int k = c.low; k <= c.high; ++k) {
    // Turning by a moves the peak across the row. For order 2 without shift a is -0.008, which
    // puts the peak about 0.1 * tan(0.008) / 1e-4 = 8 pixels to one side. The row's rotation
    // shares a between the across angle (cosine) and the elevation (sine).
    const double a = -(k * spacing + c.shift);
    const double h = 100.0 + 10.0 * k;
    const RowPeak p = ray_hit(d, pix, cx, cy, dx / l, dy / l, a * std::cos(c.rotation),
                              alpha0 + a * std::sin(c.rotation));
    // The mirrored peak reverses the across angle only; the elevation term keeps its sign.
    const RowPeak q = ray_hit(d, pix, cx, cy, dx / l, dy / l, -a * std::cos(c.rotation),
                              alpha0 + a * std::sin(c.rotation));
    for (int y = 1; y <= 100; ++y)
      for (int x = 1; x <= 100; ++x) {
        want[(y - 1) * 100 + x - 1] += polar_value(x - 0.5, y - 0.5, h, p.x, p.y, cx, cy, sr, sa);
        if (c.ratio != 0.0f)
          want[(y - 1) * 100 + x - 1] +=
              polar_value(x - 0.5, y - 0.5, c.ratio * h, q.x, q.y, cx, cy, sr, sa);
      }
  }
  for (int y = 1; y <= 100; ++y)
    for (int x = 1; x <= 100; ++x)
      ASSERT_NEAR(image.at(x, y), want[(y - 1) * 100 + x - 1], 2e-4 * 150) << x << "," << y;
  // Guards against agreement by emptiness: had every peak fallen outside the image, both sides
  // would be zero and the comparison would still pass.
  EXPECT_GT(*std::max_element(image.model.begin(), image.model.end()), 50.0f);
  IO_DATABASE = IoDatabase{};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowLine,
    ::testing::Values(RowCase{"OnePeakAndMirror", 2, 2, 0.0f, 0.0f, 1.0f},
                      RowCase{"PrimaryOnly", -2, 3, 0.0f, 0.002f, 0.0f},
                      RowCase{"Rotated", -3, 3, 0.3f, 0.001f, 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// The row-line's console definition: symmetry centre from the geometry,
// the highest order held to 86 above the lowest, start intensities from the
// work array at the predicted peaks (order 0 mirrored through the centre),
// one asked for where its peak lies outside, the row-line removed.
TEST(RowLineInput, AnswersStartIntensitiesAndRemoval) {
  IO_DATABASE = IoDatabase{};
  int ret = 0, status = ST_GOOD();
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, ret, status);
  IO_SET_RKEYVALUE("X_BEAM_CENTRE", 50.0f, ret, status);
  IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 50.0f, ret, status);
  Image image(100);
  std::vector<float> work(100 * 100, 5.0f);
  // Pixel (51, 31) spans 50..51 by 30..31 and so holds the point (50, 30), which is (50, 70)
  // reflected through the centre (50, 50).
  work[(31 - 1) * 100 + 51 - 1] += 90.0f;  // at (50, 30): order 0 predicted there
  std::vector<float> intensities(2 * 121 + 1, 0.0f);
  const std::vector<float> before = work;
  // LOW -100 allows HIGH up to -14 only: 50 is refused; the escape then ends
  // the definition with nothing stored.
  ConsoleCapture console("-100\n50\n\\\\\n-3\n0\n50\n70\n0\n30\n0\n0.5\n2\n5\n33\n34\n");
  int low = 0, high = 0;
  float xc = 0, yc = 0, rx = 0, ry = 0, rot = 0, spacing = 0, shift = 0, ratio = 0, sr = 0,
        sa = 0;
  KYT_INPUTROWLINE(1e-4f, 1e-4f, 100, 100, 1, 1, 100, 100, image.x_axis.data(),
                   image.y_axis.data(), nullptr, 121, work.data(), low, high, xc, yc, rx, ry, rot,
                   spacing, shift, ratio, sr, sa, intensities.data(), status);
  EXPECT_EQ(status, kStatusUserEscape);
  // The -100 had already been accepted when the escape came, yet low keeps its old value: results
  // are handed over only by a completed definition.
  EXPECT_EQ(low, 0);
  EXPECT_EQ(work, before);
  status = ST_GOOD();
  KYT_INPUTROWLINE(1e-4f, 1e-4f, 100, 100, 1, 1, 100, 100, image.x_axis.data(),
                   image.y_axis.data(), nullptr, 121, work.data(), low, high, xc, yc, rx, ry, rot,
                   spacing, shift, ratio, sr, sa, intensities.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_NE(out.find("HIGHEST ORDER (Range: -100 to -14)"), std::string::npos) << out;
  EXPECT_EQ(low, -3);
  EXPECT_EQ(high, 0);
  EXPECT_EQ(xc, 50.0f);
  EXPECT_EQ(yc, 50.0f);
  EXPECT_EQ(rx, 50.0f);
  EXPECT_EQ(ry, 70.0f);
  EXPECT_EQ(rot, 0.0f);
  const double h = std::hypot(0.1, 20 * 1e-4);
  // The spacing is typed as 30 pixels and kept as an angle: 0.003 m over the distance from the
  // sample to the row centre, 20 pixels off the beam centre, gives about 0.03 rad.
  EXPECT_NEAR(spacing, 30 * 1e-4 / h, 1e-7);
  EXPECT_EQ(shift, 0.0f);
  EXPECT_NEAR(sa, 5 * kPi / 180, 1e-6);
  // The start value is the pixel less the mean of the 3 by 3 block round it: 95 - (9 * 5 + 90) / 9
  // = 95 - 15 = 80.
  EXPECT_NEAR(intensities[121 + 0], 95.0f - (45.0f + 90.0f) / 9.0f, 1e-4);  // 80
  EXPECT_NEAR(intensities[121 - 1], 0.0f, 1e-4);  // flat work array there
  // Orders -3 and -2 lie 90 and 60 pixels across: outside, asked.
  EXPECT_NE(out.find("INTENSITY ORDER  -3"), std::string::npos) << out;
  EXPECT_EQ(intensities[121 - 3], 33.0f);
  EXPECT_EQ(intensities[121 - 2], 34.0f);
  // Removed: order 0 of the primary row sits on the row-line centre.
  EXPECT_LT(work[(70 - 1) * 100 + 50 - 1], 5.0f - 40.0f);
  EXPECT_NE(work, before);
  IO_DATABASE = IoDatabase{};
}

TEST(RowLineFaults, RefusedBeforeAnythingIsAdded) {
  IO_DATABASE = IoDatabase{};
  std::vector<float> intensities(201, 10.0f);
  Image image(40);
  auto run = [&](int low, int high, float row_x, float row_y) {
    int status = ST_GOOD();
    KYT_ROWLINE(1e-4f, 1e-4f, 40, 40, 1, 1, 40, 40, 1, 100, low, high, 20.0f, 20.0f, row_x,
                row_y, 0.0f, 0.01f, 0.0f, 1.0f, 1.0f, 0.05f, intensities.data(),
                image.x_axis.data(), image.y_axis.data(), image.model.data(), status);
    return status;
  };
  // Has to run before SAMPLE_DISTANCE is set below, as the missing distance is the fault wanted.
  // The next case gives the same code for another reason: a row centre on the symmetry centre
  // leaves no reference direction.
  EXPECT_EQ(run(-1, 1, 20.0f, 30.0f), kKytBase + 21);  // no SAMPLE_DISTANCE
  int ret = 0, status = ST_GOOD();
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, ret, status);
  EXPECT_EQ(run(-1, 1, 20.0f, 20.0f), kKytBase + 21);  // row centre on the symmetry centre
  EXPECT_EQ(run(2, 1, 20.0f, 30.0f), kKytBase + 13);
  EXPECT_EQ(run(-101, 1, 20.0f, 30.0f), kKytBase + 5);
  // One check after all four calls is enough, since they share the image and the intensities are
  // all 10: anything added by any of them would still be there.
  for (float v : image.model) ASSERT_EQ(v, 0.0f);
  IO_DATABASE = IoDatabase{};
}

// The row-line as feature 50 of the model: orders beyond 100 are refused.
TEST(RowLineFaults, ModelRefusesOrdersBeyondOneHundred) {
  // The orders travel as floats among the model's parameters. 100.6 would pass if it were cut to
  // 100 before the test, and a NaN compares false with both limits, so it slips through a check
  // that only looks for values outside them.
  for (const auto& [low, high] : {std::pair{-101.0f, 0.0f}, std::pair{0.0f, 100.6f},
                                  std::pair{std::nanf(""), 0.0f}}) {
    Image image(20);
    Model m;
    m.add(50, 1, {low, high, 10, 10, 10, 15, 0, 0.01f, 0, 1, 1, 0.05f, 5});
    KytModelShape shape;
    shape.number_features = 1;
    // The row-line's geometry needs pixel sizes, which the other features tested here do without.
    shape.x_pixel_size = shape.y_pixel_size = 1e-4f;
    int status = ST_GOOD();
    evaluate(m, shape, image, status);
    EXPECT_EQ(status, kKytBase + 5) << low << " " << high;
  }
}

}  // namespace
