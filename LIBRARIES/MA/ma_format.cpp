// Number fields of the numerical library's progress lines.
#include "ma_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string ma_format_i6(int value) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%6d", value);
  return buf;
}

std::string ma_format_g14_7(float value) {
  char buf[48];
  const double v = value;
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%14s", std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity"));
    return buf;
  }
  if (v == 0.0) return "  0.000000    ";
  // Seven significant digits decide the form: d.dddddde+XX.
  std::snprintf(buf, sizeof buf, "%.6e", v);
  const char* e = std::strchr(buf, 'e');
  const int exp10 = std::atoi(e + 1);  // value = d.dddddd x 10^exp10
  if (exp10 >= -1 && exp10 <= 6) {
    // Fixed form F10.d with d = 7 - (digits before the point), then 4 blanks;
    // the point stays when d is 0 ("  1234567.    ").
    std::snprintf(buf, sizeof buf, "%#10.*f    ", 6 - exp10, v);
    return buf;
  }
  // Exponent form: 0.ddddddd E+ee, the mantissa's digits shifted one place.
  char digits[8];
  int k = 0;
  for (const char* p = buf; *p && p != e && k < 7; ++p)
    if (*p >= '0' && *p <= '9') digits[k++] = *p;
  digits[k] = '\0';
  const int exponent = exp10 + 1;
  char out[48];
  std::snprintf(out, sizeof out, "%s0.%sE%c%02d", v < 0 ? "-" : "", digits,
                exponent < 0 ? '-' : '+', std::abs(exponent));
  std::snprintf(buf, sizeof buf, "%14s", out);
  return buf;
}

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
