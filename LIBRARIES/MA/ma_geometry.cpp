// Plane geometry: lines, intersections, perpendiculars, sides and turns,
// line-circle crossings, and the gradients and cubics of smooth curve drawing.
#include "ma_geometry.h"

#include <cmath>

#include "io.h"

namespace {

bool is_vertical(float gradient) { return gradient >= kMaVertical || gradient <= -kMaVertical; }

// Angle of a direction, 0 to 2 pi.
float full_angle(float dy, float dx) {
  float a = std::atan2(dy, dx);
  if (a < 0.0f) a += 6.283185f;
  return a;
}

}  // namespace

void MA_SLOPE(float x1, float y1, float x2, float y2, bool& valid, float& gradient,
              float& intercept, int& status) {
  constexpr const char* kPos = "Subroutine  MA_SLOPE V0.2";
  if (st_bad_entry(status, kPos)) return;
  valid = true;
  if (x1 != x2) {
    gradient = (y2 - y1) / (x2 - x1);
    intercept = y1 - gradient * x1;
  } else if (y1 != y2) {
    intercept = x1;
    gradient = y2 > y1 ? kMaVertical : -kMaVertical;
  } else {
    valid = false;
    gradient = kMaVertical;
    intercept = kMaVertical;
  }
}

void MA_INTERSECT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  int& return_code, float& x_intersect, float& y_intersect, int& status) {
  constexpr const char* kPos = "Subroutine  MA_INTERSECT V0.1";
  if (st_bad_entry(status, kPos)) return;
  bool valid1 = false, valid2 = false;
  float g1 = 0.0f, c1 = 0.0f, g2 = 0.0f, c2 = 0.0f;
  MA_SLOPE(x1, y1, x2, y2, valid1, g1, c1, status);
  MA_SLOPE(x3, y3, x4, y4, valid2, g2, c2, status);
  if (!valid1 || !valid2) {
    return_code = -1;
    return;
  }
  const bool vertical1 = is_vertical(g1);
  const bool vertical2 = is_vertical(g2);
  if (vertical1 && vertical2) {
    return_code = std::fabs(x1 - x3) <= 1.0e-4f ? 1 : 2;
  } else if (vertical1) {
    x_intersect = x1;
    y_intersect = g2 * x1 + c2;
    return_code = 0;
  } else if (vertical2) {
    x_intersect = x3;
    y_intersect = g1 * x3 + c1;
    return_code = 0;
  } else if (std::fabs(g1 - g2) > 1.0e-4f) {
    x_intersect = (c2 - c1) / (g1 - g2);
    y_intersect = g1 * x_intersect + c1;
    return_code = 0;
  } else {
    return_code = std::fabs(c1 - c2) <= 1.0e-4f ? 1 : 2;
  }
}

void MA_PERINTERSECT(float x1, float y1, float x2, float y2, float x_point, float y_point,
                     float& x_foot, float& y_foot, int& status) {
  constexpr const char* kPos = "Subroutine  MA_PERINTERSECT V0.1";
  if (st_bad_entry(status, kPos)) return;
  // A second point of the perpendicular: the line's direction turned by 90 degrees.
  const float xq = x_point - (y2 - y1);
  const float yq = y_point + (x2 - x1);
  int code = 0;
  float xf = 0.0f, yf = 0.0f;
  MA_INTERSECT(x1, y1, x2, y2, x_point, y_point, xq, yq, code, xf, yf, status);
  if (status != kStatusGood) return;
  if (code != 0) {
    IO_WRITE("PANIC: This should not be possible", status);
    return;
  }
  x_foot = xf;
  y_foot = yf;
}

void MA_POINTVECTOR(float x1, float y1, float x2, float y2, float x_point, float y_point, int& side,
                    int& status) {
  constexpr const char* kPos = "Subroutine  MA_POINTVECTOR V0.1";
  if (st_bad_entry(status, kPos)) return;
  bool valid = false;
  float gradient = 0.0f, intercept = 0.0f;
  MA_SLOPE(x1, y1, x2, y2, valid, gradient, intercept, status);
  if (!valid) {
    side = -999;
    return;
  }
  if (std::fabs(gradient) < 1.6e38f) {
    const float y_line = gradient * x_point + intercept;
    if (std::fabs(y_point - y_line) < 1.0e-6f) {
      side = 0;
    } else if (y_point > y_line) {
      side = x1 < x2 ? -1 : 1;
    } else {
      side = x1 < x2 ? 1 : -1;
    }
  } else {
    // Vertical line: left is towards smaller X when it runs upward.
    const int sense = gradient > 0.0f ? 1 : -1;
    if (x_point < x1)
      side = -sense;
    else if (x_point > x1)
      side = sense;
    else
      side = 0;
  }
}

void MA_CLOCKWISE(float x1, float y1, float x2, float y2, float x3, float y3, int& return_code,
                  int& turn, int& status) {
  constexpr const char* kPos = "Subroutine MA_CLOCKWISE V0.1";
  if (st_bad_entry(status, kPos)) return;
  const float ux = x2 - x1, uy = y2 - y1;
  const float vx = x3 - x2, vy = y3 - y2;
  // A point that coincides with the middle one gives no direction to turn from or to.
  if ((ux == 0.0f && uy == 0.0f) || (vx == 0.0f && vy == 0.0f)) {
    return_code = 1;
    turn = 0;
    return;
  }
  return_code = 0;
  // atan2 needs no normalisation: the angle of a direction does not depend on its length.
  float d = full_angle(vy, vx) - full_angle(uy, ux);
  if (d < 0.0f) d += 6.283185f;
  if (d > 1.0e-6f && d < 3.1415915f)
    turn = -1;
  else if (d > 3.1415935f)
    turn = 1;
  else
    turn = 0;
}

void MA_LINECIRCLE(float gradient, float intercept, float radius, int& num_intersections,
                   float& x_cross1, float& y_cross1, float& x_cross2, float& y_cross2,
                   int& status) {
  constexpr const char* kPos = "Subroutine  MA_LINECIRCLE V0.1";
  if (st_bad_entry(status, kPos)) return;
  const float a = gradient * gradient + 1.0f;
  const float b = -(2.0f * gradient * intercept);
  const float q = intercept * intercept - radius * radius;
  const float discriminant = b * b - 4.0f * a * q;
  if (discriminant > 0.0f) {
    num_intersections = 2;
    const float root = std::sqrt(discriminant);
    x_cross1 = (-b - root) / (2.0f * a);
    x_cross2 = (-b + root) / (2.0f * a);
    y_cross1 = gradient * x_cross1 + intercept;
    y_cross2 = gradient * x_cross2 + intercept;
  } else if (discriminant == 0.0f) {
    num_intersections = 1;
    x_cross1 = -b / (2.0f * a);
    y_cross1 = gradient * x_cross1 + intercept;
  } else {
    num_intersections = 0;
  }
}

float MA_GRAD(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1;
  if (std::fabs(dx) > 1.0e-30f) return (y2 - y1) / dx;
  if (y2 > y1) return kMaVertical;
  if (y2 < y1) return -kMaVertical;
  return dx;
}

float MA_DIFFER(float x1, float y1, float x2, float y2, float x3, float y3) {
  const double d1 = std::hypot(double{x2} - x1, double{y2} - y1);
  const double d2 = std::hypot(double{x3} - x2, double{y3} - y2);
  const bool has1 = d1 > 1.0e-30;
  const bool has2 = d2 > 1.0e-30;
  if (has1 && has2) {
    // The point at distance d1 from P2 towards P3 makes P1 P2 P' isosceles, so
    // the chord P1 P' is perpendicular to the bisector of the angle at P2.
    const double f = d1 / d2;
    const auto xp = static_cast<float>(x2 + (double{x3} - x2) * f);
    const auto yp = static_cast<float>(y2 + (double{y3} - y2) * f);
    return MA_GRAD(x1, y1, xp, yp);
  }
  if (has1) return MA_GRAD(x1, y1, x2, y2);
  if (has2) return MA_GRAD(x2, y2, x3, y3);
  return 0.0f;
}

void MA_CUBSPLINE(float x1, float y1, float gradient1, float x2, float y2, float gradient2,
                  bool& defined, float& a3, float& a2, float& a1, float& a0, int& status) {
  constexpr const char* kPos = "Subroutine MA_CUBSPLINE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (std::fabs(x1 - x2) < 1.0e-30f) return st_set(status, kMaBase + 13, kPos);
  defined = true;
  // Elimination of the four conditions y(X1) = Y1, y(X2) = Y2, y'(X1) = G1,
  // y'(X2) = G2, in double precision so that abscissae far from zero keep
  // their digits.
  const double d = double{x1} - x2;
  const double pivot1 = -(d * d);
  const double pivot2 = 2.0 * d;
  if (std::fabs(pivot1) < 1.0e-30 || std::fabs(pivot2) < 1.0e-30) {
    defined = false;
    return;
  }
  const double g1 = gradient1, g2 = gradient2, p = x1, q = x2;
  const double chord = (double{y1} - y2) / d;
  // Differences of the conditions leave a3 (2 X1 + X2) + a2 = (G1 - chord) / d and
  // 3 a3 (X1 + X2) + 2 a2 = (G1 - G2) / d, whence:
  const double c3 = -(g1 + g2 - 2.0 * chord) / pivot1;
  const double c2 = 2.0 * (g1 - chord) / pivot2 - c3 * (2.0 * p + q);
  const double c1 = g1 - 3.0 * c3 * p * p - 2.0 * c2 * p;
  const double c0 = y1 - ((c3 * p + c2) * p + c1) * p;
  a3 = static_cast<float>(c3);
  a2 = static_cast<float>(c2);
  a1 = static_cast<float>(c1);
  a0 = static_cast<float>(c0);
}

float MA_CUBIC(float a3, float a2, float a1, float a0, float x) {
  const double xd = x;
  double value = a1 * xd + a0;
  if (a2 != 0.0f) value += a2 * xd * xd;
  if (a3 != 0.0f) value += a3 * xd * xd * xd;
  return static_cast<float>(value);
}
