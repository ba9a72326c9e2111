// Window back-end: primitives and attributes.
//
// World points become pixels through the back-end's scale and offset
// (ov_x11_column / ov_x11_row); lines use the pen of the pen rule, markers
// their own pen, fill areas the brush of the fill colour (colours 1 to 8
// are fixed: black, white, red, green, blue, yellow, magenta, cyan), text
// the font chosen for the height and angle (ten-pixel steps of prepared
// sizes when horizontal or vertical, a height below the smallest its own
// size, the exact size otherwise).
#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "internal/ov_x11_state.h"
#include "io.h"
#include "ov_x11.h"

namespace {

constexpr int kPiece = 200;  // points per polyline piece and per fill area

OvDevice* device() { return OV_X11_STATE.device.get(); }

OvPoint point_of(float x, float y) { return {ov_x11_column(x), ov_x11_row(y)}; }

void polyline(std::initializer_list<OvPoint> points, const OvPen& pen) {
  device()->polyline(std::span<const OvPoint>(points.begin(), points.size()), pen.rgb, pen.width,
                     pen.dash);
}

}  // namespace

void OV_X11_PL(int n, const float x[], const float y[], int& code) {
  if (n < 2) {
    code = 2;
    return;
  }
  code = 0;
  if (!device()) return;
  const OvPen& pen = OV_X11_STATE.line_pen;
  std::vector<OvPoint> piece;
  piece.reserve(kPiece);
  // Pieces of at most 200 points; each next piece starts at the last point
  // of the one before, so the line has no gap.
  for (int first = 0;;) {
    const int last = std::min(first + kPiece - 1, n - 1);
    piece.clear();
    for (int i = first; i <= last; ++i) piece.push_back(point_of(x[i], y[i]));
    device()->polyline(piece, pen.rgb, pen.width, pen.dash);
    if (last == n - 1) break;
    first = last;
  }
}

void OV_X11_FA(int n, const float x[], const float y[], int& code) {
  if (n > kPiece) {
    code = 1;
    return;
  }
  if (n < 2) {
    code = 2;
    return;
  }
  code = 0;
  if (!device()) return;
  std::vector<OvPoint> polygon;
  polygon.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) polygon.push_back(point_of(x[i], y[i]));
  device()->fill_polygon(polygon, OV_X11_STATE.brush_rgb);
  ov_x11_pen_rule();
}

void OV_X11_PM(int n, const float x[], const float y[], int& code) {
  if (n < 1) {
    code = 2;
    return;
  }
  code = 0;
  if (!device()) return;
  const auto& s = OV_X11_STATE;
  const int h = ov_trunc(s.max_pixels * s.marker_scale / 150.0f);
  const float d = static_cast<float>(h) * 0.707f;
  const OvPen& pen = s.marker_pen;
  for (int i = 0; i < n; ++i) {
    const OvPoint p = point_of(x[i], y[i]);
    const auto cross = [&] {
      polyline({{ov_trunc(p.x - d), ov_trunc(p.y - d)}, {ov_trunc(p.x + d), ov_trunc(p.y + d)}},
               pen);
      polyline({{ov_trunc(p.x - d), ov_trunc(p.y + d)}, {ov_trunc(p.x + d), ov_trunc(p.y - d)}},
               pen);
    };
    const auto plus = [&] {
      polyline({{p.x - h, p.y}, {p.x + h, p.y}}, pen);
      polyline({{p.x, p.y - h}, {p.x, p.y + h}}, pen);
    };
    switch (s.marker_type) {
      case 1: device()->pixel(p.x, p.y, ov_x11_colour(s.marker_colour)); break;
      case 2: plus(); break;
      case 3: cross(); plus(); break;
      case 4: device()->arc(p.x - h, p.y - h, p.x + h, p.y + h, pen.rgb, pen.width); break;
      case 5: cross(); break;
      default: break;
    }
  }
  ov_x11_pen_rule();
}

void ov_x11_framed_box(int left, int top, int right, int bottom) {
  const auto& s = OV_X11_STATE;
  const OvPoint box[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  device()->fill_polygon(box, s.brush_rgb);
  polyline(
      {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}},
      s.line_pen);
}

void ov_x11_loadfont() {
  auto& s = OV_X11_STATE;
  const int p = ov_trunc(s.max_pixels * s.font_height);
  const int a = ov_trunc(s.text_angle * 572.9578049044296 + 0.4999);
  // Below the smallest prepared size a text keeps the size asked for (six
  // pixels at least): enlarged to ten, the lines fitted to a small box or
  // cell would run over it.
  const auto prepared = [](int pixels) {
    if (pixels < 10) return std::max(pixels, 6);
    if (pixels <= 11) return 10;
    if (pixels <= 13) return 12;
    if (pixels <= 15) return 14;
    if (pixels <= 19) return 16;
    if (pixels <= 23) return 20;
    return 24;
  };
  if (a == 0) {
    s.font_pixels = prepared(p);
    s.font_angle = 0;
  } else if (a >= 890 && a <= 910) {
    s.font_pixels = prepared(p);
    s.font_angle = 900;
  } else {
    s.font_pixels = p;
    s.font_angle = a;
  }
  s.load_font = false;
}

void OV_X11_TEXT(float x, float y, std::string_view text, int& status) {
  constexpr const char* kPos = "Subroutine OV_X11_TEXT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const std::string trimmed = io_cut(io_trim(text), 259);
  if (trimmed.empty()) return;
  int code = 0;
  OV_X11_TEXTC(x, y, code, trimmed);
  if (code != 0) st_set(status, kOvBase + 1, kPos);
}

void OV_X11_TEXTC(float x, float y, int& code, std::string_view text) {
  code = 0;
  if (!device()) return;
  auto& s = OV_X11_STATE;
  if (s.load_font) ov_x11_loadfont();
  int row = ov_x11_text_row(y);
  OvVAlign vertical = OvVAlign::kBaseline;
  if (s.vertical == 1 || s.vertical == 2 || s.vertical == 3 || s.vertical == 6)
    vertical = OvVAlign::kTop;
  if (s.vertical == 5) vertical = OvVAlign::kBottom;
  if (s.vertical == 3 || s.vertical == 6) {
    int width = 0, cell = 0;
    device()->text_extent(s.vertical == 3 ? "Xg" : "X", s.font_pixels, width, cell);
    row -= cell / 2;
  }
  OvHAlign horizontal = OvHAlign::kLeft;
  if (s.horizontal == 2) horizontal = OvHAlign::kCentre;
  if (s.horizontal == 3) horizontal = OvHAlign::kRight;
  device()->text(ov_x11_column(x), row, text, s.font_pixels, s.font_angle, horizontal, vertical,
                 s.text_rgb, false, 0);
}

void OV_X11_TEXTWIDTH(int nchars, float& width, std::string_view text) {
  width = 0.0f;
  if (!device()) return;
  auto& s = OV_X11_STATE;
  if (s.load_font) ov_x11_loadfont();
  const auto n = static_cast<std::size_t>(std::clamp(nchars, 0, static_cast<int>(text.size())));
  int pixels = 0, cell = 0;
  device()->text_extent(text.substr(0, n), s.font_pixels, pixels, cell);
  width = static_cast<float>(pixels) / static_cast<float>(s.max_pixels);
}

void OV_X11_LINECOLOUR(int colour, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (colour == s.line_colour) return;
  s.line_colour = colour;
  ov_x11_pen_rule();
}

void OV_X11_LINEWIDTH(float width, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (width == s.line_width) return;
  s.line_width = width;
  s.line_width_pixels = ov_x11_width_pixels(width);
  ov_x11_pen_rule();
}

void OV_X11_LINESTYLE(int style, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (style == s.old_line_style) return;
  s.old_line_style = style;
  s.line_style = style >= 2 && style <= 4 ? style - 1 : 0;
  ov_x11_pen_rule();
}

void OV_X11_FILLCOLOUR(int colour, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (colour == s.fill_colour) return;
  s.fill_colour = colour;
  // The first eight are fixed brushes, whatever the colour table holds.
  static constexpr std::array<std::uint32_t, 8> kFixed{0x000000u, 0xFFFFFFu, 0xFF0000u,
                                                       0x00FF00u, 0x0000FFu, 0xFFFF00u,
                                                       0xFF00FFu, 0x00FFFFu};
  s.brush_rgb = colour >= 1 && colour <= 8 ? kFixed[static_cast<std::size_t>(colour - 1)]
                                           : ov_x11_colour(colour);
}

void OV_X11_MARKERCOLOUR(int colour, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (colour == s.marker_colour) return;
  s.marker_colour = colour;
  ov_x11_set_marker_pen();
}

void OV_X11_MARKERWIDTH(float width, int& code) {
  code = 0;
  auto& s = OV_X11_STATE;
  if (width == s.marker_width) return;
  s.marker_width = width;
  s.marker_width_pixels = std::max(1, ov_x11_width_pixels(width));
  ov_x11_set_marker_pen();
}

void OV_X11_MARKERTYPE(int type, int& code) {
  OV_X11_STATE.marker_type = type;
  code = 0;
}

void OV_X11_MARKERSCALE(float scale, int& code) {
  OV_X11_STATE.marker_scale = scale;
  code = 0;
}

void OV_X11_TEXTCOLOUR(int colour, int& code) {
  OV_X11_STATE.text_colour = colour;
  OV_X11_STATE.text_rgb = ov_x11_colour(colour);
  code = 0;
}

void OV_X11_TEXTALIGNMENT(int horizontal, int vertical, int& code) {
  OV_X11_STATE.horizontal = horizontal;
  OV_X11_STATE.vertical = vertical;
  code = 0;
}

void OV_X11_TEXTFONT(int /*font*/, int& code) {
  // Both fonts are drawn with the one face.
  OV_X11_STATE.load_font = true;
  code = 0;
}

void OV_X11_TEXTHEIGHT(float height, int& code) {
  code = 0;
  if (height == OV_X11_STATE.font_height) return;
  OV_X11_STATE.font_height = height;
  OV_X11_STATE.load_font = true;
}

void OV_X11_TEXTANGLE(float angle, int& code) {
  code = 0;
  if (static_cast<double>(angle) == OV_X11_STATE.text_angle) return;
  OV_X11_STATE.text_angle = angle;
  OV_X11_STATE.load_font = true;
}
