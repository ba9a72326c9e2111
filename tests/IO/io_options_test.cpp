// Command-line options of the dialogue layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console_capture.h"
#include "io.h"
#include "variable_probe.h"

namespace fs = std::filesystem;

namespace {

// Feeds command-line words to io_apply_options as a list that starts with the program name, then
// checks what they left behind: variables and symbols read back with variable(), the macro and
// command-stream switches in IO_DBDB, the console text and the status. Options are applied from
// left to right, so an earlier one can decide what a later one does. The closing test uses the
// arguments of the running process instead, through IO_GETARGS and IO_MSET_OPTIONS.
VariableValue variable(const std::string& name) { return inquire_variable(name); }

TEST(Options, VariablesAndSymbolsOfEveryType) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // The option word is taken in capitals or in small letters and the name follows it directly, so
  // "-ivarM=-4" defines M. A quoted value may arrive split at its blank: "-SVARS='hello" and
  // "world'" are joined again with one blank.
  io_apply_options({"kytro", "-IVARN=3", "-ivarM=-4", "-RVARX=2.5", "-FVARY=1", "-LVARF=yes",
                    "-BvarG=no", "-SVARS='hello", "world'", "-CVART=plain", "-SYMBOLA=1",
                    "-symB=two", "-SYMBOL=5", "-IVAR=7", "-IVARQ", "-other"},
                   status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
  struct Case {
    const char* name;
    char type;
  };
  // -RVAR and -FVAR both make a real, -SVAR and -CVAR both a string. Symbols have their own type
  // 'u' and keep the value as text, so A holds "1" and not a number.
  for (const Case c : {Case{"N", 'i'}, Case{"M", 'i'}, Case{"X", 'r'}, Case{"Y", 'r'},
                       Case{"F", 'l'}, Case{"G", 'l'}, Case{"S", 's'}, Case{"T", 's'},
                       Case{"A", 'u'}, Case{"B", 'u'}})
    EXPECT_EQ(variable(c.name).type, c.type) << c.name;
  EXPECT_EQ(variable("N").ivalue, 3);
  EXPECT_EQ(variable("M").ivalue, -4);
  EXPECT_EQ(variable("X").rvalue, 2.5f);
  EXPECT_EQ(variable("Y").rvalue, 1.0f);
  EXPECT_TRUE(variable("F").lvalue);
  EXPECT_FALSE(variable("G").lvalue);
  EXPECT_EQ(variable("S").string, "hello world");
  EXPECT_EQ(variable("T").string, "plain");
  EXPECT_EQ(variable("A").string, "1");
  EXPECT_EQ(variable("B").string, "two");
  // Malformed options define nothing: no name, no "=".
  int num = 0, retstat = 0;
  std::string name, string;
  char type = ' ';
  int ivalue = 0, length = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  // Entry 1 is asked for only to get the total in num.
  IO_INQ_VARNUM(1, num, retstat, name, type, ivalue, lvalue, rvalue, length, string, status);
  EXPECT_EQ(num, 10);
}

TEST(Options, ValueThatDoesNotConvertWarnsAndDefinesNothing) {
  ConsoleCapture console;
  int status = ST_GOOD();
  io_apply_options({"kytro", "-RVARX=abc", "-IVARK=1.5"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "WARNING: Could not convertvariable value to correct type\n"
                              "WARNING: Could not convertvariable value to correct type\n");
  // A retstat of 1 means there is no such variable: a failed conversion does not leave one behind
  // with a zero value.
  EXPECT_EQ(variable("X").retstat, 1);
  EXPECT_EQ(variable("K").retstat, 1);
}

TEST(Options, QuotedValueJoinedBackIsNotExaminedAsAnOption) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // The quote opens in the second element and closes in the fourth, so the "-COM" between them is
  // text. Examination resumes after the closing quote, which is why N is still defined.
  io_apply_options({"kytro", "-SVARS='a", "-COM", "b'", "-IVARN=1"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(variable("S").string, "a -COM b");
  EXPECT_FALSE(IO_DBDB.COMMAND_STREAM);
  EXPECT_EQ(variable("N").ivalue, 1);
}

TEST(Options, OnlyThirtyElementsAreExamined) {
  ConsoleCapture console;
  std::vector<std::string> args{"kytro"};
  // The program name counts as one of the thirty: V1 to V29 fill the rest, and LAST is element
  // thirty-one.
  for (int i = 1; i < 30; ++i) args.push_back("-IVARV" + std::to_string(i) + "=" + std::to_string(i));
  args.push_back("-IVARLAST=31");
  int status = ST_GOOD();
  io_apply_options(args, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(variable("V29").ivalue, 29);
  EXPECT_EQ(variable("LAST").retstat, 1);
}

TEST(Options, StartupMacroAndCommandStream) {
  // The process id keeps test programs that run at the same time from sharing one file.
  const fs::path file =
      fs::temp_directory_path() / ("kytro_opt_" + std::to_string(::getpid()) + ".mac");
  std::ofstream(file) << "42\n";
  {
    ConsoleCapture console;
    int status = ST_GOOD();
    io_apply_options({"kytro", "-MAC" + file.string(), "+mac/no/such/file.mac"}, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(IO_DBDB.MACRO_INPUT);  // the first opens; the second finds a macro playing
    EXPECT_FALSE(IO_DBDB.COMMAND_STREAM);
    int value = 0;
    // The capture was given no input, so 42 has to come from the macro's line.
    IO_INPI(false, 0, 0, false, "VALUE", 1, {"help"}, 1, {"error"}, value, status);
    EXPECT_EQ(value, 42);
    IO_CLOSE_INMACRO(status);
  }
  {
    ConsoleCapture console;
    int status = ST_GOOD();
    // The order matters: with the command stream already on, "-MAC" opens nothing although the
    // file exists.
    io_apply_options({"kytro", "-com", "-MAC" + file.string()}, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(IO_DBDB.COMMAND_STREAM);
    EXPECT_TRUE(IO_UNITS.macro_in_lines.empty());  // no macro opened
  }
  {
    ConsoleCapture console;
    int status = ST_GOOD();
    // The mixed-case "-Mac" starts no macro. Had it done so, the next option would have found one
    // playing, as in the first block, and would not have failed to open its file.
    io_apply_options({"kytro", "-Mac" + file.string(), "-MAC/no/such/file.mac", "-COM"}, status);
    EXPECT_EQ(status, kIoBase + kCodeFileOpen);
    EXPECT_EQ(console.output(),
              "WARNING: Macro file as specified on command file could not be opened\n"
              "WARNING: Error in opening file: /no/such/file.mac: No such file or directory\n");
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_FALSE(IO_DBDB.COMMAND_STREAM);  // options after the failure are not applied
  }
  {
    ConsoleCapture console;
    const fs::path here = fs::current_path();
    int status = ST_GOOD();
    // A kytro.mac in the current directory would be opened and the expected failure would not
    // come, so the check is skipped then.
    if (!fs::exists("kytro.mac")) {
      io_apply_options({"kytro", "+MAC"}, status);
      EXPECT_EQ(status, kIoBase + kCodeFileOpen);
      EXPECT_EQ(console.output().rfind("INFO: No macro file name specified; trying 'kytro.mac'\n", 0),
                0u);
    }
  }
  fs::remove(file);
}

TEST(Options, GetArgsGivesTheProgramNameFirst) {
  std::vector<std::string> args;
  int num = 0, status = ST_GOOD();
  IO_GETARGS(2, num, args, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_GE(num, 1);
  // The list is sized by the maximum of 2 that was passed, even when the program was started
  // without arguments and num is 1.
  ASSERT_EQ(args.size(), 2u);
  EXPECT_NE(args[0].find("test_IO"), std::string::npos);
  IO_GETARGS(0, num, args, status);
  EXPECT_EQ(status, kIoBase + 1);
  // The test program's own arguments are no options of the dialogue.
  ConsoleCapture console;
  // The refused call above left its fault in status, which has to be cleared before the next call
  // is judged.
  status = ST_GOOD();
  IO_MSET_OPTIONS(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
}

}  // namespace
