// What the grid routines share: message lines in fixed formats and the
// prompt texts used in more than one place.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

// A message line from a printf format (lines are short).
inline std::string kyt_grid_line(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// The help line of the two grid spacing prompts.
inline const std::vector<std::string>& kyt_grid_range_error() {
  static const std::vector<std::string> kError = {"Value must be within given range"};
  return kError;
}
