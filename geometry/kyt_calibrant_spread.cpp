// The spread of the calibrant refinement's predictions: the covariance of
// a fitted geometry from its coordinates, and how far a ring predicted
// from it may lie from its prediction.
#include <array>
#include <cmath>
#include <vector>

#include "internal/kyt_calibrant_refinement.h"
#include "kyt_calibrant.h"
#include "kyt_rings.h"

using kyt_internal::calibrant::two_theta_of;

namespace {

// The values of the spread, all in metres so that the normal matrix is
// well scaled: the beam centre, the distance, the tilt components and the
// wavelength each times the distance G0 had (the tilt components in
// radians, the wavelength relative to G0's).
constexpr int kSpreadValues = 6;
using SpreadValues = std::array<double, kSpreadValues>;

SpreadValues spread_values(const KytCalibrantGeometry& g, const KytCalibrantGeometry& g0) {
  return {g.x_beam,
          g.y_beam,
          g.distance,
          g0.distance * g.tilt_angle * std::cos(g.tilt_rotation),
          g0.distance * g.tilt_angle * std::sin(g.tilt_rotation),
          g0.distance * g.wavelength / g0.wavelength};
}

KytCalibrantGeometry spread_geometry(const SpreadValues& q, const KytCalibrantGeometry& g0) {
  KytCalibrantGeometry g;
  g.x_beam = q[0];
  g.y_beam = q[1];
  g.distance = q[2];
  const double tx = q[3] / g0.distance, ty = q[4] / g0.distance;
  g.tilt_angle = std::hypot(tx, ty);
  g.tilt_rotation = g.tilt_angle > 0.0 ? std::atan2(ty, tx) : g0.tilt_rotation;
  g.wavelength = q[5] / g0.distance * g0.wavelength;
  return g;
}

std::vector<int> spread_free(const KytCalibrantFree& free) {
  std::vector<int> which;
  const bool value_free[kSpreadValues] = {free.beam,  free.beam, free.distance,
                                          free.tilt,  free.tilt, free.wavelength};
  for (int i = 0; i < kSpreadValues; ++i)
    if (value_free[i]) which.push_back(i);
  return which;
}

double spread_tan(const KytCalibrantGeometry& g, double d) {
  return std::tan(two_theta_of(g.wavelength, d));
}

// The derivatives of F (a function of the values) with respect to the
// free values WHICH about G0, by central differences of a millionth of
// the distance.
template <typename F>
std::vector<double> spread_derivatives(const KytCalibrantGeometry& g0,
                                       const std::vector<int>& which, F f) {
  const SpreadValues q0 = spread_values(g0, g0);
  const double step = 1.0e-6 * g0.distance;
  std::vector<double> out;
  for (int i : which) {
    SpreadValues up = q0, down = q0;
    up[static_cast<std::size_t>(i)] += step;
    down[static_cast<std::size_t>(i)] -= step;
    out.push_back((f(spread_geometry(up, g0)) - f(spread_geometry(down, g0))) / (2.0 * step));
  }
  return out;
}

}  // namespace

KytCalibrantSpread kyt_calibrant_spread(const KytCalibrantGeometry& g, const KytCalibrantFree& free,
                                        const std::vector<KytCalibrantPoint>& points) {
  KytCalibrantSpread spread;
  const std::vector<int> which = spread_free(free);
  const int m = static_cast<int>(which.size());
  spread.values = m;
  if (m == 0 || !(g.distance > 0.0) || !(g.wavelength > 0.0)) return spread;
  std::vector<double> normal(static_cast<std::size_t>(m * m), 0.0);
  double squares = 0.0;
  int used = 0;
  for (const KytCalibrantPoint& point : points) {
    auto residual = [&point](const KytCalibrantGeometry& h) {
      return kyt_ring_residual(point.x, point.y, h.x_beam, h.y_beam, h.distance,
                               h.tilt_rotation, h.tilt_angle, spread_tan(h, point.d));
    };
    const double r = residual(g);
    const std::vector<double> row = spread_derivatives(g, which, residual);
    bool finite = std::isfinite(r);
    for (double v : row) finite = finite && std::isfinite(v);
    if (!finite) continue;
    squares += r * r;
    ++used;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        normal[static_cast<std::size_t>(i * m + j)] +=
            row[static_cast<std::size_t>(i)] * row[static_cast<std::size_t>(j)];
  }
  if (used <= m) return spread;
  // The inverse by Gauss-Jordan elimination; a pivot that falls to a
  // ten-billionth of its diagonal's start marks a value the rings do not
  // determine.
  std::vector<double> inverse(static_cast<std::size_t>(m * m), 0.0);
  for (int i = 0; i < m; ++i) inverse[static_cast<std::size_t>(i * m + i)] = 1.0;
  std::vector<double> a = normal;
  for (int c = 0; c < m; ++c) {
    const double pivot = a[static_cast<std::size_t>(c * m + c)];
    if (!(pivot > 1.0e-10 * normal[static_cast<std::size_t>(c * m + c)]) || !(pivot > 0.0))
      return spread;
    for (int j = 0; j < m; ++j) {
      a[static_cast<std::size_t>(c * m + j)] /= pivot;
      inverse[static_cast<std::size_t>(c * m + j)] /= pivot;
    }
    for (int r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = a[static_cast<std::size_t>(r * m + c)];
      for (int j = 0; j < m; ++j) {
        a[static_cast<std::size_t>(r * m + j)] -= f * a[static_cast<std::size_t>(c * m + j)];
        inverse[static_cast<std::size_t>(r * m + j)] -=
            f * inverse[static_cast<std::size_t>(c * m + j)];
      }
    }
  }
  const double variance = squares / (used - m);
  spread.covariance.resize(inverse.size());
  for (std::size_t i = 0; i < inverse.size(); ++i) spread.covariance[i] = variance * inverse[i];
  spread.known = true;
  return spread;
}

double kyt_calibrant_prediction_spread(const KytCalibrantSpread& spread,
                                       const KytCalibrantGeometry& g,
                                       const KytCalibrantFree& free, double d) {
  if (!spread.known) return HUGE_VAL;
  const std::vector<int> which = spread_free(free);
  const int m = static_cast<int>(which.size());
  if (m != spread.values) return HUGE_VAL;
  constexpr int kAzimuths = 72;
  double largest = 0.0;
  for (int k = 0; k < kAzimuths; ++k) {
    const double azimuth = 2.0 * M_PI * k / kAzimuths;
    // The ring's radial position along AZIMUTH from G's beam centre.
    auto position = [&](const KytCalibrantGeometry& h) {
      const double t = spread_tan(h, d);
      const double scale = kyt_ring_scale(azimuth, h.tilt_rotation, h.tilt_angle, t);
      return h.distance * t * scale + (h.x_beam - g.x_beam) * std::cos(azimuth) +
             (h.y_beam - g.y_beam) * std::sin(azimuth);
    };
    if (!(kyt_ring_scale(azimuth, g.tilt_rotation, g.tilt_angle, spread_tan(g, d)) > 0.0))
      continue;
    const std::vector<double> grad = spread_derivatives(g, which, position);
    double variance = 0.0;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        variance += grad[static_cast<std::size_t>(i)] *
                    spread.covariance[static_cast<std::size_t>(i * m + j)] *
                    grad[static_cast<std::size_t>(j)];
    if (std::isfinite(variance)) largest = std::max(largest, variance);
  }
  return std::sqrt(largest);
}
