// Token readers and the fixed text forms of values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "io.h"

namespace {

// One row of the TokenToReal table. In rows where converted is false the value column is never
// compared, so its 0 is only a filler.
struct RealCase {
  const char* token;
  bool converted;
  float value;
};

// The exponent may come as E, D, *10^, *10**, or as a bare sign: "1.5-3" is 1.5 times 10^-3, or
// 0.0015. An exponent letter with no digits counts as exponent zero, so "5E" is 5, while "E5" has
// no mantissa and is rejected. "1e39" lies above the largest single value, about 3.4e38, and is
// rejected instead of becoming infinity.
TEST(TokenToReal, AcceptedSpellings) {
  const RealCase cases[] = {
      {"2.5", true, 2.5f},          {"1e3", true, 1000.0f},       {"1E3", true, 1000.0f},
      {"1D3", true, 1000.0f},       {"1*10^3", true, 1000.0f},    {"1*10**3", true, 1000.0f},
      {"1.5*10^-2", true, 0.015f},  {"50%", true, 0.5f},          {"5E", true, 5.0f},
      {"7", true, 7.0f},            {".5", true, 0.5f},           {"1.5e3", true, 1500.0f},
      {"1.5-3", true, 0.0015f},     {"-2.5d+1", true, -25.0f},    {"+12", true, 12.0f},
      {"1.5e", true, 1.5f},         {"0.1", true, 0.1f},          {"5*10^", false, 0},
      {"E5", false, 0},             {"2*PI", false, 0},           {"-PI", false, 0},
      {"abc", false, 0},            {"3*10^2%", false, 0},        {"", false, 0},
      {"1.2.3", false, 0},          {"--1", false, 0},            {"1e39", false, 0},
      {"1*2", false, 0},            {"inf", false, 0},            {"nan", false, 0},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.token);
    int status = ST_GOOD();
    // Starting from the opposite of the expected flag makes a reader that never sets it fail the
    // row.
    bool converted = !c.converted;
    // The sentinel -99 must survive a rejected token, because callers can then keep their default
    // in the same variable.
    float value = -99.0f;
    IO_TOKTR(c.token, converted, value, status);
    // A token that is no number is an ordinary outcome reported through converted; the status
    // stays good.
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(converted, c.converted);
    // The comparison is exact, so the reader has to round to the same single value as the compiler
    // does for the literal.
    EXPECT_EQ(value, c.converted ? c.value : -99.0f);
  }
}

TEST(TokenToReal, PiAndPercentFollowSinglePrecision) {
  int status = ST_GOOD();
  bool converted = false;
  float value = 0.0f;
  // The single value nearest 3.1415926, one unit below the one nearest pi.
  for (const char* token : {"pi", "PI"}) {
    IO_TOKTR(token, converted, value, status);
    EXPECT_TRUE(converted);
    // Widening a float to double is exact, so this pins the very bit pattern and allows no
    // tolerance.
    EXPECT_EQ(static_cast<double>(value), 3.1415925025939941);
  }
  IO_TOKTR("5.%", converted, value, status);
  EXPECT_TRUE(converted);
  // Neither 0.05 nor 0.01 is exact in binary, so this check allows the few last-place units of
  // EXPECT_FLOAT_EQ. The token also shows that a point may stand directly before the percent sign.
  EXPECT_FLOAT_EQ(value, 0.05f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(TokenToReal, RoundsOnceExceptForLongTokens) {
  int status = ST_GOOD();
  bool converted = false;
  float value = 0.0f;
  // 1 + 2^-24 is half way between 1 and the next single value.  A text just
  // above it read directly in single precision rounds up; a text longer than
  // 14 characters is read in double (giving exactly 1 + 2^-24) and then
  // rounds to even, down to 1.
  IO_TOKTR("1.0000000596046448", converted, value, status);
  EXPECT_TRUE(converted);
  EXPECT_EQ(value, 1.0f);
  IO_TOKTR("1.00000006", converted, value, status);
  // This text has 10 characters, so it is read directly in single precision. 1.00000006 lies just
  // above the half-way point 1.0000000596 and rounds up to the next value, 1 + 2^-23.
  EXPECT_EQ(value, 1.0f + 0x1p-23f);
  IO_TOKTR("3.4028235e38", converted, value, status);
  // The text is slightly larger than the maximum but rounds to it, so it must not be refused as an
  // overflow.
  EXPECT_EQ(value, std::numeric_limits<float>::max());
  IO_TOKTR("1.4e-45", converted, value, status);
  EXPECT_EQ(value, std::numeric_limits<float>::denorm_min());
  IO_TOKTR("1e-50", converted, value, status);
  // Underflow is treated differently from overflow: "1e-50" converts and gives zero, whereas
  // "1e39" in the spellings table is rejected.
  EXPECT_TRUE(converted);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(TokenToReal, ShortestTextsReadBackExactly) {
  // 9 significant digits (14 characters for a positive value, read in
  // single precision) identify a single value and 17 a double one; the
  // texts come from the C library, the readers must give the value back.
  std::uint32_t bits = 12345u;
  for (int i = 0; i < 20000; ++i) {
    // The multiplication wraps modulo 2^32, which is defined for unsigned integers. The fixed seed
    // gives the same sequence of bit patterns in each run, so a failure can be repeated.
    bits = bits * 1664525u + 1013904223u;
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    // Patterns with all exponent bits set are infinities or NaNs; they would print as words that
    // the reader rejects.
    if (!std::isfinite(f)) continue;
    char text[64];
    // A negative value prints with 15 characters, for example -1.00000000e+00, and so takes the
    // path through double that longer tokens use. The loop covers both paths.
    std::snprintf(text, sizeof text, "%.8e", static_cast<double>(f));
    int status = ST_GOOD();
    bool converted = false;
    float back = 0.0f;
    IO_TOKTR(text, converted, back, status);
    ASSERT_TRUE(converted) << text;
    ASSERT_EQ(back, f) << text;
    // The factor runs from 1 to 1 + 6e-10, which puts digits into d that a single value could not
    // hold. When i is a multiple of 7, d equals f exactly.
    const double d = static_cast<double>(f) * (1.0 + 1.0e-10 * (i % 7));
    std::snprintf(text, sizeof text, "%.17g", d);
    double back_d = 0.0;
    IO_TOKTD(text, converted, back_d, status);
    ASSERT_TRUE(converted) << text;
    ASSERT_EQ(back_d, d) << text;
  }
}

// The same 18-character token that rounds to 1 in the single reader keeps its digits here, and
// "pi" gives 3.1415926 itself, not its nearest single value.
TEST(TokenToDouble, DoublePrecisionThroughout) {
  struct Case {
    const char* token;
    bool converted;
    double value;
  };
  const Case cases[] = {
      {"0.1", true, 0.1},
      {"1.0000000596046448", true, 1.0000000596046448},
      {"pi", true, 3.1415926},
      {"1*10^3", true, 1000.0},
      {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
      {"4.9e-324", true, std::numeric_limits<double>::denorm_min()},
      {"123456789012345678901234567890", false, 0},  // mantissa over 20 characters
      {"1e309", false, 0},
      {"E5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    int status = ST_GOOD();
    bool converted = !c.converted;
    double value = 0.0;
    IO_TOKTD(c.token, converted, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(converted, c.converted);
    if (c.converted) {
      EXPECT_EQ(value, c.value);
    }
  }
  int status = ST_GOOD();
  bool converted = false;
  double value = 0.0;
  IO_TOKTD("50%", converted, value, status);
  // Equality is exact, so scaling by a percent sign has to give the same double as this product.
  EXPECT_EQ(value, 50.0 * 0.01);
}

// Only an optional sign followed by digits is an integer: "12.0" and "1e3" fail although their
// values are whole. The range is lopsided, as "-2147483648" is accepted but "2147483648" is one
// too large.
TEST(TokenToInteger, SignDigitsAndRange) {
  struct Case {
    const char* token;
    bool converted;
    int value;
  };
  const Case cases[] = {
      {"+12", true, 12},          {"-7", true, -7},          {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},                {"12.0", false, 0},
      {"1e3", false, 0},          {"2147483648", false, 0},  {"", false, 0},
      {"   ", false, 0},          {"-", false, 0},           {"12a", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    int status = ST_GOOD();
    bool converted = !c.converted;
    // 555 occurs in no row, so finding it afterwards proves that a rejected token wrote nothing.
    int value = 555;
    IO_TOKTI(c.token, converted, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(value, c.converted ? c.value : 555);
  }
}

// Words must match whole, so "YE" is not taken as a shortened "YES". One pair of double quotes
// around the word is accepted. In the rejected rows the value true is just the starting value left
// in place.
TEST(TokenToLogical, SpellingsInAnyCase) {
  struct Case {
    const char* token;
    bool converted;
    bool value;
  };
  const Case cases[] = {
      {"yes", true, true},    {"Oui", true, true},      {"t", true, true},       {"1", true, true},
      {".true.", true, true}, {"ya", true, true},       {"\"YES\"", true, true}, {"nein", true, false},
      {"f", true, false},     {"0", true, false},       {"non", true, false},    {"\"no\"", true, false},
      {"maybe", false, true}, {"YE", false, true},      {"on", false, true},     {"", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    int status = ST_GOOD();
    bool converted = !c.converted;
    bool value = true;  // a failed read leaves it
    IO_TOKTL(c.token, converted, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(converted, c.converted);
    EXPECT_EQ(value, c.value);
  }
}

TEST(TokenReaders, BadStatusTouchesNothing) {
  int status = kIoBase + 5;
  bool converted = true;
  float value = 3.0f;
  // Clearing the position first ensures that the text checked at the end was written by this call.
  ST_DBPOSITION.position.clear();
  IO_TOKTR("1", converted, value, status);
  EXPECT_EQ(status, kIoBase + 5);
  EXPECT_TRUE(converted);
  EXPECT_EQ(value, 3.0f);
  // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
  // test. The reader records its name even when a bad status stops it from reading the token.
  EXPECT_EQ(ST_DBPOSITION.position.rfind("Subroutine IO_TOKTR V0.6", 0), 0u);
}

TEST(ValueToText, IntegerAndLogical) {
  EXPECT_EQ(IO_ITOC(0), "0");
  EXPECT_EQ(IO_ITOC(42), "42");
  EXPECT_EQ(IO_ITOC(-7), "-7");
  // The smallest int is written as a subtraction because 2147483648 does not fit in an int
  // literal.
  EXPECT_EQ(IO_ITOC(-2147483647 - 1), "-2147483648");
  // The dots belong to this form only; the typed values stored in the database are TRUE and FALSE
  // without them.
  EXPECT_EQ(IO_LTOC(true), ".TRUE.");
  EXPECT_EQ(IO_LTOC(false), ".FALSE.");
}

// Fixed notation serves magnitudes from tenths up to just below 100000, and the decimals shrink as
// the integer part grows: 12.5 gives 12.50000 and 123.25 gives 123.2500. Outside that range the
// exponent form is used, and both zeros give "0.0".
TEST(ValueToText, RealFormsByRange) {
  const std::pair<float, const char*> cases[] = {
      {-5.0e5f, "-5.000000E+05"}, {-50000.0f, "-50000.00"}, {-5000.0f, "-5000.000"},
      {-500.0f, "-500.0000"},     {-50.0f, "-50.00000"},    {-5.0f, "-5.000000"},
      {-0.5f, "-0.500000"},       {-0.05f, "-5.000000E-02"}, {0.0f, "0.0"},
      {-0.0f, "0.0"},             {0.05f, "5.000000E-02"},  {1.5f, "1.500000"},
      {12.5f, "12.50000"},        {123.25f, "123.2500"},    {1234.5f, "1234.500"},
      {12345.5f, "12345.50"},     {123456.0f, "1.234560E+05"},
      {9.999991f, " 9.99999"},     // just below a bound: the row's field, one digit short
      {99999.95f, "9.999995E+04"}, // 99999.953125 is above 99999.9
      {180.0f, "180.0000"},       {1.0e-30f, "1.000000E-30"}, {3.0e38f, "3.000000E+38"},
      {1.0078125f, "1.007813"},    // an exact tie rounds away from zero
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IO_RTOC(value), text);
  }
  EXPECT_EQ(IO_RTOC(std::numeric_limits<float>::quiet_NaN()), "NaN");
  EXPECT_EQ(IO_RTOC(-std::numeric_limits<float>::infinity()), "-Infinity");
}

// The leading blank in some rows is part of the text, so callers that join strings will see it.
// The exponent form starts much earlier than for single values: 123.5 is fixed but 1234.5 is not.
// A three-digit exponent pushes out the letter E, as in " 1.0000000+100", which keeps the width at
// 14 characters.
TEST(ValueToText, DoubleFormsByRange) {
  const std::pair<double, const char*> cases[] = {
      {-5000.0, "-5.0000000E+03"}, {-500.0, "-500.0000000"}, {-50.0, "-50.0000000"},
      {-5.0, " -5.00000000"},      {-0.5, " -0.500000000"},  {-0.05, "-5.0000000E-02"},
      {0.0, "0.0"},                {0.05, " 5.0000000E-02"}, {1.5, "1.500000000"},
      {12.5, "12.50000000"},       {123.5, "123.5000000"},   {1234.5, " 1.2345000E+03"},
      {1.0e100, " 1.0000000+100"}, {-2.5e-200, "-2.5000000-200"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IO_DTOC(value), text);
  }
}

struct VtocCase {
  float value;
  int max_chars, decimals;
  // trim_zeros drops trailing zeros, and keep_point decides whether a point left bare stays, as in
  // "12345." against "1". With exponent_ok false, max_chars does not bound the text: 123456 with a
  // budget of 5 still gives six characters.
  bool keep_point, trim_zeros, exponent_ok;
  const char* text;
};

// The rounding offset is just under half a digit. At one decimal, 2.76 + 0.0499 is 2.8099 and is
// cut to 2.8, while 2.75 + 0.0499 is 2.7999 and is cut to 2.7.
TEST(ValueToBudget, FixedAndExponentForms) {
  const VtocCase cases[] = {
      {0.5f, 5, 4, false, true, false, "0.5"},
      {1.0f, 5, 4, false, true, false, "1"},
      {0.0f, 5, 4, false, true, false, "0"},
      {-0.00001f, 5, 4, false, true, false, "0"},
      {0.25f, 5, 4, false, false, false, "0.2500"},
      {12345.0f, 9, 2, true, true, true, "12345."},
      {1.5e7f, 9, 2, true, true, true, "1.5E7"},
      {0.005f, 9, 2, true, true, true, "5.E-3"},
      {-0.005f, 9, 2, true, true, true, "-5.E-3"},
      {123456.0f, 5, 1, false, true, false, "123456"},
      {-0.001f, 6, 2, true, false, false, "0.00"},  // no negative zero
      {-2.76f, 8, 1, true, false, false, "-2.8"},
      {2.75f, 8, 1, true, false, false, "2.7"},  // the offset is 0.499 of the last digit
      {0.3f, 5, 0, false, false, false, "0"},
      {2.5e-12f, 9, 1, false, false, true, "2.5E-12"},
      // Rounding carries 99.999 to 100: the exponent follows the mantissa.
      {99.999f, 5, 2, true, false, true, "1.00E2"},
  };
  for (const VtocCase& c : cases) {
    SCOPED_TRACE(c.text);
    int status = ST_GOOD();
    bool converted = false;
    std::string text = "previous";
    IO_VTOC(c.value, c.max_chars, c.decimals, c.keep_point, c.trim_zeros, c.exponent_ok, converted, text, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(converted);
    EXPECT_EQ(text, c.text);
  }
}

// The shortest form, "1.5E7", needs five characters and the budget is four. This clears converted
// but is no fault: the status stays good.
TEST(ValueToBudget, TooSmallForExponentFormKeepsText) {
  int status = ST_GOOD();
  bool converted = true;
  std::string text = "previous";
  IO_VTOC(1.5e7f, 4, 2, true, true, true, converted, text, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(converted);
  EXPECT_EQ(text, "previous");
}

// Bad arguments set the status and leave converted as it was, unlike a budget that is merely too
// small. Code 17 covers a zero width or negative decimals, 13 more decimals than characters, and 9
// a width above kVtocCapacity.
TEST(ValueToBudget, ArgumentFaults) {
  const struct {
    int max_chars, decimals, code;
  } cases[] = {{0, 0, 17}, {5, -1, 17}, {3, 4, 13}, {kVtocCapacity + 1, 2, 9}};
  for (const auto& c : cases) {
    int status = ST_GOOD();
    ST_DEF_SYSTEM(status);
    bool converted = true;
    std::string text = "keep";
    IO_VTOC(1.0f, c.max_chars, c.decimals, false, false, false, converted, text, status);
    EXPECT_EQ(status, kIoBase + c.code);
    EXPECT_TRUE(converted);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(ST_DBPOSITION.position.rfind("Subroutine IO_VTOC V0.6", 0), 0u);
  }
}

TEST(CharacterRoutines, CaseAndDigits) {
  EXPECT_EQ(IO_UPPER("abc-Z1"), "ABC-Z1");
  // IO_LOWER also removes trailing blanks, and a byte outside ASCII passes through unchanged.
  EXPECT_EQ(IO_LOWER("ABC-z1 \xE9  "), "abc-z1 \xE9");
  EXPECT_TRUE(IO_ISDIGIT('0'));
  EXPECT_TRUE(IO_ISDIGIT('9'));
  EXPECT_FALSE(IO_ISDIGIT(' '));
  EXPECT_FALSE(IO_ISDIGIT('a'));
}

}  // namespace
