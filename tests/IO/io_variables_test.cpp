// Internal variables: the table, type rules and the string store.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "io.h"

namespace {

struct Inquiry {
  int retstat = -9;
  char type = '?';
  int ivalue = -9;
  bool lvalue = false;
  float rvalue = -9.0f;
  int length = -9;
  std::string text = "untouched";
};

Inquiry inquire(const std::string& name) {
  Inquiry q;
  int status = ST_GOOD();
  IO_INQ_VARIABLE(name, q.retstat, q.type, q.ivalue, q.lvalue, q.rvalue, q.length, q.text, status);
  EXPECT_EQ(status, ST_GOOD());
  return q;
}

int set_integer(const std::string& name, int value) {
  int status = ST_GOOD(), retstat = -9;
  IO_SET_VARIABLE(name, 'i', value, false, 0.0f, 0, "", retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  return retstat;
}

int set_text(const std::string& name, const std::string& value, char type = 's') {
  int status = ST_GOOD(), retstat = -9;
  IO_SET_VARIABLE(name, type, 0, false, 0.0f, static_cast<int>(value.size()), value, retstat,
                  status);
  EXPECT_EQ(status, ST_GOOD());
  return retstat;
}

TEST(Variables, TypedValuesReadBackAndNamesAreCaseSensitive) {
  ConsoleCapture console;
  int status = ST_GOOD(), retstat = -9;
  IO_SET_VARIABLE("X", 'r', 0, false, 2.5f, 0, "", retstat, status);
  EXPECT_EQ(retstat, 0);
  IO_SET_VARIABLE("flag", 'l', 0, true, 0.0f, 0, "", retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(set_integer("n", 1), 0);
  EXPECT_EQ(set_integer("N", 2), 0);
  EXPECT_EQ(set_text("#IN", "AB "), 0);
  EXPECT_EQ(set_text("SYM", "12", 'u'), 0);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 6);

  const Inquiry x = inquire("X");
  EXPECT_EQ(x.retstat, 0);
  EXPECT_EQ(x.type, 'r');
  EXPECT_EQ(x.rvalue, 2.5f);
  EXPECT_TRUE(inquire("flag").lvalue);
  EXPECT_EQ(inquire("n").ivalue, 1);
  EXPECT_EQ(inquire("N").ivalue, 2);
  EXPECT_EQ(inquire("N   ").ivalue, 2);  // blank-padded names are the same name
  const Inquiry in = inquire("#IN");
  EXPECT_EQ(in.type, 's');
  EXPECT_EQ(in.length, 3);  // trailing blanks of a value count
  EXPECT_EQ(in.text, "AB ");
  EXPECT_EQ(inquire("SYM").type, 'u');
  EXPECT_EQ(IO_VAR_NUMBER("N", status), 4);
  EXPECT_EQ(IO_VAR_NUMBER("nope", status), 0);
  EXPECT_EQ(console.output(), "");
}

TEST(Variables, UndefinedNameLeavesArgumentsUntouched) {
  ConsoleCapture console;
  const Inquiry q = inquire("MISSING");
  EXPECT_EQ(q.retstat, 1);
  EXPECT_EQ(q.type, '?');
  EXPECT_EQ(q.ivalue, -9);
  EXPECT_EQ(q.text, "untouched");
}

TEST(Variables, NamesAreCutTo32Characters) {
  ConsoleCapture console;
  const std::string name32(32, 'A');
  EXPECT_EQ(set_integer(name32 + "BEYOND", 7), 0);
  EXPECT_EQ(inquire(name32).ivalue, 7);
  EXPECT_EQ(inquire(name32 + "OTHER").ivalue, 7);
}

TEST(Variables, TypeCannotBeChangedBySetting) {
  ConsoleCapture console;
  EXPECT_EQ(set_integer("N", 3), 0);
  EXPECT_EQ(set_integer("N", 5), 0);
  int status = ST_GOOD(), retstat = -9;
  IO_SET_VARIABLE("N", 'r', 0, false, 9.5f, 0, "", retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 3);
  EXPECT_EQ(console.output(), "WARNING: Attempt to change data type or variable\n");
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 1);
  const Inquiry n = inquire("N");
  EXPECT_EQ(n.type, 'i');
  EXPECT_EQ(n.ivalue, 5);
}

TEST(Variables, The501stVariableIsRefused) {
  ConsoleCapture console;
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(set_integer("V" + std::to_string(i), i), 0);
  EXPECT_EQ(set_integer("V501", 501), 1);
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 500);
  EXPECT_EQ(inquire("V501").retstat, 1);
  // An existing name can still be changed in a full table.
  EXPECT_EQ(set_integer("V500", -1), 0);
  EXPECT_EQ(inquire("V500").ivalue, -1);
}

TEST(Variables, The51stTextIsRefusedAndTheVariableNotCreated) {
  ConsoleCapture console;
  for (int i = 1; i <= 50; ++i) ASSERT_EQ(set_text("S" + std::to_string(i), "x"), 0);
  EXPECT_EQ(set_text("S51", "x"), 3);
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 50);
  EXPECT_EQ(inquire("S51").retstat, 1);
  EXPECT_EQ(set_integer("I", 1), 0);  // other types still fit
}

TEST(Variables, LongerTextMovesToTheEndAndCompactionKeepsValues) {
  ConsoleCapture console;
  ASSERT_EQ(set_text("A", "abc"), 0);    // positions 1-3
  ASSERT_EQ(set_text("B", "defg"), 0);   // positions 4-7
  ASSERT_EQ(set_text("A", "xy"), 0);     // fits in place: 1-2
  EXPECT_EQ(IO_VSTRINGS.STRING_ENDS[0], 2);
  ASSERT_EQ(set_text("A", "longer"), 0);  // room 3: removed and appended at 8-13
  EXPECT_EQ(IO_VSTRINGS.NUM_STRINGS, 2);
  EXPECT_EQ(IO_VSTRINGS.STRING_USED, 13);
  EXPECT_EQ(IO_VVARIABLES.STRING_NUMBERS[0], 2);  // A's text is now the second
  EXPECT_EQ(IO_VVARIABLES.STRING_NUMBERS[1], 1);  // B's renumbered down
  int status = ST_GOOD();
  IO_SET_VARCOMPACT(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_VSTRINGS.STRING_USED, 10);  // hole of 3 closed
  EXPECT_EQ(IO_CSTRINGS.store.substr(0, 10), "defglonger");
  EXPECT_EQ(inquire("A").text, "longer");
  EXPECT_EQ(inquire("B").text, "defg");
}

TEST(Variables, EmptyTextAndRemovalOfTheFirstOfThree) {
  ConsoleCapture console;
  ASSERT_EQ(set_text("E", ""), 0);
  const Inquiry e = inquire("E");
  EXPECT_EQ(e.length, 0);
  EXPECT_EQ(e.text, "");

  ASSERT_EQ(set_text("P", "one"), 0);
  ASSERT_EQ(set_text("Q", "two"), 0);
  int status = ST_GOOD(), retstat = -9;
  IO_UNSET_VARIABLE("E", retstat, status);
  EXPECT_EQ(retstat, 0);
  IO_UNSET_VARIABLE("E", retstat, status);
  EXPECT_EQ(retstat, 1);
  IO_UNSET_VARIABLE("P", retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 1);
  EXPECT_EQ(inquire("Q").text, "two");
  EXPECT_EQ(IO_VAR_NUMBER("Q", status), 1);
}

TEST(Variables, FullStoreRefusesTextsAndLosesAGrownValue) {
  ConsoleCapture console;
  ASSERT_EQ(set_text("BIG", std::string(4990, 'b')), 0);
  ASSERT_EQ(set_text("S", "12345"), 0);  // 4991-4995
  EXPECT_EQ(set_text("T", "123456"), 2);  // 4995 + 6 > 5000 even after compaction
  EXPECT_EQ(inquire("T").retstat, 1);

  // S may grow in place only up to 5000 - 4991 = 9 characters.
  ASSERT_EQ(set_text("S", "123456789"), 0);
  EXPECT_EQ(set_text("S", "1234567890A"), 2);  // 4990 + 11 > 5000 after compaction
  EXPECT_EQ(inquire("S").type, '*');
  EXPECT_EQ(set_text("S", "x"), 3);  // a lost value is not set again as text
  EXPECT_EQ(inquire("BIG").length, 4990);
  EXPECT_EQ(IO_VSTRINGS.NUM_STRINGS, 1);

  int status = ST_GOOD(), retstat = -9;
  IO_UNSET_VARIABLE("S", retstat, status);  // removed and defined anew
  EXPECT_EQ(set_text("S", "ok"), 0);
  EXPECT_EQ(inquire("S").text, "ok");
  EXPECT_EQ(status, ST_GOOD());
}

// An assignment that copies a lost value sets the lost type "*".  Such a
// variable holds no text, so setting it again cannot touch a text that
// another variable has since been given.
TEST(Variables, LostValueHoldsNoTextOfAnother) {
  ConsoleCapture console;
  ASSERT_EQ(set_text("A", "aaa"), 0);
  ASSERT_EQ(set_text("L", "", '*'), 0);
  int status = ST_GOOD(), retstat = -9;
  IO_UNSET_VARIABLE("A", retstat, status);
  ASSERT_EQ(retstat, 0);
  ASSERT_EQ(set_text("S", "HELLO"), 0);
  EXPECT_EQ(set_text("L", "", '*'), 0);
  EXPECT_EQ(inquire("L").type, '*');
  const Inquiry s = inquire("S");
  EXPECT_EQ(s.text, "HELLO");
  EXPECT_EQ(s.length, 5);
  EXPECT_EQ(IO_VSTRINGS.NUM_STRINGS, 1);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(Variables, ListingByNumberAndBadTextNumber) {
  ConsoleCapture console;
  ASSERT_EQ(set_integer("A", 1), 0);
  ASSERT_EQ(set_text("B", "bee"), 0);
  int status = ST_GOOD(), num = -1, retstat = -9, ivalue = 0, length = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  char type = ' ';
  std::string name, text;
  IO_INQ_VARNUM(2, num, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(name, "B");
  EXPECT_EQ(text, "bee");
  IO_INQ_VARNUM(3, num, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(status, ST_GOOD());

  IO_VARKILLSTR(2, status);
  EXPECT_EQ(status, kIoBase + 5);
  EXPECT_NE(ST_DBPOSITION.position.find("IO_VARKILLSTR"), std::string::npos);
}

TEST(Variables, StartOfRunEmptiesTheTables) {
  ConsoleCapture console;
  ASSERT_EQ(set_text("A", "abc"), 0);
  int status = ST_GOOD();
  IO_DEF_SYSTEM(status);
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 0);
  EXPECT_EQ(IO_VSTRINGS.NUM_STRINGS, 0);
  EXPECT_EQ(IO_VSTRINGS.STRING_USED, 0);
  EXPECT_EQ(inquire("A").retstat, 1);
}

TEST(Variables, BadStatusChangesNothing) {
  ConsoleCapture console;
  int status = kIoBase + 7, retstat = -9;
  IO_SET_VARIABLE("A", 'i', 1, false, 0.0f, 0, "", retstat, status);
  EXPECT_EQ(status, kIoBase + 7);
  EXPECT_EQ(retstat, -9);
  EXPECT_EQ(IO_VVARIABLES.NUM_VARIABLES, 0);
}

}  // namespace
