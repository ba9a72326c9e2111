// The expression evaluator's working tables and the routines of its
// tokenising and reduction steps.  Private to the evaluator
// (io_expression_*.cpp); one set of tables lives for one evaluation.
//
// The pattern has one character per token: "o" an operand, "f" a function
// name, or the delimiter or operator code itself.  Operand k is the k-th "o"
// from the left and lives in operands[k - 1]; function k is the k-th "f" and
// its upper-case name is functions[k - 1].  Text operands ("s", "u") hold
// the 1-based number of a string slot.  Positions in the pattern are 0-based.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Limits of one evaluation.
inline constexpr int kEvalMaxOperands = 100;
inline constexpr int kEvalMaxFunctions = 100;
inline constexpr int kEvalMaxStrings = 20;
inline constexpr std::size_t kEvalStringLength = 256;
inline constexpr std::size_t kEvalTokenLength = 32;

// One operand: its type letter and the value of that type.
struct EvalOperand {
  char type = ' ';  // "i", "r", "l", "s", "u" or "*"
  int ivalue = 0;
  float rvalue = 0.0f;
  bool lvalue = false;
  int slot = 0;  // "s", "u": string slot number, 1-based
};

struct EvalTables {
  std::string pattern;
  std::vector<EvalOperand> operands;
  std::vector<std::string> strings;  // slot texts, each its value's length (<= 256)
  std::vector<std::string> functions;
};

// Builds the pattern and the tables from the rewritten EXPRESSION.  RETSTAT
// 4 when an operand could not be converted (every operand is still tried,
// each failure with its warning), 2 when the expression passes a limit.
void IO_EVAL_TOKENS(std::string_view expression, int& retstat, EvalTables& tables, int& status);

// Classifies one operand TOKEN into OPERAND: a variable, a quoted text, a
// logical constant, a real (holds . d D e E) or an integer.  RETSTAT 0, or 4
// with the conversion warning.
void IO_EVAL_TOKEN(std::string_view token, EvalTables& tables, EvalOperand& operand, int& retstat,
                   int& status);

// Reduces the pattern to one operand, the result in operands[0].  RETSTAT
// 0, or 2 after a reported error.
void IO_EVAL_EVAL(EvalTables& tables, int& retstat, int& status);

// Function calls whose arguments are single operands; POSITION is that of
// the call's "f", COUNT the number of arguments of a call of three or more.
void IO_EVAL_1FUN(EvalTables& tables, int position, int& retstat, int& status);
void IO_EVAL_2FUN(EvalTables& tables, int position, int& retstat, int& status);
void IO_EVAL_MFUN(EvalTables& tables, int position, int count, int& retstat, int& status);

// Operand number (1-based) of the "o" at POSITION, and function number of
// the "f" at POSITION: the counts of "o" or "f" up to and including it.
int eval_operand_number(const EvalTables& tables, int position);
int eval_function_number(const EvalTables& tables, int position);

// Replaces COUNT pattern characters from POSITION on by one "o": the
// reduced part becomes one operand.
void eval_collapse(EvalTables& tables, int position, int count);

// Removes COUNT operands from operand FIRST on, giving back their string
// slots.
void IO_EVAL_OPSHRINK(EvalTables& tables, int first, int count);

// Removes function K from the function-name list.
void IO_EVAL_RFUN(EvalTables& tables, int k);

// Takes a new string slot holding TEXT (cut to 256); 0 when all 20 are in
// use (the error is then reported).
int eval_new_string(EvalTables& tables, std::string_view text, int& retstat, int& status);

// Writes into operand N a value of TYPE, giving back its string slot when
// it had one and the new type is no text.
void eval_store(EvalTables& tables, int n, char type, int ivalue, float rvalue, bool lvalue);

// Text of operand N (type "s" or "u").
const std::string& eval_text(const EvalTables& tables, int n);

// Compares two texts at their own lengths, the shorter padded with blanks,
// by unsigned character code: negative, 0 or positive.
int eval_compare_text(std::string_view a, std::string_view b);

// The operand error report: "WARNING:", MESSAGE, the operand's type and
// value; RETSTAT 2.
void IO_EVAL_ERROR(std::string_view message, const EvalTables& tables, int n, int& retstat,
                   int& status);

// Operand N in a wanted type.  On failure the operand error is written with
// the getter's message, RETSTAT is 2 and the result is false.  None of them
// changes the tables.
bool IO_EVAL_INTEGER(const EvalTables& tables, int n, int& value, int& retstat, int& status);
bool IO_EVAL_REAL(const EvalTables& tables, int n, float& value, int& retstat, int& status);
bool IO_EVAL_LOGICAL(const EvalTables& tables, int n, bool& value, int& retstat, int& status);
// TYPE "i" with IVALUE, or "r" with RVALUE.
bool IO_EVAL_INTREAL(const EvalTables& tables, int n, char& type, int& ivalue, float& rvalue,
                     int& retstat, int& status);

// Wrapping 32-bit integer arithmetic (no signed overflow).
int eval_wrap_add(int a, int b);
int eval_wrap_sub(int a, int b);
int eval_wrap_mul(int a, int b);
int eval_wrap_neg(int a);
