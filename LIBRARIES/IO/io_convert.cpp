// Text conversions: token readers and the fixed text forms of values.
//
// Numbers are converted exactly with a small unsigned big integer: a decimal
// D x 10^e is turned into the nearest binary value by one long division
// (round half to even, subnormals included), and a binary value is expanded
// into its exact decimal digits before it is rounded for a text form (half
// away from zero).  No C library conversion or locale is involved, so the
// results are the same on every platform and in every locale.
#include "io_convert.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <vector>

#include "io_dialogue.h"
#include "io_status.h"

namespace {

// ---------------------------------------------------------------------------
// Unsigned big integer, little-endian 32-bit words.
class BigUint {
 public:
  explicit BigUint(std::uint64_t v = 0) {
    while (v != 0) {
      words_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }

  bool is_zero() const { return words_.empty(); }

  void mul_small(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& w : words_) {
      const std::uint64_t t = static_cast<std::uint64_t>(w) * m + carry;
      w = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) words_.push_back(static_cast<std::uint32_t>(carry));
    if (m == 0) words_.clear();
  }

  void add_small(std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == words_.size()) words_.push_back(0);
      const std::uint64_t t = static_cast<std::uint64_t>(words_[i]) + carry;
      words_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }

  void mul_pow(std::uint32_t base, int n) {
    // base^k chunks that fit in 32 bits (10^9, 5^13).
    const std::uint32_t chunk = base == 10 ? 1000000000u : 1220703125u;
    const int chunk_n = base == 10 ? 9 : 13;
    for (; n >= chunk_n; n -= chunk_n) mul_small(chunk);
    std::uint32_t rest = 1;
    for (; n > 0; --n) rest *= base;
    mul_small(rest);
  }

  void shift_left(int bits) {
    if (is_zero() || bits <= 0) return;
    const int whole = bits / 32;
    const int part = bits % 32;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (auto& w : words_) {
        const std::uint32_t next = w >> (32 - part);
        w = (w << part) | carry;
        carry = next;
      }
      if (carry != 0) words_.push_back(carry);
    }
    words_.insert(words_.begin(), static_cast<std::size_t>(whole), 0u);
  }

  void shift_right_one() {
    for (std::size_t i = 0; i < words_.size(); ++i) {
      words_[i] >>= 1;
      if (i + 1 < words_.size()) words_[i] |= words_[i + 1] << 31;
    }
    trim();
  }

  int bit_length() const {
    if (is_zero()) return 0;
    return static_cast<int>(32 * (words_.size() - 1)) + std::bit_width(words_.back());
  }

  int compare(const BigUint& b) const {
    if (words_.size() != b.words_.size()) return words_.size() < b.words_.size() ? -1 : 1;
    for (std::size_t i = words_.size(); i-- > 0;)
      if (words_[i] != b.words_[i]) return words_[i] < b.words_[i] ? -1 : 1;
    return 0;
  }

  // *this -= b; requires *this >= b.
  void subtract(const BigUint& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      std::int64_t t = static_cast<std::int64_t>(words_[i]) - borrow -
                       (i < b.words_.size() ? static_cast<std::int64_t>(b.words_[i]) : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      words_[i] = static_cast<std::uint32_t>(t);
    }
    trim();
  }

  std::string to_decimal() const {
    if (is_zero()) return "0";
    BigUint q = *this;
    std::vector<std::uint32_t> chunks;
    while (!q.is_zero()) {
      std::uint64_t rem = 0;
      for (std::size_t i = q.words_.size(); i-- > 0;) {
        const std::uint64_t cur = (rem << 32) | q.words_[i];
        q.words_[i] = static_cast<std::uint32_t>(cur / 1000000000u);
        rem = cur % 1000000000u;
      }
      q.trim();
      chunks.push_back(static_cast<std::uint32_t>(rem));
    }
    std::string out;
    for (std::size_t i = chunks.size(); i-- > 0;) {
      char part[9];
      for (int k = 8; k >= 0; --k, chunks[i] /= 10) part[k] = static_cast<char>('0' + chunks[i] % 10);
      out.append(part, 9);
    }
    return out.substr(out.find_first_not_of('0'));
  }

 private:
  void trim() {
    while (!words_.empty() && words_.back() == 0) words_.pop_back();
  }
  std::vector<std::uint32_t> words_;
};

// ---------------------------------------------------------------------------
// Decimal text to binary.

struct BinaryFormat {
  int precision;     // significand bits
  int min_exponent;  // exponent of the smallest normal value
  double max_value;
  int max_decimal;   // a decimal exponent above which the value overflows
  int min_decimal;   // one below which it rounds to zero
};
constexpr BinaryFormat kSingle{24, -126, std::numeric_limits<float>::max(), 40, -47};
constexpr BinaryFormat kDouble{53, -1022, std::numeric_limits<double>::max(), 310, -325};

// 10^N as a double (exact up to 10^22, one rounding for negative N up to
// -22).
double power_of_ten(int n) {
  double result = 1.0;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) result *= 10.0;
  return n < 0 ? 1.0 / result : result;
}

// The value DIGITS x 10^EXP10 rounded to the nearest value of FORMAT (ties
// to even).  DIGITS holds decimal digits without leading zeros.  False on
// overflow.
bool decimal_to_binary(std::string_view digits, int exp10, const BinaryFormat& format, double& out) {
  if (digits.empty()) {
    out = 0.0;
    return true;
  }
  const int magnitude = static_cast<int>(digits.size()) + exp10;  // value < 10^magnitude
  if (magnitude - 1 > format.max_decimal) return false;
  if (magnitude < format.min_decimal) {
    out = 0.0;
    return true;
  }
  // Fast path: an integer D and a power of ten that are both exact in the
  // format give the correctly rounded result in one multiplication or
  // division of that format.
  if (digits.size() <= 15) {
    std::uint64_t d = 0;
    for (char c : digits) d = d * 10 + static_cast<std::uint64_t>(c - '0');
    const int e = exp10 < 0 ? -exp10 : exp10;
    if (format.precision == kDouble.precision && e <= 22) {
      const double scale = power_of_ten(e);
      out = exp10 < 0 ? static_cast<double>(d) / scale : static_cast<double>(d) * scale;
      return true;
    }
    if (format.precision == kSingle.precision && d <= (1u << 24) && e <= 10) {
      float scale = 1.0f;
      for (int i = 0; i < e; ++i) scale *= 10.0f;
      out = exp10 < 0 ? static_cast<float>(d) / scale : static_cast<float>(d) * scale;
      return true;
    }
  }
  BigUint num;
  for (char c : digits) {
    num.mul_small(10);
    num.add_small(static_cast<std::uint32_t>(c - '0'));
  }
  BigUint den(1);
  if (exp10 >= 0)
    num.mul_pow(10, exp10);
  else
    den.mul_pow(10, -exp10);

  // Scale so that the quotient has precision + 2 or + 3 bits.
  const int p = format.precision;
  const int shift = p + 2 - (num.bit_length() - den.bit_length());
  if (shift >= 0)
    num.shift_left(shift);
  else
    den.shift_left(-shift);
  std::uint64_t q = 0;
  BigUint step = den;
  step.shift_left(p + 3);
  for (int k = p + 3; k >= 0; --k) {
    if (num.compare(step) >= 0) {
      num.subtract(step);
      q |= std::uint64_t{1} << k;
    }
    step.shift_right_one();
  }
  const bool sticky = !num.is_zero();

  const int bits = std::bit_width(q);
  const int exponent = bits - 1 - shift;
  int keep = p;
  if (exponent < format.min_exponent) keep = p - (format.min_exponent - exponent);
  if (keep < 0) {
    out = 0.0;
    return true;
  }
  const int drop = bits - keep;  // at least 2
  std::uint64_t mantissa = q >> drop;
  const std::uint64_t rest = q & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (mantissa & 1u) != 0))) ++mantissa;
  out = std::ldexp(static_cast<double>(mantissa), drop - shift);
  return out <= format.max_value;
}

// A number as written in a Fortran formatted field: sign, digits with at
// most one point, optional exponent ("E"/"D" either case, then an optionally
// signed integer, or simply a signed integer).  Blanks are ignored.
struct ParsedNumber {
  bool negative = false;
  std::string digits;  // significant digits, leading zeros removed
  int exp10 = 0;
};

bool parse_number(std::string_view field, ParsedNumber& number) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  auto skip = [&] {
    while (i < n && field[i] == ' ') ++i;
  };
  auto read_sign = [&](bool& negative) {
    skip();
    if (i < n && (field[i] == '+' || field[i] == '-')) {
      negative = field[i] == '-';
      ++i;
    }
  };
  read_sign(number.negative);
  bool point = false;
  bool any_digit = false;
  int fraction_digits = 0;
  for (skip(); i < n; ++i, skip()) {
    const char c = field[i];
    if (IO_ISDIGIT(c)) {
      any_digit = true;
      if (!number.digits.empty() || c != '0') number.digits += c;
      if (point) ++fraction_digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return false;
  long exponent = 0;
  if (i < n) {
    const char c = field[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    bool exp_negative = false;
    read_sign(exp_negative);
    bool exp_digit = false;
    for (skip(); i < n && IO_ISDIGIT(field[i]); ++i, skip()) {
      exp_digit = true;
      if (exponent < 1000000) exponent = exponent * 10 + (field[i] - '0');
    }
    if (!exp_digit || i < n) return false;
    if (exp_negative) exponent = -exponent;
  }
  number.exp10 = static_cast<int>(exponent) - fraction_digits;
  return true;
}

// Reads FIELD as a real number.  SINGLE: the result is a single-precision
// value; a field of more than 14 characters is read in double precision and
// then rounded to single.  False when unreadable or out of range.
bool read_real_field(std::string_view field, bool single, double& value) {
  ParsedNumber number;
  if (!parse_number(field, number)) return false;
  double magnitude = 0.0;
  if (single && field.size() <= 14) {
    if (!decimal_to_binary(number.digits, number.exp10, kSingle, magnitude)) return false;
  } else {
    if (!decimal_to_binary(number.digits, number.exp10, kDouble, magnitude)) return false;
    if (single) {
      const float rounded = static_cast<float>(magnitude);
      if (std::isinf(rounded)) return false;
      magnitude = rounded;
    }
  }
  value = number.negative ? -magnitude : magnitude;
  return true;
}

// The token readers' two attempts (direct read, then rebuilding).
bool read_real_token(std::string_view token, bool single, double& value) {
  constexpr std::size_t kWorkLength = 30;
  constexpr std::size_t kPartLength = 20;
  const std::size_t length = static_cast<std::size_t>(SLEN(token));
  if (length == 0) return false;
  const std::string_view field = token.substr(0, length);
  const bool has_point = field.find('.') != std::string_view::npos;
  if (has_point && read_real_field(field, single, value)) return true;

  if (length > kWorkLength) return false;
  const std::string work = IO_UPPER(field);
  std::string mantissa = work;
  std::string exponent;
  bool has_exponent = false;
  std::size_t marker = work.find('E');
  if (marker == std::string::npos) marker = work.find('D');
  if (marker != std::string::npos) {
    mantissa = work.substr(0, marker);
    if (marker + 1 < length) {
      exponent = work.substr(marker + 1);
      has_exponent = true;
    }
  } else if ((marker = work.find('*')) != std::string::npos) {
    mantissa = work.substr(0, marker);
    if (work.compare(marker, 4, "*10^") == 0) {
      exponent = work.substr(marker + 4);
    } else if (work.compare(marker, 5, "*10**") == 0) {
      exponent = work.substr(marker + 5);
    } else {
      return false;
    }
    has_exponent = true;
  }
  if (mantissa.size() > kPartLength || exponent.size() > kPartLength) return false;

  bool percent = false;
  if (!mantissa.empty() && mantissa.back() == '%') {
    mantissa.pop_back();
    percent = true;
  }
  if (mantissa == "PI")
    mantissa = "3.1415926";
  else if (!has_point && !mantissa.empty())
    mantissa += '.';
  if (!has_exponent && mantissa.empty()) return false;

  const std::string text = has_exponent ? mantissa + "e" + exponent : mantissa;
  if (!read_real_field(text, single, value)) return false;
  if (percent) value = single ? static_cast<double>(static_cast<float>(value) * 0.01f) : value * 0.01;
  return true;
}

// ---------------------------------------------------------------------------
// Binary to decimal text.

// A positive value as 0.DIGITS x 10^POINT, DIGITS exact and without leading
// or trailing zeros.
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal exact_decimal(double magnitude) {
  int e = 0;
  const double fraction = std::frexp(magnitude, &e);
  BigUint big(static_cast<std::uint64_t>(std::ldexp(fraction, 53)));
  const int e2 = e - 53;
  Decimal x;
  if (e2 >= 0) {
    big.shift_left(e2);
    x.digits = big.to_decimal();
    x.point = static_cast<int>(x.digits.size());
  } else {
    big.mul_pow(5, -e2);  // m x 2^e2 = m x 5^-e2 x 10^e2
    x.digits = big.to_decimal();
    x.point = static_cast<int>(x.digits.size()) + e2;
  }
  while (x.digits.size() > 1 && x.digits.back() == '0') x.digits.pop_back();
  return x;
}

// round(X x 10^SHIFT), half away from zero, as decimal digits ("0" for 0).
std::string scaled_round(const Decimal& x, int shift) {
  const int whole = x.point + shift;
  if (whole < 0) return "0";
  if (whole == 0) return x.digits[0] >= '5' ? "1" : "0";
  std::string out = x.digits.substr(0, static_cast<std::size_t>(whole));
  if (out.size() < static_cast<std::size_t>(whole)) out.append(static_cast<std::size_t>(whole) - out.size(), '0');
  if (static_cast<std::size_t>(whole) < x.digits.size() && x.digits[static_cast<std::size_t>(whole)] >= '5') {
    std::size_t i = out.size();
    while (i > 0 && out[i - 1] == '9') out[--i] = '0';
    if (i == 0)
      out.insert(out.begin(), '1');
    else
      ++out[i - 1];
  }
  return out;
}

// VALUE rounded to DECIMALS digits after the point, with a zero before the
// point for magnitudes below 1 and a minus sign for a negative value.
std::string fixed_text(double value, int decimals) {
  std::string digits = "0";
  if (value != 0.0) digits = scaled_round(exact_decimal(std::fabs(value)), decimals);
  const auto d = static_cast<std::size_t>(decimals);
  if (digits.size() < d + 1) digits.insert(0, d + 1 - digits.size(), '0');
  std::string out = value < 0.0 ? "-" : "";
  out += digits.substr(0, digits.size() - d);
  out += '.';
  out += digits.substr(digits.size() - d);
  return out;
}

// NDIGITS significant digits of MAGNITUDE (> 0), rounded half away from
// zero; EXPONENT is the power of ten of the first digit.
std::string significant_digits(double magnitude, int ndigits, int& exponent) {
  const Decimal x = exact_decimal(magnitude);
  exponent = x.point - 1;
  std::string digits = scaled_round(x, ndigits - 1 - exponent);
  if (digits.size() > static_cast<std::size_t>(ndigits)) {  // carried up to 10
    ++exponent;
    digits.pop_back();
  }
  return digits;
}

// One digit, the point, DECIMALS digits and the exponent: E+05, or a sign and
// three digits without the letter beyond two digits (1.0000000+100).
std::string exponent_text(double value, int decimals) {
  int exponent = 0;
  const std::string digits = significant_digits(std::fabs(value), decimals + 1, exponent);
  std::string out = value < 0.0 ? "-" : "";
  out += digits[0];
  out += '.';
  out += digits.substr(1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  std::string exp_digits = IO_ITOC(magnitude);
  if (magnitude <= 99) {
    out += 'E';
    if (exp_digits.size() < 2) exp_digits.insert(0, 1, '0');
  } else if (exp_digits.size() < 3) {
    exp_digits.insert(0, 3 - exp_digits.size(), '0');
  }
  out += exponent < 0 ? '-' : '+';
  out += exp_digits;
  return out;
}

// A fixed (F) or exponent (E) form right-aligned in WIDTH characters; a text
// that does not fit becomes WIDTH asterisks, as a formatted write gives.
struct Form {
  char kind;
  int width;
  int decimals;
};

std::string in_form(double value, const Form& form) {
  std::string text = form.kind == 'F' ? fixed_text(value, form.decimals) : exponent_text(value, form.decimals);
  const auto width = static_cast<std::size_t>(form.width);
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string non_finite_text(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0.0 ? "-Infinity" : "Infinity";
}

}  // namespace

// ---------------------------------------------------------------------------

void IO_TOKTI(std::string_view token, bool& converted, int& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TOKTI V0.6 ")) return;
  converted = false;
  const std::string_view field = token.substr(0, static_cast<std::size_t>(SLEN(token)));
  std::size_t i = 0;
  auto skip = [&] {
    while (i < field.size() && field[i] == ' ') ++i;
  };
  skip();
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  std::int64_t number = 0;
  bool any_digit = false;
  for (skip(); i < field.size(); ++i, skip()) {
    if (!IO_ISDIGIT(field[i])) return;
    any_digit = true;
    number = number * 10 + (field[i] - '0');
    if (number > std::int64_t{1} << 31) return;
  }
  if (!any_digit) return;
  if (negative) number = -number;
  if (number > std::numeric_limits<int>::max()) return;
  value = static_cast<int>(number);
  converted = true;
}

void IO_TOKTR(std::string_view token, bool& converted, float& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TOKTR V0.6 ")) return;
  double result = 0.0;
  converted = read_real_token(token, true, result);
  if (converted) value = static_cast<float>(result);
}

void IO_TOKTD(std::string_view token, bool& converted, double& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TOKTD V0.5 ")) return;
  double result = 0.0;
  converted = read_real_token(token, false, result);
  if (converted) value = result;
}

void IO_TOKTL(std::string_view token, bool& converted, bool& value, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TOKTL V0.1 ")) return;
  converted = false;
  if (SLEN(token) == 0) return;
  const std::string word = IO_UPPER(io_cut(token, 10));
  static constexpr std::string_view kTrue[] = {"YA", "OUI", ".TRUE.", "1", "TRUE", "T", "Y", "YES", "\"YES\""};
  static constexpr std::string_view kFalse[] = {"NEIN", "0", ".FALSE.", "FALSE", "F", "NON", "N", "NO", "\"NO\""};
  for (std::string_view spelling : kTrue)
    if (word == spelling) converted = value = true;
  for (std::string_view spelling : kFalse)
    if (word == spelling) {
      converted = true;
      value = false;
    }
}

std::string IO_ITOC(int value) {
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v != 0);
  return negative ? "-" + digits : digits;
}

std::string IO_RTOC(float value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  if (value == 0.0f) return "0.0";
  struct Row {
    float below;
    Form form;
  };
  // The first row whose bound the value lies below gives the form.
  static constexpr Row kRows[] = {
      {-99999.9f, {'E', 13, 6}}, {-9999.99f, {'F', 9, 2}},  {-999.99f, {'F', 9, 3}},
      {-99.99f, {'F', 9, 4}},    {-9.999f, {'F', 9, 5}},    {-0.9999f, {'F', 9, 6}},
      {-0.0999f, {'F', 9, 6}},   {0.0f, {'E', 13, 6}},      {0.0999999f, {'E', 12, 6}},
      {9.99999f, {'F', 8, 6}},   {99.9999f, {'F', 8, 5}},   {999.999f, {'F', 8, 4}},
      {9999.99f, {'F', 8, 3}},   {99999.9f, {'F', 8, 2}},
  };
  for (const Row& row : kRows)
    if (value < row.below) return in_form(value, row.form);
  return in_form(value, {'E', 12, 6});
}

std::string IO_DTOC(double value) {
  if (!std::isfinite(value)) return non_finite_text(value);
  if (value == 0.0) return "0.0";
  struct Row {
    double below;
    Form form;
  };
  static constexpr Row kRows[] = {
      {-999.9, {'E', 14, 7}}, {-99.9, {'F', 12, 7}}, {-9.99, {'F', 11, 7}}, {-0.999, {'F', 12, 8}},
      {-0.099, {'F', 13, 9}}, {0.0, {'E', 14, 7}},   {0.1, {'E', 14, 7}},   {10.0, {'F', 11, 9}},
      {100.0, {'F', 11, 8}},  {1000.0, {'F', 11, 7}},
  };
  // A value just below a bound can round up out of its row's field (the
  // double 9.999999999999998 is 10.000000000 in F(11,9)); the next row then
  // writes it.
  for (const Row& row : kRows) {
    if (!(value < row.below)) continue;
    std::string text = in_form(value, row.form);
    if (text[0] != '*') return text;
  }
  return in_form(value, {'E', 14, 7});
}

std::string IO_LTOC(bool value) { return value ? ".TRUE." : ".FALSE."; }

void IO_VTOC(float value, int max_chars, int decimals, bool keep_point, bool trim_zeros, bool exponent_ok,
             bool& converted, std::string& string, int& status) {
  constexpr const char* kPos = "Subroutine IO_VTOC V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_chars < 1 || decimals < 0) return st_set(status, kIoBase + 17, kPos);
  if (decimals > max_chars) return st_set(status, kIoBase + 13, kPos);
  if (max_chars > kVtocCapacity) return st_set(status, kIoBase + 9, kPos);
  if (!std::isfinite(value)) {  // no digits to write: the texts IO_RTOC gives
    converted = true;
    string = non_finite_text(value);
    return;
  }

  const bool negative = value < 0.0f;
  int integer_room = (keep_point || decimals != 0) ? max_chars - decimals - 1 : max_chars;
  if (negative) --integer_room;
  const double upper = power_of_ten(integer_room) - 1.0;
  const auto lower = static_cast<float>(power_of_ten(-decimals));
  const float magnitude = std::fabs(value);

  std::string text;
  if (exponent_ok && magnitude >= 1.0e-31f && (magnitude > upper || magnitude < lower)) {
    // Exponent form: one digit, the point, DECIMALS digits, "E" and the
    // exponent without sign or leading zeros.
    auto exponent_chars = [](int e) { return e <= -10 ? 3 : e < 0 ? 2 : e == 0 ? 0 : e <= 9 ? 1 : 2; };
    auto fits = [&](int e) { return exponent_chars(e) + decimals + 2 + (negative ? 1 : 0) <= max_chars; };
    const int exponent = exact_decimal(magnitude).point - 1;
    if (!fits(exponent)) {
      converted = false;
      return;
    }
    const float offset = 0.4999f * static_cast<float>(power_of_ten(exponent)) * lower;
    int written = 0;
    // Near the largest single value the offset would overflow the sum.
    const float shifted = magnitude + offset;
    const double rounded = std::isfinite(shifted) ? shifted : static_cast<double>(magnitude) + offset;
    const std::string digits = significant_digits(rounded, 21, written);
    // When rounding carries the mantissa to 10 the exponent goes up with it,
    // so the text keeps the value; the budget is checked again.
    if (!fits(written)) {
      converted = false;
      return;
    }
    text.assign(negative ? 1 : 0, '-');
    text += digits[0];
    text += '.';
    text += digits.substr(1, static_cast<std::size_t>(decimals));
    if (trim_zeros)
      while (text.back() == '0') text.pop_back();
    text += 'E' + IO_ITOC(written);
  } else {
    const float offset = 0.499f * lower;
    const float rounded = negative ? value - offset : value > 0.0f ? value + offset : value;
    text = fixed_text(rounded, 20);
    text.resize(text.find('.') + 1 + static_cast<std::size_t>(std::min(decimals, 20)));
    if (trim_zeros)
      while (text.back() == '0') text.pop_back();
    if (!keep_point && text.back() == '.') text.pop_back();
  }

  // Tidying: no bare point or sign, no leading point, no negative zero.
  if (text.empty()) text.assign(1, '0');
  if (text[0] == '.' && max_chars - decimals >= 2) text.insert(text.begin(), '0');
  if (text.rfind("-.", 0) == 0 && max_chars - decimals >= 3) text.insert(text.begin() + 1, '0');
  if (text == "." || text == "-") text = "0";
  if (text == "-0." || text == "-0" || text == "-0.0" || text == "-0.00") text.erase(0, 1);
  converted = true;
  string = text;
}

std::string IO_UPPER(std::string_view string) {
  std::string out = io_trim(string);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string IO_LOWER(std::string_view string) {
  std::string out = io_trim(string);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IO_ISDIGIT(char c) { return c >= '0' && c <= '9'; }
