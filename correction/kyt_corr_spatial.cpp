// Spline spatial correction: preparation and the two re-binnings.
#include "kyt_corr_spatial.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "io.h"
#include "kyt_arrays.h"
#include "ma.h"
#include "internal/kyt_correction_common.h"
#include "internal/kyt_triangle_area.h"
#include "internal/ma_trirebin_kernel.h"

namespace {

using kyt_correction::int_text;
constexpr auto fixed = kyt_correction::fixed_text;

inline std::size_t at(int x, int y, int xdim) { return ma_index(x, y, xdim); }

// The output pixel (1-based) holding coordinate V: trunc(V) + 1, saturated
// so that an extreme or non-finite distortion gives a far-away index (a
// left-out pixel), never an overflow.
inline int cell(float v) {
  constexpr float kFar = 1.0e9f;
  if (!(v > -kFar)) return -1000000000;
  if (!(v < kFar)) return 1000000000;
  return static_cast<int>(v) + 1;
}

// Half the spacing of an axis over START..END; 0.5 for a region one element
// wide.
float half_width(const float* axis, int start, int end) {
  if (end == start) return 0.5f;
  return (axis[end - 1] - axis[start - 1]) / (2.0f * static_cast<float>(end - start));
}

// The surfaces evaluated on the corner grid, kept from one correction to
// the next: every image of a series corrected with the same spline, region
// and axes reuses them (the same values, so the same result).  The key
// holds everything the values depend on; a block is reused only when its
// row edges are those it was evaluated at.
struct SplineGrid {
  std::vector<float> key;
  std::vector<std::vector<float>> y_edges, dx, dy;  // per block
  std::size_t bytes = 0;
  bool reused = false;  // the last correction took every block from here
};
SplineGrid g_grid;
constexpr std::size_t kGridLimit = std::size_t{1} << 30;  // bytes kept at most

void append_surface(const KytSplineSurface& f, std::vector<float>& key) {
  const int coefficients = std::max(0, (f.num_x_knots - 4) * (f.num_y_knots - 4));
  key.push_back(static_cast<float>(f.num_x_knots));
  key.push_back(static_cast<float>(f.num_y_knots));
  key.insert(key.end(), f.x_knots, f.x_knots + std::max(0, f.num_x_knots));
  key.insert(key.end(), f.y_knots, f.y_knots + std::max(0, f.num_y_knots));
  key.insert(key.end(), f.coefficients, f.coefficients + coefficients);
}

// The state shared by the two re-binnings: checks, edges, block evaluation,
// progress and timing.
class Rebinning {
 public:
  Rebinning(const char* position, int xstrelm, int ystrelm, int xendelm, int yendelm, int c0,
            int r0, int c1, int r1, int xmaxdat, int ymaxdat, int xmax_work, int ymax_work)
      : pos_(position), xstrelm_(xstrelm), ystrelm_(ystrelm), xendelm_(xendelm),
        yendelm_(yendelm), c0_(c0), r0_(r0), c1_(c1), r1_(r1), xmaxdat_(xmaxdat),
        ymaxdat_(ymaxdat), wx_(xmax_work), wy_(ymax_work) {}

  float hx() const { return hx_; }
  float hy() const { return hy_; }

  // Checks the arguments, takes the half pixel widths, sets the X edges and
  // the evaluation's scratch space and notes the starting time; false after
  // a fault.  SHOW_HALF writes the half widths to the standard output.
  bool open(const float* x_axis, const float* y_axis, float* x_edges, bool show_half,
            int& status) {
    if (!check(xstrelm_, ystrelm_, xendelm_, yendelm_, status)) return false;
    hx_ = half_width(x_axis, xstrelm_, xendelm_);
    hy_ = half_width(y_axis, ystrelm_, yendelm_);
    if (show_half) std::cout << "x_half, y_half = " << fixed(hx_, 12, 6) << fixed(hy_, 12, 6) << '\n';
    prepare(x_axis, hx_, x_edges);
    start(status);
    return true;
  }

 private:
  bool check(int xstrelm, int ystrelm, int xendelm, int yendelm, int& status) const {
    if (xmaxdat_ < 1) return st_set(status, kKytBase + 1, pos_), false;
    if (ymaxdat_ < 1) return st_set(status, kKytBase + 2, pos_), false;
    if (xendelm > xmaxdat_ || xstrelm < 1 || xstrelm > xendelm || c0_ < xstrelm ||
        c1_ > xendelm || c0_ > c1_ || wx_ < c1_ - c0_ + 2)
      return st_set(status, kKytBase + 5, pos_), false;
    if (yendelm > ymaxdat_ || ystrelm < 1 || ystrelm > yendelm || r0_ < ystrelm ||
        r1_ > yendelm || r0_ > r1_ || wy_ < 2)
      return st_set(status, kKytBase + 6, pos_), false;
    return true;
  }

  void prepare(const float* x_axis, float hx, float* x_edges) {
    for (int k = 1; k <= c1_ - c0_ + 1; ++k) x_edges[k - 1] = x_axis[c0_ + k - 2] - hx;
    x_edges[c1_ - c0_ + 1] = x_axis[c1_ - 1] + hx;
    x_work_.assign(static_cast<std::size_t>(4 * wx_), 0.0f);
    y_work_.assign(static_cast<std::size_t>(4 * wy_), 0.0f);
    x_intervals_.assign(static_cast<std::size_t>(wx_), 0);
    y_intervals_.assign(static_cast<std::size_t>(wy_), 0);
  }

  // The kept grid is the one of these surfaces and X edges, or is made so
  // (emptied).
  void use_grid(const KytSplineSurface& xs, const KytSplineSurface& ys, const float* x_edges) {
    std::vector<float> key = {static_cast<float>(wx_), static_cast<float>(wy_),
                              static_cast<float>(c1_ - c0_ + 2)};
    append_surface(xs, key);
    append_surface(ys, key);
    key.insert(key.end(), x_edges, x_edges + (c1_ - c0_ + 2));
    // Compared bit for bit: a NaN knot never matches, so it is never kept.
    const bool same_key = key.size() == g_grid.key.size() &&
                          std::equal(key.begin(), key.end(), g_grid.key.begin());
    if (!same_key) {
      g_grid = SplineGrid{};
      g_grid.key = std::move(key);
    }
    g_grid.reused = true;
    grid_checked_ = true;
  }

  // Evaluates both surfaces for the block starting at row S: N edge rows
  // (or takes them from the kept grid).
 public:
  void block(int s, const float* y_axis, float hy, const KytSplineSurface& xs,
             const KytSplineSurface& ys, float* y_edges, const float* x_edges, float* dx,
             float* dy, int& n, int& status) {
    n = std::min(r1_ - s + 2, wy_);
    for (int k = 1; k <= n - 1; ++k) y_edges[k - 1] = y_axis[s + k - 2] - hy;
    y_edges[n - 1] = y_axis[s + n - 3] + hy;
    const int w = c1_ - c0_ + 2;
    if (!grid_checked_) use_grid(xs, ys, x_edges);
    const std::size_t b = static_cast<std::size_t>((s - r0_) / std::max(1, wy_ - 1));
    const std::size_t values = static_cast<std::size_t>(wx_) * static_cast<std::size_t>(n);
    if (b < g_grid.y_edges.size() && g_grid.y_edges[b].size() == static_cast<std::size_t>(n) &&
        std::equal(y_edges, y_edges + n, g_grid.y_edges[b].begin()) &&
        g_grid.dx[b].size() == values) {
      std::copy(g_grid.dx[b].begin(), g_grid.dx[b].end(), dx);
      std::copy(g_grid.dy[b].begin(), g_grid.dy[b].end(), dy);
      return;
    }
    g_grid.reused = false;
    evaluate(xs, ys, x_edges, y_edges, w, n, dx, dy, status);
    if (status != kStatusGood || g_grid.bytes + 2 * values * sizeof(float) > kGridLimit) return;
    try {
      if (g_grid.y_edges.size() <= b) {
        g_grid.y_edges.resize(b + 1);
        g_grid.dx.resize(b + 1);
        g_grid.dy.resize(b + 1);
      }
      g_grid.y_edges[b].assign(y_edges, y_edges + n);
      g_grid.dx[b].assign(dx, dx + values);
      g_grid.dy[b].assign(dy, dy + values);
      g_grid.bytes += 2 * values * sizeof(float);
    } catch (const std::bad_alloc&) {
      g_grid = SplineGrid{};  // nothing kept: the next image evaluates again
    }
  }

 private:
  void evaluate(const KytSplineSurface& xs, const KytSplineSurface& ys, const float* x_edges,
                const float* y_edges, int w, int n, float* dx, float* dy, int& status) {
    for (int which = 0; which < 2 && status == kStatusGood; ++which) {
      const KytSplineSurface& f = which == 0 ? xs : ys;
      const int coefficients = std::max(1, (f.num_x_knots - 4) * (f.num_y_knots - 4));
      MA_CAL_2DNCUBSPLINE(0, f.num_x_knots, f.num_x_knots, f.x_knots, f.num_y_knots,
                          f.num_y_knots, f.y_knots, coefficients, f.coefficients, wx_, x_edges,
                          wy_, y_edges, 1, 1, w, n, 4 * wx_, 4 * wy_, which == 0 ? dx : dy,
                          x_work_.data(), y_work_.data(), x_intervals_.data(),
                          y_intervals_.data(), status);
    }
  }


 public:
  void start(int& status) {
    IO_WRITE("INFO: Starting to correct data for spatial distortion", status);
    IO_TIMES(time0_, cpu0_, status);
  }

  void progress(int rows_done, int every, int& status) const {
    if (rows_done % every != 0) return;
    const int percent = static_cast<int>(100.0 * rows_done / (r1_ - r0_ + 1));
    IO_WRITE("INFO: Number of rows re-binned = " + int_text(rows_done, 6) + " (" +
                 int_text(percent, 3) + "%)",
             status);
  }

  void finish(long long x_ignored, long long y_ignored, const char* what, const char* limit,
              int& status) {
    int local = kStatusGood;
    float time1 = 0.0f, cpu1 = 0.0f;
    IO_TIMES(time1, cpu1, local);
    IO_WRITE("INFO: Time for correction = " + fixed(time1 - time0_, 12, 2) + " seconds", local);
    IO_WRITE("INFO: CPU Time for correction = " + fixed(cpu1 - cpu0_, 12, 2) + " seconds",
             local);
    const long long counts[2] = {x_ignored, y_ignored};
    for (int k = 0; k < 2; ++k) {
      if (counts[k] <= 0) continue;
      IO_WRITE("WARNING: " + int_text(counts[k], 10) + " " + what +
                   " have been ignored, because they require",
               local);
      IO_WRITE(std::string("         re-binning into more than ") + limit +
                   " output pixels (" + (k == 0 ? "X" : "Y") + "-direction).",
               local);
    }
    (void)status;
  }

 private:
  const char* pos_;
  int xstrelm_, ystrelm_, xendelm_, yendelm_;
  float hx_ = 0.5f, hy_ = 0.5f;
  int c0_, r0_, c1_, r1_, xmaxdat_, ymaxdat_, wx_, wy_;
  std::vector<float> x_work_, y_work_;
  std::vector<int> x_intervals_, y_intervals_;
  float time0_ = 0.0f, cpu0_ = 0.0f;
  bool grid_checked_ = false;
};

// The fractions of [LOW, HIGH] in output cells LOW_CELL.. (at most four);
// false when the span needs more cells, or its sides cross.
bool fractions(float low, float high, int low_cell, int high_cell, float f[4]) {
  const float width = high - low;
  const long long d = static_cast<long long>(high_cell) - low_cell;
  switch (d) {
    case 0:
      f[0] = 1.0f;
      return true;
    case 1:
      f[0] = (static_cast<float>(low_cell) - low) / width;
      f[1] = 1.0f - f[0];
      return true;
    case 2:
      f[0] = (static_cast<float>(low_cell) - low) / width;
      f[1] = 1.0f / width;
      f[2] = 1.0f - f[0] - f[1];
      return true;
    case 3:
      f[0] = (static_cast<float>(low_cell) - low) / width;
      f[1] = f[2] = 1.0f / width;
      f[3] = 1.0f - f[0] - f[1] - f[2];
      return true;
    default:
      f[0] = 0.0f;
      return false;
  }
}

using kyt_correction::Point;
using kyt_correction::triangle_area;

// Adds V to every output pixel of columns XL..XR, rows YB..YT clipped to the
// array and to the output rows J0..J1.
void add_box(int xl, int xr, int yb, int yt, float v, int xmaxdat, int j0, int j1, float* out) {
  for (int j = std::max(yb, j0); j <= std::min(yt, j1); ++j)
    for (int i = std::max(xl, 1); i <= std::min(xr, xmaxdat); ++i) out[at(i, j, xmaxdat)] += v;
}

// Set for tests and benchmarks: the plain sequential loop instead of the
// bands.
bool g_sequential = false;

// The output rows an input row may reach, from the lowest and highest
// corner value of its two corner rows (conservative; any non-finite value
// may reach anywhere).
struct Reach {
  int low, high;
};
Reach corner_reach(const float* values, int r, int w, int corners, float base_low,
                   float base_high, int margin, int ymaxdat) {
  float mn = values[at(1, r, w)], mx = mn;
  for (int m = r; m <= r + 1; ++m)
    for (int k = 1; k <= corners; ++k) {
      const float v = values[at(k, m, w)];
      if (!std::isfinite(v)) return {1, ymaxdat};
      mn = std::min(mn, v);
      mx = std::max(mx, v);
    }
  return {cell(base_low + mn) - margin, cell(base_high + mx) + margin};
}

// The corner values of every block side by side, so that the bands can take
// any row: block b (rows R0 + b (B - 1) ..) at b x XMAX_WORK x B.
struct FullGrid {
  std::vector<float> x_values, y_values;
  std::size_t block_values = 0;
  int rows_per_block = 1;
  int r0 = 1;
  // Where the block holding input row Y starts, and the row R of Y in it.
  std::size_t block_of(int y, int& r) const {
    const int b = (y - r0) / rows_per_block;
    r = y - r0 - b * rows_per_block + 1;
    return static_cast<std::size_t>(b) * block_values;
  }
};

// The room for the full grid, kept from one correction to the next: made
// anew each time (two arrays of some 17 MB for 2048 rows), its pages were
// given back to the system and faulted in again for every image, which cost
// several times the correction of a further image of a series.
FullGrid g_full_grid;

// Makes room for every block of rows R0..R1; false when there is none (the
// caller then takes the sequential loop).
bool make_full_grid(int r0, int r1, int xmax_work, int ymax_work, FullGrid& g) {
  const int blocks = (r1 - r0) / (ymax_work - 1) + 1;
  g.block_values = static_cast<std::size_t>(xmax_work) * static_cast<std::size_t>(ymax_work);
  g.rows_per_block = ymax_work - 1;
  g.r0 = r0;
  try {
    g.x_values.resize(g.block_values * static_cast<std::size_t>(blocks));
    g.y_values.resize(g.block_values * static_cast<std::size_t>(blocks));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Shares out the input rows R0..LAST among bands of output rows 1..YMAXDAT.
// Each band walks, in order, the rows whose reach (REACH_OF(y)) meets it,
// calling ROW(y, j0, j1, owner, x_ignored, y_ignored) with its own rows
// J0..J1, so every output pixel gets its contributions in the sequential
// order whatever the number of threads.  Each input row has one owner band,
// which alone counts its left-out pixels.
template <class ReachOf, class Row>
void by_bands(int r0, int last, int ymaxdat, ReachOf reach_of, Row row, long long& x_ignored,
              long long& y_ignored) {
  if (last < r0) return;
  int threads = 1;
#ifdef _OPENMP
  threads = omp_get_max_threads();
#endif
  std::vector<Reach> reach;
  if (threads > 1) {
    try {
      reach.resize(static_cast<std::size_t>(last - r0 + 1));
    } catch (const std::bad_alloc&) {
      threads = 1;
    }
  }
  if (threads > 1) {
#pragma omp parallel for schedule(static)
    for (int y = r0; y <= last; ++y) reach[static_cast<std::size_t>(y - r0)] = reach_of(y);
  }
  const int band_rows = threads > 1 ? std::max(16, ymaxdat / (8 * threads) + 1) : ymaxdat;
  const int bands = (ymaxdat + band_rows - 1) / band_rows;
  long long xi = 0, yi = 0;
#pragma omp parallel for schedule(dynamic, 1) reduction(+ : xi, yi) if (threads > 1)
  for (int band = 0; band < bands; ++band) {
    const int j0 = 1 + band * band_rows;
    const int j1 = std::min(j0 + band_rows - 1, ymaxdat);
    for (int y = r0; y <= last; ++y) {
      const bool owner = (std::clamp(y, 1, ymaxdat) - 1) / band_rows == band;
      if (threads > 1 && !owner) {
        const Reach& rr = reach[static_cast<std::size_t>(y - r0)];
        if (rr.high < j0 || rr.low > j1) continue;
      }
      row(y, j0, j1, owner, xi, yi);
    }
  }
  x_ignored += xi;
  y_ignored += yi;
}

// One input row re-binned by rectangles into the output rows J0..J1.
struct RectangleRows {
  int c0, c1, w, xmaxdat;
  float hx, hy, overload_value;
  const float *x_axis, *y_axis, *data;
  float* out;

  void row(int y, const float* dx, const float* dy, int r, int j0, int j1, bool count,
           long long& x_ignored, long long& y_ignored) const {
    const float yb0 = y_axis[y - 1] - y_axis[0];
    float xl = 0.0f;
    for (int x = c0; x <= c1; ++x) {
      const int k = x - c0 + 1;
      const float v = data[at(x, y, xmaxdat)];
      const float x0 = x_axis[x - 1] - x_axis[0];
      if (x == c0) xl = x0 + (dx[at(k, r, w)] + dx[at(k, r + 1, w)]) / 2.0f;
      const float xr = x0 + 2.0f * hx + (dx[at(k + 1, r, w)] + dx[at(k + 1, r + 1, w)]) / 2.0f;
      const float yb = yb0 + (dy[at(k, r, w)] + dy[at(k + 1, r, w)]) / 2.0f;
      const float yt = yb0 + 2.0f * hy + (dy[at(k, r + 1, w)] + dy[at(k + 1, r + 1, w)]) / 2.0f;
      int ixl = cell(xl), ixr = cell(xr), iyb = cell(yb), iyt = cell(yt);
      float f[4], g[4];
      const bool x_ok = fractions(xl, xr, ixl, ixr, f);
      const bool y_ok = fractions(yb, yt, iyb, iyt, g);
      xl = xr;
      if (!x_ok) x_ignored += count, ixr = ixl;
      if (!y_ok) y_ignored += count, iyt = iyb;
      if (v >= overload_value) {
        add_box(ixl, ixr, iyb, iyt, v, xmaxdat, j0, j1, out);
      } else if (x_ok && y_ok) {
        for (int j = std::max(iyb, j0); j <= std::min(iyt, j1); ++j)
          for (int i = std::max(ixl, 1); i <= std::min(ixr, xmaxdat); ++i)
            out[at(i, j, xmaxdat)] += v * f[i - ixl] * g[j - iyb];
      }
    }
  }

  // The bottom edges lie at least at the lowest Y value above the row's
  // base, the top edges at most at the highest above base + 2 HY.
  Reach reach(int y, const float* dy, int r, int ymaxdat) const {
    const float yb0 = y_axis[y - 1] - y_axis[0];
    return corner_reach(dy, r, w, c1 - c0 + 2, yb0, yb0 + 2.0f * hy, 1, ymaxdat);
  }
};

// One input row re-binned by triangles (corner positions PX, PY) into the
// output rows J0..J1.
struct TriangleRows {
  int c0, c1, w, xmaxdat, ymaxdat;
  float overload_value;
  const float* data;
  float* out;

  void row(int y, const float* px, const float* py, int r, int j0, int j1, bool count,
           long long& x_ignored, long long& y_ignored) const {
    const ma_internal::RebinTarget band{out, xmaxdat, 1, j0, xmaxdat, j1};
    const ma_internal::RebinTarget whole{out, xmaxdat, 1, 1, xmaxdat, ymaxdat};
    for (int x = c0; x <= c1; ++x) {
      const int k = x - c0 + 1;
      const float v = data[at(x, y, xmaxdat)];
      const Point bl{px[at(k, r, w)], py[at(k, r, w)]};
      const Point br{px[at(k + 1, r, w)], py[at(k + 1, r, w)]};
      const Point tl{px[at(k, r + 1, w)], py[at(k, r + 1, w)]};
      const Point tr{px[at(k + 1, r + 1, w)], py[at(k + 1, r + 1, w)]};
      if (v < overload_value) {
        const float a1 = triangle_area(bl, br, tl);
        const float a2 = triangle_area(tr, br, tl);
        if (a1 + a2 > 1.0e-6f) {
          const float value = v / (a1 + a2);
          add_triangle(bl, br, tl, value, a1, band, whole, count, x_ignored, y_ignored);
          add_triangle(tr, br, tl, value, a2, band, whole, count, x_ignored, y_ignored);
        }
      } else {
        const float xs[4] = {bl.x, br.x, tl.x, tr.x}, ys[4] = {bl.y, br.y, tl.y, tr.y};
        add_box(cell(*std::min_element(xs, xs + 4)), cell(*std::max_element(xs, xs + 4)),
                cell(*std::min_element(ys, ys + 4)), cell(*std::max_element(ys, ys + 4)), v,
                xmaxdat, j0, j1, out);
      }
    }
  }

  // A triangle's output rows run from floor(min) + 1 to floor(max) + 1 at
  // most; the over-loaded box from cell(min) to cell(max).
  Reach reach(const float* py, int r) const {
    return corner_reach(py, r, w, c1 - c0 + 2, 0.0f, 0.0f, 2, ymaxdat);
  }

 private:
  // Shares the triangle out within BAND; counts it, as left out of the
  // whole array, when COUNT.
  static void add_triangle(Point a, Point b, Point c, float value, float area,
                           const ma_internal::RebinTarget& band,
                           const ma_internal::RebinTarget& whole, bool count,
                           long long& x_ignored, long long& y_ignored) {
    int unused_x = 0, unused_y = 0;
    ma_internal::trirebin(a.x, a.y, b.x, b.y, c.x, c.y, value, area, band, unused_x, unused_y);
    if (!count) return;
    float lo = 0.0f, hi = 0.0f, ylo = 0.0f, yhi = 0.0f;
    const auto fit = ma_internal::triangle_fit(a.x, a.y, b.x, b.y, c.x, c.y, whole, lo, hi, ylo,
                                               yhi);
    x_ignored += fit == ma_internal::kTriTooWide;
    y_ignored += fit == ma_internal::kTriTooTall;
  }
};

// Runs the re-binning ROWS over R0..R1: the corner grid of every block
// gathered in order (ADJUST(x, y, n) applied to each block as it comes),
// then the rows by bands; or, when there is no room for the whole grid or
// the sequential loop is asked for, block by block in the plain order.
// Progress is written every EVERY rows.
template <class Rows, class ReachOf, class Adjust>
void rebin_rows(Rebinning& work, const Rows& rows, ReachOf reach_of, Adjust adjust, int r0,
                int r1, int ymaxdat, int xmax_work, int ymax_work, const float* y_axis,
                const KytSplineSurface& xs, const KytSplineSurface& ys, float* y_edges,
                const float* x_edges, float* x_values, float* y_values, int every,
                long long& x_ignored, long long& y_ignored, int& status) {
  FullGrid& g = g_full_grid;
  if (g_sequential || !make_full_grid(r0, r1, xmax_work, ymax_work, g)) {
    int s = r0, n = 0;
    for (int y = r0; y <= r1 && status == kStatusGood; ++y) {
      if (y == s) {
        work.block(s, y_axis, work.hy(), xs, ys, y_edges, x_edges, x_values, y_values, n,
                   status);
        if (status != kStatusGood) break;
        adjust(x_values, y_values, n);
        s += ymax_work - 1;
      }
      const int r = y - (s - (ymax_work - 1)) + 1;
      rows.row(y, x_values, y_values, r, 1, ymaxdat, true, x_ignored, y_ignored);
      work.progress(y - r0 + 1, every, status);
    }
    return;
  }
  // Every block in order, as the sequential loop takes them.
  int last = r0 - 1;
  for (int s = r0, b = 0; s <= r1; s += ymax_work - 1, ++b) {
    int n = 0;
    work.block(s, y_axis, work.hy(), xs, ys, y_edges, x_edges, x_values, y_values, n, status);
    if (status != kStatusGood) break;
    adjust(x_values, y_values, n);
    const std::size_t at0 = static_cast<std::size_t>(b) * g.block_values;
    std::copy(x_values, x_values + g.block_values, g.x_values.data() + at0);
    std::copy(y_values, y_values + g.block_values, g.y_values.data() + at0);
    last = std::min(r1, s + ymax_work - 2);
  }
  by_bands(
      r0, last, ymaxdat,
      [&](int y) {
        int r = 0;
        const std::size_t o = g.block_of(y, r);
        return reach_of(y, g.x_values.data() + o, g.y_values.data() + o, r);
      },
      [&](int y, int j0, int j1, bool owner, long long& xi, long long& yi) {
        int r = 0;
        const std::size_t o = g.block_of(y, r);
        rows.row(y, g.x_values.data() + o, g.y_values.data() + o, r, j0, j1, owner, xi, yi);
      },
      x_ignored, y_ignored);
  int shown = kStatusGood;
  for (int y = r0; y <= last && shown == kStatusGood; ++y) work.progress(y - r0 + 1, every, shown);
  if (status == kStatusGood) status = shown;
}

}  // namespace

bool kyt_spatial_grid_was_reused() { return g_grid.reused; }

void kyt_spatial_grid_clear() {
  g_grid = SplineGrid{};
  g_full_grid = FullGrid{};
}

void kyt_spatial_sequential(bool on) { g_sequential = on; }

void KYT_CORR5_SPATIAL(int xstrelm, int ystrelm, int xendelm, int yendelm, float overload_value,
                       int c0, int r0, int c1, int r1, const KytSplineSurface& x_distortion,
                       const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                       const float* x_axis, const float* y_axis, const float* data,
                       int xmax_work, int ymax_work, float* x_edges, float* y_edges,
                       float* x_distortion_values, float* y_distortion_values, float* data_out,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_CORR5_SPATIAL V0.4";
  if (st_bad_entry(status, kPos)) return;
  Rebinning work(kPos, xstrelm, ystrelm, xendelm, yendelm, c0, r0, c1, r1, xmaxdat, ymaxdat,
                 xmax_work, ymax_work);
  if (!work.open(x_axis, y_axis, x_edges, true, status)) return;
  const RectangleRows rows{c0,        c1,     xmax_work, xmaxdat, work.hx(), work.hy(),
                           overload_value, x_axis, y_axis, data, data_out};
  long long x_ignored = 0, y_ignored = 0;
  rebin_rows(
      work, rows,
      [&](int y, const float*, const float* dy, int r) { return rows.reach(y, dy, r, ymaxdat); },
      [](float*, float*, int) {}, r0, r1, ymaxdat, xmax_work, ymax_work, y_axis, x_distortion,
      y_distortion, y_edges, x_edges, x_distortion_values, y_distortion_values, 500, x_ignored,
      y_ignored, status);
  work.finish(x_ignored, y_ignored, "input pixels", "four", status);
}

void KYT_CORR6_SPATIAL(int xstrelm, int ystrelm, int xendelm, int yendelm, float overload_value,
                       int c0, int r0, int c1, int r1, const KytSplineSurface& x_distortion,
                       const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                       const float* x_axis, const float* y_axis, const float* data,
                       int xmax_work, int ymax_work, float* x_edges, float* y_edges,
                       float* x_distortion_values, float* y_distortion_values, float* data_out,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_CORR6_SPATIAL V0.7";
  if (st_bad_entry(status, kPos)) return;
  Rebinning work(kPos, xstrelm, ystrelm, xendelm, yendelm, c0, r0, c1, r1, xmaxdat, ymaxdat,
                 xmax_work, ymax_work);
  if (!work.open(x_axis, y_axis, x_edges, false, status)) return;
  const int w = xmax_work;
  const TriangleRows rows{c0, c1, w, xmaxdat, ymaxdat, overload_value, data, data_out};
  // The distortions become corner positions in output pixel units.
  auto positions = [&](float* px, float* py, int n) {
    for (int m = 1; m <= n; ++m)
      for (int k = 1; k <= c1 - c0 + 2; ++k) {
        px[at(k, m, w)] += x_edges[k - 1] - x_axis[0] + 0.5f;
        py[at(k, m, w)] += y_edges[m - 1] - y_axis[0] + 0.5f;
      }
  };
  long long x_ignored = 0, y_ignored = 0;
  rebin_rows(
      work, rows, [&](int, const float*, const float* py, int r) { return rows.reach(py, r); },
      positions, r0, r1, ymaxdat, xmax_work, ymax_work, y_axis, x_distortion, y_distortion,
      y_edges, x_edges, x_distortion_values, y_distortion_values, 200, x_ignored, y_ignored,
      status);
  work.finish(x_ignored, y_ignored, "triangles", "three", status);
}

namespace {

const std::vector<std::string> kOverloadHelp = {
    "In order to avoid over-loaded pixels being re-binned and their intensity",
    "spread out to an undetermined value, you can enter a \"over-loaded\" pixel",
    "value. All input pixels which have this value or more, will cause one or",
    "more output pixels to be incremented by the value regardless of the normal",
    "proportional are re-binning algorithm. Thus over-loaded pixels in the",
    "output image can be easily identified and ignored.",
    "(This can be turned-off by entering a very large value.)"};

const std::vector<std::string> kBlockHelp = {
    "For efficiencies sake many rows of the distortion functions can be calculated",
    "in one call to the NAG subroutine which performs the task. However, to store",
    "the results extra memory is required. (The memory is allocated automatically",
    "from the machines virtual memory and is de-allocated after the spatial",
    "distortion correction is finished and the storage is no longer necessary.)",
    "Thus, the value entered here choses a compromise between using more memory",
    "and taking longer to calculate all the necessary distortion values. If the",
    "machine has plenty of available memory (virtual) a larger number such as 100",
    "may be more efficient. However, if the machine is short of virtual memory",
    "e.g. you have already received an error message that memory allocated has",
    "failed, then a smaller value will be appropriate.",
    "   NOTE: Too big a number may be counter-productive as it may cause",
    "excessive page faulting.",
    "   The  sign determines  the  type  of re-binning algorithm which  is",
    "applied:  positive means the centre of  the edges  of  each distorted",
    "pixel  are  calculated  and  over-lapped areas  are  approximated  by",
    "orthogonally aligned edges.",
    "   Negative  means  the  corner  positions  will  be  calculated  and",
    "straight lines  are \"drawn\" between the corners to provide continuous",
    "quadrilaterals. The intensity is re-binned according to the over-lapped",
    "areas of these polygons.",
    "This takes about three times longer !"};

}  // namespace

void kyt_correction::extend_axis(const float* axis, int end, int maxdat, float* out) {
  std::copy(axis, axis + end, out);
  const float step = end > 1 ? axis[end - 1] - axis[end - 2] : 1.0f;
  for (int i = end + 1; i <= maxdat; ++i)
    out[i - 1] = axis[end - 1] + static_cast<float>(i - end) * step;
}

void kyt_correction::write_pixel_dimensions(float x_pixel_size, float y_pixel_size,
                                            int& status) {
  IO_WRITE("INFO: The corrected pixel dimension in X is " +
               fixed(x_pixel_size * 1.0e6, 12, 4) + " microns",
           status);
  IO_WRITE("INFO: The corrected pixel dimension in Y is " +
               fixed(y_pixel_size * 1.0e6, 12, 4) + " microns",
           status);
  IO_WRITE(" ", status);
}

void kyt_correction::write_memory_note(int& status) {
  IO_WRITE("NOTE: Corrected data is in the \"memory\" array. Use \"EXCHANGE\" in the", status);
  IO_WRITE("      main menu to transfer to the working current data array.", status);
}

void kyt_correction::ask_overload_value(bool ask, float& overload_value, int& status) {
  int retstat = 0;
  float key_value = overload_value;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", key_value, retstat, status);
  if (retstat == 0) overload_value = key_value;
  if (!ask) return;
  IO_INPR(true, 0.0f, 1.7e38f, true, "OVER-LOADED PIXEL VALUE",
          static_cast<int>(kOverloadHelp.size()), kOverloadHelp, 1,
          {"Enter a real value within given range"}, overload_value, status);
  if (status != kStatusGood) return;
  IO_SET_RKEYVALUE("#OVERLOAD_VALUE", overload_value, retstat, status);
}

void KYT_CORR_SPATIAL(bool reserved, bool non_interactive, float x_start, float y_start,
                      float x_end, float y_end, float x_pixel_size, float y_pixel_size,
                      const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
                      int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                      const float* data, int xstrelm, int ystrelm, int xendelm, int yendelm,
                      int& block_size, float& overload_value, float* x_axis_out,
                      float* y_axis_out, float* data_out, int& xstrout, int& ystrout,
                      int& xendout, int& yendout, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CORR_SPATIAL V0.12";
  (void)reserved;
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // A caller without questions must give a usable block size.
  if (non_interactive && std::abs(block_size) < 2) return st_set(status, kKytBase + 5, kPos);

  kyt_correction::write_pixel_dimensions(x_pixel_size, y_pixel_size, status);

  // The valid region in input pixels.
  KytPixelRange valid;
  kyt_spline_valid_pixels(x_start, y_start, x_end, y_end, xmaxdat, ymaxdat, x_axis, y_axis,
                          xstrelm, ystrelm, xendelm, yendelm, valid, status);
  if (status != kStatusGood) return;
  const int c0 = valid.x0, c1 = valid.x1, r0 = valid.y0, r1 = valid.y1;

  kyt_correction::ask_overload_value(!non_interactive, overload_value, status);
  if (status != kStatusGood) return;
  if (!non_interactive) {
    const int limit = yendelm - ystrelm + 2;
    for (;;) {
      IO_INPI(true, -limit, limit, true,
              "NUMBER OF ROWS OF DISTORTION FUNCTIONS TO CALCULATED IN A BLOCK",
              static_cast<int>(kBlockHelp.size()), kBlockHelp, 1,
              {"Enter an integer within given range"}, block_size, status);
      if (status != kStatusGood) return;
      if (std::abs(block_size) >= 2) break;
      IO_WRITE("WARNING: At least 2 rows must be calculated together i.e. >= -+2", status);
    }
  }

  xstrout = 1;
  ystrout = 1;
  xendout = xmaxdat;
  yendout = ymaxdat;
  std::fill(data_out, data_out + static_cast<std::size_t>(xmaxdat) * ymaxdat, 0.0f);
  if (c0 <= c1 && r0 <= r1) {
    const int wx = xendelm - xstrelm + 2;
    const int b = std::abs(block_size);
    std::vector<float> x_edges, y_edges, dx, dy;
    try {
      x_edges.resize(static_cast<std::size_t>(wx));
      y_edges.resize(static_cast<std::size_t>(b));
      dx.resize(static_cast<std::size_t>(wx) * b);
      dy.resize(static_cast<std::size_t>(wx) * b);
    } catch (const std::bad_alloc&) {
      return st_set(status, kIoBase + kCodeNoMemory, kPos);
    }
    auto* rebin = block_size > 0 ? KYT_CORR5_SPATIAL : KYT_CORR6_SPATIAL;
    rebin(xstrelm, ystrelm, xendelm, yendelm, overload_value, c0, r0, c1, r1, x_distortion,
          y_distortion, xmaxdat, ymaxdat, x_axis, y_axis, data, wx, b, x_edges.data(),
          y_edges.data(), dx.data(), dy.data(), data_out, status);
  }
  kyt_correction::extend_axis(x_axis, xendelm, xmaxdat, x_axis_out);
  kyt_correction::extend_axis(y_axis, yendelm, ymaxdat, y_axis_out);
  if (!non_interactive && status == kStatusGood) {
    kyt_correction::write_memory_note(status);
  }
}
