// Number fields of the numerical library's progress lines.
#include "ma_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::string ma_format_i6(int value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%6d", value);
  return buf;
}

std::string ma_format_g14_7(float value) { return ma_format_g(value, 14, 7); }

std::string ma_format_1pe14_7(float value) {
  char buf[48];
  const double v = value;
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%14s", std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"));
    return buf;
  }
  // A float's decimal exponent always fits in two digits.
  std::snprintf(buf, sizeof buf, "%14.7E", v == 0.0 ? 0.0 : v);
  return buf;
}

std::string ma_format_g(float value, int width, int digits, bool one_digit) {
  const double v = value;
  const auto fit = [width](std::string text) {
    if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
  };
  char buf[64];
  if (!std::isfinite(v)) return fit(std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"));
  // The fixed form stands in the field's first WIDTH - 4 characters, right
  // aligned by FIT.
  if (v == 0.0) {
    const int places = std::max(digits - 1, 0);
    return fit((places > 0 ? "0." + std::string(static_cast<std::size_t>(places), '0')
                           : std::string("0")) +
               "    ");
  }
  // D significant digits decide the form: d.dddde+XX.
  std::snprintf(buf, sizeof buf, "%.*e", std::max(digits - 1, 0), v);
  const char* e = std::strchr(buf, 'e');
  const int exp10 = std::atoi(e + 1);
  const int before_point = exp10 + 1;
  if (before_point >= 0 && before_point <= digits) {
    std::snprintf(buf, sizeof buf, "%#.*f", digits - before_point, v);
    return fit(std::string(buf) + "    ");
  }
  if (one_digit) {
    std::snprintf(buf, sizeof buf, "%.*E", digits, v);
    return fit(buf);
  }
  // 0.ddddd E+ee: the mantissa's digits shifted one place.
  std::string mantissa;
  for (const char* p = buf; *p && p != e; ++p)
    if (*p >= '0' && *p <= '9') mantissa.push_back(*p);
  const int exponent = exp10 + 1;
  std::snprintf(buf, sizeof buf, "%s0.%sE%c%02d", v < 0 ? "-" : "", mantissa.c_str(),
                exponent < 0 ? '-' : '+', std::abs(exponent));
  return fit(buf);
}
