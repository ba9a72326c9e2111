// LIST VARIABLES, UN-DEFINE VARIABLE, SLEEP, MESSAGE and QUESTION, and the
// sequence's counter: its arithmetic, its limits and the passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "console_capture.h"
#include "kyt.h"
#include "temp_file.h"
#include "variable_probe.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The return codes stay local, so a variable that could not be set shows up only through the
// expectations that follow.
void set_integer(const char* name, int value) {
  int retstat = 0, status = ST_GOOD();
  IO_SET_VARIABLE(name, 'i', value, false, 0.0f, 0, "", retstat, status);
}

// The empty braces make the end-of-stream iterator. Reading through the stream buffer skips no
// white space, so line breaks survive for the whole-line matches, and a file that cannot be opened
// gives an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VariableCommands, ListVariables) {
  ConsoleCapture console;
  io_variables_clear();
  int status = ST_GOOD();
  KYT_LISTVARIABLES(status);
  // The whole output is compared, so an empty list must write this line and nothing else, with no
  // heading.
  EXPECT_EQ(console.output(), "INFO: No program variables are presently defined\n");
  console.clear();
  set_integer("N", 3);
  int retstat = 0;
  IO_SET_VARIABLE("NAME", 's', 0, false, 0.0f, 5, "hello", retstat, status);
  IO_SET_VARIABLE("EMPTY", 's', 0, false, 0.0f, 0, "", retstat, status);
  IO_SET_VARIABLE("FLAG", 'l', 0, true, 0.0f, 0, "", retstat, status);
  KYT_LISTVARIABLES(status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  // The leading line break in these expected texts ties each match to the start of a line, and the
  // trailing one to its end. An empty string must therefore end at the equals sign, with no blank
  // after it.
  EXPECT_TRUE(contains(out, "\nINFO: Variable Names / Data Types / Variable Values\n"));
  EXPECT_TRUE(contains(out, "\n      N i = 3\n"));
  EXPECT_TRUE(contains(out, "\n      NAME s(5) = hello\n"));
  EXPECT_TRUE(contains(out, "\n      EMPTY s(0) =\n"));
  EXPECT_TRUE(contains(out, "\n      FLAG l = " + io_trim(IO_LTOC(true)) + "\n"));
  io_variables_clear();
}

TEST(VariableCommands, UndefineOffersTheVariableNowInThePlaceOfTheLastRemoved) {
  ConsoleCapture console;
  io_variables_clear();
  int status = ST_GOOD();
  KYT_UNDEFINE(status);
  EXPECT_TRUE(contains(console.output(),
                       "WARNING: No variables are presently defined so you cannot \"UN-DEFINE\""));
  for (const char* name : {"A1", "A2", "A3", "A4", "A5"}) set_integer(name, 1);
  // One answer for each of the five prompting calls: A3 by name, an empty line that takes the
  // offered A4, the unknown NOPE, A5 by name, and an empty line that takes the offered A1. The
  // list goes from A1 A2 A3 A4 A5 to A1 A2 A4 A5, then A1 A2 A5, then A1 A2, and ends as A2.
  console.feed("A3\n\nNOPE\nA5\n\n");
  KYT_UNDEFINE(status);  // removes A3 (number 3)
  KYT_UNDEFINE(status);  // offers A4, now number 3
  EXPECT_TRUE(contains(console.output(), "ENTER VARIABLE NAME [A4]:"));
  KYT_UNDEFINE(status);
  EXPECT_TRUE(contains(console.output(), "WARNING: Requested variable is not defined\n"));
  KYT_UNDEFINE(status);  // removes A5, the last
  KYT_UNDEFINE(status);  // offers the first
  // With A5 gone only two variables are left, so there is no number 3 to offer and the default
  // falls back to number 1.
  EXPECT_TRUE(contains(console.output(), "ENTER VARIABLE NAME [A1]:"));
  EXPECT_EQ(status, ST_GOOD());
  int count = 0, retstat = 0, ivalue = 0, length = 0;
  std::string name, text;
  char type = ' ';
  bool lvalue = false;
  float rvalue = 0.0f;
  IO_INQ_VARNUM(0, count, retstat, name, type, ivalue, lvalue, rvalue, length, text, status);
  EXPECT_EQ(count, 1);  // A2 remains
  io_variables_clear();
}

TEST(VariableCommands, SleepAcceptsZeroAndRefusesMoreThan1000) {
  // 1000.5 lies just past the upper limit and is asked for again; 0.0 is the lower limit itself
  // and ends the command without a real wait.
  ConsoleCapture console("1000.5\n0.0\n");
  int status = ST_GOOD();
  KYT_SLEEP(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(console.output(), "LENGTH OF PAUSE (seconds) (Range: 0.0 to 1000.000)"));
  EXPECT_TRUE(contains(console.output(), "Enter a value within the given range"));
}

TEST(VariableCommands, MessageAndQuestionWriteTheirFrameIntoARecordedMacro) {
  // += returns a reference, and plain auto copies the path out of it, so the name does not depend
  // on a temporary.
  const auto path = test_temp_path("message") += ".mac";
  // Two backslashes on a line end a text block. The first row answers MESSAGE. The second defines
  // the question, with default 4, range 1 to 10 and variable COUNT; its last two entries, 11 and
  // 7, answer the question once it is asked.
  ConsoleCapture console(
      "First line\nSecond line\n\\\\\n"
      "INTEGER VALUE\nHow many\nNO\nYES\n4\nYES\n1\n10\nHelp line\n\\\\\nCOUNT\n11\n7\n");
  io_variables_clear();
  int status = ST_GOOD();
  std::string name = path.string();
  IO_OPEN_OUTMACRO(false, false, name, status);
  KYT_MESSAGE(1, 1, 1, 1, 1, 1, nullptr, nullptr, nullptr, "", "", "", "", status);
  EXPECT_EQ(status, ST_GOOD());
  KYT_QUESTION(1, 1, 1, 1, 1, 1, nullptr, nullptr, nullptr, "", "", "", "", status);
  EXPECT_EQ(status, ST_GOOD());
  io_macro_record("EXIT", status);
  IO_CLOSE_OUTMACRO(status);
  const std::string out = console.output();
  // The question itself is asked, not recorded; 11 is outside 1 to 10.
  EXPECT_TRUE(contains(out, "              INTERACTIVE INPUT REQUIRED FOR THE MACRO\n"));
  EXPECT_TRUE(contains(out, "How many (Range: 1 to 10) [4]:"));
  EXPECT_TRUE(contains(out, "Enter valid integer value"));
  EXPECT_EQ(inquire_variable("COUNT").ivalue, 7);
  const std::string macro = read_file(path);
  EXPECT_TRUE(contains(macro, "%!*\\ Message text (up to 100 lines)\nFirst line\nSecond line\n"
                              "\\\\\n%!*\\\n%!*\\ End of message text\n"));
  EXPECT_TRUE(contains(macro, "%!*\\ Help text (up to 100 lines)\nHelp line\n\\\\\n"
                              "%!*\\ Program variable\nCOUNT\n%!*\\\n%!*\\ End of Definition\n"));
  // The line breaks on both sides look for 7 as a line of its own, which is how a recorded answer
  // would appear.
  EXPECT_FALSE(contains(macro, "\n7\n"));
  std::filesystem::remove(path);
  io_variables_clear();
}

TEST(Sequence, CounterArithmeticIsLimitedBeforeItIsRounded) {
  // The counter is multiplied by the second argument and the third is added: 7 * -1 + 21 = 14.
  EXPECT_EQ(kyt_sequence_value(7, -1.0f, 21.0f), 14);
  EXPECT_EQ(kyt_sequence_value(1, 0.5f, 0.0f), 1);    // halves away from zero
  EXPECT_EQ(kyt_sequence_value(-1, 0.5f, 0.0f), -1);
  // 3.0e30 does not fit an int, and converting such a value is undefined in C++, so the limit has
  // to be applied while it is still floating point.
  EXPECT_EQ(kyt_sequence_value(3, 1.0e30f, 0.0f), std::numeric_limits<int>::max());
  EXPECT_EQ(kyt_sequence_value(3, -1.0e30f, 0.0f), std::numeric_limits<int>::min());
  // Here only the rounding leaves the range: 2147483647.6 would round to 2147483648, one more than
  // an int holds.
  EXPECT_EQ(kyt_sequence_value(std::numeric_limits<int>::max(), 1.0f, 0.6f),
            std::numeric_limits<int>::max());
}

TEST(Sequence, AStepPastTheIntegerRangeEndsTheSequence) {
  const auto path = test_temp_path("sequence") += ".mac";
  {
    // The inner block closes the stream, so the text is on disk before the sequence opens the
    // file.
    std::ofstream macro(path);
    macro << "%!*\\ BEGINNING OF IO MACRO FILE\nLIST VARIABLES\n%!*\\ END OF IO MACRO FILE\n";
  }
  // The counter starts at 2147483646, ends at 2147483647 and steps by 5. The first pass is within
  // range; the next value would be 2147483651.
  ConsoleCapture console("2147483646\n2147483647\n5\n" + path.string() + "\n0\n");
  io_variables_clear();
  int status = ST_GOOD();
  std::string macro = "kytro.mac";
  KYT_SEQUENCE(macro, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(inquire_variable("##COUNT").ivalue, 2147483646);
  // Closing the input by hand takes the place of the macro running out. The console holds no more
  // answers, so the second call has to go on from the stored sequence.
  IO_CLOSE_INMACRO(status);
  // The next step would pass the largest integer: the end, not a wrap.
  KYT_SEQUENCE(macro, status);
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  const std::string out = console.output();
  // First and last occurrence coincide, so the counter was not announced a second time.
  EXPECT_EQ(out.find("INFO: Sequence counter value = "),
            out.rfind("INFO: Sequence counter value = "));
  EXPECT_TRUE(contains(out, "INFO: *** END OF SEQUENCE ***\n"));
  std::filesystem::remove(path);
  io_variables_clear();
}

TEST(Sequence, RefusedMacrosAndTheRecordingWarning) {
  const auto path = test_temp_path("notmacro") += ".txt";
  {
    std::ofstream text(path);
    text << "INPUT DATA\n";
  }
  // After 10, 1 and -1 come two file names that are refused in turn, each followed by a new
  // prompt; the backslashes then leave the command, which gives the escape status.
  ConsoleCapture console("10\n1\n-1\nmissing_file.mac\n" + path.string() + "\n\\\\\n");
  int status = ST_GOOD();
  std::string macro = "kytro.mac";
  KYT_SEQUENCE(macro, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  const std::string out = console.output();
  EXPECT_TRUE(contains(
      out, "WARNING: The entered file could not be opened (probably it doesn't exist)\n"));
  EXPECT_TRUE(contains(out, "WARNING: The entered file is not a valid macro file\n"));
  // Not while a macro is recorded.
  console.clear();
  // The flag is global, so it is put back straight after the call; left on, it would make later
  // SEQUENCE calls refuse too.
  IO_DBDB.MACRO_RECORDING = true;
  status = ST_GOOD();
  KYT_SEQUENCE(macro, status);
  IO_DBDB.MACRO_RECORDING = false;
  EXPECT_EQ(console.output(),
            "WARNING: The \"SEQUENCE\" command cannot be used within a macro. (It is\n"
            "         used to repeately run a defined macro.)\n");
  std::filesystem::remove(path);
}

TEST(Sequence, DataTypeMenu) {
  // One answer for each of the four calls; the empty first and last lines accept whatever type is
  // offered.
  ConsoleCapture console("\nBOOL\nREAL VALUE\n\n");
  char type = 'r';
  int status = ST_GOOD();
  KYT_INP_DATATYPE(true, type, status);
  EXPECT_EQ(type, 'r');
  EXPECT_TRUE(contains(console.output(), "[FLOATING POINT (REAL) VALUE]"));
  KYT_INP_DATATYPE(true, type, status);
  EXPECT_EQ(type, 'l');
  KYT_INP_DATATYPE(false, type, status);
  EXPECT_EQ(type, 'r');
  // Without USE_CURRENT the last choice is offered.
  type = 'i';
  KYT_INP_DATATYPE(false, type, status);
  // The 'i' passed in is ignored: the empty answer takes REAL, remembered from the call before.
  EXPECT_EQ(type, 'r');
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
