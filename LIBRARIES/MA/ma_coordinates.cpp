// Coordinate conversion through axis arrays, line and arc profiles, and the
// circle through three points that sets up an arc.
#include "ma_coordinates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "io.h"
#include "ma_region.h"

namespace {

// Element holding the pixel coordinate C, limited to 1..MAX.
int element_of(double c, int max) {
  if (!(c >= 0.0)) return 1;  // also NaN
  if (c >= max) return max;
  return static_cast<int>(c) + 1;
}

// True when C lies in 0..MAX (false for NaN).
bool inside(float c, int max) { return c >= 0.0f && c <= static_cast<float>(max); }

// Angle between two vectors in double precision: 0 done, 1 / 2 the first /
// second vector shorter than 1e-36.  The cosine is clamped to -1..1, which
// rounding can leave.
int vector_angle(double x1, double y1, double x2, double y2, double& angle) {
  const double l1 = std::hypot(x1, y1);
  const double l2 = std::hypot(x2, y2);
  if (l1 < 1.0e-36) return 1;
  if (l2 < 1.0e-36) return 2;
  const double cosine = (x1 / l1) * (x2 / l2) + (y1 / l1) * (y2 / l2);
  angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return 0;
}

// Point I of a profile: the value of the pixel holding (X, Y) and, when
// asked, the square root of its variance.  ERRORS is touched only when asked
// for, so callers without variances may pass null.
void sample(int xmaxdat, int ymaxdat, const float* data, const float* variances,
            bool variances_exist, double x, double y, int i, float* values, float* errors) {
  const std::size_t k = ma_index(element_of(x, xmaxdat), element_of(y, ymaxdat), xmaxdat);
  values[i] = data[k];
  if (variances_exist) errors[i] = std::sqrt(variances[k]);
}

}  // namespace

void MA_DC2PIXC(int maxdat, int numdat, const float* axis, float coordinate, float& pixel,
                int& status) {
  constexpr const char* kPos = "Subroutine MA_DC2PIXC V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (numdat < 1 || numdat > maxdat) return;
  const int n = numdat;
  const float first = axis[0], last = axis[n - 1];
  float low, high;
  if (n > 1) {
    low = first - 0.5f * (axis[1] - first);
    high = last + 0.5f * (last - axis[n - 2]);
  } else {
    low = first - 0.5f;
    high = first + 0.5f;
  }
  const float c = coordinate;
  if (c <= low) {
    pixel = 0.0f;
  } else if (c >= high) {
    pixel = static_cast<float>(n);
  } else if (c <= first) {
    pixel = 0.5f * (c - low) / (first - low);
  } else if (c >= last) {
    pixel = static_cast<float>(n) - 0.5f + 0.5f * (c - last) / (high - last);
  } else {
    int i = 1;  // 0-based: the first centre not below C lies after the first
    while (i < n - 1 && axis[i] < c) ++i;
    pixel = static_cast<float>(i) - 0.5f + (c - axis[i - 1]) / (axis[i] - axis[i - 1]);
  }
}

void MA_PC2DC(int maxdat, int numdat, const float* axis, float pixel, float& coordinate,
              int& status) {
  constexpr const char* kPos = "Subroutine MA_PC2DC V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (numdat < 1 || numdat > maxdat) return;
  // U = INT(PIXEL + 0.5) + 1 is the element whose centre lies just above.
  const float s = pixel + 0.5f;
  if (!(s >= 1.0f)) {
    coordinate = axis[0];
  } else if (s >= static_cast<float>(numdat)) {
    coordinate = axis[numdat - 1];
  } else {
    const int u = static_cast<int>(s) + 1;
    const float t = pixel - (static_cast<float>(u) - 1.5f);
    coordinate = (1.0f - t) * axis[u - 2] + t * axis[u - 1];
  }
}

void MA_SLICE(int xmaxdat, int ymaxdat, const float* data, const float* variances, float x_start,
              float y_start, float x_end, float y_end, float /*unused*/, bool variances_exist,
              int max_points, bool& truncated, int& num_points, float* positions, float* values,
              float* errors, int& status) {
  constexpr const char* kPos = "Subroutine MA_SLICE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || max_points < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kMaBase + 2, kPos);
  if (!inside(x_end, xmaxdat) || !inside(x_start, xmaxdat))
    return st_set(status, kMaBase + 21, kPos);
  if (!inside(y_end, ymaxdat) || !inside(y_start, ymaxdat))
    return st_set(status, kMaBase + 22, kPos);

  const double dx = double{x_end} - x_start, dy = double{y_end} - y_start;
  const double length = std::hypot(dx, dy);
  int n = static_cast<int>(length);
  truncated = n > max_points;
  if (truncated) n = max_points;
  num_points = n;
  if (n == 0) return;
  const double ux = dx / length, uy = dy / length;
  for (int i = 0; i < n; ++i) {
    const double along = i + 0.5;
    sample(xmaxdat, ymaxdat, data, variances, variances_exist, x_start + along * ux,
           y_start + along * uy, i, values, errors);
    positions[i] = static_cast<float>(along);
  }
}

void MA_ARCSLICE(int xmaxdat, int ymaxdat, const float* data, const float* variances, float x1,
                 float y1, float x2, float y2, float x3, float y3, float x_centre, float y_centre,
                 float /*unused*/, bool variances_exist, int max_points, bool& truncated,
                 int& num_points, float* positions, float* values, float* errors, int& status) {
  constexpr const char* kPos = "Subroutine MA_ARCSLICE V0.1";
  if (st_bad_entry(status, kPos)) return;
  const double r1 = std::hypot(double{x1} - x_centre, double{y1} - y_centre);
  const double r3 = std::hypot(double{x3} - x_centre, double{y3} - y_centre);
  if (xmaxdat < 1 || max_points < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kMaBase + 2, kPos);
  if (!inside(x3, xmaxdat) || !inside(x1, xmaxdat)) return st_set(status, kMaBase + 21, kPos);
  if (!inside(y3, ymaxdat) || !inside(y1, ymaxdat)) return st_set(status, kMaBase + 22, kPos);
  if (!(r1 >= 1.0e-36) || !(r3 >= 1.0e-36)) return st_set(status, kMaBase + kCodeOther, kPos);

  constexpr double kPi = std::numbers::pi;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  const auto angle_of = [&](float x, float y) {
    return std::atan2(double{y} - y_centre, double{x} - x_centre) + kPi;
  };
  const double a1 = angle_of(x1, y1), a2 = angle_of(x2, y2), a3 = angle_of(x3, y3);
  double to_middle = a2 - a1;
  if (to_middle < 0.0) to_middle += kTwoPi;
  double to_end = a3 - a1;
  if (to_end <= 0.0) to_end += kTwoPi;
  // The arc runs the way that passes the middle point.
  const bool increasing = to_end > to_middle;
  const double extent = increasing ? to_end : kTwoPi - to_end;

  const double wanted = std::nearbyint(r1 * extent) + 1.0;
  truncated = wanted > max_points;
  const int n = truncated ? max_points : static_cast<int>(wanted);
  num_points = n;

  // Unit chords between points one pixel apart on the arc: the first one
  // leaves the start turned from the radius by pi/2 + 1/(2 r1) towards the
  // direction of travel, each later one is turned by a further 1 / r1.
  const double step_angle = increasing ? 1.0 / r1 : -1.0 / r1;
  const double half = (kPi - 1.0 / r1) * 0.5;
  const double turn = increasing ? kPi - half : half - kPi;
  const double ux = (double{x1} - x_centre) / r1, uy = (double{y1} - y_centre) / r1;
  double sx = ux * std::cos(turn) - uy * std::sin(turn);
  double sy = ux * std::sin(turn) + uy * std::cos(turn);
  const double c = std::cos(step_angle), s = std::sin(step_angle);
  double x = x1, y = y1;
  for (int i = 0; i < n; ++i) {
    sample(xmaxdat, ymaxdat, data, variances, variances_exist, x, y, i, values, errors);
    positions[i] = static_cast<float>(i + 0.5);
    x += sx;
    y += sy;
    const double rotated_x = c * sx - s * sy;
    sy = s * sx + c * sy;
    sx = rotated_x;
  }
}

void MA_CAL_ANGVECTORS(float x1, float y1, float x2, float y2, int& return_code, float& angle,
                       int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_ANGVECTORS V0.2";
  if (st_bad_entry(status, kPos)) return;
  double a = 0.0;
  return_code = vector_angle(x1, y1, x2, y2, a);
  if (return_code == 0) angle = static_cast<float>(a);
}

void MA_CAL_CIRCENTRE(float x1, float y1, float x2, float y2, float x3, float y3, int& return_code,
                      float& x_centre, float& y_centre, float& radius, int& status) {
  constexpr const char* kPos = "Subroutine MA_CAL_CIRCENTRE V0.1";
  if (st_bad_entry(status, kPos)) return;
  struct Point {
    double x, y;
  };
  const Point p1{x1, y1}, p2{x2, y2}, p3{x3, y3};
  constexpr double kPi = std::numbers::pi;
  constexpr double kHalfPi = std::numbers::pi / 2.0;

  // Angles of the triangle at P1 and P2; the third makes up pi.
  double a1 = 0.0, a2 = 0.0;
  if (vector_angle(p2.x - p1.x, p2.y - p1.y, p3.x - p1.x, p3.y - p1.y, a1) != 0 ||
      vector_angle(p1.x - p2.x, p1.y - p2.y, p3.x - p2.x, p3.y - p2.y, a2) != 0) {
    return_code = 1;
    return;
  }
  const double a3 = kPi - a1 - a2;

  // Collinear points have a straight angle and no circle.  Rounding can keep
  // the angles a little short of pi, so the triangle's area is tested too: a
  // height below 1e-6 of the longest side counts as flat.
  const double cross = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
  const double longest =
      std::max({std::hypot(p2.x - p1.x, p2.y - p1.y), std::hypot(p3.x - p1.x, p3.y - p1.y),
                std::hypot(p3.x - p2.x, p3.y - p2.y)});
  if (std::fabs(a1 - kPi) < 1.0e-10 || std::fabs(a2 - kPi) < 1.0e-10 ||
      std::fabs(a3 - kPi) < 1.0e-10 || std::fabs(cross) <= 1.0e-6 * longest * longest) {
    return_code = 2;
    return;
  }
  return_code = 0;

  // The chord opposite a vertex O of at least a right angle when there is
  // one; the inscribed-angle theorem then places the centre on the far side
  // of the chord from O (on the same side for an acute triangle).
  Point o = p3, e1 = p1, e2 = p2;
  double a = a3;
  bool acute = false;
  if (a1 >= kHalfPi) {
    o = p1, e1 = p2, e2 = p3, a = a1;
  } else if (a2 >= kHalfPi) {
    o = p2, e1 = p1, e2 = p3, a = a2;
  } else if (a3 < kHalfPi) {
    acute = true;
  }

  const double vx = e2.x - e1.x, vy = e2.y - e1.y;
  const double chord = std::hypot(vx, vy);
  const double ux = vx / chord, uy = vy / chord;
  const double mx = e1.x + 0.5 * vx, my = e1.y + 0.5 * vy;
  const double b = a < kHalfPi ? a : kPi - a;
  const double distance =
      std::fabs(b - kHalfPi) < 1.0e-10 ? 0.0 : std::fabs(chord * 0.5 / std::tan(b));
  const double r = chord * 0.5 / std::sin(b);

  // Side of O: left of the direction E1 -> E2 when the cross product is positive.
  const bool o_left = vx * (o.y - e1.y) - vy * (o.x - e1.x) > 0.0;
  const double sign = (o_left == acute) ? 1.0 : -1.0;  // +1: centre on the left
  x_centre = static_cast<float>(mx - sign * distance * uy);
  y_centre = static_cast<float>(my + sign * distance * ux);
  radius = static_cast<float>(r);
}
