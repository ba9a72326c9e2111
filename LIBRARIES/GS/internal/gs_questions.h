// The typed questions of the keyboard style dialogues: each asks with the
// current value as the default and, where a range is given, checks it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "io.h"

using GsLines = std::vector<std::string>;

inline constexpr std::string_view kGsIntegerError = "Enter a valid integer within given range";
inline constexpr std::string_view kGsYesNoError = "Enter YES or NO";
// The two error lines of real questions: the plain one of the axes,
// grid-style, layout, page position, arrow-style and curve-style dialogues,
// the ranged one of the others.
inline constexpr std::string_view kGsRealError = "Enter a valid real number";
inline constexpr std::string_view kGsRangedRealError = "Enter a valid real within given range";

// The fonts the window draws.
inline constexpr int kGsFirstFont = 1;
inline constexpr int kGsLastFont = 2;

inline void gs_ask_integer(std::string_view prompt, int minimum, int maximum, const GsLines& help,
                           int& value, int& status,
                           std::string_view error = kGsIntegerError) {
  IO_INPI(true, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
          {std::string(error)}, value, status);
}

inline void gs_ask_real(std::string_view prompt, float minimum, float maximum,
                        const GsLines& help, std::string_view error, float& value, int& status) {
  IO_INPR(true, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
          {std::string(error)}, value, status);
}

// A real without a range.
inline void gs_ask_any_real(std::string_view prompt, const GsLines& help, std::string_view error,
                            float& value, int& status) {
  IO_INPR(false, 0.0f, 0.0f, true, prompt, static_cast<int>(help.size()), help, 1,
          {std::string(error)}, value, status);
}

inline void gs_ask_yes(std::string_view prompt, const GsLines& help, bool& value, int& status,
                       std::string_view error = kGsYesNoError) {
  IO_INPL(true, 0, 1, true, prompt, static_cast<int>(help.size()), help, 1,
          {std::string(error)}, value, status);
}
