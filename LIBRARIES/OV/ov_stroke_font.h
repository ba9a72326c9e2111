// The built-in stroke font of the window devices.
//
// Every printable ASCII character (32 to 126) is a set of strokes on a grid
// 7 units wide and 10 high: column 0..6, row 0 the bottom of the cell, 2 the
// baseline, 7 the top of small letters, 9 the top of capitals, 10 the top of
// the cell.  The font is fixed-width: each character advances 8 units.  Text
// of cell height h pixels is drawn at h / 10 pixels per unit, the same on
// every device, so no font files are needed and pictures match pixel for
// pixel.
#pragma once

#include <string_view>

inline constexpr int kOvFontCell = 10;     // units from cell bottom to cell top
inline constexpr int kOvFontBaseline = 2;  // units from cell bottom to baseline
inline constexpr int kOvFontAdvance = 8;   // units per character

// The strokes of character C: strokes separated by blanks, each a run of
// points written as two digits (column, row).  Characters outside 32..126
// are drawn as '?'.
std::string_view ov_stroke_glyph(char c);
