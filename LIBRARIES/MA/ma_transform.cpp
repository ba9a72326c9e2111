// Geometric image transforms: translation, quarter turns, general rotation by
// triangle re-binning, the point transform and the transform from two point
// pairs.
#include "ma_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "internal/ma_trirebin_kernel.h"
#include "io.h"
#include "ma_region.h"
#include "ma_region_ops.h"

namespace {

constexpr float kTwoPi = 6.283185f;
constexpr float kHalfPi = 1.570796f;

struct Region {
  int xs, ys, xe, ye;
  bool holds(long long x, long long y) const { return x >= xs && x <= xe && y >= ys && y <= ye; }
};

struct Source {
  const float* data;
  int xmax;
  Region r;
  float at(long long x, long long y) const {
    return data[ma_index(static_cast<int>(x), static_cast<int>(y), xmax)];
  }
};

struct Target {
  float* out;
  int xmax;
  Region r;
  void add(long long i, long long j, float v) const {
    if (r.holds(i, j)) out[ma_index(static_cast<int>(i), static_cast<int>(j), xmax)] += v;
  }
};

// A real value counts as whole when |nint(v) - v| < max(v / 1e6, 1e-30):
// relative for positive values, exact for negative ones.
bool is_whole(float v) {
  return std::fabs(std::round(v) - v) < std::max(v / 1000000.0f, 1e-30f);
}

// A whole-valued float as a pixel offset; values beyond any array's reach are
// clamped (they move everything out of every region either way).
long long to_offset(float v) {
  if (!(v > -4.0e9f)) return -4000000000LL;
  if (v > 4.0e9f) return 4000000000LL;
  return static_cast<long long>(v);
}

// Argument checks shared by the image routines: codes 1, 2, 5, 6 for the
// dimensions and the input region, then the output region is cleared through
// MA_RVALUE, which refuses a bad one with its own message.  True on a fault.
bool refused(const char* position, int xmaxdat, int ymaxdat, const Region& in, int xmaxout,
             int ymaxout, const Region& o, float* out, int& status) {
  if (st_bad_entry(status, position)) return true;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, in.xs, in.ys, in.xe, in.ye, status,
                       position))
    return true;
  MA_RVALUE(xmaxout, ymaxout, o.xs, o.ys, o.xe, o.ye, 0.0f, out, status);
  return status != kStatusGood;
}

// Translation into a cleared (or about to be overwritten) output region.
void translate(const Source& in, float xshift, float yshift, const Target& t) {
  const int width = t.r.xe - t.r.xs + 1;
  if (is_whole(xshift) && is_whole(yshift)) {
    // An exact copy: no arithmetic on the values.
    const long long sx = to_offset(std::round(xshift));
    const long long sy = to_offset(std::round(yshift));
#pragma omp parallel for schedule(static) if (static_cast<long long>(width) * (t.r.ye - t.r.ys + 1) > 65536)
    for (int j = t.r.ys; j <= t.r.ye; ++j) {
      float* row = t.out + ma_index(t.r.xs, j, t.xmax);
      const long long y = j - sy;
      for (int i = t.r.xs; i <= t.r.xe; ++i) {
        const long long x = i - sx;
        row[i - t.r.xs] = in.r.holds(x, y) ? in.at(x, y) : 0.0f;
      }
    }
    return;
  }
  // Each input pixel (x, y) spreads over (x + ix, y + iy) .. (x + ix + 1,
  // y + iy + 1) with the overlap areas of the shifted unit square.  Gathered
  // per output pixel, adding the four terms in the order the input pixels
  // come (row by row), so each output row is independent.
  const float flx = std::floor(xshift), fly = std::floor(yshift);
  const float fx = xshift - flx, fy = yshift - fly;
  const long long ix = to_offset(flx), iy = to_offset(fly);
#pragma omp parallel for schedule(static) if (static_cast<long long>(width) * (t.r.ye - t.r.ys + 1) > 65536)
  for (int j = t.r.ys; j <= t.r.ye; ++j) {
    float* row = t.out + ma_index(t.r.xs, j, t.xmax);
    const long long y0 = j - iy;
    for (int i = t.r.xs; i <= t.r.xe; ++i) {
      const long long x0 = i - ix;
      float sum = 0.0f;
      if (in.r.holds(x0 - 1, y0 - 1)) sum += in.at(x0 - 1, y0 - 1) * fx * fy;
      if (in.r.holds(x0, y0 - 1)) sum += in.at(x0, y0 - 1) * (1.0f - fx) * fy;
      if (in.r.holds(x0 - 1, y0)) sum += in.at(x0 - 1, y0) * fx * (1.0f - fy);
      if (in.r.holds(x0, y0)) sum += in.at(x0, y0) * (1.0f - fx) * (1.0f - fy);
      row[i - t.r.xs] = sum;
    }
  }
}

// Adds VALUE over the 2 x 2 output pixels overlapped by the unit square whose
// lower corner is (CX, CY).
void share_unit_square(float value, float cx, float cy, const Target& t) {
  const float flx = std::floor(cx), fly = std::floor(cy);
  const float fx = cx - flx, fy = cy - fly;
  const long long i = to_offset(flx) + 1, j = to_offset(fly) + 1;
  t.add(i, j, value * (1.0f - fx) * (1.0f - fy));
  t.add(i + 1, j, value * fx * (1.0f - fy));
  t.add(i, j + 1, value * (1.0f - fx) * fy);
  t.add(i + 1, j + 1, value * fx * fy);
}

// K quarter turns (1 to 3) where the image of a pixel is again a unit
// square: square pixels, or two turns of any pixels.  Adds into a cleared
// output region.
void quarter_turn_square(const Source& in, int k, float xc, float yc, float xshift, float yshift,
                         const Target& t) {
  auto centre = [&](int x, int y, float& cx, float& cy) {
    const float px = static_cast<float>(x) - 0.5f, py = static_cast<float>(y) - 0.5f;
    if (k == 1) {
      cx = xc - (py - yc) + xshift;
      cy = yc + (px - xc) + yshift;
    } else if (k == 2) {
      cx = 2.0f * xc - px + xshift;
      cy = 2.0f * yc - py + yshift;
    } else {
      cx = xc + (py - yc) + xshift;
      cy = yc - (px - xc) + yshift;
    }
  };
  float cx, cy;
  centre(in.r.xs, in.r.ys, cx, cy);
  const bool whole = is_whole(cx - 0.5f) && is_whole(cy - 0.5f);
  for (int y = in.r.ys; y <= in.r.ye; ++y)
    for (int x = in.r.xs; x <= in.r.xe; ++x) {
      centre(x, y, cx, cy);
      const float v = in.at(x, y);
      if (whole)
        t.add(to_offset(std::floor(cx)) + 1, to_offset(std::floor(cy)) + 1, v);
      else
        share_unit_square(v, cx - 0.5f, cy - 0.5f, t);
    }
}

// Overlap of [LO, HI] with pixel i (i - 1 .. i).
inline float overlap(float lo, float hi, long long i) {
  const float a = std::max(lo, static_cast<float>(i - 1));
  const float b = std::min(hi, static_cast<float>(i));
  return b > a ? b - a : 0.0f;
}

// One or three quarter turns of pixels with size ratio R: the image of a
// pixel is a rectangle R wide and 1 / R high.  Adds into a cleared region.
void quarter_turn_rectangles(const Source& in, int k, float xc, float yc, float xshift,
                             float yshift, float r, const Target& t) {
  const float h = 1.0f / r;
  const float sign = k == 1 ? 1.0f : -1.0f;
  for (int y = in.r.ys; y <= in.r.ye; ++y) {
    const float cx = xc - sign * ((static_cast<float>(y) - 0.5f - yc) * r) + xshift;
    const float xlo = cx - r * 0.5f, xhi = cx + r * 0.5f;
    const long long i0 = std::max<long long>(t.r.xs, to_offset(std::floor(xlo)) + 1);
    const long long i1 = std::min<long long>(t.r.xe, to_offset(std::ceil(xhi)));
    if (i0 > i1) continue;
    for (int x = in.r.xs; x <= in.r.xe; ++x) {
      const float cy = yc + sign * ((static_cast<float>(x) - 0.5f - xc) / r) + yshift;
      const float ylo = cy - h * 0.5f, yhi = cy + h * 0.5f;
      const long long j0 = std::max<long long>(t.r.ys, to_offset(std::floor(ylo)) + 1);
      const long long j1 = std::min<long long>(t.r.ye, to_offset(std::ceil(yhi)));
      const float v = in.at(x, y);
      for (long long j = j0; j <= j1; ++j) {
        const float wy = std::min(1.0f, overlap(ylo, yhi, j) / h);
        if (wy <= 0.0f) continue;
        for (long long i = i0; i <= i1; ++i) {
          const float wx = std::min(1.0f, overlap(xlo, xhi, i) / r);
          if (wx > 0.0f) t.add(i, j, v * wx * wy);
        }
      }
    }
  }
}

// The affine map of input pixel coordinates onto output ones, in double:
// image of (e, f) = (x0 + e ax + f bx, y0 + e ay + f by).
struct Affine {
  double x0, y0, ax, ay, bx, by;
};

Affine rotation(float xc, float yc, float angle, float xshift, float yshift, double r) {
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  Affine m;
  m.ax = c;
  m.ay = s / r;
  m.bx = -r * s;
  m.by = c;
  m.x0 = xc - xc * m.ax - yc * m.bx + xshift;
  m.y0 = yc - xc * m.ay - yc * m.by + yshift;
  return m;
}

// Rows per band of the banded rotation: bands two apart must never reach
// the same output pixel.  Their images are at least H / (largest stretch)
// apart, and two points in one pixel are less than sqrt(2) apart.
int band_rows(const Affine& m, int rows) {
  const double det = std::fabs(m.ax * m.by - m.bx * m.ay);
  const double frob = std::sqrt(m.ax * m.ax + m.ay * m.ay + m.bx * m.bx + m.by * m.by);
  if (!(det > 1e-6) || !std::isfinite(frob)) return rows;  // one band: serial
  const double h = std::ceil(2.0 * frob / det) + 2.0;
  return h >= rows ? rows : static_cast<int>(h);
}

// Cuts every input pixel of rows Y0..Y1 into two triangles and re-bins them.
// RTRANSFORM_SPLIT picks the diagonal (P10-P01 instead of P00-P11).
void rotate_rows(const Source& in, const Affine& m, bool rtransform_split,
                 const ma_internal::RebinTarget& t, int y0, int y1, int& xign, int& yign) {
  const int e0 = in.r.xs - 1;
  for (int y = y0; y <= y1; ++y) {
    const double bx = m.x0 + (y - 1) * m.bx, by = m.y0 + (y - 1) * m.by;  // lower edge
    const double tx = m.x0 + y * m.bx, ty = m.y0 + y * m.by;              // upper edge
    float x00 = static_cast<float>(bx + e0 * m.ax), y00 = static_cast<float>(by + e0 * m.ay);
    float x01 = static_cast<float>(tx + e0 * m.ax), y01 = static_cast<float>(ty + e0 * m.ay);
    const float* row = in.data + ma_index(in.r.xs, y, in.xmax);
    for (int x = in.r.xs; x <= in.r.xe; ++x) {
      const float x10 = static_cast<float>(bx + x * m.ax), y10 = static_cast<float>(by + x * m.ay);
      const float x11 = static_cast<float>(tx + x * m.ax), y11 = static_cast<float>(ty + x * m.ay);
      const float v = row[x - in.r.xs];
      if (v != 0.0f) {  // a zero pixel adds nothing anywhere
        if (rtransform_split) {
          ma_internal::trirebin(x00, y00, x10, y10, x01, y01, v, 0.5f, t, xign, yign);
          ma_internal::trirebin(x11, y11, x10, y10, x01, y01, v, 0.5f, t, xign, yign);
        } else {
          ma_internal::trirebin(x00, y00, x10, y10, x11, y11, v, 0.5f, t, xign, yign);
          ma_internal::trirebin(x00, y00, x11, y11, x01, y01, v, 0.5f, t, xign, yign);
        }
      }
      x00 = x10;
      y00 = y10;
      x01 = x11;
      y01 = y11;
    }
  }
}

// General rotation into a cleared output region.  Bands of rows are done in
// two phases (even bands, then odd ones); bands of one phase never share an
// output pixel, so they run in parallel and every output pixel receives its
// shares in the same order whatever the number of threads.
void rotate(const Source& in, const Affine& m, bool rtransform_split, const Target& t,
            int& xign, int& yign) {
  const ma_internal::RebinTarget rt{t.out, t.xmax, t.r.xs, t.r.ys, t.r.xe, t.r.ye};
  const int rows = in.r.ye - in.r.ys + 1;
  const int band = band_rows(m, rows);
  const int nbands = (rows + band - 1) / band;
  int xi = 0, yi = 0;
  for (int phase = 0; phase < 2; ++phase) {
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : xi, yi) if (nbands > 3)
    for (int b = phase; b < nbands; b += 2) {
      const int y0 = in.r.ys + b * band;
      const int y1 = std::min(in.r.ye, y0 + band - 1);
      rotate_rows(in, m, rtransform_split, rt, y0, y1, xi, yi);
    }
  }
  xign += xi;
  yign += yi;
}

void sub_quarter_turns(const Source& in, int k, float xc, float yc, float xshift, float yshift,
                       float xpixsize, float ypixsize, const Target& t) {
  if (k == 2)
    quarter_turn_square(in, k, xc, yc, xshift, yshift, t);
  else
    quarter_turn_rectangles(in, k, xc, yc, xshift, yshift, ypixsize / xpixsize, t);
}

// A pixel-size ratio that the rectangle rule can use.
bool usable_ratio(float xpixsize, float ypixsize) {
  const float r = ypixsize / xpixsize;
  return r > 0.0f && std::isfinite(r) && std::isfinite(1.0f / r);
}

// Whole quarter turns: K = nint(ANGLE / (pi / 2)) modulo 4.
void quarter_turns(const Source& in, float angle, float xc, float yc, float xshift, float yshift,
                   float xpixsize, float ypixsize, const Target& t, int& status) {
  const float turns = std::round(angle / kHalfPi);
  // An angle that is not finite is no number of turns (and no integer).
  if (!std::isfinite(turns)) return st_set(status, kMaBase + 17, "Subroutine MA_2DROTATE90 V0.2 ");
  const int k = ((static_cast<int>(std::fmod(turns, 4.0f)) % 4) + 4) % 4;
  if (k == 0) return translate(in, xshift, yshift, t);
  if (std::fabs(xpixsize / ypixsize - 1.0f) >= 1e-4f) {
    if (k != 2 && !usable_ratio(xpixsize, ypixsize))
      return st_set(status, kMaBase + 21, "Subroutine MA_SUB2DROT90 V0.1 ");
    return sub_quarter_turns(in, k, xc, yc, xshift, yshift, xpixsize, ypixsize, t);
  }
  quarter_turn_square(in, k, xc, yc, xshift, yshift, t);
}

}  // namespace

void MA_2DTRANSFORM(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                    float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                    int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                    int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DTRANSFORM V0.3 ";
  const Region in_r{xstrelm, ystrelm, xendelm, yendelm};
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  if (refused(kPos, xmaxdat, ymaxdat, in_r, xmaxout, ymaxout, out_r, out, status)) return;
  const Source in{data, xmaxdat, in_r};
  const Target t{out, xmaxout, out_r};
  float a = std::fmod(angle, kTwoPi);
  if (a < 0.0f) a += kTwoPi;
  if (std::fabs(angle) <= 1e-5f) return translate(in, xshift, yshift, t);
  if (std::fmod(a, kHalfPi) < 0.001f)
    return quarter_turns(in, a, xcentre, ycentre, xshift, yshift, xpixsize, ypixsize, t, status);
  int xign = 0, yign = 0;
  rotate(in, rotation(xcentre, ycentre, a, xshift, yshift,
                      static_cast<double>(ypixsize) / static_cast<double>(xpixsize)),
         false, t, xign, yign);
}

void MA_2DTRANSLATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float xshift, float yshift, float /*xpixsize*/,
                    float /*ypixsize*/, int xmaxout, int ymaxout, int out_xstrelm,
                    int out_ystrelm, int out_xendelm, int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DTRANSLATE V0.1 ";
  const Region in_r{xstrelm, ystrelm, xendelm, yendelm};
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  if (refused(kPos, xmaxdat, ymaxdat, in_r, xmaxout, ymaxout, out_r, out, status)) return;
  translate(Source{data, xmaxdat, in_r}, xshift, yshift, Target{out, xmaxout, out_r});
}

void MA_2DROTATE90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                   float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                   int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DROTATE90 V0.2 ";
  const Region in_r{xstrelm, ystrelm, xendelm, yendelm};
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  if (refused(kPos, xmaxdat, ymaxdat, in_r, xmaxout, ymaxout, out_r, out, status)) return;
  quarter_turns(Source{data, xmaxdat, in_r}, angle, xcentre, ycentre, xshift, yshift, xpixsize,
                ypixsize, Target{out, xmaxout, out_r}, status);
}

void MA_SUB2DROT90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, int quarters,
                   float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                   int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_SUB2DROT90 V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  if (quarters < 1 || quarters > 3) return st_set(status, kMaBase + 17, kPos);
  // The rectangle rule needs a positive, finite ratio of the pixel sizes.
  if (quarters != 2 && !usable_ratio(xpixsize, ypixsize))
    return st_set(status, kMaBase + 21, kPos);
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  MA_RVALUE(xmaxout, ymaxout, out_xstrelm, out_ystrelm, out_xendelm, out_yendelm, 0.0f, out,
            status);
  if (status != kStatusGood) return;
  sub_quarter_turns(Source{data, xmaxdat, Region{xstrelm, ystrelm, xendelm, yendelm}}, quarters,
                    xcentre, ycentre, xshift, yshift, xpixsize, ypixsize,
                    Target{out, xmaxout, out_r});
}

void MA_2DROTATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                 float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                 int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                 int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DROTATE V0.1 ";
  const Region in_r{xstrelm, ystrelm, xendelm, yendelm};
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  if (refused(kPos, xmaxdat, ymaxdat, in_r, xmaxout, ymaxout, out_r, out, status)) return;
  int xign = 0, yign = 0;  // dropped silently
  rotate(Source{data, xmaxdat, in_r},
         rotation(xcentre, ycentre, angle, xshift, yshift,
                  static_cast<double>(ypixsize) / static_cast<double>(xpixsize)),
         false, Target{out, xmaxout, out_r}, xign, yign);
}

void MA_RTRANSFORM(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                   float xshift, float yshift, float /*xpixsize*/, float /*ypixsize*/,
                   int xmaxout, int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_RTRANSFORM V0.2 ";
  const Region in_r{xstrelm, ystrelm, xendelm, yendelm};
  const Region out_r{out_xstrelm, out_ystrelm, out_xendelm, out_yendelm};
  if (refused(kPos, xmaxdat, ymaxdat, in_r, xmaxout, ymaxout, out_r, out, status)) return;
  int xign = 0, yign = 0;
  rotate(Source{data, xmaxdat, in_r}, rotation(xcentre, ycentre, angle, xshift, yshift, 1.0),
         true, Target{out, xmaxout, out_r}, xign, yign);
  auto warn = [&](int count, const char* direction) {
    if (count <= 0) return;
    char line[96];
    std::snprintf(line, sizeof line, "WARNING: %10d input pixels have been ignored, because they require",
                  count);
    IO_WRITE(line, status);
    IO_WRITE(std::string("         re-binning into more than three output pixels (") + direction +
                 ").",
             status);
  };
  warn(xign, "X-direction");
  warn(yign, "Y-direction");
}

void MA_TRANSFORM(float xcentre, float ycentre, float angle, float xshift, float yshift, float x,
                  float y, float& xt, float& yt, int& status) {
  if (st_bad_entry(status, "Subroutine MA_TRANSFORM V0.1 ")) return;
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx = x - xcentre, dy = y - ycentre;
  xt = ((dx * c + xcentre) - dy * s) + xshift;
  yt = (dx * s + (dy * c + ycentre)) + yshift;
}

void MA_CAL_2DTRANSFORMATION(float x1, float y1, float x2, float y2, float xt1, float yt1,
                             float xt2, float yt2, float& xcentre, float& ycentre, float& angle,
                             float& xshift, float& yshift, float& misfit, int& status) {
  if (st_bad_entry(status, "Subroutine MA_CAL_2DTRANSFORMATION V0.2 ")) return;
  xcentre = (x1 + x2) * 0.5f;
  ycentre = (y1 + y2) * 0.5f;
  angle = std::atan2(yt2 - yt1, xt2 - xt1) - std::atan2(y2 - y1, x2 - x1);
  if (angle < -3.1415925f)
    angle += kTwoPi;
  else if (angle > kTwoPi)
    angle -= kTwoPi;
  xshift = (xt1 + xt2) * 0.5f - xcentre;
  yshift = (yt1 + yt2) * 0.5f - ycentre;
  const float d_in = std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
  const float d_out = std::sqrt((xt1 - xt2) * (xt1 - xt2) + (yt1 - yt2) * (yt1 - yt2));
  misfit = std::fabs(d_in - d_out) * 0.5f;
}
