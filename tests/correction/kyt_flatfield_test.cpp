// Flat fields from a flood field: the radial profile against the formula
// worked out here, the per-pixel look-up, the whole command with a scan
// file, its refusals; the image-intensifier check; intensity linearisation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// k = 1 / cos(atan(n p / D)).
double obliquity(int n, double pixel, double distance) {
  return 1.0 / std::cos(std::atan2(n * pixel, distance));
}

// The commands' kept answers as in a fresh run.
class FreshFlatField : public ::testing::Test {
 protected:
  void SetUp() override { kyt_flatfield_new_run(); }
};
class FlatFieldCommandTest : public FreshFlatField {};
class XriiFlatFieldTest : public FreshFlatField {};

TEST(FlatFieldProfileTest, ProfileRemovesObliquityAbsorptionAndEmission) {
  constexpr int nb = 40;
  const double pixel = 1.0e-3, distance = 0.05;
  // Emission 10 - 0.1 phi on 0..30 degrees: 8.5 - 1.5 t, coefficients 17, -1.5.
  const float sloped[2] = {17.0f, -1.5f}, flat[1] = {200.0f};
  struct Case {
    const char* name;
    const float* coefficients;
    int order;
    float absorption;
  };
  for (const Case& c : {Case{"sloped, no absorption", sloped, 1, 0.0f},
                        Case{"constant, absorption 0.2", flat, 0, 0.2f}}) {
    std::vector<float> profile(nb + 1);
    int status = kStatusGood;
    ASSERT_TRUE(KYT_CALPROFILE(0.0f, 30.0f, 2, c.order, c.coefficients, distance, pixel,
                               c.absorption, nb, profile.data(), status));
    EXPECT_EQ(profile[0], 1.0f) << c.name;
    for (int n = 1; n <= nb; ++n) {
      const double k = obliquity(n, pixel, distance);
      const double phi = std::atan2(n * pixel, distance) * 180.0 / 3.1415926;
      const double emission = c.order == 1 ? 10.0 / (10.0 - 0.1 * std::min(phi, 30.0)) : 1.0;
      const double absorbed =
          c.absorption > 0 ? (1.0 - std::pow(1.0 - c.absorption, k)) / c.absorption : 1.0;
      EXPECT_NEAR(profile[n], k * k * k * emission / absorbed, 2e-5 * profile[n])
          << c.name << " " << n;
    }
  }
  // An emission that falls to 0 within the radius is refused.
  const float falling[2] = {10.0f, -6.0f};  // 5 - 6 t: 0 at t = 5/6
  std::vector<float> profile(nb + 1);
  int status = kStatusGood;
  ConsoleCapture console;
  EXPECT_FALSE(KYT_CALPROFILE(0.0f, 30.0f, 2, 1, falling, distance, pixel, 0.0f, nb,
                              profile.data(), status));
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find("WARNING: The fitted emission of the source is not above zero"),
            std::string::npos);
}

TEST(FlatFieldProfileTest, EachPixelTakesTheFactorOfItsRoundedRadius) {
  constexpr int w = 9, h = 7, nb = 4;
  std::vector<float> data(w * h, 1.0f), profile(nb + 1);
  for (int n = 0; n <= nb; ++n) profile[n] = static_cast<float>(n + 1);
  int status = kStatusGood;
  // Centre (3.5, 2.5) is the centre of pixel (4, 3); X pixels 2 units, Y 1.
  KYT_CALFLATFIELD(nb, profile.data(), 3.5f, 2.5f, 2.0f, 1.0f, w, h, 2, 1, w, h, data.data(),
                   status);
  for (int j = 1; j <= h; ++j)
    for (int i = 1; i <= w; ++i) {
      const double r = std::hypot((i - 3.5 - 0.5) * 2.0, (j - 2.5 - 0.5) * 1.0) / 2.0;
      const float expected = i < 2 ? 1.0f : static_cast<float>(std::min<long>(std::lround(r), nb) + 1);
      EXPECT_EQ(data[(j - 1) * w + i - 1], expected) << i << "," << j;
    }
  EXPECT_EQ(data[2 * w + 3], 1.0f);  // the centre pixel, exactly
}

// The profile runs to trunc(R) + 1, R the distance from the centre to the
// farthest corner of the region (element numbers as coordinates).
TEST(FlatFieldProfileTest, ProfileReachesOnePastTheFarthestCorner) {
  const struct {
    float cx, cy;
    int xs, ys, xe, ye;
    long long steps;
  } cases[] = {
      {1.0f, 1.0f, 1, 1, 4, 5, 6},     // R = 5 exactly (3, 4, 5)
      {10.0f, 1.0f, 1, 1, 4, 1, 10},   // R = 9 exactly, the centre outside
      {0.0f, 0.0f, 1, 1, 2, 2, 3},     // R = 2.83
      {2.5f, 2.5f, 1, 1, 4, 4, 3},     // R = 2.12, all four corners alike
      {3.0f, 3.0f, 3, 3, 3, 3, 1},     // a one-pixel region at the centre
  };
  for (const auto& c : cases)
    EXPECT_EQ(kyt_profile_steps(c.cx, c.cy, c.xs, c.ys, c.xe, c.ye, 1000), c.steps)
        << c.cx << "," << c.cy;
}

TEST(FlatFieldProfileTest, RampGoesFromOneToTheEndFactor) {
  std::vector<float> axis = {0, 1, 2, 3}, values = {5, 5, 5, 5};
  int status = kStatusGood;
  KYT_FLTFIELD(4, 4, 2.0f, axis.data(), values.data(), status);
  const float expected[4] = {5.0f, 5.0f * 4.0f / 3.0f, 5.0f * 5.0f / 3.0f, 10.0f};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(values[k], expected[k]) << k;
}

struct FloodField {
  static constexpr int kSize = 21;
  std::vector<float> data = std::vector<float>(kSize * kSize, 1.0f), axis = std::vector<float>(kSize);
  float xpix = 5.0e-5f, ypix = 5.0e-5f;
  std::string output;
  // Writes the scan (angle, intensity per line) and runs the command with
  // ANSWERS after the file's questions.
  void run(const std::vector<std::pair<float, float>>& scan, const std::string& answers,
           int& status) {
    const fs::path path = test_temp_path("source.scan");
    {
      std::ofstream out(path);
      for (const auto& [a, v] : scan) out << a << " " << v << "\n";
    }
    ConsoleCapture console(path.string() + "\n\n\n\n\n\n\n" + answers);
    KYT_FLATFIELD(kSize, kSize, 1, 1, kSize, kSize, axis.data(), axis.data(), xpix, ypix,
                  data.data(), status);
    output = console.output();
    fs::remove(path);
  }
  float at(int x, int y) const { return data[(y - 1) * kSize + x - 1]; }
};

std::vector<std::pair<float, float>> constant_scan(float slope = 0.0f) {
  std::vector<std::pair<float, float>> scan;
  for (int a = 30; a >= 1; --a) scan.push_back({static_cast<float>(a), 100.0f + slope * a});
  return scan;
}

TEST_F(FlatFieldCommandTest, ConstantSourceGivesTheObliquityProfile) {
  FloodField f;
  int status = kStatusGood;
  // Order 0, accepted; centre (10.5, 10.5); 20 mm; 1000 micron pixels (after
  // a size out of range); no absorption.
  f.run(constant_scan(), "\nYES\n10.5\n10.5\n20\n0\n1000\n1000\n0\n", status);
  ASSERT_EQ(status, kStatusGood) << f.output;
  // Every real prompt of this command has the one error line.
  EXPECT_NE(f.output.find("Must be valid real number\n"), std::string::npos) << f.output;
  EXPECT_EQ(f.output.find("within given range"), std::string::npos) << f.output;
  EXPECT_FLOAT_EQ(f.xpix, 1.0e-3f);
  EXPECT_EQ(f.at(11, 11), 1.0f);
  // Pixel (21, 11): 10 pixels out.
  const double k = obliquity(10, 1.0e-3, 0.02);
  EXPECT_NEAR(f.at(21, 11), k * k * k, 1e-5);
  EXPECT_NE(f.output.find("NOTE: Corrected flat-field is in the current data array (don't EXCHANGE)"),
            std::string::npos);
}

TEST_F(FlatFieldCommandTest, RefusalsLeaveTheDataUnchanged) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> scan;
    std::string answers;
    const char* message;
    int status;
  };
  const Case cases[] = {
      // Emission 100 - 4 phi (order 1): below zero beyond 25 degrees, reached
      // at 10 mm with 1 mm pixels.
      {"emission below zero", constant_scan(-4.0f), "1\nYES\n10.5\n10.5\n10\n1000\n1000\n0\n",
       "WARNING: The fitted emission of the source is not above zero", kStatusGood},
      {"far centre", constant_scan(), "\nYES\n1e30\n10.5\n20\n1000\n1000\n0\n",
       "WARNING: The centre is too far from the region of interest", kStatusGood},
      {"escape", constant_scan(), "\nYES\n10.5\n10.5\n20\n1000\n\\\\\n", "", kStatusUserEscape},
  };
  for (const auto& c : cases) {
    FloodField f;
    int status = kStatusGood;
    f.run(c.scan, c.answers, status);
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_NE(f.output.find(c.message), std::string::npos) << c.name << f.output;
    EXPECT_TRUE(std::all_of(f.data.begin(), f.data.end(), [](float v) { return v == 1.0f; }))
        << c.name;
    EXPECT_FLOAT_EQ(f.xpix, 1.0e-3f) << c.name;  // typed sizes come back all the same
  }
}

TEST_F(XriiFlatFieldTest, CheckAsksTheModelAndNeverChangesTheImage) {
  std::vector<float> data(30 * 10, 2.0f);
  const std::vector<float> before = data;
  float xpix = 0.0f, ypix = 0.0f;
  int status = kStatusGood;
  {
    // The absorption coefficients' default 0.0 lies below their range: the
    // empty answer is refused and asked again.
    ConsoleCapture console("\n\n\n0.01\n\n\n\n0.02\n\n\n\n\n\n");
    KYT_XRIIFLATFIELD(30, 10, 1, 1, 30, 10, xpix, ypix, data.data(), status);
    ASSERT_EQ(status, kStatusGood) << console.output();
    EXPECT_NE(console.output().find("FLAT FIELD CENTRE X-COORDINATE [15.5"), std::string::npos)
        << console.output();
    EXPECT_EQ(console.output().find("ERROR"), std::string::npos);
  }
  EXPECT_FLOAT_EQ(xpix, 1.5e-4f);
  EXPECT_FLOAT_EQ(ypix, 1.5e-4f);
  EXPECT_EQ(data, before);
  // The second call proposes what the first kept; a source on the outer
  // detection surface (0.1 + 0.3 = 0.4) is impossible.
  ConsoleCapture console("\n\n\n0.1\n\n\n3\n\n0.3\n\n\n");
  KYT_XRIIFLATFIELD(30, 10, 1, 1, 30, 10, xpix, ypix, data.data(), status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find("ERROR: The source/detector geometry is impossible"),
            std::string::npos)
      << console.output();
  EXPECT_EQ(data, before);
}

TEST_F(XriiFlatFieldTest, RaysMissingTheDetectionLayerAreReported) {
  ConsoleCapture console;
  std::vector<float> profile(201);
  int status = kStatusGood;
  // 1 cm steps along a 0.4 m sphere reach the limb seen from 0.75 m.
  KYT_CALABSORPTION(0.4f, 0.1f, 0, 0.45f, 0, 0, 0.3f, 0.01f, 200, profile.data(), status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find("ERROR: The detector cannot be hit by the X-ray !"),
            std::string::npos);
}

struct Linearise {
  std::vector<float> data;
  std::string output;
  void run(const std::vector<std::pair<float, float>>& table, int& status) {
    const fs::path path = test_temp_path("linear.txt");
    {
      std::ofstream out(path);
      for (const auto& [raw, lin] : table) out << raw << " " << lin << "\n";
    }
    ConsoleCapture console(path.string() + "\n\n\n\n\n\n\n\nYES\n");
    KYT_CLINEARISE(4, 2, 1, 1, 3, 2, data.data(), status);
    output = console.output();
    fs::remove(path);
  }
};

TEST(LineariseTest, RatioInsideTheTableAndOffsetsOutsideIt) {
  // Linear = 2 x raw from 10 to 1000: inside x 2; below + 10; above + 1000.
  Linearise l;
  l.data = {5.0f, 10.0f, 100.0f, -7.0f, 1000.0f, 2000.0f, 0.0f, 3.0f};
  int status = kStatusGood;
  l.run({{1000, 2000}, {10, 20}, {100, 200}, {500, 1000}}, status);
  ASSERT_EQ(status, kStatusGood) << l.output;
  const std::vector<float> expected = {15.0f, 20.0f, 200.0f, -7.0f, 2000.0f, 3000.0f, 10.0f, 3.0f};
  for (int k = 0; k < 8; ++k)
    EXPECT_NEAR(l.data[k], expected[k], 2e-4f * std::fabs(expected[k]) + 1e-4f) << k;
  // Linear = raw changes nothing.
  Linearise same;
  same.data = {5.0f, 50.0f, 700.0f, 1.0f, 1.0e-12f, -3.0f, 2000.0f, 9.0f};
  const std::vector<float> before = same.data;
  same.run({{10, 10}, {100, 100}, {1000, 1000}}, status);
  ASSERT_EQ(status, kStatusGood);
  for (int k = 0; k < 8; ++k)
    EXPECT_NEAR(same.data[k], before[k], 1e-5f * std::fabs(before[k]) + 1e-6f) << k;
}

TEST(LineariseTest, RawIntensitiesOfZeroOrBelowAreRefused) {
  const std::pair<float, int> cases[] = {{0.0f, kMaBase + 1003}, {-5.0f, kMaBase + 1004}};
  for (const auto& [raw, code] : cases) {
    Linearise l;
    l.data = {5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f};
    const std::vector<float> before = l.data;
    int status = kStatusGood;
    l.run({{raw, 1}, {10, 20}, {100, 200}}, status);
    EXPECT_EQ(status, code) << raw;
    EXPECT_EQ(l.data, before) << raw;
  }
}

}  // namespace
