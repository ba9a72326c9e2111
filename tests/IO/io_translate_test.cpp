// Statement translation of input lines.
#include <gtest/gtest.h>

#include "console_capture.h"
#include "io.h"
#include "variable_probe.h"

namespace {

// A name that is not defined is reported through retstat 1 in the result, which later tests use to
// show that nothing was assigned.
VariableValue variable(const std::string& name) { return inquire_variable(name); }

// The type letter 'i' selects the integer argument; the other values are fillers. The function
// must return void because ASSERT_EQ leaves it with a plain return, which ends this helper but not
// the calling test.
void set_int(const std::string& name, int value) {
  int retstat = 0, status = ST_GOOD();
  IO_SET_VARIABLE(name, 'i', value, false, 0.0f, 0, "", retstat, status);
  ASSERT_EQ(retstat, 0);
}

// The number limits the search to that many leading characters: the quotes are the third and sixth
// characters, so a limit of 3 finds one. The last occurrence is counted from one, with -1 for
// none, and only the first character of the search text matters: "/x" finds the second slash of
// "/a/b" at 3.
TEST(TextSearch, OccurrencesAndLastOccurrence) {
  EXPECT_EQ(IO_OCCURENCES("'", 10, "it's 'x"), 2);
  EXPECT_EQ(IO_OCCURENCES("'", 3, "it's 'x"), 1);
  EXPECT_EQ(IO_OCCURENCES("a", 0, "aaa"), 0);
  EXPECT_EQ(IO_LASTOCCURENCE("/", "no separator"), -1);
  EXPECT_EQ(IO_LASTOCCURENCE("/x", "/a/b"), 3);
}

TEST(Statement, CommentsAndEmptyLines) {
  ConsoleCapture console;
  struct Case {
    const char* line;
    const char* statement;
  };
  // An exclamation mark starts a comment only outside quotes. In the last case three quotes
  // precede it, an odd number, so it is still inside the text and the line stays whole. Blanks
  // before a removed comment go too.
  const Case cases[] = {{"", ""},
                        {"   ", ""},
                        {"! only a comment", ""},
                        {"value ! comment", "value"},
                        {"'a!b' ! comment", "'a!b'"},
                        {"'it''s!' x", "'it''s!' x"}};
  for (const auto& c : cases) {
    // Length and statement start with wrong values, so the empty cases prove that both are really
    // written.
    int length = -1, status = ST_GOOD();
    std::string statement = "junk";
    IO_STATEMENT(c.line, length, statement, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(statement, c.statement) << c.line;
    EXPECT_EQ(length, static_cast<int>(std::string(c.statement).size()));
  }
  EXPECT_EQ(console.output(), "");  // nothing asked
}

// The empty line and the comment line add nothing and lead to another prompt, so four lines are
// read for two parts. Each ampersand gives way to a blank, which joins the one already before it:
// 5 + 2 + 6 + 2 + 5 = 20 characters.
TEST(Statement, ContinuationLinesJoinedAndEmptyOnesAskedAgain) {
  ConsoleCapture console("\n! just a comment\nsecond &\nthird\n");
  int length = 0, status = ST_GOOD();
  std::string statement;
  IO_STATEMENT("first &", length, statement, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(statement, "first  second  third");
  EXPECT_EQ(length, 20);
  std::size_t asked = 0;
  // Stepping one past each hit keeps find from returning the same prompt forever.
  for (std::size_t p = 0; (p = console.output().find("Continuation:", p)) != std::string::npos; ++p)
    ++asked;
  EXPECT_EQ(asked, 4u);
}

TEST(Statement, EscapeWhileContinuingEndsTheStatement) {
  // In the source text this is two backslashes and a newline, the answer that means user escape.
  ConsoleCapture console("\\\\\n");
  int nchars = 7, status = ST_GOOD(), retstat = -1;
  std::string line = "X = 1 &";
  IO_TRANSLATE(nchars, line, retstat, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(variable("X").retstat, 1);  // nothing executed
}

// An executed assignment returns kStatusSpecialInput, which tells the caller that the line is used
// up and holds no answer. The type of the variable follows from the expression: a comparison of
// integers gives a logical, and 1.5 + 1 gives a real.
TEST(Translate, AssignmentsExecuteAndConsumeTheLine) {
  ConsoleCapture console;
  // Both names must exist before the line "A = B == C" can be evaluated.
  set_int("B", 2);
  set_int("C", 2);
  struct Case {
    const char* line;
    const char* name;
    char type;
  };
  const Case cases[] = {{"X = 3 * 4", "X", 'i'},
                        {"A = B == C", "A", 'l'},
                        {"  R=1.5 + 1", "R", 'r'},
                        {"S = 'a b' // 'c'", "S", 's'}};
  for (const auto& c : cases) {
    std::string line = c.line;
    int nchars = static_cast<int>(line.size()), retstat = -1, status = ST_GOOD();
    IO_TRANSLATE(nchars, line, retstat, status);
    EXPECT_EQ(status, kStatusSpecialInput) << c.line;
    EXPECT_EQ(retstat, 0);
    EXPECT_EQ(variable(c.name).type, c.type) << c.line;
  }
  EXPECT_EQ(variable("X").ivalue, 12);
  EXPECT_TRUE(variable("A").lvalue);
  EXPECT_EQ(variable("R").rvalue, 2.5f);
  EXPECT_EQ(variable("S").string, "a bc");
}

TEST(Translate, LinesThatAreNoAssignment) {
  ConsoleCapture console;
  set_int("N", 7);
  int retstat = 0, status = ST_GOOD();
  IO_SET_VARIABLE("HALF", 'r', 0, false, 2.5f, 0, "", retstat, status);
  // The length of 7 includes the two trailing blanks, which must survive when the name is replaced
  // by its value.
  IO_SET_VARIABLE("NAME", 's', 0, false, 0.0f, 7, "run 1  ", retstat, status);
  IO_SET_VARIABLE("FLAG", 'l', 0, true, 0.0f, 0, "", retstat, status);
  struct Case {
    const char* line;
    const char* result;
    int retstat;
  };
  // Here retstat is 0 when a variable name was replaced by its value, 1 when the text is no
  // assignment and stays as typed, and 2 when one side of the equals sign is missing; -1 marks
  // rows where it is not checked. Names are case-sensitive, so "n" does not find N.
  const Case cases[] = {
      {"A == B", "A == B", 1},        {"A <= B", "A <= B", 1},      {"N =", "N =", 2},
      {"= 5", "= 5", 2},              {"'it''s'", "it's", -1},      {"'a'b'", "ab", -1},
      {"N", "7", 0},                  {"HALF", "2.500000", 0},      {"NAME", "run 1  ", 0},
      {"FLAG", ".TRUE.", 0},          {"unknown", "unknown", 1},    {"n", "n", 1},
      {"10 20 ! two", "10 20", 1},    {"", "", -1},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    int nchars = static_cast<int>(line.size());
    retstat = -1;
    status = ST_GOOD();
    IO_TRANSLATE(nchars, line, retstat, status);
    EXPECT_EQ(status, ST_GOOD()) << c.line;
    // On return nchars is the length of the result, so only that part of the line is compared.
    EXPECT_EQ(line.substr(0, static_cast<std::size_t>(nchars)), c.result) << c.line;
    if (c.retstat >= 0) {
      EXPECT_EQ(retstat, c.retstat) << c.line;
    }
  }
}

// The name has 6 + 200 + 4 = 210 characters. Only the comment and the blank before it are removed,
// and the slashes do not make it an expression.
TEST(Translate, LongLineComesBackWhole) {
  ConsoleCapture console;
  const std::string name = "/data/" + std::string(200, 'x') + ".tif";
  std::string line = name + " ! the file";
  int nchars = static_cast<int>(line.size()), retstat = 0, status = ST_GOOD();
  IO_TRANSLATE(nchars, line, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(line.substr(0, static_cast<std::size_t>(nchars)), name);
}

// A failed evaluation shows only in a nonzero retstat. The status stays good, the line comes back
// as typed and Y is not created.
TEST(Translate, BadExpressionLeavesTheLineAndTheVariables) {
  ConsoleCapture console;
  std::string line = "Y = 3 +* 4";
  int nchars = static_cast<int>(line.size()), retstat = 0, status = ST_GOOD();
  IO_TRANSLATE(nchars, line, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(retstat, 0);
  EXPECT_EQ(line.substr(0, static_cast<std::size_t>(nchars)), "Y = 3 +* 4");
  EXPECT_EQ(variable("Y").retstat, 1);
}

// The first answer sets X to 12 but supplies no number, so the prompt appears again. The second
// answer, X, is replaced by its value and read as 12.
TEST(Translate, AssignmentAtAnIntegerPromptAsksAgainThenTheNameAnswers) {
  ConsoleCapture console("X = 3 * 4\nX\n");
  int value = 0, status = ST_GOOD();
  IO_INPI(false, 0, 0, true, "NUMBER", 1, {"help"}, 1, {"error"}, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 12);
  EXPECT_EQ(variable("X").ivalue, 12);
  std::size_t asked = 0;
  for (std::size_t p = 0; (p = console.output().find("NUMBER", p)) != std::string::npos; ++p)
    ++asked;
  EXPECT_EQ(asked, 2u);
}

}  // namespace
