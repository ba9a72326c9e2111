// Text conversions: typed tokens to values and values to their fixed texts.
//
// The token readers accept what a user may type at any numeric or logical
// prompt: Fortran-style numbers (optional sign, digits, one point, an
// exponent "E"/"D" in either case or a bare signed exponent as in 1.5-3),
// and for reals also "1*10^3", "1*10**3", a trailing "%" (times 0.01) and
// "PI".  They are written by hand (no strtod, streams or locale): a number
// is converted exactly and rounded once to the nearest single or double
// value.  An unreadable token only clears CONVERTED; the status is never
// changed by a reader.
//
// The writers give the texts users see in every message: IO_RTOC(123456.0)
// is "1.234560E+05", IO_RTOC(1.5) is "1.500000".  Fixed and exponent forms
// round half away from zero on the exact binary value.  A text result keeps
// its leading blanks (they are part of the form) and has no trailing ones.
//
//   int status = ST_GOOD();
//   bool ok = false;
//   float v = 0.0f;
//   IO_TOKTR("1*10^3", ok, v, status);   // ok, v == 1000.0f
//   IO_WRITE("Value = " + IO_RTOC(v), status);
#pragma once

#include <string>
#include <string_view>

// Reads TOKEN (trimmed) as a 32-bit integer: optional sign and decimal
// digits, blanks inside ignored.  A point, an exponent, a letter or a value
// outside the 32-bit range leaves CONVERTED false.  VALUE is set only when
// CONVERTED is true.  The status is never changed.
void IO_TOKTI(std::string_view token, bool& converted, int& value, int& status);

// Reads TOKEN as a single-precision real.  A token holding a point is first
// read as a plain number; failing that (or without a point) it is rebuilt:
// "E"/"D"/"*10^"/"*10**" split mantissa and exponent, a trailing "%" on the
// mantissa multiplies by 0.01, "PI" is 3.1415926, and a point is supplied
// when the token has none.  Texts of more than 14 characters are read in
// double precision and then rounded to single.  Tokens whose rebuilt parts
// exceed 30 characters (working copy) or 20 (mantissa, exponent) are
// refused.  The status is never changed.
void IO_TOKTR(std::string_view token, bool& converted, float& value, int& status);

// As IO_TOKTR in double precision throughout.
void IO_TOKTD(std::string_view token, bool& converted, double& value, int& status);

// Reads TOKEN as a logical: YES, Y, T, TRUE, .TRUE., 1, OUI, YA and "YES"
// give true; NO, N, F, FALSE, .FALSE., 0, NON, NEIN and "NO" give false
// (any case).  Anything else leaves CONVERTED false and VALUE unchanged.
void IO_TOKTL(std::string_view token, bool& converted, bool& value, int& status);

// Shortest decimal text of VALUE ("-7", "0", "-2147483648").
std::string IO_ITOC(int value);

// VALUE in the fixed choice of forms for single precision: exponent form
// E(12,6)/E(13,6) outside 0.0999999..99999.9 in magnitude (negatives: 0.0999
// and 99999.9), fixed forms of 8 (9 for negatives) characters with 2 to 6
// decimals inside, "0.0" for zero.  Non-finite values give "NaN",
// "Infinity" or "-Infinity".
std::string IO_RTOC(float value);

// VALUE in the fixed choice of forms for double precision (exponent form
// E(14,7) below 0.1 and from 1000 in magnitude; three-digit exponents are
// written as in 1.0000000+100).  A value that rounds up out of its form's
// field is written in the form of the next range (9.999999999999998 gives
// 10.00000000).
std::string IO_DTOC(double value);

// ".TRUE." or ".FALSE.".
std::string IO_LTOC(bool value);

// Capacity of the text IO_VTOC writes (its scratch line); MAX_CHARS above
// it is an argument fault.
inline constexpr int kVtocCapacity = 80;

// Writes VALUE into STRING with DECIMALS digits after the point under a
// budget of MAX_CHARS characters: the fixed form (rounded at 0.499 of the
// last digit, later digits dropped), or, when EXPONENT_OK allows and the
// value does not fit the budget, the compact exponent form "1.5E7", "5.E-3".
// KEEP_POINT keeps a trailing point; TRIM_ZEROS drops trailing zeros after
// the point.  The fixed form is written in full even when it exceeds the
// budget.  When the exponent form is needed but does not fit, CONVERTED is
// false and STRING is left as it was.  No negative zero is ever written; a
// value that is not finite gives "NaN", "Infinity" or "-Infinity".
// Status: 10017 for MAX_CHARS below 1 or DECIMALS below 0, 10013 for
// DECIMALS above MAX_CHARS, 10009 for MAX_CHARS above kVtocCapacity; STRING
// and CONVERTED are then untouched.
void IO_VTOC(float value, int max_chars, int decimals, bool keep_point, bool trim_zeros, bool exponent_ok,
             bool& converted, std::string& string, int& status);

// STRING (trimmed) with "a".."z" upper-cased / "A".."Z" lower-cased; every
// other byte unchanged.
std::string IO_UPPER(std::string_view string);
std::string IO_LOWER(std::string_view string);

// True exactly for "0".."9".
bool IO_ISDIGIT(char c);
