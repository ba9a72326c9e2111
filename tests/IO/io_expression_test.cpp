// The expression evaluator: operator rewriting, tokens, reduction and the
// intrinsic functions.  Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "internal/io_expression_tables.h"
#include "io.h"

namespace {

// The starting values are ones the evaluator does not return in these tests. A -9 or '?' still
// there after a call shows that the output was not touched, which the error and bad status tests
// rely on.
struct Outcome {
  int retstat = -9;
  char type = '?';
  int ivalue = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  int length = -9;
  std::string text;
  int status = 0;
};

Outcome evaluate(const std::string& expression) {
  Outcome o;
  o.status = ST_GOOD();
  IO_EVALUATE(static_cast<int>(expression.size()), expression, o.retstat, o.type, o.ivalue,
              o.lvalue, o.rvalue, o.length, o.text, o.status);
  return o;
}

// 'u' marks a symbol, a text whose type is settled by its use: "12" serves as a number in SYMI+1
// and as characters in S//SYMI. The length passed is that of TEXT, so trailing blanks belong to
// the value. A failed ASSERT leaves only this helper, and the calling test goes on.
void define(const std::string& name, char type, const std::string& text, int ivalue = 0) {
  int status = ST_GOOD(), retstat = -9;
  IO_SET_VARIABLE(name, type, ivalue, false, 0.0f, static_cast<int>(text.size()), text, retstat,
                  status);
  ASSERT_EQ(retstat, 0);
  ASSERT_EQ(status, ST_GOOD());
}

// TYPE decides which of the other fields is compared; the rest keep their defaults and are not
// looked at.
struct Case {
  std::string expression;
  char type;
  double number = 0.0;  // "i" and "r" (reals compared to 1e-6 relative)
  bool logical = false;
  std::string text;
};

// These builders tie each expected value to its type letter, so a row also fails when the number
// is right but the type is not. An integer passes through double unharmed, since a double holds
// any 32-bit value exactly.
Case I(std::string e, int v) { return {std::move(e), 'i', static_cast<double>(v), false, ""}; }
Case R(std::string e, double v) { return {std::move(e), 'r', v, false, ""}; }
Case L(std::string e, bool v) { return {std::move(e), 'l', 0.0, v, ""}; }
Case S(std::string e, std::string v) { return {std::move(e), 's', 0.0, false, std::move(v)}; }

// Runs a table of expressions that must all succeed without a word on the terminal. The variables
// are defined once, before the first case, and are shared by the tables of several tests; changing
// a value here changes expected results there.
void check_cases(const std::vector<Case>& cases) {
  ConsoleCapture console;
  define("S", 's', "HELLO");
  define("N", 'i', "", 4);
  // The name ends like the start of an exponent, so "X1E-3" must be read as the variable less 3,
  // giving 5 - 3 = 2, and not as one number.
  define("X1E", 'i', "", 5);
  define("SYMI", 'u', "12");
  define("SYMR", 'u', "1.5");
  define("SYMT", 'u', "true");
  define("SYM10", 'u', "10");
  define("SYM9", 'u', "9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const Outcome o = evaluate(c.expression);
    EXPECT_EQ(o.status, ST_GOOD());
    // A wrong RETSTAT or type ends the whole table, as the value fields would mean nothing then;
    // later rows are not tried until the failing one is mended.
    ASSERT_EQ(o.retstat, 0);
    ASSERT_EQ(o.type, c.type);
    switch (c.type) {
      case 'i': EXPECT_EQ(o.ivalue, static_cast<int>(c.number)); break;
      // The tolerance grows with the expected value but does not shrink below 1e-6: 5000.0 may be
      // off by 0.005, while 0.25 and 0.0 may be off by 1e-6.
      case 'r': EXPECT_NEAR(o.rvalue, c.number, 1e-6 * std::max(1.0, std::fabs(c.number))); break;
      case 'l': EXPECT_EQ(o.lvalue, c.logical); break;
      default:
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.length, static_cast<int>(c.text.size()));
        break;
    }
  }
  EXPECT_EQ(console.output(), "");
}

TEST(Expression, Arithmetic) {
  // Powers also go from left to right, so 2^3^2 is 8^2 = 64 and not 2^9. The minus sign is applied
  // after a power: -2^2 is -(2^2) = -4. Integer division drops the fraction towards zero, hence
  // -7/2 = -3 and 2^-1 = 0. Sums and products beyond 32 bits wrap round: 65536*65536 is 2^32,
  // which leaves 0.
  check_cases({
      I("(1+2)*3", 9), I("2**3", 8), R("2.0^2", 4.0), I("2^3^2", 64),
      I("7/2", 3), I("-7/2", -3), R("7.0/2", 3.5),
      // Equal ranks associate left to right; unary minus binds to its operand.
      I("7*5/2", 17), R("7*5.0/2", 17.5), R("7.0*5/2", 17.5), I("8/4/2", 1), I("1-2-3", -4),
      I("1-2+3", 2), I("2+3*4", 14), I("10-4/2", 8), I("-1-2", -3), I("-2+3", 1),
      I("(-2)+3", 1), I("2*-3", -6), I("-2^2", -4), I("-2*3", -6), I("5--3", 8),
      I("2^-1", 0), I("(-1)^3", -1), I("1^-5", 1), I("(-1)^-3", -1), I("0^0", 1),
      I("-2^-1", 0), R("2.0^-2", 0.25), R("2^0.5", std::sqrt(2.0)),
      // A product after a parenthesised sum is formed before the difference.
      I("(1+2)*4-2*3", 6), I("((2+3)*(4-1))", 15),
      I("2147483647+1", -2147483647 - 1), I("65536*65536", 0),
      R("1.5E-3*1000", 1.5), R("2.E+4/4", 5000.0), R("7d-1*10", 7.0), I("X1E-3", 2),
      I("N*N+1", 17), I("1 + 2", 3),
      I("SYMI+1", 13), R("SYMR*2", 3.0), I("-SYMI", -12),
  });
}

TEST(Expression, TextsAndSubstrings) {
  // A substring that runs past the end is filled with blanks, so 'AB'(2:4) is "B" and two blanks.
  // Bounds may be expressions: with N = 4, S(N-2:N) takes characters 2 to 4 of HELLO. A doubled
  // quote stays doubled in the result, and operators inside quotes are left as text.
  check_cases({
      S("'AB'//'CD'", "ABCD"), S("'AB '//'C'", "AB C"), S("'ABCDEF'(2:4)", "BCD"),
      S("S(2:3)", "EL"), S("S(N-2:N)", "ELL"), S("'it''s'", "it''s"), S("''", ""),
      S("'A==B'//'C'", "A==BC"), S("('AB'//'CD')(2:3)", "BC"), S("'AB'(2:4)", "B  "),
      S("S//SYMI", "HELLO12"), S("CHAR(65)", "A"),
  });
}

TEST(Expression, ComparisonsAndLogicalOperators) {
  // Texts of different length compare as if filled up with blanks, so 'A' equals 'A '. Comparisons
  // come before .NOT., which comes before the other logical operators: !.TRUE.|.TRUE. is false or
  // true, hence true, where negating the whole would give false. A symbol next to a number
  // compares as a number.
  check_cases({
      L("1.EQ.1.0", true), L("'A'.LT.'B'", true), L("'A'.EQ.'A '", true),
      L(".TRUE..EQ..TRUE.", true), L(".NOT.1.GT.2", true),
      L(".TRUE..AND..FALSE..OR..TRUE.", true), L(".true.", true), L("3>=3", true),
      L("2/=2", false), L("1!=2", true), L("N.le.3", false), L("N<5&N>3", true),
      L(".TRUE..NEQV..FALSE.", true), L(".TRUE..EQV..FALSE.", false), L("!.TRUE.|.TRUE.", true),
      L("SYMI.GT.11", true), L("SYMT.AND..TRUE.", true), L("1+1==2", true),
      L("'AB'//'C'=='ABC'", true), L("SYM10.LT.SYM9", true),  // two symbol texts compare as text
  });
}

TEST(Expression, IntrinsicFunctions) {
  // INT and AINT cut towards zero, while NINT and ANINT round halves away from it, so NINT(-2.5)
  // is -3. MOD takes the sign of its first operand. An empty text counts as a blank for ICHAR and
  // is found at position 1 by INDEX. The smallest integer has no positive counterpart: ABS returns
  // it unchanged, and MOD by -1 must give 0 without doing the division, which would overflow in
  // C++.
  check_cases({
      I("ABS(-3)", 3), R("ABS(-2.5)", 2.5), R("SQRT(4)", 2.0), I("INT(-2.7)", -2),
      I("NINT(-2.5)", -3), I("NINT(2.5)", 3), R("AINT(-2.7)", -2.0), R("ANINT(2.5)", 3.0),
      R("REAL(3)", 3.0), I("ICHAR('A')", 65), I("ICHAR('')", 32), I("LEN('AB ')", 3),
      I("LEN_TRIM('AB ')", 2), I("INDEX('HELLO','LL')", 3), I("INDEX('HELLO','Z')", 0),
      I("INDEX('ABC','')", 1), L("LGE('B','A')", true), L("LLT('A','AB')", true),
      I("MOD(7,3)", 1), I("MOD(-7,3)", -1), R("MOD(7.5,2.0)", 1.5), I("DIM(5,3)", 2),
      I("DIM(3,5)", 0), I("SIGN(3,-1)", -3), I("SIGN(-3,0)", 3), R("SIGN(2.0,-0.0)", 2.0),
      R("ATAN2(1.0,-1.0)", 0.75 * M_PI), R("MAX(1,2.5,3)", 3.0), I("MAX(1,2,3)", 3),
      I("MIN(4,2,8,6)", 2), I("MAX(2,7)", 7), R("MIN(1.5,0.5)", 0.5), R("sin(0)", 0.0),
      R("COS(0)", 1.0), R("LOG10(100)", 2.0), R("EXP(0)+LOG(1)", 1.0),
      I("MAX(1,MIN(5,2)+1,0)", 3), I("INT(SYMR)", 1), I("LEN(S(2:3))", 2),
      I("ABS(-2147483647-1)", -2147483647 - 1), I("MOD(-2147483647-1,-1)", 0),
  });
}

// OUTPUT is the complete terminal text of one evaluation, so an additional or missing line fails
// the case too.
struct ErrorCase {
  std::string expression;
  int retstat;
  std::string output;
};

TEST(Expression, ErrorsAreWarningsWithABadRetstat) {
  const std::string op = "         Operand type is ";
  // The number that follows is right-aligned in 14 columns, for integers and reals alike. The
  // blanks in the rows below are part of the expected text: thirteen before "1", twelve before
  // "-1", one before "2.5000000E+00".
  const std::string value = "         Operand value = ";
  // RETSTAT 4 stands for a token that cannot be read as a value or is too long, 2 for the failures
  // found later. For a failed division or power the report shows the right-hand operand, as 31 for
  // 2^31. Powers beyond the integer range are refused, whereas sums and products wrap. The last
  // row's token has 31 letters and two quotes, 33 bytes, one more than allowed.
  const std::vector<ErrorCase> cases = {
      {"ABC+1", 4, "WARNING: Problem converting token to an integer value:\nABC\n"},
      {"NAME", 4, "WARNING: Problem converting token to a real value:\nNAME\n"},
      {"E-1", 4, "WARNING: Problem converting token to a real value:\nE-1\n"},
      {"'ABC+1", 4, "WARNING: Problem converting token to a string value:\n'ABC+1\n"},
      {"(2)(3)", 2, "WARNING: Syntax error: Missing operator\n"},
      {".TRUE..NOT..FALSE.", 2, "WARNING: Syntax error: Missing operator\n"},
      {"+5", 2, "WARNING: Could not fully process statement\n"},
      {"2*+3", 2, "WARNING: Could not fully process statement\n"},
      {"", 2, "WARNING: Could not fully process statement\n"},
      {"(1+2", 2, "WARNING: Could not fully process statement\n"},
      {"1+2)", 2, "WARNING: Could not fully process statement\n"},
      {"MAX(1,2,3", 2, "WARNING: Could not fully process statement\n"},
      {"'AB'//1", 2,
       "WARNING:\nOperand not a CHARACTER string\n" + op + "INTEGER\n" + value +
           "             1\n         Problem with character string concatenation (//)\n"},
      {"'AB'//2.5", 2,
       "WARNING:\nOperand not a CHARACTER string\n" + op + "REAL\n" + value +
           " 2.5000000E+00\n         Problem with character string concatenation (//)\n"},
      {"5(1:2)", 2,
       "WARNING:\nOperand not a character string\n" + op + "INTEGER\n" + value + "             5\n"},
      {"'ABC'(0:2)", 2,
       "WARNING: Character sub-string bounds out of range\n         Character sub-string problem\n"},
      {"'ABC'(1:2.0)", 2,
       "WARNING:\nOperand not an INTEGER\n" + op + "REAL\n" + value +
           " 2.0000000E+00\n         Character sub-string problem\n"},
      {".TRUE..GT..FALSE.", 2, "WARNING: Relational comparison not allowed on LOGICAL variables\n"},
      {"1.EQ.'1'", 2, "WARNING: Incompatible operand types for relational comparison\n"},
      {"1/0", 2,
       "WARNING:\nInteger division by zero\n" + op + "INTEGER\n" + value + "             0\n"},
      {"MOD(5,0)", 2,
       "WARNING:\nInteger division by zero\n" + op + "INTEGER\n" + value + "             0\n"},
      {"(-2147483647-1)/-1", 2,
       "WARNING:\nInteger division overflows\n" + op + "INTEGER\n" + value + "            -1\n"},
      {"2^31", 2,
       "WARNING:\nInteger power out of range\n" + op + "INTEGER\n" + value + "            31\n"},
      {"3^2000000000", 2,
       "WARNING:\nInteger power out of range\n" + op + "INTEGER\n" + value + "    2000000000\n"},
      {"0^-1", 2,
       "WARNING:\nZero raised to a negative power\n" + op + "INTEGER\n" + value + "            -1\n"},
      {"INT(3.0E9)", 2,
       "WARNING:\nOperand outside the range of an INTEGER\n" + op + "REAL\n" + value +
           " 3.0000000E+09\n"},
      {"MAX(1,2.5)", 2, "WARNING: Differing data type for MAX function\n"},
      {"SIGN(1,2.5)", 2, "WARNING: Differing data type for SIGN function\n"},
      {"SIN(1,2)", 2, "ERROR: Unknown function\n"},
      {"MAX(5)", 2, "ERROR: Unknown function\n"},
      {"LEN(1,2,3)", 2, "WARNING: Unknown multi-operand function:\nLEN\n"},
      {"LEN(5)", 2,
       "WARNING:\nOperand not convertible to CHARACTER string\n" + op + "INTEGER\n" + value +
           "             5\n         Problem with LEN function operand\n"},
      {"INDEX(1,'A')", 2,
       "WARNING:\nOperand not a CHARACTER string\n" + op + "INTEGER\n" + value + "             1\n"},
      {".NOT.SYMY", 2,
       "WARNING:\nOperand not a LOGICAL\n" + op + "UNKNOWN\n         Operand value =\nYES\n"},
      {"MAX(1,2,SYMR)", 2,
       "WARNING:\nOperand not an INTEGER\n" + op + "UNKNOWN\n         Operand value =\n1.5\n"
       "         Problem with multi-operand function operand: MAX\n"},
      {"LOST+1", 2,
       "WARNING:\nOperand not convertible to INTEGER nor REAL\n" + op + "incorrectly defined\n"},
      {"'" + std::string(31, 'x') + "'//'A'", 4,
       "WARNING: Operand longer than 32 bytes:\n'" + std::string(31, 'x') + "'\n"},
  };
  ConsoleCapture console;
  // "YES" is a symbol text that cannot be read as a logical, and LOST is a variable of type '*',
  // which has no usable value in a sum.
  define("SYMY", 'u', "YES");
  define("SYMR", 'u', "1.5");
  define("LOST", '*', "");
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.expression);
    // Without this, each case would also see the warnings of the cases before it.
    console.clear();
    const Outcome o = evaluate(c.expression);
    EXPECT_EQ(o.status, ST_GOOD());
    EXPECT_EQ(o.retstat, c.retstat);
    EXPECT_EQ(o.type, '?');  // no output is written on failure
    EXPECT_EQ(console.output(), c.output);
  }
}

TEST(Expression, LoneVariablesAndLimits) {
  ConsoleCapture console;
  define("LOST", '*', "");
  define("SYM", 'u', "12 ");
  // Alone in an expression, such a variable is handed back with its type '*' and without a
  // warning; it is refused only once an operator needs its value, as LOST+1 in the error table
  // shows.
  Outcome o = evaluate("LOST");
  EXPECT_EQ(o.retstat, 0);
  EXPECT_EQ(o.type, '*');
  o = evaluate("SYM");  // a lone symbol text stays one
  EXPECT_EQ(o.type, 'u');
  EXPECT_EQ(o.text, "12 ");
  EXPECT_EQ(o.length, 3);

  // A quoted text at the end may exceed 32 characters; it is cut at 256.
  o = evaluate("'A'//'" + std::string(300, 'z') + "'");
  EXPECT_EQ(o.retstat, 0);
  EXPECT_EQ(o.length, 256);
  // The joined text would have 1 + 300 = 301 characters; 256 are kept, the "A" and 255 of the
  // others.
  EXPECT_EQ(o.text, "A" + std::string(255, 'z'));

  // More than 20 texts at once, and more than 100 operands.
  std::string texts = "'a'";
  // The first text and the twenty added here make 21, one over the limit. The sum below reaches
  // 101 operands in the same way.
  for (int i = 0; i < 20; ++i) texts += "//'a'";
  EXPECT_EQ(evaluate(texts).retstat, 2);
  std::string sum = "1";
  for (int i = 0; i < 100; ++i) sum += "+1";
  EXPECT_EQ(evaluate(sum).retstat, 2);
  EXPECT_EQ(console.output(),
            "WARNING: Expression too long or too complex to evaluate\n"
            "WARNING: Expression too long or too complex to evaluate\n");
  // Within the limits the same shapes evaluate.
  EXPECT_EQ(evaluate(sum.substr(0, sum.size() - 2)).ivalue, 100);
  // Taking off the last five characters, //'a', leaves exactly 20 texts, just as dropping the last
  // "+1" above leaves 100 operands.
  const Outcome t = evaluate(texts.substr(0, texts.size() - 5));
  EXPECT_EQ(t.text, std::string(20, 'a'));
}

TEST(Expression, BadStatusIsLeftAndNothingWritten) {
  ConsoleCapture console;
  Outcome o;
  // A status that is already bad on entry makes the evaluator return at once. The expression
  // itself is valid, so untouched outputs can only come from the status, and the recorded position
  // names the routine that noticed it.
  o.status = kIoBase + 3;
  IO_EVALUATE(3, "1+2", o.retstat, o.type, o.ivalue, o.lvalue, o.rvalue, o.length, o.text,
              o.status);
  EXPECT_EQ(o.status, kIoBase + 3);
  EXPECT_EQ(o.retstat, -9);
  EXPECT_EQ(o.type, '?');
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine IO_EVALUATE V0.7");
  EXPECT_EQ(console.output(), "");
}

TEST(ExpressionSyntax, OperatorsBecomeOneCharacterCodes) {
  // Each operator shrinks to one character, so the later steps need not look ahead. Case does not
  // matter, quoted text is passed over, and the logical constants keep their points. What is no
  // known operator stays as it is, such as .XOR., and so does ** with nothing after it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"2**3", "2^3"},          {"a.ge.b", "a}b"},         {"A.GE.B", "A}B"},
      {"A>=B", "A}B"},          {"A.NEQV.B", "A;B"},       {"A.EQV.B", "A@B"},
      {"A.NE.B", "A~B"},        {"A/=B", "A~B"},           {"A!=B", "A~B"},
      {"A//B", "A%B"},          {"A<=B", "A{B"},           {"A==B", "A=B"},
      {"'A==B'//X", "'A==B'%X"}, {".TRUE..AND..FALSE.", ".TRUE.&.FALSE."},
      {".not.A.or.B", "!A|B"},  {"A.lt.B.and.C.gt.D", "A<B&C>D"},
      {"X.XOR.Y", "X.XOR.Y"},   {"A**", "A**"},            {"'it''s'//A", "'it''s'%A"},
  };
  for (const auto& [in, out] : cases) {
    SCOPED_TRACE(in);
    int status = ST_GOOD();
    std::string text = in;
    int length = static_cast<int>(text.size());
    IO_EVAL_SYNTAX(length, text, status);
    EXPECT_EQ(status, ST_GOOD());
    // The text is rewritten in place and LENGTH is lowered to match: "2**3" goes from 4 to 3. Only
    // the first LENGTH characters are compared, as whatever follows them does not belong to the
    // result.
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(length)), out);
  }
}

TEST(ExpressionTokens, PatternsAndFunctionNames) {
  ConsoleCapture console;
  define("A", 'i', "", 1);
  define("B", 'i', "", 2);
  define("X", 'r', "");
  struct Pattern {
    std::string expression, pattern, functions;
  };
  // In a pattern "o" stands for an operand and "f" for an intrinsic function, while operators,
  // brackets, commas and colons stand for themselves. Function names are gathered from left to
  // right in capitals. SINE is not an intrinsic, so it becomes a plain operand before a bracket,
  // the same shape as a substring. RETSTAT is not compared here.
  const std::vector<Pattern> cases = {
      {"MAX(A,2)*3", "f(o,o)*o", "MAX"}, {"SIN(X)", "f(o)", "SIN"},
      {"sin(X)", "f(o)", "SIN"},         {"(A+B)*2", "(o+o)*o", ""},
      {"1.5E-3", "o", ""},               {"X1E-3", "o-o", ""},
      {"'A+B'%A", "o%o", ""},            {"A(1:2)", "o(o:o)", ""},
      {"ATAN2(A,LEN_TRIM('x'))", "f(o,f(o))", "ATAN2 LEN_TRIM"}, {"SINE(X)", "o(o)", ""},
  };
  for (const Pattern& c : cases) {
    SCOPED_TRACE(c.expression);
    // Every expression gets empty tables, so operands and function names of one case do not run
    // into the next.
    EvalTables tables;
    int status = ST_GOOD(), retstat = -9;
    IO_EVAL_TOKENS(c.expression, retstat, tables, status);
    EXPECT_EQ(tables.pattern, c.pattern);
    std::string names;
    for (const std::string& f : tables.functions) names += (names.empty() ? "" : " ") + f;
    EXPECT_EQ(names, c.functions);
  }
}

// Tells whether a sign belongs to a number's exponent or is an operator; the arguments are the
// length, the text and the position of the sign. The text before the E must not be a name, as in
// "X1E-3", and a digit must follow the sign. A lone E before it is accepted, which is why E-1 is
// reported elsewhere as one bad real and not as a difference.
TEST(ExpressionTokens, ExponentSign) {
  // Positions are 1-based; the sign itself is not examined.
  EXPECT_TRUE(IO_EVALEXP(6, "1.5E-3", 5));
  EXPECT_TRUE(IO_EVALEXP(3, "E-1", 2));
  EXPECT_TRUE(IO_EVALEXP(5, "(E-1)", 3));
  EXPECT_FALSE(IO_EVALEXP(5, "X1E-3", 4));
  EXPECT_FALSE(IO_EVALEXP(4, "1E-X", 3));
  EXPECT_FALSE(IO_EVALEXP(3, "1E-", 3));
  EXPECT_FALSE(IO_EVALEXP(3, "-E1", 1));
}

}  // namespace
