// Exact area of a convex polygon inside one output pixel, for checking
// re-binning against geometry worked out independently of it.
#pragma once

#include <cmath>
#include <utility>
#include <vector>

// Area of the convex polygon POLY inside output pixel (i, j), by clipping it
// with the pixel's four edges.
inline double area_in_pixel(std::vector<std::pair<double, double>> poly, int i, int j) {
  const double lo[2] = {i - 1.0, j - 1.0}, hi[2] = {double(i), double(j)};
  for (int side = 0; side < 4; ++side) {
    const int axis = side % 2;
    const double c = side < 2 ? lo[axis] : hi[axis];
    auto keep = [&](const std::pair<double, double>& p) {
      const double v = axis == 0 ? p.first : p.second;
      return side < 2 ? v >= c : v <= c;
    };
    std::vector<std::pair<double, double>> kept;
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const auto& a = poly[k];
      const auto& b = poly[(k + 1) % poly.size()];
      if (keep(a)) kept.push_back(a);
      if (keep(a) != keep(b)) {
        const double av = axis == 0 ? a.first : a.second, bv = axis == 0 ? b.first : b.second;
        const double t = (c - av) / (bv - av);
        kept.push_back({a.first + t * (b.first - a.first), a.second + t * (b.second - a.second)});
      }
    }
    poly = kept;
  }
  double twice = 0;
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const auto& a = poly[k];
    const auto& b = poly[(k + 1) % poly.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return std::fabs(twice) * 0.5;
}

