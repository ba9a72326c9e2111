// Cubic-spline and piecewise-monotonic curve lines.
#include "gs_curve_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "internal/gs_setting.h"
#include "ma.h"
#include "ov.h"

namespace {

// Draws curves through a range of points as a chain of cubic pieces. GS_CSLINE and GS_PMLINE check
// the range, work out one gradient per point and hand the list to draw_pieces, which calls
// GS_SPLINE for each neighbouring pair. Neighbouring pieces use the same gradient at their common
// point, so the slope carries on across it. GS_SPLINE gets the coefficients from MA_CUBSPLINE,
// samples them with MA_CUBIC and passes the points to OV_POLYLINE. A status that is no longer good
// ends the chain.
constexpr float kTiny = 1.0e-30f;

// Infinite gradients become 100 or -100; a NaN passes through std::clamp unchanged.
float limited(float g) { return std::clamp(g, -100.0f, 100.0f); }

// The inverse end gradient dx/dy of an upright piece.
float inverse_gradient(float g, bool rising) {
  // Above this threshold the inverse stays below 10000 in size, for example 0.5 gives 2; smaller
  // gradients are replaced by a fixed limit.
  if (std::fabs(g) > 1.0e-4f) return 1.0f / g;
  if (g > 0.0f) return 10000.0f;
  if (g < 0.0f) return rising ? -10000.0f : 10000.0f;
  // Zero has no sign to invert, so the direction of the piece supplies it. A NaN fails the three
  // tests above and also ends here.
  return rising ? 10000.0f : -10000.0f;
}

// The monotonic gradient at a point between pieces of slopes S_PREV and
// S_NEXT, the next piece H wide and both together SPAN wide; finite always.
float monotonic_gradient(float s_prev, float s_next, float h, float span) {
  // Slopes that differ in sign or touch zero mark a peak, a trough or a flat, where a level
  // tangent prevents overshoot. The test also keeps zero slopes out of the divisions below.
  if (!((s_prev > 0.0f && s_next > 0.0f) || (s_prev < 0.0f && s_next < 0.0f))) return 0.0f;
  float w = (1.0f + h / span) / 3.0f;
  // A SPAN of zero makes the ratio infinite or NaN; both slopes then weigh the same.
  if (!std::isfinite(w)) w = 0.5f;
  // Weighted harmonic mean, which leans to the flatter slope: slopes 1 and 3 with w = 0.5 give
  // 1.5, not 2.
  const float g = 1.0f / (w / s_prev + (1.0f - w) / s_next);
  return std::isfinite(g) ? g : 0.0f;
}

// Passing guarantees at least two points inside the arrays, so the callers may read x[first + 1]
// and x[last - 1] unchecked.
bool curve_accepted(const char* position, int max_dat, int str_elm, int end_elm, int& status) {
  return gs_accepts(position, status,
                    {{max_dat <= 0, 1},
                     {str_elm >= end_elm || end_elm > max_dat || str_elm < 1, 5}});
}

// The pieces of the curve with gradients G (one per point from STR_ELM).
void draw_pieces(const float x[], const float y[], int first, int last, bool closed,
                 const std::vector<float>& g, int num_points, int& status) {
  // G starts at the first drawn point, not at element 0 of X: with first = 2, point 3 uses g[1].
  for (int i = first; i < last && status == kStatusGood; ++i)
    GS_SPLINE(x[i], y[i], g[static_cast<std::size_t>(i - first)], x[i + 1], y[i + 1],
              g[static_cast<std::size_t>(i + 1 - first)], num_points, status);
  if (closed && status == kStatusGood)
    GS_SPLINE(x[last], y[last], g.back(), x[first], y[first], g.front(), num_points, status);
}

}  // namespace

void GS_SPLINE(float x1, float y1, float gradient1, float x2, float y2, float gradient2,
               int num_points, int& status) {
  if (!gs_accepts(GS_POSITION(GS_SPLINE), status,
                  {{num_points > 100, 9},
                   {std::fabs(x1 - x2) < kTiny && std::fabs(y1 - y2) < kTiny, 13}}))
    return;
  // At least two points avoid a division by zero in the step below; the check above keeps n within
  // the 100 elements.
  const int n = std::max(num_points, 2);
  std::array<float, 100> px{}, py{};
  // The negated comparison also treats a NaN difference as upright.
  const bool upright = !(std::fabs(x1 - x2) > kTiny);
  // Along the independent variable u from u1 to u2, the other v from v1.
  const float u1 = upright ? y1 : x1, u2 = upright ? y2 : x2;
  const float v1 = upright ? x1 : y1, v2 = upright ? x2 : y2;
  const float g1 = upright ? inverse_gradient(gradient1, y1 < y2) : gradient1;
  const float g2 = upright ? inverse_gradient(gradient2, y2 > y1) : gradient2;
  bool defined = false;
  float a3 = 0, a2 = 0, a1 = 0, a0 = 0;
  // A separate status keeps a failed cubic from reaching the caller, since the straight line below
  // replaces it.
  int cubic_status = kStatusGood;
  MA_CUBSPLINE(u1, v1, g1, u2, v2, g2, defined, a3, a2, a1, a0, cubic_status);
  bool finite = defined && cubic_status == kStatusGood;
  for (int j = 0; j < n && finite; ++j) {
    // With n = 5 and u from 0 to 2, j = 1 gives 0.5.
    const float u = u1 + static_cast<float>(j) * (u2 - u1) / static_cast<float>(n - 1);
    const float v = MA_CUBIC(a3, a2, a1, a0, u);
    finite = std::isfinite(v);
    px[static_cast<std::size_t>(j)] = upright ? v : u;
    py[static_cast<std::size_t>(j)] = upright ? u : v;
  }
  // Samples stored before the failure are dropped and the two end points are joined instead.
  if (!finite) {
    const float lx[2] = {x1, x2}, ly[2] = {y1, y2};
    OV_POLYLINE(2, lx, ly, status);
    return;
  }
  OV_POLYLINE(n, px.data(), py.data(), status);
}

void GS_CSLINE(int max_dat, const float x[], const float y[], int str_elm, int end_elm,
               bool closed, int num_points, int& status) {
  if (!curve_accepted(GS_POSITION(GS_CSLINE), max_dat, str_elm, end_elm, status)) return;
  const int first = str_elm - 1, last = end_elm - 1;
  std::vector<float> g(static_cast<std::size_t>(last - first + 1));
  // A range of two points skips this loop and has only the end gradients below.
  for (int i = first + 1; i < last; ++i)
    g[static_cast<std::size_t>(i - first)] =
        limited(MA_DIFFER(x[i - 1], y[i - 1], x[i], y[i], x[i + 1], y[i + 1]));
  // On a closed curve the last point acts as the neighbour before the first; an open end has just
  // one neighbour and takes the slope of its piece.
  g.front() = limited(closed ? MA_DIFFER(x[last], y[last], x[first], y[first], x[first + 1],
                                         y[first + 1])
                             : MA_GRAD(x[first], y[first], x[first + 1], y[first + 1]));
  g.back() = limited(closed ? MA_DIFFER(x[last - 1], y[last - 1], x[last], y[last], x[first],
                                        y[first])
                            : MA_GRAD(x[last - 1], y[last - 1], x[last], y[last]));
  draw_pieces(x, y, first, last, closed, g, num_points, status);
}

void GS_PMLINE(int max_dat, const float x[], const float y[], int str_elm, int end_elm,
               bool closed, int num_points, int& status) {
  if (!curve_accepted(GS_POSITION(GS_PMLINE), max_dat, str_elm, end_elm, status)) return;
  const int first = str_elm - 1, last = end_elm - 1;
  // Slope of the piece from point i to i + 1, so i must stay below last.
  auto s = [&](int i) { return MA_GRAD(x[i], y[i], x[i + 1], y[i + 1]); };
  std::vector<float> g(static_cast<std::size_t>(last - first + 1));
  for (int i = first + 1; i < last; ++i)
    g[static_cast<std::size_t>(i - first)] =
        monotonic_gradient(s(i - 1), s(i), x[i + 1] - x[i], x[i + 1] - x[i - 1]);
  // The closing piece comes before the first point and after the last, and its width is signed.
  // For x = 0, 1, 2 the weight is 0 at the front and 1 at the back, so slopes of equal sign leave
  // each end with the slope of its ordinary piece.
  if (closed) {
    const float s_back = MA_GRAD(x[last], y[last], x[first], y[first]);
    g.front() = limited(monotonic_gradient(s_back, s(first), x[first + 1] - x[first],
                                           x[first + 1] - x[last]));
    g.back() = monotonic_gradient(s(last - 1), s_back, x[first] - x[last],
                                  x[first] - x[last - 1]);
  } else {
    g.front() = limited(s(first));
    g.back() = s(last - 1);
  }
  draw_pieces(x, y, first, last, closed, g, num_points, status);
}
