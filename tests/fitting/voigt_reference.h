// The Voigt profile's reference values for the fitting tests, worked out
// apart from the code under test: the real part of the complex error
// function by quadrature of its integral.
#pragma once

#include <cmath>

// Re w(x + iy) = (y / pi) Int exp(-t^2) / ((x - t)^2 + y^2) dt, by the
// midpoint rule.
inline double voigt_re_w(double x, double y) {
  constexpr double kPi = 3.14159265358979323846;
  double sum = 0.0;
  const double step = 1e-3;
  for (double t = -12.0; t < 12.0; t += step) {
    const double m = t + step / 2;
    sum += std::exp(-m * m) / ((x - m) * (x - m) + y * y);
  }
  return y / kPi * sum * step;
}
