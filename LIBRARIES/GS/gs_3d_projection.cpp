// Perspective projection, 3-D primitives and linear 3-D axes.
#include "gs_3d_projection.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gs_axes.h"
#include "gs_axis_enum.h"
#include "gs_display_style.h"
#include "gs_graph_style.h"
#include "gs_shapes.h"
#include "io.h"
#include "ov.h"

namespace {

// Both limits size the fixed arrays of the primitives below, so a point count has to be checked
// against them before any projection writes into those arrays.
constexpr int kMaxLinePoints = 200;
constexpr int kMaxAreaPoints = 20;

// Projects N points into PX, PY; false when one of them has no image.
bool project_all(int n, const float x[], const float y[], const float z[], float px[],
                 float py[]) {
  // Points before the failing one are already written when this returns false, so the callers drop
  // both arrays and draw nothing.
  for (int i = 0; i < n; ++i)
    if (!gs_3d_project(x[i], y[i], z[i], px[i], py[i])) return false;
  return true;
}

// The point at POSITION along AXIS with the other coordinates C1, C2.
std::array<float, 3> axis_point(int axis, float position, float c1, float c2) {
  // Axis 2 at position 5 with c1 = 1, c2 = 3 gives (1, 5, 3). A number other than 1 or 2 is taken
  // as z; GS_3LINTICKS refuses numbers outside 1 to 3 before it comes here.
  if (axis == 1) return {position, c1, c2};
  if (axis == 2) return {c1, position, c2};
  return {c1, c2, position};
}

// The direction normalised; false for a zero direction (plain 9999).
bool unit_direction(float& dx, float& dy, float& dz, int& status, const char* position) {
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Written as a negated comparison so that a NaN length is refused together with zero, before the
  // division.
  if (!(length > 0.0f)) {
    st_set(status, 9999, position);
    return false;
  }
  // (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). With unit length, a tick length or number
  // distance multiplied by the direction is a true distance in world units.
  dx /= length;
  dy /= length;
  dz /= length;
  return true;
}

// Runs from the axis point along (dx, dy, dz). The caller must have normalised the direction, or
// the tick comes out scaled by its length.
void tick(int axis, float position, float c1, float c2, float dx, float dy, float dz,
          float length, int& status) {
  const auto p = axis_point(axis, position, c1, c2);
  GS_3LINE(p[0], p[1], p[2], p[0] + length * dx, p[1] + length * dy, p[2] + length * dz,
           status);
}

}  // namespace

// Reads the shared view geometry afresh on each call, so the points of one picture match only
// while that geometry stays unchanged. The results go to locals first, which keeps px and py
// untouched on failure.
bool gs_3d_project(float x, float y, float z, float& px, float& py) {
  const Gs3dView& view = GS_DB_3DVIEW;
  const auto& d = view.DERIVED;  // c1, s1, c2, s2, c2c1, c2s1, s2c1, s2s1
  // The offsets are added before the rotation, so the picture turns about the point whose
  // coordinates are the negated offsets, and that point lands at (0, 0).
  const float xo = x + view.X_OFFSET, yo = y + view.Y_OFFSET, zo = z + view.Z_OFFSET;
  const float u = xo * d[0] - yo * d[1];
  const float w = xo * d[5] + yo * d[4] - zo * d[3];
  const float v = xo * d[7] + yo * d[6] + zo * d[2];
  // With a distance of 10, u = 4 and w = 10, the depth is 20 and the image lies at 10 * 4 / 20 =
  // 2, half of u. At w = -10 the depth is 0 and there is no image.
  const float depth = view.DISTANCE + w;
  // The negated form refuses a NaN depth as well as one at or below zero.
  if (!(depth > 0.0f)) return false;
  const float qx = view.DISTANCE * u / depth, qy = view.DISTANCE * v / depth;
  // A tiny positive depth can still overflow the quotient; such a point counts as having no image
  // instead of passing infinity to the device.
  if (!std::isfinite(qx) || !std::isfinite(qy)) return false;
  px = qx;
  py = qy;
  return true;
}

void GS_3POLYLINE(int n, const float x[], const float y[], const float z[], int& status) {
  constexpr const char* kPos = "Function GS_3POLYLINE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kGsBase + 17, kPos);
  if (n > kMaxLinePoints) return st_set(status, kGsBase + 9, kPos);
  std::array<float, kMaxLinePoints> px{}, py{};
  // A point without an image drops the whole line and leaves the status as it was, so loops that
  // stop on a bad status carry on with their next line.
  if (!project_all(n, x, y, z, px.data(), py.data())) return;
  OV_POLYLINE(n, px.data(), py.data(), status);
}

void GS_3FILLAREA(int n, const float x[], const float y[], const float z[], int& status) {
  constexpr const char* kPos = "Function GS_3FILLAREA V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kGsBase + 17, kPos);
  if (n > kMaxAreaPoints) return st_set(status, kGsBase + 9, kPos);
  std::array<float, kMaxAreaPoints> px{}, py{};
  // As with the polyline, the polygon is not clipped at the eye: it is drawn complete or not at
  // all.
  if (!project_all(n, x, y, z, px.data(), py.data())) return;
  OV_FILLAREA(n, px.data(), py.data(), status);
}

void GS_3LINE(float x1, float y1, float z1, float x2, float y2, float z2, int& status) {
  if (st_bad_entry(status, "Subroutine GS_3LINE: V0.1 ")) return;
  const float x[] = {x1, x2}, y[] = {y1, y2}, z[] = {z1, z2};
  // Going through GS_3POLYLINE means that a segment with only one end in front of the eye is left
  // out entirely.
  GS_3POLYLINE(2, x, y, z, status);
}

void GS_3TEXT(float x, float y, float z, std::string_view text, int& status) {
  if (st_bad_entry(status, "Function GS_3TEXT V0.1 ")) return;
  float px = 0.0f, py = 0.0f;
  // Only the anchor point is projected. The text itself is written flat at that place, in a size
  // that does not depend on its depth.
  if (!gs_3d_project(x, y, z, px, py)) return;
  OV_TEXT(px, py, text, status);
}

void gs_3d_plane_range(bool logarithmic, float minimum, float maximum, float& lo, float& hi) {
  lo = minimum;
  hi = maximum;
  if (logarithmic) {
    // The order of the tests matters: a positive maximum with a minimum that is too small, zero or
    // negative is handled here, so the equal-bounds case below sees only values of at least 1e-5.
    if (hi > 0.0f && lo < 1.0e-5f) {
      // The new minimum follows the size of the maximum: 5000 gives 0.01 and 0.05 gives 1e-7. A
      // maximum of 0.01 or less takes a thousandth of itself, so 0.005 gives 5e-6.
      if (hi > 10000.0f) lo = 0.1f;
      else if (hi > 1000.0f) lo = 0.01f;
      else if (hi > 100.0f) lo = 0.001f;
      else if (hi > 10.0f) lo = 1.0e-4f;
      else if (hi > 1.0f) lo = 1.0e-5f;
      else if (hi > 0.1f) lo = 1.0e-6f;
      else if (hi > 0.01f) lo = 1.0e-7f;
      else lo = hi / 1000.0f;
    } else if (!(hi > 0.0f)) {
      // With no positive maximum there is nothing to take a logarithm of, so a small fixed
      // positive range stands in for both bounds.
      lo = 1.0e-10f;
      hi = 1.0e-9f;
    } else if (lo == hi) {
      // Equal bounds are spread by a factor of two each way: 4 and 4 become 2 and 8.
      lo *= 0.5f;
      hi *= 2.0f;
    }
  } else if (lo == hi) {
    lo = minimum * 0.9f;
    hi = maximum * 1.1f;
    // Scaling cannot separate two zeros, so they are moved apart by a fixed amount to -0.1 and
    // 0.1.
    if (lo == hi) {
      lo = minimum - 0.1f;
      hi = maximum + 0.1f;
    }
  }
}

void GS_3DRMCELLARRAY(bool mask_on, float x1, float y1, float z1, float x2, float y2, float z2,
                      float x3, float y3, float z3, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, const float data[],
                      const std::uint8_t mask[], float minimum, float maximum, int mask_colour,
                      int& status) {
  if (st_bad_entry(status, "Subroutine GS_3DRMCELLARRAY V0.2 ")) return;
  if (xmaxdat < 1) return st_set(status, kOvBase + 1, "Function GS_3DRMCELLARRAY V0.2 ");
  bool logarithmic = false;
  OV_INQ_LOGZSCALING(logarithmic, status);
  float lo = minimum, hi = maximum;
  gs_3d_plane_range(logarithmic, minimum, maximum, lo, hi);
  // P4 = P1 + P3 - P2 closes the parallelogram.
  const float x4 = x1 + x3 - x2, y4 = y1 + y3 - y2, z4 = z1 + z3 - z2;
  float p1x = 0, p1y = 0, p2x = 0, p2y = 0, p3x = 0, p3y = 0, p4x = 0, p4y = 0;
  // All four corners need an image; if one has none, the plane is left out and the status stays as
  // it is.
  if (!gs_3d_project(x1, y1, z1, p1x, p1y) || !gs_3d_project(x4, y4, z4, p4x, p4y) ||
      !gs_3d_project(x3, y3, z3, p3x, p3y) || !gs_3d_project(x2, y2, z2, p2x, p2y))
    return;
  // The corners go in the order P1, P4, P3, P2, which walks round the outline. Passing them by
  // number would cross the sides.
  OV_3DMIMAGE(mask_on, lo, hi, p1x, p1y, p4x, p4y, p3x, p3y, p2x, p2y, xmaxdat, ymaxdat, xstrelm,
              ystrelm, xendelm, yendelm, data, mask, mask_colour, status);
}

// Turns the value range into positions along the axis, then lets GS_3LINTICKS draw the line and
// ticks and GS_3LINAXENUM the numbers. Both get the same first position and step, which keeps the
// numbers at their ticks.
void GS_3LINAXIS(int axis, float start, float end, float vmin, float vmax, float c1, float c2,
                 float dx, float dy, float dz, bool enumerate, int horizontal_align,
                 int vertical_align, int& status) {
  constexpr const char* kPos = "Subroutine GS_3LINAXIS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (start >= end) return st_set(status, kGsBase + 13, kPos);
  const GsGraphLayout layout = GS_GRAPHLAYOUT;
  float xscale = 1.0f, yscale = 1.0f;
  OV_INQ_SCALING(xscale, yscale, status);
  if (status != kStatusGood) return;
  // The scale is a divisor for the tick lengths and the number distance, so zero is replaced by 1.
  if (yscale == 0.0f) yscale = 1.0f;
  const GsAxisStyle style = GS_HAXESSTYLE;
  const float large_length = style.LARGE_TICK / yscale;
  const float small_length = style.SMALL_TICK / yscale;
  // Measured from the axis itself, so the large tick length is included and the numbers start
  // beyond the tick ends.
  const float distance = (layout.Y_ENUM_GAP + style.LARGE_TICK) / yscale;
  GS_LINESTYLE(style.LINE_TYPE, style.LINE_WIDTH, style.COLOUR, status);

  float first = 0.0f, interval = 0.0f;
  int num_ticks = 0;
  GS_CAL_TICKS(vmin, vmax, first, interval, num_ticks, status);
  if (status != kStatusGood) return;
  // Axis length per unit of value. For positions 0 to 1 and values 0 to 20000 it is 0.00005, so an
  // interval of 5000 becomes a position step of 0.25.
  const float along = (end - start) / (vmax - vmin);
  const float first_position = (first - vmin) * along + start;
  const float position_step = interval * along;
  GS_3LINTICKS(axis, start, end, c1, c2, first_position, position_step, num_ticks,
               style.SMALL_TICKS, dx, dy, dz, large_length, small_length, status);
  if (enumerate)
    GS_3LINAXENUM(axis, c1, c2, first_position, position_step, first, interval, num_ticks,
                  distance, dx, dy, dz, horizontal_align, vertical_align, status);
}

void GS_3LINTICKS(int axis, float start, float end, float c1, float c2, float first_position,
                  float position_step, int num_ticks, int num_small, float dx, float dy,
                  float dz, float large_length, float small_length, int& status) {
  constexpr const char* kPos = "Subroutine GS_3LINTICKS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (start >= end) return st_set(status, kGsBase + 13, kPos);
  if (axis < 1 || axis > 3 || num_ticks < 0 || num_small < 0 || num_small > 100)
    return st_set(status, kGsBase + 17, kPos);
  if (large_length < 0.0f || small_length < 0.0f) return st_set(status, kGsBase + 21, kPos);

  const auto a = axis_point(axis, start, c1, c2), b = axis_point(axis, end, c1, c2);
  GS_3LINE(a[0], a[1], a[2], b[0], b[1], b[2], status);
  if (status != kStatusGood) return;
  // The axis line is already drawn at this point, so a zero direction leaves a bare line and a bad
  // status.
  if (!unit_direction(dx, dy, dz, status, kPos)) return;

  // Each position is computed from the index instead of by repeated addition, so rounding errors
  // do not build up along the axis.
  for (int i = 0; i < num_ticks && status == kStatusGood; ++i)
    tick(axis, first_position + static_cast<float>(i) * position_step, c1, c2, dx, dy, dz,
         large_length, status);
  if (num_small <= 0) return;
  // Four small ticks in a step of 0.25 divide it into five parts of 0.05.
  const float spacing = position_step / static_cast<float>(num_small + 1);
  // Runs one interval before the first large tick and one past the last to fill the partial
  // intervals at the ends. From 0 to 1 with large ticks at 0.25 and 0.75 and one small tick each,
  // j = -1 to 2 gives 0, 0.5, 1 and 1.5; the range test drops 1.5.
  for (int j = -1; j <= num_ticks && status == kStatusGood; ++j) {
    for (int k = 1; k <= num_small && status == kStatusGood; ++k) {
      const float p = first_position + static_cast<float>(j) * position_step +
                      static_cast<float>(k) * spacing;
      if (p >= start && p <= end) tick(axis, p, c1, c2, dx, dy, dz, small_length, status);
    }
  }
}

void GS_3LINAXENUM(int axis, float c1, float c2, float first_position, float position_step,
                   float first_value, float value_step, int num_ticks, float distance,
                   float dx, float dy, float dz, int horizontal_align, int vertical_align,
                   int& status) {
  constexpr const char* kPos = "Subroutine GS_3LINAXENUM V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (!unit_direction(dx, dy, dz, status, kPos)) return;
  if (num_ticks < 0) return st_set(status, kGsBase + 17, kPos);
  // The x axis number style serves all three axes here. Its own switch can suppress the numbers
  // even when the caller asked for them.
  const GsAxisEnum style = GS_XAXISENUM;
  if (!style.ENUMERATE) return;
  float xscale = 1.0f, yscale = 1.0f;
  OV_INQ_SCALING(xscale, yscale, status);
  if (yscale == 0.0f) yscale = 1.0f;
  const float height = style.HEIGHT * 0.0166667f / yscale;
  GS_TEXTSTYLE(style.FONT, style.COLOUR, height, style.WIDTH, style.SPACING, 0.0f,
               horizontal_align, vertical_align, 0.0f, 1.0f, status);
  if (status != kStatusGood) return;

  double divisor = 1.0;
  std::vector<std::string> texts;
  gs_linear_axis_numbers(style, first_value, value_step, num_ticks, divisor, texts, status);
  const float ox = distance * dx, oy = distance * dy, oz = distance * dz;
  for (int i = 0; i < num_ticks && status == kStatusGood; ++i) {
    const std::string& text = texts[static_cast<std::size_t>(i)];
    // A tick without a text is skipped, and the others keep their places because positions come
    // from the index.
    if (text.empty()) continue;
    const auto p =
        axis_point(axis, first_position + static_cast<float>(i) * position_step, c1, c2);
    GS_3TEXT(p[0] + ox, p[1] + oy, p[2] + oz, text, status);
  }
  // A divisor of 1 means that the texts show the full values and no factor has to be written.
  if (divisor == 1.0 || status != kStatusGood) return;
  // Index num_ticks is one step past the last number: five ticks from 0 by 0.25 end at 1, and the
  // factor goes to 1.25.
  const auto p =
      axis_point(axis, first_position + static_cast<float>(num_ticks) * position_step, c1, c2);
  float px = 0.0f, py = 0.0f;
  if (!gs_3d_project(p[0] + ox, p[1] + oy, p[2] + oz, px, py)) return;
  GS_EXPONT(px, py, 1, horizontal_align, vertical_align, true, gs_axis_factor_exponent(divisor),
            "", "", "", height, status);
}
