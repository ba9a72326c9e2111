// The 3-D line view, its oblique axis and hidden-line removal.
#include "gs_3d_lines.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gs_annotation.h"
#include "gs_axes.h"
#include "gs_axis_enum.h"
#include "gs_colours.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_graphics.h"
#include "gs_shapes.h"
#include "gs_xygraph.h"
#include "io.h"
#include "ma.h"
#include "ov.h"

namespace {

// Draws a region of an image as a stack of shifted row profiles with a frame and an oblique row
// axis. GS_3DLINES picks the height range, draws the frame and axis, then widens the ranges to the
// whole view, turns clipping on and draws the rows. Without hidden-line removal the rows are plain
// line segments. With it, GS_3DHIDELINES compares each row with the outline left by the rows
// before it, held in two Horizon columns that swap roles after each row. Errors travel in status,
// while clean-up steps use a status of their own so that they still run after a failure.
constexpr int kHorizonPoints = 10000;

bool region_ok(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const char* position, int& status) {
  if (st_bad_entry(status, position)) return false;
  int code = 0;
  if (xmaxdat < 1) code = 1;
  else if (ymaxdat < 1) code = 2;
  else if (xendelm > xmaxdat || xstrelm < 1 || xstrelm >= xendelm) code = 5;
  else if (yendelm > ymaxdat || ystrelm < 1 || ystrelm >= yendelm) code = 6;
  if (code == 0) return true;
  st_set(status, kGsBase + code, position);
  return false;
}

// Text that is empty or all blanks comes back as an empty string.
std::string trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

struct Point {
  float x, y;
};

// One column of the horizon arrays, with its point count and capacity.
class Horizon {
 public:
  // Works on arrays owned by the caller and frees nothing. The index given to at() is not checked
  // and must lie between 1 and count().
  Horizon(float* xs, float* ys, int capacity) : xs_(xs), ys_(ys), capacity_(capacity) {}
  int count() const { return count_; }
  Point at(int i) const { return {xs_[i - 1], ys_[i - 1]}; }  // i from 1
  void clear() { count_ = 0; }
  // Appends P; false (nothing written) when the column is full.
  bool append(Point p) {
    if (count_ >= capacity_) return false;
    xs_[count_] = p.x;
    ys_[count_] = p.y;
    ++count_;
    return true;
  }

 private:
  float* xs_;
  float* ys_;
  int capacity_;
  int count_ = 0;
};

}  // namespace

void GS_3DYAXIS(float x1, float y1, float x2, float y2, float vmin, float vmax, bool left_ticks,
                bool enumerate, bool enumerate_left, std::string_view label, int& status) {
  constexpr const char* kPos = "Subroutine GS_3DYAXIS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (vmin >= vmax) return st_set(status, kGsBase + 13, kPos);
  const GsGraphLayout layout = GS_GRAPHLAYOUT;
  float sx = 1.0f, sy = 1.0f;
  OV_INQ_SCALING(sx, sy, status);
  if (status != kStatusGood) return;
  // The scales are divisors further down, so a zero is replaced by 1.
  if (sx == 0.0f) sx = 1.0f;
  if (sy == 0.0f) sy = 1.0f;
  const GsAxisStyle style = GS_HAXESSTYLE;
  GS_LINESTYLE(style.LINE_TYPE, style.LINE_WIDTH, style.COLOUR, status);

  // The page direction of the axis and world offsets of page lengths
  // across it.
  float t1 = sx * (x2 - x1), t2 = sy * (y2 - y1);
  const float length = std::sqrt(t1 * t1 + t2 * t2);
  if (length > 0.0f) {
    t1 /= length;
    t2 /= length;
  }
  auto across = [&](float p, bool left) {
    // The left normal of (t1, t2) is (-t2, t1); dividing by the scales brings the page length P
    // back to world units. For an axis pointing straight up, t is (0, 1) and the left offset is -p
    // / sx in X and 0 in Y.
    return left ? Point{-p * t2 / sx, p * t1 / sy} : Point{p * t2 / sx, -p * t1 / sy};
  };
  auto at_value = [&](float v) {
    // The check that vmin is below vmax keeps this divisor above zero.
    const float f = (v - vmin) / (vmax - vmin);
    return Point{x1 + f * (x2 - x1), y1 + f * (y2 - y1)};
  };

  float first = 0.0f, interval = 0.0f;
  int n = 0;
  GS_CAL_TICKS(vmin, vmax, first, interval, n, status);
  GS_LINE(x1, y1, x2, y2, status);
  const Point large = across(style.LARGE_TICK, left_ticks);
  for (int k = 0; k < n && status == kStatusGood; ++k) {
    const Point p = at_value(first + static_cast<float>(k) * interval);
    GS_LINE(p.x, p.y, p.x + large.x, p.y + large.y, status);
  }
  if (style.SMALL_TICKS > 0) {
    const Point small = across(style.SMALL_TICK, left_ticks);
    const float lo_x = std::min(x1, x2), hi_x = std::max(x1, x2);
    const float lo_y = std::min(y1, y2), hi_y = std::max(y1, y2);
    // Four small ticks in an interval of 10 give a step of 2, so they fall at 2, 4, 6 and 8 and
    // miss the large ticks at both ends.
    const float step = interval / static_cast<float>(style.SMALL_TICKS + 1);
    // Starting at -1 covers the stretch before the first large tick. Positions beyond either end
    // of the axis are dropped by the range test below.
    for (int j = -1; j <= n && status == kStatusGood; ++j) {
      for (int m = 1; m <= style.SMALL_TICKS && status == kStatusGood; ++m) {
        const Point p =
            at_value(first + static_cast<float>(j) * interval + static_cast<float>(m) * step);
        // Both coordinates are tested against sorted limits, so the test works for axes running in
        // either direction, and for level or upright ones.
        if (p.x < lo_x || p.x > hi_x || p.y < lo_y || p.y > hi_y) continue;
        GS_LINE(p.x, p.y, p.x + small.x, p.y + small.y, status);
      }
    }
  }
  if (status != kStatusGood) return;

  if (enumerate) {
    const float gap =
        (left_ticks == enumerate_left ? layout.Y_ENUM_GAP + style.LARGE_TICK : layout.Y_ENUM_GAP) /
        1.41f;
    const Point offset = across(gap, enumerate_left);
    const GsAxisEnum numbers = GS_YAXISENUM;
    GS_TEXTSTYLE(numbers.FONT, numbers.COLOUR, numbers.HEIGHT * 0.0166667f / sy, numbers.WIDTH,
                 numbers.SPACING, 0.0f, enumerate_left ? 3 : 1, 6, 0.0f, 1.0f, status);
    double divisor = 1.0;
    std::vector<std::string> texts;
    gs_linear_axis_numbers(numbers, first, interval, n, divisor, texts, status);
    for (int k = 0; k < n && status == kStatusGood; ++k) {
      const std::string& text = texts[static_cast<std::size_t>(k)];
      if (text.empty()) continue;
      const Point p = at_value(first + static_cast<float>(k) * interval);
      OV_TEXT(p.x + offset.x, p.y + offset.y, text, status);
    }
  }

  const GsTextStyle label_style = GS_YLABELSTYLE;
  if (!label_style.DRAWN || status != kStatusGood) return;
  const Point offset = across(layout.Y_LABEL_GAP, enumerate_left);
  // The last two arguments are the left normal of the axis, where the numbers above use (0, 1), so
  // the label follows the slant of the axis.
  GS_TEXTSTYLE(label_style.FONT, label_style.COLOUR, label_style.HEIGHT * 0.0166667f / sy,
               label_style.WIDTH, label_style.SPACING, 0.0f, 2, enumerate_left ? 5 : 1, -t2, t1,
               status);
  OV_TEXT(0.5f * (x1 + x2) + offset.x, 0.5f * (y1 + y2) + offset.y, trim_right(label), status);
}

void GS_3DHIDELINES(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float zmin, float zmax, float num_rows,
                    int max_points, float horizon_x[], float horizon_y[], int& status) {
  constexpr const char* kPos = "Subroutine GS_3DHIDELINES V0.3 ";
  if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  const int nxr = xendelm - xstrelm + 1, nyr = yendelm - ystrelm + 1;
  // Guarantees that the first row fits its column, which is why the appends for row 0 need no test
  // of their result.
  if (nxr > max_points) return st_set(status, kGsBase + 9, kPos);
  const float zr = zmax - zmin;

  // The two columns change roles after every row.
  int old_col = 0, new_col = 1;
  // Each array holds both columns one after the other, so the caller must provide 2 * max_points
  // elements in each.
  Horizon columns[2] = {Horizon(horizon_x, horizon_y, max_points),
                        Horizon(horizon_x + max_points, horizon_y + max_points, max_points)};

  int d = 0, row = ystrelm;
  float a = 0.0f, b = 0.0f;
  // Reads the row and shift stored by the last set_row(), so set_row() has to run before the
  // points of a new row are used. The clamp needs zmin not above zmax.
  auto point = [&](int x) {
    const float v = std::clamp(data[ma_index(x, row, xmaxdat)], zmin, zmax);
    return Point{static_cast<float>(x) - 0.5f + a, v + b};
  };
  auto line = [&](Point p, Point q) { GS_LINE(p.x, p.y, q.x, q.y, status); };
  auto set_row = [&](int dd) {
    d = dd;
    row = ystrelm + dd;
    // Each row moves half an element right and zr / (2 * num_rows) up. With zr = 100 and num_rows
    // = 10, row 0 has a = 0.25 and b = 2.5, and row 1 has a = 0.75 and b = 7.5.
    a = (static_cast<float>(dd) + 0.5f) * 0.5f;
    b = zr * a / num_rows;
  };

  // Row 0 whole; its points are the first horizon.
  set_row(0);
  columns[old_col].clear();
  for (int x = xstrelm; x <= xendelm && status == kStatusGood; ++x) {
    if (x < xendelm) line(point(x), point(x + 1));
    columns[old_col].append(point(x));
  }

  for (int dd = 1; dd < nyr && status == kStatusGood; ++dd) {
    set_row(dd);
    const Horizon& h = columns[old_col];
    Horizon& nh = columns[new_col];
    nh.clear();
    bool full = false;
    // After the first failed append nothing more is stored; the flag ends the scan and becomes an
    // error at the end of the row.
    auto add = [&](Point p) {
      if (!full && !nh.append(p)) full = true;
    };
    const int count = h.count();

    // Visibility of the first point against the horizon segment over it.
    const Point first = point(xstrelm);
    int j = 1;
    while (j <= count && !(h.at(j).x > first.x)) ++j;
    // Keeps jj - 1 and jj a valid pair even when the row starts before the first or after the last
    // horizon point.
    const int jj = std::clamp(j, 2, std::max(count, 2));
    int side = -999;
    if (count >= 2) {
      const Point h1 = h.at(jj - 1), h2 = h.at(jj);
      MA_POINTVECTOR(h1.x, h1.y, h2.x, h2.y, first.x, first.y, side, status);
    }
    // A first point lying on the horizon counts as visible. If no side was found, the starting
    // value -999 makes it hidden.
    bool visible = side == -1 || side == 0;
    // Three markers drive the scan: r is the first point of the visible run not yet drawn, c the
    // next horizon point not yet copied to the new horizon, and s the horizon point where the
    // search for the current segment begins.
    int r = xstrelm;
    int c = std::max(j - 1, 1);
    int s = c;

    // Draws the pending run P(r) .. P(upto), appending P(r) .. P(upto - 1).
    auto draw_run = [&](int upto) {
      // The end point of the run is left out of the horizon because the code that follows a run
      // adds it; adding it here would store it twice.
      for (int x = r; x < upto && status == kStatusGood; ++x) {
        line(point(x), point(x + 1));
        add(point(x));
      }
    };

    for (int x = xstrelm; x < xendelm && status == kStatusGood && !full; ++x) {
      Point pa = point(x);
      const Point pb = point(x + 1);
      int e = s;
      while (e < count && h.at(e).x < pb.x) ++e;
      bool pending = false;
      if (s <= e && s <= count) {
        // The height range of the horizon points around this segment settles the simple cases
        // without computing intersections.
        float hmin = h.at(s).y, hmax = hmin;
        for (int k = s + 1; k <= e; ++k) {
          hmin = std::min(hmin, h.at(k).y);
          hmax = std::max(hmax, h.at(k).y);
        }
        // Nothing is drawn yet: the segment joins the run starting at r, which is drawn when the
        // row dips below the horizon or ends.
        if (visible && pb.y >= hmax) {
          // stays visible
        } else if (!visible && pb.y <= hmin) {
          r = x + 1;
        } else {
          bool crossed = false;
          for (int m = s; m < e && status == kStatusGood; ++m) {
            const Point hm = h.at(m), hn = h.at(m + 1);
            int code = -1;
            float xi = 0.0f, yi = 0.0f;
            MA_INTERSECT(pa.x, pa.y, pb.x, pb.y, hm.x, hm.y, hn.x, hn.y, code, xi, yi, status);
            // A crossing at pb is left to the next segment, where it is the start point, so it is
            // not counted twice. Because pa moves to the crossing when the row reappears,
            // crossings further left are ignored from then on.
            if (code != 0 || xi < pa.x || xi >= pb.x || xi < hm.x || xi > hn.x ||
                yi > std::max(hm.y, hn.y))
              continue;
            crossed = true;
            if (visible) {
              // The row goes behind the horizon here. The finished run and the piece up to the
              // crossing are drawn and stored, and from horizon point m + 1 on the old outline
              // takes over.
              draw_run(x);
              add(pa);
              add({xi, yi});
              line(pa, {xi, yi});
              visible = false;
              pending = false;
              c = m + 1;
              r = x + 1;
            } else {
              // The row comes out from behind the horizon here. The old outline up to point m is
              // copied first, then the crossing becomes the new start of the segment, to be drawn
              // after the loop unless the row disappears again.
              for (int k = c; k <= m; ++k) add(h.at(k));
              visible = true;
              c = m + 1;
              pa = {xi, yi};
              pending = true;
            }
          }
          if (!crossed && !visible) r = x + 1;
        }
      }
      // Draws the visible remainder from the last crossing to pb. The run restarts at pb, which is
      // stored later with that run.
      if (pending) {
        line(pa, pb);
        add(pa);
        r = x + 1;
      }
      // The search stopped at the first horizon point at or beyond pb; stepping back makes the
      // next one start on the horizon segment that contains pb. With horizon points at 1.75 and
      // 2.75 and pb at 2.25, s returns to the point at 1.75.
      s = e;
      while (s > 1 && h.at(s).x > pb.x) --s;
    }

    if (status == kStatusGood && !full) {
      const Point last = point(xendelm);
      if (visible) {
        draw_run(xendelm);
        add(last);
      } else {
        for (int k = c; k <= count; ++k) add(h.at(k));
      }
      // This is zr below zmin, lower than any clamped row value. The two points drop the outline
      // at the right end of the row, so that later rows, which reach further right, are not hidden
      // there.
      const float below = 2.0f * zmin - zmax;
      add({last.x, below});
      add({last.x + num_rows, below});
    }
    // The rows drawn so far stay on the page; only the remaining ones are given up.
    if (full) return st_set(status, kGsBase + 9, kPos);
    IO_ISWAP(old_col, new_col, status);
  }
}

void GS_3DLINES(bool hidden, int xmaxdat, int ymaxdat, const float data[],
                const float* /*xaxis*/, const float* /*yaxis*/, int xstrelm, int ystrelm,
                int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                std::string_view ylabel, std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine GS_3DLINES V0.3 ";
  if (!region_ok(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  IO_WRITE("WARNING: The hidden line removal algorithm is not perfect, (probably", status);
  IO_WRITE("         owing to rounding errors) sometimes it is known to draw lines", status);
  IO_WRITE("         where they should not appear.", status);
  IO_WRITE(" ", status);

  GS_BACKGROUND(status);
  const Gs3dStyle style3d = GS_DB_3DSTYLE;
  // Kept as a helper because the axis routines set a line style of their own, so it is applied
  // again before the rows are drawn.
  auto row_style = [&] { GS_LINESTYLE(1, 2.0f * style3d.LINE_WIDTH, kGsBlack, status); };
  row_style();
  GS_FILLSTYLE(1, style3d.FILL_COLOUR, status);

  int mode = 0;
  float user_min = 0.0f, user_max = 0.0f;
  // The mode decides which limits come from the user and which from the data of the region; a mode
  // not listed takes both from the data.
  GS_INQ_IMAGESCALE(mode, user_min, user_max, status);
  float zmin = 0.0f, zmax = 0.0f;
  switch (mode) {
    case kGsScaleUser:
      zmin = user_min;
      zmax = user_max;
      break;
    case kGsScaleUserMinimum:
      zmin = user_min;
      MA_RMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmax, status);
      break;
    case kGsScaleUserMaximum:
      MA_RMIN(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, status);
      zmax = user_max;
      break;
    case kGsScaleWeakPeaks:
      MA_DIFZSCALE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax,
                   status);
      break;
    default:
      MA_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax, status);
      break;
  }
  const int nyr = yendelm - ystrelm + 1;
  const float half_rows = 0.5f * static_cast<float>(nyr);
  const float zr = zmax - zmin;
  const float wxmin = static_cast<float>(xstrelm - 1);
  // For X 1 to 100, 20 rows and heights 0 to 50, the window runs from 0 to 110 in X and 0 to 75 in
  // Y.
  const float wxmax = static_cast<float>(xendelm) + half_rows;
  const float wymax = zmax + 0.5f * zr;

  // The frame round the first row, and the oblique axis.
  GS_SET_DDR(wxmin, zmin, static_cast<float>(xendelm), zmax, status);
  GS_SET_DDDR(wxmin, zmin, static_cast<float>(xendelm), zmax, status);
  OV_DATAWINDOW(wxmin, zmin, wxmax, wymax, status);
  if (status != kStatusGood) return;
  int x_axes = 0, y_axes = 0;
  GS_INQ_AXESSTYLE(x_axes, y_axes, status);
  GS_SET_AXESSTYLE(1, 1, status);
  GS_AXISFRAME(status);
  GS_XLABEL(xlabel, status);
  // The upright axis carries the heights and so takes zlabel; ylabel goes to the oblique row axis.
  GS_YLABEL(zlabel, status);
  GS_3DYAXIS(static_cast<float>(xendelm), zmin, static_cast<float>(xendelm) + half_rows,
             zmin + 0.5f * zr, static_cast<float>(ystrelm - 1), static_cast<float>(yendelm),
             false, true, false, ylabel, status);
  // A separate status puts the caller's axes style back even when drawing the frame has failed.
  int s = kStatusGood;
  GS_SET_AXESSTYLE(x_axes, y_axes, s);

  GS_SET_DDR(wxmin, zmin, wxmax, wymax, status);
  GS_SET_DDDR(wxmin, zmin, wxmax, wymax, status);
  OV_DATAWINDOW(wxmin, zmin, wxmax, wymax, status);
  OV_CLIPWINDOW(wxmin, zmin, wxmax, wymax, status);
  OV_CLIP(true, status);
  row_style();

  if (hidden) {
    void* hx = nullptr;
    void* hy = nullptr;
    // Room for two horizon columns, as GS_3DHIDELINES expects.
    const std::size_t bytes = 2u * kHorizonPoints * sizeof(float);
    IO_MALLOC(bytes, hx, status);
    IO_MALLOC(bytes, hy, status);
    GS_3DHIDELINES(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, zmin, zmax,
                   static_cast<float>(nyr), kHorizonPoints, static_cast<float*>(hx),
                   static_cast<float*>(hy), status);
    // The arrays are released with their own status, so an error in the rows does not leave them
    // allocated.
    int free_status = kStatusGood;
    if (hx != nullptr) IO_FREE(hx, free_status);
    if (hy != nullptr) IO_FREE(hy, free_status);
  } else {
    for (int d = 0; d < nyr && status == kStatusGood; ++d) {
      const int row = ystrelm + d;
      const float dx = 0.5f * static_cast<float>(d);
      // The shift follows the slope of the oblique axis. With 20 rows and zr = 50, row d = 10
      // moves 5 right and 12.5 up, halfway along an axis that runs 10 right and 25 up. Heights are
      // not limited here, so the clip window cuts those outside the range.
      const float dy = zr * 0.5f * static_cast<float>(d) / static_cast<float>(nyr);
      for (int x = xstrelm; x < xendelm && status == kStatusGood; ++x)
        GS_LINE(static_cast<float>(x) + dx, data[ma_index(x, row, xmaxdat)] + dy,
                static_cast<float>(x + 1) + dx, data[ma_index(x + 1, row, xmaxdat)] + dy,
                status);
    }
  }
  // Clipping off again on every way out of the rows.
  int clip_status = kStatusGood;
  OV_CLIP(false, clip_status);
  // Title and annotation come after clipping is off, so the data window does not cut them.
  GS_TITLE(title, status);
  GS_ATEXT(status);
  GS_ARROWS(status);
  GS_ALABELS(status);
  GS_UPDATE(status);
}
