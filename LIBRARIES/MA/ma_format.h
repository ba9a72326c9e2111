// Number fields of the numerical library's progress and diagnostic lines:
// right-justified integers of 6 characters and reals in 14 characters with 7
// significant digits (fixed form followed by 4 blanks for magnitudes from
// 0.1 up to 10 to the 7th, else 0.ddddddd E+ee form), or always in the
// exponent form d.ddddddd E+ee.
#pragma once

#include <string>

// An integer right-justified in 6 characters (wider when it needs more).
std::string ma_format_i6(int value);

// A real in the 14-character G14.7 form: "  1234.567    ",
// " 0.1234567E+09", and "  0.000000    " for zero.
std::string ma_format_g14_7(float value);

// A real in the 14-character exponent form with one digit before the point
// and seven after (1PE14.7): " 1.2345678E+02", "-1.2345678E+02",
// " 0.0000000E+00".
std::string ma_format_1pe14_7(float value);

// A real in the general form Gw.d (1PGw.d with ONE_DIGIT): fixed form with D
// significant digits followed by 4 blanks when the magnitude after rounding
// lies from 0.1 up to 10 to the D ("    10.037    " for G14.5), else the
// exponent form 0.ddddd E+ee (with ONE_DIGIT d.ddddd E+ee, D digits after
// the point), right-justified in WIDTH; a number that does not fit is WIDTH
// asterisks.  G12.5 of 12.5 is "  12.500    ".
std::string ma_format_g(float value, int width, int digits, bool one_digit = false);
