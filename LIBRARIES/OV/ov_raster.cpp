// Raster mode: the memory raster of the 3-D views, its drawing routines and
// its transfer to the workstations.
#include "ov_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "internal/ov_core.h"
#include "io.h"
#include "ma.h"
#include "ov_postscript.h"
#include "ov_state.h"
#include "ov_x11.h"

namespace {

// Stands for "no single crossing" in OV_RAS_XINTER and marks upright edges in the image drawing.
constexpr float kHuge = 1.7e38f;
constexpr int kTriangleRows = 4096;

// Truncation toward zero, values beyond the integer range held at its ends.
int trunc_int(double value) {
  // The negated test catches NaN as well, which becomes 0; converting such values directly to int
  // would be undefined.
  if (!(value > -2.0e9)) return value != value ? 0 : -2000000000;
  if (!(value < 2.0e9)) return 2000000000;
  return static_cast<int>(value);
}

int sign_of(int value) { return value < 0 ? -1 : 1; }

// Raster row of picture row R (counted upwards), by the rows-from-top flag.
int turned_row(int r, int height) { return OV_DB_RASTERMODE.ROWS_FROM_TOP ? height - r + 1 : r; }

// Sets cell (X, picture row R) to VALUE when it lies in the raster.
void set_cell(std::uint8_t raster[], int width, int height, int x, int r, std::uint8_t value) {
  // Cells outside the raster are skipped one by one, so lines can run past its borders without
  // being clipped first.
  if (x < 1 || x > width) return;
  const int row = turned_row(r, height);
  if (row < 1 || row > height) return;
  raster[ma_index(x, row, width)] = value;
}

// World to raster cell, truncated, counted from 1 (held within 2^28 cells of
// the raster so that the line stepping's doubled differences stay integers).
int cell_of(float scale, float offset, float value) {
  constexpr int kFar = 1 << 28;
  // Cutting toward zero and adding 1 gives cells counted from 1: with scale 500 and offset 10, the
  // value 0.25 becomes 135 and cell 136. Results between -1 and 1 all fall in cell 1.
  return std::clamp(trunc_int(static_cast<double>(scale * value + offset)), -kFar, kFar) + 1;
}
int cell_x(float x) { return cell_of(OV_DB_RASTERMODE.X_SCALE, OV_DB_RASTERMODE.X_OFFSET, x); }
int cell_y(float y) { return cell_of(OV_DB_RASTERMODE.Y_SCALE, OV_DB_RASTERMODE.Y_OFFSET, y); }

// Cells X1..X2 of raster row ROW (already turned) take VALUE.
void fill_run(std::uint8_t raster[], int width, int row, int x1, int x2, std::uint8_t value) {
  // The caller must already have held the run and the row inside the raster. An empty run is
  // accepted, so the callers can clip without testing for it.
  if (x1 > x2) return;
  std::memset(raster + ma_index(x1, row, width), value, static_cast<std::size_t>(x2 - x1 + 1));
}

// Starts raster mode: the size from the active workstations, a cleared
// raster, the fill byte of the current fill colour.
void start_raster(int& status) {
  auto& r = OV_DB_RASTERMODE;
  // A second start leaves the existing raster and its contents alone.
  if (r.RASTER_MODE) return IO_WRITE("WARNING: Raster mode is already enabled", status);
  const auto& sys = OV_DB_SYSTEM;
  // Each active workstation overwrites the size and the row direction, so with several the last
  // one in the list decides.
  for (int k = 0; k < sys.NUM_WK; ++k) {
    if (sys.STATE[k] != kOvStateActive) continue;
    if (sys.CLASS[k] == kOvClassWindow) {
      int code = 0, w = 0, h = 0;
      OV_X11_INQ_SIZE(w, h, code);
      // Window rows are counted from the top, PostScript rows from the bottom; turned_row reads
      // this flag for every drawn row.
      r.ROWS_FROM_TOP = true;
      r.WIDTH = w;
      r.HEIGHT = h;
      r.RASTER_SIZE = std::max(w, h);
    } else {
      r.RASTER_SIZE = 950;
      r.ROWS_FROM_TOP = false;
      // One unit of extent is 950 cells, so extents of 1.0 and 0.7 give 950 by 665.
      r.WIDTH = trunc_int(std::lround(sys.XEXTENT[k] * 950.0f));
      r.HEIGHT = trunc_int(std::lround(sys.YEXTENT[k] * 950.0f));
    }
  }
  // The transformation is set up once the size fields hold their new values.
  ov_raster_transform();
  void* block = nullptr;
  const std::size_t bytes = r.WIDTH > 0 && r.HEIGHT > 0
                                ? static_cast<std::size_t>(r.WIDTH) * static_cast<std::size_t>(r.HEIGHT)
                                : 0;
  IO_MALLOC(bytes, block, status);
  // On failure the mode flag stays off and the function returns without storing a raster.
  if (status != kStatusGood || block == nullptr) {
    ST_DEF_SYSTEM(status);
    IO_WRITE("WARNING: Dynamic memory allocation has failed. The internal graphics", status);
    IO_WRITE("         raster cannot be created, so all graphics output will be", status);
    IO_WRITE("         direct to the output device", status);
    return;
  }
  // The raster starts with index 0 in each cell, which end_raster can later recognise as
  // background around the drawing.
  std::memset(block, 0, bytes);
  OV_DB_PRASTERMODE.RASTER = static_cast<std::uint8_t*>(block);
  OV_DB_BRASTERMODE.FILL = static_cast<std::uint8_t>(r.FILL_COLOUR);
  // Set last, when the raster and the fill byte are ready for use.
  r.RASTER_MODE = true;
}

// Ends raster mode: the drawn region to every active workstation, the page
// around it in the background colour; the raster is released once, here.
void end_raster(int& status) {
  constexpr const char* kPos = "Function OV_SET_RASTERMODE V0.6 ";
  auto& r = OV_DB_RASTERMODE;
  if (!r.RASTER_MODE) return IO_WRITE("WARNING: Raster mode is not enabled", status);
  const int w = r.WIDTH, h = r.HEIGHT;
  std::uint8_t* raster = OV_DB_PRASTERMODE.RASTER;
  int background = -1, xmin = 1, ymin = 1, xmax = w, ymax = h;
  // Narrows the limits to the drawn part. When no background is found they stay at the full
  // raster, so "partial" is false and the background of -1 is not used as a colour.
  OV_BMAXSETREGION(w, h, 1, 1, w, h, raster, background, xmin, ymin, xmax, ymax, status);
  const bool partial = xmin > 1 || ymin > 1 || xmax < w || ymax < h;
  // For a raster all in one colour the search returns crossed limits, and only the background is
  // painted.
  const bool empty = xmin > xmax || ymin > ymax;
  const int nx = xmax - xmin + 1, ny = ymax - ymin + 1;

  bool window_failed = false;
  // Collected apart from the caller's status, so a PostScript error does not stop the loop, the
  // release of the raster or the reset of the mode.
  int ps_status = kStatusGood;
  const auto& t = OV_DB_TRANSFORM;
  const auto& sys = OV_DB_SYSTEM;
  for (int k = 0; k < sys.NUM_WK; ++k) {
    if (sys.STATE[k] != kOvStateActive) continue;
    const float xext = sys.XEXTENT[k], yext = sys.YEXTENT[k];
    const float px[] = {0.0f, xext, xext, 0.0f}, py[] = {0.0f, 0.0f, yext, yext};
    if (sys.CLASS[k] == kOvClassWindow) {
      int code = 0;
      // The area is given in page units, so world and viewport are both set to the unit square
      // while it is sent; the user's transformation is put back afterwards.
      OV_X11_TRANSFORM(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, code);
      if (partial) {
        OV_X11_FILLCOLOUR(background, code);
        OV_X11_FA(4, px, py, code);
      }
      if (!empty) {
        // Cleared so that only the result of the image transfer decides whether the window failed.
        code = 0;
        OV_X11_BCA(xmin - 1, ymin - 1, w, h, xmin, ymin, nx, ny, raster, code);
        if (code != 0) window_failed = true;
      }
      OV_X11_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN,
                       t.VP_XMAX, t.VP_YMAX, code);
    } else {
      OV_PS_TRANSFORM(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, ps_status);
      if (partial) {
        const auto& c = ov_rgb(background);
        OV_PS_FILLCOLOUR(c[0], c[1], c[2], ps_status);
        OV_PS_FA(4, px, py, ps_status);
      }
      if (!empty) {
        // Cell edges become page positions: with 950 columns and an extent of 1, xmin = 96 starts
        // at 95 / 950 = 0.1. The upper limit uses xmax itself, the far edge of the last cell.
        const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        OV_PS_BCA(static_cast<float>(xmin - 1) * xext / fw, static_cast<float>(ymin - 1) * yext / fh,
                  static_cast<float>(xmax) * xext / fw, static_cast<float>(ymax) * yext / fh, w, h,
                  xmin, ymin, nx, ny, raster, ps_status);
      }
      // A status of its own lets the transformation be restored even when the drawing before it
      // failed.
      int restore = kStatusGood;
      OV_PS_TRANSFORM(t.WC_XMIN, t.WC_YMIN, t.WC_XMAX, t.WC_YMAX, t.VP_XMIN, t.VP_YMIN,
                      t.VP_XMAX, t.VP_YMAX, restore);
    }
  }
  // Released only after the loop, as every active workstation reads the same raster. Pointer and
  // flag are reset together, so no drawing can find the old block.
  void* block = raster;
  int free_status = kStatusGood;
  IO_FREE(block, free_status);
  OV_DB_PRASTERMODE.RASTER = nullptr;
  r.RASTER_MODE = false;
  if (window_failed) st_set(status, kOvBase + 9999, kPos);
  // An error already in the caller's status is kept; the PostScript one is passed on only if there
  // is none.
  if (ps_status != kStatusGood && status == kStatusGood) status = ps_status;
}

// The line of one edge of a projected image plane in raster reals.
struct Edge {
  // For an upright edge the slope is kHuge and the intercept holds its x position, the form
  // OV_RAS_XINTER expects.
  float slope = 0.0f, intercept = 0.0f;
};

}  // namespace

void OV_SET_RASTERMODE(bool on, int& status) {
  constexpr const char* kPos = "Function OV_SET_RASTERMODE V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (on) start_raster(status);
  else end_raster(status);
}

void OV_RAS_PL(int n, const float x[], const float y[], int width, int height,
               std::uint8_t raster[], int& status) {
  constexpr const char* kPos = "Function OV_RAS_PL V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kOvBase + 17, kPos);
  if (raster == nullptr) return;
  const auto value = static_cast<std::uint8_t>(OV_DB_RASTERMODE.LINE_COLOUR);
  // Each segment includes both of its end cells, so neighbouring segments share one.
  for (int i = 0; i + 1 < n; ++i) {
    int cx = cell_x(x[i]), cy = cell_y(y[i]);
    const int dx = cell_x(x[i + 1]) - cx, dy = cell_y(y[i + 1]) - cy;
    const int sx = sign_of(dx), sy = sign_of(dy);
    const int ax = std::abs(dx), ay = std::abs(dy);
    // The longer direction advances by one cell per step, which leaves no gaps. Diagonals and
    // single points take the second branch.
    if (2 * ax > 2 * ay) {
      // Integer line stepping: e tells when the shorter direction must move. For 4 across and 1 up
      // it runs -2, 0, -6, -4, -2, so the row changes after the second cell and the rows are 0, 0,
      // 1, 1, 1.
      int e = 2 * ay - ax;
      for (int step = 0; step <= ax; ++step) {
        set_cell(raster, width, height, cx, cy, value);
        if (e >= 0) {
          cy += sy;
          e -= 2 * ax;
        }
        e += 2 * ay;
        cx += sx;
      }
    } else {
      int e = 2 * ax - ay;
      for (int step = 0; step <= ay; ++step) {
        set_cell(raster, width, height, cx, cy, value);
        if (e >= 0) {
          cx += sx;
          e -= 2 * ay;
        }
        e += 2 * ax;
        cy += sy;
      }
    }
  }
}

void OV_RAS_FA(int n, const float x[], const float y[], int width, int height,
               std::uint8_t raster[], int& status) {
  constexpr const char* kPos = "Subroutine OV_RAS_FA V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 3) return st_set(status, kOvBase + 17, kPos);
  // The arrays below have fixed sizes, and one more place is needed for the repeated first corner.
  if (n >= 20) return st_set(status, kOvBase + 9, kPos);
  if (raster == nullptr) return;
  const auto& rm = OV_DB_RASTERMODE;
  std::array<double, 21> u{}, v{};
  double vlow = 1.0e300, vhigh = -1.0e300;
  for (int i = 0; i < n; ++i) {
    u[static_cast<std::size_t>(i)] = rm.X_OFFSET + rm.X_SCALE * x[i];
    v[static_cast<std::size_t>(i)] = rm.Y_OFFSET + rm.Y_SCALE * y[i];
    vlow = std::min(vlow, v[static_cast<std::size_t>(i)]);
    vhigh = std::max(vhigh, v[static_cast<std::size_t>(i)]);
  }
  // Repeating the first corner closes the outline, so edge i can always be taken from i to i + 1.
  u[static_cast<std::size_t>(n)] = u[0];
  v[static_cast<std::size_t>(n)] = v[0];

  enum class Kind { kUnusable, kVertical, kSloped };
  std::array<Kind, 20> kind{};
  std::array<double, 20> slope{}, intercept{};
  for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
    // Edges without length are left out, and upright ones are kept apart because their slope would
    // divide by zero.
    if (u[i] == u[i + 1] && v[i] == v[i + 1]) kind[i] = Kind::kUnusable;
    else if (u[i] == u[i + 1]) kind[i] = Kind::kVertical;
    else {
      kind[i] = Kind::kSloped;
      slope[i] = (v[i + 1] - v[i]) / (u[i + 1] - u[i]);
      intercept[i] = v[i] - slope[i] * u[i];
    }
  }
  const std::uint8_t value = OV_DB_BRASTERMODE.FILL;
  // Row r has its centre at r - 0.5. A lowest point of 2.3 starts at row 3, centre 2.5. The upper
  // end may include a row just beyond the area; it finds no crossing and is skipped.
  const int first = std::max(1, trunc_int(vlow + 0.5) + 1);
  const int last = std::min(height, trunc_int(vhigh + 0.5) + 1);
  for (int r = first; r <= last; ++r) {
    const double yc = r - 0.5;
    // Started crossed over, so a row that meets no edge still has left > right and is passed by.
    double left = width + 1, right = -1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      if (kind[i] == Kind::kUnusable) continue;
      if (yc < std::min(v[i], v[i + 1]) || yc > std::max(v[i], v[i + 1])) continue;
      const double ulow = std::min(u[i], u[i + 1]), uhigh = std::max(u[i], u[i + 1]);
      double crossing = 0.0;
      if (kind[i] == Kind::kVertical) {
        crossing = u[i];
      } else if (std::fabs(slope[i]) > 1.0e-4) {
        crossing = (yc - intercept[i]) / slope[i];
      } else {
        // A nearly level edge has no usable single crossing. When the row centre lies on it, its
        // whole length counts.
        if (std::fabs(yc - intercept[i]) <= 1.0e-4) {
          left = std::min(left, ulow);
          right = std::max(right, uhigh);
        }
        continue;
      }
      if (crossing < ulow || crossing > uhigh) continue;
      // Only the outermost crossings are kept and each row is filled as one run, so a notch in the
      // outline is filled as well.
      left = std::min(left, crossing);
      right = std::max(right, crossing);
    }
    if (left > right) continue;
    const int row = turned_row(r, height);
    if (row < 1 || row > height) continue;
    // The run is cut to the raster width here because fill_run does no clipping. Limits of 2.3 and
    // 5.7 give columns 3 to 7.
    fill_run(raster, width, row, std::max(1, trunc_int(left + 0.5) + 1),
             std::min(width, trunc_int(right + 0.5) + 1), value);
  }
}

float OV_RAS_XINTER(float slope, float intercept, float y) {
  // A level line either is the row itself, giving +kHuge, or does not meet it, giving -kHuge.
  // Callers must test the absolute value before using the result as a column.
  if (slope == 0.0f) return intercept == y ? kHuge : -kHuge;
  if (slope > 100000.0f) return intercept;
  return (y - intercept) / slope;
}

void OV_RAS_3DMIMAGE(bool masked, float min, float max, float x1, float y1, float x2, float y2,
                     float x3, float y3, float x4, float y4, int xdim, int ydim, int xstart,
                     int ystart, int xend, int yend, const float data[],
                     const std::uint8_t mask[], int maskcolour, int width, int height,
                     std::uint8_t raster[], int& status) {
  constexpr const char* kPos = "Subroutine OV_RAS_3DMIMAGE V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim < 1 || width < 1) return st_set(status, kOvBase + 1, kPos);
  if (ydim < 1 || height < 1) return st_set(status, kOvBase + 2, kPos);
  if (xend > xdim || xstart < 1 || xstart > xend) return st_set(status, kOvBase + 5, kPos);
  if (yend > ydim || ystart < 1 || ystart > yend) return st_set(status, kOvBase + 6, kPos);
  if (raster == nullptr) return;

  const auto& c = OV_DB_COLOURS;
  const int lowest = c.MIN_IMAGE, highest = c.MAX_IMAGE;
  float range = max - min;
  if (range < 1.0e-36f) range = 1.0f;
  // Linear scaling as in the PostScript map: the number of image colours over the data range, with
  // 1 for an empty or reversed range.
  const float factor = static_cast<float>(highest - lowest + 1) / range;

  const auto& rm = OV_DB_RASTERMODE;
  // Corners 1..4 (index 0 unused): raster reals and image coordinates.
  const float wx[] = {0.0f, x1, x2, x3, x4}, wy[] = {0.0f, y1, y2, y3, y4};
  std::array<float, 5> rx{}, ry{};
  float ylow = 1.0e38f, yhigh = -1.0e38f;
  for (int k = 1; k <= 4; ++k) {
    rx[static_cast<std::size_t>(k)] = rm.X_OFFSET + rm.X_SCALE * wx[k];
    ry[static_cast<std::size_t>(k)] = rm.Y_OFFSET + rm.Y_SCALE * wy[k];
    ylow = std::min(ylow, ry[static_cast<std::size_t>(k)]);
    yhigh = std::max(yhigh, ry[static_cast<std::size_t>(k)]);
  }
  const int nxe = xend - xstart + 1, nye = yend - ystart + 1;
  // Image coordinates of the corners: 1 is the start of the data, 2 the end of the first row, 3
  // the opposite corner and 4 the start of the last row. They count elements from 0 at the outer
  // edge.
  const std::array<float, 5> cu{0.0f, 0.0f, static_cast<float>(nxe), static_cast<float>(nxe), 0.0f};
  const std::array<float, 5> cv{0.0f, 0.0f, 0.0f, static_cast<float>(nye), static_cast<float>(nye)};

  // Finds the corner from which both sides of the figure rise. Corner 1 is taken only if corner 4
  // is clearly higher; corner 4 remains when no test fits.
  int s = 4;
  if (ry[1] - ylow < 0.005f && ry[4] - ylow > 0.005f) s = 1;
  else if (ry[2] - ylow < 0.5f) s = 2;
  else if (ry[3] - ylow < 0.5f) s = 3;
  // p and q are the neighbours of s, and o lies opposite: s = 2 gives p = 1, q = 3 and o = 4. Each
  // side of the figure therefore runs from s over p or q to o.
  const int p = s == 1 ? 4 : s - 1, q = s == 4 ? 1 : s + 1, o = (s + 1) % 4 + 1;
  const bool swap = rx[static_cast<std::size_t>(p)] > rx[static_cast<std::size_t>(q)];

  // Edge lines of 1-2, 2-3, 4-3 and 1-4, by unordered corner pair.
  std::array<std::array<Edge, 5>, 5> edges{};
  const int pairs[4][2] = {{1, 2}, {2, 3}, {4, 3}, {1, 4}};
  for (const auto& pair : pairs) {
    const auto a = static_cast<std::size_t>(pair[0]), b = static_cast<std::size_t>(pair[1]);
    bool defined = false;
    Edge e;
    int ms = kStatusGood;
    MA_SLOPE(rx[a], ry[a], rx[b], ry[b], defined, e.slope, e.intercept, ms);
    // If the line of one edge cannot be formed, nothing is drawn and the caller's status stays as
    // it was.
    if (!defined) return;
    if (std::fabs(e.slope) <= 1.0e-5f) {
      e.slope = 0.0f;
    } else if (std::fabs(e.slope) >= 100000.0f) {
      // Steep edges of either sign get the positive kHuge, because OV_RAS_XINTER tests for a large
      // positive slope; the mean x then serves as the crossing for all rows.
      e.slope = kHuge;
      e.intercept = 0.5f * (rx[a] + rx[b]);
    }
    // Stored under both orders, so cross can look an edge up from either end.
    edges[a][b] = edges[b][a] = e;
  }

  // (u, v, x) where the edge from corner A to corner B meets row centre Y.
  struct Crossing {
    float u, v, x;
  };
  auto cross = [&](int a, int b, float y) {
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    // The fraction of the way from A to B at this height, used for both image coordinates. On a
    // level edge it is not finite; element and the kHuge tests deal with that.
    const float f = (y - ry[ia]) / (ry[ib] - ry[ia]);
    const Edge& e = edges[ia][ib];
    return Crossing{cu[ia] + f * (cu[ib] - cu[ia]), cv[ia] + f * (cv[ib] - cv[ia]),
                    OV_RAS_XINTER(e.slope, e.intercept, y)};
  };
  auto element = [](float value, int count) {
    // A coordinate that is not finite takes the first element; others are cut and held in 1 to
    // count, so 3.7 gives element 4 and the far edge itself gives the last one.
    if (!std::isfinite(value)) return 1;
    return std::clamp(trunc_int(value) + 1, 1, count);
  };

  // Takes only rows whose centre lies within the figure, up to rounding: for 2.3 to 5.7 these are
  // rows 3 to 5, with centres 2.5 to 4.5, and row 6 at 5.5.
  const int first = std::max(1, trunc_int(ylow + 1.4999f));
  const int last = std::min(height, trunc_int(yhigh + 0.5f));
  for (int r = first; r <= last; ++r) {
    const float y = static_cast<float>(r) - 0.5f;
    // Below corner p the side follows the edge from s to p, above it the edge from p to o; the
    // other side does the same with q.
    Crossing left = y <= ry[static_cast<std::size_t>(p)] ? cross(s, p, y) : cross(p, o, y);
    Crossing right = y <= ry[static_cast<std::size_t>(q)] ? cross(s, q, y) : cross(q, o, y);
    if (swap) std::swap(left, right);
    // Without a usable right end the row is skipped, while a missing left end starts the run at
    // column 1.
    if (std::fabs(right.x) >= kHuge) continue;
    const int c1 = std::fabs(left.x) >= kHuge ? 1 : std::max(1, trunc_int(left.x) + 1);
    const int c2 = std::min(width, trunc_int(right.x) + 1);
    if (c1 > c2) continue;
    const int row = turned_row(r, height);
    if (row < 1 || row > height) continue;
    std::uint8_t* out = raster + ma_index(1, row, width);
    const float span = right.x - left.x;
    for (int col = c1; col <= c2; ++col) {
      float u = left.u, v = left.v;
      // Image coordinates change evenly along the row and are taken at the column centre. A span
      // of 0.1 or less would make the division unreliable, so its cells use the left end.
      if (span > 0.1f) {
        const float t = (static_cast<float>(col) - 0.5f - left.x) / span;
        u = left.u + t * (right.u - left.u);
        v = left.v + t * (right.v - left.v);
      }
      const std::size_t at =
          ma_index(xstart + element(u, nxe) - 1, ystart + element(v, nye) - 1, xdim);
      int index;
      // Any nonzero mask byte counts here, and the data value is then not looked at.
      if (masked && mask != nullptr && mask[at] != 0) {
        index = maskcolour & 0xFF;
      } else {
        const float level = std::round((data[at] - min) * factor);
        // Data that give no finite level take the lowest image colour; the clamp holds values
        // outside min to max at the two end colours.
        index = std::isfinite(level) ? lowest + trunc_int(level) : lowest;
        index = std::clamp(index, lowest, highest);
      }
      out[col - 1] = static_cast<std::uint8_t>(index);
    }
  }
}

void OV_BMAXSETREGION(int xdim, int ydim, int xstart, int ystart, int xend, int yend,
                      const std::uint8_t raster[], int& background, int& xmin, int& ymin,
                      int& xmax, int& ymax, int& status) {
  constexpr const char* kPos = "Subroutine OV_BMAXSETREGION V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (xdim < 1) return st_set(status, kMaBase + 1, kPos);
  if (ydim < 1) return st_set(status, kMaBase + 2, kPos);
  if (xstart > xend || xstart < 1 || xend > xdim) return st_set(status, kMaBase + 5, kPos);
  if (ystart > yend || ystart < 1 || yend > ydim) return st_set(status, kMaBase + 6, kPos);
  auto at = [&](int x, int y) { return raster[ma_index(x, y, xdim)]; };
  // The full region is the result until a side is proved clear, and stays so when no background
  // can be chosen.
  xmin = xstart;
  ymin = ystart;
  xmax = xend;
  ymax = yend;
  const std::uint8_t bl = at(xstart, ystart), br = at(xend, ystart);
  const std::uint8_t tl = at(xstart, yend), tr = at(xend, yend);
  std::uint8_t b = 0;
  // The background is a value shared by two corners on one side, with the top pair tried first. If
  // no such pair matches, -1 tells the caller that there is none.
  if (tl == tr) b = tl;
  else if (bl == br) b = bl;
  else if (bl == tl) b = bl;
  else if (br == tr) b = br;
  else {
    background = -1;
    return;
  }
  auto row_clear = [&](int y, int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
      if (at(x, y) != b) return false;
    return true;
  };
  auto column_clear = [&](int x, int y1, int y2) {
    for (int y = y1; y <= y2; ++y)
      if (at(x, y) != b) return false;
    return true;
  };
  // A side is searched only if both of its corners have the background value; otherwise its
  // outermost row is already in use.
  if (bl == b && br == b) {
    // Stands if all rows are clear. With the opposite value set for ymax, the limits then cross,
    // which end_raster reads as an empty raster.
    ymin = yend;
    for (int y = ystart; y <= yend; ++y)
      if (!row_clear(y, xstart, xend)) {
        // One clear row is kept beside the drawing: if row 5 is the first in use, ymin becomes 4,
        // but not less than ystart.
        ymin = std::max(y - 1, ystart);
        break;
      }
  }
  if (tl == b && tr == b) {
    ymax = ystart;
    for (int y = yend; y >= ystart; --y)
      if (!row_clear(y, xstart, xend)) {
        ymax = std::min(y + 1, yend);
        break;
      }
  }
  // Columns are tested only between the new ymin and ymax, so the rows must be narrowed first. If
  // all rows were clear that range is empty and each column counts as clear.
  if (bl == b && tl == b) {
    xmin = xend;
    for (int x = xstart; x <= xend; ++x)
      if (!column_clear(x, ymin, ymax)) {
        xmin = std::max(x - 1, xstart);
        break;
      }
  }
  if (br == b && tr == b) {
    xmax = xstart;
    for (int x = xend; x >= xstart; --x)
      if (!column_clear(x, ymin, ymax)) {
        xmax = std::min(x + 1, xend);
        break;
      }
  }
  background = b;
}

void OV_RAS_TRIANGLE(float x1, float y1, float x2, float y2, float x3, float y3, int xdim,
                     int /*ydim*/, std::uint8_t raster[], int& status) {
  constexpr const char* kPos = "Function OV_RAS_TRIANGLE V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  int xa = 0, ya = 0, xb = 0, yb = 0, xc = 0, yc = 0;
  // The limits below need the corners in order of rising row, ya <= yb <= yc.
  OV_RAS_ORDERY(cell_x(x1), cell_y(y1), cell_x(x2), cell_y(y2), cell_x(x3), cell_y(y3), xa, ya,
                xb, yb, xc, yc, status);
  // One left and one right limit for each row from ya. A triangle spanning more rows is refused by
  // OV_RAS_TRIXLIMITS with an error.
  std::vector<int> left(kTriangleRows), right(kTriangleRows);
  OV_RAS_TRIXLIMITS(xa, ya, xb, yb, xc, yc, kTriangleRows, left.data(), right.data(), status);
  if (status != kStatusGood || raster == nullptr) return;
  const int height = OV_DB_RASTERMODE.HEIGHT;
  const std::uint8_t value = OV_DB_BRASTERMODE.FILL;
  // Entry k - 1 belongs to picture row ya + k - 1. Rows and columns outside the raster are cut
  // only here, so the corners may lie beyond it.
  for (int k = 1; k <= yc - ya + 1; ++k) {
    const int row = turned_row(ya + k - 1, height);
    if (row < 1 || row > height) continue;
    fill_run(raster, xdim, row, std::max(1, left[static_cast<std::size_t>(k - 1)]),
             std::min(xdim, right[static_cast<std::size_t>(k - 1)]), value);
  }
}

void OV_RAS_ORDERY(int x1, int y1, int x2, int y2, int x3, int y3, int& xa, int& ya, int& xb,
                   int& yb, int& xc, int& yc, int& /*status*/) {
  const int xs[] = {x1, x2, x3}, ys[] = {y1, y2, y3};
  int order[3];
  // Compares the first two rows, then places the third. Rows 5, 2, 3 give the order 2, 3, 1. If
  // rows 1 and 2 are equal, corner 1 stays before corner 2.
  if (y1 > y2) {
    if (y3 >= y1) order[0] = 1, order[1] = 0, order[2] = 2;
    else if (y3 < y2) order[0] = 2, order[1] = 1, order[2] = 0;
    else order[0] = 1, order[1] = 2, order[2] = 0;
  } else {
    if (y3 < y1) order[0] = 2, order[1] = 0, order[2] = 1;
    else if (y3 < y2) order[0] = 0, order[1] = 2, order[2] = 1;
    else order[0] = 0, order[1] = 1, order[2] = 2;
  }
  xa = xs[order[0]];
  ya = ys[order[0]];
  xb = xs[order[1]];
  yb = ys[order[1]];
  xc = xs[order[2]];
  yc = ys[order[2]];
}

void OV_RAS_TRIXLIMITS(int xa, int ya, int xb, int yb, int xc, int yc, int nrows, int xleft[],
                       int xright[], int& status) {
  constexpr const char* kPos = "Function OV_RAS_TRIXLIMITS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Taken in 64 bits so that the difference of two far rows cannot overflow before it is tested.
  const long long n = static_cast<long long>(yc) - ya;
  if (n + 1 > nrows || n < 0) return st_set(status, kOvBase + 37, kPos);
  // With all corners in one row the limits are simply the outermost columns.
  if (n == 0) {
    xleft[0] = std::min({xa, xb, xc});
    xright[0] = std::max({xa, xb, xc});
    return;
  }
  bool right_side;
  // Decides on which side of the long edge A-C the middle corner lies. For A (0,0), B (6,2) and C
  // (4,8) the ratios are 3 and 0.5, so B is on the right. If B shares A's row that ratio would
  // divide by zero, and the columns are compared instead.
  if (yb == ya) right_side = xb >= xa;
  else
    right_side = static_cast<float>(xb - xa) / static_cast<float>(yb - ya) >=
                 static_cast<float>(xc - xa) / static_cast<float>(yc - ya);
  // The long edge alone gives one limit and the two short edges the other. Both short edges cover
  // row yb, where the second call replaces what the first one wrote.
  if (right_side) {
    OV_RAS_TRILINE(xa, ya, xc, yc, true, ya, nrows, xleft);
    OV_RAS_TRILINE(xa, ya, xb, yb, false, ya, nrows, xright);
    OV_RAS_TRILINE(xb, yb, xc, yc, false, ya, nrows, xright);
  } else {
    OV_RAS_TRILINE(xa, ya, xb, yb, false, ya, nrows, xleft);
    OV_RAS_TRILINE(xb, yb, xc, yc, true, ya, nrows, xleft);
    OV_RAS_TRILINE(xa, ya, xc, yc, true, ya, nrows, xright);
  }
}

void OV_RAS_TRILINE(int x1, int y1, int x2, int y2, bool keepmin, int ybase, int /*nrows*/,
                    int limits[]) {
  const int dx = x2 - x1, dy = y2 - y1;
  const int sx = sign_of(dx), sy = sign_of(dy);
  const int ax = std::abs(dx), ay = std::abs(dy);
  int x = x1, y = y1;
  // A flat edge has several cells in one row, so the smallest or largest column must be picked.
  // The stepping is the same as in OV_RAS_PL.
  if (2 * ax > 2 * ay) {
    const int start = keepmin ? std::max(x1, x2) : std::min(x1, x2);
    // Each row of this edge first gets the end column that any cell can improve on; older values
    // in these rows are lost.
    for (int row = std::min(y1, y2); row <= std::max(y1, y2); ++row) limits[row - ybase] = start;
    int e = 2 * ay - ax;
    for (int step = 0; step <= ax; ++step) {
      // The row is counted from ybase, so ybase must not lie above either end, and the array must
      // reach the edge's highest row. OV_RAS_TRIXLIMITS checks the size before calling.
      int& limit = limits[y - ybase];
      limit = keepmin ? std::min(limit, x) : std::max(limit, x);
      if (e >= 0) {
        y += sy;
        e -= 2 * ax;
      }
      e += 2 * ay;
      x += sx;
    }
  } else {
    int e = 2 * ax - ay;
    for (int step = 0; step <= ay; ++step) {
      // A steep edge has one cell in each row, so the column is stored directly and keepmin plays
      // no part.
      limits[y - ybase] = x;
      if (e >= 0) {
        x += sx;
        e -= 2 * ay;
      }
      e += 2 * ax;
      y += sy;
    }
  }
}
