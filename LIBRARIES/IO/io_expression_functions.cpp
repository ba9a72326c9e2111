// The expression evaluator's intrinsic functions: 23 of one argument, 11 of
// two, and MAX and MIN of three or more.
#include <cmath>
#include <cstdint>
#include <string>

#include "internal/io_expression_tables.h"
#include "io_dialogue.h"

namespace {

constexpr std::string_view kIndent = "         ";

bool is_text(char type) { return type == 's' || type == 'u'; }

// A real truncated or rounded to an integer; false outside the 32-bit range.
bool real_to_integer(float value, int& result) {
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
  result = static_cast<int>(value);
  return true;
}

int wrap_abs(int a) { return a < 0 ? eval_wrap_neg(a) : a; }

using RealFunction = float (*)(float);

RealFunction real_function(const std::string& name) {
  if (name == "ACOS") return [](float x) { return std::acos(x); };
  if (name == "AINT") return [](float x) { return std::trunc(x); };
  if (name == "ANINT") return [](float x) { return std::round(x); };
  if (name == "ASIN") return [](float x) { return std::asin(x); };
  if (name == "ATAN") return [](float x) { return std::atan(x); };
  if (name == "COS") return [](float x) { return std::cos(x); };
  if (name == "COSH") return [](float x) { return std::cosh(x); };
  if (name == "EXP") return [](float x) { return std::exp(x); };
  if (name == "LOG") return [](float x) { return std::log(x); };
  if (name == "LOG10") return [](float x) { return std::log10(x); };
  if (name == "SIN") return [](float x) { return std::sin(x); };
  if (name == "SINH") return [](float x) { return std::sinh(x); };
  if (name == "SQRT") return [](float x) { return std::sqrt(x); };
  if (name == "TAN") return [](float x) { return std::tan(x); };
  if (name == "TANH") return [](float x) { return std::tanh(x); };
  return nullptr;
}

// The one-argument functions; false for a name that is none of them.
bool apply_one(EvalTables& tables, const std::string& name, int n, int& retstat, int& status) {
  if (RealFunction f = real_function(name)) {
    float x = 0.0f;
    if (IO_EVAL_REAL(tables, n, x, retstat, status)) eval_store(tables, n, 'r', 0, f(x), false);
    return true;
  }
  if (name == "ABS" || name == "INT" || name == "NINT" || name == "REAL") {
    char type = ' ';
    int i = 0;
    float r = 0.0f;
    if (!IO_EVAL_INTREAL(tables, n, type, i, r, retstat, status)) return true;
    if (name == "REAL") {
      eval_store(tables, n, 'r', 0, type == 'i' ? static_cast<float>(i) : r, false);
    } else if (name == "ABS") {
      if (type == 'i') eval_store(tables, n, 'i', wrap_abs(i), 0.0f, false);
      else eval_store(tables, n, 'r', 0, std::fabs(r), false);
    } else {
      int result = i;
      if (type == 'r' && !real_to_integer(name == "INT" ? std::trunc(r) : std::round(r), result)) {
        IO_EVAL_ERROR("Operand outside the range of an INTEGER", tables, n, retstat, status);
        return true;
      }
      eval_store(tables, n, 'i', result, 0.0f, false);
    }
    return true;
  }
  if (name == "CHAR") {
    int code = 0;
    if (!IO_EVAL_INTEGER(tables, n, code, retstat, status)) return true;
    const std::string text(1, static_cast<char>(static_cast<unsigned>(code) & 0xFFu));
    EvalOperand& operand = tables.operands[static_cast<std::size_t>(n - 1)];
    if (is_text(operand.type)) {  // symbol text holding the code: its slot is reused
      tables.strings[static_cast<std::size_t>(operand.slot - 1)] = text;
    } else {
      const int slot = eval_new_string(tables, text, retstat, status);
      if (slot == 0) return true;
      operand.slot = slot;
    }
    operand.type = 's';
    return true;
  }
  if (name == "ICHAR" || name == "LEN" || name == "LEN_TRIM") {
    if (!is_text(tables.operands[static_cast<std::size_t>(n - 1)].type)) {
      IO_EVAL_ERROR("Operand not convertible to CHARACTER string", tables, n, retstat, status);
      IO_WRITE(std::string(kIndent) + "Problem with " + name + " function operand", status);
      return true;
    }
    const std::string& text = eval_text(tables, n);
    int result = 0;
    if (name == "ICHAR") result = text.empty() ? 32 : static_cast<unsigned char>(text[0]);
    else if (name == "LEN") result = static_cast<int>(text.size());
    else result = SLEN(text);
    eval_store(tables, n, 'i', result, 0.0f, false);
    return true;
  }
  return false;
}

// Both arguments as integers or as reals, of one type; otherwise the
// function's differing-type warning.
bool numeric_pair(const EvalTables& tables, const std::string& name, int n, char& type, int (&i)[2],
                  float (&r)[2], int& retstat, int& status) {
  char t2 = ' ';
  if (!IO_EVAL_INTREAL(tables, n, type, i[0], r[0], retstat, status) ||
      !IO_EVAL_INTREAL(tables, n + 1, t2, i[1], r[1], retstat, status))
    return false;
  if (type != t2) {
    IO_WRITE("WARNING: Differing data type for " + name + " function", status);
    retstat = 2;
    return false;
  }
  return true;
}

// The two-argument functions; false for a name that is none of them.
bool apply_two(EvalTables& tables, const std::string& name, int n, int& retstat, int& status) {
  if (name == "ATAN2") {
    float y = 0.0f, x = 0.0f;
    if (IO_EVAL_REAL(tables, n, y, retstat, status) && IO_EVAL_REAL(tables, n + 1, x, retstat, status))
      eval_store(tables, n, 'r', 0, std::atan2(y, x), false);
    return true;
  }
  if (name == "INDEX" || name == "LGE" || name == "LGT" || name == "LLE" || name == "LLT") {
    for (int k : {n, n + 1}) {
      if (!is_text(tables.operands[static_cast<std::size_t>(k - 1)].type)) {
        IO_EVAL_ERROR("Operand not a CHARACTER string", tables, k, retstat, status);
        return true;
      }
    }
    const std::string& a = eval_text(tables, n);
    const std::string& b = eval_text(tables, n + 1);
    if (name == "INDEX") {
      const auto at = a.find(b);
      eval_store(tables, n, 'i', at == std::string::npos ? 0 : static_cast<int>(at) + 1, 0.0f, false);
      return true;
    }
    const int order = eval_compare_text(a, b);
    const bool result = name == "LGE" ? order >= 0 : name == "LGT" ? order > 0
                      : name == "LLE" ? order <= 0 : order < 0;
    eval_store(tables, n, 'l', 0, 0.0f, result);
    return true;
  }
  if (name != "DIM" && name != "MAX" && name != "MIN" && name != "MOD" && name != "SIGN") return false;

  char type = ' ';
  int i[2] = {0, 0};
  float r[2] = {0.0f, 0.0f};
  if (!numeric_pair(tables, name, n, type, i, r, retstat, status)) return true;
  if (type == 'i') {
    int result = 0;
    if (name == "DIM") {
      const std::int64_t d = static_cast<std::int64_t>(i[0]) - i[1];
      result = d > 0 ? eval_wrap_sub(i[0], i[1]) : 0;
    } else if (name == "MAX") {
      result = i[0] > i[1] ? i[0] : i[1];
    } else if (name == "MIN") {
      result = i[0] < i[1] ? i[0] : i[1];
    } else if (name == "MOD") {
      if (i[1] == 0) {
        IO_EVAL_ERROR("Integer division by zero", tables, n + 1, retstat, status);
        return true;
      }
      result = i[1] == -1 ? 0 : i[0] % i[1];  // the most negative integer cannot be divided by -1
    } else {
      result = i[1] >= 0 ? wrap_abs(i[0]) : eval_wrap_neg(wrap_abs(i[0]));
    }
    eval_store(tables, n, 'i', result, 0.0f, false);
  } else {
    float result = 0.0f;
    if (name == "DIM") result = r[0] - r[1] > 0.0f ? r[0] - r[1] : 0.0f;
    else if (name == "MAX") result = r[0] > r[1] ? r[0] : r[1];
    else if (name == "MIN") result = r[0] < r[1] ? r[0] : r[1];
    else if (name == "MOD") result = r[0] - r[1] * std::trunc(r[0] / r[1]);
    else result = r[1] == 0.0f || r[1] > 0.0f ? std::fabs(r[0]) : -std::fabs(r[0]);
    eval_store(tables, n, 'r', 0, result, false);
  }
  return true;
}

// The function number, first argument and name of the call whose "f"
// stands at POSITION.
struct Call {
  int f;
  int n;
  std::string name;
};

Call call_at(const EvalTables& tables, int position) {
  const int f = eval_function_number(tables, position);
  return {f, eval_operand_number(tables, position + 2), tables.functions[static_cast<std::size_t>(f - 1)]};
}

}  // namespace

void IO_EVAL_1FUN(EvalTables& tables, int position, int& retstat, int& status) {
  const auto [f, n, name] = call_at(tables, position);
  if (!apply_one(tables, name, n, retstat, status)) {
    IO_WRITE("ERROR: Unknown function", status);
    retstat = 2;
    return;
  }
  IO_EVAL_RFUN(tables, f);
  eval_collapse(tables, position, 4);
}

void IO_EVAL_2FUN(EvalTables& tables, int position, int& retstat, int& status) {
  const auto [f, n, name] = call_at(tables, position);
  if (!apply_two(tables, name, n, retstat, status)) {
    IO_WRITE("ERROR: Unknown function", status);
    retstat = 2;
    return;
  }
  IO_EVAL_OPSHRINK(tables, n + 1, 1);
  IO_EVAL_RFUN(tables, f);
  eval_collapse(tables, position, 6);
}

void IO_EVAL_MFUN(EvalTables& tables, int position, int count, int& retstat, int& status) {
  const auto [f, n, name] = call_at(tables, position);
  if (name != "MAX" && name != "MIN") {
    IO_WRITE("WARNING: Unknown multi-operand function: ", status);
    IO_WRITE(name, status);
    retstat = 2;
    return;
  }
  const bool is_max = name == "MAX";
  bool real = false;
  for (int k = n; k < n + count; ++k) real = real || tables.operands[static_cast<std::size_t>(k - 1)].type == 'r';

  auto fail = [&status, &function = name] {
    IO_WRITE(std::string(kIndent) + "Problem with multi-operand function operand: " + function,
             status);
  };
  if (real) {
    float result = 0.0f;
    for (int k = n; k < n + count; ++k) {
      float value = 0.0f;
      if (!IO_EVAL_REAL(tables, k, value, retstat, status)) return fail();
      if (k == n || (is_max ? value > result : value < result)) result = value;
    }
    eval_store(tables, n, 'r', 0, result, false);
  } else {
    int result = 0;
    for (int k = n; k < n + count; ++k) {
      int value = 0;
      if (!IO_EVAL_INTEGER(tables, k, value, retstat, status)) return fail();
      if (k == n || (is_max ? value > result : value < result)) result = value;
    }
    eval_store(tables, n, 'i', result, 0.0f, false);
  }
  IO_EVAL_OPSHRINK(tables, n + 1, count - 1);
  IO_EVAL_RFUN(tables, f);
  eval_collapse(tables, position, 2 * count + 2);
}
