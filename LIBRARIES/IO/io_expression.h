// The expression evaluator: one line of text such as 2*(N+1),
// X.GT.0.5.AND.FLAG or 'IMAGE_'//NAME(1:3) becomes one typed value (an
// integer, a real, a logical or a text).  The statement translator uses it
// for the right-hand side of an assignment, the macro player for the bounds
// of a DO loop.
//
// The language is the classic scientific one: operators in symbolic and
// dotted form (** or ^, == or .EQ., .AND. or &, // for concatenation, ...),
// texts in apostrophes (a doubled apostrophe inside), .TRUE. and .FALSE.,
// integer and real numbers, names of internal variables, substrings
// TEXT(first:last) and 34 intrinsic functions (ABS ... TANH, MAX and MIN of
// two or more arguments).
//
// An evaluation has three steps: every operator of two or more characters
// is rewritten to a one-character code (IO_EVAL_SYNTAX); the text is cut
// into operands, function names and delimiters, giving a pattern such as
// f(o,o)*o with a table of typed operands; the pattern is reduced, innermost
// parentheses first, by operator rank until one operand is left.  Ranks,
// highest first: substrings, function calls and parentheses; power (left to
// right, so 2^3^2 is 64); unary minus; * and / (left to right); binary + and
// - (left to right); //; the comparisons; .NOT.; .AND.; .OR.; .EQV.; .NEQV.
//
// Errors of the expression never change the status: they are written as
// warnings and reported in RETSTAT (2 syntax or type error, 4 an operand
// that cannot be converted).  Integer + - * wrap modulo 2^32; an integer
// division or MOD by zero, the most negative integer divided by -1 and an
// integer power that overflows are operand errors.  Real arithmetic is single
// precision IEEE.
//
//   int status = ST_GOOD(), retstat = 0, i = 0, n = 0;
//   char type = ' '; bool l = false; float r = 0; std::string s;
//   IO_EVALUATE(7, "(1+2)*3", retstat, type, i, l, r, n, s, status);
//   // retstat 0, type 'i', i 9
#pragma once

#include <string>
#include <string_view>

// Longest expression the evaluator takes.
inline constexpr int kExpressionLength = 2000;

// Evaluates the first LENGTH characters of EXPRESSION (callers pass its
// trimmed length).  RETSTAT 0 success, 2 syntax or type error, 4 an operand
// could not be converted; the warnings go through IO_WRITE.  On success TYPE
// is "i", "r", "l", "s" or "u" ("*" for a lone variable that has lost its
// value) and only the output of that type is written: IVALUE, LVALUE,
// RVALUE, or STRING with its STRING_LENGTH characters (at most 256, trailing
// blanks included).  Nothing is written when RETSTAT is not 0.  Returns at
// once on a bad status; never changes the status itself.
void IO_EVALUATE(int length, std::string_view expression, int& retstat, char& type, int& ivalue,
                 bool& lvalue, float& rvalue, int& string_length, std::string& string,
                 int& status);

// Rewrites in place every operator of two or more characters of the first
// LENGTH characters of EXPRESSION into its one-character code ("**" "^",
// "==" "=", "!=" and "/=" "~", ">=" "}", "<=" "{", "//" "%", ".NEQV." ";",
// ".AND." "&", ".NOT." "!", ".EQV." "@", ".EQ." "=", ".NE." "~", ".GT." ">",
// ".LT." "<", ".GE." "}", ".LE." "{", ".OR." "|"; dotted forms in any case),
// leaving quoted text alone, and lowers LENGTH by the characters removed.
// An expression of 3 characters or fewer is left as it is.
void IO_EVAL_SYNTAX(int& length, std::string& expression, int& status);

// Steps the apostrophe state for the apostrophe at 1-based POSITION of the
// first LENGTH characters of EXPRESSION: opens a quoted text, passes a
// doubled apostrophe inside one (ESCAPE marks its first half), or closes it.
void IO_EVAL_STRING(int length, std::string_view expression, int position, bool& escape,
                    bool& in_string);

// True when the sign at 1-based POSITION is the exponent sign of a number
// (1.5E-3, 2.E+4, 7d-1): it is neither first nor last, follows E or D (any
// case), precedes a digit, and the text before the E is digits and points
// that do not end a name.
bool IO_EVALEXP(int length, std::string_view expression, int position);
