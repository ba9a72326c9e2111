// The expression evaluator's reduction: the pattern is reduced, innermost
// parenthesised group first, by operator rank, until one operand is left;
// with the operators, the operand getters and the operand error report.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "internal/io_expression_tables.h"
#include "io_convert.h"
#include "io_dialogue.h"

namespace {

constexpr std::string_view kIndent = "         ";

std::uint32_t as_unsigned(int a) { return static_cast<std::uint32_t>(a); }

// Leftmost "o?o" with "?" one of OPS lying wholly in the region LO..HI.
int find_binary(const std::string& pattern, int lo, int hi, std::string_view ops) {
  for (int i = lo; i + 2 <= hi; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (pattern[u] == 'o' && pattern[u + 2] == 'o' && ops.find(pattern[u + 1]) != ops.npos)
      return i;
  }
  return -1;
}

// Leftmost prefix operator OP before an operand in the region LO..HI.  A
// minus is a negation only where it starts the region or follows something
// other than an operand, and it leaves an operand that is the base of a
// power to the power.  A ".NOT." after an operand is reduced all the same,
// so that the two operands left side by side are reported as such.
int find_prefix(const std::string& pattern, int lo, int hi, char op) {
  for (int i = lo; i + 1 <= hi; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (pattern[u] != op || pattern[u + 1] != 'o') continue;
    if (op == '-' && i > lo && pattern[u - 1] == 'o') continue;
    if (op == '-' && i + 2 <= hi && pattern[u + 2] == '^') continue;
    return i;
  }
  return -1;
}

std::string format_value_line(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(kIndent) + "Operand value = " + buffer;
}

// Integer power: repeated product; false for an overflow or 0 raised to a
// negative power.
bool integer_power(int base, int exponent, int& result) {
  if (base == 1 || exponent == 0) {
    result = 1;
    return true;
  }
  if (base == -1) {
    result = (exponent % 2 == 0) ? 1 : -1;
    return true;
  }
  if (exponent < 0) {
    result = 0;
    return base != 0;
  }
  if (base == 0) {
    result = 0;
    return true;
  }
  // |base| >= 2: the product leaves the 32-bit range within 31 factors.
  std::int64_t product = 1;
  for (int k = 0; k < exponent; ++k) {
    product *= base;
    if (product > INT32_MAX || product < INT32_MIN) return false;
  }
  result = static_cast<int>(product);
  return true;
}

// A real raised to an integer power: the repeated product of the real, or
// of its reciprocal for a negative exponent.  Long products are formed by
// squaring so that a huge exponent cannot keep the program busy.
float real_integer_power(float x, int exponent) {
  const float base = exponent < 0 ? 1.0f / x : x;
  std::uint32_t m = exponent < 0 ? 0u - as_unsigned(exponent) : as_unsigned(exponent);
  float result = 1.0f;
  if (m <= 64) {
    for (std::uint32_t k = 0; k < m; ++k) result *= base;
    return result;
  }
  float square = base;
  while (m != 0) {
    if (m & 1u) result *= square;
    square *= square;
    m >>= 1;
  }
  return result;
}

// "o?o" at POSITION with "?" one of ^ / * - +.
void reduce_arithmetic(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position);
  const char op = tables.pattern[static_cast<std::size_t>(position + 1)];
  char type1 = ' ', type2 = ' ';
  int i1 = 0, i2 = 0;
  float r1 = 0.0f, r2 = 0.0f;
  bool ok = IO_EVAL_INTREAL(tables, n, type1, i1, r1, retstat, status) &&
            IO_EVAL_INTREAL(tables, n + 1, type2, i2, r2, retstat, status);
  if (ok && type1 == 'i' && type2 == 'i') {
    int result = 0;
    switch (op) {
      case '+': result = eval_wrap_add(i1, i2); break;
      case '-': result = eval_wrap_sub(i1, i2); break;
      case '*': result = eval_wrap_mul(i1, i2); break;
      case '/':
        if (i2 == 0) {
          IO_EVAL_ERROR("Integer division by zero", tables, n + 1, retstat, status);
          ok = false;
        } else if (i1 == INT32_MIN && i2 == -1) {
          IO_EVAL_ERROR("Integer division overflows", tables, n + 1, retstat, status);
          ok = false;
        } else {
          result = i1 / i2;
        }
        break;
      default:
        if (!integer_power(i1, i2, result)) {
          IO_EVAL_ERROR(i1 == 0 ? "Zero raised to a negative power" : "Integer power out of range",
                        tables, n + 1, retstat, status);
          ok = false;
        }
        break;
    }
    if (ok) eval_store(tables, n, 'i', result, 0.0f, false);
  } else if (ok) {
    const float a = type1 == 'i' ? static_cast<float>(i1) : r1;
    const float b = type2 == 'i' ? static_cast<float>(i2) : r2;
    float result = 0.0f;
    switch (op) {
      case '+': result = a + b; break;
      case '-': result = a - b; break;
      case '*': result = a * b; break;
      case '/': result = a / b; break;
      default:
        result = type2 == 'i' ? real_integer_power(a, i2) : std::exp(b * std::log(a));
        break;
    }
    eval_store(tables, n, 'r', 0, result, false);
  }
  IO_EVAL_OPSHRINK(tables, n + 1, 1);
  tables.pattern.erase(static_cast<std::size_t>(position + 1), 2);
}

// "-o" at POSITION.
void reduce_negate(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position + 1);
  char type = ' ';
  int i = 0;
  float r = 0.0f;
  if (IO_EVAL_INTREAL(tables, n, type, i, r, retstat, status)) {
    if (type == 'i') eval_store(tables, n, 'i', eval_wrap_neg(i), 0.0f, false);
    else eval_store(tables, n, 'r', 0, -r, false);
  }
  eval_collapse(tables, position, 2);
}

// "!o" at POSITION.
void reduce_not(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position + 1);
  bool value = false;
  if (IO_EVAL_LOGICAL(tables, n, value, retstat, status)) eval_store(tables, n, 'l', 0, 0.0f, !value);
  eval_collapse(tables, position, 2);
}

bool is_text(char type) { return type == 's' || type == 'u'; }

// "o%o" at POSITION.
void reduce_concatenate(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position);
  for (int k : {n, n + 1}) {
    if (!is_text(tables.operands[static_cast<std::size_t>(k - 1)].type)) {
      IO_EVAL_ERROR("Operand not a CHARACTER string", tables, k, retstat, status);
      IO_WRITE(std::string(kIndent) + "Problem with character string concatenation (//)", status);
      return;
    }
  }
  EvalOperand& first = tables.operands[static_cast<std::size_t>(n - 1)];
  std::string& text = tables.strings[static_cast<std::size_t>(first.slot - 1)];
  text += eval_text(tables, n + 1);
  if (text.size() > kEvalStringLength) text.resize(kEvalStringLength);
  first.type = 's';
  IO_EVAL_OPSHRINK(tables, n + 1, 1);
  tables.pattern.erase(static_cast<std::size_t>(position + 1), 2);
}

template <typename T>
bool compare_values(char op, const T& a, const T& b) {
  switch (op) {
    case '}': return a >= b;
    case '{': return a <= b;
    case '>': return a > b;
    case '<': return a < b;
    case '=': return a == b;
    default: return a != b;
  }
}

// "o?o" at POSITION with "?" a comparison code.
void reduce_relational(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position);
  const char op = tables.pattern[static_cast<std::size_t>(position + 1)];
  const char t1 = tables.operands[static_cast<std::size_t>(n - 1)].type;
  const char t2 = tables.operands[static_cast<std::size_t>(n)].type;
  bool result = false, ok = true;
  if (is_text(t1) && is_text(t2)) {
    result = compare_values(op, eval_compare_text(eval_text(tables, n), eval_text(tables, n + 1)), 0);
  } else if ((t1 == 'i' && (t2 == 'i' || t2 == 'u')) || (t1 == 'u' && t2 == 'i')) {
    int a = 0, b = 0;
    ok = IO_EVAL_INTEGER(tables, n, a, retstat, status) &&
         IO_EVAL_INTEGER(tables, n + 1, b, retstat, status);
    if (ok) result = compare_values(op, a, b);
  } else if ((t1 == 'r' && (t2 == 'r' || t2 == 'i' || t2 == 'u')) ||
             ((t1 == 'i' || t1 == 'u') && t2 == 'r')) {
    float a = 0.0f, b = 0.0f;
    ok = IO_EVAL_REAL(tables, n, a, retstat, status) && IO_EVAL_REAL(tables, n + 1, b, retstat, status);
    if (ok) result = compare_values(op, a, b);
  } else if ((t1 == 'l' && (t2 == 'l' || t2 == 'u')) || (t1 == 'u' && t2 == 'l')) {
    bool a = false, b = false;
    ok = IO_EVAL_LOGICAL(tables, n, a, retstat, status) &&
         IO_EVAL_LOGICAL(tables, n + 1, b, retstat, status);
    if (ok && op != '=' && op != '~') {
      IO_WRITE("WARNING: Relational comparison not allowed on LOGICAL variables", status);
      retstat = 2;
      ok = false;
    }
    if (ok) result = (op == '=') == (a == b);
  } else {
    IO_WRITE("WARNING: Incompatible operand types for relational comparison", status);
    retstat = 2;
    ok = false;
  }
  if (ok) eval_store(tables, n, 'l', 0, 0.0f, result);
  IO_EVAL_OPSHRINK(tables, n + 1, 1);
  tables.pattern.erase(static_cast<std::size_t>(position + 1), 2);
}

// "o?o" at POSITION with "?" one of & | @ ;.
void reduce_logical(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position);
  const char op = tables.pattern[static_cast<std::size_t>(position + 1)];
  bool a = false, b = false;
  if (IO_EVAL_LOGICAL(tables, n, a, retstat, status) &&
      IO_EVAL_LOGICAL(tables, n + 1, b, retstat, status)) {
    bool result = false;
    switch (op) {
      case '&': result = a && b; break;
      case '|': result = a || b; break;
      case '@': result = a == b; break;
      default: result = a != b; break;
    }
    eval_store(tables, n, 'l', 0, 0.0f, result);
  }
  IO_EVAL_OPSHRINK(tables, n + 1, 1);
  tables.pattern.erase(static_cast<std::size_t>(position + 1), 2);
}

// "o(o:o)" starting at POSITION.
void reduce_substring(EvalTables& tables, int position, int& retstat, int& status) {
  const int n = eval_operand_number(tables, position);
  EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  if (!is_text(operand.type)) {
    IO_EVAL_ERROR("Operand not a character string", tables, n, retstat, status);
  } else {
    int first = 0, last = 0;
    if (!IO_EVAL_INTEGER(tables, n + 1, first, retstat, status) ||
        !IO_EVAL_INTEGER(tables, n + 2, last, retstat, status)) {
      IO_WRITE(std::string(kIndent) + "Character sub-string problem", status);
      return;
    }
    if (first < 1 || last > static_cast<int>(kEvalStringLength) || first > last + 1) {
      IO_WRITE("WARNING: Character sub-string bounds out of range", status);
      IO_WRITE(std::string(kIndent) + "Character sub-string problem", status);
      retstat = 2;
      return;
    }
    std::string& text = tables.strings[static_cast<std::size_t>(operand.slot - 1)];
    text.resize(kEvalStringLength, ' ');  // positions past the value are blanks
    text = text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    operand.type = 's';
  }
  IO_EVAL_OPSHRINK(tables, n + 1, 2);
  tables.pattern.erase(static_cast<std::size_t>(position + 1), 5);
}

// Reduces the highest-ranked operator in the region LO..HI, which holds no
// parentheses; false when it holds none.
bool reduce_operator(EvalTables& tables, int lo, int hi, int& retstat, int& status) {
  const std::string& p = tables.pattern;
  int at = -1;
  if ((at = find_binary(p, lo, hi, "^")) >= 0) {
    reduce_arithmetic(tables, at, retstat, status);
  } else if ((at = find_prefix(p, lo, hi, '-')) >= 0) {
    reduce_negate(tables, at, retstat, status);
  } else if ((at = find_binary(p, lo, hi, "*/")) >= 0 || (at = find_binary(p, lo, hi, "+-")) >= 0) {
    reduce_arithmetic(tables, at, retstat, status);
  } else if ((at = find_binary(p, lo, hi, "%")) >= 0) {
    reduce_concatenate(tables, at, retstat, status);
  } else {
    for (char op : std::string_view("}{><=~")) {
      if ((at = find_binary(p, lo, hi, std::string_view(&op, 1))) >= 0) {
        reduce_relational(tables, at, retstat, status);
        return true;
      }
    }
    if ((at = find_prefix(p, lo, hi, '!')) >= 0) {
      reduce_not(tables, at, retstat, status);
      return true;
    }
    for (char op : std::string_view("&|@;")) {
      if ((at = find_binary(p, lo, hi, std::string_view(&op, 1))) >= 0) {
        reduce_logical(tables, at, retstat, status);
        return true;
      }
    }
    return false;
  }
  return true;
}

// Number of arguments when TEXT is "o", "o,o", "o,o,o", ...; else 0.
int argument_count(std::string_view text) {
  if (text.size() % 2 == 0) return 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != (i % 2 == 0 ? 'o' : ',')) return 0;
  return static_cast<int>(text.size() / 2 + 1);
}

// Reduces the parenthesised group OPEN..CLOSE, whose inside is free of
// operators: a substring, a function call or plain parentheses; false when
// it is none of these.
bool reduce_group(EvalTables& tables, int open, int close, int& retstat, int& status) {
  const std::string inside = tables.pattern.substr(static_cast<std::size_t>(open + 1),
                                                   static_cast<std::size_t>(close - open - 1));
  const char before = open > 0 ? tables.pattern[static_cast<std::size_t>(open - 1)] : ' ';
  if (before == 'o' && inside == "o:o") {
    reduce_substring(tables, open - 1, retstat, status);
    return true;
  }
  const int count = argument_count(inside);
  if (before == 'f' && count > 0) {
    if (count == 1) IO_EVAL_1FUN(tables, open - 1, retstat, status);
    else if (count == 2) IO_EVAL_2FUN(tables, open - 1, retstat, status);
    else IO_EVAL_MFUN(tables, open - 1, count, retstat, status);
    return true;
  }
  if (inside == "o") {
    eval_collapse(tables, open, 3);
    return true;
  }
  return false;
}

}  // namespace

int eval_wrap_add(int a, int b) { return static_cast<int>(as_unsigned(a) + as_unsigned(b)); }
int eval_wrap_sub(int a, int b) { return static_cast<int>(as_unsigned(a) - as_unsigned(b)); }
int eval_wrap_mul(int a, int b) { return static_cast<int>(as_unsigned(a) * as_unsigned(b)); }
int eval_wrap_neg(int a) { return static_cast<int>(0u - as_unsigned(a)); }

void eval_collapse(EvalTables& tables, int position, int count) {
  tables.pattern.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(count), 1, 'o');
}

int eval_operand_number(const EvalTables& tables, int position) {
  const auto end = tables.pattern.begin() + position + 1;
  return static_cast<int>(std::count(tables.pattern.begin(), end, 'o'));
}

int eval_function_number(const EvalTables& tables, int position) {
  const auto end = tables.pattern.begin() + position + 1;
  return static_cast<int>(std::count(tables.pattern.begin(), end, 'f'));
}

const std::string& eval_text(const EvalTables& tables, int n) {
  return tables.strings[static_cast<std::size_t>(tables.operands[static_cast<std::size_t>(n - 1)].slot - 1)];
}

int eval_compare_text(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(i < a.size() ? a[i] : ' ');
    const auto cb = static_cast<unsigned char>(i < b.size() ? b[i] : ' ');
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

int eval_new_string(EvalTables& tables, std::string_view text, int& retstat, int& status) {
  if (static_cast<int>(tables.strings.size()) == kEvalMaxStrings) {
    IO_WRITE("WARNING: Expression too long or too complex to evaluate", status);
    retstat = 2;
    return 0;
  }
  tables.strings.emplace_back(text.substr(0, kEvalStringLength));
  return static_cast<int>(tables.strings.size());
}

namespace {

// Gives back string slot SLOT: later slots move down and the operands that
// refer to them are renumbered.
void release_slot(EvalTables& tables, int slot) {
  tables.strings.erase(tables.strings.begin() + (slot - 1));
  for (EvalOperand& operand : tables.operands)
    if (is_text(operand.type) && operand.slot > slot) --operand.slot;
}

}  // namespace

void eval_store(EvalTables& tables, int n, char type, int ivalue, float rvalue, bool lvalue) {
  EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  if (is_text(operand.type) && !is_text(type)) {
    const int slot = operand.slot;
    operand.type = type;  // no longer refers to the slot
    release_slot(tables, slot);
  }
  operand.type = type;
  operand.ivalue = ivalue;
  operand.rvalue = rvalue;
  operand.lvalue = lvalue;
}

void IO_EVAL_OPSHRINK(EvalTables& tables, int first, int count) {
  for (int k = first + count - 1; k >= first; --k) {
    const EvalOperand& operand = tables.operands[static_cast<std::size_t>(k - 1)];
    if (is_text(operand.type)) {
      const int slot = operand.slot;
      tables.operands[static_cast<std::size_t>(k - 1)].type = ' ';
      release_slot(tables, slot);
    }
  }
  tables.operands.erase(tables.operands.begin() + (first - 1),
                        tables.operands.begin() + (first - 1 + count));
}

void IO_EVAL_RFUN(EvalTables& tables, int k) {
  tables.functions.erase(tables.functions.begin() + (k - 1));
}

void IO_EVAL_ERROR(std::string_view message, const EvalTables& tables, int n, int& retstat,
                   int& status) {
  const EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  IO_WRITE("WARNING:", status);
  IO_WRITE(message, status);
  const std::string indent(kIndent);
  switch (operand.type) {
    case 'i':
      IO_WRITE(indent + "Operand type is INTEGER", status);
      {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%14d", operand.ivalue);
        IO_WRITE(indent + "Operand value = " + buffer, status);
      }
      break;
    case 'l':
      IO_WRITE(indent + "Operand type is LOGICAL", status);
      IO_WRITE(indent + "Operand value = " + (operand.lvalue ? ".TRUE." : ".FALSE."), status);
      break;
    case 'r':
      IO_WRITE(indent + "Operand type is REAL", status);
      IO_WRITE(format_value_line("%14.7E", operand.rvalue), status);
      break;
    case 's':
    case 'u':
      IO_WRITE(indent + (operand.type == 's' ? "Operand type is CHARACTER" : "Operand type is UNKNOWN"),
               status);
      IO_WRITE(indent + "Operand value =", status);
      IO_WRITE(eval_text(tables, n), status);
      break;
    default:
      IO_WRITE(indent + "Operand type is incorrectly defined", status);
      break;
  }
  retstat = 2;
}

bool IO_EVAL_INTEGER(const EvalTables& tables, int n, int& value, int& retstat, int& status) {
  const EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  if (operand.type == 'i') {
    value = operand.ivalue;
    return true;
  }
  if (operand.type == 'u') {
    bool converted = false;
    IO_TOKTI(eval_text(tables, n), converted, value, status);
    if (converted) return true;
  }
  IO_EVAL_ERROR("Operand not an INTEGER", tables, n, retstat, status);
  return false;
}

bool IO_EVAL_REAL(const EvalTables& tables, int n, float& value, int& retstat, int& status) {
  const EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  if (operand.type == 'r') {
    value = operand.rvalue;
    return true;
  }
  if (operand.type == 'i') {
    value = static_cast<float>(operand.ivalue);
    return true;
  }
  if (operand.type == 'u') {
    bool converted = false;
    IO_TOKTR(eval_text(tables, n), converted, value, status);
    if (converted) return true;
  }
  IO_EVAL_ERROR("Operand not convertable to REAL", tables, n, retstat, status);
  return false;
}

bool IO_EVAL_LOGICAL(const EvalTables& tables, int n, bool& value, int& retstat, int& status) {
  const EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  if (operand.type == 'l') {
    value = operand.lvalue;
    return true;
  }
  if (operand.type == 'u') {
    const std::string word = io_trim(IO_UPPER(io_cut(eval_text(tables, n), 10)));
    if (word == ".TRUE." || word == "TRUE") {
      value = true;
      return true;
    }
    if (word == ".FALSE." || word == "FALSE") {
      value = false;
      return true;
    }
  }
  IO_EVAL_ERROR("Operand not a LOGICAL", tables, n, retstat, status);
  return false;
}

bool IO_EVAL_INTREAL(const EvalTables& tables, int n, char& type, int& ivalue, float& rvalue,
                     int& retstat, int& status) {
  const EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
  type = operand.type;
  if (operand.type == 'i') {
    ivalue = operand.ivalue;
    return true;
  }
  if (operand.type == 'r') {
    rvalue = operand.rvalue;
    return true;
  }
  if (operand.type == 'u') {
    bool converted = false;
    type = 'i';
    IO_TOKTI(eval_text(tables, n), converted, ivalue, status);
    if (converted) return true;
    type = 'r';
    IO_TOKTR(eval_text(tables, n), converted, rvalue, status);
    if (converted) return true;
  }
  IO_EVAL_ERROR("Operand not convertible to INTEGER nor REAL", tables, n, retstat, status);
  return false;
}

void IO_EVAL_EVAL(EvalTables& tables, int& retstat, int& status) {
  retstat = 0;
  while (tables.pattern.size() >= 2 && retstat == 0) {
    const std::string& p = tables.pattern;
    const auto close_at = p.find(')');
    const int close = close_at == std::string::npos ? static_cast<int>(p.size()) : static_cast<int>(close_at);
    const auto open_at = close == 0 ? std::string::npos : p.rfind('(', static_cast<std::size_t>(close - 1));
    const int open = open_at == std::string::npos ? -1 : static_cast<int>(open_at);

    if (reduce_operator(tables, open + 1, close - 1, retstat, status)) continue;
    if (open >= 0 && close < static_cast<int>(p.size()) &&
        reduce_group(tables, open, close, retstat, status))
      continue;

    const std::string_view region(p.data() + open + 1, static_cast<std::size_t>(close - open - 1));
    if (region.find("oo") != std::string_view::npos)
      IO_WRITE("WARNING: Syntax error: Missing operator", status);
    else
      IO_WRITE("WARNING: Could not fully process statement", status);
    retstat = 2;
  }
  if (retstat == 0 && tables.pattern != "o") {
    IO_WRITE("WARNING: Could not fully process statement", status);
    retstat = 2;
  }
}
