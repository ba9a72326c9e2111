// Fixed-column number fields.
#include "fio_fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <limits>

namespace {

// Turns numbers into fixed-width text and such text back into numbers. The writers build their
// text first and pass it through one right-aligning step, which gives asterisks when it does not
// fit. The exponent forms share one digit extractor, and the general form picks between the fixed
// and the exponent writer. The readers strip blanks, check the characters themselves and assign
// the result only on success.
std::string stars(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

std::string right(const std::string& text, int width) {
  if (width <= 0 || static_cast<int>(text.size()) > width) return stars(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// "E+dd", or "+ddd" beyond 99.
std::string exponent_text(int exponent) {
  char text[16];
  const int magnitude = exponent < 0 ? -exponent : exponent;
  // Both forms take four characters, so a three-digit exponent leaves the field width unchanged.
  if (magnitude > 99)
    std::snprintf(text, sizeof text, "%c%03d", exponent < 0 ? '-' : '+', magnitude);
  else
    std::snprintf(text, sizeof text, "E%c%02d", exponent < 0 ? '-' : '+', magnitude);
  return text;
}

// The DIGITS significant digits of |VALUE| (rounded) and the decimal
// exponent of the first digit: |value| ~ 0.d1d2... x 10^exponent.
void significant_digits(double value, int digits, std::string& text, int& exponent) {
  // Zero has no first significant digit; the general path would give it exponent 1 instead of 0.
  if (value == 0.0) {
    text.assign(static_cast<std::size_t>(digits), '0');
    exponent = 0;
    return;
  }
  // Beyond 40 digits a double has nothing more to say: the rest are zeros.
  const int shown = std::min(digits, 40);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*e", shown - 1, std::fabs(value));
  // buffer: d.ddddde+xx
  text.clear();
  const char* p = buffer;
  for (; *p != 'e' && *p != '\0'; ++p)
    if (*p != '.') text += *p;
  // printf puts one digit before the point, this form none, hence the + 1: 123.45 to 5 digits
  // prints as 1.2345e+02 and gives 12345 with exponent 3. A rounding carry is already included:
  // 9.996 to 3 digits gives 100 with exponent 2.
  exponent = *p == 'e' ? std::atoi(p + 1) + 1 : 0;
  text.resize(static_cast<std::size_t>(digits), '0');
}

}  // namespace

std::string fio_field_i(long long value, int width) { return right(std::to_string(value), width); }

std::string fio_field_f(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0) return stars(width);
  // Fields wider than the buffer cannot be written (nor read by anyone).
  if (std::fabs(value) >= 1e300 || decimals > 200) return stars(width);
  // The limits above keep the longest text at 503 bytes: sign, 300 digits, point, 200 decimals and
  // the NUL.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  if (decimals == 0) text += '.';
  // No negative zero.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  // The zero before the point is optional and goes only when the field is too narrow: 0.5 with 2
  // decimals in 3 columns becomes ".50".
  if (static_cast<int>(text.size()) > width && text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (static_cast<int>(text.size()) > width && text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return right(text, width);
}

std::string fio_field_e(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 1 || decimals > 200) return stars(width);
  std::string digits;
  int exponent = 0;
  significant_digits(value, decimals, digits, exponent);
  std::string sign = value < 0.0 ? "-" : "";
  std::string text = sign + "0." + digits + exponent_text(exponent);
  if (static_cast<int>(text.size()) > width) text = sign + "." + digits + exponent_text(exponent);
  return right(text, width);
}

std::string fio_field_1pe(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 0 || decimals > 200) return stars(width);
  std::string digits;
  int exponent = 0;
  significant_digits(value, decimals + 1, digits, exponent);
  // The exponent belongs to 0.d1d2..., but here one digit stands before the point: 1234.5678 comes
  // back with 4 and is written with 3. Zero already has 0.
  if (value != 0.0) exponent -= 1;
  std::string text;
  if (value < 0.0) text += '-';
  text += digits[0];
  text += '.';
  text.append(digits, 1, std::string::npos);
  text += exponent_text(exponent);
  return right(text, width);
}

std::string fio_field_g(double value, int width, int decimals) {
  if (!std::isfinite(value) || decimals < 1 || decimals > 200) return stars(width);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return fio_field_f(0.0, width - 4, decimals - 1) + "    ";
  std::string digits;
  int exponent = 0;
  significant_digits(value, decimals, digits, exponent);  // rounding decides the range
  // With 3 digits, 99.96 rounds to exponent 3 and is written "100.", while 999.6 rounds to
  // exponent 4 and takes the E form. The four blanks stand where the exponent would be.
  if (exponent >= 0 && exponent <= decimals) {
    const int places = decimals - exponent;
    return fio_field_f(value, width - 4, places) + "    ";
  }
  return fio_field_e(value, width, decimals);
}

// Blanks are dropped wherever they stand, so "1 2" reads as 12.
bool fio_read_field(std::string_view field, int decimals, double& value) {
  std::string text;
  for (char c : field)
    if (c != ' ' && c != '\t' && c != '\0') text += c;
  if (text.empty()) {
    value = 0.0;
    return true;
  }
  // Mantissa: sign, digits, at most one point.
  std::size_t i = 0;
  std::string mantissa;
  if (text[i] == '+' || text[i] == '-') mantissa += text[i++];
  bool point = false, digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      mantissa += c;
      digits = true;
    } else if (c == '.' && !point) {
      mantissa += c;
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  long exponent = 0;
  if (i < text.size()) {
    std::size_t j = i;
    if (text[j] == 'E' || text[j] == 'e' || text[j] == 'D' || text[j] == 'd') ++j;
    else if (text[j] != '+' && text[j] != '-') return false;
    std::string e;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) e += text[j++];
    // An exponent letter or sign without digits, as in "1E+", is refused.
    if (j >= text.size()) return false;
    for (; j < text.size(); ++j) {
      // The length limit keeps the exponent within the range of strtol.
      if (text[j] < '0' || text[j] > '9' || e.size() > 6) return false;
      e += text[j];
    }
    exponent = std::strtol(e.c_str(), nullptr, 10);
  }
  errno = 0;
  double v = std::strtod(mantissa.c_str(), nullptr);
  // The implied point applies even with an exponent: "123E2" with 2 decimals is 1.23 x 100 = 123.
  if (!point && decimals > 0) v /= std::pow(10.0, decimals);
  if (exponent != 0) v *= std::pow(10.0, static_cast<double>(exponent));
  // An overflowing result such as "1E999" is refused here.
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

bool fio_read_ifield(std::string_view field, long long& value) {
  std::string text;
  for (char c : field)
    if (c != ' ' && c != '\t' && c != '\0') text += c;
  if (text.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (i >= text.size()) return false;
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  // strtoll sets errno only on failure, so an old ERANGE must be cleared first.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  value = v;
  return true;
}

std::string_view fio_field_at(std::string_view line, int first, int width) {
  if (first < 1 || width < 1) return {};
  const std::size_t start = static_cast<std::size_t>(first - 1);
  if (start >= line.size()) return {};
  // The view is cut at the end of the line, not padded, and points into the caller's characters,
  // which must outlive it.
  return line.substr(start, static_cast<std::size_t>(width));
}

std::string fio_full_image_size(long long width, long long height) {
  return "INFO: Full image size = " + fio_field_i(width, 9) + " * " + fio_field_i(height, 9) +
         " pixels";
}
