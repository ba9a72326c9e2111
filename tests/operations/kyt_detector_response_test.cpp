// VARIANCES DEFINITION, LINEARISE FILM, FUJI LINEARISATION and POLARISATION
// EFFECT, against values worked out in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

// Runs the variance estimate, two film and plate linearisations and the polarisation factor on
// tiny images, with the prompts answered from strings or a played macro. Each test builds an
// Image, hands its two arrays to a KYT_ routine that changes them in place, and compares single
// pixels with a formula written out beside the check. The answers are consumed in the order of the
// routine's questions, so their order in a string matters. Pixels outside the ROI keep their
// starting values, which shows that the routine respects its limits.
struct Image {
  int nx, ny;
  std::vector<float> data, var;
  // The default variance of -1 can't come out of a variance calculation, so an element still at -1
  // was not written.
  Image(int x, int y, float value, float variance = -1.0f)
      : nx(x), ny(y), data(x * y, value), var(x * y, variance) {}
  // Positions count from 1, as in the ROI arguments: in a 5 x 5 image the last pixel is d(5, 5),
  // not d(4, 4).
  float& d(int x, int y) { return data[ma_index(x, y, nx)]; }
  float& v(int x, int y) { return var[ma_index(x, y, nx)]; }
};

TEST(VariancesDefinition, ScaleFromTheScatterOfTheInnerPixels) {
  // 3 x 3: one inner pixel 100 among 90s: q = 10^2 / 100 = 1, K = 8/9.
  Image im(5, 5, 90.0f);
  im.d(3, 3) = 100.0f;
  im.d(5, 5) = 300.0f;  // outside the ROI
  // The first answer is the saturation limit, the second the fog limit.
  ConsoleCapture console("254\n80\n");
  int status = ST_GOOD();
  KYT_VARIANCES(5, 5, 2, 2, 4, 4, im.data.data(), im.var.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("Scaling constant =  0.88889"), std::string::npos)
      << console.output();
  const float k = 8.0f / 9.0f;
  // An inner pixel takes K times the mean of its 3 x 3 block, here 8/9 x 820/9, about 80.99, while
  // a border pixel has no full block and uses its own value.
  EXPECT_FLOAT_EQ(im.v(3, 3), k * (100.0f + 8 * 90.0f) / 9.0f);
  EXPECT_FLOAT_EQ(im.v(2, 2), k * 90.0f);  // border: K x
  EXPECT_EQ(im.v(1, 1), -1.0f);
  EXPECT_EQ(im.v(5, 5), -1.0f);
  EXPECT_EQ(im.d(3, 3), 100.0f);
}

TEST(VariancesDefinition, ConstantImageSaturationAndFog) {
  {
    Image im(6, 6, 100.0f);
    ConsoleCapture console("254\n80\n");
    int status = ST_GOOD();
    KYT_VARIANCES(6, 6, 1, 1, 6, 6, im.data.data(), im.var.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("Scaling constant =   0.0000"), std::string::npos)
        << console.output();
    // With no scatter K is 0, so the whole ROI gets variance 0 and no -1 is left.
    EXPECT_EQ(im.var, std::vector<float>(36, 0.0f));
  }
  // A saturated inner pixel takes no part but its neighbours still see it.
  Image im(4, 4, 100.0f);
  // Above the limit of 254, so of the four inner pixels only three enter the estimate.
  im.d(2, 2) = 500.0f;
  im.d(4, 4) = 50.0f;  // below fog, on the border
  ConsoleCapture console("254\n80\n");
  int status = ST_GOOD();
  KYT_VARIANCES(4, 4, 1, 1, 4, 4, im.data.data(), im.var.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // The eight neighbours average 1200/8 = 150 against the pixel's own 100, so q = 50^2 / 100 = 25.
  const double q_edge = std::pow(100.0 - (700.0 + 500.0) / 8.0, 2) / 100.0;  // (3,2), (2,3)
  const double q_centre = std::pow(100.0 - (600.0 + 550.0) / 8.0, 2) / 100.0;  // (3,3)
  const double k = 8.0 / 9.0 * (2 * q_edge + q_centre) / 3.0;
  // A huge variance marks the saturated pixel as carrying practically no weight.
  EXPECT_EQ(im.v(2, 2), 1.0e20f);
  // The block mean uses the raw 500 and 50; the fog limit doesn't replace the 50 here.
  EXPECT_FLOAT_EQ(im.v(3, 3), k * (500.0 + 50.0 + 600.0 + 100.0) / 9.0);
  EXPECT_FLOAT_EQ(im.v(1, 1), k * 100.0);
  // On the border the pixel's own value of 50 is raised to the fog limit of 80 before scaling.
  EXPECT_FLOAT_EQ(im.v(4, 4), k * 80.0);

  // No usable inner pixel: a message, the variances as they were.
  Image flat(2, 6, 100.0f);
  console.clear();
  console.feed("254\n80\n");
  // With only two columns no pixel has neighbours on both sides, so there is nothing to estimate K
  // from.
  KYT_VARIANCES(2, 6, 1, 1, 2, 6, flat.data.data(), flat.var.data(), status);
  EXPECT_NE(console.output().find("Scaling constant can not be calculated"), std::string::npos);
  EXPECT_EQ(flat.var, std::vector<float>(12, -1.0f));
  // Pixels not above 0.0 are no part of the estimate (a negative fog limit).
  Image negative(3, 3, -4.0f);
  console.clear();
  console.feed("254\n-80\n");
  // The centre pixel, -4, lies between the limits -80 and 254, so only the test for positive
  // values can exclude it.
  KYT_VARIANCES(3, 3, 1, 1, 3, 3, negative.data.data(), negative.var.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("Scaling constant can not be calculated"), std::string::npos);
}

TEST(LineariseFilm, CorrectsTheDataAndGivesGranularityVariances) {
  {
    Image im(2, 1, 128.0f);
    ConsoleCapture console("128\n0.07\n");
    int status = ST_GOOD();
    KYT_LINEARISE(2, 1, 1, 1, 2, 1, false, im.data.data(), nullptr, status);
    ASSERT_EQ(status, ST_GOOD());
    // The correction adds 0.07 x 128^2 / 128 = 8.96 to 128.
    EXPECT_FLOAT_EQ(im.d(1, 1), 136.96f);
    EXPECT_EQ(console.output().find("SELWYN"), std::string::npos);  // two questions only
  }
  Image im(3, 1, 128.0f, 5.0f);
  im.d(2, 1) = 10.0f;   // below the fog value 128 x 0.16
  im.d(3, 1) = 300.0f;  // above saturation
  ConsoleCapture console("128\n3.7\n0.16\n254\n0.6\n2500\n0.07\n");
  int status = ST_GOOD();
  KYT_LINEARISE(3, 1, 1, 1, 3, 1, true, im.data.data(), im.var.data(), status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const double slope = 1.0 + 2.0 * 0.07 * 128.0 / 128.0;
  // The slope of the correction, 1.14, enters squared because variances are propagated; the result
  // is about 58.3.
  EXPECT_FLOAT_EQ(im.v(1, 1), slope * slope * 128.0 * 128.0 * 3.7 * 3.7 / 5000.0);
  EXPECT_EQ(im.v(2, 1), 1.0e10f);
  EXPECT_EQ(im.v(3, 1), 1.0e10f);
  // A pixel below fog gets the fixed large variance, yet its value is still corrected.
  EXPECT_FLOAT_EQ(im.d(2, 1), 10.0f + 0.07f * 100.0f / 128.0f);
}

// The expected values follow OUT = 100 (4000 / S) 10^(L (IN / 2^b - 0.5)), with S, L and b
// answered in that order. Half of the range gives exponent 0, so 32768 at 16 bits yields 100.
// Clamping takes -7 to index 0 and 9.0e5 to 65535, and 64.4 is looked up at the whole index 64.
TEST(FujiLinearisation, FollowsTheFormulaAndClampsTheIndex) {
  struct Case {
    const char* answers;
    float in;
    double out;
    bool clamped;
  } cases[] = {
      {"4000\n5\n16\n", 32768.0f, 100.0, false},
      {"4000\n5\n16\n", 0.0f, 100.0 * std::pow(10.0, -2.5), false},
      {"4000\n5\n16\n", -7.0f, 100.0 * std::pow(10.0, -2.5), true},
      {"4000\n5\n16\n", 9.0e5f, 100.0 * std::pow(10.0, 5.0 * (65535.0 / 65536.0 - 0.5)), true},
      {"8000\n4\n8\n", 64.4f, 50.0 * std::pow(10.0, 4.0 * (64.0 / 256.0 - 0.5)), false},
      {"4000\n5\n20\n", 786432.0f, 100.0 * std::pow(10.0, 5.0 * 0.25), false},  // beyond the table
  };
  for (const Case& c : cases) {
    Image im(2, 1, c.in, 4.0f);
    ConsoleCapture console(c.answers);
    int status = ST_GOOD();
    KYT_FUJI(2, 1, 1, 1, 1, 1, true, im.data.data(), im.var.data(), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NEAR(im.d(1, 1), c.out, 1e-5 * c.out) << c.answers << c.in;
    EXPECT_EQ(im.d(2, 1), c.in);  // outside the ROI
    // Both pixels hold the same input, but the count is 1 because only the one inside the ROI is
    // examined.
    EXPECT_EQ(console.output().find("WARNING: 1 pixel value(s) outside") != std::string::npos,
              c.clamped)
        << c.in;
  }
  // The variances follow the slope: dOUT/dIN = OUT L ln 10 / 2^b.
  Image im(1, 1, 32768.0f, 4.0f);
  ConsoleCapture console("4000\n5\n16\n");
  int status = ST_GOOD();
  KYT_FUJI(1, 1, 1, 1, 1, 1, true, im.data.data(), im.var.data(), status);
  const double slope = 100.0 * 5.0 * std::log(10.0) / 65536.0;
  // The slope is about 0.01757 per input unit, so a variance of 4 becomes about 0.00123.
  EXPECT_NEAR(im.v(1, 1), 4.0 * slope * slope, 1e-5 * 4.0 * slope * slope);
}

// 100-micron pixels, 1 mm from the sample, beam at the centre of pixel
// (21, 21): pixels (31, 21) and (21, 31) scatter at 2-theta 45 degrees,
// phi 0 and 90 degrees.
struct PolarisationCase {
  const char* p;
  // Factors on the intensity. At 45 degrees cos^2 is 0.5, so an unpolarised beam gives (1 + 0.5) /
  // 2 = 0.75 in both directions; with full polarisation the factor is 0.5 along X and stays 1
  // along Y.
  float at_beam, along_x, along_y;
};
const PolarisationCase kPolarisationCases[] = {
    {"0.0", 1.0f, 0.75f, 0.75f},
    {"1.0", 1.0f, 0.5f, 1.0f},
};

void expect_polarised(Image& im, const PolarisationCase& c) {
  EXPECT_NEAR(im.d(21, 21), 2.0f * c.at_beam, 1e-6) << c.p;
  EXPECT_NEAR(im.d(31, 21), 2.0f * c.along_x, 1e-6) << c.p;
  EXPECT_NEAR(im.d(21, 31), 2.0f * c.along_y, 1e-6) << c.p;
  // Variances scale with the square of the factor: 3 x 0.75^2 = 1.6875 for the unpolarised case.
  EXPECT_NEAR(im.v(31, 21), 3.0f * c.along_x * c.along_x, 1e-6) << c.p;
  EXPECT_EQ(im.d(40, 40), 2.0f);  // outside the ROI
}

TEST(PolarisationEffect, ConsoleQuestionsWithoutAWindow) {
  for (const PolarisationCase& c : kPolarisationCases) {
    IO_DATABASE = IoDatabase{};
    Image im(40, 40, 2.0f, 3.0f);
    // Start at half the answered size, so the check on xp proves that the typed 100 microns come
    // back to the caller in metres.
    float xp = 5e-5f, yp = 5e-5f;
    // Answers in order: polarisation, the two pixel sizes in microns, the distance in millimetres,
    // then the beam centre in pixels.
    ConsoleCapture console(std::string(c.p) + "\n100\n100\n1\n20.5\n20.5\n");
    int status = ST_GOOD();
    KYT_POLARISATION(40, 40, 1, 1, 39, 39, xp, yp, true, im.data.data(), im.var.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_FLOAT_EQ(xp, 1e-4f);
    expect_polarised(im, c);
  }
}

class PolarisationForm : public MacroGraphicsTest {
 protected:
  void TearDown() override {
    // The database is global, so the beam centre set by the test would otherwise still be there
    // for later tests.
    IO_DATABASE = IoDatabase{};
    MacroGraphicsTest::TearDown();
  }
};

TEST_F(PolarisationForm, AnsweredFromAPlayedMacro) {
  for (const PolarisationCase& c : kPolarisationCases) {
    IO_DATABASE = IoDatabase{};
    int ret = 0;
    // The macro never enters a beam centre; the form has to pick it up from these keys.
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 20.5f, ret, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 20.5f, ret, status);
    Image im(40, 40, 2.0f, 3.0f);
    float xp = 1e-4f, yp = 1e-4f;
    play({"POLARISATION", c.p, "DISTANCE", "1.0", "O.K."});
    ASSERT_EQ(status, ST_GOOD());
    KYT_POLARISATION(40, 40, 1, 1, 39, 39, xp, yp, true, im.data.data(), im.var.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    expect_polarised(im, c);
  }
  // CANCEL changes nothing.
  Image im(40, 40, 2.0f, 3.0f);
  float xp = 1e-4f, yp = 1e-4f;
  // The new size is entered before CANCEL, so the unchanged xp shows that form entries reach the
  // caller only when accepted.
  play({"X PIXEL SIZE", "50", "CANCEL"});
  KYT_POLARISATION(40, 40, 1, 1, 39, 39, xp, yp, true, im.data.data(), im.var.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xp, 1e-4f);
  EXPECT_EQ(im.data, std::vector<float>(1600, 2.0f));
}

}  // namespace
