// The triangle re-binning rule without its argument checks, for the routines
// that check an output region once and then share out millions of triangles
// (the image transforms).  MA_TRIREBIN and MA_CAL_TRILINES (ma_trirebin.h)
// are the checked entries.
//
// The rule: a triangle carries VALUE x AREA; it is shared among the at most
// 3 x 3 output pixels it overlaps by repeated cuts along pixel edges.  At
// every cut one piece is measured geometrically and the other receives the
// rest, so the shares always sum to AREA whatever the triangle's own area.
// All areas are single precision.
#pragma once

#include <cmath>
#include <cstddef>

#include "ma_region.h"

namespace ma_internal {

// The result of cutting a triangle with one pixel-edge line.
struct LineCut {
  float below = 0.0f;   // share on the side of smaller cut coordinate
  float above = 0.0f;   // share on the other side (a vertex on the line counts here)
  int lone = -1;        // the vertex alone on its side; -1 when the line misses
  bool lone_below = false;
  float u1 = 0.0f;      // running coordinates of the two crossings
  float u2 = 0.0f;
};

// Cuts a triangle (cut coordinates C, running coordinates U) by the line at
// cut coordinate LINE, sharing PARENT.  A line that misses the triangle gives
// everything to the side holding it.
inline LineCut line_cut(const float c[3], const float u[3], float line, float parent) {
  const int k = (c[0] < line) + (c[1] < line) + (c[2] < line);
  LineCut r;
  if (k == 0 || k == 3) {
    (k == 3 ? r.below : r.above) = parent;
    return r;
  }
  int lone;
  if (k == 1)
    lone = c[0] < line ? 0 : (c[1] < line ? 1 : 2);
  else
    lone = !(c[0] < line) ? 0 : (!(c[1] < line) ? 1 : 2);
  const int a = (lone + 1) % 3;
  const int b = (lone + 2) % 3;
  r.lone = lone;
  r.lone_below = k == 1;
  // The product is formed before the division.
  r.u1 = u[lone] + (u[a] - u[lone]) * (line - c[lone]) / (c[a] - c[lone]);
  r.u2 = u[lone] + (u[b] - u[lone]) * (line - c[lone]) / (c[b] - c[lone]);
  const float g = std::fabs((r.u1 - r.u2) * (c[lone] - line) * 0.5f);
  if (k == 1) {
    r.below = g;
    r.above = parent - g;
  } else {
    r.above = g;
    r.below = parent - g;
  }
  return r;
}

// Shares of a triangle in the four quadrants around a pixel corner.
struct Quadrants {
  float lower_left = 0.0f, lower_right = 0.0f, upper_left = 0.0f, upper_right = 0.0f;
};

// Areas of the triangle (X, Y) in the quadrants around (XEDGE, YEDGE),
// sharing AREA.  The triangle has vertices strictly on both sides of both
// lines when called from the re-binning; otherwise whole sides go by the cut
// that does cross it, so the four results still sum to AREA.
inline Quadrants cal_trilines(const float x[3], const float y[3], float xedge, float yedge,
                              float area) {
  const LineCut xc = line_cut(x, y, xedge, area);  // below = LEFT, above = RIGHT
  const LineCut yc = line_cut(y, x, yedge, area);  // below = BELOW, above = ABOVE
  const float left = xc.below, right = xc.above, below = yc.below, above = yc.above;
  Quadrants q;
  if (xc.lone < 0) {
    float& lower = left != 0.0f ? q.lower_left : q.lower_right;
    float& upper = left != 0.0f ? q.upper_left : q.upper_right;
    lower = below;
    upper = above;
    return q;
  }
  if (yc.lone < 0) {
    if (below != 0.0f) {
      q.lower_left = left;
      q.lower_right = right;
    } else {
      q.upper_left = left;
      q.upper_right = right;
    }
    return q;
  }
  const float p = xc.u1, qq = xc.u2;  // Y of the crossings on x = XEDGE
  const float m = p < qq ? p : qq;
  const float big = p < qq ? qq : p;
  const bool lone_left = xc.lone_below;
  const float xl = x[xc.lone], yl = y[xc.lone];
  if (m < yedge && yedge < big) {
    // The line y = YEDGE crosses the small triangle (L, P, Q) on the lone side.
    const float sy[3] = {yl, p, qq};
    const float sx[3] = {xl, xedge, xedge};
    const LineCut sc = line_cut(sy, sx, yedge, lone_left ? left : right);
    if (lone_left) {
      q.lower_left = sc.below;
      q.upper_left = sc.above;
      q.lower_right = below - sc.below;
      q.upper_right = above - sc.above;
    } else {
      q.lower_right = sc.below;
      q.upper_right = sc.above;
      q.lower_left = below - sc.below;
      q.upper_left = above - sc.above;
    }
  } else if (m < yedge) {
    // The crossing segment lies at or below the line: one side is wholly below.
    if ((lone_left && yl <= yedge) || (!lone_left && yl >= yedge)) {
      q.lower_left = left;
      q.upper_left = 0.0f;
      q.lower_right = below - left;
      q.upper_right = above;
    } else {
      q.lower_right = right;
      q.upper_right = 0.0f;
      q.lower_left = below - right;
      q.upper_left = above;
    }
  } else {
    // The crossing segment lies at or above the line: one side is wholly above.
    if ((lone_left && yl >= yedge) || (!lone_left && yl <= yedge)) {
      q.upper_left = left;
      q.lower_left = 0.0f;
      q.upper_right = above - left;
      q.lower_right = below;
    } else {
      q.upper_right = right;
      q.lower_right = 0.0f;
      q.upper_left = above - right;
      q.lower_left = below;
    }
  }
  return q;
}

// The output of a re-binning pass: an array and a region already checked.
struct RebinTarget {
  float* out;
  int xmaxout;
  int xstrelm, ystrelm, xendelm, yendelm;
};

// Index span of a triangle in one direction: lo = floor(min) + 1,
// hi = floor(max - 0.005) + 1, as floats (exact for any sane coordinate).
inline void index_span(float a, float b, float c, float& lo, float& hi) {
  const float mn = a < b ? (a < c ? a : c) : (b < c ? b : c);
  const float mx = a > b ? (a > c ? a : c) : (b > c ? b : c);
  lo = std::floor(mn) + 1.0f;
  hi = std::floor(mx - 0.005f) + 1.0f;
}

// Adds one triangle into T (see MA_TRIREBIN).  Counts a triangle that needs
// more than three output pixels in X in XIGNORED, else in Y in YIGNORED.
// How a triangle meets T: kTriOutside (no position, or wholly outside the
// region's reach), kTriTooWide (more than three output pixels in X),
// kTriTooTall (else more than three in Y) or kTriShared; its index spans in
// FXLO..FYHI.
enum TriangleFit { kTriOutside, kTriTooWide, kTriTooTall, kTriShared };
inline TriangleFit triangle_fit(float x1, float y1, float x2, float y2, float x3, float y3,
                                const RebinTarget& t, float& fxlo, float& fxhi, float& fylo,
                                float& fyhi) {
  if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2) &&
        std::isfinite(x3) && std::isfinite(y3)))
    return kTriOutside;  // no position: outside every region
  index_span(x1, x2, x3, fxlo, fxhi);
  index_span(y1, y2, y3, fylo, fyhi);
  if (fylo > t.yendelm || fxlo > t.xendelm || fxhi < t.xstrelm || fyhi < t.ystrelm)
    return kTriOutside;
  if (fxhi - fxlo > 2.0f) return kTriTooWide;
  if (fyhi - fylo > 2.0f) return kTriTooTall;
  return kTriShared;
}

inline void trirebin(float x1, float y1, float x2, float y2, float x3, float y3, float value,
                     float area, const RebinTarget& t, int& xignored, int& yignored) {
  float fxlo = 0.0f, fxhi = 0.0f, fylo = 0.0f, fyhi = 0.0f;
  switch (triangle_fit(x1, y1, x2, y2, x3, y3, t, fxlo, fxhi, fylo, fyhi)) {
    case kTriOutside:
      return;
    case kTriTooWide:
      ++xignored;
      return;
    case kTriTooTall:
      ++yignored;
      return;
    case kTriShared:
      break;
  }
  // Inside the region's reach, so the indices fit an int.  A triangle lying
  // within 0.005 above an edge has hi = lo - 1: it is credited to pixel lo.
  const int xlo = static_cast<int>(fxlo);
  const int ylo = static_cast<int>(fylo);
  const int nx = fxhi < fxlo ? 1 : static_cast<int>(fxhi - fxlo) + 1;
  const int ny = fyhi < fylo ? 1 : static_cast<int>(fyhi - fylo) + 1;

  if (nx == 1 && ny == 1) {
    if (xlo >= t.xstrelm && xlo <= t.xendelm && ylo >= t.ystrelm && ylo <= t.yendelm)
      t.out[ma_index(xlo, ylo, t.xmaxout)] += area * value;  // value x area
    return;
  }
  // Shares of the pixels (xlo + i, ylo + j), formed by the case table, then
  // added inside the region.
  float s[3][3] = {};  // s[j][i]
  const float xs[3] = {x1, x2, x3};
  const float ys[3] = {y1, y2, y3};
  const float ex = static_cast<float>(xlo);  // the edge between xlo and xlo + 1
  const float ey = static_cast<float>(ylo);
  if (ny == 1) {
    const LineCut c1 = line_cut(xs, ys, ex, area);
    if (nx == 2) {
      s[0][0] = c1.below;
      s[0][1] = c1.above;
    } else {
      const LineCut c2 = line_cut(xs, ys, ex + 1.0f, area);
      s[0][0] = c1.below;
      s[0][1] = c2.below - c1.below;
      s[0][2] = c2.above;
    }
  } else if (nx == 1) {
    const LineCut c1 = line_cut(ys, xs, ey, area);
    if (ny == 2) {
      s[0][0] = c1.below;
      s[1][0] = c1.above;
    } else {
      const LineCut c2 = line_cut(ys, xs, ey + 1.0f, area);
      s[0][0] = c1.below;
      s[1][0] = c2.below - c1.below;
      s[2][0] = c2.above;
    }
  } else {
    const Quadrants q1 = cal_trilines(xs, ys, ex, ey, area);
    if (nx == 2 && ny == 2) {
      s[0][0] = q1.lower_left;
      s[0][1] = q1.lower_right;
      s[1][0] = q1.upper_left;
      s[1][1] = q1.upper_right;
    } else if (nx == 3 && ny == 2) {
      const Quadrants q2 = cal_trilines(xs, ys, ex + 1.0f, ey, area);
      s[0][0] = q1.lower_left;
      s[0][1] = q2.lower_left - q1.lower_left;
      s[0][2] = q2.lower_right;
      s[1][0] = q1.upper_left;
      s[1][1] = q2.upper_left - q1.upper_left;
      s[1][2] = q2.upper_right;
    } else if (nx == 2 && ny == 3) {
      const Quadrants q2 = cal_trilines(xs, ys, ex, ey + 1.0f, area);
      s[0][0] = q1.lower_left;
      s[1][0] = q2.lower_left - q1.lower_left;
      s[2][0] = q2.upper_left;
      s[0][1] = q1.lower_right;
      s[1][1] = q2.lower_right - q1.lower_right;
      s[2][1] = q2.upper_right;
    } else {
      const Quadrants q2 = cal_trilines(xs, ys, ex + 1.0f, ey, area);
      const Quadrants q3 = cal_trilines(xs, ys, ex, ey + 1.0f, area);
      const Quadrants q4 = cal_trilines(xs, ys, ex + 1.0f, ey + 1.0f, area);
      const float ll21 = q2.lower_left - q1.lower_left;
      const float ll31 = q3.lower_left - q1.lower_left;
      s[0][0] = q1.lower_left;
      s[0][1] = ll21;
      s[0][2] = q2.lower_right;
      s[1][0] = ll31;
      s[1][1] = q4.lower_left - ll31 - q1.lower_left - ll21;  // in this order
      s[1][2] = q4.lower_right - q2.lower_right;
      s[2][0] = q3.upper_left;
      s[2][1] = q4.upper_left - q3.upper_left;
      s[2][2] = q4.upper_right;
    }
  }
  for (int j = 0; j < ny; ++j) {
    const int y = ylo + j;
    if (y < t.ystrelm || y > t.yendelm) continue;
    for (int i = 0; i < nx; ++i) {
      const int x = xlo + i;
      if (x >= t.xstrelm && x <= t.xendelm) t.out[ma_index(x, y, t.xmaxout)] += s[j][i] * value;
    }
  }
}

}  // namespace ma_internal
