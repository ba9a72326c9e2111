// Fixed-column number fields of the text layouts of the file formats.
//
// The writers give one field each, right-aligned in W characters, and fill
// the field with asterisks when the value does not fit:
//   fio_field_i(42, 6)          "    42"
//   fio_field_f(79.0, 8, 3)     "  79.000"    (D 0 still writes the point: "  79.")
//   fio_field_e(123.45, 12, 5)  " 0.12345E+03" (mantissa below 1)
//   fio_field_1pe(1234.5678, 14, 7)  " 1.2345678E+03"
//   fio_field_g(12.5, 14, 7)    "  12.50000    " (fixed with D significant
//                                 digits and 4 blanks for 0.1 <= |x| < 10^D,
//                                 else the E form)
// The exponent is "E", a sign and two digits; beyond 99 the "E" gives way
// to a third digit ("0.1+100").  Values are rounded to the nearest decimal
// of the exact binary value.
//
// fio_read_field reads one field back: any number form (with or without a
// point or exponent, "E", "D" or a bare signed exponent), blanks ignored, an
// all-blank field 0; without a point the last D digits are decimals (with
// D 0 the field is a whole number).  fio_field_at cuts a field out of a line
// by column (1-based), a line too short giving blanks.
#pragma once

#include <string>
#include <string_view>

// Iw.
std::string fio_field_i(long long value, int width);
// Fw.d.
std::string fio_field_f(double value, int width, int decimals);
// Ew.d.
std::string fio_field_e(double value, int width, int decimals);
// 1PEw.d.
std::string fio_field_1pe(double value, int width, int decimals);
// Gw.d.
std::string fio_field_g(double value, int width, int decimals);

// Reads a real field (see above).  False, VALUE unchanged, when the field
// holds something that is no number.
bool fio_read_field(std::string_view field, int decimals, double& value);
// Reads an integer field: optional sign and digits, blanks ignored, blank
// is 0.  False, VALUE unchanged, for anything else or outside long long.
bool fio_read_ifield(std::string_view field, long long& value);

// Columns FIRST .. FIRST + WIDTH - 1 (1-based) of LINE; the part beyond the
// end of LINE reads as blanks.
std::string_view fio_field_at(std::string_view line, int first, int width);

// "INFO: Full image size = " with WIDTH and HEIGHT in 9 columns each,
// " * " between, " pixels" after: the line readers write before the pixels.
std::string fio_full_image_size(long long width, long long height);
