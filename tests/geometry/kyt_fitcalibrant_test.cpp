// The calibrant geometry fit on ring coordinates laid out in the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "calibrant_image.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// Fills the ring store with COUNT points per ring on the rings of D.
void exact_rings(const CalibrantSetup& g, int rings, const float* d, int count) {
  KytComRings& store = DRAV_KYT_COMRINGS;
  for (int j = 0; j < rings; ++j) {
    const double tt = 2.0 * std::asin(g.wavelength / (2.0 * d[j]));
    store.N[j] = count;
    for (int i = 0; i < count; ++i) {
      const double phi = (i + 0.5) * 2.0 * M_PI / count;
      const auto p = calibrant_ring_point(g, tt, phi);
      store.X[j][i] = static_cast<float>(p[0] * g.pixel);
      store.Y[j][i] = static_cast<float>(p[1] * g.pixel);
      store.W[j][i] = 100.0f;
      store.A[j][i] = static_cast<float>(phi);
    }
  }
}

TEST(KytFitCalibrant, ExactCoordinatesGiveTheGeometryBack) {
  ConsoleCapture console;
  const CalibrantSetup g = calibrant_example_detector();
  int rings = 0;
  float d[kKytMaxCalibrantRings];
  kyt_calibrant_dspacings("LANTHANUM HEXABORIDE", kKytMaxCalibrantRings, rings, d);
  exact_rings(g, rings, d, 90);
  float distance = static_cast<float>(g.distance * 1.01);
  float wavelength = static_cast<float>(g.wavelength);
  float xc = static_cast<float>((g.x_beam + 2.0) * g.pixel);
  float yc = static_cast<float>((g.y_beam - 1.0) * g.pixel);
  float rotation = 0.5f, angle = 0.01f, rms = -1.0f;
  int status = kStatusGood;
  KYT_FITCALIBRANT(false, kKytMaxRings, rings, d, false, 1.0f, false, 4.0f, true, true, false,
                   true, distance, wavelength, xc, yc, rotation, angle, rms, status);
  ASSERT_EQ(status, kStatusGood);

  EXPECT_NEAR(xc / g.pixel, g.x_beam, 0.01);
  EXPECT_NEAR(yc / g.pixel, g.y_beam, 0.01);
  EXPECT_NEAR(distance / g.distance, 1.0, 1e-4);
  EXPECT_NEAR(angle / kDeg, 2.0, 0.002);
  EXPECT_NEAR(rotation / kDeg, 30.0, 0.1);
}


struct Geometry {
  float distance = 0.1f, wavelength = 0.5e-10f, xc = 0.05f, yc = 0.05f, rotation = 0.0f,
        angle = 0.0f, rms = 0.0f;
};

// A circle of COUNT points of radius R about (XC, YC) in ring J of the store.
void circle_ring(int j, int count, double r, double xc, double yc) {
  DRAV_KYT_COMRINGS.N[j] = count;
  for (int i = 0; i < count; ++i) {
    const double phi = (i + 0.5) * 2.0 * M_PI / count;
    DRAV_KYT_COMRINGS.X[j][i] = static_cast<float>(xc + r * std::cos(phi));
    DRAV_KYT_COMRINGS.Y[j][i] = static_cast<float>(yc + r * std::sin(phi));
    DRAV_KYT_COMRINGS.W[j][i] = 50.0f;
    DRAV_KYT_COMRINGS.A[j][i] = static_cast<float>(phi);
  }
}

void clear_rings() { DRAV_KYT_COMRINGS = KytComRings{}; }

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(KytFitCalibrant, NothingToFitLeavesTheGeometryAlone) {
  ConsoleCapture console;
  clear_rings();
  const float d[2] = {3.0e-10f, 2.0e-10f};
  Geometry g;
  int status = kStatusGood;
  KYT_FITCALIBRANT(false, kKytMaxRings, 2, d, false, 1.0f, false, 4.0f, true, true, true, true,
                   g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  EXPECT_EQ(status, kKytBase + 9999);
  EXPECT_NE(console.output().find("ERROR: There are no coordinates to fit !"), std::string::npos);
  EXPECT_EQ(g.distance, 0.1f);
  EXPECT_EQ(g.xc, 0.05f);
  EXPECT_EQ(DRAV_KYT_COMRINGS.D[1], 2.0e-10f);  // the d-spacings are stored all the same

  ST_DEF_SYSTEM(status);
  KYT_FITCALIBRANT(false, 0, 2, d, false, 1.0f, false, 4.0f, true, true, true, true, g.distance,
                   g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  EXPECT_EQ(status, kKytBase + 1);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_FITCALIBRANT V0.5");
}

TEST(KytFitCalibrant, ResultCodesOfTheTwoRuns) {
  const float d[1] = {3.0e-10f};
  const double radius = 0.1 * std::tan(2.0 * std::asin(0.5 / 6.0));
  {
    // Everything fixed: nothing to refine, no warning, nothing changed.
    ConsoleCapture console;
    clear_rings();
    circle_ring(0, 20, radius * 1.01, 0.05, 0.05);
    Geometry g;
    int status = kStatusGood;
    KYT_FITCALIBRANT(false, kKytMaxRings, 1, d, false, 1.0f, false, 4.0f, false, false, false,
                     false, g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms,
                     status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(count(console.output(), "WARNING: Problem fitting the powder pattern"), 0);
    EXPECT_EQ(g.distance, 0.1f);
    // The residual is that of the start: 1 % of the radius, every point.
    EXPECT_NEAR(g.rms, radius * 0.01 * std::sqrt(20.0 / 14.0), 1e-6 * radius);
  }
  {
    // Four coordinates for six free parameters: both runs fail at once.
    ConsoleCapture console;
    clear_rings();
    circle_ring(0, 4, radius, 0.05, 0.05);
    Geometry g;
    g.angle = 0.01f;
    int status = kStatusGood;
    KYT_FITCALIBRANT(false, kKytMaxRings, 1, d, false, 1.0f, false, 4.0f, true, true, true, true,
                     g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(count(console.output(), "WARNING: Problem fitting the powder pattern"), 2);
    EXPECT_EQ(g.distance, 0.1f);
    EXPECT_EQ(g.angle, 0.01f);
  }
}

TEST(KytFitCalibrant, SixCoordinatesWithRejectionRejectNothing) {
  ConsoleCapture console;
  clear_rings();
  const float d[1] = {3.0e-10f};
  const double radius = 0.1 * std::tan(2.0 * std::asin(0.5 / 6.0));
  circle_ring(0, 6, radius * 1.002, 0.05, 0.05);
  Geometry g;
  int status = kStatusGood;
  // Only the distance is free: the fit works, but with six coordinates its
  // spread is undetermined, so no coordinate can be called an outlier.
  KYT_FITCALIBRANT(true, kKytMaxRings, 1, d, false, 1.0f, true, 4.0f, false, true, false, false,
                   g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  EXPECT_EQ(status, kStatusGood) << console.output();
  EXPECT_EQ(DRAV_KYT_COMRINGS.N[0], 6);
  EXPECT_NE(console.output().find("INFO: Number of rejected coordinates =     0"),
            std::string::npos);
  EXPECT_NEAR(g.distance, 0.1002f, 1e-6);
}

TEST(KytFitCalibrant, RejectionIsOneSided) {
  ConsoleCapture console;
  clear_rings();
  const float d[1] = {3.0e-10f};
  const double radius = 0.1 * std::tan(2.0 * std::asin(0.5 / 6.0));
  // 200 points alternately 1 micron outside and inside the ring, one point
  // 5 standard deviations outside and one 5 inside: with sigma^2 =
  // (200 e^2 + 50 sigma^2) / (202 - 6), sigma = 1.17 e.
  circle_ring(0, 202, radius, 0.05, 0.05);
  KytComRings& s = DRAV_KYT_COMRINGS;
  for (int i = 0; i < 202; ++i) {
    const double shift = i == 50 ? 5.85e-6 : i == 150 ? -5.85e-6 : (i % 2 ? 1.0e-6 : -1.0e-6);
    const double phi = s.A[0][i];
    s.X[0][i] += static_cast<float>(shift * std::cos(phi));
    s.Y[0][i] += static_cast<float>(shift * std::sin(phi));
  }
  const float outside[2] = {s.X[0][50], s.Y[0][50]}, inside[2] = {s.X[0][150], s.Y[0][150]};
  Geometry g;
  int status = kStatusGood;
  KYT_FITCALIBRANT(false, kKytMaxRings, 1, d, false, 1.0f, true, 4.0f, false, true, false, false,
                   g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  ASSERT_EQ(status, kStatusGood);
  ASSERT_EQ(s.N[0], 201);
  bool inside_kept = false, outside_kept = false;
  for (int i = 0; i < s.N[0]; ++i) {
    inside_kept |= s.X[0][i] == inside[0] && s.Y[0][i] == inside[1];
    outside_kept |= s.X[0][i] == outside[0] && s.Y[0][i] == outside[1];
  }
  EXPECT_TRUE(inside_kept);
  EXPECT_FALSE(outside_kept);
}

TEST(KytFitCalibrant, TiltRotationComesBackWithinHalfATurn) {
  const float cases[][2] = {{3.5f, 3.5f - 6.283185f}, {-7.0f, -7.0f + 6.283185f}, {1.0f, 1.0f}};
  for (const auto& c : cases) {
    ConsoleCapture console;
    clear_rings();
    const float d[1] = {3.0e-10f};
    circle_ring(0, 30, 0.1 * std::tan(2.0 * std::asin(0.5 / 6.0)) * 1.001, 0.05, 0.05);
    Geometry g;
    g.rotation = c[0];
    int status = kStatusGood;
    KYT_FITCALIBRANT(false, kKytMaxRings, 1, d, false, 1.0f, false, 4.0f, false, true, false,
                     false, g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms,
                     status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_NEAR(g.rotation, c[1], 1e-6) << c[0];
  }
}

// A tilt of -t towards phi is the plane of +t towards phi + 180 degrees:
// whichever form a start leads the fit to, the tilt comes back in one
// form, not negative, so that runs from different starts give the same
// numbers.  Exact points on cerium dioxide's first six rings of a detector
// of 340 x 340 pixels of 600 microns at 200 mm, tilted 1 degree towards 45
// degrees, fitted from starts on either side.  (The tilt command's fit
// keeps its two mirror solutions' signs: the user chooses between them.)
TEST(KytFitCalibrant, TiltComesBackInOneFormWhateverTheStart) {
  CalibrantSetup g;
  g.nx = g.ny = 340;
  g.pixel = 600.0e-6;
  g.distance = 0.2;
  g.wavelength = 0.5e-10;
  g.x_beam = 170.37;
  g.y_beam = 168.71;
  g.tilt_angle = 1.0;
  g.tilt_rotation = 45.0;
  int rings = 0;
  float d[kKytMaxCalibrantRings];
  kyt_calibrant_dspacings("CERIUM DIOXIDE", kKytMaxCalibrantRings, rings, d);
  rings = 6;
  struct Start {
    float rotation, angle;  // degrees
  };
  const Start starts[] = {{44.0f, 0.9f}, {-134.0f, -0.9f}, {140.0f, -2.0f}};
  float first[2] = {0.0f, 0.0f};
  for (const Start& start : starts) {
    SCOPED_TRACE(std::to_string(start.angle) + " towards " + std::to_string(start.rotation));
    ConsoleCapture console;
    clear_rings();
    exact_rings(g, rings, d, 90);
    float distance = static_cast<float>(g.distance * 1.002);
    float wavelength = static_cast<float>(g.wavelength);
    float xc = static_cast<float>((g.x_beam + 0.3) * g.pixel);
    float yc = static_cast<float>((g.y_beam - 0.2) * g.pixel);
    float rotation = static_cast<float>(start.rotation * kDeg);
    float angle = static_cast<float>(start.angle * kDeg), rms = -1.0f;
    int status = kStatusGood;
    KYT_FITCALIBRANT(false, kKytMaxRings, rings, d, false, 1.0f, false, 4.0f, true, true, false,
                     true, distance, wavelength, xc, yc, rotation, angle, rms, status);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_GE(angle, 0.0f);
    EXPECT_NEAR(angle / kDeg, 1.0, 0.001);
    EXPECT_NEAR(rotation / kDeg, 45.0, 0.1);
    EXPECT_NEAR(distance / g.distance, 1.0, 1.0e-5);
    if (&start == &starts[0]) {
      first[0] = rotation;
      first[1] = angle;
    } else {
      EXPECT_NEAR(rotation, first[0], 2.0e-5f);
      EXPECT_NEAR(angle, first[1], 2.0e-6f);
    }
  }
}

TEST(KytFitCalibrant, ImpossibleRingsAreLeftOutAndTheRestFits) {
  ConsoleCapture console;
  clear_rings();
  CalibrantSetup pg = calibrant_example_detector();
  pg.distance = 0.1;
  pg.wavelength = 1.54e-10;
  pg.tilt_angle = 1.0;  // degrees
  int rings = 0;
  float d[kKytMaxCalibrantRings];
  kyt_calibrant_dspacings("SILICON", kKytMaxCalibrantRings, rings, d);
  ASSERT_EQ(rings, 15);
  exact_rings(pg, 3, d, 60);  // the first three rings lie on the detector
  Geometry g;
  g.wavelength = static_cast<float>(pg.wavelength);
  g.distance = 0.102f;
  g.xc = static_cast<float>((pg.x_beam + 1.0) * pg.pixel);
  g.yc = static_cast<float>(pg.y_beam * pg.pixel);
  g.angle = 0.005f;
  int status = kStatusGood;
  KYT_FITCALIBRANT(false, kKytMaxRings, rings, d, false, 1.0f, false, 4.0f, true, true, false,
                   true, g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  ASSERT_EQ(status, kStatusGood);
  const std::string out = console.output();
  for (int ring : {13, 14, 15})
    EXPECT_NE(out.find("WARNING: Ring " + std::to_string(ring) + " is left out of the fit"),
              std::string::npos)
        << ring;
  EXPECT_EQ(out.find("WARNING: Ring 12 "), std::string::npos);
  EXPECT_NEAR(g.distance, 0.1, 1e-6);
  EXPECT_NEAR(g.xc / pg.pixel, pg.x_beam, 0.01);
  EXPECT_NEAR(g.angle / kDeg, 1.0, 0.001);
}

TEST(KytFitCalibrant, ModelNeverHandsOnAValueThatIsNotANumber) {
  clear_rings();
  circle_ring(0, 5, 0.01, 0.05, 0.05);
  DRAV_KYT_COMRINGS.D[0] = 1.0e-10f;
  DRAV_KYT_CONTROLPOWDER.num_rings = 1;
  DRAV_KYT_CONTROLPOWDER.ring_in_fit[0] = true;
  for (int i = 0; i < 5; ++i) DRAV_KYT_CONTROLPOWDER.in_fit[0][i] = true;
  // A trial wavelength above twice the d-spacing (no 2-theta), then a tilt
  // no cone of the ring reaches.
  const float trials[][6] = {{0.05f, 0.05f, 0.1f, 3.0e-10f, 0.0f, 0.0f},
                             {0.05f, 0.05f, 0.1f, 0.5e-10f, 0.0f, 1.55f},
                             {0.05f, 0.05f, 0.1f, 0.5e-10f, 1.0e30f, 1.0e30f}};
  for (const auto& trial : trials) {
    float p[6];
    std::copy(trial, trial + 6, p);
    float model[5] = {};
    int stop = 9, status = kStatusGood;
    KYT_FUNCALIBRANT(false, 5, 1, nullptr, nullptr, 1, 1, 5, 1, nullptr, nullptr, nullptr, nullptr,
                     6, p, 5, 1, false, stop, model, status);
    EXPECT_EQ(stop, 0);
    for (float m : model) EXPECT_TRUE(std::isfinite(m));
    EXPECT_GE(*std::max_element(model, model + 5), 1.0e5f);
  }
}

TEST(KytFitCalibrant, CoordinatesNoRingReachesAtTheStartAreLeftOut) {
  ConsoleCapture console;
  clear_rings();
  const float d[1] = {3.0e-10f};
  const double radius = 0.1 * std::tan(2.0 * std::asin(0.5 / 6.0));
  circle_ring(0, 40, radius, 0.05, 0.05);
  // Far out along the tilt direction, beyond the cone's reach under a
  // start tilt of 85 degrees.
  DRAV_KYT_COMRINGS.X[0][0] = 3.0f;
  Geometry g;
  g.angle = static_cast<float>(85.0 * kDeg);
  g.distance = 0.1f;
  int status = kStatusGood;
  KYT_FITCALIBRANT(false, kKytMaxRings, 1, d, false, 1.0f, false, 4.0f, false, true, false, false,
                   g.distance, g.wavelength, g.xc, g.yc, g.rotation, g.angle, g.rms, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_NE(console.output().find(" coordinate(s) left out of the fit: no ring of the start"),
            std::string::npos);
  EXPECT_TRUE(std::isfinite(g.distance));
  EXPECT_TRUE(std::isfinite(g.rms));
}

}  // namespace
