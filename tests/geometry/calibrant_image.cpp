// The calibrant image generator of the tests (see calibrant_image.h).  It
// is compiled with optimisation even in the sanitizer build, where the
// test code is not: it makes images of millions of pixels.
#include "calibrant_image.h"

#include <cmath>
#include <cstddef>
#include <sstream>

namespace calibrant_image_detail {

using Vec = std::array<double, 3>;

// V turned by ANGLE (radians) about the unit axis K (Rodrigues' formula).
Vec turn(const Vec& v, const Vec& k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const Vec cross = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2],
                     k[0] * v[1] - k[1] * v[0]};
  const double dot = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  Vec out;
  for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + k[i] * dot * (1.0 - c);
  return out;
}

// The turned pixel axes (unit vectors).  The axis of the turn is the
// in-plane direction at -90 degrees to the tilt rotation: turning by a
// positive angle about it lifts the tilt direction away from the sample.
struct Axes {
  Vec ex, ey;
  explicit Axes(const CalibrantSetup& s) {
    const double rho = s.tilt_rotation * M_PI / 180.0;
    const Vec axis = {std::sin(rho), -std::cos(rho), 0.0};
    const double tau = s.tilt_angle * M_PI / 180.0;
    ex = turn({1.0, 0.0, 0.0}, axis, tau);
    ey = turn({0.0, 1.0, 0.0}, axis, tau);
  }
};

}  // namespace calibrant_image_detail

// 2-theta (radians) at the detector position (X, Y), in pixels from the
// corner of the first pixel (the centre of pixel i is at i - 0.5).
double calibrant_two_theta(const CalibrantSetup& s, double x, double y) {
  const calibrant_image_detail::Axes axes(s);
  const double du = (x - s.x_beam) * s.pixel;
  const double dv = (y - s.y_beam) * s.pixel;
  const double p0 = du * axes.ex[0] + dv * axes.ey[0];
  const double p1 = du * axes.ex[1] + dv * axes.ey[1];
  const double p2 = s.distance + du * axes.ex[2] + dv * axes.ey[2];
  return std::atan2(std::sqrt(p0 * p0 + p1 * p1), p2);
}

// 2-theta (radians) of the ring of d-spacing D.
double calibrant_ring_angle(const CalibrantSetup& s, double d) {
  return 2.0 * std::asin(s.wavelength / (2.0 * d));
}

// The image, NX x NY values, X fastest.
std::vector<float> calibrant_image(const CalibrantSetup& s, const CalibrantRings& rings) {
  const calibrant_image_detail::Axes axes(s);
  std::vector<double> angles;
  for (double d : rings.d)
    if (s.wavelength < 2.0 * d) angles.push_back(calibrant_ring_angle(s, d));
  const double fwhm = rings.fwhm * M_PI / 180.0;
  const double k = 4.0 * std::log(2.0) / (fwhm * fwhm);
  const double reach = 3.0 * fwhm;
  constexpr int kGrid = 4;
  std::vector<float> image(static_cast<std::size_t>(s.nx) * static_cast<std::size_t>(s.ny));
  // Offsets along the turned X axis of every sample column, computed once.
  std::vector<double> column_offset(static_cast<std::size_t>(s.nx) * kGrid);
  for (int ix = 0; ix < s.nx; ++ix)
    for (int i = 0; i < kGrid; ++i)
      column_offset[static_cast<std::size_t>(ix) * kGrid + i] =
          (ix + (i + 0.5) / kGrid - s.x_beam) * s.pixel;
#pragma omp parallel for schedule(dynamic, 16)
  for (int iy = 0; iy < s.ny; ++iy) {
    double row[kGrid][3];
    for (int j = 0; j < kGrid; ++j) {
      const double dv = (iy + (j + 0.5) / kGrid - s.y_beam) * s.pixel;
      row[j][0] = dv * axes.ey[0];
      row[j][1] = dv * axes.ey[1];
      row[j][2] = s.distance + dv * axes.ey[2];
    }
    for (int ix = 0; ix < s.nx; ++ix) {
      double sum = 0.0;
      for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
          const double du = column_offset[static_cast<std::size_t>(ix) * kGrid + i];
          const double p0 = row[j][0] + du * axes.ex[0];
          const double p1 = row[j][1] + du * axes.ex[1];
          const double p2 = row[j][2] + du * axes.ex[2];
          const double t = std::atan2(std::sqrt(p0 * p0 + p1 * p1), p2);
          for (double a : angles) {
            const double z = t - a;
            if (z < reach && z > -reach) sum += std::exp(-k * z * z);
          }
        }
      }
      image[static_cast<std::size_t>(iy) * static_cast<std::size_t>(s.nx) + ix] =
          static_cast<float>(rings.background + rings.height * sum / (kGrid * kGrid));
    }
  }
  return image;
}

// The point (pixels) at AZIMUTH (radians, from +X towards +Y about the beam
// centre) where 2-theta reaches TWO_THETA, found by halving.
std::array<double, 2> calibrant_ring_point(const CalibrantSetup& s, double two_theta,
                                                  double azimuth) {
  double lo = 0.0, hi = 1.0;
  const double c = std::cos(azimuth), sn = std::sin(azimuth);
  while (calibrant_two_theta(s, s.x_beam + hi * c, s.y_beam + hi * sn) < two_theta) hi *= 2.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (calibrant_two_theta(s, s.x_beam + mid * c, s.y_beam + mid * sn) < two_theta ? lo : hi) = mid;
  }
  const double r = 0.5 * (lo + hi);
  return {s.x_beam + r * c, s.y_beam + r * sn};
}

std::vector<std::array<double, 2>> calibrant_clicks(const CalibrantSetup& s, double d) {
  const double along[] = {1.5, -1.0, 0.5, -1.5, 1.0, -0.5};
  const double across[] = {0.7, -1.2, 1.5, -0.3, -0.9, 1.1};
  const double two_theta = calibrant_ring_angle(s, d);
  std::vector<std::array<double, 2>> clicks;
  for (int i = 0; i < 6; ++i) {
    const double a = (20.0 + 60.0 * i) * M_PI / 180.0;
    const auto p = calibrant_ring_point(s, two_theta, a);
    clicks.push_back({p[0] + along[i] * std::cos(a) - across[i] * std::sin(a),
                      p[1] + along[i] * std::sin(a) + across[i] * std::cos(a)});
  }
  return clicks;
}

std::vector<std::string> calibrant_click_answers(const CalibrantSetup& s, double d) {
  std::vector<std::string> lines = {"6"};
  for (const auto& p : calibrant_clicks(s, d)) {
    for (double value : p) {
      std::ostringstream text;
      text.precision(9);
      text << value;
      lines.push_back(text.str());
    }
  }
  return lines;
}

CalibrantSetup calibrant_example_detector() {
  CalibrantSetup s;
  s.distance = 0.3;
  s.wavelength = 0.18e-10;
  s.x_beam = 512.37;
  s.y_beam = 498.71;
  s.tilt_rotation = 30.0;
  s.tilt_angle = 2.0;
  return s;
}

CalibrantSetup calibrant_large_detector() {
  CalibrantSetup s;
  s.nx = s.ny = 2048;
  s.distance = 0.2;
  s.wavelength = 0.5e-10;
  s.x_beam = 1030.42;
  s.y_beam = 1017.66;
  s.tilt_rotation = -60.0;
  s.tilt_angle = 4.5;
  return s;
}
