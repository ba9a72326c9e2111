// Peak and profile shapes: values against closed forms, adding without
// clearing, the regions visited, and the complex error function.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// The argument is a distance already divided by the deviation, and the height is 1, so callers
// multiply by their own height: a pixel one deviation away gives exp(-0.5), about 0.607.
double gauss(double u) { return std::exp(-0.5 * u * u); }

TEST(MaGaussian, TableAndExactValues) {
  struct Case {
    float x;
    int mode;
    // An absolute bound. The check adds 1e-7 of the expected value for float rounding, so even the
    // case with 0 here is not a demand for bit equality.
    double tolerance;
  } cases[] = {{0.0f, 1, 0},     {0.5f, 0, 1e-7},  {0.5f, 1, 1e-7},   {1.234f, 1, 6e-5},
               {2.71f, 1, 6e-5}, {4.99f, 1, 6e-5}, {1.234f, 0, 7e-3}, {3.3f, 0, 7e-3},
               {5.0f, 9, 1e-12}, {1.7f, 9, 1e-7},  {0.9f, 2, 1e-7}};
  for (const auto& c : cases) {
    // Status starts fresh for each case because a bad status on entry makes the function return -1
    // without computing, as the fault test below shows.
    int status = ST_GOOD();
    const float g = MA_GAUSSIAN(c.x, c.mode, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NEAR(g, gauss(c.x), c.tolerance + 1e-7 * gauss(c.x)) << c.x << " mode " << c.mode;
  }
  int status = ST_GOOD();
  EXPECT_EQ(MA_GAUSSIAN(0.0f, 1, status), 1.0f);
  EXPECT_EQ(MA_GAUSSIAN(5.0f, 1, status), 0.0f);  // the table stops at 5 widths
  EXPECT_EQ(MA_GAUSSIAN(7.0f, 0, status), 0.0f);
  // Mode 9 does not stop at 5 widths: it still returns exp(-12.5), about 3.7e-6, where mode 1 has
  // just given 0 for the same distance.
  EXPECT_NEAR(MA_GAUSSIAN(5.0f, 9, status), std::exp(-12.5), 1e-12);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaGaussian, Faults) {
  ConsoleCapture console;
  int status = ST_GOOD();
  EXPECT_EQ(MA_GAUSSIAN(-0.1f, 1, status), -1.0f);
  EXPECT_EQ(status, kMaBase + 21);
  EXPECT_EQ(ST_DBPOSITION.position, "Function Ma_gaussian V0.2");
  // Without this reset the next call would return early on the old code, and the mode fault (17)
  // would never be recorded.
  status = ST_GOOD();
  EXPECT_EQ(MA_GAUSSIAN(1.0f, 3, status), -1.0f);
  EXPECT_EQ(status, kMaBase + 17);
  // Status is deliberately left bad here. The distance and mode are valid, so -1 can come only
  // from the entry check, and the earlier code must survive the call.
  EXPECT_EQ(MA_GAUSSIAN(1.0f, 1, status), -1.0f);  // bad status on entry
  EXPECT_EQ(status, kMaBase + 17);
}

// Element i is centred on i - 0.5. With centre 10, sigma 1 and cut-off 5 the elements visited run
// from INT(10 - 5) = 5 to INT(10 + 5) + 1 = 16. The array starts at 1 so that adding can be told
// from overwriting.
TEST(Ma1dGaussian, AddsOverItsCutOffOnly) {
  std::vector<float> row(20, 1.0f);
  int status = ST_GOOD();
  MA_1DGAUSSIAN(20, 1, 20, 2.0f, 10.0f, 1.0f, 5.0f, 1, row.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int i = 1; i <= 20; ++i) {
    const double u = std::fabs(i - 0.5 - 10.0);
    // Elements 5 and 16 are visited but lie 5.5 widths out, so the table adds 0 there. Element 6,
    // at 4.5 widths, is the first to receive anything: 2 * exp(-10.125), about 8e-5.
    const double expected = (i >= 5 && i <= 16 && u < 5.0) ? 1.0 + 2.0 * gauss(u) : 1.0;
    EXPECT_NEAR(row[i - 1], expected, 1.2e-4) << i;
  }
  EXPECT_EQ(row[4 - 1], 1.0f);  // not visited
  EXPECT_EQ(row[5 - 1], 1.0f);  // visited, 5.5 widths away: 0 from the table
  EXPECT_EQ(row[16 - 1], 1.0f);
  // Element 10 is centred on 9.5 and element 11 on 10.5, both half a width from the peak, so both
  // must hold 1 + 2 * 0.8825 = 2.765.
  EXPECT_FLOAT_EQ(row[10 - 1], 1.0f + 2.0f * std::exp(-0.125f));
  EXPECT_FLOAT_EQ(row[11 - 1], 1.0f + 2.0f * std::exp(-0.125f));

  // Exact mode, and a first element below 1 that must not reach the array.
  std::vector<float> exact(8, 0.0f);
  MA_1DGAUSSIAN(8, -3, 8, 1.0f, 1.2f, 0.7f, 4.0f, 9, exact.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Elements 1 to 4 lie at 0.5 to 3.5, all within 4 * 0.7 = 2.8 of the centre at 1.2, so the
  // closed form holds for them without a cut.
  for (int i = 1; i <= 4; ++i) EXPECT_NEAR(exact[i - 1], gauss((i - 0.5 - 1.2) / 0.7), 1e-6);
  EXPECT_EQ(exact[7], 0.0f);  // beyond INT(1.2 + 2.8) + 1 = 5
}

TEST(Ma1dShapes, ArgumentFaultsLeaveTheArray) {
  ConsoleCapture console;
  // The fill value is neither 0 nor 1, so an element that was cleared or added to before the fault
  // was noticed would show.
  std::vector<float> row(10, 3.0f);
  float* a = row.data();
  struct Case {
    const char* what;
    int expected;
    // The lambdas capture nothing, which is what lets them convert to this plain function pointer;
    // the array and the status therefore have to come in as arguments.
    void (*run)(float*, int&);
  } cases[] = {
      {"gaussian maxdat", 1, [](float* r, int& s) { MA_1DGAUSSIAN(0, 1, 1, 1, 5, 1, 5, 1, r, s); }},
      {"gaussian last<first", 5,
       [](float* r, int& s) { MA_1DGAUSSIAN(10, 6, 5, 1, 5, 1, 5, 1, r, s); }},
      {"gaussian last>maxdat", 5,
       [](float* r, int& s) { MA_1DGAUSSIAN(10, 1, 11, 1, 5, 1, 5, 1, r, s); }},
      {"gaussian sigma", 21,
       [](float* r, int& s) { MA_1DGAUSSIAN(10, 1, 10, 1, 5, 0, 5, 1, r, s); }},
      {"gaussian n", 21, [](float* r, int& s) { MA_1DGAUSSIAN(10, 1, 10, 1, 5, 1, 0, 1, r, s); }},
      {"gaussian mode", 17,
       [](float* r, int& s) { MA_1DGAUSSIAN(10, 1, 10, 1, 5, 1, 5, 2, r, s); }},
      {"lorentzian w", 21, [](float* r, int& s) { MA_1DLORENTZIAN(10, 1, 10, 1, 5, 0, 1, r, s); }},
      {"lorentzian mode", 17,
       [](float* r, int& s) { MA_1DLORENTZIAN(10, 1, 10, 1, 5, 1, 4, r, s); }},
      {"voigtian sigma", 21,
       [](float* r, int& s) { MA_1DVOIGTIAN(10, 1, 10, 1, 5, -1, 1, 0, r, s); }},
      {"voigtian both 0", 21,
       [](float* r, int& s) { MA_1DVOIGTIAN(10, 1, 10, 1, 5, 0, 0, 0, r, s); }},
      {"decay half-life", 21, [](float* r, int& s) { MA_1DEXPDECAY(10, 1, 10, 1, 5, 0, 0, r, s); }},
      {"decay range", 5, [](float* r, int& s) { MA_1DEXPDECAY(10, 3, 2, 1, 5, 1, 0, r, s); }},
      {"sinusoid period", 21,
       [](float* r, int& s) { MA_1DSINUSOIDAL(10, 1, 10, 1, 5, -2, 0, r, s); }},
      {"sinusoid maxdat", 1, [](float* r, int& s) { MA_1DSINUSOIDAL(0, 1, 10, 1, 5, 2, 0, r, s); }},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    c.run(a, status);
    EXPECT_EQ(status, kMaBase + c.expected) << c.what;
    // The row is shared by the cases, so a stray write would spoil every later comparison; ASSERT
    // ends the test at the first changed element instead.
    for (float v : row) ASSERT_EQ(v, 3.0f) << c.what;
  }
  // Both widths zero: the Voigtian hands over to the Lorentzian, whose fault it is.
  int status = ST_GOOD();
  ST_DEF_SYSTEM(status);
  MA_1DVOIGTIAN(10, 1, 10, 1, 5, 0, 0, 0, a, status);
  EXPECT_EQ(status, kMaBase + 21);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_1DLORENTZIAN V0.1");
}

TEST(Ma1dLorentzian, TableCutOffAndExactMode) {
  // The centre is a whole number and elements are centred on halves, so no distance is exactly 15
  // widths and the cut-off comparison below cannot hang on rounding.
  const double c = 20.0, w = 1.0, h = 5.0;
  std::vector<float> table(40, 0.0f), exact(40, 0.0f);
  int status = ST_GOOD();
  MA_1DLORENTZIAN(40, 1, 40, h, c, w, 1, table.data(), status);
  MA_1DLORENTZIAN(40, 1, 40, h, c, w, 9, exact.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int i = 1; i <= 40; ++i) {
    const double d = i - 0.5 - c;
    const double closed = h / (1.0 + d * d / (w * w));
    EXPECT_NEAR(exact[i - 1], closed, 1e-6 * h) << i;
    // Table mode ends at 15 half-widths: element 5, at distance 15.5, must stay 0, while element
    // 6, at 14.5, gets 5 / 211.25, about 0.024. Exact mode is held to the closed form over the
    // whole row.
    if (std::fabs(d) >= 15.0)
      EXPECT_EQ(table[i - 1], 0.0f) << i;
    else
      EXPECT_NEAR(table[i - 1], closed, 1.2e-4 * h) << i;
  }
}

// The Voigt profile by direct convolution of a Gaussian (deviation sigma)
// with a Lorentzian (half-width w), for checking the general case.
double voigt_by_convolution(double x, double sigma, double w) {
  // The step follows sigma, giving about 9600 terms over 12 sigma on each side, where the Gaussian
  // has dropped to exp(-72). The sum is accurate only while w is also much larger than the step,
  // as with 0.8 against 0.003.
  const double step = sigma / 400.0;
  double sum = 0.0;
  for (double t = -12.0 * sigma; t <= 12.0 * sigma; t += step) {
    const double g = std::exp(-0.5 * t * t / (sigma * sigma));
    const double l = w / ((x - t) * (x - t) + w * w);
    sum += g * l;
  }
  // The step and the constant factors are left out, so the result has no absolute scale. Callers
  // must divide by the value at x = 0 with the same widths.
  return sum;
}

TEST(Ma1dVoigtian, LimitsAndGeneralShape) {
  // 15.5 is the centre of element 16, so the distances are whole numbers and the peak height falls
  // exactly on one element.
  const double h = 10.0, c = 15.5;
  int status = ST_GOOD();
  // No Gaussian width: the Lorentzian of the table.
  std::vector<float> lorentz(30, 0.0f);
  MA_1DVOIGTIAN(30, 1, 30, h, c, 0.0f, 2.0f, 0.0f, lorentz.data(), status);
  // No Lorentzian width: the Gaussian, cut at 5 sigma.
  std::vector<float> gaussian(30, 0.0f);
  MA_1DVOIGTIAN(30, 1, 30, h, c, 1.5f, 0.0f, 0.0f, gaussian.data(), status);
  // Nearly the limits through the general formula.
  std::vector<float> near_lorentz(30, 0.0f), near_gauss(30, 0.0f), general(30, 0.0f);
  // Both widths are non-zero in these three calls, so the zero-width shortcuts do not apply. The
  // tiny widths make the general formula approach shapes whose closed form is known.
  MA_1DVOIGTIAN(30, 1, 30, h, c, 1.0e-3f, 2.0f, 0.0f, near_lorentz.data(), status);
  MA_1DVOIGTIAN(30, 1, 30, h, c, 1.5f, 1.0e-5f, 0.0f, near_gauss.data(), status);
  MA_1DVOIGTIAN(30, 1, 30, h, c, 1.2f, 0.8f, 0.0f, general.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Dividing by this central value turns the unscaled convolution into a profile of height 1,
  // which h then scales in the comparison.
  const double v0 = voigt_by_convolution(0.0, 1.2, 0.8);
  for (int i = 1; i <= 30; ++i) {
    const double d = i - 0.5 - c;
    // The 4 is the half-width 2 squared: at distance 2 the profile has fallen to 10 / (1 + 1) = 5.
    const double l = h / (1.0 + d * d / 4.0);
    // The cut at 5 sigma is 5 * 1.5 = 7.5, so distance 7 still gets a value and distance 8 gets
    // none.
    const double g = std::fabs(d) < 7.5 ? h * gauss(d / 1.5) : 0.0;
    EXPECT_NEAR(lorentz[i - 1], l, 1.2e-4 * h) << i;
    EXPECT_NEAR(gaussian[i - 1], g, 1.2e-4 * h) << i;
    EXPECT_NEAR(near_lorentz[i - 1], l, 1e-5 * h) << i;
    EXPECT_NEAR(near_gauss[i - 1], h * gauss(d / 1.5), 1e-4 * h) << i;
    EXPECT_NEAR(general[i - 1], h * voigt_by_convolution(d, 1.2, 0.8) / v0, 1e-5 * h) << i;
  }
  EXPECT_NEAR(general[16 - 1], h, 1e-5);  // the centre (element 16) holds the height
}

TEST(Ma1dShapes, DecayAndSinusoid) {
  // The decay is added to ones and the wave to zeros, which is why only the decay's expected
  // values carry a 1.
  std::vector<float> decay(10, 1.0f), wave(10, 0.0f);
  int status = ST_GOOD();
  MA_1DEXPDECAY(10, 1, 10, 8.0f, 2.5f, 3.0f, 0.0f, decay.data(), status);
  MA_1DSINUSOIDAL(10, 1, 10, 4.0f, 2.5f, 8.0f, 0.0f, wave.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int i = 1; i <= 10; ++i) {
    const double p = i - 0.5;
    // The exponent is negative before the start at 2.5, so the curve goes on rising to the left:
    // element 1, at 0.5, holds 1 + 8 * 2^(2/3), about 13.7.
    EXPECT_NEAR(decay[i - 1], 1.0 + 8.0 * std::pow(0.5, (p - 2.5) / 3.0), 1e-5) << i;
    EXPECT_NEAR(wave[i - 1], 4.0 * std::cos(2.0 * M_PI * (p - 2.5) / 8.0), 1e-5) << i;
  }
  EXPECT_NEAR(decay[6 - 1], 1.0f + 4.0f, 1e-6f);  // one half-life after the start
  EXPECT_GT(decay[0], 9.0f);                      // before the start: above the height
  EXPECT_NEAR(wave[3 - 1], 4.0f, 1e-6f);
  // Element 7 lies at 6.5, half of the period of 8 after the crest at 2.5, so the cosine is -1
  // there.
  EXPECT_NEAR(wave[7 - 1], -4.0f, 1e-5f);
}

// A square image whose single axis array serves both directions. Pixels are addressed from 1
// through ma_index, and pixel 1 is centred on coordinate 0.5, hence the i - 0.5 in the expected
// values.
struct Grid {
  int n;
  std::vector<float> axis, data;
  explicit Grid(int n_, float fill = 0.0f) : n(n_), axis(n_), data(n_ * n_, fill) {
    for (int i = 0; i < n; ++i) axis[i] = i + 0.5f;  // data coordinate = pixel coordinate
  }
  // The start value 0.0 makes the accumulation run in double; a float total would lose the small
  // contributions of a peak's wings.
  double sum() const { return std::accumulate(data.begin(), data.end(), 0.0); }
};

TEST(Ma2dGaussian, IntegralPeakAndRotation) {
  Grid g(64, 1.0f);
  int status = ST_GOOD();
  MA_2DGAUSSIAN(64, 64, 1, 1, 64, 64, g.axis.data(), g.axis.data(), 100.0f, 30.2f, 33.7f, 2.0f,
                3.0f, 0.4f, 5.0f, 1, g.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Added onto the ones: 2 pi H s1 s2 = 3769.91 more.
  EXPECT_NEAR(g.sum() - 64.0 * 64.0, 2.0 * M_PI * 100.0 * 2.0 * 3.0, 0.5);

  // Against the closed form, pixel by pixel.
  Grid e(40);
  // The centre coincides with the middle of pixel (21, 19), so that pixel must hold the full
  // height.
  const double xc = 20.5, yc = 18.5, a = 0.7, s1 = 1.5, s2 = 4.0;
  MA_2DGAUSSIAN(40, 40, 1, 1, 40, 40, e.axis.data(), e.axis.data(), 50.0f, xc, yc, s1, s2, a, 4.0f,
                1, e.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(e.data[ma_index(21, 19, 40)], 50.0f);  // the centre pixel
  for (int y = 1; y <= 40; ++y)
    for (int x = 1; x <= 40; ++x) {
      const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
      // The offset is turned into the peak's own axes: s1 is measured along the direction at angle
      // a from X, and s2 at right angles to it.
      const double u = std::fabs(std::cos(a) * dx + std::sin(a) * dy) / s1;
      const double v = std::fabs(-std::sin(a) * dx + std::cos(a) * dy) / s2;
      // The cut is a rectangle in the turned frame, not an ellipse. A pixel at u = v = 3.9 still
      // counts although it is 5.5 widths from the centre in combined distance.
      const double expected = std::max(u, v) <= 4.0 ? 50.0 * gauss(u) * gauss(v) : 0.0;
      ASSERT_NEAR(e.data[ma_index(x, y, 40)], expected, 50.0 * 1.2e-4) << x << "," << y;
    }

  // A quarter turn exchanges the widths with respect to the axes.
  Grid turned(40), plain(40);
  MA_2DGAUSSIAN(40, 40, 1, 1, 40, 40, turned.axis.data(), turned.axis.data(), 10.0f, 20.0f, 20.0f,
                2.0f, 5.0f, static_cast<float>(M_PI / 2), 4.0f, 9, turned.data.data(), status);
  MA_2DGAUSSIAN(40, 40, 1, 1, 40, 40, plain.axis.data(), plain.axis.data(), 10.0f, 20.0f, 20.0f,
                5.0f, 2.0f, 0.0f, 4.0f, 9, plain.data.data(), status);
  // The cut-offs lie at 8 and 20 from the centre while pixel distances are halves such as 7.5 and
  // 8.5, so the rounding of a quarter turn in float cannot move a pixel across the cut.
  for (int k = 0; k < 40 * 40; ++k) ASSERT_NEAR(turned.data[k], plain.data[k], 1e-4) << k;
  EXPECT_EQ(status, ST_GOOD());
}

TEST(Ma2dGaussian, ClipsToTheRegionAndChecksArguments) {
  ConsoleCapture console;
  Grid g(30);
  int status = ST_GOOD();
  // Centred right of the region: only its left flank is added, inside it.
  MA_2DGAUSSIAN(30, 30, 1, 1, 20, 30, g.axis.data(), g.axis.data(), 10.0f, 22.0f, 10.0f, 2.0f, 2.0f,
                0.0f, 5.0f, 1, g.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Pixel 20 is centred on 19.5, 1.25 widths left of the peak at 22, so about 4.4 is expected
  // there. The crest itself falls in columns 21 and up, which must stay empty.
  EXPECT_GT(g.data[ma_index(20, 10, 30)], 0.0f);
  for (int y = 1; y <= 30; ++y)
    for (int x = 21; x <= 30; ++x) ASSERT_EQ(g.data[ma_index(x, y, 30)], 0.0f);
  // Entirely outside: nothing.
  Grid none(30);
  MA_2DGAUSSIAN(30, 30, 1, 1, 10, 10, none.axis.data(), none.axis.data(), 10.0f, 25.0f, 25.0f, 1.0f,
                1.0f, 0.0f, 5.0f, 1, none.data.data(), status);
  EXPECT_EQ(none.sum(), 0.0);

  // Fields are in argument order, with the expected offset from kMaBase last. The first two rows
  // also break a region limit, since 30 exceeds a size of 0, so they fix the order too: sizes are
  // judged before regions.
  struct Fault {
    int nx, ny, xs, ys, xe, ye;
    float s1, s2, n;
    int mode, code;
  } faults[] = {{0, 30, 1, 1, 30, 30, 1, 1, 5, 1, 1},   {30, 0, 1, 1, 30, 30, 1, 1, 5, 1, 2},
                {30, 30, 5, 1, 4, 30, 1, 1, 5, 1, 5},   {30, 30, 1, 1, 31, 30, 1, 1, 5, 1, 5},
                {30, 30, 1, 9, 30, 8, 1, 1, 5, 1, 6},   {30, 30, 1, 1, 30, 30, 0, 1, 5, 1, 21},
                {30, 30, 1, 1, 30, 30, 1, 1, 0, 1, 21}, {30, 30, 1, 1, 30, 30, 1, 1, 5, 2, 17}};
  for (const auto& f : faults) {
    status = ST_GOOD();
    MA_2DGAUSSIAN(f.nx, f.ny, f.xs, f.ys, f.xe, f.ye, none.axis.data(), none.axis.data(), 1.0f,
                  5.0f, 5.0f, f.s1, f.s2, 0.0f, f.n, f.mode, none.data.data(), status);
    EXPECT_EQ(status, kMaBase + f.code);
  }
  EXPECT_EQ(none.sum(), 0.0);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_2DGAUSSIAN V0.3");
}

// The polar Gaussian at every pixel of the image, from its definition.
double polar_expected(double x, double y, double h, double xp, double yp, double xc, double yc,
                      double sr, double st, double n) {
  const double r0 = std::hypot(xp - xc, yp - yc);
  // The peak may lie on the centre, where it has no direction; azimuth 0 is then taken, and the
  // same rule serves the pixel below.
  const double t0 = r0 > 0 ? std::atan2(yp - yc, xp - xc) : 0.0;
  const double r = std::hypot(x - xc, y - yc);
  const double t = r > 0 ? std::atan2(y - yc, x - xc) : 0.0;
  // Azimuths jump at the negative X axis. The remainder brings the difference into -pi to pi: for
  // 3.1 and -3.1 it gives 0.083 instead of -6.2.
  const double dt = std::remainder(t - t0, 2.0 * M_PI);
  const double d2 = std::pow((r - r0) / sr, 2) + std::pow(dt / st, 2);
  // The radial and azimuthal distances are combined before the cut, and the cut never exceeds 6:
  // the case with n = 8 ends at 6.
  const double cut = std::min(n, 6.0);
  return d2 <= cut * cut ? h * std::exp(-0.5 * d2) : 0.0;
}

TEST(Ma2dPolargau, MatchesItsDefinitionEverywhere) {
  struct Case {
    float xp, yp, xc, yc, sr, st, n;
    int mode;
  } cases[] = {
      {47.0f, 32.0f, 32.0f, 32.0f, 1.5f, 0.2f, 5.0f, 9},  // on the +X axis, narrow
      {47.0f, 32.0f, 32.0f, 32.0f, 1.5f, 0.4f, 5.0f, 9},  // both sides of azimuth 0, wide
      {20.0f, 44.0f, 32.0f, 32.0f, 1.0f, 0.3f, 8.0f, 9},  // second quadrant, cut at 6
      {32.0f, 32.0f, 32.0f, 32.0f, 3.0f, 1.0f, 4.0f, 9},  // peak on the centre: a disc
      {40.0f, 20.0f, 30.5f, 30.5f, 2.0f, 2.5f, 3.0f, 9},  // the whole ring
      {47.0f, 32.0f, 32.0f, 32.0f, 1.5f, 0.3f, 5.0f, 1},  // table mode
  };
  for (const auto& c : cases) {
    // The background of 2 shows that the routine adds to the image; the expected value below
    // carries the same 2.
    Grid g(64, 2.0f);
    int status = ST_GOOD();
    MA_2DPOLARGAU(64, 64, 1, 1, 64, 64, g.axis.data(), g.axis.data(), 30.0f, c.xp, c.yp, c.xc, c.yc,
                  c.sr, c.st, c.n, c.mode, g.data.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    const double tolerance = c.mode == 9 ? 2e-4 : 30.0 * 1e-4;
    int wrong = 0;
    for (int y = 1; y <= 64; ++y)
      for (int x = 1; x <= 64; ++x) {
        const double expected =
            2.0 + polar_expected(x - 0.5, y - 0.5, 30.0, c.xp, c.yp, c.xc, c.yc, c.sr, c.st, c.n);
        if (std::fabs(g.data[ma_index(x, y, 64)] - expected) > tolerance) {
          // A wrong shape could fail at thousands of the 4096 pixels, so only the first four are
          // described while the count goes on.
          if (++wrong < 5)
            ADD_FAILURE() << "pixel " << x << "," << y << " got " << g.data[ma_index(x, y, 64)]
                          << " expected " << expected << " (peak " << c.xp << "," << c.yp
                          << ", sigma_theta " << c.st << ")";
        }
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Ma2dPolargau, ZeroWidthAddsNothingAndFaults) {
  ConsoleCapture console;
  Grid g(16);
  int status = ST_GOOD();
  // A radial width of 0 is not a fault: the call succeeds and adds nothing. The negative azimuthal
  // width in the next call is rejected with code 21.
  MA_2DPOLARGAU(16, 16, 1, 1, 16, 16, g.axis.data(), g.axis.data(), 5.0f, 12.0f, 8.0f, 8.0f, 8.0f,
                0.0f, 0.3f, 5.0f, 1, g.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(g.sum(), 0.0);
  MA_2DPOLARGAU(16, 16, 1, 1, 16, 16, g.axis.data(), g.axis.data(), 5.0f, 12.0f, 8.0f, 8.0f, 8.0f,
                1.0f, -0.3f, 5.0f, 1, g.data.data(), status);
  EXPECT_EQ(status, kMaBase + 21);
  status = ST_GOOD();
  MA_2DPOLARGAU(16, 16, 1, 1, 16, 16, g.axis.data(), g.axis.data(), 5.0f, 12.0f, 8.0f, 8.0f, 8.0f,
                1.0f, 0.3f, 5.0f, 7, g.data.data(), status);
  EXPECT_EQ(status, kMaBase + 17);
  status = ST_GOOD();
  MA_2DPOLARGAU(16, 16, 1, 1, 16, 17, g.axis.data(), g.axis.data(), 5.0f, 12.0f, 8.0f, 8.0f, 8.0f,
                1.0f, 0.3f, 5.0f, 1, g.data.data(), status);
  EXPECT_EQ(status, kMaBase + 6);
  EXPECT_EQ(g.sum(), 0.0);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_2DPOLARGAU V0.2");
}

// w(x + iy) for y > 0 from its integral form:
//   w(z) = (i / pi) * integral of exp(-t^2) / (z - t) dt.
void werf_by_integral(double x, double y, double& re, double& im) {
  // The step must stay small against y, because the integrand has a peak of width y around t = x.
  // The points tested have y of at least 0.5, 500 steps.
  const double step = 1e-3;
  re = im = 0.0;
  for (double t = -10.0; t <= 10.0; t += step) {
    const double e = std::exp(-t * t) / ((x - t) * (x - t) + y * y);
    // Multiplying i / (z - t) by the conjugate gives (y + i(x - t)) / ((x - t)^2 + y^2), whose two
    // parts are summed here.
    re += y * e;
    im += (x - t) * e;
  }
  re *= step / M_PI;
  im *= step / M_PI;
}

TEST(MaWerf, AgainstTheIntegralAndErfc) {
  const double points[][2] = {{0.0, 1.0}, {1.0, 1.0}, {2.5, 0.5}, {-1.5, 2.0},
                              {6.0, 0.5}, {0.5, 5.0}, {3.0, 3.0}, {-4.0, 0.8}};
  for (const auto& p : points) {
    double re = 0, im = 0, re_i = 0, im_i = 0;
    int status = ST_GOOD();
    MA_WERF(p[0], p[1], re, im, status);
    werf_by_integral(p[0], p[1], re_i, im_i);
    EXPECT_NEAR(re, re_i, 1e-6) << p[0] << " + " << p[1] << "i";
    EXPECT_NEAR(im, im_i, 1e-6) << p[0] << " + " << p[1] << "i";
    EXPECT_EQ(status, ST_GOOD());
  }
  for (double y : {0.1, 0.7, 2.0, 4.5, 10.0}) {
    // The imaginary part starts at 1, so the exact 0 expected below has to be written by the call.
    // On the imaginary axis w(iy) is the real number exp(y^2) erfc(y).
    double re = 0, im = 1;
    int status = ST_GOOD();
    MA_WERF(0.0, y, re, im, status);
    EXPECT_NEAR(re, std::exp(y * y) * std::erfc(y), 1e-7 * re) << y;
    EXPECT_EQ(im, 0.0);
  }
  double re = 0, im = 0;
  int status = ST_GOOD();
  MA_WERF(1.3, 0.0, re, im, status);
  // On the real axis the real part of w is exp(-x^2), and 1.3 squared is 1.69.
  EXPECT_DOUBLE_EQ(re, std::exp(-1.69));
}

}  // namespace
