// Test support: powder-ring images of a known geometry.  Each pixel's
// 2-theta comes from its position in space: the pixel centre (u, v) in the
// frame of the tilt (u along the tilt rotation) lies at
// (u cos tilt, v, D + u sin tilt) from the sample, the direct beam along the
// third axis; the image holds Gaussian ring profiles in 2-theta on a flat
// background.
#pragma once

#include <cmath>
#include <vector>

struct PowderGeometry {
  int nx = 1024, ny = 1024;
  double pixel = 100.0e-6;    // metres, square pixels
  double distance = 0.3;      // metres
  double wavelength = 0.18e-10;
  double x_beam = 512.37;     // pixels
  double y_beam = 498.71;     // pixels
  double tilt_rotation = 30.0 * M_PI / 180.0;
  double tilt_angle = 2.0 * M_PI / 180.0;
};

// 2-theta of the point (x, y) of the detector (metres from the corner of
// the first pixel).
inline double powder_two_theta(const PowderGeometry& g, double x, double y) {
  const double dx = x - g.x_beam * g.pixel;
  const double dy = y - g.y_beam * g.pixel;
  const double u = dx * std::cos(g.tilt_rotation) + dy * std::sin(g.tilt_rotation);
  const double v = -dx * std::sin(g.tilt_rotation) + dy * std::cos(g.tilt_rotation);
  const double px = u * std::cos(g.tilt_angle);
  const double pz = g.distance + u * std::sin(g.tilt_angle);
  return std::atan2(std::sqrt(px * px + v * v), pz);
}

// The image: BACKGROUND plus, for each ring of angle TWO_THETA[k], a
// Gaussian of height HEIGHT and standard deviation SIGMA (radians) in
// 2-theta.
inline std::vector<float> powder_image(const PowderGeometry& g,
                                       const std::vector<double>& two_theta, double sigma,
                                       double height, double background) {
  std::vector<float> image(static_cast<std::size_t>(g.nx) * g.ny);
  for (int iy = 1; iy <= g.ny; ++iy) {
    for (int ix = 1; ix <= g.nx; ++ix) {
      const double t = powder_two_theta(g, (ix - 0.5) * g.pixel, (iy - 0.5) * g.pixel);
      double value = background;
      for (double ring : two_theta) {
        const double z = (t - ring) / sigma;
        if (std::fabs(z) < 8.0) value += height * std::exp(-0.5 * z * z);
      }
      image[static_cast<std::size_t>(iy - 1) * g.nx + (ix - 1)] = static_cast<float>(value);
    }
  }
  return image;
}
