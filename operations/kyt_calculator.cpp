// The reverse-Polish calculator (see kyt_calculator.h).
#include "kyt_calculator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "io.h"
#include "kyt_sequence_pass.h"
#include "kyt_subsystem_calls.h"
#include "internal/kyt_worker_support.h"

namespace {

// This literal is one float step below 3.1415927f, the float nearest to pi. The PI operator pushes
// the same value that the degree conversions use.
constexpr float kPi = 3.1415925f;
// Radians in one degree. The trigonometric operators multiply their argument by it and the inverse
// ones divide their result by it, so the user works in degrees.
constexpr float kDegree = kPi / 180.0f;

// Elements 0 to num - 1 of the stack are in use, with the top at num - 1. Slots from num upwards
// may hold old values and must not be read as operands.
struct CalculatorState {
  std::array<KytComplex, kCalculatorStack> stack{};
  int num = 0;
  std::array<KytComplex, 4> registers{};
  KytComplex memory{};
  // One-based number of the internal variable last offered or stored by store_variable; 0 until
  // the first one.
  int last_variable = 0;
};
// The state is built on the first call and shared by each later one, so leaving the calculator and
// entering it again finds the same stack, registers and memory.
CalculatorState& calc() {
  static CalculatorState state;
  return state;
}

// A name here is what IO_COMMAND is given to match, and carry_out compares it in full. A new row
// therefore also needs a branch in carry_out, or it ends in the unknown command warning.
struct Operator {
  const char* name;
  const char* help;
};
// The operator table, in its fixed order.
constexpr Operator kOperators[] = {
    {"?", "?: List of available operators and commands"},
    {"+", "+: Add top two elements of stack"},
    {"-", "-: Subtract lower element of stack from top element"},
    {"*", "*: Multiple top two elements of stack"},
    {"/", "/: Divide top element of stack by lower element"},
    {"1/X", "1/X: Form reciprocal of top of stack"},
    {"ABSOLUTE", "ABSOLUTE: Absolute value of top element: Sqrt(r**2 + i**2)"},
    {"ACOSINE", "ACOSINE: Take Arc Cosine of top element of stack"},
    {"ARCCOSINE", "ARCCOSINE: Take Arc Cosine of top element of stack"},
    {"ARCSINE", "ARCSINE: Take Arc Sine of top element of stack"},
    {"ARCTANGENT", "ARCTANGENT: Take Arc Tangent of top element of stack"},
    {"ASINE", "ASINE: Take Arc Sine of top element of stack"},
    {"ATANGENT", "ATANGENT: Take Arc Tangent of top element of stack"},
    {"ADDITION", "ADDITION: Add top two elements of stack"},
    {"CLEAR", "CLEAR: Clear stack (remove all elements)"},
    {"COSINE", "COSINE: Take cosine of top element of stack"},
    {"DIVISION", "DIVISION: Divide top element of stack by lower element"},
    {"DUPLICATE", "DUPLICATE: Copy top of stack onto stack"},
    {"ENERGY", "ENERGY: Convert wavelength (Angstroms) to photon energy (KeV)"},
    {"EXCHANGE", "EXCHANGE: Swap top two elements of stack"},
    {"EXIT", "EXIT: Exit fit sub-menu"},
    {"EXPONENTIAL", "EXPONENTIAL: e to the power of the top element of stack"},
    {"INTEGER", "INTEGER: Truncate value to an integer"},
    {"LN", "LN: Take natural logarithm  of top element"},
    {"LOGARITHM", "LOGARITHM: Take logarithm base 10 of top element"},
    {"MAXIMUM", "MAXIMUM: Maximum of top two elements of the stack"},
    {"MEMORY", "MEMORY: Output value of memory"},
    {"MINIMUM", "MINIMUM: Minimum of top two elements of the stack"},
    {"MODULUS", "MODULUS: Remainder when top of stack divided by lower value"},
    {"MULTIPLICATION", "MULTIPLICATION: Multiple top two elements of stack"},
    {"NEGATION", "NEGATION: Multiple top element by -1.0"},
    {"PI", "PI: Ratio of circumference to diameter of a circle on stack"},
    {"POP", "POP: Remove top element from stack"},
    {"POWER", "POWER: Raise lower element to the power of the top element"},
    {"PUSH", "PUSH: Duplicate top element (adds to stack)"},
    {"QUIT", "QUIT: Exit calculator sub-menu"},
    {"R1", "R1: Place value from register 1 onto stack"},
    {"R2", "R2: Place value from register 2 onto stack"},
    {"R3", "R3: Place value from register 3 onto stack"},
    {"R4", "R4: Place value from register 4 onto stack"},
    {"RECALL", "RECALL: Place value from memory onto stack"},
    {"RECIPROCAL", "RECIPROCAL: 1/x, reciprocal of top element"},
    {"REGISTERS", "REGISTERS: Values of current registers"},
    {"S1", "S1: Store top element in register 1"},
    {"S2", "S2: Store top element in register 2"},
    {"S3", "S3: Store top element in register 3"},
    {"S4", "S4: Store top element in register 4"},
    {"SINE", "SINE: Take sine of top element of stack"},
    {"SQUARE ROOT", "SQUARE ROOT: Replace top element by its square root"},
    {"SQRT", "SQRT: Replace top element by its square root"},
    {"STACK", "STACK: Shows contents of the stack"},
    {"STORE", "STORE: Save value of top element in memory"},
    {"SUBTRACTION", "SUBTRACTION: Subtract lower element from top element"},
    {"SYMBOL", "SYMBOL: (Same as the \"VARIABLE\" command)"},
    {"TANGENT", "TANGENT: Take tangent of top element of stack"},
    {"VARIABLE", "VARIABLE: Store top of stack as a named program variable"},
    {"WAVELENGTH", "WAVELENGTH: Photon energy (keV) to wavelength (Angstroms)"},
};
constexpr int kNumOperators = static_cast<int>(std::size(kOperators));

const std::vector<std::string>& operator_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Operator& o : kOperators) {
      std::string n = o.name;
      // Names are blank-padded to 27 characters for IO_COMMAND; answer trims the name it gets back
      // before carry_out compares it.
      n.resize(27, ' ');
      v.push_back(n);
    }
    return v;
  }();
  return names;
}

// The "?" listing: the table's help lines with MINIMUM and MODULUS swapped.
const std::vector<std::string>& help_lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    for (const Operator& o : kOperators) v.emplace_back(o.help);
    // Rows 27 and 28 counted from 0. A row inserted or removed above them shifts both, and these
    // indices must move with it.
    std::swap(v[27], v[28]);
    return v;
  }();
  return lines;
}

// Lays out one float in 14 characters, so that the real and imaginary parts line up in columns.
std::string part(float value) {
  if (!std::isfinite(value)) return std::string(14, '*');
  char buf[64];
  // The value as far as single precision holds it (-0.0025, not
  // -0.00249999994).
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  // Reading the 7-digit text back as a double makes the later formats print that decimal, not the
  // binary tail of the float.
  const double x = std::strtod(buf, nullptr);
  std::snprintf(buf, sizeof buf, "%.6e", x);
  // The exponent comes from the printed text, after rounding, so a value that rounds up to the
  // next power of ten is counted with that power.
  const int e = std::atoi(std::strchr(buf, 'e') + 1);
  std::string field;
  if (x == 0.0 || (e >= -1 && e <= 6)) {
    // 6 - e decimals give 7 significant digits: 123.456 has e = 2 and prints as 123.4560. The #
    // flag keeps the decimal point when no decimals are left, as in 1234567. with e = 6. Ten
    // characters and four blanks make up the 14.
    std::snprintf(buf, sizeof buf, "%#10.*f", x == 0.0 ? 6 : 6 - e, x);
    field = std::string(buf) + "    ";
  } else {
    // The longest form, such as -1.2345670E+10, is exactly 14 characters.
    std::snprintf(buf, sizeof buf, "%14.7E", x);
    field = buf;
  }
  return field.size() > 14 ? std::string(14, '*') : field;
}

// A real part truncated toward zero, held to the 32-bit range.
std::int32_t truncated(float x) {
  // Casting NaN or an out-of-range float to an integer is undefined, so these cases are settled
  // before the cast. As a float 2147483647 becomes 2147483648, hence >= in the next test.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0f) return INT32_MAX;
  if (x <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(x);
}

// The value is passed as a copy, so a caller may hand over an element of the stack itself even
// when a full stack is about to shift.
void push(KytComplex value) {
  int status = kStatusGood;
  CalculatorState& c = calc();
  KYT_PUSHSTACK(value, kCalculatorStack, c.num, c.stack.data(), status);
}

// Only warns; the calling operator drops the imaginary part itself.
void real_only_warning(KytComplex v, int& status) {
  if (v.imag() != 0.0f)
    IO_WRITE("WARNING: Imaginary part of number will be ignored for this operation", status);
}

// Stores the real part of the top under a name the user confirms, as an integer where it is near
// enough to one, else as a real. The stack is not changed.
void store_variable(int& status) {
  CalculatorState& c = calc();
  if (c.num < 1 || !std::isfinite(c.stack[c.num - 1].real()))
    return IO_WRITE("WARNING: No value is defined", status);
  int count = 0, retstat = 0, ivalue = 0, length = 0;
  std::string name = "#VALUE", text;
  char type = ' ';
  bool lvalue = false;
  float rvalue = 0.0f;
  IO_INQ_VARNUM(0, count, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  if (count == 0) {
    name = "#VALUE";
  } else {
    // Offers the variable after the last one and wraps round: with 3 variables, 3 is followed by
    // 1. The step is kept even when the name prompt is then abandoned.
    if (++c.last_variable > count) c.last_variable = 1;
    IO_INQ_VARNUM(c.last_variable, count, retstat, name, type, ivalue, lvalue, rvalue, length,
                  text, status);
  }
  IO_INPTOKEN(true, "ENTER VARIABLE NAME", 1, {"Enter name of internal variable to define"}, 1,
              {"Enter string"}, 111, name, status);
  if (status != kStatusGood) return;
  const float v = c.stack[c.num - 1].real();
  const double nearest = std::round(static_cast<double>(v));
  // The tolerance is relative, so it widens with the value: 2.5 stays real (0.5 / 2.5 = 0.2), but
  // 100000.5 counts as whole (0.5 / 100000.5 is about 5e-6) and is stored as 100001. Zero is
  // tested first to avoid dividing by it.
  const bool integral = v == 0.0f || std::fabs(nearest - v) / std::fabs(v) < 1.0e-5;
  // A whole value beyond the 32-bit range is stored as a real, since the cast to int would not
  // hold it.
  if (integral && std::fabs(nearest) <= 2147483647.0)
    IO_SET_VARIABLE(name, 'i', static_cast<int>(nearest), false, 0.0f, 0, "", retstat, status);
  else
    IO_SET_VARIABLE(name, 'r', 0, false, v, 0, "", retstat, status);
  // Makes the next store start its offer from the variable just written.
  c.last_variable = IO_VAR_NUMBER(name, status);
}

// Carries out operator NAME; false when it leaves the calculator.
bool carry_out(const std::string& name, int& status) {
  CalculatorState& c = calc();
  // Bound once, from the count at entry. With an empty stack it refers to slot 0, so it may be
  // used only after needs(1); once the count changes it no longer marks the top, which is why
  // result and binary index the stack afresh.
  auto& top = c.stack[c.num > 0 ? c.num - 1 : 0];
  // Must be tested before any operand is read; on false the message is already written and the
  // operator leaves the stack as it is.
  auto needs = [&](int n) {
    if (c.num >= n) return true;
    IO_WRITE("Not enough operands for operator", status);
    return false;
  };
  auto result = [&] { IO_WRITE("RESULT: " + kyt_calculator_number(c.stack[c.num - 1]), status); };
  // Two operands: F(top, lower) replaces both.
  auto binary = [&](auto f) {
    if (!needs(2)) return;
    // The result is formed before the count drops and the lower slot is overwritten. With 2
    // entered and then 6, DIVISION computes 6 / 2 and leaves the single element 3.
    const KytComplex r = f(c.stack[c.num - 1], c.stack[c.num - 2]);
    --c.num;
    c.stack[c.num - 1] = r;
    result();
  };
  auto unary = [&](auto f) {
    if (!needs(1)) return;
    top = f(top);
    result();
  };
  // The inverse functions work on real numbers: ARCSINE of 1 gives 90, while an argument outside
  // -1 to 1 gives NaN, which is displayed as asterisks.
  auto degrees_of = [&](float (*f)(float)) {
    unary([&](KytComplex t) {
      real_only_warning(t, status);
      return KytComplex(f(t.real()) / kDegree, 0.0f);
    });
  };
  auto wavelength_energy = [&](const char* warning) {
    if (!needs(1)) return;
    if (top.real() == 0.0f) return IO_WRITE(warning, status);
    // Energy in keV times wavelength in Angstroms is this constant, so one division serves both
    // directions: 1 becomes 12.39852, and 12.39852 becomes 1 again.
    top = 12.39852f / top;
    result();
  };
  const auto recip = [](KytComplex t) { return KytComplex(1.0f) / t; };
  // The complex root accepts negative values: -4 gives 0 + 2i.
  const auto root = [](KytComplex t) { return std::sqrt(t); };
  if (name == "?") {
    IO_TEXT(kNumOperators, help_lines(), status);
  } else if (name == "1/X" || name == "RECIPROCAL") {
    unary(recip);
  } else if (name == "ABSOLUTE") {
    unary([](KytComplex t) { return KytComplex(std::abs(t), 0.0f); });
  } else if (name == "ACOSINE" || name == "ARCCOSINE") {
    degrees_of([](float x) { return std::acos(x); });
  } else if (name == "ARCSINE" || name == "ASINE") {
    degrees_of([](float x) { return std::asin(x); });
  } else if (name == "ARCTANGENT" || name == "ATANGENT") {
    degrees_of([](float x) { return std::atan(x); });
  } else if (name == "ADDITION") {
    binary([](KytComplex t, KytComplex l) { return l + t; });
  } else if (name == "CLEAR") {
    // Only the count is reset; registers and memory keep their values.
    c.num = 0;
  } else if (name == "COSINE") {
    unary([](KytComplex t) { return std::cos(t * kDegree); });
  } else if (name == "DIVISION") {
    binary([](KytComplex t, KytComplex l) { return t / l; });
  } else if (name == "DUPLICATE") {
    if (needs(1)) push(top);
  } else if (name == "ENERGY") {
    wavelength_energy("WARNING: Wavelength cannot be 0.0");
  } else if (name == "EXCHANGE") {
    // True keeps the calculator running after a missing operand; false is returned only for EXIT
    // and QUIT.
    if (!needs(2)) return true;
    std::swap(c.stack[c.num - 1], c.stack[c.num - 2]);
    result();
  } else if (name == "EXIT" || name == "QUIT") {
    return false;
  } else if (name == "EXPONENTIAL") {
    unary([](KytComplex t) { return std::exp(t); });
  } else if (name == "INTEGER") {
    // Truncates toward zero, so -2.7 becomes -2, and drops any imaginary part without a warning.
    unary([](KytComplex t) { return KytComplex(static_cast<float>(truncated(t.real())), 0.0f); });
  } else if (name == "LN") {
    unary([](KytComplex t) { return std::log(t); });
  } else if (name == "LOGARITHM") {
    // Uses the real logarithm, unlike LN, so a negative value gives NaN here where LN gives a
    // complex result.
    unary([&](KytComplex t) {
      real_only_warning(t, status);
      return KytComplex(std::log10(t.real()), 0.0f);
    });
  } else if (name == "MAXIMUM" || name == "MINIMUM") {
    const bool max = name == "MAXIMUM";
    // Complex numbers have no order, so the real parts are compared and the imaginary parts are
    // dropped.
    binary([max](KytComplex t, KytComplex l) {
      return KytComplex(max ? std::max(t.real(), l.real()) : std::min(t.real(), l.real()), 0.0f);
    });
  } else if (name == "MEMORY") {
    IO_WRITE("MEMORY: " + kyt_calculator_number(c.memory), status);
  } else if (name == "MODULUS") {
    if (!needs(2)) return true;
    // Both operands are truncated first, so a lower value of 0.4 counts as zero and is refused. A
    // top of 17.9 over 5.2 gives 17 % 5 = 2; the remainder takes the sign of the top. The 64-bit
    // type keeps -2147483648 % -1 from overflowing.
    const std::int64_t l = truncated(c.stack[c.num - 2].real());
    if (l == 0) return IO_WRITE("WARNING: Not possible to divide by zero", status), true;
    binary([l](KytComplex t, KytComplex) {
      return KytComplex(static_cast<float>(static_cast<std::int64_t>(truncated(t.real())) % l),
                        0.0f);
    });
  } else if (name == "MULTIPLICATION") {
    binary([](KytComplex t, KytComplex l) { return l * t; });
  } else if (name == "NEGATION") {
    unary([](KytComplex t) { return -t; });
  } else if (name == "PI") {
    push(KytComplex(kPi, 0.0f));
    result();
  } else if (name == "POP") {
    if (c.num < 1) return IO_WRITE("The stack is empty !", status), true;
    // The new top is shown only if one is left, since result reads element num - 1.
    if (--c.num > 0) result();
  } else if (name == "POWER") {
    // Here the lower element is the base: 2 entered and then 3 gives 8.
    binary([](KytComplex t, KytComplex l) { return std::pow(l, t); });
  } else if (name == "PUSH") {
    // On an empty stack PUSH puts a zero, where DUPLICATE reports a missing operand.
    if (c.num >= 1)
      push(top);
    else
      c.stack[(c.num = 1) - 1] = KytComplex();
  } else if (name.size() == 2 && (name[0] == 'R' || name[0] == 'S') && name[1] >= '1' &&
             name[1] <= '4') {
    // The digits 1 to 4 checked above map to indices 0 to 3.
    auto& reg = c.registers[static_cast<std::size_t>(name[1] - '1')];
    if (name[0] == 'R') {
      push(reg);
      result();
    } else if (needs(1)) {
      reg = top;
    }
  } else if (name == "RECALL") {
    push(c.memory);
    result();
  } else if (name == "REGISTERS") {
    for (int i = 0; i < 4; ++i)
      IO_WRITE("REGISTER " + std::to_string(i + 1) + ": " + kyt_calculator_number(c.registers[i]),
               status);
  } else if (name == "SINE") {
    unary([](KytComplex t) { return std::sin(t * kDegree); });
  } else if (name == "SQUARE ROOT" || name == "SQRT") {
    unary(root);
  } else if (name == "STACK") {
    if (c.num == 0) IO_WRITE("The stack is empty", status);
    // Lists from the oldest element to the top, which comes last.
    for (int i = 0; i < c.num; ++i) {
      char index[12];
      std::snprintf(index, sizeof index, "%2d", i + 1);
      IO_WRITE("Element " + std::string(index) + " = " + kyt_calculator_number(c.stack[i]),
               status);
    }
  } else if (name == "STORE") {
    if (needs(1)) c.memory = top;
  } else if (name == "SUBTRACTION") {
    binary([](KytComplex t, KytComplex l) { return t - l; });
  } else if (name == "SYMBOL" || name == "VARIABLE") {
    store_variable(status);
  } else if (name == "TANGENT") {
    unary([&](KytComplex t) {
      real_only_warning(t, status);
      return KytComplex(std::tan(t.real() * kDegree), 0.0f);
    });
  } else if (name == "WAVELENGTH") {
    wavelength_energy("WARNING: Energy cannot be 0.0");
  } else {
    IO_WRITE("WARNING: Unknown command, please enter new command", status);
  }
  return true;
}

// One answer: a value pushed, or an operator carried out.  False when the
// calculator is to be left.
bool answer(std::string line, int& status) {
  const std::string trimmed = io_trim(line);
  // Only a one-character line is taken as a sign, so -5 goes on to be read as a number.
  if (trimmed.size() == 1) {
    static constexpr std::pair<char, const char*> kSigns[] = {
        {'+', "ADDITION"}, {'-', "SUBTRACTION"}, {'*', "MULTIPLICATION"}, {'/', "DIVISION"}};
    for (const auto& [sign, name] : kSigns)
      if (trimmed[0] == sign) line = name;
  }
  if (SLEN(line) == 0) return true;
  bool all = false;
  int num_tokens = 0;
  std::vector<std::string> tokens;
  IO_TOKENS(line, 10, all, num_tokens, tokens, status);
  if (status != kStatusGood) return true;
  bool converted = false;
  float re = 0.0f, im = 0.0f;
  if (all && num_tokens >= 1) IO_TOKTR(tokens[0].substr(0, 30), converted, re, status);
  if (converted) {
    bool second = false;
    if (num_tokens >= 2) IO_TOKTR(tokens[1].substr(0, 30), second, im, status);
    // Two numbers on a line form one complex value: 3 and 4 push 3 + 4i. A second token that does
    // not convert leaves the imaginary part 0.
    push(KytComplex(re, second ? im : 0.0f));
    return true;
  }
  int result = 0;
  std::string name;
  IO_COMMAND(line, kNumOperators, kNumOperators, operator_names(), result, name, status);
  if (status != kStatusGood) return true;
  // A nonzero result means no operator is carried out; the line is passed on with that result
  // instead.
  if (result != 0) {
    io_menu_line_unmatched(result, status);
    return true;
  }
  return carry_out(io_trim(name), status);
}

}  // namespace

std::string kyt_calculator_number(KytComplex value) {
  return part(value.real()) + part(value.imag());
}

void KYT_PUSHSTACK(KytComplex value, int max_stack, int& num_stack, KytComplex* stack, int&) {
  // A stack without room for one element stores nothing, which keeps the final write from landing
  // before its start.
  if (max_stack < 1) return;
  if (num_stack < max_stack) {
    ++num_stack;
  } else {
    // Moves each element down one place, from the bottom up so that none is overwritten before it
    // is copied. With a limit of 3, pushing 4 onto 1, 2, 3 leaves 2, 3, 4.
    for (int i = 1; i < num_stack; ++i) stack[i - 1] = stack[i];
    num_stack = max_stack;
  }
  stack[num_stack - 1] = value;
}

// Each pass prompts for a line and hands it to answer, which pushes a value or runs an operator;
// the status left behind then decides whether to prompt again or leave.
void KYT_CALCULATOR(int& status) {
  constexpr const char* kPos = "Subroutine  KYT_CALCULATOR V0.14";
  if (st_bad_entry(status, kPos)) return;
  bool continue_loop = true;
  while (continue_loop) {
    std::string line;
    // The end of the input at this prompt, between entries, leaves nothing
    // undone.
    const bool ended = IO_CONSOLE.ended_at_prompt;
    {
      // The prompt reads the next command: a command that a script's
      // failure cancelled is over (kyt_next_command).
      kyt_next_command();
      // Lives until the end of this block, so it covers this prompt and not the work done by
      // answer.
      const IoMenuReadsCommand reads_command;
      IO_INPC(false, "ENTER VALUE OR OPERATOR", 3,
              {"Enter a value to put it onto the stack or enter an operator to perform",
               "an operation on existing values on the stack. Enter ? for list of",
               "available operators and commands."},
              1, {"Enter valid text"}, 111, line, status);
    }
    // Puts back the flag saved before the prompt, whatever the prompt did to it.
    IO_CONSOLE.ended_at_prompt = ended;
    if (status == kStatusGood) continue_loop = answer(line.substr(0, 80), status);
    // Returns to the loop condition, so an EXIT that has just cleared continue_loop ends the loop
    // here.
    if (status == kStatusGood) continue;
    if (status == kStatusUserEscape || status == kStatusSpecialInput) {
      // Two backslashes keep the calculator running; once input has ended
      // no answer can come, and it is left, as it is when a sequence's
      // macro ran out here (the main menu starts the next pass).
      const bool leave = kyt_submenu_left_for_sequence(status);
      // The status is reset only after kyt_submenu_left_for_sequence has been given it; resetting
      // first would hide the reason from that call.
      ST_DEF_SYSTEM(status);
      if (leave || kyt_input_ended()) break;
      continue;
    }
    // For other statuses either test can end the loop; the second is asked only if
    // kyt_submenu_go_on agrees to continue.
    if (!kyt_submenu_go_on(status) || kyt_submenu_left_for_sequence(status)) continue_loop = false;
  }
}
