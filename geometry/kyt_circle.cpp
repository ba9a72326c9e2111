// Circle and ellipse through points on a ring.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_beamcentre_fits.h"
#include "ma.h"

// Fits a circle, or an ellipse, to a set of points by least squares on how far each point lies off
// the curve. The points travel to the residual callbacks through this global, so copy_points must
// run before kyt_fit_residuals, and two fits must not overlap in time. The ellipse routine runs
// the circle routine first and starts from its centre and radius.
KytComCircle DRAV_KYT_COMCIRCLE;

namespace {

// The comparison is made in double before narrowing, so a value too big for a float is caught too.
// NaN, infinity and large negative values all come back as plus the limit: with a limit of 1e15,
// -2e15 gives +1e15.
float finite_or_large(double value) {
  const double large = DRAV_KYT_COMCIRCLE.large_residual;
  return std::isfinite(value) && std::fabs(value) < large ? static_cast<float>(value)
                                                          : static_cast<float>(large);
}

void copy_points(int n, const float* x, const float* y, float radius) {
  for (int i = 0; i < n; ++i) {
    DRAV_KYT_COMCIRCLE.X[i] = x[i];
    DRAV_KYT_COMCIRCLE.Y[i] = y[i];
  }
  // A million radii away: a trial that cannot be evaluated is never kept.
  const double large = 1.0e6 * std::max(static_cast<double>(radius), 1.0e-30);
  // Radius 50 gives a limit of 5e7. The cap of 1e15 takes over above radius 1e9 and keeps a
  // squared residual near 1e30, well inside float range.
  DRAV_KYT_COMCIRCLE.large_residual = static_cast<float>(std::min(large, 1.0e15));
}

}  // namespace

void KYT_FUNCIRCLE(bool, int, int, const float*, const std::uint8_t*, int xstrelm, int, int xendelm,
                   int, void*, void*, void*, void*, int, float* p, int, int, bool,
                   int& termination, float* model, int&) {
  // Elements count from 1 and include both ends, while the stored points and the model array count
  // from 0.
  for (int i = xstrelm; i <= xendelm; ++i) {
    const double dx = static_cast<double>(DRAV_KYT_COMCIRCLE.X[i - 1]) - p[0];
    const double dy = static_cast<double>(DRAV_KYT_COMCIRCLE.Y[i - 1]) - p[1];
    // Signed: positive outside the circle, negative inside. Point (3, 4) about centre (0, 0) with
    // radius 4 gives 1.
    model[i - xstrelm] = finite_or_large(std::sqrt(dx * dx + dy * dy) - p[2]);
  }
  termination = 0;
}

void KYT_FUNELLIPSE(bool, int, int, const float*, const std::uint8_t*, int xstrelm, int,
                    int xendelm, int, void*, void*, void*, void*, int, float* p, int, int, bool,
                    int& termination, float* model, int&) {
  const double c = std::cos(static_cast<double>(p[4]));
  const double s = std::sin(static_cast<double>(p[4]));
  const double a = p[2];
  const double b = p[3];
  for (int i = xstrelm; i <= xendelm; ++i) {
    const double dx = static_cast<double>(DRAV_KYT_COMCIRCLE.X[i - 1]) - p[0];
    const double dy = static_cast<double>(DRAV_KYT_COMCIRCLE.Y[i - 1]) - p[1];
    // Turns the offset into the ellipse's own axes, so p[4] is the direction of the axis whose
    // half-length is p[2].
    const double u = dx * c + dy * s;
    const double v = -dx * s + dy * c;
    // The root is 1 on the ellipse, and multiplying by a makes the excess a length. It is not the
    // true distance: with a = 10 and b = 5, a point 6 out along the second axis gives 2, not 1. A
    // zero axis yields infinity or NaN, which becomes the limit.
    model[i - xstrelm] = finite_or_large((std::sqrt(u * u / (a * a) + v * v / (b * b)) - 1.0) * a);
  }
  termination = 0;
}

void KYT_LSQCIRCLE(int max_coordinates, int n, const float* x, const float* y, float& x_centre,
                   float& y_centre, float& radius, float& rms, int& status, int* fit_result) {
  constexpr const char* kPos = "Subroutine KYT_LSQCIRCLE V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_coordinates <= 0) return st_set(status, kKytBase + 1, kPos);
  // Three unknowns need three points, and the shared arrays bound the count from above.
  if (n < 3 || n > max_coordinates || n > kKytMaxCirclePoints)
    return st_set(status, kKytBase + 5, kPos);

  float sx = 0.0f, sy = 0.0f;
  for (int i = 0; i < n; ++i) {
    sx += x[i];
    sy += y[i];
  }
  const float xc = sx / static_cast<float>(n);
  const float yc = sy / static_cast<float>(n);
  float sr = 0.0f;
  for (int i = 0; i < n; ++i) sr += std::hypot(x[i] - xc, y[i] - yc);
  const float r = sr / static_cast<float>(n);
  // Written as a negation so that a NaN radius also stops here.
  if (!(r > 0.0f)) {
    // All points at one place: that is the circle, of no size; the fit
    // itself has no scale to work with.
    if (fit_result != nullptr)
      *fit_result = std::max(*fit_result, kKytFitNoScale);
    else
      IO_WRITE("WARNING: Problem fitting the circle", status);
    x_centre = xc;
    y_centre = yc;
    radius = 0.0f;
    rms = 0.0f;
    return;
  }

  copy_points(n, x, y, r);
  float parameters[3] = {xc, yc, r};
  const float scales[3] = {r / 100.0f, r / 100.0f, r / 100.0f};
  const bool fixed[3] = {false, false, false};
  int result = 0, calls = 0;
  float sum_squares = 0.0f;
  kyt_fit_residuals(fit_result != nullptr ? -1 : 0, KYT_FUNCIRCLE, n, 100, 3, fixed, scales,
                    parameters, result, calls, sum_squares, status, kPos);
  if (status != kStatusGood) return;
  if (fit_result != nullptr)
    *fit_result = std::max(*fit_result, result);
  else if (result > 0)
    IO_WRITE("WARNING: Problem fitting the circle", status);
  x_centre = parameters[0];
  y_centre = parameters[1];
  radius = parameters[2];
  // Divides by n, whereas the ellipse divides by n - 5.
  rms = std::sqrt(sum_squares / static_cast<float>(n));
}

void KYT_LSQELLIPSE(int max_coordinates, int n, const float* x, const float* y, float& x_centre,
                    float& y_centre, float& radius1, float& radius2, float& angle, float& rms,
                    int& status, int* fit_result) {
  constexpr const char* kPos = "Subroutine KYT_LSQELLIPSE V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_coordinates <= 0) return st_set(status, kKytBase + 1, kPos);
  if (n < 5 || n > max_coordinates || n > kKytMaxCirclePoints)
    return st_set(status, kKytBase + 17, kPos);

  // Writes straight into the caller's outputs, so they hold the circle's values if the ellipse fit
  // then fails.
  KYT_LSQCIRCLE(max_coordinates, n, x, y, x_centre, y_centre, radius1, rms, status, fit_result);
  if (status != kStatusGood) return;
  const float r = radius1;
  if (!(r > 0.0f)) {
    if (fit_result == nullptr) IO_WRITE("WARNING: Problem fitting the ellipse", status);
    radius2 = radius1;
    angle = 0.0f;
    return;
  }

  copy_points(n, x, y, r);
  // The second axis starts 1 % short because with equal axes the angle has no effect on the
  // residuals and the fit could not move it.
  float parameters[5] = {x_centre, y_centre, r, 0.99f * r, 0.0f};
  const float scales[5] = {r / 100.0f, r / 100.0f, r / 100.0f, r / 100.0f, 0.05f};
  const bool fixed[5] = {false, false, false, false, false};
  int result = 0, calls = 0;
  float sum_squares = 0.0f;
  kyt_fit_residuals(fit_result != nullptr ? -1 : 0, KYT_FUNELLIPSE, n, 100, 5, fixed, scales,
                    parameters, result, calls, sum_squares, status, kPos);
  if (status != kStatusGood) return;
  if (fit_result != nullptr)
    *fit_result = std::max(*fit_result, result);
  else if (result > 0)
    IO_WRITE("WARNING: Problem fitting the ellipse", status);

  x_centre = parameters[0];
  y_centre = parameters[1];
  float a = parameters[2];
  float b = parameters[3];
  float phi = parameters[4];
  if (sum_squares <= 0.0f) {
    rms = 0.0f;
  } else if (n > 5) {
    // Five parameters use up five points: 8 points with a sum of 12 give sqrt(12 / 3) = 2. With
    // exactly 5 points nothing is left to divide by, hence the marker value below.
    rms = std::sqrt(sum_squares / static_cast<float>(n - 5));
  } else {
    rms = -1.7e38f;
  }
  if (b > a) {
    // Keeps radius1 the longer axis; the quarter turn makes the angle follow it.
    std::swap(a, b);
    phi += 1.5707963f;
  }
  radius1 = a;
  radius2 = b;
  angle = static_cast<float>(kyt_fold_angle(phi, 1.5707963f, 3.1415926f));
}
