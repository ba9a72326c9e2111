// Helpers the PostScript back-end's files share: one output line, the number
// forms of its operator lines and the point conversion.
#pragma once

#include <string>
#include <string_view>

#include "io.h"
#include "ov_postscript.h"

// Writes LINE (trailing blanks removed) to the PostScript file.
inline void ps_line(std::string_view line, int& status) {
  IO_WRITE_FILE(OV_PS_IO.UNIT, line, status);
}

// VALUE right-justified in a field of WIDTH characters; a value that does
// not fit fills the field with asterisks.
inline std::string ps_field(int value, int width) {
  std::string text = IO_ITOC(value);
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// A colour value 0..1: at most 5 characters, 4 decimals, no kept point,
// trailing zeros stripped, never the exponent form.
std::string ps_fraction(float value);

// The grey value of a colour (the weights of the printed grey files).
inline float ps_grey(float red, float green, float blue) {
  return 0.5f * red + 0.39f * green + 0.11f * blue;
}

// The point conversion: the product truncated toward zero, the offset added
// as a real and the sum truncated again.
// (Values beyond the integer range are held at its ends rather than left to
// undefined conversion.)
inline int ps_trunc(float value) {
  if (!(value > -2.0e9f)) return value != value ? 0 : -2000000000;
  if (!(value < 2.0e9f)) return 2000000000;
  return static_cast<int>(value);
}
inline int ps_convert(float scale, float offset, float value) {
  return ps_trunc(static_cast<float>(ps_trunc(scale * value)) + offset);
}
inline int ps_px(float x) { return ps_convert(OV_PS_REGION.X_SCALE, OV_PS_REGION.X_OFFSET, x); }
inline int ps_py(float y) { return ps_convert(OV_PS_REGION.Y_SCALE, OV_PS_REGION.Y_OFFSET, y); }
