// Test support: distortion spline surfaces made here, as their callers hold
// them.  A bicubic surface on [0, EXTENT] x [0, EXTENT] with one interval
// each way (8 knots, 4 x 4 coefficients).  Coefficient (i, j) at the
// Greville points (0, L/3, 2L/3, L) of a linear function a + b x + c y makes
// the surface that linear function exactly; other coefficients give a
// smooth surface.
#pragma once

#include <vector>

#include "kyt.h"

template <int kExtent>
struct SplineSurfaceOn {
  std::vector<float> knots{0, 0, 0, 0, kExtent, kExtent, kExtent, kExtent};
  std::vector<float> coefficients = std::vector<float>(16, 0.0f);
  KytSplineSurface view() const {
    return {8, 8, knots.data(), knots.data(), coefficients.data()};
  }
  static SplineSurfaceOn linear(float a, float b, float c) {
    SplineSurfaceOn s;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        s.coefficients[i * 4 + j] = a + b * (kExtent * i / 3.0f) + c * (kExtent * j / 3.0f);
    return s;
  }
};
