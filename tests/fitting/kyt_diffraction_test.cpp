// Predicted fibre reflection positions and the DIFFRACTION PATTERN command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "kyt.h"
#include "macro_graphics_test.h"
#include "ps_render.h"
#include "temp_file.h"

namespace {

constexpr float kHalfPi = 1.57079633f;

TEST(KytPeakRz, CylindricalCoordinatesOfLatticePoints) {
  // a* 0.1 along the beam (theta 90, phi 0), b* 0.2 across it (theta 90,
  // phi 90), c* 0.05 along the fibre axis (theta 0).
  const struct {
    int h, k, l;
    double r, z;
  } cases[] = {{0, 0, 0, 0.0, 0.0},
               {1, 0, 0, 0.1, 0.0},
               {0, 1, 0, 0.2, 0.0},
               {1, 1, 0, std::sqrt(0.01 + 0.04), 0.0},
               {0, 0, 2, 0.0, 0.1},
               {-1, 0, -3, 0.1, -0.15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.h << " " << c.k << " " << c.l);
    int status = ST_GOOD();
    float r = -1.0f, z = -1.0f;
    KYT_PEAKRZ(0.1f, kHalfPi, 0.0f, 0.2f, kHalfPi, 0.05f, kHalfPi, 0.0f, 0.0f, c.h, c.k, c.l, r,
               z, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NEAR(r, c.r, 1.0e-6);
    EXPECT_NEAR(z, c.z, 1.0e-6);
  }
}

// Position of (H, K, L) of that cell seen with wavelength 1 Angstrom at
// 0.1 m, pixels of 0.1 mm, beam centre (500, 400).
struct Predicted {
  bool valid = false;
  float x = -1.0f, y = -1.0f;
};
Predicted predict(int h, int k, int l, bool mirror, float rotation = 0.0f, float a_star = 0.1f) {
  Predicted p;
  int status = ST_GOOD();
  KYT_PEAKXY(500.0f, 400.0f, 0.1f, 1.0e-4f, 1.0e-4f, 1.0f, rotation, a_star, kHalfPi, 0.0f, 0.2f,
             kHalfPi, 0.05f, kHalfPi, 0.0f, 0.0f, h, k, l, mirror, p.valid, p.x, p.y, status);
  EXPECT_EQ(status, ST_GOOD());
  return p;
}

TEST(KytPeakXy, PositionsOnAForwardDetector) {
  // The origin: the beam centre in both passes.
  for (const bool mirror : {false, true}) {
    const Predicted p = predict(0, 0, 0, mirror);
    EXPECT_TRUE(p.valid);
    EXPECT_FLOAT_EQ(p.x, 500.0f);
    EXPECT_FLOAT_EQ(p.y, 400.0f);
  }
  // An equatorial point: sin(theta) = R lambda / 2, p = D tan(2 theta), on
  // the beam centre's row, to the right and (mirrored) to the left.
  const double two_theta = 2.0 * std::asin(0.2 / 2.0);
  const double p_pixels = 0.1 * std::tan(two_theta) / 1.0e-4;
  Predicted p = predict(0, 1, 0, false);
  ASSERT_TRUE(p.valid);
  EXPECT_NEAR(p.x, 500.0 + p_pixels, 1.0e-3);
  EXPECT_FLOAT_EQ(p.y, 400.0f);
  p = predict(0, 1, 0, true);
  EXPECT_NEAR(p.x, 500.0 - p_pixels, 1.0e-3);
  EXPECT_FLOAT_EQ(p.y, 400.0f);
  // A general point (0, 1, 2), R 0.2 and Z 0.1, from the Ewald sphere: the
  // reciprocal vector g = (gx, gy, Z) with 2 gx / lambda + R^2 + Z^2 = 0
  // turns the beam to k0 + g, which meets the detector at D gy / (1 / lambda
  // + gx) across and D Z / (1 / lambda + gx) along the fibre axis.
  const double gx = -(0.04 + 0.01) / 2.0, gy = std::sqrt(0.04 - gx * gx);
  p = predict(0, 1, 2, false);
  ASSERT_TRUE(p.valid);
  EXPECT_NEAR(p.x, 500.0 + 0.1 * gy / (1.0 + gx) / 1.0e-4, 1.0e-3);
  EXPECT_NEAR(p.y, 400.0 + 0.1 * 0.1 / (1.0 + gx) / 1.0e-4, 1.0e-3);
  p = predict(0, 1, 2, true);
  EXPECT_NEAR(p.x, 500.0 - 0.1 * gy / (1.0 + gx) / 1.0e-4, 1.0e-3);
  EXPECT_NEAR(p.y, 400.0 - 0.1 * 0.1 / (1.0 + gx) / 1.0e-4, 1.0e-3);
  // A detector turned by 90 degrees turns the equatorial point onto the
  // column: angle -90 degrees takes (p, 0) to (0, -p).
  p = predict(0, 1, 0, false, kHalfPi);
  EXPECT_NEAR(p.x, 500.0, 1.0e-3);
  EXPECT_NEAR(p.y, 400.0 - p_pixels, 1.0e-3);
}

TEST(KytPeakXy, BackScatteredAndUnreachableReflectionsAreNotKept) {
  // R lambda = 1.5: 2-theta beyond 90 degrees (c = -0.125); neither pass.
  // R lambda = 2.5: beyond the limiting sphere.  Z lambda = 1.5: beyond 1.
  for (const bool mirror : {false, true}) {
    EXPECT_FALSE(predict(1, 0, 0, mirror, 0.0f, 1.5f).valid);
    EXPECT_FALSE(predict(1, 0, 0, mirror, 0.0f, 2.5f).valid);
    EXPECT_FALSE(predict(0, 0, 30, mirror).valid);
  }
  // A point on the fibre axis (R 0, Z 0.1) never meets the Ewald sphere.
  EXPECT_FALSE(predict(0, 0, 2, false).valid);
}

class DiffractionPattern : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    kyt_difpattern_new_run();
    int retstat = 0;
    IO_SET_RKEYVALUE("X_BEAM_CENTRE", 100.0f, retstat, status);
    IO_SET_RKEYVALUE("Y_BEAM_CENTRE", 100.0f, retstat, status);
    IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, retstat, status);
    IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, retstat, status);
    IO_SET_RKEYVALUE("DETECTOR_ROTATION", 0.0f, retstat, status);
  }
  void TearDown() override {
    for (const auto& p : files) std::filesystem::remove(p);
    MacroGraphicsTest::TearDown();
  }
  std::vector<std::filesystem::path> files;
};

TEST_F(DiffractionPattern, SpotsInsideTheWindowAndTheEquator) {
  // a* along the beam, b* across, c* on the fibre axis (as above), with
  // h 0 only: (0, k, l) for k -1..1, l -1..1, both passes.
  GS_SET_DDDR(0.0f, 0.0f, 200.0f, 200.0f, status);
  const int max_peaks = 2 * 1 * 3 * 3;
  std::vector<float> x(2 * max_peaks, -1.0f), y(2 * max_peaks, -1.0f);
  int num = -1, equator = -1;
  KYT_DIFFRACTION(1.0e-4f, 1.0e-4f, 0.1f, kHalfPi, 0.0f, 0.02f, kHalfPi, kHalfPi, 0.05f, 0.0f,
                  0.0f, 0, 0, -1, 1, -1, 1, max_peaks, num, equator, x.data(), y.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // k = +-1 lie about 20 pixels from the centre, l = +-1 about 50 pixels
  // above or below; (0, 0, +-1) on the fibre axis are never seen.
  EXPECT_EQ(num, 14);
  EXPECT_EQ(equator, 6);
  // The equator's spots in generation order: (0,-1,0), (0,0,0), (0,1,0).
  for (int i = 0; i < equator; ++i)
    EXPECT_FLOAT_EQ(y[static_cast<std::size_t>(max_peaks + i)], 100.0f) << i;
  EXPECT_FLOAT_EQ(x[static_cast<std::size_t>(max_peaks + 2)], 100.0f);  // origin, both passes
  EXPECT_FLOAT_EQ(x[static_cast<std::size_t>(max_peaks + 3)], 100.0f);
  // A window whose top edge is the highest spot keeps it (bounds included);
  // one just below drops the four spots of that row.
  float top = 0.0f;
  for (int i = 0; i < num; ++i) top = std::max(top, y[static_cast<std::size_t>(i)]);
  int kept = 0;
  GS_SET_DDDR(0.0f, 0.0f, 200.0f, top, status);
  KYT_DIFFRACTION(1.0e-4f, 1.0e-4f, 0.1f, kHalfPi, 0.0f, 0.02f, kHalfPi, kHalfPi, 0.05f, 0.0f,
                  0.0f, 0, 0, -1, 1, -1, 1, max_peaks, kept, equator, x.data(), y.data(), status);
  EXPECT_EQ(kept, 14);
  GS_SET_DDDR(0.0f, 0.0f, 200.0f, top - 0.01f, status);
  KYT_DIFFRACTION(1.0e-4f, 1.0e-4f, 0.1f, kHalfPi, 0.0f, 0.02f, kHalfPi, kHalfPi, 0.05f, 0.0f,
                  0.0f, 0, 0, -1, 1, -1, 1, max_peaks, kept, equator, x.data(), y.data(), status);
  EXPECT_EQ(kept, 10);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(DiffractionPattern, DefaultsWithHardcopyWriteAPageGhostscriptRenders) {
  constexpr int n = 200;
  std::vector<float> data(n * n, 1.0f), axis(n);
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  files.push_back(test_temp_path("pattern.ps"));
  // Nine cell values, six index limits, overlay and hardcopy: the defaults.
  std::vector<std::string> answers(17, "");
  answers.push_back(files.back().string());
  play(answers);
  KYT_DIFPATTERN(n, n, 1, 1, n, n, data.data(), axis.data(), axis.data(), "Fibre", "X", "Y", "Z",
                 1.0e-4f, 1.0e-4f, status);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  GS_CLOSE_PS(status);
  const std::string out = console.output();
  EXPECT_NE(out.find("NOTE: The reciprocal cell angles are not defined in a standard"),
            std::string::npos);
  EXPECT_NE(out.find("INFO: gamma star = "), std::string::npos);
  EXPECT_NE(out.find("INFO: Finished writing graphics file"), std::string::npos);
  const auto r = ps_render(files.back());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.png_pages, 1);
}

TEST_F(DiffractionPattern, RangesTooLargeForTheSpotListsAreRefused) {
  constexpr int n = 10;
  std::vector<float> data(n * n, 1.0f), axis(n);
  for (int i = 0; i < n; ++i) axis[static_cast<std::size_t>(i)] = i + 0.5f;
  // 2 x 2001^3 spots: more than a 32-bit count holds.
  std::vector<std::string> answers(9, "");
  for (const char* limit : {"-1000", "1000", "-1000", "1000", "-1000", "1000"})
    answers.push_back(limit);
  play(answers);
  KYT_DIFPATTERN(n, n, 1, 1, n, n, data.data(), axis.data(), axis.data(), "Fibre", "X", "Y", "Z",
                 1.0e-4f, 1.0e-4f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Too many reflections in the index ranges"),
            std::string::npos);
  EXPECT_EQ(console.output().find("OVERLAY PLOT"), std::string::npos);
}

}  // namespace
