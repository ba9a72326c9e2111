// The calibrant geometry fit on ring coordinates laid out in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"
#include "powder_image.h"

namespace {

constexpr double kDeg = M_PI / 180.0;

// The point of the ring of angle TWO_THETA at azimuth PHI about the beam
// centre, by bisection along the ray from the centre.
void ring_point(const PowderGeometry& g, double two_theta, double phi, double& x, double& y) {
  const double xc = g.x_beam * g.pixel, yc = g.y_beam * g.pixel;
  double lo = 0.0, hi = 0.2;
  for (int it = 0; it < 200; ++it) {
    const double mid = 0.5 * (lo + hi);
    if (powder_two_theta(g, xc + mid * std::cos(phi), yc + mid * std::sin(phi)) < two_theta)
      lo = mid;
    else
      hi = mid;
  }
  const double r = 0.5 * (lo + hi);
  x = xc + r * std::cos(phi);
  y = yc + r * std::sin(phi);
}

// Fills the ring store with COUNT points per ring on the rings of D.
void exact_rings(const PowderGeometry& g, int rings, const float* d, int count) {
  KytComRings& store = DRAV_KYT_COMRINGS;
  for (int j = 0; j < rings; ++j) {
    const double tt = 2.0 * std::asin(g.wavelength / (2.0 * d[j]));
    store.N[j] = count;
    for (int i = 0; i < count; ++i) {
      double x, y;
      const double phi = (i + 0.5) * 2.0 * M_PI / count;
      ring_point(g, tt, phi, x, y);
      store.X[j][i] = static_cast<float>(x);
      store.Y[j][i] = static_cast<float>(y);
      store.W[j][i] = 100.0f;
      store.A[j][i] = static_cast<float>(phi);
    }
  }
}

TEST(KytFitCalibrant, ExactCoordinatesGiveTheGeometryBack) {
  ConsoleCapture console;
  PowderGeometry g;
  g.tilt_angle = 2.0 * kDeg;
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

}  // namespace
