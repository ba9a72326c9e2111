// What the image-operation workers share (see internal/kyt_worker_support.h).
#include "internal/kyt_worker_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gs.h"
#include "io.h"
#include "kyt_subsystem_calls.h"

// Checks the arguments of a worker, puts its questions and warnings to the menus or the console,
// and formats numbers as fixed-width text. The region overload runs the shorter entry check first,
// so the region is compared with dimensions known to be at least 1. In the ask and warn functions
// the gui flag alone picks the GS or the IO route, with the same texts and limits for a question
// either way. The number formatters all finish in fit_field, which makes the result exactly W
// characters wide.
bool kyt_worker_entry(int& status, std::string_view pos, int xmaxdat, int ymaxdat) {
  if (st_bad_entry(status, pos)) return false;
  if (xmaxdat < 1) {
    st_set(status, kKytBase + 1, pos);
    return false;
  }
  if (ymaxdat < 1) {
    st_set(status, kKytBase + 2, pos);
    return false;
  }
  return true;
}

bool kyt_worker_entry(int& status, std::string_view pos, int xmaxdat, int ymaxdat,
                      const KytRoi& roi) {
  if (!kyt_worker_entry(status, pos, xmaxdat, ymaxdat)) return false;
  // Both ends are 1-based and inclusive, so a region one column wide (xs equal to xe) passes. X is
  // tested before Y, so a region wrong both ways reports the X status.
  if (roi.xs < 1 || roi.xe > xmaxdat || roi.xe < roi.xs) {
    st_set(status, kKytBase + 5, pos);
    return false;
  }
  if (roi.ys < 1 || roi.ye > ymaxdat || roi.ye < roi.ys) {
    st_set(status, kKytBase + 6, pos);
    return false;
  }
  return true;
}

void kyt_ask_int(bool gui, bool range, int minimum, int maximum, std::string_view prompt,
                 const std::vector<std::string>& help, const std::string& error, int& value,
                 int& status) {
  const std::vector<std::string> errors{error};
  if (gui)
    GS_INPI(range, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
            errors, value, status);
  else
    IO_INPI(range, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
            errors, value, status);
}

void kyt_ask_float(bool gui, bool range, float minimum, float maximum, std::string_view prompt,
                   const std::vector<std::string>& help, const std::string& error, float& value,
                   int& status) {
  const std::vector<std::string> errors{error};
  const int n = static_cast<int>(help.size());
  if (gui)
    GS_INPR(range, minimum, maximum, true, prompt, n, help, 1, errors, value, status);
  else
    IO_INPR(range, minimum, maximum, true, prompt, n, help, 1, errors, value, status);
}

void kyt_ask_yes_no(bool gui, std::string_view prompt, const std::vector<std::string>& help,
                    const std::string& error, bool& value, int& status) {
  const std::vector<std::string> errors{error};
  if (gui)
    GS_INPL(true, 0, 1, true, prompt, static_cast<int>(help.size()), help, 1, errors, value,
            status);
  else
    IO_INPL(true, 0, 1, true, prompt, static_cast<int>(help.size()), help, 1, errors, value,
            status);
}

void kyt_warn(bool gui, const std::vector<std::string>& box_lines,
              const std::vector<std::string>& console_lines, int& status) {
  // A box shows its lines together, while the console gets one write per line; the two texts are
  // separate so each can be worded and broken to suit.
  if (gui) {
    const int n = static_cast<int>(box_lines.size());
    GS_FWARNING(n, n, box_lines, status);
    return;
  }
  for (const std::string& line : console_lines) IO_WRITE(line, status);
}

namespace {

// Right-justifies in W characters and turns a text that is too long into W asterisks, so table
// columns keep their place: "42" in 5 gives three blanks and 42, "12345" in 4 gives ****. W must
// not be negative.
std::string fit_field(const std::string& text, int w) {
  if (static_cast<int>(text.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Exponent form with LEAD digits before the point (0 or 1) and D after.
std::string exponent_form(double v, int w, int d, int lead) {
  char buf[64];
  // Zero has no leading digit to scale by; the shift for LEAD 0 below would turn its exponent into
  // E+01. Both forms therefore share this text, 0.000E+00 for D = 3.
  if (v == 0.0) {
    std::snprintf(buf, sizeof buf, "0.%sE+00", std::string(static_cast<std::size_t>(d), '0').c_str());
    return fit_field(buf, w);
  }
  // Round to the significant digits the form shows, then read the exponent.
  const int significant = lead ? d + 1 : d;
  // The exponent is read after rounding because rounding can carry: 9.996 with LEAD 0 and D = 3
  // prints as 1.00e+01, which ends up as 0.100E+02.
  std::snprintf(buf, sizeof buf, "%.*e", std::max(significant - 1, 0), v);
  char* e = std::strchr(buf, 'e');
  int exp10 = std::atoi(e + 1);
  std::string digits;
  // Only digits are kept, so the sign and the point drop out here and are put back when the final
  // text is built.
  for (char* p = buf; p != e; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  std::string mantissa;
  if (lead) {
    mantissa = digits.substr(0, 1) + "." + digits.substr(1);
  } else {
    mantissa = "0." + digits;
    // Moving the point in front of the first digit divides the mantissa by ten, which the exponent
    // makes up for: 1.23e+03 becomes 0.123E+04.
    exp10 += 1;
  }
  std::snprintf(buf, sizeof buf, "%s%sE%c%02d", v < 0 ? "-" : "", mantissa.c_str(),
                exp10 < 0 ? '-' : '+', std::abs(exp10));
  return fit_field(buf, w);
}

}  // namespace

std::string kyt_fmt_i(long value, int w) { return fit_field(std::to_string(value), w); }

std::string kyt_fmt_g(double value, int w, int d, bool one_p) {
  // This must come before the exponent is looked for, since the printed form of an infinity or NaN
  // holds no "e" to find.
  if (!std::isfinite(value)) return fit_field(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"), w);
  char buf[64];
  int exp10 = 0;
  if (value != 0.0) {
    // D significant digits are rounded first and the choice of form rests on that result: 9.9996
    // with D = 4 counts as 10.00, not as a one-digit number.
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, value);
    exp10 = std::atoi(std::strchr(buf, 'e') + 1);
  }
  // Fixed form covers rounded sizes from 0.1 to below 10 to the power D, with decimals chosen to
  // show D significant digits. For D = 4, 123.46 has exponent 2, so one decimal is left and it
  // prints as 123.5.
  if (value == 0.0 || (exp10 >= -1 && exp10 <= d - 1)) {
    const int decimals = value == 0.0 ? d - 1 : d - 1 - exp10;
    // The # flag keeps the point when no decimals remain, so 1234 with D = 4 prints as "1234.".
    std::snprintf(buf, sizeof buf, "%#.*f", decimals, value);
    // The four trailing blanks take the room an exponent would fill, which lines the digits up
    // with values in exponent form. W must be at least 4.
    return fit_field(buf, w - 4) + "    ";
  }
  return exponent_form(value, w, d, one_p ? 1 : 0);
}

// One digit stands before the point and D after it: 1500 with W = 10 and D = 3 gives a blank and
// 1.500E+03.
std::string kyt_fmt_1pe(double value, int w, int d) {
  if (!std::isfinite(value)) return fit_field(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"), w);
  return exponent_form(value, w, d, 1);
}

