// Curve markers and error boxes.
#include "gs_markers.h"

#include <algorithm>

#include "gs_colours.h"
#include "gs_curve_style.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "ov.h"

namespace {

// Draws curve symbols and error boxes point by point. Both public routines check the array size,
// clip the requested element range to it, then loop until the range ends or the status turns bad.
// Markers take their look from the curve's slot and set their own line and fill styles, while
// error boxes set none and use whatever line style is current. The two-point helper here serves
// the crosses and the plain error bars.
void line(float x1, float y1, float x2, float y2, int& status) {
  const float x[2] = {x1, x2}, y[2] = {y1, y2};
  OV_POLYLINE(2, x, y, status);
}

// The points STR_ELM to END_ELM that lie inside the arrays.
bool element_range(int max_dat, int str_elm, int end_elm, int& first, int& last) {
  first = std::max(str_elm, 1);
  last = std::min(end_elm, max_dat);
  return first <= last;
}

}  // namespace

void GS_MARKERS(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                int curve, int& status) {
  if (!gs_accepts(GS_POSITION(GS_MARKERS), status, {{max_dat <= 0, 1}})) return;
  int type = 0, colour = 0, fill_colour = 0;
  float size = 0.0f, width = 0.0f;
  bool filled = false;
  GS_INQ_CURVEMARKERS(curve, type, colour, size, status);
  GS_INQ_CURVESOFTMARKERS(curve, width, filled, fill_colour, status);
  if (status != kStatusGood) return;
  int first = 0, last = 0;
  if (!element_range(max_dat, str_elm, end_elm, first, last)) return;
  if (type == 1) {
    GS_MARKERSTYLE(1, size, colour, status);
    // The dots go out in one call, so the 1-based first element becomes a pointer offset: 3 to 5
    // passes 3 points starting at x + 2.
    OV_POLYMARKER(last - first + 1, x + (first - 1), y + (first - 1), status);
    return;
  }
  if (type < 2 || type > 13) return;
  float xscale = 1.0f, yscale = 1.0f;
  OV_INQ_SCALING(xscale, yscale, status);
  // A zero scale would make the divisions below fail, so it counts as 1.
  if (xscale == 0.0f) xscale = 1.0f;
  if (yscale == 0.0f) yscale = 1.0f;
  // Dividing by each axis's own scale keeps the marker's page shape: size 2 with an x scale of 4
  // gives 0.01 / 4 = 0.0025 world units.
  const float hx = size * 0.005f / xscale, hy = size * 0.005f / yscale;
  // Half the square root of 3, which makes the triangles equilateral on the page.
  const float k = 0.8660250f * hx;
  // 1 / sqrt(2) puts the ends of the diagonals on the circle of the same size.
  const float dx = 0.7071f * hx, dy = 0.7071f * hy;
  // The size loses its fraction first: 3.9 gives 27 segments, 1 is raised to 12 and 30 is held at
  // 199.
  const int segments = std::clamp(9 * static_cast<int>(size), 12, 199);
  GS_LINESTYLE(1, width, colour, status);
  GS_FILLSTYLE(1, fill_colour, status);
  if (status != kStatusGood) return;

  for (int i = first - 1; i < last && status == kStatusGood; ++i) {
    const float px = x[i], py = y[i];
    auto cross = [&] {
      line(px - dx, py - dy, px + dx, py + dy, status);
      line(px - dx, py + dy, px + dx, py - dy, status);
    };
    auto plus = [&] {
      line(px - hx, py, px + hx, py, status);
      line(px, py - hy, px, py + hy, status);
    };
    auto circle = [&] { GS_ELLIPSE(px, py, hx, hy, true, filled, segments, status); };
    auto up = [&](bool outline, bool fill) {
      GS_TRIANGLE(px, py + hy, px + k, py - 0.5f * hy, px - k, py - 0.5f * hy, outline, fill,
                  status);
    };
    auto down = [&](bool outline, bool fill) {
      GS_TRIANGLE(px, py - hy, px + k, py + 0.5f * hy, px - k, py + 0.5f * hy, outline, fill,
                  status);
    };
    switch (type) {
      case 2: cross(); break;
      case 3: plus(); cross(); break;
      case 4: circle(); break;
      case 5: plus(); break;
      case 6: GS_RECTANGLE(px - dx, py - dy, px + dx, py + dy, true, filled, status); break;
      case 7: GS_KITE(px, py, px + hx, py, px, py + hy, true, filled, status); break;
      case 8: up(true, filled); break;
      case 9: down(true, filled); break;
      case 10:
        // When filled, the second triangle's fill would hide part of the first one's outline, so
        // that outline is left until last.
        up(!filled, filled);
        down(true, filled);
        if (filled) up(true, false);
        break;
      case 11: circle(); cross(); break;
      case 12: circle(); plus(); break;
      case 13:
        OV_LINECOLOUR(gs_colour_index(fill_colour), status);
        plus();
        // Back to the curve's colour, since the plus was drawn in the fill colour.
        OV_LINECOLOUR(gs_colour_index(colour), status);
        cross();
        break;
      default: break;
    }
  }
}

void GS_XYERRORBARS(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                    const float x_err_low[], const float x_err_high[], const float y_err_low[],
                    const float y_err_high[], bool x_errors, bool y_errors, int box_type,
                    int& status) {
  if (!gs_accepts(GS_POSITION(GS_XYERRORBARS), status, {{max_dat <= 0, 1}})) return;
  int first = 0, last = 0;
  if (!element_range(max_dat, str_elm, end_elm, first, last)) return;
  // A box needs both errors; with only one of them the box type is ignored and bars are drawn.
  if (box_type != 0 && x_errors && y_errors) {
    if (box_type != 1 && box_type != 2) return;
    for (int i = first - 1; i < last && status == kStatusGood; ++i) {
      // The errors are distances from the point, not limits: x 5 with errors 1 and 2 spans 4 to 7.
      const float l = x[i] - x_err_low[i], r = x[i] + x_err_high[i];
      const float b = y[i] - y_err_low[i], t = y[i] + y_err_high[i];
      if (box_type == 1) {
        // The corners sit level with the point itself, so unequal errors give a lopsided kite; the
        // fifth point closes it.
        const float px[5] = {l, x[i], r, x[i], l}, py[5] = {y[i], t, y[i], b, y[i]};
        OV_POLYLINE(5, px, py, status);
      } else {
        const float px[5] = {l, r, r, l, l}, py[5] = {t, t, b, b, t};
        OV_POLYLINE(5, px, py, status);
      }
    }
    return;
  }
  if (x_errors)
    for (int i = first - 1; i < last && status == kStatusGood; ++i)
      line(x[i] - x_err_low[i], y[i], x[i] + x_err_high[i], y[i], status);
  if (y_errors)
    for (int i = first - 1; i < last && status == kStatusGood; ++i)
      line(x[i], y[i] - y_err_low[i], x[i], y[i] + y_err_high[i], status);
}
