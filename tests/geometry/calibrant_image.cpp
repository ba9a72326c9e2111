// The calibrant image generator of the tests (see calibrant_image.h).  It
// is compiled with optimisation even in the sanitizer build, where the
// test code is not: it makes images of millions of pixels.
#include "calibrant_image.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <sstream>

namespace calibrant_image_detail {

using Vec = std::array<double, 3>;

// V turned by ANGLE (radians) about the unit axis K (Rodrigues' formula).
Vec turn(const Vec& v, const Vec& k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // The cross product K x V. K must have unit length, or this term and the one along K come out
  // scaled.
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
    // With a rotation of 0 the axis is (0, -1, 0), and the X axis turns into (cos tau, 0, sin
    // tau): its +X side moves to larger z, away from the sample.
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
  // Offsets are taken from the beam centre before the turned axes are applied, so the tilt pivots
  // there: the beam centre stays at (0, 0, distance) with 2-theta 0 whatever the tilt.
  const double du = (x - s.x_beam) * s.pixel;
  const double dv = (y - s.y_beam) * s.pixel;
  const double p0 = du * axes.ex[0] + dv * axes.ey[0];
  const double p1 = du * axes.ex[1] + dv * axes.ey[1];
  const double p2 = s.distance + du * axes.ex[2] + dv * axes.ey[2];
  return std::atan2(std::sqrt(p0 * p0 + p1 * p1), p2);
}

// 2-theta (radians) of the ring of d-spacing D.
double calibrant_ring_angle(const CalibrantSetup& s, double d) {
  // Bragg's law solved for 2-theta. D must be at least half the wavelength, or the arcsine has no
  // value.
  return 2.0 * std::asin(s.wavelength / (2.0 * d));
}

// The image, NX x NY values, X fastest.
std::vector<float> calibrant_image(const CalibrantSetup& s, const CalibrantRings& rings) {
  const calibrant_image_detail::Axes axes(s);
  // Each ring's angle, height, exponent factor and reach.
  std::vector<double> angles, scales, ks, reaches;
  // Rings that cannot diffract at this wavelength are dropped, so the lists built here may be
  // shorter than rings.d. Scales and widths are therefore looked up by J now, and only the
  // compacted lists are used afterwards.
  for (std::size_t j = 0; j < rings.d.size(); ++j)
    if (s.wavelength < 2.0 * rings.d[j]) {
      angles.push_back(calibrant_ring_angle(s, rings.d[j]));
      // A ring without its own scale gets 1, and one without a positive width of its own gets the
      // common fwhm.
      scales.push_back(j < rings.scale.size() ? rings.scale[j] : 1.0);
      const double own = j < rings.widths.size() && rings.widths[j] > 0.0 ? rings.widths[j]
                                                                          : rings.fwhm;
      const double fwhm = own * M_PI / 180.0;
      // Chosen so that exp(-k z^2) is one half at z = fwhm / 2.
      ks.push_back(4.0 * std::log(2.0) / (fwhm * fwhm));
      // At three widths from the centre the Gaussian has fallen to 2^-36, about 1.5e-11, so
      // cutting it there leaves no visible step and saves most of the exponentials.
      reaches.push_back(3.0 * fwhm);
    }
  // Each pixel is the mean of 4 x 4 samples, at 0.125, 0.375, 0.625 and 0.875 of its side.
  constexpr int kGrid = 4;
  std::vector<float> image(static_cast<std::size_t>(s.nx) * static_cast<std::size_t>(s.ny));
  // Offsets along the turned X axis of every sample column, computed once.
  std::vector<double> column_offset(static_cast<std::size_t>(s.nx) * kGrid);
  for (int ix = 0; ix < s.nx; ++ix)
    for (int i = 0; i < kGrid; ++i)
      column_offset[static_cast<std::size_t>(ix) * kGrid + i] =
          (ix + (i + 0.5) / kGrid - s.x_beam) * s.pixel;
#pragma omp parallel for schedule(dynamic, 16)
  // Rows can run in parallel because each iteration writes only its own row of the image and keeps
  // its working values local; the shared tables are only read.
  for (int iy = 0; iy < s.ny; ++iy) {
    double row[kGrid][3];
    for (int j = 0; j < kGrid; ++j) {
      const double dv = (iy + (j + 0.5) / kGrid - s.y_beam) * s.pixel;
      // The part of the sample position that is constant along a row. Adding du times ex below
      // gives the same point as calibrant_two_theta, without rebuilding the axes for every sample.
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
          double point = 0.0;
          for (std::size_t a = 0; a < angles.size(); ++a) {
            const double z = t - angles[a];
            if (z < reaches[a] && z > -reaches[a]) point += scales[a] * std::exp(-ks[a] * z * z);
          }
          if (rings.solid_angle && point > 0.0) {
            // The squared ratio of the ray's length to the distance. The intensity is divided by
            // its 3/2 power, the cube of the length ratio: a ray 1.414 times the distance keeps
            // about 0.35 of its height.
            const double l2 = (p0 * p0 + p1 * p1 + p2 * p2) / (s.distance * s.distance);
            point /= l2 * std::sqrt(l2);
          }
          if (rings.polarised && point > 0.0) {
            const double across = p0 * p0 + p1 * p1;
            // C is cos^2 of 2-theta and cos_twice is the cosine of twice the azimuth. On the beam
            // axis the azimuth is undefined, so 1 stands in to avoid 0 / 0; it has no effect there
            // because 1 - c is 0.
            const double c = p2 * p2 / (across + p2 * p2);
            const double cos_twice = across > 0.0 ? (p0 * p0 - p1 * p1) / across : 1.0;
            point *= 0.5 * ((1.0 + c) - rings.polarisation * cos_twice * (1.0 - c));
          }
          sum += point;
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
  // HI is doubled until it lies at or beyond the ring, while LO starts at the beam centre, where
  // 2-theta is 0. TWO_THETA must be an angle that this direction reaches, or there is no bracket
  // to halve.
  double lo = 0.0, hi = 1.0;
  const double c = std::cos(azimuth), sn = std::sin(azimuth);
  while (calibrant_two_theta(s, s.x_beam + hi * c, s.y_beam + hi * sn) < two_theta) hi *= 2.0;
  // Sixty halvings shrink the bracket by 2^60: one 1024 pixels wide ends near 1e-15 pixels, below
  // what a double resolves at that size.
  for (int i = 0; i < 60; ++i) {
    const double mid = 0.5 * (lo + hi);
    (calibrant_two_theta(s, s.x_beam + mid * c, s.y_beam + mid * sn) < two_theta ? lo : hi) = mid;
  }
  const double r = 0.5 * (lo + hi);
  return {s.x_beam + r * c, s.y_beam + r * sn};
}

// Imitates a user's six imprecise clicks on one ring. FIRST and STEP are in degrees, and the
// offsets, at most 1.5 pixels each way, are fixed so that every run gives the same points.
std::vector<std::array<double, 2>> calibrant_clicks(const CalibrantSetup& s, double d,
                                                    double first, double step) {
  const double along[] = {1.5, -1.0, 0.5, -1.5, 1.0, -0.5};
  const double across[] = {0.7, -1.2, 1.5, -0.3, -0.9, 1.1};
  const double two_theta = calibrant_ring_angle(s, d);
  std::vector<std::array<double, 2>> clicks;
  for (int i = 0; i < 6; ++i) {
    const double a = (first + step * i) * M_PI / 180.0;
    const auto p = calibrant_ring_point(s, two_theta, a);
    // ALONG moves the point outwards along the radius and ACROSS along the tangent: at azimuth 0
    // the first click is displaced by (1.5, 0.7).
    clicks.push_back({p[0] + along[i] * std::cos(a) - across[i] * std::sin(a),
                      p[1] + along[i] * std::sin(a) + across[i] * std::cos(a)});
  }
  return clicks;
}

// The same clicks as typed answers: the count, then x and y of each point on separate lines, 13 in
// all. The leading "6" must match the number of points calibrant_clicks makes.
std::vector<std::string> calibrant_click_answers(const CalibrantSetup& s, double d,
                                                 double first, double step) {
  std::vector<std::string> lines = {"6"};
  for (const auto& p : calibrant_clicks(s, d, first, step)) {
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

// A calibrant whose listed d-spacings disagree with the rings drawn. The list is copied first,
// then the last two rings alone are enlarged by 0.4 %, for example 1.2459e-10 to about 1.2509e-10,
// which moves them to smaller angles.
CalibrantMisfit calibrant_misfit() {
  CalibrantMisfit m;
  m.file = {3.1355e-10, 1.9201e-10, 1.6375e-10, 1.3577e-10, 1.2459e-10, 1.1086e-10};
  m.rings.d = m.file;
  m.rings.d[4] *= 1.004;
  m.rings.d[5] *= 1.004;
  m.rings.fwhm = 0.1;
  return m;
}

// 400 pixels of 0.2 mm make an 80 mm square only 50 mm from the sample, so 2-theta reaches about
// 39 degrees at the middle of an edge. Wavelength and tilt keep the values of CalibrantSetup.
CalibrantSetup calibrant_small_detector() {
  CalibrantSetup s;
  s.nx = s.ny = 400;
  s.pixel = 200.0e-6;
  s.distance = 0.05;
  s.x_beam = 200.37;
  s.y_beam = 199.71;
  return s;
}

CalibrantSetup calibrant_coarse_detector() {
  CalibrantSetup s;
  s.nx = s.ny = 256;
  s.pixel = 800.0e-6;
  s.distance = 0.25;
  s.wavelength = 0.7e-10;
  s.x_beam = 128.37;
  s.y_beam = 127.71;
  s.tilt_angle = 2.0;
  s.tilt_rotation = 30.0;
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

// Shadows a disc about the beam centre and an arm running from it to the image's edge. Distances
// are in pixels from pixel centres, and arm_azimuth is in degrees. The mask, when given, must hold
// nx * ny entries; entries outside the shadow are left as they were.
void calibrant_beam_stop(const CalibrantSetup& s, double radius, double arm_azimuth,
                         double half_width, float shadow, std::vector<float>& image,
                         std::vector<std::uint8_t>* mask) {
  const double ca = std::cos(arm_azimuth * M_PI / 180.0);
  const double sa = std::sin(arm_azimuth * M_PI / 180.0);
  for (int iy = 0; iy < s.ny; ++iy) {
    for (int ix = 0; ix < s.nx; ++ix) {
      const double dx = ix + 0.5 - s.x_beam, dy = iy + 0.5 - s.y_beam;
      const double along = dx * ca + dy * sa, across = -dx * sa + dy * ca;
      const bool stop = dx * dx + dy * dy <= radius * radius;
      // Requiring ALONG to be non-negative keeps the arm on one side of the beam; without it the
      // strip would cross the whole image.
      const bool arm = along >= 0.0 && std::fabs(across) <= half_width;
      if (!stop && !arm) continue;
      const std::size_t i = static_cast<std::size_t>(iy) * static_cast<std::size_t>(s.nx) +
                            static_cast<std::size_t>(ix);
      image[i] = shadow;
      if (mask != nullptr) (*mask)[i] = 1;
    }
  }
}

// Each value times counts_per_unit is the mean of a Poisson count, which is drawn and scaled back.
// counts_per_unit must be positive; negative values are treated as a mean of 0.
void calibrant_counting_noise(double counts_per_unit, unsigned seed, std::vector<float>& image) {
  std::mt19937_64 engine(seed);
  // A uniform value in (0, 1) from the top 53 bits of one draw.
  auto uniform = [&engine] {
    // The added half keeps the result above zero, so the logarithm below stays finite.
    return (static_cast<double>(engine() >> 11) + 0.5) / 9007199254740992.0;
  };
  for (float& value : image) {
    const double mean = std::max(static_cast<double>(value) * counts_per_unit, 0.0);
    double count = 0.0;
    if (mean < 30.0) {
      // Multiplying uniform values until the product falls below e^-mean.
      const double limit = std::exp(-mean);
      // The count is the number of products still above the limit. For a mean of 1 the limit is
      // 0.368: draws of 0.8, 0.7 and 0.5 give 0.8, 0.56 and 0.28, so the count is 2.
      for (double product = uniform(); product > limit; product *= uniform()) count += 1.0;
    } else {
      // The normal approximation, rounded to a whole count (Box-Muller).
      const double g = std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * M_PI * uniform());
      count = std::max(std::round(mean + std::sqrt(mean) * g), 0.0);
    }
    value = static_cast<float>(count / counts_per_unit);
  }
}

// Adds COUNT short random tracks of two to five pixels, each pixel raised by HEIGHT times a
// fraction between LEAST and MOST. The seed fixes the sequence of draws, so adding or reordering a
// draw changes every later track.
void calibrant_zingers(const CalibrantSetup& s, int count, double height, double least,
                       double most, unsigned seed, std::vector<float>& image) {
  std::mt19937_64 engine(seed);
  // A whole number in 0 .. N - 1, and a value in [0, 1), from one draw.
  auto below = [&engine](int n) {
    return static_cast<int>(engine() % static_cast<std::uint64_t>(n));
  };
  auto uniform = [&engine] { return static_cast<double>(engine() >> 11) * 0x1.0p-53; };
  for (int k = 0; k < count; ++k) {
    const int size = 2 + below(4);
    // Two pixels of margin keep the path on the image.
    int x = 5 + below(s.nx - 10), y = 5 + below(s.ny - 10);
    for (int p = 0; p < size; ++p) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(s.nx) +
                            static_cast<std::size_t>(x);
      image[i] += static_cast<float>(height * (least + (most - least) * uniform()));
      // The next pixel: one of the eight about this one.
      int dx = 0, dy = 0;
      // Redraws a step of (0, 0), so the track always moves on; it may still return to an earlier
      // pixel, which is then raised again.
      while (dx == 0 && dy == 0) {
        dx = below(3) - 1;
        dy = below(3) - 1;
      }
      x += dx;
      y += dy;
    }
  }
}

namespace calibrant_image_detail {

// Solves the N x N system A x = B (row-major A) by Gaussian elimination
// with partial pivoting; false when A is singular.
bool solve(std::vector<double> a, std::vector<double>& b, int n) {
  // A is a copy, so the caller's matrix survives; B is replaced by the solution, and may be partly
  // changed when the result is false.
  for (int c = 0; c < n; ++c) {
    int pivot = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    // Written as a negation so that a NaN pivot is also rejected.
    if (!(std::fabs(a[pivot * n + c]) > 0.0)) return false;
    for (int k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
    std::swap(b[c], b[pivot]);
    // Clears the column above the pivot as well as below, which leaves a diagonal matrix and makes
    // back substitution unnecessary.
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c] / a[c * n + c];
      for (int k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
      b[r] -= f * b[c];
    }
  }
  for (int c = 0; c < n; ++c) b[c] /= a[c * n + c];
  return true;
}

}  // namespace calibrant_image_detail

CalibrantPointFit calibrant_fit_points(const CalibrantSetup& start,
                                       const std::vector<std::array<double, 2>>& points,
                                       const std::vector<double>& two_thetas) {
  using calibrant_image_detail::solve;
  constexpr int kParams = 5;
  const std::size_t m = points.size();
  // The parameters, in pixels, millimetres and degrees.
  auto setup_of = [&start](const std::array<double, kParams>& p) {
    CalibrantSetup s = start;
    s.x_beam = p[0];
    s.y_beam = p[1];
    s.distance = p[2] * 1.0e-3;
    s.tilt_rotation = p[3];
    s.tilt_angle = p[4];
    return s;
  };
  auto residuals = [&](const std::array<double, kParams>& p, std::vector<double>& r) {
    const CalibrantSetup s = setup_of(p);
    r.resize(m);
    for (std::size_t i = 0; i < m; ++i) {
      const double c = std::cos(two_thetas[i]);
      // The angle error becomes a radial distance in pixels, since the radius D tan(2-theta)
      // changes by D / cos^2 per radian. With D = 0.3 m and 0.1 mm pixels, 1e-4 radians near the
      // beam is 0.3 pixels.
      r[i] = (calibrant_two_theta(s, points[i][0], points[i][1]) - two_thetas[i]) * s.distance /
             (c * c * s.pixel);
    }
  };
  auto squares = [](const std::vector<double>& r) {
    double sum = 0.0;
    for (double v : r) sum += v * v;
    return sum;
  };
  std::array<double, kParams> p = {start.x_beam, start.y_beam, start.distance * 1.0e3,
                                   start.tilt_rotation, start.tilt_angle};
  // Half-widths of the central differences, in the same order and units as P. They also serve as
  // the scale for judging convergence below.
  const std::array<double, kParams> step = {1.0e-4, 1.0e-4, 1.0e-5, 1.0e-4, 1.0e-6};
  std::vector<double> r, plus, minus, jac(m * kParams);
  residuals(p, r);
  double sum = squares(r), lambda = 1.0e-3;
  std::vector<double> normal(kParams * kParams);
  // Levenberg-Marquardt least squares: each round builds the normal equations at P, then tries
  // damped steps until one does not increase the sum of squares.
  for (int iteration = 0; iteration < 200; ++iteration) {
    for (int k = 0; k < kParams; ++k) {
      std::array<double, kParams> q = p;
      q[k] = p[k] + step[k];
      residuals(q, plus);
      q[k] = p[k] - step[k];
      residuals(q, minus);
      for (std::size_t i = 0; i < m; ++i) jac[i * kParams + k] = (plus[i] - minus[i]) / (2.0 * step[k]);
    }
    std::vector<double> gradient(kParams, 0.0);
    std::fill(normal.begin(), normal.end(), 0.0);
    for (std::size_t i = 0; i < m; ++i)
      for (int a = 0; a < kParams; ++a) {
        // Accumulates minus J^T r, so the solved step is added to P.
        gradient[a] -= jac[i * kParams + a] * r[i];
        for (int b = 0; b < kParams; ++b)
          normal[a * kParams + b] += jac[i * kParams + a] * jac[i * kParams + b];
      }
    bool improved = false;
    double largest = 0.0;
    for (int attempt = 0; attempt < 30 && !improved; ++attempt) {
      std::vector<double> damped = normal, delta = gradient;
      // Damping multiplies the diagonal instead of adding a constant, so it works alike for
      // pixels, millimetres and degrees.
      for (int a = 0; a < kParams; ++a) damped[a * kParams + a] *= 1.0 + lambda;
      // A parameter without effect leaves a zero row that damping cannot mend, and the fit stops
      // where it is. The tilt rotation is such a parameter at zero tilt, so START needs a tilt
      // other than 0.
      if (!solve(damped, delta, kParams)) break;
      std::array<double, kParams> q = p;
      for (int a = 0; a < kParams; ++a) q[a] += delta[a];
      std::vector<double> trial;
      residuals(q, trial);
      const double trial_sum = squares(trial);
      // Accepting an equal sum lets a converged fit take its last tiny step and end through the
      // size test instead of spending all 30 attempts.
      if (trial_sum <= sum) {
        largest = 0.0;
        for (int a = 0; a < kParams; ++a) largest = std::max(largest, std::fabs(delta[a] / step[a]));
        p = q;
        r = trial;
        sum = trial_sum;
        lambda = std::max(lambda * 0.1, 1.0e-12);
        improved = true;
      } else {
        lambda *= 10.0;
      }
    }
    // Stops once every parameter moved by less than a thousandth of its difference step, which is
    // 1e-7 pixels for the beam centre.
    if (!improved || largest < 1.0e-3) break;
  }
  CalibrantPointFit fit;
  fit.setup = setup_of(p);
  fit.rms = m > 0 ? std::sqrt(sum / static_cast<double>(m)) : 0.0;
  for (int a = 0; a < kParams; ++a) {
    std::vector<double> column(kParams, 0.0);
    column[a] = 1.0;
    // Solving for a unit vector gives one column of the inverse normal matrix. The root of its
    // diagonal entry is the parameter's standard error for residuals of one pixel; a singular
    // matrix leaves the entry unset here.
    if (solve(normal, column, kParams)) fit.unit_errors[a] = std::sqrt(std::fabs(column[a]));
  }
  // The distance was fitted in millimetres, so its error is brought to metres to match
  // setup.distance.
  fit.unit_errors[2] *= 1.0e-3;
  return fit;
}

// Lists d-spacings in falling order, one for each h^2 + k^2 + l^2 up to MOST that has an allowed
// reflection. Reflections sharing a sum, such as 221 and 300, count once. With diamond() the first
// sums are 3, 8, 11 and 16.
std::vector<double> cubic_reflections(double a, bool (*allowed)(int, int, int), int most) {
  std::vector<double> d;
  for (int sum = 1; sum <= most; ++sum) {
    bool made = false;
    for (int h = 0; h * h <= sum && !made; ++h)
      for (int k = 0; h * h + k * k <= sum && !made; ++k)
        for (int l = 0; h * h + k * k + l * l <= sum && !made; ++l)
          made = h * h + k * k + l * l == sum && allowed(h, k, l);
    if (made) d.push_back(a / std::sqrt(static_cast<double>(sum)));
  }
  return d;
}

// True when the indices are all even, counting 0, or all odd. It expects non-negative indices, as
// cubic_reflections passes, because -1 % 2 is -1 in C++.
bool face_centred(int h, int k, int l) { return h % 2 == k % 2 && k % 2 == l % 2; }
// All-odd indices pass, and all-even ones need a sum divisible by 4: 111 and 220 are allowed, 200
// and 222 are not.
bool diamond(int h, int k, int l) {
  return face_centred(h, k, l) && (h % 2 == 1 || (h + k + l) % 4 == 0);
}
