// Images of a flat scatterer seen by a tilted detector, made by a generator
// of its own that shares no code with the integration: the detector is laid
// out in space by turning the untilted plane z = D about a line through the
// beam's foot (Rodrigues' rotation), and each pixel's ray is the vector from
// the sample to its turned centre.
//
// A scatterer that sends the same intensity into every solid angle gives a
// flat pixel an intensity in proportion to the solid angle it subtends,
// cos^3 of the angle between its ray and the detector's normal (over the
// square of the distance to the plane, a constant).  With a polarised beam
// each ray carries 0.5 ((1 + cos^2 2theta) - P cos(2 chi) sin^2 2theta), chi
// the ray's azimuth about the beam.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace flat_scatterer {

using Vec = std::array<double, 3>;

inline double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The detector: beam centre in pixel coordinates (pixel i covers i-1 to i),
// pixel sizes and distance in metres, the plane turned away from the sample
// by TILT towards the direction ROTATION (radians, from +X towards +Y).
struct Detector {
  double x_beam = 0.0, y_beam = 0.0, x_pixel = 1.0e-4, y_pixel = 1.0e-4, distance = 0.1;
  double rotation = 0.0, tilt = 0.0;

  // V turned by the detector's tilt: about the axis (-sin rho, cos rho, 0)
  // through the angle -tilt, so that the side towards ROTATION moves away
  // from the sample.
  Vec turned(const Vec& v) const {
    const Vec a = {-std::sin(rotation), std::cos(rotation), 0.0};
    const double t = -tilt, c = std::cos(t), s = std::sin(t);
    const Vec cross = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2],
                       a[0] * v[1] - a[1] * v[0]};
    const double along = dot(a, v);
    Vec out;
    for (int i = 0; i < 3; ++i) out[i] = v[i] * c + cross[i] * s + a[i] * along * (1.0 - c);
    return out;
  }
  // The ray from the sample to the point at pixel coordinates X, Y.
  Vec ray_at(double x, double y) const {
    const Vec offset = turned({(x - x_beam) * x_pixel, (y - y_beam) * y_pixel, 0.0});
    return {offset[0], offset[1], distance + offset[2]};
  }
  // The ray from the sample to the centre of pixel (I, J), 1-based.
  Vec ray(int i, int j) const { return ray_at(i - 0.5, j - 0.5); }
  Vec normal() const { return turned({0.0, 0.0, 1.0}); }
  double length(const Vec& v) const { return std::sqrt(dot(v, v)); }
  // Cosine of the angle between pixel (I, J)'s ray and the normal.
  double cos_normal(int i, int j) const {
    const Vec r = ray(i, j);
    return dot(r, normal()) / length(r);
  }
  // 2-theta of pixel (I, J) (radians).
  double two_theta(int i, int j) const {
    const Vec r = ray(i, j);
    return std::acos(r[2] / length(r));
  }
  // The polarisation factor of pixel (I, J)'s ray for the beam's P.
  double polarisation(int i, int j, double p) const {
    const Vec r = ray(i, j);
    const double c = r[2] / length(r);
    const double chi = std::atan2(r[1], r[0]);
    return 0.5 * ((1.0 + c * c) - p * std::cos(2.0 * chi) * (1.0 - c * c));
  }
};

// An NX x NY image (X fastest) of the scatterer: every pixel LEVEL x cos^3
// of its ray's angle to the normal and, with POLARISED, times the
// polarisation factor for P.
inline std::vector<float> image(const Detector& d, int nx, int ny, double level,
                                bool polarised = false, double p = 0.0) {
  std::vector<float> out(static_cast<std::size_t>(nx) * ny);
  for (int j = 1; j <= ny; ++j)
    for (int i = 1; i <= nx; ++i) {
      const double c = d.cos_normal(i, j);
      double v = level * c * c * c;
      if (polarised) v *= d.polarisation(i, j, p);
      out[static_cast<std::size_t>(j - 1) * nx + (i - 1)] = static_cast<float>(v);
    }
  return out;
}

}  // namespace flat_scatterer
