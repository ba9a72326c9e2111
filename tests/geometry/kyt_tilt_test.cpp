// The tilt command's reports, its starting values and the fits of one or
// two mirror solutions on a ring image made from the pixels' positions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "calibrant_image.h"
#include "temp_file.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The tilt as a vector in the detector plane, in degrees: the tilt angle
// along the direction of the tilt-plane rotation.  (ROTATION + pi, -ANGLE)
// is the same tilted plane and gives the same vector.
std::array<double, 2> tilt_vector(double rotation, double angle) {
  return {angle * std::cos(rotation) / kDeg, angle * std::sin(rotation) / kDeg};
}

bool has_line(const std::string& text, const std::string& line) {
  for (const auto& l : lines_of(text))
    if (l == line) return true;
  return false;
}

TEST(KytTiltInfo, EllipseReportWithAndWithoutAnErrorEstimate) {
  ConsoleCapture console;
  int status = kStatusGood;
  // Centre (5 mm, 10 mm) on 100 x 200 micron pixels: 50, 50 pixels.
  KYT_TILTINFO(1.0e-4f, 2.0e-4f, 6, 0.005f, 0.010f, 0.020f, 0.010f, 0.5f, 2.0e-5f, status);
  EXPECT_EQ(status, kStatusGood);
  const std::vector<std::string> expected = {
      "INFO: Number of coordinates =   6",
      "INFO: Best fit ellipse centre (X/Y mm) =   5.000000      10.00000",
      "INFO: Best fit ellipse centre (X/Y pixels) =   50.00000      50.00000",
      "INFO: Best fit radius 1, radius 2 (mm) =   20.00000      10.00000",
      "INFO: Best fit radius 1 (X pixels) =   200.0000",
      "INFO: Best fit radius 2 (Y pixels) =   50.00000",
      "INFO: Best fit angle of axis 1 (degrees) =   28.64789",
      "INFO: Estimated coordinate radial position error (mm) =  0.2000000E-01",
      "INFO: Estimated coordinate radial position error (X pixels) =  0.2000000"};
  const auto got = lines_of(console.output());
  ASSERT_EQ(got.size(), expected.size()) << console.output();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;

  // Five coordinates leave the error undetermined: one line instead of two.
  console.clear();
  KYT_TILTINFO(1.0e-4f, 2.0e-4f, 5, 0.005f, 0.010f, 0.020f, 0.010f, 0.5f, 2.0e-5f, status);
  const auto five = lines_of(console.output());
  ASSERT_EQ(five.size(), 8u);
  EXPECT_EQ(five[7], "INFO: The coordinate radial position error is totally undetermined");
}

TEST(KytTiltInfo, InclinedDetectorReportListsEveryCone) {
  ConsoleCapture console;
  int status = kStatusGood;
  const float two_theta[15] = {static_cast<float>(10.0 * kDeg), static_cast<float>(20.0 * kDeg)};
  KYT_TILT2INFO(1.0e-4f, 1.0e-4f, 15, 2, 0.01f, 0.02f, two_theta,
                static_cast<float>(30.0 * kDeg), static_cast<float>(-2.0 * kDeg), 1.0e-5f,
                status);
  const auto got = lines_of(console.output());
  ASSERT_EQ(got.size(), 8u) << console.output();
  EXPECT_EQ(got[0], "INFO: Best fit beam centre (X/Y mm) =   10.00000      20.00000");
  EXPECT_EQ(got[1], "INFO: Best fit beam centre (X/Y pixels) =   100.0000      200.0000");
  EXPECT_EQ(got[2].substr(0, 57), "INFO: Cone  1 best fit 2 theta angle (degrees) =   10.000");
  EXPECT_EQ(got[3].substr(0, 57), "INFO: Cone  2 best fit 2 theta angle (degrees) =   20.000");
  const std::string rotation_key = "INFO: Best fit angle of tilt plane rotation (degrees) = ";
  ASSERT_EQ(got[4].substr(0, rotation_key.size()), rotation_key);
  EXPECT_NEAR(std::stod(got[4].substr(rotation_key.size())), 30.0, 1.0e-4);
  EXPECT_EQ(got[5].substr(0, 49), "INFO: Best fit angle of tilt (degrees) =  -2.0000");
  EXPECT_EQ(got[6], "INFO: Estimated coordinate radial position error (mm) =  0.1000000E-01");
  EXPECT_EQ(got[7], "INFO: Estimated coordinate radial position error (X pixels) =  0.1000000");
}

TEST(KytTiltStart, StartingTiltIsLimitedAndNeverNaN) {
  const float limit = 0.17453292f;
  struct Case {
    float r1, r2;
    int sign;
    float expected;
  };
  const Case cases[] = {
      {1.0f, 0.9f, 1, limit},                     // arccos(0.9) = 25.8 degrees
      {1.0f, 0.9f, -1, -limit},                   // the mirror solution
      {0.9f, 1.0f, 1, limit},                     // second radius the larger
      {0.0f, 0.02f, 1, limit},                    // a zero radius
      {0.0f, 0.0f, -1, 0.0f},                     // no ellipse at all
      {1.0f, 0.999f, 1, std::acos(0.999f)},       // 2.56 degrees, within the limit
      {0.999f, 1.0f, -1, -std::acos(0.999f)},
  };
  for (const Case& c : cases) {
    const float t = kyt_tilt_start_angle(c.r1, c.r2, c.sign);
    EXPECT_FALSE(std::isnan(t));
    EXPECT_NEAR(t, c.expected, 1.0e-6f) << c.r1 << " " << c.r2 << " " << c.sign;
  }
}

TEST(KytTiltStart, RotationBeyondHalfATurnTurnsBackWithTheTiltReversed) {
  struct Case {
    double rotation_deg, angle_deg, expected_rotation_deg, expected_angle_deg;
  };
  const Case cases[] = {{200.0, 3.0, 20.0, -3.0},
                        {-200.0, -1.5, -20.0, 1.5},
                        {100.0, 3.0, 100.0, 3.0},
                        {-179.0, 2.0, -179.0, 2.0}};
  for (const Case& c : cases) {
    float rotation = static_cast<float>(c.rotation_deg * kDeg);
    float angle = static_cast<float>(c.angle_deg * kDeg);
    kyt_tilt_fold(rotation, angle);
    EXPECT_NEAR(rotation / kDeg, c.expected_rotation_deg, 1.0e-4) << c.rotation_deg;
    EXPECT_NEAR(angle / kDeg, c.expected_angle_deg, 1.0e-5) << c.rotation_deg;
  }
  EXPECT_EQ(kyt_tilt_default_solution(1.0e-5f, 2.0e-5f), 1);
  EXPECT_EQ(kyt_tilt_default_solution(2.0e-5f, 1.0e-5f), 2);
  EXPECT_EQ(kyt_tilt_default_solution(1.0e-5f, 1.0e-5f), 1);
}

// One ring on a 300 x 300 detector of 100 micron pixels at 100 mm, tilted
// by 3 degrees in the direction 30 degrees.
class KytTiltRefine : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    g.nx = g.ny = 300;
    g.distance = 0.1;
    g.x_beam = 150.3;
    g.y_beam = 148.6;
    g.tilt_rotation = 30.0;  // degrees
    g.tilt_angle = 3.0;
    CalibrantRings rings;
    rings.d = {g.wavelength / (2.0 * std::sin(0.5 * ring))};
    rings.fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0)) * 0.0015 / kDeg;
    image = calibrant_image(g, rings);
    mask.assign(image.size(), 0);
    KYT_TILT_SETTINGS = KytTiltSettings{};
    KYT_TILT_SETTINGS.FULL_INFO = false;
    first.x_centre = static_cast<float>(g.x_beam * g.pixel);
    first.y_centre = static_cast<float>(g.y_beam * g.pixel);
    first.radius1 = first.radius2 = radius;
    first.half_width = 0.0015f;
  }
  void TearDown() override {
    KYT_TILT_SETTINGS = KytTiltSettings{};
    OffscreenGraphicsTest::TearDown();
  }
  void refine(bool& changed) {
    kyt_tilt_refine(false, g.nx, g.ny, 1, 1, g.nx, g.ny, image.data(), mask.data(), px, px, 1.0f,
                    first, 1, &radius, distance, xb, yb, rotation, angle, changed, status);
  }

  CalibrantSetup g;
  const double ring = std::atan(0.01 / 0.1);  // 10 mm at 100 mm
  const float radius = 0.01f;
  const float px = 1.0e-4f;
  std::vector<float> image;
  std::vector<std::uint8_t> mask;
  KytTiltEllipse first;
  float distance = 0.1f;
  float xb = static_cast<float>(150.3e-4), yb = static_cast<float>(148.6e-4);
  float rotation = 0.0f, angle = 0.0f;
  bool drew_prompt(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(KytTiltRefine, BeamAndTiltGiveTwoSolutionsAndTheDefaultIsTheSmallerError) {
  console.feed("\n");  // accept the default solution
  bool changed = false;
  refine(changed);
  ASSERT_EQ(status, kStatusGood) << console.output();
  ASSERT_TRUE(changed);
  const std::string out = console.output();
  EXPECT_TRUE(has_line(out, "INFO: SOLUTION 1")) << out;
  EXPECT_TRUE(has_line(out, "INFO: SOLUTION 2"));
  EXPECT_FALSE(has_line(out, "INFO: SOLUTION"));
  EXPECT_TRUE(has_line(out, "      \"correct\" solution may be selected."));
  EXPECT_NE(out.find("WHICH SOLUTION"), std::string::npos);

  // The two reports give the two errors and tilts; the default is the
  // solution with the smaller error, and that is what came back.
  std::vector<double> errors, tilts, rotations;
  const std::string error_key = "INFO: Estimated coordinate radial position error (mm) = ";
  const std::string tilt_key = "INFO: Best fit angle of tilt (degrees) = ";
  const std::string rotation_key = "INFO: Best fit angle of tilt plane rotation (degrees) = ";
  for (const auto& l : lines_of(out)) {
    if (l.rfind(error_key, 0) == 0) errors.push_back(std::stod(l.substr(error_key.size())));
    if (l.rfind(tilt_key, 0) == 0) tilts.push_back(std::stod(l.substr(tilt_key.size())));
    if (l.rfind(rotation_key, 0) == 0)
      rotations.push_back(std::stod(l.substr(rotation_key.size())));
  }
  ASSERT_EQ(errors.size(), 2u);
  ASSERT_EQ(tilts.size(), 2u);
  ASSERT_EQ(rotations.size(), 2u);
  const std::size_t chosen = errors[0] <= errors[1] ? 0 : 1;
  EXPECT_NEAR(angle / kDeg, tilts[chosen], 1.0e-4);
  EXPECT_NEAR(rotation / kDeg, rotations[chosen], 1.0e-4);
  // The two are mirror solutions: tilts of opposite sign; the true
  // geometry, 3 degrees towards 30 degrees, is one of them.
  EXPECT_LT(tilts[0] * tilts[1], 0.0);
  EXPECT_NEAR(std::max(tilts[0], tilts[1]), 3.0, 0.3);
  int true_ones = 0;
  for (std::size_t k = 0; k < 2; ++k) {
    const auto tilt = tilt_vector(rotations[k] * kDeg, tilts[k] * kDeg);
    true_ones += std::hypot(tilt[0] - 3.0 * std::cos(30.0 * kDeg),
                            tilt[1] - 3.0 * std::sin(30.0 * kDeg)) < 0.3;
  }
  EXPECT_EQ(true_ones, 1) << out;
  EXPECT_FLOAT_EQ(distance, 0.1f);
}

TEST_F(KytTiltRefine, FixedBeamCentreGivesOneSolutionWithoutAChoice) {
  KYT_TILT_SETTINGS.REFINE_BEAM = false;
  xb = static_cast<float>(g.x_beam * g.pixel);
  yb = static_cast<float>(g.y_beam * g.pixel);
  bool changed = false;
  refine(changed);
  ASSERT_EQ(status, kStatusGood) << console.output();
  EXPECT_TRUE(changed);
  const std::string out = console.output();
  EXPECT_TRUE(has_line(out, "INFO: SOLUTION")) << out;
  EXPECT_FALSE(has_line(out, "INFO: SOLUTION 1"));
  EXPECT_EQ(out.find("WHICH SOLUTION"), std::string::npos);
  // The centre stays; the tilt comes out of the ring's shape: 3 degrees
  // towards 30 degrees, as the image was made.
  EXPECT_FLOAT_EQ(xb, static_cast<float>(g.x_beam * g.pixel));
  EXPECT_NEAR(std::fabs(angle) / kDeg, 3.0, 0.2);
  const auto tilt = tilt_vector(rotation, angle);
  EXPECT_NEAR(tilt[0], 3.0 * std::cos(30.0 * kDeg), 0.2) << rotation / kDeg << " " << angle / kDeg;
  EXPECT_NEAR(tilt[1], 3.0 * std::sin(30.0 * kDeg), 0.2) << rotation / kDeg << " " << angle / kDeg;
}

TEST_F(KytTiltRefine, NothingToRefineWarnsAndChangesNothing) {
  KYT_TILT_SETTINGS.REFINE_BEAM = KYT_TILT_SETTINGS.REFINE_TILT = false;
  rotation = 0.25f;
  angle = 0.01f;
  bool changed = true;
  refine(changed);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(has_line(console.output(), "WARNING: There is nothing left to refine !!!"));
  EXPECT_EQ(rotation, 0.25f);
  EXPECT_EQ(angle, 0.01f);
  EXPECT_EQ(xb, static_cast<float>(150.3e-4));
}

// Every pixel masked: no coordinates on the first ring, so no ellipse; a
// warning and nothing changed, with a good status.
TEST_F(KytTiltRefine, TooFewCoordinatesOnTheFirstRingWarnAndChangeNothing) {
  mask.assign(mask.size(), 1);
  rotation = 0.25f;
  angle = 0.01f;
  bool changed = true;
  refine(changed);
  EXPECT_EQ(status, kStatusGood) << console.output();
  EXPECT_FALSE(changed);
  EXPECT_TRUE(has_line(console.output(), "WARNING: Too few coordinates found on the first ring"));
  EXPECT_EQ(rotation, 0.25f);
  EXPECT_EQ(angle, 0.01f);
  EXPECT_EQ(xb, static_cast<float>(150.3e-4));
  EXPECT_FLOAT_EQ(distance, 0.1f);
}

// A weak ring (3.5 % of the ring's height, both a pixel wide) a pixel
// inside the inner end of the band searched about the ring marked (15
// pixels either side of 100), where it lifts the trend under the ring and
// pulls its place, more in some sections than in others: every section
// measures the ring where it lies, as on the image without the weak ring.
TEST_F(KytTiltRefine, WeakRingByAnEndOfTheMarkedRingsBandIsLeftOut) {
  CalibrantRings rings;
  const double weak = std::atan(0.0086 / 0.1);  // 86 pixels out
  rings.d = {g.wavelength / (2.0 * std::sin(0.5 * ring)),
             g.wavelength / (2.0 * std::sin(0.5 * weak))};
  rings.scale = {1.0, 0.035};
  rings.fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0)) * 0.001 / kDeg;
  image = calibrant_image(g, rings);
  KYT_TILT_SETTINGS.REFINE_TILT = false;
  bool changed = false;
  refine(changed);
  ASSERT_EQ(status, kStatusGood) << console.output();
  ASSERT_TRUE(changed) << console.output();
  EXPECT_EQ(DRAV_KYT_COMRINGS.N[0], 90);
  // Each coordinate on the ring: its 2-theta the ring's within 0.06
  // pixels (a pixel is 0.001 radians of 2-theta here, near enough).
  for (int i = 0; i < DRAV_KYT_COMRINGS.N[0]; ++i)
    EXPECT_NEAR(calibrant_two_theta(g, DRAV_KYT_COMRINGS.X[0][i] / px,
                                    DRAV_KYT_COMRINGS.Y[0][i] / px),
                ring, 0.06e-3)
        << i;
}

TEST_F(KytTiltRefine, AnswerTwoTakesTheMirrorSolution) {
  console.feed("2\n");
  bool changed = false;
  refine(changed);
  ASSERT_EQ(status, kStatusGood) << console.output();
  // Solution 2 starts from a negative tilt.
  EXPECT_LT(angle, 0.0f) << console.output();
}

// The whole command, answered by a played macro: the console prompts (or
// the two forms), the beam-centre menu's KEYBOARD, one click on the ring,
// one on the search limit, no further rings.
class KytTiltCommand : public KytTiltRefine {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    KytTiltRefine::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  // Beam centre typed in pixels, a click on the ring 100 pixels right of
  // it and the search limit 15 pixels further out, no more rings.
  static std::vector<std::string> rings() {
    return {"KEYBOARD", "150.3", "148.6", "1", "250.3", "148.6", "1", "265.3", "148.6", "0"};
  }
  void command(bool gui) {
    xc = 150.3f;
    yc = 148.6f;
    KYT_TILTCENTRE(gui, g.nx, g.ny, 1, 1, g.nx, g.ny, axis.data(), axis.data(), image.data(),
                   mask.data(), "rings", "X", "Y", "Z", xp, yp, 1.0f, distance, wavelength, xc,
                   yc, rotation, angle, status);
  }

  std::filesystem::path macro = test_temp_path("kyt_tilt_macro");
  std::vector<float> axis = [] {
    std::vector<float> a(300);
    for (int i = 0; i < 300; ++i) a[static_cast<std::size_t>(i)] = i + 0.5f;
    return a;
  }();
  float xp = 1.0e-4f, yp = 1.0e-4f, wavelength = 1.0e-10f, xc = 0.0f, yc = 0.0f;
};

TEST_F(KytTiltCommand, KeyboardAnswersNoThreeTimesChangeNothing) {
  std::vector<std::string> answers = {"100.0", "100.0", "100.0", "90", "YES", "4.0", "NO"};
  for (const auto& l : rings()) answers.push_back(l);
  for (const char* l : {"NO", "NO", "NO"}) answers.push_back(l);
  play(answers);
  rotation = 0.3f;
  angle = 0.02f;
  command(false);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_TRUE(has_line(out, "WARNING: This is a development routine, user prompts are likely to change"))
      << out;
  EXPECT_TRUE(has_line(out, "INFO: Control passed to graphics window"));
  EXPECT_TRUE(has_line(out, "WARNING: There is nothing left to refine !!!"));
  EXPECT_EQ(xc, 150.3f);
  EXPECT_EQ(yc, 148.6f);
  EXPECT_EQ(rotation, 0.3f);
  EXPECT_EQ(angle, 0.02f);
  EXPECT_FLOAT_EQ(distance, 0.1f);
  // The answers stay for the next call; the distance switch with them.
  EXPECT_FALSE(KYT_TILT_SETTINGS.REFINE_BEAM);
  EXPECT_FALSE(KYT_TILT_SETTINGS.FULL_INFO);
}

TEST_F(KytTiltCommand, GraphicalCallFitsAndHandsBackTheChosenSolution) {
  // The geometry form and the settings form taken as they are, solution 1.
  std::vector<std::string> answers = {"O.K.", "O.K."};
  for (const auto& l : rings()) answers.push_back(l);
  answers.push_back("1");
  play(answers);
  command(true);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::string out = console.output();
  EXPECT_TRUE(has_line(out, "INFO: SOLUTION 1")) << out;
  EXPECT_TRUE(has_line(out, "INFO: SOLUTION 2"));
  // Solution 1 starts from a positive tilt; whichever mirror geometry it
  // reached, the ring is fitted to within a fraction of a pixel.
  EXPECT_NEAR(std::fabs(angle) / kDeg, 3.0, 0.3) << out;
  EXPECT_TRUE(drew_prompt("CONTROL RETURNED TO TERMINAL WINDOW"));
  // Either mirror geometry tilts the plane about the same axis: the tilt
  // vector lies along the direction 30 degrees, and at the true centre it
  // is the true tilt itself.
  const auto tilt = tilt_vector(rotation, angle);
  EXPECT_NEAR(-tilt[0] * std::sin(30.0 * kDeg) + tilt[1] * std::cos(30.0 * kDeg), 0.0, 0.3)
      << rotation / kDeg << " " << angle / kDeg;
  const bool true_centre = std::fabs(xc - 150.3f) < 0.5f && std::fabs(yc - 148.6f) < 0.5f;
  if (true_centre) {
    EXPECT_NEAR(tilt[0], 3.0 * std::cos(30.0 * kDeg), 0.3);
    EXPECT_NEAR(tilt[1], 3.0 * std::sin(30.0 * kDeg), 0.3);
  }
}

TEST_F(KytTiltCommand, TooFewCoordinatesOnTheFirstRingShowTheWarningBox) {
  mask.assign(mask.size(), 1);
  std::vector<std::string> answers = {"O.K.", "O.K."};
  for (const auto& l : rings()) answers.push_back(l);
  play(answers);
  rotation = 0.3f;
  angle = 0.02f;
  command(true);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew_prompt("WARNING: Too few coordinates found on the first ring"));
  EXPECT_EQ(xc, 150.3f);
  EXPECT_EQ(yc, 148.6f);
  EXPECT_EQ(rotation, 0.3f);
  EXPECT_EQ(angle, 0.02f);
}

TEST_F(KytTiltCommand, CancelledSettingsFormChangesNothing) {
  play({"O.K.", "CANCEL"});
  rotation = 0.3f;
  command(true);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xc, 150.3f);
  EXPECT_EQ(rotation, 0.3f);
  EXPECT_TRUE(KYT_TILT_SETTINGS.REFINE_BEAM);
}

}  // namespace
