// What the correction routines share: the number fields of their messages
// (reals in fixed form Fw.d, right-justified integers Iw, wider when the
// value needs it), the over-load question and the output axes.
#pragma once

#include <cstdio>
#include <string>

namespace kyt_correction {

inline std::string fixed_text(double v, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

inline std::string int_text(long long v, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, v);
  return text;
}

// Looks up `#OVERLOAD_VALUE` (replacing OVERLOAD_VALUE when set); with ASK
// asks "OVER-LOADED PIXEL VALUE" with it as the default and stores the
// answer under the key.  A user escape leaves the status bad.
void ask_overload_value(bool ask, float& overload_value, int& status);

// The output axis: the input axis up to element END, then on with its last
// step (1.0 when END is the first element) up to MAXDAT.
void extend_axis(const float* axis, int end, int maxdat, float* out);

// The two lines "INFO: The corrected pixel dimension in X is " (microns)
// and the same for Y, then an empty line.
void write_pixel_dimensions(float x_pixel_size, float y_pixel_size, int& status);

// The two-line note that the corrected data is in the memory.
void write_memory_note(int& status);

}  // namespace kyt_correction
