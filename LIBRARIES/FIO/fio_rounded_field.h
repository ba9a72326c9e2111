// A real value rounded to a whole number in a fixed-column integer field.
//
//   fio_field_rounded(1234.6, 6)    "  1235"
//   fio_field_rounded(NAN, 4)       "****"
#pragma once

#include <string>

// VALUE rounded to the nearest whole number (halves away from zero),
// right-aligned in WIDTH characters; a value that is not finite or does not
// fit fills the field with asterisks.  The one real-to-integer conversion of
// the text writers.
std::string fio_field_rounded(double value, int width);
