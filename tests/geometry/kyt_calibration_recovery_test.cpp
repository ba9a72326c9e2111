// Recovery of a known experiment geometry from an image of calibrant rings
// made in the test: ring coordinates found on the image, then the calibrant
// fit in the refinement cycles (the first ring alone, 4 rings, all rings),
// and the fit of rings of unknown d-spacing.
//
// The geometry: 1024 x 1024 pixels of 100 microns, 300 mm, 0.18 Angstrom,
// tilt 2 degrees at rotation 30 degrees, centre off the pixel grid.  The
// cycles search each ring in a circular annulus about the beam centre while
// a tilted ring's centre moves away from it by about D tan(tilt)
// tan^2(2-theta); the geometry keeps every ring of lanthanum hexaboride
// inside the final annulus (half-width 1/16 of the first ring's radius).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "calibrant_image.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

struct Lab6Image {
  CalibrantSetup truth = calibrant_example_detector();
  int rings = 0;
  float d[kKytMaxCalibrantRings] = {};
  std::vector<double> two_theta;
  std::vector<float> data;
  std::vector<std::uint8_t> mask;
  Lab6Image() {
    kyt_calibrant_dspacings("LANTHANUM HEXABORIDE", kKytMaxCalibrantRings, rings, d);
    for (int k = 0; k < rings; ++k)
      two_theta.push_back(2.0 * std::asin(truth.wavelength / (2.0 * d[k])));
    // Rings about 0.6 pixel wide (standard deviation) in radius.
    CalibrantRings r;
    r.d.assign(d, d + rings);
    r.fwhm = 2.0 * std::sqrt(2.0 * std::log(2.0)) * 2.0e-4 / kDeg;
    data = calibrant_image(truth, r);
    mask.assign(data.size(), 0);
  }
};

const Lab6Image& lab6() {
  static const Lab6Image image;
  return image;
}

// Ring coordinates of rings 1..N about the beam centre (metres) into the
// ring store, 90 sections a ring.
void find_rings(const Lab6Image& im, float xc, float yc, int n, const float* radii, float h,
                int& status) {
  const float pixel = static_cast<float>(im.truth.pixel);
  KytComRings& store = DRAV_KYT_COMRINGS;
  KYT_FINDRINGS(false, im.truth.nx, im.truth.ny, 1, 1, im.truth.nx, im.truth.ny, im.data.data(),
                im.mask.data(), pixel, pixel, xc, yc, kKytMaxRings, n, radii, h, 90, false,
                kKytMaxRingCoordinates, store.N, &store.X[0][0], &store.Y[0][0], &store.W[0][0],
                &store.A[0][0], status);
}

TEST(KytCalibrationRecovery, CalibrantCyclesRecoverCentreDistanceAndTilt) {
  ConsoleCapture console;
  const Lab6Image& im = lab6();
  const CalibrantSetup& t = im.truth;
  const float pixel = static_cast<float>(t.pixel);
  int status = kStatusGood;

  // Start: a centre a few pixels off, the distance 3 % long, no tilt; the
  // wavelength is known and stays fixed.
  float xc = static_cast<float>((t.x_beam + 3.2) * t.pixel);
  float yc = static_cast<float>((t.y_beam - 2.6) * t.pixel);
  float distance = static_cast<float>(t.distance * 1.03);
  float wavelength = static_cast<float>(t.wavelength);
  float rotation = 0.0f, angle = 0.0f, rms = 0.0f;
  auto predicted = [&](int k) {
    return distance * std::tan(2.0f * std::asin(wavelength / (2.0f * im.d[k])));
  };

  // The first ring alone, an ellipse through its coordinates, the distance
  // from its size.
  float radii[kKytMaxRings] = {};
  radii[0] = predicted(0);
  float h = 0.125f * radii[0];
  find_rings(im, xc, yc, 1, radii, h, status);
  ASSERT_EQ(status, kStatusGood);
  ASSERT_GT(DRAV_KYT_COMRINGS.N[0], 80);
  float r1 = 0, r2 = 0, phi = 0, error = 0;
  KYT_LSQELLIPSE(kKytMaxRingCoordinates, DRAV_KYT_COMRINGS.N[0], DRAV_KYT_COMRINGS.X[0],
                 DRAV_KYT_COMRINGS.Y[0], xc, yc, r1, r2, phi, error, status);
  ASSERT_EQ(status, kStatusGood);
  distance = std::min(r1, r2) / std::tan(static_cast<float>(im.two_theta[0]));
  EXPECT_NEAR(distance / t.distance, 1.0, 0.01);

  // Cycle 1 on 4 rings, then all rings with half the search width.
  for (int n : {4, im.rings}) {
    radii[0] = n == 4 ? 0.5f * (r1 + r2) : predicted(0);
    for (int k = 1; k < n; ++k) radii[k] = predicted(k);
    find_rings(im, xc, yc, n, radii, h, status);
    ASSERT_EQ(status, kStatusGood);
    KYT_FITCALIBRANT(false, kKytMaxRings, n, im.d, false, 1.0f, true, 4.0f, true, true, false,
                     true, distance, wavelength, xc, yc, rotation, angle, rms, status);
    ASSERT_EQ(status, kStatusGood);
    h *= 0.5f;
  }

  EXPECT_NEAR(xc / pixel, t.x_beam, 0.05);
  EXPECT_NEAR(yc / pixel, t.y_beam, 0.05);
  EXPECT_NEAR(distance / t.distance, 1.0, 0.001);
  EXPECT_NEAR(angle / kDeg, t.tilt_angle, 0.01);
  EXPECT_NEAR(rotation / kDeg, t.tilt_rotation, 0.5);
  EXPECT_FLOAT_EQ(wavelength, static_cast<float>(t.wavelength));
  EXPECT_GT(rms, 0.0f);
  EXPECT_LT(rms, 0.1f * pixel);
}

TEST(KytCalibrationRecovery, PowderFitFromNearTheTruthRecoversCentreAndTilt) {
  ConsoleCapture console;
  const Lab6Image& im = lab6();
  const CalibrantSetup& t = im.truth;
  const float pixel = static_cast<float>(t.pixel);
  int status = kStatusGood;

  // The rings as clicked: their radii about a centre one pixel off, and
  // 2-theta angles estimated from the radii; the distance is known.
  float xc = static_cast<float>((t.x_beam - 0.8) * t.pixel);
  float yc = static_cast<float>((t.y_beam + 0.7) * t.pixel);
  float distance = static_cast<float>(t.distance);
  constexpr int kRings = 8;
  float radii[kRings], two_theta[kRings];
  for (int k = 0; k < kRings; ++k) {
    radii[k] = static_cast<float>(t.distance * std::tan(im.two_theta[k]));
    two_theta[k] = std::atan(radii[k] * 1.002f / distance);
  }
  const float h = 0.0625f * radii[0];
  find_rings(im, xc, yc, kRings, radii, h, status);
  ASSERT_EQ(status, kStatusGood);

  float rotation = static_cast<float>(25.0 * kDeg);
  float angle = static_cast<float>(1.8 * kDeg);
  float rms = 0.0f;
  KYT_FITPOWDER(false, kKytMaxRings, kRings, false, 1.0f, true, 4.0f, true, false, true, distance,
                xc, yc, two_theta, rotation, angle, rms, status);
  ASSERT_EQ(status, kStatusGood);
  EXPECT_NEAR(xc / pixel, t.x_beam, 0.1);
  EXPECT_NEAR(yc / pixel, t.y_beam, 0.1);
  EXPECT_NEAR(angle / kDeg, t.tilt_angle, 0.05);
  EXPECT_NEAR(rotation / kDeg, t.tilt_rotation, 1.0);
  for (int k = 0; k < kRings; ++k) EXPECT_NEAR(two_theta[k], im.two_theta[k], 2.0e-5) << k;
  EXPECT_FLOAT_EQ(distance, static_cast<float>(t.distance));
}

}  // namespace
