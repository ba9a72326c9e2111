// Attribute setters by basic colour, shapes, the point mark and text boxes.
#include "gs_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "gs_colours.h"
#include "gs_graphics.h"
#include "internal/gs_setting.h"
#include "ov.h"

namespace {

// A closed shape stores its first point twice, so an ellipse can have at most 199 segments. The
// segment checks below refuse this value itself for that reason.
constexpr int kMaxPoints = 200;
constexpr double kTwoPi = 6.283185307179586;

// A polygon of up to 200 points.
struct Points {
  std::array<float, kMaxPoints> x{};
  std::array<float, kMaxPoints> y{};
  int n = 0;
  // The count is not tested here: the callers keep it within the arrays, the polygons with a
  // handful of corners and the ellipses by their segment check.
  void add(float px, float py) {
    x[static_cast<std::size_t>(n)] = px;
    y[static_cast<std::size_t>(n)] = py;
    ++n;
  }
};

// The interior of the first FILL_POINTS points, then the outline of all.
void draw_shape(const Points& p, int fill_points, bool outline, bool filled, int& status) {
  // The interior goes first, so that it cannot cover the outline.
  if (filled) OV_FILLAREA(fill_points, p.x.data(), p.y.data(), status);
  if (outline) OV_POLYLINE(p.n, p.x.data(), p.y.data(), status);
}

// A closed polygon of the corners given: the interior of the corners, the
// outline with the first corner repeated.
void draw_polygon(std::initializer_list<std::pair<float, float>> corners, bool outline,
                  bool filled, int& status) {
  // A rectangle stores five points: the fill takes the four corners, and the outline takes all
  // five to come back to its start.
  Points p;
  for (const auto& [x, y] : corners) p.add(x, y);
  p.add(p.x[0], p.y[0]);
  draw_shape(p, p.n - 1, outline, filled, status);
}

// N + 1 points of the ellipse from angle START in N equal steps to END,
// taken on the circle of radius RX, their Y offsets scaled by RY / RX and
// the offsets turned by TURN about the centre.
Points ellipse_points(float xc, float yc, float rx, float ry, double turn, double start,
                      double end, int n) {
  Points p;
  const double step = (end - start) / n;
  // The radius must not be zero here; both callers return before this when it is. The sine term
  // below then amounts to RY times the sine.
  const double yscale = static_cast<double>(ry) / rx;
  const double ct = std::cos(turn), st = std::sin(turn);
  // The loop includes N, so both end angles get a point and the result has N + 1.
  for (int k = 0; k <= n; ++k) {
    const double a = start + step * k;
    const double dx = rx * std::cos(a);
    const double dy = rx * std::sin(a) * yscale;
    // The turn is an anticlockwise rotation in radians. With radii 2 and 1 and a quarter turn, the
    // offset (2, 0) goes to (0, 2), so the long axis stands upright.
    p.add(static_cast<float>(xc + dx * ct - dy * st), static_cast<float>(yc + dx * st + dy * ct));
  }
  return p;
}

void full_ellipse(const char* position, float xc, float yc, float rx, float ry, float turn,
                  bool outline, bool filled, int n, int& status) {
  if (!gs_accepts(position, status,
                  {{rx < 0.0f, 21}, {ry < 0.0f, 22}, {n >= kMaxPoints, 9}}))
    return;
  // No shape to draw, and no division by a zero radius.
  if (rx == 0.0f || n < 2) return;
  constexpr double kHalfTurn = kTwoPi / 2.0;
  // The path starts half a turn round, at the end of the X radius on the negative side, and runs
  // one whole turn from there.
  Points p = ellipse_points(xc, yc, rx, ry, turn, kHalfTurn, kHalfTurn + kTwoPi, n);
  // The cosine and sine of angles a full turn apart can differ by rounding, which would leave a
  // tiny gap in the outline.
  p.x[static_cast<std::size_t>(n)] = p.x[0];  // closed exactly
  p.y[static_cast<std::size_t>(n)] = p.y[0];
  draw_shape(p, n, outline, filled, status);
}

}  // namespace

void GS_LINESTYLE(int line_type, float line_width, int colour, int& status) {
  if (!gs_accepts(GS_POSITION(GS_LINESTYLE), status, {{line_width <= 0.0f, 21}, {colour < 0, 17}}))
    return;
  OV_LINESTYLE(line_type, status);
  OV_LINEWIDTH(line_width, status);
  // Callers name a basic colour, which is translated into the index the drawing layer takes. The
  // fill, marker and text setters do the same.
  OV_LINECOLOUR(gs_colour_index(colour), status);
}

void GS_FILLSTYLE(int fill_style, int colour, int& status) {
  if (!gs_accepts(GS_POSITION(GS_FILLSTYLE), status,
                  {{colour < 0 || fill_style < 0 || fill_style > 4, 17}}))
    return;
  OV_FILLCOLOUR(gs_colour_index(colour), status);
}

void GS_MARKERSTYLE(int marker_type, float marker_size, int colour, int& status) {
  if (!gs_accepts(GS_POSITION(GS_MARKERSTYLE), status,
                  {{marker_size <= 0.0f, 21}, {colour < 0, 17}}))
    return;
  OV_MARKERTYPE(marker_type, status);
  OV_MARKERSCALE(marker_size, status);
  OV_MARKERCOLOUR(gs_colour_index(colour), status);
}

void GS_TEXTSTYLE(int font, int colour, float height, float /*unused_1*/, float /*unused_2*/,
                  float /*unused_3*/, int horizontal, int vertical, float up_x, float up_y,
                  int& status) {
  constexpr const char* kPos = GS_POSITION(GS_TEXTSTYLE);
  // The line shows the offending height, which the status alone does not carry. It is written only
  // when the status was good on entry, so an earlier fault does not bring it out.
  if (status == kStatusGood && height <= 0.0f) {
    char line[80];
    std::snprintf(line, sizeof line, "ERROR: GS_TEXTSTYLE: char_height = %10.3f",
                  static_cast<double>(height));
    io_console_line(line);
  }
  if (!gs_accepts(kPos, status, {{height <= 0.0f, 21}})) return;
  // The angle of the up vector less a quarter turn, in degrees.
  constexpr float kHalfPi = 1.5707963f;
  constexpr float kPi = 3.1415925f;
  // A zero vector has no direction and gives level text. Otherwise up (0, 1) gives 0 degrees, (1,
  // 0) about -90 and (-1, 0) about 90.
  const float angle =
      up_x == 0.0f && up_y == 0.0f ? 0.0f : (std::atan2(up_y, up_x) - kHalfPi) * 180.0f / kPi;
  OV_TEXTFONT(font, status);
  OV_TEXTCOLOUR(gs_colour_index(colour), status);
  OV_TEXTHEIGHT(height, status);
  OV_TEXTALIGNMENT(horizontal, vertical, status);
  OV_TEXTANGLE(angle, status);
}

void GS_LINE(float x1, float y1, float x2, float y2, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_LINE))) return;
  const float x[] = {x1, x2}, y[] = {y1, y2};
  OV_POLYLINE(2, x, y, status);
}

void GS_RECTANGLE(float x1, float y1, float x2, float y2, bool outline, bool filled,
                  int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_RECTANGLE))) return;
  // The corners go round the edge in order; listed crosswise, the sides would intersect.
  draw_polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, outline, filled, status);
}

void GS_TRIANGLE(float x1, float y1, float x2, float y2, float x3, float y3, bool outline,
                 bool filled, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_TRIANGLE))) return;
  draw_polygon({{x1, y1}, {x2, y2}, {x3, y3}}, outline, filled, status);
}

void GS_KITE(float x_centre, float y_centre, float x1, float y1, float x2, float y2,
             bool outline, bool filled, int& status) {
  if (st_bad_entry(status, GS_POSITION(GS_KITE))) return;
  // Two corners are given and the other two are their reflections through the centre: centre (5,
  // 5) with (5, 8) and (7, 5) adds (5, 2) and (3, 5).
  draw_polygon({{x1, y1},
                {x2, y2},
                {2.0f * x_centre - x1, 2.0f * y_centre - y1},
                {2.0f * x_centre - x2, 2.0f * y_centre - y2}},
               outline, filled, status);
}

void GS_ELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius, bool outline,
                bool filled, int num_segments, int& status) {
  full_ellipse(GS_POSITION(GS_ELLIPSE), x_centre, y_centre, x_radius, y_radius, 0.0f, outline,
               filled, num_segments, status);
}

void GS_RELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius, float angle,
                 bool outline, bool filled, int num_segments, int& status) {
  full_ellipse(GS_POSITION(GS_RELLIPSE), x_centre, y_centre, x_radius, y_radius, angle, outline,
               filled, num_segments, status);
}

void GS_ARCELLIPSE(float x_centre, float y_centre, float x_radius, float y_radius,
                   float start_angle, float end_angle, bool outline, bool filled,
                   int num_segments, int& status) {
  // Fewer than two segments are a fault here, whereas a full ellipse with so few is passed over
  // quietly.
  if (!gs_accepts(GS_POSITION(GS_ARCELLIPSE), status,
                  {{x_radius < 0.0f, 21},
                   {y_radius < 0.0f, 22},
                   {num_segments >= kMaxPoints, 9},
                   {num_segments < 2, 9}}))
    return;
  if (x_radius == 0.0f) return;
  double start = start_angle;
  // One turn is taken off the start so that the arc runs in the direction of increasing angle:
  // from 4.71 to 1.57 becomes from about -1.57 to 1.57, half a turn. Equal angles give the whole
  // ellipse.
  if (end_angle <= start_angle) start -= kTwoPi;
  const Points p = ellipse_points(x_centre, y_centre, x_radius, y_radius, 0.0, start, end_angle,
                                  num_segments);
  // No point is repeated, so the outline stays an open arc without a line between its ends, while
  // the fill takes all the points.
  draw_shape(p, p.n, outline, filled, status);
}

void GS_MARK(float x, float y, float marker_size, int& status) {
  if (!gs_accepts(GS_POSITION(GS_MARK), status, {{marker_size <= 0.0f, 21}})) return;
  OV_MARKERWIDTH(1.0f, status);
  // Two markers of the same size go on the same spot, the white one over the black, so part of the
  // mark stands out on dark and on light images alike. The order matters, and the marker style is
  // left at the second one.
  GS_MARKERSTYLE(2, marker_size, kGsBlack, status);
  OV_POLYMARKER(1, &x, &y, status);
  GS_MARKERSTYLE(5, marker_size, kGsWhite, status);
  OV_POLYMARKER(1, &x, &y, status);
}

void GS_TEXT(int max_lines, int num_lines, std::span<const std::string> lines, float xmin,
             float ymin, float xmax, float ymax, int& status) {
  if (!gs_accepts(GS_POSITION(GS_TEXT), status,
                  {{max_lines <= 0, 1},
                   {num_lines < 0 || num_lines > max_lines ||
                        static_cast<std::size_t>(num_lines) > lines.size(),
                    5},
                   {xmin >= xmax, 13},
                   {ymin >= ymax, 14}}))
    return;
  // One line more than there is text is allowed for, which leaves space at the bottom and keeps
  // the division good with no lines. A box 4 high with three lines has a pitch of 1.
  const float pitch = (ymax - ymin) / static_cast<float>(num_lines + 1);
  int longest = 0;
  for (int i = 0; i < num_lines; ++i)
    longest = std::max(longest, SLEN(lines[static_cast<std::size_t>(i)]));
  // Two characters are added to the longest line as margin, and the floor of 3 keeps empty lines
  // from giving an oversized width share.
  const int n = std::max(longest + 2, 3);

  // The width factor of the font by the reference text width.
  int font = 1;
  OV_INQ_TEXTFONT(font, status);
  const float w = GS_DOC_CONTROL.TEXT_WIDTH;
  float factor = 0.0f;
  if (font == 1)
    factor = w <= 0.063f ? 1.7f : w <= 0.083f ? 1.6f : w <= 0.1f ? 1.4f : 1.2f;
  else
    factor = w <= 0.063f ? 1.5f : w <= 0.083f ? 1.4f : 1.0f;
  // The smaller of the two limits wins, so the text fits in both directions. With pitch 1, width
  // 10, n = 20 and factor 1.2, the height is min(0.8, 0.6) = 0.6.
  const float height = std::min(0.8f * pitch, (xmax - xmin) * factor / static_cast<float>(n));

  GS_LINESTYLE(1, 1.0f, kGsBlue, status);
  GS_FILLSTYLE(1, kGsWhite, status);
  OV_TEXTHEIGHT(height, status);
  OV_TEXTALIGNMENT(1, 1, status);
  for (int i = 1; i <= num_lines; ++i) {
    // Lines are placed from the top, the first half a pitch down: in a box from 0 to 4 with three
    // lines they stand at 3.5, 2.5 and 1.5.
    const float y = ymax - pitch / 2.0f - static_cast<float>(i - 1) * pitch;
    // The left margin is one text height, so it shrinks together with the text.
    OV_TEXT(xmin + height, y, lines[static_cast<std::size_t>(i - 1)], status);
  }
}
