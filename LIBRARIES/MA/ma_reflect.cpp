// Reflection about a line and the fast sub-pixel rotation.
#include "ma_reflect.h"

#include <cmath>
#include <functional>

#include "io.h"
#include "ma_geometry.h"
#include "ma_region.h"
#include "ma_region_ops.h"
#include "ma_transform.h"
#include "ma_trirebin.h"

namespace {

// An affine mapping known by the image of a start point and of unit steps in
// X and Y, held in double so that the image of any point of the region equals
// its direct mapping to single precision.
struct AffineSteps {
  double x0, y0;    // image of the start point
  double xx, yx;    // image of a unit step in X
  double xy, yy;    // image of a unit step in Y
  void at(double dx, double dy, double& xp, double& yp) const {
    xp = x0 + dx * xx + dy * xy;
    yp = y0 + dx * yx + dy * yy;
  }
};

// Steps from the images of the start point and of points SPANX and SPANY
// further along X and Y (the region's widths, so rounding is spread thin).
AffineSteps steps_of(const std::function<void(float, float, float&, float&)>& map, float xs,
                     float ys, int spanx, int spany) {
  float ax, ay, bx, by, cx, cy;
  map(xs, ys, ax, ay);
  map(xs + static_cast<float>(spanx), ys, bx, by);
  map(xs, ys + static_cast<float>(spany), cx, cy);
  AffineSteps s{};
  s.x0 = ax;
  s.y0 = ay;
  s.xx = (static_cast<double>(bx) - ax) / spanx;
  s.yx = (static_cast<double>(by) - ay) / spanx;
  s.xy = (static_cast<double>(cx) - ax) / spany;
  s.yy = (static_cast<double>(cy) - ay) / spany;
  return s;
}

// Drops every sub-pixel share of the region into the output pixel that holds
// its image.  ROUND_HALF gives the rotation's pixel rule (nint(x' - 0.5) + 1),
// otherwise floor(x') + 1.
void drop_subpixels(int xmaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, int xsubpix, int ysubpix, const AffineSteps& map,
                    bool round_half, int xmaxout, int out_xstrelm, int out_ystrelm,
                    int out_xendelm, int out_yendelm, float* out) {
  const float divisor = static_cast<float>(xsubpix) * static_cast<float>(ysubpix);
  auto pixel = [&](double c, int low, int high, int& index) {
    double p = round_half ? std::round(c - 0.5) : std::floor(c);
    if (!(p >= low - 1 && p <= high - 1)) return false;  // also NaN
    index = static_cast<int>(p) + 1;
    return true;
  };
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      const float share = data[ma_index(x, y, xmaxdat)] / divisor;
      for (int b = 0; b < ysubpix; ++b)
        for (int a = 0; a < xsubpix; ++a) {
          double xp, yp;
          map.at((x - xstrelm) + static_cast<double>(a) / xsubpix,
                 (y - ystrelm) + static_cast<double>(b) / ysubpix, xp, yp);
          int i, j;
          if (!pixel(xp, out_xstrelm, out_xendelm, i) || !pixel(yp, out_ystrelm, out_yendelm, j))
            continue;
          out[ma_index(i, j, xmaxout)] += share;
        }
    }
}

}  // namespace

void MA_REFLECT(float x1, float y1, float x2, float y2, float x, float y, float& xr, float& yr,
                int& status) {
  constexpr const char* kPos = "Subroutine MA_REFLECT V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (x1 == x2 && y1 == y2) return st_set(status, kMaBase + 21, kPos);
  // A second point on the perpendicular through (X, Y).
  const float xq = x - (y2 - y1);
  const float yq = y + (x2 - x1);
  int code = 0;
  float xf = x, yf = y;  // the point itself should the lines not meet
  MA_INTERSECT(x1, y1, x2, y2, x, y, xq, yq, code, xf, yf, status);
  xr = 2.0f * xf - x;
  yr = 2.0f * yf - y;
}

void MA_RROTATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                float xshift, float yshift, int xsubpix, int ysubpix, int xmaxout, int ymaxout,
                int out_xstrelm, int out_ystrelm, int out_xendelm, int out_yendelm, float* out,
                int& status) {
  constexpr const char* kPos = "Subroutine MA_RROTATE V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  if (xsubpix < 1) return st_set(status, kMaBase + 17, kPos);
  if (ysubpix < 1) return st_set(status, kMaBase + 18, kPos);
  MA_RVALUE(xmaxout, ymaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, 0.0f, out,
            status);
  if (status != kStatusGood) return;
  auto map = [&](float x, float y, float& xt, float& yt) {
    MA_TRANSFORM(xcentre, ycentre, angle, xshift, yshift, x, y, xt, yt, status);
  };
  const float xs = static_cast<float>(xstrelm - 1) + 0.5f / static_cast<float>(xsubpix);
  const float ys = static_cast<float>(ystrelm - 1) + 0.5f / static_cast<float>(ysubpix);
  const AffineSteps steps =
      steps_of(map, xs, ys, xendelm - xstrelm + 1, yendelm - ystrelm + 1);
  drop_subpixels(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xsubpix, ysubpix, steps, true,
                 xmaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, out);
}

void MA_RREFLECT(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, float x1, float y1, float x2, float y2, int xsubpix,
                 int ysubpix, int xmaxout, int ymaxout, int out_xstrelm, int out_ystrelm,
                 int out_xendelm, int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_RREFLECT V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  if (xsubpix < 0) return st_set(status, kMaBase + 17, kPos);
  if (ysubpix < 0) return st_set(status, kMaBase + 18, kPos);
  const bool by_triangles = xsubpix == 0 || ysubpix == 0;
  auto map = [&](float x, float y, float& xt, float& yt) {
    MA_REFLECT(x1, y1, x2, y2, x, y, xt, yt, status);
  };
  const float xs = by_triangles ? static_cast<float>(xstrelm - 1)
                                : static_cast<float>(xstrelm - 1) + 0.5f / static_cast<float>(xsubpix);
  const float ys = by_triangles ? static_cast<float>(ystrelm - 1)
                                : static_cast<float>(ystrelm - 1) + 0.5f / static_cast<float>(ysubpix);
  const AffineSteps steps = steps_of(map, xs, ys, xendelm - xstrelm + 1, yendelm - ystrelm + 1);
  if (status != kStatusGood) return;  // a degenerate line: nothing written
  MA_RVALUE(xmaxout, ymaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, 0.0f, out,
            status);
  if (status != kStatusGood) return;
  if (!by_triangles) {
    drop_subpixels(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xsubpix, ysubpix, steps,
                   false, xmaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, out);
    return;
  }
  // Exact overlap: each pixel's two triangles, reflected (areas are kept, so
  // each carries half the pixel).
  int xignored = 0, yignored = 0;
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      const double dx = x - xstrelm, dy = y - ystrelm;
      double p00x, p00y, p10x, p10y, p11x, p11y, p01x, p01y;
      steps.at(dx, dy, p00x, p00y);
      steps.at(dx + 1, dy, p10x, p10y);
      steps.at(dx + 1, dy + 1, p11x, p11y);
      steps.at(dx, dy + 1, p01x, p01y);
      const float value = data[ma_index(x, y, xmaxdat)];
      auto f = [](double v) { return static_cast<float>(v); };
      MA_TRIREBIN(f(p00x), f(p00y), f(p10x), f(p10y), f(p11x), f(p11y), value, 0.5f, xmaxout,
                  ymaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, xignored, yignored,
                  out, status);
      MA_TRIREBIN(f(p00x), f(p00y), f(p11x), f(p11y), f(p01x), f(p01y), value, 0.5f, xmaxout,
                  ymaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, xignored, yignored,
                  out, status);
      if (status != kStatusGood) return;
    }
}
