// The graphical model definition: the layout of defined features as fit
// parameters, the "PEAK TYPE:" menu played from a macro on the off-screen
// window, and the help of the 2-D fitting menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "played_macro.h"

namespace {

// Builds a peak whose widths are half widths at half height; the layout turns each into a sigma as
// 2 x width / 2.354, so 2.354 gives 2 and 1.177 gives 1. The twin height is set for every kind,
// although only a twin peak lays out a second maximum.
KytModelPeak peak(int kind, float x, float y, float height = 100.0f) {
  KytModelPeak p;
  p.kind = kind;
  p.x = x;
  p.y = y;
  p.height = height;
  p.width1 = 2.354f;  // sigma 2
  p.width2 = 1.177f;  // sigma 1
  p.twin_height = 40.0f;
  return p;
}

// Returns what the layout printed so that a caller can look for warnings. The status must be good
// even when features are left out: running short of room is reported on the console, not through
// the status.
std::string lay_out(const KytModelDefinition& d, KytFitModel& m) {
  ConsoleCapture console;
  int status = ST_GOOD();
  kyt_lay_out_model(d, m, status);
  EXPECT_EQ(status, ST_GOOD());
  return console.output();
}

// An X order of 2 and a Y order of 1 give 3 x 2 = 6 coefficients, followed by the 6 parameters of
// the Gaussian, 12 in all.
TEST(ModelLayout, PolynomialThenGaussian) {
  KytModelDefinition d;
  d.polynomial = true;
  d.x_order = 2;
  d.y_order = 1;
  d.x_min = 1.0f;
  d.x_max = 9.0f;
  d.y_min = 2.0f;
  d.y_max = 8.0f;
  d.coefficients[0] = 16.0f;  // (1, 1)
  // The definition steps by 40 for each X degree, while the parameters run through the X degrees
  // first. Element 81 therefore becomes parameter index 1 x 3 + 2 = 5, "PCH 2X 1Y".
  d.coefficients[40 * 2 + 1] = -0.0001f;  // X degree 2, Y degree 1
  d.peaks = {peak(kKytPeakGaussian, 5.0f, 6.0f, 64.0f)};
  KytFitModel m;
  lay_out(d, m);
  ASSERT_EQ(m.num_parameters, 12);
  const char* names[] = {"PCH 0X 0Y", "PCH 1X 0Y", "PCH 2X 0Y", "PCH 0X 1Y", "PCH 1X 1Y",
                         "PCH 2X 1Y", "GAU 1 XCe", "GAU 1 YCe", "GAU 1 MAX", "GAU 1 1SD",
                         "GAU 1 2SD", "GAU 1 ANG"};
  for (int k = 0; k < 6; ++k) {
    // A descriptor is 10000 x parameter + 100 x type + feature. 2001 is thus type 20 of feature 1
    // and 602 is type 6 of feature 2; the parameter number starts again at 1 for each feature.
    EXPECT_EQ(m.descriptors[k], 10000 * (k + 1) + 2001);
    EXPECT_EQ(m.descriptors[6 + k], 10000 * (k + 1) + 602);
  }
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(m.names[k], names[k]);
    EXPECT_FALSE(m.constrained[k]);
  }
  EXPECT_EQ(m.values[0], 16.0f);
  EXPECT_EQ(m.scales[0], 16.0f);  // 4 sqrt(16)
  EXPECT_EQ(m.values[5], -0.0001f);
  // 4 sqrt(0.0001) would be only 0.04, so the lower limit applies. The coefficient is negative, so
  // the scale has to come from its magnitude.
  EXPECT_EQ(m.scales[5], 0.2f);  // at least 0.2
  EXPECT_EQ(m.scales[8], 4.0f);  // 0.5 sqrt(64)
  EXPECT_NEAR(m.values[9], 2.0f, 1e-6f);
  EXPECT_EQ(m.scales[11], 0.17477f);
  EXPECT_EQ(m.shape.number_features, 2);
  EXPECT_EQ(m.shape.x_order, 2);
  EXPECT_EQ(m.shape.y_max_poly, 8.0f);
  ASSERT_EQ(m.num_results, 1);
  EXPECT_EQ(m.result_names[0], "GAU 1 INT");
}

// The first peak that needs the symmetry centre carries its two coordinates as parameters of its
// own: the twin takes 2 + 6 = 8, and the polar peak after it only 5. Swapping these two peaks
// would move the centre to the polar one.
TEST(ModelLayout, PeakTypesCentreAndResultNames) {
  KytModelDefinition d;
  d.x_centre = 10.0f;
  d.y_centre = 10.0f;
  d.peaks = {peak(kKytPeakGaussian, 5.0f, 6.0f), peak(kKytPeakTwin, 30.0f, 10.0f),
             peak(kKytPeakPolar, 10.0f, 50.0f, 0.0f)};
  KytFitModel m;
  lay_out(d, m);
  ASSERT_EQ(m.num_parameters, 6 + 8 + 5);
  EXPECT_EQ(kyt_descriptor_type(m.descriptors[0]), 6);
  EXPECT_EQ(kyt_descriptor_type(m.descriptors[6]), 10);
  EXPECT_EQ(kyt_descriptor_type(m.descriptors[14]), 8);
  // Feature numbers count on through all kinds of peak, whereas the number in a name such as "PGa
  // 1" counts within one kind.
  EXPECT_EQ(kyt_descriptor_feature(m.descriptors[14]), 3);
  EXPECT_EQ(m.names[6], "X-CEN SYM");
  EXPECT_EQ(m.values[6], 10.0f);
  EXPECT_EQ(m.names[8], "TPG 1 XCe");
  EXPECT_EQ(m.names[13], "TPG 1 MX2 ");
  EXPECT_NEAR(m.values[12], 1.0f / 20.0f, 1e-6f);  // angular sigma 1 at 20 from the centre
  EXPECT_EQ(m.names[14], "PGa 1 XCe");
  EXPECT_EQ(m.scales[16], 5.0f);  // a maximum of 0 gets the least scale
  // A twin contributes two intensities, one for each maximum, so three peaks make four results, in
  // the order of the peaks.
  const char* results[] = {"GAU 1 INT", "TPG 1 In1", "TPG 1 In2", "PGa 1 INT"};
  ASSERT_EQ(m.num_results, 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(m.result_names[k], results[k]);
}

TEST(ModelLayout, LimitsOfTheArraysAndOfTwoDigits) {
  // 98 coefficients, a polar peak with the centre (7) and 15 Gaussians
  // (90): 195 in use.  A Gaussian is then skipped, a polar peak (5) taken.
  KytModelDefinition d;
  // The X order of 6 and Y order of 13 below make 7 x 14 = 98 coefficients, just within the 99
  // that a single feature may have.
  d.x_centre = 1.0f;
  d.polynomial = true;
  d.x_order = 6;
  d.y_order = 13;
  d.peaks.push_back(peak(kKytPeakPolar, 20.0f, 1.0f));
  for (int k = 0; k < 15; ++k) d.peaks.push_back(peak(kKytPeakGaussian, 5.0f, 5.0f));
  // This Gaussian would need parameters 196 to 201, one more than the 200 available. The polar
  // peak that follows needs 5 and ends exactly at 200, which shows that a skipped feature does not
  // stop the ones after it.
  d.peaks.push_back(peak(kKytPeakGaussian, 5.0f, 5.0f));
  d.peaks.push_back(peak(kKytPeakPolar, 1.0f, 30.0f));
  KytFitModel m;
  std::string out = lay_out(d, m);
  EXPECT_EQ(m.num_parameters, 200);
  EXPECT_NE(out.find("WARNING: Parameter array full, not enough room to store feature "
                     "parameters"),
            std::string::npos);
  EXPECT_EQ(kyt_descriptor_type(m.descriptors[195]), 8);
  EXPECT_EQ(m.names[195], "PGa 2 XCe");
  // One polynomial, two polar peaks and 15 Gaussians; the skipped Gaussian uses up no feature
  // number.
  EXPECT_EQ(m.shape.number_features, 18);

  // 100 coefficients and 88 row-line orders are left out; 87 orders fit.
  KytModelDefinition big;
  // Parameter numbers within a feature stop at 99 because 100 x 10000 would run into the 1000000
  // that marks a parameter as held fixed. Orders of 9 and 9 make 10 x 10 = 100 coefficients, and a
  // row-line has 12 parameters before its orders, so -44 to 43 would need 12 + 88 = 100.
  big.polynomial = true;
  big.x_order = 9;
  big.y_order = 9;
  big.row_line = true;
  big.low = -44;
  big.high = 43;
  // The model still holds the 200 parameters of the first layout, so the zero counts below also
  // show that a layout starts afresh instead of adding to what is there.
  out = lay_out(big, m);
  EXPECT_EQ(m.num_parameters, 0);
  EXPECT_EQ(m.shape.number_features, 0);
  EXPECT_NE(out.find("at most 99 coefficients"), std::string::npos) << out;
  EXPECT_NE(out.find("at most 87 orders"), std::string::npos) << out;
  // Now -44 to 42 is 87 orders, and 12 + 87 = 99 fits. The polynomial is still one coefficient too
  // large and stays out, so the row-line starts at parameter 0.
  big.high = 42;
  // Intensities are stored with an offset, since orders may be negative. Order 42 is the last
  // parameter, and its scale is 0.5 sqrt(100) = 5.
  big.intensities[42 + kKytDefinitionMaxOrder] = 100.0f;
  lay_out(big, m);
  ASSERT_EQ(m.num_parameters, 99);
  EXPECT_EQ(m.descriptors[0], 1015001);  // the lowest order, held fixed
  EXPECT_TRUE(m.constrained[1]);
  EXPECT_EQ(kyt_descriptor_kind(m.descriptors[2]), 2);
  EXPECT_EQ(m.names[12], "ROW 1I-44");
  EXPECT_EQ(m.names[98], "ROW 1I 42");
  EXPECT_EQ(kyt_descriptor_parameter(m.descriptors[98]), 99);
  EXPECT_EQ(m.scales[98], 5.0f);
}

// An error of exactly 0 stands for one that was never worked out, and the listing says so in words
// instead of printing a zero that would read as a perfect fit. Five heading lines come before the
// parameters, hence the indices 5 and 6.
TEST(ResultsListing, ErrorsNotComputedAreSaidToBe) {
  KytFitModel m;
  m.num_parameters = 2;
  m.names[0] = "GAU 1 XCe";
  m.values[0] = 123.4567f;
  m.errors[0] = 0.0f;  // what every fit here leaves
  m.names[1] = "GAU 1 YCe";
  m.values[1] = 2.0f;
  m.errors[1] = 0.1234f;
  int status = ST_GOOD();
  const auto lines = kyt_fit_results_listing(m, 100, status);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5], "GAU 1 XCe   1.23457E+02 not computed");
  EXPECT_EQ(lines[6], "GAU 1 YCe   2.00000E+00  1.23E-01");
}

TEST(ModelHelp, EightyTwoLinesOfFifty) {
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_GUI_2DFITHELP(false, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_NE(out.find("      Welcome to the KYTRO 2-D FITTING"), std::string::npos) << out;
  EXPECT_NE(out.find("END OF HELP TEXT"), std::string::npos);
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_GE(lines, 82);
}

// The "PEAK TYPE:" menu on a 40 x 40 image played from a macro.
class PeakType : public MacroGraphicsTest {
 protected:
  static constexpr int kN = 40;
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    // Coordinates run from 0 at the image edge, so pixel i, counted from 1, has its centre at i -
    // 0.5. A click at 20.5 is the middle of pixel 21.
    for (int i = 0; i < kN; ++i) axis[i] = i + 0.5f;
    data.assign(kN * kN, 0.0f);
    mask.assign(kN * kN, 0);
    // The database is global, and the geometry one test stores in it would otherwise be found by
    // the next.
    IO_DATABASE = IoDatabase{};
  }
  void TearDown() override {
    IO_DATABASE = IoDatabase{};
    MacroGraphicsTest::TearDown();
  }
  // Plays the lines as menu choices and answers, on a work array that starts as a copy of the
  // data, since defined peaks are subtracted from it. The definition is not reset here and carries
  // over from an earlier run in the same test. A failed ASSERT leaves only this helper, so the
  // tests check the status again themselves.
  void run(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    work = data;
    KYT_INPUTMODEL(1e-4f, 1e-4f, kN, kN, kN, kN, axis, axis, data.data(), "T", "X", "Y", "Z", 1,
                   1, kN, kN, mask.data(), work.data(), definition, status);
  }
  // The 3 x 3 mean of ARRAY about the pixel holding (x, y).
  static double mean3(const std::vector<float>& array, double x, double y) {
    // Truncating and adding 1 gives the pixel counted from 1: 20.5 falls in pixel 21 and 24.0 in
    // pixel 25. The loops are cut off at the image edges, and n counts the pixels really used, 4
    // at a corner.
    const int cx = static_cast<int>(x) + 1, cy = static_cast<int>(y) + 1;
    double sum = 0;
    int n = 0;
    for (int j = std::max(cy - 1, 1); j <= std::min(cy + 1, kN); ++j)
      for (int i = std::max(cx - 1, 1); i <= std::min(cx + 1, kN); ++i, ++n)
        sum += array[(j - 1) * kN + (i - 1)];
    return sum / n;
  }
  // Counts the drawing calls whose whole text equals the one given, so a message drawn in several
  // lines is looked up by one of them. It serves for the menu title as well as for warnings.
  int warnings(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls()) n += c.op == "text" && c.text == text;
    return n;
  }
  float axis[kN];
  std::vector<float> data, work;
  std::vector<std::uint8_t> mask;
  KytModelDefinition definition;
};

TEST_F(PeakType, ClickedGaussianTakesItsHeightFromTheWork) {
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x)
      data[(y - 1) * kN + x - 1] =
          static_cast<float>(100 * std::exp(-0.5 * (std::pow((x - 0.5 - 20.5) / 3, 2) +
                                                    std::pow((y - 0.5 - 20.5) / 2, 2))));
  // Each click is a number of points followed by x and y. The three clicks are the centre, then a
  // half-height point along each axis, giving widths 24.0 - 20.5 = 3.5 and 23.0 - 20.5 = 2.5.
  run({"GAUSSIAN", "1", "20.5", "20.5", "1", "24.0", "20.5", "1", "20.5", "23.0", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(definition.peaks.size(), 1u);
  const KytModelPeak& p = definition.peaks[0];
  // Taking both half-height means from twice the centre mean cancels a flat background. With a
  // floor of 10 and a peak of 100 it gives 2 x 110 - 60 - 60 = 100.
  const double h = 2 * mean3(data, 20.5, 20.5) - mean3(data, 24.0, 20.5) - mean3(data, 20.5, 23.0);
  EXPECT_NEAR(p.height, h, 1e-3);
  EXPECT_FLOAT_EQ(p.width1, 3.5f);
  EXPECT_FLOAT_EQ(p.width2, 2.5f);
  EXPECT_FLOAT_EQ(p.angle, 0.0f);
  // The work array lost a Gaussian of that height and sigmas 0.8496 W.
  const double s1 = 0.8496 * 3.5, s2 = 0.8496 * 2.5;
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{21, 21}, {24, 22}, {18, 19}}) {
    const double g = h * std::exp(-0.5 * (std::pow((x - 0.5 - 20.5) / s1, 2) +
                                          std::pow((y - 0.5 - 20.5) / s2, 2)));
    EXPECT_NEAR(work[(y - 1) * kN + x - 1], data[(y - 1) * kN + x - 1] - g, 1e-3 * h);
  }
  KytFitModel m;
  lay_out(definition, m);
  EXPECT_NEAR(m.values[3], 2 * 3.5 / 2.354, 1e-5);
}

TEST_F(PeakType, TheMenuIsDrawnBeforeEveryWait) {
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x)
      data[(y - 1) * kN + x - 1] =
          static_cast<float>(100 * std::exp(-0.5 * (std::pow((x - 0.5 - 20.5) / 3, 2) +
                                                    std::pow((y - 0.5 - 20.5) / 2, 2))));
  const std::vector<std::string> gaussian = {"GAUSSIAN", "1",    "20.5", "20.5", "1",
                                             "24.0",     "20.5", "1",    "20.5", "23.0"};
  std::vector<std::string> lines = gaussian;
  lines.insert(lines.end(), gaussian.begin(), gaussian.end());
  lines.push_back("REMOVE LAST PEAK");
  lines.push_back("EXIT");
  run(lines);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(definition.peaks.size(), 1u);
  // Four waits for a choice (the first, after each peak and after the
  // removal), each with the menu drawn for it.
  EXPECT_EQ(warnings("PEAK TYPE:"), 4);
}

TEST_F(PeakType, PolynomialOnceStartingFromLowOrders) {
  data.assign(kN * kN, 7.0f);
  // The answers are the X and Y orders, then the orders of the starting fit. The second choice of
  // the polynomial is refused without asking anything, so the next line, EXIT, is read by the
  // menu.
  run({"2-D POLYNOMIAL", "2", "1", "0", "0", "2-D POLYNOMIAL", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(definition.polynomial);
  EXPECT_EQ(definition.x_order, 2);
  EXPECT_EQ(definition.y_order, 1);
  EXPECT_NEAR(definition.coefficients[0], 28.0f, 1e-3f);  // 4 x 7: halved in X and in Y
  for (std::size_t k = 1; k < definition.coefficients.size(); ++k)
    ASSERT_EQ(definition.coefficients[k], 0.0f) << k;
  EXPECT_EQ(warnings("The 2-D polynomial is already defined"), 1);
  for (float v : work) ASSERT_NEAR(v, 0.0f, 1e-4f);
}

// The start surface leaves out rows the mask leaves too short for the X
// order: a plane is found and subtracted whole.  When no row is long
// enough the box says why, and nothing is defined.
TEST_F(PeakType, PolynomialLeavesOutRowsTooShortForTheXOrder) {
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) data[(y - 1) * kN + x - 1] = 5.0f + 0.25f * x - 0.5f * y;
  // Every third row keeps a single pixel.
  for (int y = 0; y < kN; y += 3)
    for (int x = 1; x < kN; ++x) mask[y * kN + x] = 1;
  run({"2-D POLYNOMIAL", "1", "1", "1", "1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(definition.polynomial);
  // All pixels are checked, masked ones included: the mask decides which pixels shape the surface,
  // not where it is subtracted. A single pixel cannot fix the two coefficients of X order 1, so
  // the fit rests on the 26 complete rows.
  for (int k = 0; k < kN * kN; ++k) ASSERT_NEAR(work[k], 0.0f, 1e-3f) << k;

  // Every row a single pixel.
  for (int y = 0; y < kN; ++y)
    for (int x = 1; x < kN; ++x) mask[y * kN + x] = 1;
  // Without this the polynomial of the first run would still be in the definition, and the check
  // that none is defined would not depend on the second run alone.
  definition = KytModelDefinition{};
  run({"2-D POLYNOMIAL", "1", "1", "1", "1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FALSE(definition.polynomial);
  EXPECT_EQ(warnings("Failed to fit polynomial coefficients"), 1);
  EXPECT_EQ(warnings("The polynomial could not be fitted in the X-direction owing"), 1);
  EXPECT_EQ(work, data);
}

TEST_F(PeakType, TooManyCoefficientsAreAskedAgain) {
  data.assign(kN * kN, 1.0f);
  // Orders 9 and 9 need 100 coefficients, over the limit of 99, so both orders are asked for
  // again. The second pair needs 10 x 9 = 90 and is taken; the two zeros are the starting orders.
  run({"2-D POLYNOMIAL", "9", "9", "9", "8", "0", "0", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(definition.x_order, 9);
  EXPECT_EQ(definition.y_order, 8);
}

TEST_F(PeakType, RemovingATwinRestoresTheWork) {
  for (int k = 0; k < kN * kN; ++k) data[k] = static_cast<float>(k % 13);
  // The clicks are the symmetry centre, the peak, its two half-height points and the twin. The
  // twin lies opposite the peak through the centre: 2 x 20 - 30.5 = 9.5 and 2 x 20 - 20.5 = 19.5.
  const std::vector<std::string> twin = {"TWIN POLAR GAUSSIAN", "1", "20.0", "20.0", "1", "30.5",
                                         "20.5", "1", "32.0", "20.5", "1", "30.5", "23.0", "1",
                                         "9.5", "19.5", "EXIT"};
  run(twin);
  ASSERT_EQ(definition.peaks.size(), 1u);
  EXPECT_NEAR(definition.peaks[0].twin_height, mean3(data, 9.5, 19.5), 1e-4);
  EXPECT_GT(std::fabs(work[(20 - 1) * kN + 31 - 1] - data[(20 - 1) * kN + 31 - 1]), 1.0f);
  EXPECT_GT(std::fabs(work[(20 - 1) * kN + 10 - 1] - data[(20 - 1) * kN + 10 - 1]), 1e-3f);
  IO_CLOSE_INMACRO(status);
  // The definition still holds the twin of the first run, which is dropped on entry. The first
  // removal adds this run's twin back to the work, and the second finds no peak and must change
  // nothing. The symmetry centre stays defined although no peak uses it any more.
  run({"TWIN POLAR GAUSSIAN", "1", "20.0", "20.0", "1", "30.5", "20.5", "1", "32.0", "20.5", "1",
       "30.5", "23.0", "1", "9.5", "19.5", "REMOVE LAST PEAK", "REMOVE LAST PEAK", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(definition.peaks.empty());
  EXPECT_FLOAT_EQ(definition.x_centre, 20.0f);
  for (int k = 0; k < kN * kN; ++k) ASSERT_NEAR(work[k], data[k], 1e-4f) << k;
}

// Polar peaks about two different symmetry centres, removed last first:
// each goes back about the centre it was subtracted with, so the work is
// the data again (peak 1 added about the second centre would leave a
// ring-shaped residue).
TEST_F(PeakType, RemovedPolarPeaksGoBackAboutTheirOwnCentres) {
  // A bump under each peak, on a patterned floor.
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) {
      // Distances from the bump centres at (20.5, 10.5) and (20.5, 30.5), the places clicked as
      // peaks below. Dividing the squared distance by 8 gives each bump a sigma of 2.
      const double dx = x - 0.5 - 20.5, dy1 = y - 0.5 - 10.5, dy2 = y - 0.5 - 30.5;
      data[(y - 1) * kN + x - 1] = static_cast<float>(
          20 + (x * 7 + y) % 5 + 100 * std::exp(-(dx * dx + dy1 * dy1) / 8) +
          80 * std::exp(-(dx * dx + dy2 * dy2) / 8));
    }
  run({"POLAR GAUSSIAN", "1", "10.0", "10.0", "1", "20.5", "10.5", "1", "22.0", "10.5", "1",
       "20.5", "13.0",  // centre C1 = (10, 10)
       "POLAR GAUSSIAN", "1", "30.0", "30.0", "1", "20.5", "30.5", "1", "19.0", "30.5", "1",
       "20.5", "27.5",  // centre C2 = (30, 30)
       "REMOVE LAST PEAK", "REMOVE LAST PEAK", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(definition.peaks.empty());
  for (int k = 0; k < kN * kN; ++k) ASSERT_NEAR(work[k], data[k], 1e-3f) << k;
}

TEST_F(PeakType, CancelledClickOrPeakOnTheCentreAbandonsOnlyThatPeak) {
  data.assign(kN * kN, 5.0f);
  // Each abandoned peak has to stop reading at the right answer, or the following lines would be
  // taken for the wrong question. The polar peak ends at its second click: the angular width is a
  // width divided by the distance from the centre, which is 0 here. Only the last Gaussian is
  // completed, with widths of 12.5 - 10.5 = 2; on flat data its height is 0, which does not
  // prevent its definition.
  run({"GAUSSIAN", "1", "10.5", "10.5", "\\\\",                 // cancelled half height
       "POLAR GAUSSIAN", "1", "20.0", "20.0", "1", "20.0", "20.0",  // on its centre
       "GAUSSIAN", "0",                                        // no point
       "GAUSSIAN", "1", "10.5", "10.5", "1", "12.5", "10.5", "1", "10.5", "12.5", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(definition.peaks.size(), 1u);
  EXPECT_FLOAT_EQ(definition.peaks[0].width1, 2.0f);
  EXPECT_EQ(warnings("A polar peak on its symmetry centre has no angular width: not defined"), 1);
}

TEST_F(PeakType, OneRowLineOnly) {
  int s = ST_GOOD();
  KYT_SET_GEOMETRY(true, 20.0f, 20.0f, 0.1f, 1.0e-10f, 0.0f, 0.0f, 0.0f, s);
  data.assign(kN * kN, 2.0f);
  // Orders -1 to 1 add three intensities to the 12 leading parameters, 15 in all. The second
  // ROW-LINE asks nothing, so EXIT goes to the menu.
  run({"ROW-LINE", "-1", "1", "20.0", "30.0", "0", "2", "0", "0", "1.5", "1", "ROW-LINE",
       "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(definition.row_line);
  EXPECT_EQ(definition.low, -1);
  EXPECT_EQ(definition.high, 1);
  EXPECT_EQ(definition.row_y, 30.0f);
  EXPECT_EQ(warnings("A \"row-line\" is already defined (1 maximum)"), 1);
  KytFitModel m;
  lay_out(definition, m);
  ASSERT_EQ(m.num_parameters, 15);
  EXPECT_EQ(m.names[0], "ROW 1 LOW ");
  EXPECT_EQ(m.names[14], "ROW 1I  1");
}

TEST_F(PeakType, MaskOpensTheMaskMenuOnTheData) {
  kyt_set_services();
  // The first EXIT leaves the mask menu and the second the "PEAK TYPE:" menu.
  run(macro_join({{"MASK", "MASK PEAKS (5)"}, macro_points({{20.5f, 20.5f}}), {"EXIT", "EXIT"}}));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // A peak of diameter 5 about the centre of pixel (21, 21): 21 pixels.
  int masked = 0;
  for (std::uint8_t m : mask) masked += m != 0;
  // Within a radius of 2.5 the 5 x 5 block loses only its four corners, whose squared distance 8
  // exceeds 6.25: 25 - 4 = 21.
  EXPECT_EQ(masked, 21);
  EXPECT_NE(mask[20 * kN + 20], 0);
  // The services are global too, so they are put back to empty for the tests that follow.
  KYT_SERVICES = KytServices{};
}

TEST_F(PeakType, LeavingAtOnceDefinesNothing) {
  data.assign(kN * kN, 3.0f);
  definition.x_centre = 12.0f;
  // A peak left from an earlier definition: entering the menu drops it, while the symmetry centre
  // set above is kept. A centre without peaks lays out no parameters.
  definition.peaks.push_back(KytModelPeak{});
  run({"EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(definition.peaks.empty());
  EXPECT_FALSE(definition.polynomial);
  EXPECT_EQ(definition.x_centre, 12.0f);
  EXPECT_EQ(work, data);
  KytFitModel m;
  lay_out(definition, m);
  EXPECT_EQ(m.num_parameters, 0);
  EXPECT_EQ(m.num_results, 0);
}

}  // namespace
