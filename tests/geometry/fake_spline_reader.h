// A stand-in for the spline file reader of the correction folder: it
// "reads" a spline whose two surfaces are the constants FAKE_SPLINE.dx and
// .dy (cubic B-splines with all coefficients equal sum to that constant)
// over the valid region given, or fails with the code given.
#pragma once

#include <algorithm>
#include <string>

#include "kyt_services.h"

struct FakeSpline {
  float dx = 0.0f, dy = 0.0f;
  float x_start = 0.0f, y_start = 0.0f, x_end = 80.0f, y_end = 80.0f;
  float x_pixel_size = 1.0e-4f, y_pixel_size = 1.0e-4f;
  int return_code = 0;
  int calls = 0;
};
inline FakeSpline FAKE_SPLINE;

inline void fake_in_spatial(bool, int, int, std::string&, int& return_code, float& x_start,
                            float& y_start, float& x_end, float& y_end, float& grid_spacing,
                            float& x_pixel_size, float& y_pixel_size, int& x_xnum_knots,
                            int& x_ynum_knots, float* x_xknots, float* x_yknots,
                            float* x_coefficients, int& y_xnum_knots, int& y_ynum_knots,
                            float* y_xknots, float* y_yknots, float* y_coefficients, int&) {
  const FakeSpline& f = FAKE_SPLINE;
  ++FAKE_SPLINE.calls;
  return_code = f.return_code;
  if (return_code != 0) return;
  x_start = f.x_start;
  y_start = f.y_start;
  x_end = f.x_end;
  y_end = f.y_end;
  grid_spacing = 1.0f;
  x_pixel_size = f.x_pixel_size;
  y_pixel_size = f.y_pixel_size;
  // Knots clamped at a margin beyond the valid region, 16 coefficients.
  const float xs[8] = {-10, -10, -10, -10, 200, 200, 200, 200};
  x_xnum_knots = x_ynum_knots = y_xnum_knots = y_ynum_knots = 8;
  std::copy(xs, xs + 8, x_xknots);
  std::copy(xs, xs + 8, x_yknots);
  std::copy(xs, xs + 8, y_xknots);
  std::copy(xs, xs + 8, y_yknots);
  std::fill(x_coefficients, x_coefficients + 16, f.dx);
  std::fill(y_coefficients, y_coefficients + 16, f.dy);
}
