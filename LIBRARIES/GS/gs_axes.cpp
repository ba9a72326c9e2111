// Automatic ticks, linear and logarithmic axes, the axis frame and grids.
#include "gs_axes.h"

#include <cmath>

#include "gs_axis_enum.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "internal/gs_setting.h"
#include "ma.h"
#include "ov.h"

namespace {

// A line across the axis at T along it, from A to B across it.
void cross_line(bool along_x, float t, float a, float b, int& status) {
  // When along_x is true T is an x value and the line runs vertically: T = 3, A = 0, B = 1 joins
  // (3, 0) to (3, 1). Otherwise the coordinates change places.
  float x[2], y[2];
  if (along_x) {
    x[0] = x[1] = t;
    y[0] = a;
    y[1] = b;
  } else {
    y[0] = y[1] = t;
    x[0] = a;
    x[1] = b;
  }
  OV_POLYLINE(2, x, y, status);
}

void tick(bool x_axis, float t, float position, float length, bool negative, bool positive,
          int& status) {
  // The flags choose the sides of the axis the tick reaches to. At position 0 with length 0.1,
  // negative alone gives -0.1 to 0, both flags give -0.1 to 0.1, and neither gives a line without
  // length.
  cross_line(x_axis, t, negative ? position - length : position,
             positive ? position + length : position, status);
}

void scaling(float& xscale, float& yscale, int& status) {
  OV_INQ_SCALING(xscale, yscale, status);
  // Tick lengths and gaps are divided by these factors, so zero is replaced by 1.
  if (xscale == 0.0f) xscale = 1.0f;
  if (yscale == 0.0f) yscale = 1.0f;
}

}  // namespace

// Gives the first whole decade at or above axis_min. The cast drops the fraction towards zero,
// which already rounds negative values up, so the tolerance is added for the others alone. With
// 0.9999, 1.2 gives 2, 1.0 gives 1 and -1.5 gives -1. A value just above a decade, such as
// 2.00005, still counts as 2.
int gs_first_decade(float axis_min, float tolerance) {
  return axis_min >= 0.0f ? static_cast<int>(axis_min + tolerance) : static_cast<int>(axis_min);
}

int gs_last_decade(float axis_max, float tolerance) {
  return axis_max >= 0.0f ? static_cast<int>(axis_max) : static_cast<int>(axis_max - tolerance);
}

// Ticks set by hand come back unchanged. Automatic ones are computed for this range and stored
// with the automatic flag still on, so the stored settings agree with what is drawn and a later
// call for another range computes them again.
GsLargeTicks gs_axis_ticks(bool x_axis, float axis_min, float axis_max, int& status) {
  GsLargeTicks t = x_axis ? GS_XLTICKS : GS_YLTICKS;
  if (t.AUTOMATIC) {
    GS_CAL_TICKS(axis_min, axis_max, t.FIRST, t.INTERVAL, t.NUMBER, status);
    if (x_axis)
      GS_SET_XLTICKS(true, t.FIRST, t.INTERVAL, t.NUMBER, status);
    else
      GS_SET_YLTICKS(true, t.FIRST, t.INTERVAL, t.NUMBER, status);
  }
  return t;
}

void GS_CAL_TICKS(float axis_min, float axis_max, float& first_tick, float& tick_interval,
                  int& num_ticks, int& status) {
  // An empty or reversed range is refused before the outputs are touched, so they keep the values
  // the caller had in them.
  if (!gs_accepts(GS_POSITION(GS_CAL_TICKS), status, {{axis_min >= axis_max, 13}})) return;
  const double lo = axis_min, hi = axis_max;
  const double range = hi - lo;
  // Aims at about ten intervals and rounds the step up to 1, 2, 5 or 10 times p. For 0 to 7 the
  // rough step is 0.7; with p = 0.1, r is 7, the factor 10 and the interval 1, which gives eight
  // ticks from 0 to 7.
  const double rough = range / 10.0;
  const double p = MA_DMULTIPLIER(rough);
  const double r = rough / p;
  // The limits lie five per cent above 1, 2 and 5, so a ratio slightly over a round value keeps
  // the finer step.
  const double factor = r <= 1.05 ? 1.0 : r <= 2.1 ? 2.0 : r <= 5.25 ? 5.0 : 10.0;
  const double interval = factor * p;
  // Rounding picks the nearest multiple of the interval, which may lie below lo. It is then moved
  // up one step, unless it is short by no more than a ten-thousandth of the range, so a tick on
  // the axis end survives rounding errors. With interval 1, lo = 0.3 gives 0 and then 1.
  double first = std::round(lo / interval) * interval;
  if (lo - first > range / 10000.0) first += interval;
  // The small addition keeps the last tick when the quotient comes out as, say, 6.999999 instead
  // of 7. The final 1 counts the first tick itself.
  num_ticks = static_cast<int>((hi - first) / interval + 0.00001) + 1;
  first_tick = static_cast<float>(first);
  tick_interval = static_cast<float>(interval);
}

void GS_LINTICKS(bool x_axis, float axis_min, float axis_max, float position, float first_tick,
                 float tick_interval, int num_ticks, int num_small, bool ticks_negative,
                 bool ticks_positive, float large_length, float small_length, int& status) {
  if (!gs_accepts(GS_POSITION(GS_LINTICKS), status,
                  {{axis_min >= axis_max, 13},
                   {num_ticks < 0 || num_small < 0 || num_small > 100, 17},
                   {large_length < 0.0f || small_length < 0.0f, 21}}))
    return;
  if (x_axis)
    GS_LINE(axis_min, position, axis_max, position, status);
  else
    GS_LINE(position, axis_min, position, axis_max, status);
  // Large ticks are drawn as given, with no test against the axis ends, so the caller's first tick
  // and count must fit the range. Multiplying by the index avoids the drift of repeated addition.
  for (int i = 0; i < num_ticks; ++i)
    tick(x_axis, first_tick + static_cast<float>(i) * tick_interval, position, large_length,
         ticks_negative, ticks_positive, status);
  if (num_small <= 0) return;
  // Small ticks split an interval into num_small + 1 parts: 4 small ticks in an interval of 1 lie
  // 0.2 apart.
  const float step = tick_interval / static_cast<float>(num_small + 1);
  // Starting one interval early and ending one late fills the partial intervals at both ends of
  // the axis, and the range test drops what falls outside. With first tick 1, interval 1, 4 small
  // ticks and an axis from 0.5, the pass for j = -1 draws 0.6 and 0.8.
  for (int j = -1; j <= num_ticks; ++j)
    for (int k = 1; k <= num_small; ++k) {
      const float s = first_tick + static_cast<float>(j) * tick_interval +
                      static_cast<float>(k) * step;
      if (s >= axis_min && s <= axis_max)
        tick(x_axis, s, position, small_length, ticks_negative, ticks_positive, status);
    }
}

void GS_ALOGTICKS(bool x_axis, float axis_min, float axis_max, float position,
                  bool ticks_negative, bool ticks_positive, float large_length,
                  float small_length, int& status) {
  if (!gs_accepts(GS_POSITION(GS_ALOGTICKS), status,
                  {{axis_min >= axis_max, 13},
                   {large_length < 0.0f || small_length < 0.0f, 21}}))
    return;
  if (x_axis)
    GS_LINE(axis_min, position, axis_max, position, status);
  else
    GS_LINE(position, axis_min, position, axis_max, status);
  // The axis runs in decimal logarithms, so whole numbers are the decades and 2 stands for 100.
  const int first = gs_first_decade(axis_min, 0.9999f);
  const int last = gs_last_decade(axis_max, 0.9999f);
  for (int d = first; d <= last; ++d)
    tick(x_axis, static_cast<float>(d), position, large_length, ticks_negative, ticks_positive,
         status);
  // From 22 decade ticks upwards the small ticks are left out.
  if (last - first > 20) return;
  // The extra decade on each side covers the partial decades at the ends. It also serves an axis
  // with no whole decade: for 0.2 to 0.8 first is 1 and last is 0, so no large tick is drawn, yet
  // decades 0 and 1 are still searched for small ones.
  for (int d = first - 1; d <= last + 1; ++d)
    for (float lk : kGsLog10Of) {
      const float s = static_cast<float>(d) + lk;
      if (s >= axis_min && s <= axis_max)
        tick(x_axis, s, position, small_length, ticks_negative, ticks_positive, status);
    }
}

void GS_LINAXIS(bool x_axis, float axis_min, float axis_max, float position, float first_tick,
                float tick_interval, int num_ticks, bool ticks_negative, bool ticks_positive,
                bool enumerate, bool below_left, int& status) {
  if (!gs_accepts(GS_POSITION(GS_LINAXIS), status,
                  {{axis_min >= axis_max, 13}, {num_ticks < 0, 17}}))
    return;
  const GsAxisStyle style = x_axis ? GS_HAXESSTYLE : GS_VAXESSTYLE;
  float xscale = 1.0f, yscale = 1.0f;
  scaling(xscale, yscale, status);
  // Ticks stand at right angles to their axis, so those of an X axis are measured along Y and
  // divided by yscale, and the other way round.
  const float across = x_axis ? yscale : xscale;
  GS_LINESTYLE(style.LINE_TYPE, style.LINE_WIDTH, style.COLOUR, status);
  GS_LINTICKS(x_axis, axis_min, axis_max, position, first_tick, tick_interval, num_ticks,
              style.SMALL_TICKS, ticks_negative, ticks_positive, style.LARGE_TICK / across,
              style.SMALL_TICK / across, status);
  if (!enumerate) return;
  // The gap is a page distance turned into world units across the axis. A gap of 0.02 at a scale
  // of 0.1 puts the numbers 0.2 world units from the axis, on the side below_left chooses.
  const float gap = (x_axis ? GS_GRAPHLAYOUT.X_ENUM_GAP : GS_GRAPHLAYOUT.Y_ENUM_GAP) / across;
  GS_LINAXENUM(x_axis, first_tick, tick_interval, num_ticks,
               below_left ? position - gap : position + gap, below_left, status);
}

void GS_ALOGAXIS(bool x_axis, int mode, float axis_min, float axis_max, float position,
                 bool ticks_negative, bool ticks_positive, bool enumerate, bool below_left,
                 int& status) {
  if (!gs_accepts(GS_POSITION(GS_ALOGAXIS), status, {{axis_min >= axis_max, 13}})) return;
  const GsAxisStyle style = x_axis ? GS_HAXESSTYLE : GS_VAXESSTYLE;
  float xscale = 1.0f, yscale = 1.0f;
  scaling(xscale, yscale, status);
  const float across = x_axis ? yscale : xscale;
  GS_LINESTYLE(style.LINE_TYPE, style.LINE_WIDTH, style.COLOUR, status);
  GS_ALOGTICKS(x_axis, axis_min, axis_max, position, ticks_negative, ticks_positive,
               style.LARGE_TICK / across, style.SMALL_TICK / across, status);
  if (!enumerate) return;
  // The numbers are placed as in GS_LINAXIS; mode has no effect on the line or the ticks and
  // matters to the enumeration alone.
  const float gap = (x_axis ? GS_GRAPHLAYOUT.X_ENUM_GAP : GS_GRAPHLAYOUT.Y_ENUM_GAP) / across;
  GS_ALOGAXENUM(x_axis, mode, axis_min, axis_max, below_left ? position - gap : position + gap,
                below_left, status);
}

void GS_AXISFRAME(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_AXISFRAME))) return;
  const GsRegion r = GS_DDDR;
  const GsAxesStyle axes = GS_AXESSTYLE;
  const GsFlags4 frame = GS_DAT_FRAME;
  const bool x_linear = GS_AXESLOGLIN.A, y_linear = GS_AXESLOGLIN.B;

  // One axis of a direction: along X at POSITION or along Y.
  auto axis = [&](bool x_axis, bool is_linear, float lo, float hi, float position,
                  bool negative, bool positive, bool enumerate, bool below_left) {
    // The lambda shares the caller's status, so the first failing axis stops those after it.
    if (status != kStatusGood) return;
    if (is_linear) {
      // Opposite axes ask for ticks over the same range, so their ticks line up across the frame.
      const GsLargeTicks t = gs_axis_ticks(x_axis, lo, hi, status);
      GS_LINAXIS(x_axis, lo, hi, position, t.FIRST, t.INTERVAL, t.NUMBER, negative, positive,
                 enumerate, below_left, status);
    } else {
      GS_ALOGAXIS(x_axis, 2, lo, hi, position, negative, positive, enumerate, below_left,
                  status);
    }
  };
  // X: ticks outside are below the bottom axis; the top axis swaps sides.
  axis(true, x_linear, r.XMIN, r.XMAX, r.YMIN, frame.B, frame.A, true, true);
  // Style 0 draws the top axis with numbers, 2 draws it without them, and other values leave it
  // out. The bottom axis does not depend on this setting.
  if (axes.X == 0 || axes.X == 2)
    axis(true, x_linear, r.XMIN, r.XMAX, r.YMAX, frame.A, frame.B, axes.X == 0, false);
  axis(false, y_linear, r.YMIN, r.YMAX, r.XMIN, frame.D, frame.C, true, true);
  // The right axis follows the same codes. Its tick flags change places against the left axis,
  // because outside now lies on the positive side.
  if (axes.Y == 0 || axes.Y == 2)
    axis(false, y_linear, r.YMIN, r.YMAX, r.XMAX, frame.C, frame.D, axes.Y == 0, false);
}

void GS_LINGRID(bool horizontal, float axis_min, float axis_max, float first_tick,
                float tick_interval, int num_ticks, int num_small, float cross_min,
                float cross_max, int& status) {
  if (!gs_accepts(GS_POSITION(GS_LINGRID), status, {{num_ticks < 0, 17}})) return;
  const GsLineStyle coarse = horizontal ? GS_HCOARSEGRID : GS_VCOARSEGRID;
  GS_LINESTYLE(coarse.LINE_TYPE, coarse.LINE_WIDTH, coarse.COLOUR, status);
  // Horizontal lines are placed along Y and run across X.
  const bool along_x = !horizontal;
  // Coarse lines follow the given ticks without a range test, while the fine lines below are held
  // to the axis range.
  for (int i = 0; i < num_ticks; ++i)
    cross_line(along_x, first_tick + static_cast<float>(i) * tick_interval, cross_min, cross_max,
               status);
  if (num_small <= 0) return;
  const GsLineStyle fine = horizontal ? GS_HFINEGRID : GS_VFINEGRID;
  GS_LINESTYLE(fine.LINE_TYPE, fine.LINE_WIDTH, fine.COLOUR, status);
  // The spacing matches that of the small ticks in GS_LINTICKS, and the loop again reaches one
  // interval past both ends, so fine lines meet the small ticks when both get the same values.
  const float step = tick_interval / static_cast<float>(num_small + 1);
  for (int j = -1; j <= num_ticks; ++j)
    for (int k = 1; k <= num_small; ++k) {
      const float s = first_tick + static_cast<float>(j) * tick_interval +
                      static_cast<float>(k) * step;
      if (s >= axis_min && s <= axis_max) cross_line(along_x, s, cross_min, cross_max, status);
    }
}

void GS_ALOGGRID(bool horizontal, float x_min, float y_min, float x_max, float y_max, bool fine,
                 int& status) {
  if (!gs_accepts(GS_POSITION(GS_ALOGGRID), status,
                  {{x_min >= x_max, 13}, {y_min >= y_max, 14}}))
    return;
  // lo and hi bound the direction the lines are stepped along, and the cross values are where each
  // line starts and ends. Horizontal lines therefore step through Y and run from x_min to x_max.
  const float lo = horizontal ? y_min : x_min, hi = horizontal ? y_max : x_max;
  const float cross_min = horizontal ? x_min : y_min, cross_max = horizontal ? x_max : y_max;
  const bool along_x = !horizontal;
  const GsLineStyle coarse = horizontal ? GS_HCOARSEGRID : GS_VCOARSEGRID;
  GS_LINESTYLE(coarse.LINE_TYPE, coarse.LINE_WIDTH, coarse.COLOUR, status);
  const int first = gs_first_decade(lo, 0.99999f);
  const int last = gs_last_decade(hi, 0.99999f);
  for (int d = first; d <= last; ++d)
    cross_line(along_x, static_cast<float>(d), cross_min, cross_max, status);
  // Fine lines are left out under the same decade limit as the small ticks of GS_ALOGTICKS, so a
  // very long axis does not fill the region with lines.
  if (!fine || last - first > 20) return;
  const GsLineStyle style = horizontal ? GS_HFINEGRID : GS_VFINEGRID;
  GS_LINESTYLE(style.LINE_TYPE, style.LINE_WIDTH, style.COLOUR, status);
  for (int d = first - 1; d <= last + 1; ++d)
    for (float lk : kGsLog10Of) {
      const float s = static_cast<float>(d) + lk;
      if (s >= lo && s <= hi) cross_line(along_x, s, cross_min, cross_max, status);
    }
}

void GS_GRID(int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_GRID))) return;
  const GsRegion r = GS_DDDR;
  const bool x_linear = GS_AXESLOGLIN.A, y_linear = GS_AXESLOGLIN.B;
  const GsFlags4 grid = GS_GRIDSTYLE;
  if (grid.A) {
    if (y_linear) {
      // Horizontal lines belong to the vertical axis, so its count of small ticks sets the number
      // of fine lines per interval. A count of 0 makes GS_LINGRID stop after the coarse lines.
      const int fine = grid.C ? GS_VAXESSTYLE.SMALL_TICKS : 0;
      // The ticks come from the same settings and region as in GS_AXISFRAME, so grid lines and
      // axis ticks coincide whichever is drawn first.
      const GsLargeTicks t = gs_axis_ticks(false, r.YMIN, r.YMAX, status);
      GS_LINGRID(true, r.YMIN, r.YMAX, t.FIRST, t.INTERVAL, t.NUMBER, fine, r.XMIN, r.XMAX,
                 status);
    } else {
      GS_ALOGGRID(true, r.XMIN, r.YMIN, r.XMAX, r.YMAX, grid.C, status);
    }
  }
  // Vertical lines take their positions from the X axis in the same way, with D switching their
  // fine lines.
  if (grid.B) {
    if (x_linear) {
      const int fine = grid.D ? GS_HAXESSTYLE.SMALL_TICKS : 0;
      const GsLargeTicks t = gs_axis_ticks(true, r.XMIN, r.XMAX, status);
      GS_LINGRID(false, r.XMIN, r.XMAX, t.FIRST, t.INTERVAL, t.NUMBER, fine, r.YMIN, r.YMAX,
                 status);
    } else {
      GS_ALOGGRID(false, r.XMIN, r.YMIN, r.XMAX, r.YMAX, grid.D, status);
    }
  }
}
