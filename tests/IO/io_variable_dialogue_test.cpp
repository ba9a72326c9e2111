// The interactive definition of internal variables.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "io.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

struct Value {
  int retstat = -9;
  char type = '?';
  int ivalue = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  int length = 0;
  std::string text;
};

Value inquire(const std::string& name) {
  Value v;
  int status = ST_GOOD();
  IO_INQ_VARIABLE(name, v.retstat, v.type, v.ivalue, v.lvalue, v.rvalue, v.length, v.text, status);
  return v;
}

TEST(DefineVariable, EachTypeFromTheMenu) {
  ConsoleCapture console(
      "N\nint\n42\n"
      "X\nreal v\n2.5\n"
      "FLAG\nbool\nyes\n"
      "S\nstring\nhello world\n");
  for (int i = 0; i < 4; ++i) {
    int status = ST_GOOD();
    IO_VARIABLE(status);
    ASSERT_EQ(status, ST_GOOD());
  }
  EXPECT_EQ(inquire("N").ivalue, 42);
  EXPECT_EQ(inquire("X").rvalue, 2.5f);
  EXPECT_EQ(inquire("FLAG").type, 'l');
  EXPECT_TRUE(inquire("FLAG").lvalue);
  const Value s = inquire("S");
  EXPECT_EQ(s.type, 's');
  EXPECT_EQ(s.text, "hello world");
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "ENTER NAME OF VARIABLE [#IN]"));
  EXPECT_TRUE(contains(out, "ENTER DATA TYPE OF VARIABLE"));
  EXPECT_TRUE(contains(out, "ENTER INTEGER VALUE"));
  EXPECT_TRUE(contains(out, "ENTER CHARACTER STRING"));
}

TEST(DefineVariable, ExistingVariableShowsItsTypeAndMayChangeIt) {
  ConsoleCapture console("N\nint\n3\n" "N\n\n\n" "N\nreal\n0.5\n");
  int status = ST_GOOD();
  IO_VARIABLE(status);
  IO_VARIABLE(status);  // the type and the value proposed are kept
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(inquire("N").ivalue, 3);
  EXPECT_TRUE(contains(console.output(), "INFO: Data type is: INTEGER VALUE\n"));
  console.clear();
  IO_VARIABLE(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(), "WARNING: Data type has been changed !\n"));
  const Value n = inquire("N");
  EXPECT_EQ(n.type, 'r');
  EXPECT_EQ(n.rvalue, 0.5f);
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 1);
}

TEST(DefineVariable, ProposesTheNextVariable) {
  ConsoleCapture console("A\nint\n1\n" "B\nint\n2\n" "\n\n\n");
  int status = ST_GOOD();
  for (int i = 0; i < 2; ++i) IO_VARIABLE(status);
  console.clear();
  IO_VARIABLE(status);  // after B, the last, comes A again
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(), "ENTER NAME OF VARIABLE [A]"));
}

TEST(DefineVariable, FullTableAndEscape) {
  ConsoleCapture console("NEW\nint\n1\n" "\\\\\n");
  int status = ST_GOOD(), retstat = 0;
  for (int i = 1; i <= 500; ++i)
    IO_SET_VARIABLE("V" + std::to_string(i), 'i', i, false, 0.0f, 0, "", retstat, status);
  IO_VARIABLE(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(),
                       "WARNING: Variable could not be defined as variable table is full\n"));
  EXPECT_EQ(inquire("NEW").retstat, 1);
  IO_VARIABLE(status);
  EXPECT_EQ(status, kStatusUserEscape);
}

}  // namespace
