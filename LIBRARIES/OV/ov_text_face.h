// The proportional face the window devices draw text with.
//
// Text is Liberation Serif (Debian's fonts-liberation2; metrically the face
// PostScript's Times-Roman stands for, so window and print agree), rendered
// by FreeType with anti-aliasing into a coverage map that the shared pixel
// renderer (ov_device_pixels.h) blends onto the surface, so both window
// devices draw the same pixels.  A text HEIGHT is the cell height in pixels
// (ascent plus descent, as a font asked for by its cell height); characters
// advance by their hinted widths, no kerning.  Text is read as UTF-8, as
// file and folder names are written; a byte that begins no whole UTF-8
// character is read as the Latin-1 letter of its value.  A letter the face
// has not (a Chinese character of a file name) is drawn from the first font
// of kOvOtherFaceFiles installed that has it, scaled to the same cell; a
// letter that none of them has is drawn as a hollow box a capital high:
// never as blank space.
//
// When the face cannot be opened (file missing, or the program built without
// FreeType) one warning is written and text falls back to the built-in stroke
// font (ov_stroke_font.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Cells taller than this many pixels are drawn with the stroke font: a
// glyph bitmap grows with the square of the height.
inline constexpr int kOvTextFaceLargest = 2048;

inline constexpr std::string_view kOvTextFaceFile =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// The fonts a letter the face has not is looked for in, in this order:
// Debian's DejaVu (Greek, Cyrillic and many signs), Droid Sans Fallback
// (fonts-droid-fallback, which scripts/install-deps.sh installs: Chinese,
// Japanese and Korean), then the larger CJK fonts a user may have.  Those
// not installed are passed over.
inline constexpr std::array<std::string_view, 7> kOvOtherFaceFiles = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/arphic/uming.ttc",
};

// Opens the face from FILE in place of the current one.  Each file is tried
// once: asking again for the file tried last changes nothing and writes
// nothing.  False, after "WARNING: Font file <FILE> cannot be opened: text is
// drawn with the built-in stroke font" on the console, when it cannot be
// opened.  The window's start-up calls it with the default file.
bool ov_open_text_face(std::string_view file = kOvTextFaceFile);

// True when text is drawn with the face (opening the default file first if
// no file has been tried yet).
bool ov_text_face_ready();

// Ascent and descent in pixels of the cell of height HEIGHT (they add up to
// HEIGHT).  Needs the face.
void ov_text_face_cell(int height, int& ascent, int& descent);

// Width in pixels of TEXT at cell height HEIGHT: the sum of the advances.
// Needs the face.
int ov_text_face_width(std::string_view text, int height);

// Anti-aliased coverage of TEXT (0 none to 255 full) at cell height HEIGHT
// turned ANGLE radians anticlockwise, its baseline starting at (X, Y) in
// surface pixels (rows downwards; pixel (c, r) covers [c, c+1) by [r, r+1)).
// Only the part within columns LIMIT_LEFT..LIMIT_RIGHT-1 and rows
// LIMIT_TOP..LIMIT_BOTTOM-1 is kept: the coverage covers LEFT..LEFT+WIDTH-1
// by TOP..TOP+HEIGHT-1 inside them, empty when no ink falls there.
struct OvCoverage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  // WIDTH by HEIGHT, top row first
};
void ov_text_face_render(std::string_view text, int height, double angle, double x, double y,
                         int limit_left, int limit_top, int limit_right, int limit_bottom,
                         OvCoverage& coverage);
