// Output primitives and attributes: stored in the core, passed on to the
// active workstations.
#include "ov_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "internal/ov_core.h"
#include "io.h"
#include "ov_postscript.h"
#include "ov_raster.h"
#include "ov_state.h"
#include "ov_x11.h"

namespace {

// Keeps the current drawing attributes and passes them, and the primitives, to the window and
// PostScript drivers. A setter checks the status, then the value where it has a range, and stops
// if the stored value is the same; otherwise it stores the value before ov_forward hands it on
// with one action per driver. The stored values are shared state: OV_PS_OPEN writes them into a
// new file. In raster mode lines and filled areas go into the memory raster instead, and line and
// fill colours are only stored.
constexpr int kRange = kOvBase + 17;
constexpr int kWindowFailure = kOvBase + 1;

// A refused index also goes to standard output, as FORMAT shows it.
void show_index(const char* format, int value) {
  // The longest text made here is 33 characters, \"Error: colour_index = \" and an 11-character
  // number; snprintf would cut a longer one.
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  *IO_CONSOLE.out << text << '\n';
}

}  // namespace

void OV_LINESTYLE(int style, int& status) {
  constexpr const char* kPos = "Subroutine OV_LINESTYLE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // The range test comes before anything is stored: style 5 gives 130017 and the former style
  // stays in force.
  if (style < 0 || style > 4) return st_set(status, kRange, kPos);
  if (style == OV_DB_RASTERMODE.LINE_STYLE) return;
  OV_DB_RASTERMODE.LINE_STYLE = style;
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_LINESTYLE(style, code); },
      [&](int& s) { OV_PS_LINESTYLE(style, s); });
}

void OV_LINEWIDTH(float width, int& status) {
  constexpr const char* kPos = "Subroutine OV_LINEWIDTH V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // The comparison is exact, so the smallest change of width is passed on.
  if (width == OV_DB_RASTERMODE.LINE_WIDTH) return;
  OV_DB_RASTERMODE.LINE_WIDTH = width;
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_LINEWIDTH(width, code); },
      [&](int& s) { OV_PS_LINEWIDTH(width, s); });
}

void OV_LINECOLOUR(int colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_LINECOLOUR V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // Lines also accept -1 and 0, which fill, text and marker colours do not all allow; the
  // PostScript action below treats them apart.
  if (colour < -1 || colour > 255) return st_set(status, kRange, kPos);
  if (colour == OV_DB_RASTERMODE.LINE_COLOUR) return;
  OV_DB_RASTERMODE.LINE_COLOUR = colour;
  // In raster mode the colour is only kept (lines go into the raster).
  if (OV_DB_RASTERMODE.RASTER_MODE) return;
  ov_forward(
      status, kWindowFailure, "Subroutine OV_X11_LINECOLOUR V0.4 ",
      [&](int& code) { OV_X11_LINECOLOUR(colour, code); },
      [&](int& s) {
        // Nothing is written to the file for -1 or 0, so its lines keep the colour set last.
        if (colour < 1)
          return IO_WRITE("WARNING: The PostScript driver does not support inverse video", s);
        const auto& c = ov_rgb(colour);
        OV_PS_LINECOLOUR(c[0], c[1], c[2], s);
      });
}

void OV_FILLCOLOUR(int colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_FILLCOLOUR V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // Refused before the raster's fill byte is touched; the accepted range 0 to 255 is just what
  // that byte can hold.
  if (colour < 0 || colour > 255) {
    show_index("Error: colour_index = %10d", colour);
    return st_set(status, kRange, kPos);
  }
  // In raster mode the colour is only kept and becomes the raster's fill
  // byte (also when unchanged: the 3-D view may have written the byte).
  if (OV_DB_RASTERMODE.RASTER_MODE) OV_DB_BRASTERMODE.FILL = static_cast<std::uint8_t>(colour);
  if (colour == OV_DB_RASTERMODE.FILL_COLOUR) return;
  OV_DB_RASTERMODE.FILL_COLOUR = colour;
  if (OV_DB_RASTERMODE.RASTER_MODE) return;
  ov_forward(
      status, kWindowFailure, "Function OV_FILLCOLOUR V0.4 ",
      [&](int& code) { OV_X11_FILLCOLOUR(colour, code); },
      [&](int& s) {
        // Index 0 is looked up like the others here; only line colours have the inverse video
        // case.
        const auto& c = ov_rgb(colour);
        OV_PS_FILLCOLOUR(c[0], c[1], c[2], s);
      });
}

void OV_MARKERTYPE(int type, int& status) {
  constexpr const char* kPos = "Subroutine OV_MARKERTYPE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (type < 1 || type > 5) return st_set(status, kRange, kPos);
  if (type == OV_DB_RASTERMODE.MARKER_TYPE) return;
  OV_DB_RASTERMODE.MARKER_TYPE = type;
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_MARKERTYPE(type, code); },
      [&](int& s) { OV_PS_MARKERTYPE(type, s); });
}

void OV_MARKERSCALE(float scale, int& status) {
  constexpr const char* kPos = "Subroutine OV_MARKERSCALE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (scale == OV_DB_RASTERMODE.MARKER_SCALE) return;
  OV_DB_RASTERMODE.MARKER_SCALE = scale;
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_MARKERSCALE(scale, code); },
      [&](int& s) { OV_PS_MARKERSCALE(scale, s); });
}

void OV_MARKERCOLOUR(int colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_MARKERCOLOUR V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // The lowest index is 1, so the PostScript action needs no case for inverse video.
  if (colour < 1 || colour > 255) return st_set(status, kRange, kPos);
  if (colour == OV_DB_RASTERMODE.MARKER_COLOUR) return;
  OV_DB_RASTERMODE.MARKER_COLOUR = colour;
  // Passed on in raster mode too, because OV_POLYMARKER has no raster branch and still draws on
  // the workstations.
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_MARKERCOLOUR(colour, code); },
      [&](int& s) {
        const auto& c = ov_rgb(colour);
        OV_PS_MARKERCOLOUR(c[0], c[1], c[2], s);
      });
}

void OV_MARKERWIDTH(float width, int& status) {
  constexpr const char* kPos = "Subroutine OV_MARKERWIDTH V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (width == OV_DB_RASTERMODE.MARKER_WIDTH) return;
  OV_DB_RASTERMODE.MARKER_WIDTH = width;
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_MARKERWIDTH(width, code); },
      [&](int& s) { OV_PS_MARKERWIDTH(width, s); });
}

void OV_TEXTFONT(int font, int& status) {
  constexpr const char* kPos = "Subroutine OV_TEXTFONT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  // The PostScript procedure \"tf\" selects a font for 1 and 2 only, so another font number needs
  // a new line in the prologue as well as a wider range here.
  if (font < 1 || font > 2) {
    show_index("font_index = %6d", font);
    return st_set(status, kRange, kPos);
  }
  if (font == OV_DB_TEXTATTS.FONT) return;
  OV_DB_TEXTATTS.FONT = font;
  ov_forward(
      status, kWindowFailure, "Subroutine OV_X11_TEXTFONT V0.2 ",
      [&](int& code) { OV_X11_TEXTFONT(font, code); }, [&](int& s) { OV_PS_TEXTFONT(font, s); });
}

void OV_TEXTHEIGHT(float height, int& status) {
  constexpr const char* kPos = "Subroutine OV_TEXTHEIGHT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  // Written as a negated comparison so that a NaN is refused along with 0 and negative heights.
  if (!(height > 0.0f)) return st_set(status, kOvBase + 21, kPos);
  const auto& t = OV_DB_TRANSFORM;
  // The height is scaled by viewport over window. With a viewport 0.1 to 0.9 and a window 0 to
  // 200, a height of 5 gives 5 * 0.8 / 200 = 0.02 page units; a height of 1 gives 0.004 and is
  // raised to 0.005.
  const float page = std::max(height * (t.VP_YMAX - t.VP_YMIN) / (t.WC_YMAX - t.WC_YMIN), 0.005f);
  // Page heights are compared, not world heights: after a change of the transformation the same
  // HEIGHT can give another page height and is then passed on again.
  if (page == OV_DB_TEXTATTS.HEIGHT) return;
  OV_DB_TEXTATTS.HEIGHT = page;
  ov_forward(
      status, kOvBase + 9999, "Subroutine OV_X11_TEXTHEIGHT V0.3 ",
      [&](int& code) { OV_X11_TEXTHEIGHT(page, code); },
      [&](int& s) { OV_PS_TEXTHEIGHT(page, s); });
}

void OV_TEXTCOLOUR(int colour, int& status) {
  constexpr const char* kPos = "Subroutine OV_TEXTCOLOUR V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (colour < 0 || colour > 255) {
    show_index("colour_index = %6d", colour);
    return st_set(status, kRange, kPos);
  }
  if (colour == OV_DB_TEXTATTS.COLOUR) return;
  OV_DB_TEXTATTS.COLOUR = colour;
  ov_forward(
      status, kWindowFailure, "Function OV_X11_TEXTCOLOUR V0.3 ",
      [&](int& code) { OV_X11_TEXTCOLOUR(colour, code); },
      [&](int& s) {
        const auto& c = ov_rgb(colour);
        OV_PS_TEXTCOLOUR(c[0], c[1], c[2], s);
      });
}

void OV_TEXTALIGNMENT(int horizontal, int vertical, int& status) {
  constexpr const char* kPos = "Subroutine  OV_TEXTALIGNMENT V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  auto& a = OV_DB_TEXTATTS;
  // The two alignments travel together: a change in one sends both, as the drivers take them in
  // one call.
  if (horizontal == a.HORIZONTAL && vertical == a.VERTICAL) return;
  a.HORIZONTAL = horizontal;
  a.VERTICAL = vertical;
  ov_forward(
      status, kOvBase + 9999, "Subroutine OV_X11_TEXTALIGNMENT V0.3 ",
      [&](int& code) { OV_X11_TEXTALIGNMENT(horizontal, vertical, code); },
      [&](int& s) { OV_PS_TEXTALIGNMENT(horizontal, vertical, s); });
}

void OV_TEXTANGLE(float angle, int& status) {
  constexpr const char* kPos = "Subroutine OV_TEXTANGLE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (angle == OV_DB_TEXTATTS.ANGLE) return;
  OV_DB_TEXTATTS.ANGLE = angle;
  // The window driver takes radians, while the PostScript file gets degrees, the unit of that
  // language's cos, sin and rotate.
  const float radians = ov_text_radians(angle);
  ov_forward(
      status, kOvBase + 1002, "Subroutine OV_X11_TEXTANGLE V0.3 ",
      [&](int& code) { OV_X11_TEXTANGLE(radians, code); },
      [&](int& s) { OV_PS_TEXTANGLE(angle, s); });
}

void OV_POLYLINE(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Subroutine OV_POLYLINE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kRange, kPos);
  const auto& r = OV_DB_RASTERMODE;
  // The raster takes the place of the workstations: in this mode neither the window nor the file
  // receives the line.
  if (r.RASTER_MODE)
    return OV_RAS_PL(n, x, y, r.WIDTH, r.HEIGHT, OV_DB_PRASTERMODE.RASTER, status);
  ov_forward(
      status, kWindowFailure, "Function OV_X11_PL V0.2 ",
      [&](int& code) { OV_X11_PL(n, x, y, code); }, [&](int& s) { OV_PS_PL(n, x, y, s); });
}

void OV_FILLAREA(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Function OV_FILLAREA V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 2) return st_set(status, kRange, kPos);
  const auto& r = OV_DB_RASTERMODE;
  // As for polylines, the area is drawn into the raster alone.
  if (r.RASTER_MODE)
    return OV_RAS_FA(n, x, y, r.WIDTH, r.HEIGHT, OV_DB_PRASTERMODE.RASTER, status);
  ov_forward(
      status, kWindowFailure, kPos, [&](int& code) { OV_X11_FA(n, x, y, code); },
      [&](int& s) { OV_PS_FA(n, x, y, s); });
}

void OV_POLYMARKER(int n, const float x[], const float y[], int& status) {
  constexpr const char* kPos = "Function OV_POLYMARKER V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (n < 1) return st_set(status, kRange, kPos);
  // There is no raster branch here, so markers go to the active workstations in either mode.
  ov_forward(
      status, kWindowFailure, "Function OV_X11_PM V0.1 ",
      [&](int& code) { OV_X11_PM(n, x, y, code); }, [&](int& s) { OV_PS_PM(n, x, y, s); });
}

void OV_TEXT(float x, float y, std::string_view text, int& status) {
  constexpr const char* kPos = "Function OV_TEXT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  ov_forward(
      status, kWindowFailure, kPos,
      [&](int& code) {
        // OV_X11_TEXT reports through a status and not a code. It gets a fresh one, and the result
        // is turned into the 0 or 1 that ov_forward expects, so the caller sees the common window
        // failure and not the driver's own status.
        int local = kStatusGood;
        OV_X11_TEXT(x, y, text, local);
        code = local == kStatusGood ? 0 : 1;
      },
      [&](int& s) { OV_PS_TEXT(x, y, text, s); });
}

void OV_INQ_TEXTFONT(int& font, int& status) {
  constexpr const char* kPos = "Subroutine OV_INQ_TEXTFONT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // When the system is not open the function ends here and FONT keeps the caller's value.
  if (ov_not_open("OV_INQ_TEXTFONT", status)) return;
  font = OV_DB_TEXTATTS.FONT;
}

void OV_INQ_TEXTWIDTH(int nchars, std::string_view text, float& width, int& status) {
  constexpr const char* kPos = "Subroutine OV_INQ_TEXTWIDTH V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ov_not_open("OV_INQ_TEXTWIDTH", status)) return;
  // The measure comes from the window driver alone; the fonts of a PostScript file play no part in
  // it.
  OV_X11_TEXTWIDTH(nchars, width, text);
}

void OV_BESTCOLOUR(float red, float green, float blue, int& index, int& status) {
  constexpr const char* kPos = "Subroutine OV_BESTCOLOURV0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const auto& c = OV_DB_COLOURS;
  // Far above any real distance: the weights add up to 1, so fractions between 0 and 1 differ by
  // at most 1.
  float best = 1.7e38f;
  // The drawing range is held inside 0 to 255 to keep the table access valid. If the range is
  // empty, INDEX is left unchanged.
  for (int i = std::max(c.MIN_DRAW, 0); i <= std::min(c.MAX_DRAW, 255); ++i) {
    const auto& entry = c.TABLE[static_cast<std::size_t>(i)];
    // Green counts most. For a request of 1, 0, 0 a black entry is at 0.3 and a white one at 0.59
    // + 0.11 = 0.70, so black is chosen of the two.
    const float distance = 0.3f * std::fabs(entry[0] - red) + 0.59f * std::fabs(entry[1] - green) +
                           0.11f * std::fabs(entry[2] - blue);
    if (distance < best) {
      best = distance;
      index = i;
    }
  }
}
