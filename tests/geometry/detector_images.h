// Synthetic detector images for the integration tests, made from each
// pixel's position in space: the sample at the origin, the beam along +z,
// the detector plane through (0, 0, D), tilted by TILT about an in-plane
// axis that lies at TILT_ROTATION + 90 degrees from +X.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

struct DetectorSetup {
  int nx = 200, ny = 180;
  double x_beam = 97.3, y_beam = 88.6;   // pixel coordinates
  double pixel = 1.0e-4;                 // metres, square pixels
  double distance = 0.1;                 // metres
  double wavelength = 0.5e-10;           // metres
  double tilt_rotation = 0.0, tilt = 0.0;

  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y - 1) * nx + static_cast<std::size_t>(x - 1);
  }

  // Position in space (metres) of the centre of pixel (x, y).
  void position(int x, int y, double& px, double& py, double& pz) const {
    const double dx = (x - 0.5 - x_beam) * pixel;
    const double dy = (y - 0.5 - y_beam) * pixel;
    // Components along the tilt direction u = (cos rho, sin rho) and across it.
    const double cr = std::cos(tilt_rotation), sr = std::sin(tilt_rotation);
    const double along = dx * cr + dy * sr;
    const double across = -dx * sr + dy * cr;
    // The along component leaves the plane z = D by the tilt.
    const double in_plane = along * std::cos(tilt);
    px = in_plane * cr - across * sr;
    py = in_plane * sr + across * cr;
    pz = distance + along * std::sin(tilt);
  }

  // Scattering angle 2-theta of pixel (x, y), radians.
  double two_theta(int x, int y) const {
    double px, py, pz;
    position(x, y, px, py, pz);
    return std::acos(pz / std::sqrt(px * px + py * py + pz * pz));
  }

  // Powder rings of the given d-spacings (metres): Gaussian in 2-theta of
  // standard deviation SIGMA (radians), height 1000 each.
  std::vector<float> rings(const std::vector<double>& d_spacings, double sigma) const {
    std::vector<float> image(static_cast<std::size_t>(nx) * ny);
    for (int y = 1; y <= ny; ++y)
      for (int x = 1; x <= nx; ++x) {
        const double tt = two_theta(x, y);
        double v = 0.0;
        for (double d : d_spacings) {
          const double ring = 2.0 * std::asin(wavelength / (2.0 * d));
          v += 1000.0 * std::exp(-0.5 * (tt - ring) * (tt - ring) / (sigma * sigma));
        }
        image[index(x, y)] = static_cast<float>(v);
      }
    return image;
  }
};

// Centroid (in bin numbers, bin k's centre at k) of the peak of SCAN
// (1-based bins 1..n in scan[0..n-1]) within HALF bins of bin NEAR.
inline double peak_centroid(const std::vector<float>& scan, int n, double near, int half) {
  const int centre = static_cast<int>(std::lround(near));
  double sum = 0.0, moment = 0.0;
  for (int k = std::max(1, centre - half); k <= std::min(n, centre + half); ++k) {
    sum += scan[static_cast<std::size_t>(k - 1)];
    moment += static_cast<double>(k) * scan[static_cast<std::size_t>(k - 1)];
  }
  return moment / sum;
}
