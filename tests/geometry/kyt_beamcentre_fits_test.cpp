// Circle, ellipse, Gaussian and symmetry fits of the beam centre.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Points on the ellipse (centre, radii A and B, first axis at PHI) at the
// parameter angles T.
void ellipse_points(double xc, double yc, double a, double b, double phi,
                    const std::vector<double>& t, std::vector<float>& x, std::vector<float>& y) {
  // Both vectors are emptied first, so a caller may pass ones already filled, and they end with
  // one point for each angle in t, in the same order.
  x.clear();
  y.clear();
  for (double s : t) {
    // The angle s is the ellipse parameter, not the polar angle of the point. With radii 2.0 and
    // 1.6, s = pi/2 gives u = 0 and v = 1.6, the end of the second axis, and phi then turns that
    // point about the centre.
    const double u = a * std::cos(s), v = b * std::sin(s);
    x.push_back(static_cast<float>(xc + u * std::cos(phi) - v * std::sin(phi)));
    y.push_back(static_cast<float>(yc + u * std::sin(phi) + v * std::cos(phi)));
  }
}

// Three points fix the three unknowns of a circle exactly, so the residual must vanish along with
// the errors of centre and radius.
TEST(KytCircleFit, ThreePointsOnACircleGiveIt) {
  ConsoleCapture console;
  std::vector<float> x, y;
  ellipse_points(12.5, -3.25, 7.0, 7.0, 0.0, {0.3, 2.0, 4.1}, x, y);
  // The rms starts at -1, so the check for a value near 0 also shows that the fit wrote it.
  float xc = 0, yc = 0, r = 0, rms = -1;
  int status = kStatusGood;
  KYT_LSQCIRCLE(100, 3, x.data(), y.data(), xc, yc, r, rms, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(xc, 12.5f, 1e-4f);
  EXPECT_NEAR(yc, -3.25f, 1e-4f);
  EXPECT_NEAR(r, 7.0f, 1e-4f);
  EXPECT_NEAR(rms, 0.0f, 1e-4f);
}

// The circle fit needs at least 3 points and the ellipse fit at least 5. Too few, more than max,
// or 721 points give code 5 for the circle and 17 for the ellipse.
TEST(KytCircleFit, CountsOutsideTheLimits) {
  struct Case {
    bool ellipse;
    int max, n, code;
  };
  // The cases with max = 0 also have n above max, yet expect code 1, so the array size must be
  // tested before the count. The cases with 721 points lie below max = 800, so they are refused by
  // a limit of the routine's own.
  const Case cases[] = {{false, 100, 2, 5},  {false, 10, 11, 5}, {false, 0, 3, 1},
                        {false, 800, 721, 5}, {true, 100, 4, 17}, {true, 10, 11, 17},
                        {true, 800, 721, 17}, {true, 0, 6, 1}};
  // The arrays hold 800 values, so even the cases with n = 721 describe storage that exists.
  std::vector<float> x(800, 1.0f), y(800, 2.0f);
  for (const Case& c : cases) {
    ConsoleCapture console;
    // The value -5 marks outputs as untouched: after a refused call the centre must still hold it.
    float xc = -5, yc = -5, r1 = -5, r2 = -5, phi = -5, rms = -5;
    int status = kStatusGood;
    if (c.ellipse)
      KYT_LSQELLIPSE(c.max, c.n, x.data(), y.data(), xc, yc, r1, r2, phi, rms, status);
    else
      KYT_LSQCIRCLE(c.max, c.n, x.data(), y.data(), xc, yc, r1, rms, status);
    EXPECT_EQ(status, kKytBase + c.code) << c.ellipse << " " << c.max << " " << c.n;
    EXPECT_EQ(xc, -5.0f);
    EXPECT_EQ(ST_DBPOSITION.position, c.ellipse ? "Subroutine KYT_LSQELLIPSE V0.4"
                                                : "Subroutine KYT_LSQCIRCLE V0.4");
  }
}

TEST(KytEllipseFit, CirclePointsGiveEqualRadii) {
  ConsoleCapture console;
  std::vector<double> t;
  // The 24 angles are 15 degrees apart and start at 0.1 rad, so the points cover the full turn
  // evenly without one landing on an axis.
  for (int i = 0; i < 24; ++i) t.push_back(i * 2.0 * M_PI / 24 + 0.1);
  std::vector<float> x, y;
  // The coordinates are a few hundredths, so the fit must hold up at this small scale. The
  // tolerance of 1e-6 on the centre is 1/20000 of the radius.
  ellipse_points(0.05, 0.04, 0.02, 0.02, 0.0, t, x, y);
  float xc, yc, r1, r2, phi, rms;
  int status = kStatusGood;
  KYT_LSQELLIPSE(360, 24, x.data(), y.data(), xc, yc, r1, r2, phi, rms, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(xc, 0.05f, 1e-6f);
  EXPECT_NEAR(yc, 0.04f, 1e-6f);
  EXPECT_NEAR(r1, 0.02f, 2e-6f);
  EXPECT_NEAR(r2, 0.02f, 2e-6f);
  // A circle has no preferred axis, so the angle may come out anywhere. What can be checked is
  // that the radii are ordered and that the angle lies within a quarter turn either side of zero.
  EXPECT_GE(r1, r2);
  EXPECT_GE(phi, -1.5707964f);
  EXPECT_LE(phi, 1.5707964f);
}

TEST(KytEllipseFit, LongAxisFirstAndAngleFolded) {
  // The long axis at 100 degrees comes back first, at 100 - 180 degrees.
  ConsoleCapture console;
  std::vector<double> t;
  for (int i = 0; i < 30; ++i) t.push_back(i * 2.0 * M_PI / 30);
  std::vector<float> x, y;
  const double phi0 = 100.0 * M_PI / 180.0;
  ellipse_points(3.0, 4.0, 2.0, 1.6, phi0, t, x, y);
  float xc, yc, r1, r2, phi, rms;
  int status = kStatusGood;
  // Here max equals n, the largest count the arrays allow, and the fit must accept it.
  KYT_LSQELLIPSE(30, 30, x.data(), y.data(), xc, yc, r1, r2, phi, rms, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(xc, 3.0f, 1e-4f);
  EXPECT_NEAR(yc, 4.0f, 1e-4f);
  EXPECT_NEAR(r1, 2.0f, 1e-4f);
  EXPECT_NEAR(r2, 1.6f, 1e-4f);
  // An axis has no direction, so 100 and -80 degrees describe the same ellipse. The result must be
  // the one within -90 to 90 degrees, about -1.396 rad.
  EXPECT_NEAR(phi, phi0 - M_PI, 1e-4);
}

TEST(KytEllipseFit, ResidualDividesByTheFreedom) {
  ConsoleCapture console;
  std::vector<float> x, y;
  // Six points are one more than the five parameters of an ellipse, which leaves a single degree
  // of freedom.
  std::vector<double> t = {0.1, 1.2, 2.3, 3.5, 4.4, 5.6};
  ellipse_points(10.0, 10.0, 5.0, 4.0, 0.2, t, x, y);
  // Six points, one moved out: the fit cannot pass through all.
  x[2] -= 0.05f;
  float xc, yc, r1, r2, phi, rms;
  int status = kStatusGood;
  KYT_LSQELLIPSE(6, 6, x.data(), y.data(), xc, yc, r1, r2, phi, rms, status);
  ASSERT_EQ(status, kStatusGood);
  // The sum of squares of the fitted ellipse's residuals, over N - 5 = 1.
  double s = 0.0;
  for (int i = 0; i < 6; ++i) {
    const double dx = x[i] - xc, dy = y[i] - yc;
    // This undoes the rotation of ellipse_points with the fitted angle, so that u runs along the
    // first fitted axis and v along the second.
    const double u = dx * std::cos(phi) + dy * std::sin(phi);
    const double v = -dx * std::sin(phi) + dy * std::cos(phi);
    // The square root is 1 on the ellipse, so subtracting 1 gives the relative miss, and r1 turns
    // it into a length. A point 1% outside an ellipse with r1 = 5 counts as 0.05.
    const double r = (std::sqrt(u * u / (r1 * r1) + v * v / (r2 * r2)) - 1.0) * r1;
    s += r * r;
  }
  EXPECT_GT(rms, 0.0f);
  // Dividing by N = 6 instead of N - 5 = 1 would give about 0.41 times the expected value, far
  // outside the 5% tolerance.
  EXPECT_NEAR(rms, std::sqrt(s), 0.05 * std::sqrt(s) + 1e-6);

  // Five points: undetermined.
  KYT_LSQELLIPSE(6, 5, x.data(), y.data(), xc, yc, r1, r2, phi, rms, status);
  ASSERT_EQ(status, kStatusGood);
  // With N - 5 = 0 there is nothing to divide by. The fit still succeeds, and the large negative
  // value marks the error as unknown, so a caller must test for it before using rms.
  EXPECT_EQ(rms, -1.7e38f);
}

// A rotated Gaussian spot (exact exponentials) on a flat background.
std::vector<float> spot(int nx, int ny, double xc, double yc, double height, double s1, double s2,
                        double angle, double background) {
  std::vector<float> image(nx * ny);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      // Pixel i covers the coordinates i - 1 to i and has its centre at i - 0.5. A spot at 40.37
      // therefore peaks in pixel 41, whose centre is 40.5.
      const double dx = i - 0.5 - xc, dy = j - 0.5 - yc;
      const double u = std::cos(angle) * dx + std::sin(angle) * dy;
      const double v = -std::sin(angle) * dx + std::cos(angle) * dy;
      // The 1-based pixel (i, j) is stored row by row: in an image 80 wide, pixel (41, 32) is
      // element 31 * 80 + 40 = 2520.
      image[(j - 1) * nx + i - 1] = static_cast<float>(
          background + height * std::exp(-0.5 * (u * u / (s1 * s1) + v * v / (s2 * s2))));
    }
  return image;
}

TEST(KytBeamGaussian, FindsASpotFromAClickOnItOrBesideIt) {
  struct Case {
    int click_x, click_y;
    double background;
  };
  // The first click is on the peak pixel. The second is about 5.5 pixels away, where the spot is
  // down to some 7% of its height, and the third lies on the opposite side. The last case has a
  // negative background, so the start values may not rely on positive data.
  const Case cases[] = {{41, 32, 20.0}, {45, 36, 20.0}, {37, 29, 20.0}, {41, 32, -50.0}};
  const double xc = 40.37, yc = 31.82;
  for (const Case& c : cases) {
    ConsoleCapture console;
    const std::vector<float> image = spot(80, 64, xc, yc, 1000.0, 2.5, 1.8, 0.4, c.background);
    int result = -9, status = kStatusGood;
    float x = 0, y = 0;
    KYT_BEAMGAUSSIAN(80, 64, image.data(), 1, 1, 80, 64, c.click_x, c.click_y, 0, result, x, y,
                     status);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_EQ(result, 0) << c.click_x << "," << c.click_y;
    EXPECT_NEAR(x, xc, 0.01) << c.click_x << "," << c.click_y;
    EXPECT_NEAR(y, yc, 0.01) << c.click_x << "," << c.click_y;
    const std::string out = console.output();
    EXPECT_NE(out.find("INFO: X-centre = "), std::string::npos);
    EXPECT_NE(out.find(" (degrees))\n"), std::string::npos);
    EXPECT_NE(out.find("      Sigma of first axis = "), std::string::npos);
    EXPECT_NE(out.find(" (pixels))\n"), std::string::npos);
  }
}

// An image without contrast is an ordinary outcome, reported through result = 1 and a message
// while the status stays good. The centre passed in must survive it.
TEST(KytBeamGaussian, ConstantImageHasNoStartValues) {
  ConsoleCapture console;
  const std::vector<float> flat(50 * 40, 7.0f);
  int result = -9, status = kStatusGood;
  float x = -3.0f, y = -3.0f;
  KYT_BEAMGAUSSIAN(50, 40, flat.data(), 1, 1, 50, 40, 25, 20, 0, result, x, y, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(x, -3.0f);
  EXPECT_EQ(y, -3.0f);
  EXPECT_NE(console.output().find(
                "ERROR: Problem with finding initial parameters for the Gaussian fit"),
            std::string::npos);

  status = kStatusGood;
  // A region ending at column 51 of a 50-column image is a fault of the caller, and so, unlike the
  // failed search above, it is reported through the status.
  KYT_BEAMGAUSSIAN(50, 40, flat.data(), 1, 1, 51, 40, 25, 20, 0, result, x, y, status);
  EXPECT_EQ(status, kKytBase + 5);
}

TEST(KytBeamGaussian, ModelIsTheBackgroundBeyondFourAndAHalfSigma) {
  // In order, these are the centre (10, 10), the height 100, the sigmas 1 and 2, the angle 0 and
  // the background 5.
  float p[7] = {10.0f, 10.0f, 100.0f, 1.0f, 2.0f, 0.0f, 5.0f};
  float model[20 * 20];
  int stop = 3, status = kStatusGood;
  KYT_FUNGAUSSIAN(false, 20, 20, nullptr, nullptr, 1, 1, 20, 20, nullptr, nullptr, nullptr,
                  nullptr, 7, p, 20, 20, true, stop, model, status);
  EXPECT_EQ(stop, 0);
  // Index 9 * 20 + 10 is pixel (11, 10) with its centre at (10.5, 9.5), half a pixel off along
  // both axes. The exponents are 0.25 / 2 = 0.125 for sigma 1 and 0.25 / 8 = 0.03125 for sigma 2,
  // giving about 90.5.
  EXPECT_NEAR(model[9 * 20 + 10], 5.0f + 100.0f * std::exp(-0.125f) * std::exp(-0.03125f), 0.1f);
  EXPECT_EQ(model[9 * 20 + 15], 5.0f);  // 4.5 pixels: 4.5 sigma along X... and beyond
  EXPECT_EQ(model[19 * 20 + 10], 5.0f);  // 9.5 pixels = 4.75 sigma along Y
  // At 4.25 sigma the spot still adds about 0.01, while at 4.75 sigma it would add about 0.001. A
  // float near 5 can hold both, so the exact equality above proves a cut-off and not mere
  // rounding.
  EXPECT_GT(model[18 * 20 + 10], 5.0f);  // 8.5 pixels = 4.25 sigma
}

TEST(KytSymmetry, MirrorPositions) {
  float out[10];
  int status = kStatusGood;
  // A position p is mirrored to 2c - p. With c = 5, bin 1 at 0.5 goes to 9.5 and bin 10 at 9.5
  // goes to 0.5.
  KYT_SUBPROJECTFIT(10, 1, 10, 5.0f, out, status);
  EXPECT_FLOAT_EQ(out[0], 9.5f);
  EXPECT_FLOAT_EQ(out[9], 0.5f);
}

TEST(KytSymmetry, SymmetricProfileGivesItsCentre) {
  ConsoleCapture console;
  std::vector<float> profile(100);
  for (int i = 1; i <= 100; ++i) {
    // The profile has a main peak at 37.3 and two equal side peaks 15 bins either side of it, so
    // it is exactly symmetric about a point that is not a bin centre.
    const double d = i - 0.5 - 37.3;
    profile[i - 1] = static_cast<float>(5.0 + 200.0 * std::exp(-d * d / 50.0) +
                                        40.0 * std::exp(-std::pow(std::fabs(d) - 15.0, 2) / 8.0));
  }
  std::vector<std::uint8_t> mask(100, 0);
  float c = 0.0f;
  int status = kStatusGood;
  // The range 1 to 80 is not centred on 37.3: positions beyond 74.6 mirror to below zero. The fit
  // must find the centre although those bins have no partner.
  KYT_LSQ1DSYMMETRY(100, 1, 80, profile.data(), mask.data(), c, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(c, 37.3f, 0.05f);

  // A masked bin with a spoiled value changes nothing.
  profile[44] = 1.0e4f;
  mask[44] = 0xFF;
  KYT_LSQ1DSYMMETRY(100, 1, 80, profile.data(), mask.data(), c, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(c, 37.3f, 0.05f);
}

TEST(KytSymmetry, BinsWithoutAValidMirrorCostTheMeanMisfit) {
  // Bin 5 holds 8 instead of 5, so the values are no plain ramp, and a residual taken from the
  // wrong partner shows up.
  const float profile[8] = {1, 2, 3, 4, 8, 6, 7, 8};
  std::uint8_t mask[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  float model[8];
  int stop = 1, status = kStatusGood;
  // c = 4: bin i mirrors onto bin 9 - i exactly.
  float c = 4.0f;
  KYT_FUN1DSYMMETRY(true, 8, 1, profile, mask, 1, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, 1,
                    &c, 8, 1, true, stop, model, status);
  EXPECT_EQ(stop, 0);
  // Bin 1's mirror lies on the centre of bin 8, interpolated between bins 8
  // and 9: bin 9 is beyond the range, so bin 1 has no valid mirror.
  const float residuals[7] = {2 - 7.0f, 3 - 6.0f, 4 - 8.0f, 8 - 4.0f, 6 - 3.0f, 7 - 2.0f, 8 - 1.0f};
  // The absolute misfits 5, 3, 4, 4, 3, 5 and 7 add up to 31, so bin 1 is charged 31 / 7, about
  // 4.43.
  float mean = 0;
  for (float v : residuals) mean += std::fabs(v) / 7.0f;
  EXPECT_FLOAT_EQ(model[0], mean);
  for (int i = 1; i < 8; ++i) EXPECT_FLOAT_EQ(model[i], residuals[i - 1]) << i;

  // A masked bin, and the bins mirrored onto it, take the mean.
  mask[2] = 1;
  // Bin 3 is masked and bin 6 mirrors onto it. Bin 7 mirrors onto bin 2, but the interpolation
  // also takes in bin 3, so it loses its partner too. Bins 2, 4, 5 and 8 remain, with a mean
  // misfit of 20 / 4 = 5.
  KYT_FUN1DSYMMETRY(true, 8, 1, profile, mask, 1, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, 1,
                    &c, 8, 1, true, stop, model, status);
  EXPECT_FLOAT_EQ(model[2], model[5]);
  EXPECT_FLOAT_EQ(model[2], model[6]);
  EXPECT_FLOAT_EQ(model[2], model[0]);
  EXPECT_FLOAT_EQ(model[7], 7.0f);

  // No valid mirror anywhere: the largest absolute value of the range.
  c = 500.0f;
  // With c = 500 the mirrors lie near 1000, far outside the range, so there is no misfit to
  // average. Charging the largest value, 8, keeps such a centre from looking like a perfect fit.
  KYT_FUN1DSYMMETRY(true, 8, 1, profile, mask, 1, 1, 8, 1, nullptr, nullptr, nullptr, nullptr, 1,
                    &c, 8, 1, true, stop, model, status);
  for (float m : model) EXPECT_EQ(m, 8.0f);
}

}  // namespace

namespace {

TEST(KytBeamCentreHelp, ShowsTheHelpTextOnlyWithAGoodStatus) {
  ConsoleCapture console;
  int status = kStatusGood;
  KYT_BEAMCENTREHELP(false, status);
  EXPECT_EQ(status, kStatusGood);
  const std::string out = console.output();
  EXPECT_NE(out.find("Welcome to the KYTRO Beam"), std::string::npos);
  EXPECT_NE(out.find("The available methods are:"), std::string::npos);
  // The names are searched with their quotation marks, so a method mentioned in the text without
  // them does not satisfy the check.
  for (const char* method : {"\"2-D GAUSSIAN FIT\"", "\"AVERAGED GRAPHICAL\"",
                             "\"CIRCLE COORDINATES\"", "\"ELLIPSE COORDINATES\"",
                             "\"GRAPHICAL COORDINATE\"", "\"FIT 1-D PROJECTION\"", "\"KEYBOARD\"",
                             "\"NO CHANGE\""})
    EXPECT_NE(out.find(method), std::string::npos) << method;
  EXPECT_NE(out.find("END OF HELP TEXT"), std::string::npos);
  int lines = 0;
  for (char ch : out) lines += ch == '\n';
  // The exact line count catches a line lost or added anywhere in the text, which the searches
  // above would miss.
  EXPECT_EQ(lines, 79);

  console.clear();
  status = kKytBase + 5;
  // A bad status on entry makes the call do nothing: no text appears, and the earlier error code
  // is passed on unchanged.
  KYT_BEAMCENTREHELP(false, status);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(status, kKytBase + 5);
}

}  // namespace
