// A real value rounded into an integer field (see fio_rounded_field.h).
#include "fio_rounded_field.h"

#include <cmath>

#include "fio_fields.h"

std::string fio_field_rounded(double value, int width) {
  // Beyond 1e18 no field of a text format could hold the number anyway.
  constexpr double kLimit = 1.0e18;
  const double rounded = std::round(value);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= kLimit)
    return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  return fio_field_i(static_cast<long long>(rounded), width);
}
