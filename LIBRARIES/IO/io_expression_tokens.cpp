// The expression evaluator's entry, its operator rewriting and its
// tokeniser.
#include <algorithm>
#include <array>
#include <string>

#include "internal/io_expression_tables.h"
#include "io_convert.h"
#include "io_dialogue.h"
#include "io_expression.h"
#include "io_status.h"
#include "io_variables.h"

namespace {

// The intrinsic function names, recognised only directly before "(".
constexpr std::array<std::string_view, 34> kFunctionNames = {
    "ABS",  "ACOS",  "AINT", "ANINT", "ASIN", "ATAN",     "ATAN2", "CHAR", "COS",
    "COSH", "DIM",   "EXP",  "ICHAR", "INDEX", "INT",     "LEN",   "LEN_TRIM", "LGE",
    "LGT",  "LLE",   "LLT",  "LOG",   "LOG10", "MAX",     "MIN",   "MOD",  "NINT",
    "REAL", "SIGN",  "SIN",  "SINH",  "SQRT",  "TAN",     "TANH"};

// Holds each code that the operator tables below can produce, so a new code has to be added here
// too or it would stay inside an operand. '+' and '-' are left out because they can also be the
// sign of an exponent; IO_EVAL_TOKENS tests them separately.
constexpr std::string_view kDelimiters = "*^!~&(){}|<>=/,:;%@";

// The code is one character and each text is longer, so rewriting only ever shortens the
// expression and can be done in place.
struct Operator {
  std::string_view text;
  char code;
};

// Two-character operators, in the order they are tried.
constexpr std::array<Operator, 7> kPairs = {{{"**", '^'},
                                             {"==", '='},
                                             {"!=", '~'},
                                             {"/=", '~'},
                                             {">=", '}'},
                                             {"<=", '{'},
                                             {"//", '%'}}};

// Dotted operators in three groups by length; within a group the first
// match wins, and the groups are tried one after the other.
constexpr std::array<Operator, 1> kDotted6 = {{{".NEQV.", ';'}}};
constexpr std::array<Operator, 3> kDotted5 = {{{".AND.", '&'}, {".NOT.", '!'}, {".EQV.", '@'}}};
// Both spellings of a comparison end in the same code: .EQ. and == become '=', .GE. and >= become
// '}'. The tokeniser therefore meets one form only.
constexpr std::array<Operator, 7> kDotted4 = {{{".EQ.", '='},
                                               {".NE.", '~'},
                                               {".GT.", '>'},
                                               {".LT.", '<'},
                                               {".GE.", '}'},
                                               {".LE.", '{'},
                                               {".OR.", '|'}}};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The warning for an operand that cannot be read as KIND ("a string", ...).
void write_conversion_warning(std::string_view kind, std::string_view token, int& retstat,
                              int& status) {
  IO_WRITE("WARNING: Problem converting token to " + std::string(kind) + " value:", status);
  IO_WRITE(token, status);
  // 4 marks an operand that cannot be used, 2 a limit that was passed. IO_EVAL_TOKENS carries on
  // after a conversion failure but stops at a limit.
  retstat = 4;
}

void write_limit_warning(int& retstat, int& status) {
  IO_WRITE("WARNING: Expression too long or too complex to evaluate", status);
  retstat = 2;
}

}  // namespace

// Called once for each quote met, with its position counted from 1, so expression[position] is the
// character after it. Both flags must start false and be kept between calls. In 'a''b' the quote
// at 1 opens the string, the one at 3 sees another quote and sets escape, the one at 4 clears it,
// and the one at 6 closes the string.
void IO_EVAL_STRING(int length, std::string_view expression, int position, bool& escape,
                    bool& in_string) {
  if (!in_string) {
    in_string = true;
  } else if (escape) {
    escape = false;
  } else if (position >= length || position >= static_cast<int>(expression.size())) {
    in_string = false;
  } else if (expression[static_cast<std::size_t>(position)] != '\'') {
    in_string = false;
  } else {
    escape = true;
  }
}

// Tells whether the sign at position, counted from 1, belongs to an exponent. In 1.5E+3 the sign
// follows E, precedes a digit, and the scan to the left meets only digits and the point, so it is
// true. In X1E+3 the scan stops at the letter X, so the sign is an addition to the name X1E.
bool IO_EVALEXP(int length, std::string_view expression, int position) {
  length = std::min(length, static_cast<int>(expression.size()));
  // A sign in first or last place has no neighbour on one side; the test also keeps both at()
  // calls in range.
  if (position <= 1 || position >= length) return false;
  auto at = [&](int p) { return expression[static_cast<std::size_t>(p - 1)]; };
  const char marker = at(position - 1);
  if (marker != 'D' && marker != 'd' && marker != 'E' && marker != 'e') return false;
  if (!IO_ISDIGIT(at(position + 1))) return false;
  for (int p = position - 2; p >= 1; --p) {
    const char c = at(p);
    if (IO_ISDIGIT(c) || c == '.') continue;
    return !(is_letter(c) || c == '_' || c == '#');
  }
  return true;
}

// Shortens operators to their codes in place. p reads and p - removed writes, so writing never
// overtakes reading. For A**B, '^' goes to 2, removed becomes 1, B moves from 4 to 3 and length
// becomes 3. Only length is reduced; the string keeps its old size and stale tail.
void IO_EVAL_SYNTAX(int& length, std::string& expression, int& status) {
  if (st_bad_entry(status, "Subroutine IO_EVAL_SYNTAX V0.3 ")) return;
  length = std::clamp(length, 0, static_cast<int>(expression.size()));
  const int n = length;
  // A two-character operator between two operands needs at least four characters, so nothing
  // shorter can hold one.
  if (n <= 3) return;
  // Dotted operators are matched in an upper-case copy, all else in place.
  std::string work = IO_UPPER(std::string_view(expression).substr(0, n));
  work.resize(static_cast<std::size_t>(n), ' ');
  auto at = [&](int p) -> char& { return expression[static_cast<std::size_t>(p - 1)]; };
  auto matches = [&](int p, std::string_view op) {
    return work.compare(static_cast<std::size_t>(p - 1), op.size(), op) == 0;
  };
  bool escape = false, in_string = false;
  int removed = 0;
  int p = 1;
  for (; p <= n - 1; ++p) {
    if (removed > 0) at(p - removed) = at(p);
    if (at(p) == '\'') IO_EVAL_STRING(n, expression, p, escape, in_string);
    // Quoted text is moved but not searched, so 'a==b' keeps both equals signs.
    if (in_string) continue;

    bool paired = false;
    for (const Operator& op : kPairs) {
      if (expression.compare(static_cast<std::size_t>(p - 1), 2, op.text) == 0) {
        at(p - removed) = op.code;
        ++removed;
        ++p;
        paired = true;
        break;
      }
    }
    if (paired) continue;

    auto try_group = [&](const auto& group, int size) {
      if (n - p < size - 1) return;
      for (const Operator& op : group) {
        if (matches(p, op.text)) {
          at(p - removed) = op.code;
          removed += size - 1;
          p += size - 1;  // on the operator's last point, which the next group may test
          return;
        }
      }
    };
    try_group(kDotted6, 6);
    try_group(kDotted5, 5);
    try_group(kDotted4, 4);
  }
  // The loop stops before the last character, which is moved here. If an operator ended the text,
  // p is already n + 1 and there is nothing left to move.
  if (p == n) at(n - removed) = at(n);
  length = n - removed;
}

// The order of the tests matters. Variables come first because a name such as DEPTH contains D and
// E and would otherwise be read as a real; logicals come before numbers because .TRUE. contains
// points. An unknown name falls through to a numeric conversion and ends in its warning.
void IO_EVAL_TOKEN(std::string_view token, EvalTables& tables, EvalOperand& operand, int& retstat,
                   int& status) {
  retstat = 0;
  operand = EvalOperand{};

  // An internal variable, looked up as written.
  int var_retstat = 1, ivalue = 0, length = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  char type = ' ';
  std::string text;
  IO_INQ_VARIABLE(token, var_retstat, type, ivalue, lvalue, rvalue, length, text, status);
  if (var_retstat == 0) {
    operand.type = type;
    if (type == 'i') operand.ivalue = ivalue;
    else if (type == 'l') operand.lvalue = lvalue;
    else if (type == 'r') operand.rvalue = rvalue;
    else if (type == 's' || type == 'u') operand.slot = eval_new_string(tables, text, retstat, status);
    return;
  }

  const int n = static_cast<int>(token.size());
  if (n > 0 && token[0] == '\'') {
    if (token[static_cast<std::size_t>(n - 1)] != '\'')
      return write_conversion_warning("a string", token, retstat, status);
    operand.type = 's';
    // A lone quote passes the test above, being both first and last character, and gives an empty
    // string.
    const std::string_view inner = n >= 2 ? token.substr(1, static_cast<std::size_t>(n - 2)) : "";
    operand.slot = eval_new_string(tables, inner, retstat, status);
    return;
  }

  const std::string upper = io_trim(IO_UPPER(token));
  if (upper == ".TRUE." || upper == ".FALSE.") {
    operand.type = 'l';
    operand.lvalue = upper == ".TRUE.";
    return;
  }

  if (token.find_first_of(".dDeE") != std::string_view::npos) {
    operand.type = 'r';
    bool converted = false;
    IO_TOKTR(token, converted, operand.rvalue, status);
    if (!converted) write_conversion_warning("a real", token, retstat, status);
    return;
  }
  operand.type = 'i';
  bool converted = false;
  IO_TOKTI(token, converted, operand.ivalue, status);
  if (!converted) write_conversion_warning("an integer", token, retstat, status);
}

// Splits the rewritten expression into a pattern and two lists. MAX(1,A+2) gives the pattern
// f(o,o+o), one function name and three operands. Entries are in pattern order, so the nth 'o'
// belongs to the nth operand and likewise for 'f'.
void IO_EVAL_TOKENS(std::string_view expression, int& retstat, EvalTables& tables, int& status) {
  tables = EvalTables{};
  retstat = 0;
  const int n = static_cast<int>(expression.size());
  bool escape = false, in_string = false, failed = false;

  // Adds the operand TOKEN; false when a limit is passed (already reported).
  auto add_operand = [&](std::string_view token) {
    if (static_cast<int>(tables.operands.size()) == kEvalMaxOperands) {
      write_limit_warning(retstat, status);
      return false;
    }
    EvalOperand operand;
    int token_retstat = 0;
    IO_EVAL_TOKEN(token, tables, operand, token_retstat, status);
    if (token_retstat == 2) {  // no string slot left
      retstat = 2;
      return false;
    }
    // The operand is still stored, which keeps list and pattern in step and lets later bad
    // operands be reported in the same run.
    if (token_retstat != 0) failed = true;
    tables.operands.push_back(operand);
    tables.pattern += 'o';
    return true;
  };

  int start = 0;
  for (int p = 0; p < n; ++p) {
    const char c = expression[static_cast<std::size_t>(p)];
    if (c == '\'') IO_EVAL_STRING(n, expression, p + 1, escape, in_string);
    bool delimiter = false;
    if (!in_string) {
      if (kDelimiters.find(c) != std::string_view::npos) delimiter = true;
      else if (c == '+' || c == '-') delimiter = !IO_EVALEXP(n, expression, p + 1);
    }
    if (!delimiter) continue;
    // Adjacent delimiters, as in ")*(", have no operand between them.
    if (start < p) {
      const std::string_view token = expression.substr(static_cast<std::size_t>(start),
                                                       static_cast<std::size_t>(p - start));
      const std::string name = io_trim(IO_UPPER(token));
      if (c == '(' && std::find(kFunctionNames.begin(), kFunctionNames.end(), name) !=
                          kFunctionNames.end()) {
        if (static_cast<int>(tables.functions.size()) == kEvalMaxFunctions)
          return write_limit_warning(retstat, status);
        tables.functions.push_back(name);
        tables.pattern += 'f';
      } else if (token.size() > kEvalTokenLength) {
        IO_WRITE("WARNING: Operand longer than 32 bytes:", status);
        IO_WRITE(token, status);
        // Unlike a failed conversion, this ends the scan at once.
        retstat = 4;
        return;
      } else if (!add_operand(token)) {
        return;
      }
    }
    tables.pattern += c;
    start = p + 1;
  }
  // The last operand is not held to the 32-character limit.
  if (start < n && !add_operand(expression.substr(static_cast<std::size_t>(start)))) return;
  if (failed) retstat = 4;
}

// Runs rewriting, tokenising and evaluation in that order. The type and value arguments are
// written only after all stages succeed, and then only the value that matches the type.
void IO_EVALUATE(int length, std::string_view expression, int& retstat, char& type, int& ivalue,
                 bool& lvalue, float& rvalue, int& string_length, std::string& string,
                 int& status) {
  if (st_bad_entry(status, "Subroutine IO_EVALUATE V0.7 ")) return;
  length = std::clamp(length, 0, static_cast<int>(expression.size()));
  if (length > kExpressionLength) return write_limit_warning(retstat, status);
  std::string text(expression.substr(0, static_cast<std::size_t>(length)));
  IO_EVAL_SYNTAX(length, text, status);
  // Cuts off the stale tail left by the rewriting, which the tokeniser would otherwise read as
  // further text.
  text.resize(static_cast<std::size_t>(length));

  EvalTables tables;
  IO_EVAL_TOKENS(text, retstat, tables, status);
  if (retstat != 0) return;
  IO_EVAL_EVAL(tables, retstat, status);
  if (retstat != 0) return;

  // The result is taken from the first operand, so a zero retstat from IO_EVAL_EVAL has to mean
  // that at least one operand remains.
  const EvalOperand& result = tables.operands.front();
  type = result.type;
  switch (result.type) {
    case 'i': ivalue = result.ivalue; break;
    case 'l': lvalue = result.lvalue; break;
    case 'r': rvalue = result.rvalue; break;
    case 's':
    case 'u':
      string = eval_text(tables, 1);
      string_length = static_cast<int>(string.size());
      break;
    default: break;
  }
}
