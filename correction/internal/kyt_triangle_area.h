// The area of one triangle of a distorted pixel, as the spline correction by
// triangles and the look-up table build measure it: a side parallel to an
// axis is used when there is one (coordinates equal to a relative 1.0e-5,
// 0 and 0 counting as equal), else half the X extent times the vertical
// distance of the middle vertex from the line through the other two.
#pragma once

#include <algorithm>
#include <cmath>

namespace kyt_correction {

struct Point {
  float x, y;
};

// Two coordinates equal to the relative tolerance of the area special cases.
inline bool same(float a, float b) {
  if (a == 0.0f && b == 0.0f) return true;
  return std::fabs(a - b) < 1.0e-5f * std::fabs(b);
}

// The non-negative area of the triangle P, BR, TL, axis-parallel sides first
// (tested P2 against P1, P3 against P1, P3 against P2, in X and then in Y).
inline float triangle_area(Point p, Point br, Point tl) {
  float a;
  if (same(br.x, p.x)) a = 0.5f * (tl.x - p.x) * (br.y - p.y);
  else if (same(tl.x, p.x)) a = 0.5f * (br.x - p.x) * (tl.y - p.y);
  else if (same(tl.x, br.x)) a = 0.5f * (p.x - tl.x) * (tl.y - br.y);
  else if (same(br.y, p.y)) a = 0.5f * (br.x - p.x) * (tl.y - p.y);
  else if (same(tl.y, p.y)) a = 0.5f * (tl.x - p.x) * (br.y - p.y);
  else if (same(tl.y, br.y)) a = 0.5f * (tl.x - br.x) * (tl.y - p.y);
  else {
    Point v[3] = {p, br, tl};
    std::sort(v, v + 3, [](Point l, Point r) { return l.x < r.x; });
    const float line_y = v[0].y + (v[2].y - v[0].y) * (v[1].x - v[0].x) / (v[2].x - v[0].x);
    a = 0.5f * (v[2].x - v[0].x) * (v[1].y - line_y);
  }
  return std::fabs(a);
}

}  // namespace kyt_correction
