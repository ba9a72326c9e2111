// Typed value prompts and their question lines.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "console_capture.h"
#include "io.h"

namespace {

const std::vector<std::string> kHelp{"HELP LINE"};
const std::vector<std::string> kError{"ERROR LINE"};
const std::string kAngleQuestion = "TWO THETA ANGLE (Degrees) (Range: 0.0 to 180.0000)\n [20.00000]:";

bool variable_defined(const std::string& name) {
  int retstat = 0, status = ST_GOOD(), ivalue = 0, length = 0;
  char type = ' ';
  bool lvalue = false;
  float rvalue = 0.0f;
  std::string text;
  IO_INQ_VARIABLE(name, retstat, type, ivalue, lvalue, rvalue, length, text, status);
  return retstat == 0;
}

float ask_angle(ConsoleCapture&, int& status, bool has_default = true, float value = 20.0f) {
  IO_INPR(true, 0.0f, 180.0f, has_default, "TWO THETA ANGLE (Degrees)", 1, kHelp, 1, kError, value, status);
  return value;
}

TEST(RealPrompt, OutOfRangeAsksAgainWithoutConversionMessage) {
  ConsoleCapture console("200\n180\n");
  int status = ST_GOOD();
  EXPECT_EQ(ask_angle(console, status), 180.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), kAngleQuestion + "ERROR LINE\nHELP LINE\n" + kAngleQuestion);
}

TEST(RealPrompt, UnreadableAnswerIsReportedThenAskedAgain) {
  ConsoleCapture console("abc\n1*10^2\n");
  int status = ST_GOOD();
  EXPECT_EQ(ask_angle(console, status), 100.0f);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), kAngleQuestion +
                                  "Error in input value: cannot convert to a real number\nERROR LINE\nHELP LINE\n" +
                                  kAngleQuestion);
}

TEST(RealPrompt, HelpRequestShowsOnlyTheHelpLines) {
  for (const char* request : {"?", "help", "HELP"}) {
    SCOPED_TRACE(request);
    ConsoleCapture console(std::string(request) + "\n45\n");
    int status = ST_GOOD();
    EXPECT_EQ(ask_angle(console, status), 45.0f);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), kAngleQuestion + "HELP LINE\n" + kAngleQuestion);
  }
}

TEST(RealPrompt, EmptyAnswerKeepsTheDefaultWhenInRange) {
  {
    ConsoleCapture console("\n");
    int status = ST_GOOD();
    EXPECT_EQ(ask_angle(console, status), 20.0f);
    EXPECT_EQ(status, ST_GOOD());
  }
  {  // no default: an empty answer asks again (errors shown)
    ConsoleCapture console("\n90\n");
    int status = ST_GOOD();
    EXPECT_EQ(ask_angle(console, status, false), 90.0f);
    const std::string q = "TWO THETA ANGLE (Degrees) (Range: 0.0 to 180.0000):";
    EXPECT_EQ(console.output(), q + "ERROR LINE\nHELP LINE\n" + q);
  }
  {  // a current value outside the range cannot be kept
    ConsoleCapture console("\n90\n");
    int status = ST_GOOD();
    EXPECT_EQ(ask_angle(console, status, true, 200.0f), 90.0f);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("ERROR LINE\nHELP LINE\n"), std::string::npos);
  }
}

TEST(Prompts, UserEscapeAndEndOfInputReturnAtOnce) {
  for (const char* input : {"\\\\\n", ""}) {
    ConsoleCapture console(input);
    int status = ST_GOOD();
    float r = 5.0f;
    IO_INPR(false, 0, 0, true, "R", 1, kHelp, 1, kError, r, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(r, 5.0f);
    status = ST_GOOD();
    std::string s = "keep";
    IO_INPC(true, "S", 1, kHelp, 1, kError, 1, s, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(s, "keep");
    status = ST_GOOD();
    bool l = true;
    IO_INPL(false, 0, 0, false, "L", 1, kHelp, 1, kError, l, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_TRUE(l);
  }
}

TEST(Prompts, BadStatusAsksNothing) {
  ConsoleCapture console("5\n");
  int status = kIoBase + 3;
  int value = 1;
  IO_INPI(false, 0, 0, true, "N", 1, kHelp, 1, kError, value, status);
  EXPECT_EQ(status, kIoBase + 3);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ST_DBPOSITION.position.rfind("Subroutine IO_INPI V0.8", 0), 0u);
  EXPECT_EQ(console.output(), "");
}

TEST(IntegerPrompt, RangeDefaultAndRefusal) {
  ConsoleCapture console("12.5\n7\n");
  int status = ST_GOOD();
  int value = 3;
  IO_INPI(true, 1, 10, true, "NUMBER OF CYCLES", 1, kHelp, 1, kError, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);
  const std::string q = "NUMBER OF CYCLES (Range: 1 to 10) [3]:";
  EXPECT_EQ(console.output(),
            q + "Entered response cannot be converted to an integer\nERROR LINE\nHELP LINE\n" + q);
}

// A script's bad answer is asked for again, as at the keyboard, and the
// script's next line answers it (a recorded macro relies on that); the
// refusal is also named in one line with the question and its range, and
// counted for the run's exit status.  A request for help is no refusal, and
// typed at the keyboard nothing is named or counted: a line too long typed
// there gets the keyboard's own warning and the prompt asks again.
TEST(Prompts, ScriptAnswerRefusedIsNamedCountedAndAskedAgain) {
  using Ask = std::function<void(int&)>;
  // A line longer than the input line holds is one more refused answer.
  const std::string long_line(300, '7');
  const struct {
    std::string input;
    Ask ask;
    const char* said;  // nullptr: no refusal
  } kCases[] = {
      {"12x8\n7\n",
       [](int& s) {
         int v = 3;
         IO_INPI(true, 1, 64, true, "X DATA SIZE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 7);
       },
       "WARNING: Value \"12x8\" refused for X DATA SIZE (Range: 1 to 64): the question is asked again"},
      {"0\n7\n",
       [](int& s) {
         int v = 3;
         IO_INPI(true, 1, 64, true, "X DATA SIZE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 7);
       },
       "WARNING: Value \"0\" refused for X DATA SIZE (Range: 1 to 64): the question is asked again"},
      {"200\n180\n",
       [](int& s) {
         float v = 20.0f;
         IO_INPR(true, 0.0f, 180.0f, true, "TWO THETA ANGLE (Degrees)", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 180.0f);
       },
       "WARNING: Value \"200\" refused for TWO THETA ANGLE (Degrees) (Range: 0.0 to 180.0000): the question "
       "is asked again"},
      {"1.2.3\n2\n",
       [](int& s) {
         double v = 1.5;
         IO_INPD(false, 0.0, 0.0, true, "ANGLE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 2.0);
       },
       "WARNING: Value \"1.2.3\" refused for ANGLE: the question is asked again"},
      {"MAYBE\nYES\n",
       [](int& s) {
         bool v = false;
         IO_INPL(true, 0, 1, true, "CONFIRM EXIT", 1, kHelp, 1, kError, v, s);
         EXPECT_TRUE(v);
       },
       "WARNING: Value \"MAYBE\" refused for CONFIRM EXIT: the question is asked again"},
      {"\nNO\n",
       [](int& s) {
         bool v = true;
         IO_INPL(true, 0, 1, false, "CONTINUE", 1, kHelp, 1, kError, v, s);
         EXPECT_FALSE(v);
       },
       "WARNING: An empty line refused for CONTINUE: the question is asked again"},
      {long_line + "\n7\n",
       [](int& s) {
         int v = 3;
         IO_INPI(true, 1, 64, true, "X DATA SIZE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 7);
       },
       "WARNING: A line longer than 256 bytes refused for X DATA SIZE (Range: 1 to 64): the question "
       "is asked again"},
      {long_line + "\n180\n",
       [](int& s) {
         float v = 20.0f;
         IO_INPR(true, 0.0f, 180.0f, true, "TWO THETA ANGLE (Degrees)", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 180.0f);
       },
       "WARNING: A line longer than 256 bytes refused for TWO THETA ANGLE (Degrees) (Range: 0.0 to "
       "180.0000): the question is asked again"},
      {"A = 5 " + long_line + "\n2\n",  // not taken as an assignment either
       [](int& s) {
         double v = 1.5;
         IO_INPD(false, 0.0, 0.0, true, "ANGLE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 2.0);
       },
       "WARNING: A line longer than 256 bytes refused for ANGLE: the question is asked again"},
      {long_line + "\nYES\n",
       [](int& s) {
         bool v = false;
         IO_INPL(true, 0, 1, true, "CONFIRM EXIT", 1, kHelp, 1, kError, v, s);
         EXPECT_TRUE(v);
       },
       "WARNING: A line longer than 256 bytes refused for CONFIRM EXIT: the question is asked again"},
      {"?\n7\n",
       [](int& s) {
         int v = 3;
         IO_INPI(true, 1, 64, true, "X DATA SIZE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 7);
       },
       nullptr},
      {"7\n",
       [](int& s) {
         int v = 3;
         IO_INPI(true, 1, 64, true, "X DATA SIZE", 1, kHelp, 1, kError, v, s);
         EXPECT_EQ(v, 7);
       },
       nullptr},
  };
  for (const bool script : {true, false}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.input.substr(0, 20) + (script ? " (command stream)" : " (typed)"));
      ConsoleCapture console(c.input);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = script;
      int status = ST_GOOD();
      c.ask(status);
      EXPECT_EQ(status, ST_GOOD());
      const bool refused = script && c.said != nullptr;
      EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, refused);
      const std::string out = console.output();
      const auto first = out.find(" refused for ");
      EXPECT_EQ(first != std::string::npos, refused);
      // The keyboard's warning of a line too long, once, for a typed line
      // alone (a script's long line is the refused answer named above).
      const bool long_typed = !script && c.input.find(long_line) != std::string::npos;
      const std::string long_warning =
          "WARNING: The line is longer than 256 bytes and cannot be taken whole: it is "
          "refused\n";
      const auto warned = out.find(long_warning);
      EXPECT_EQ(warned != std::string::npos, long_typed) << out;
      if (long_typed) {
        EXPECT_EQ(out.find(long_warning, warned + 1), std::string::npos) << out;
      }
      if (refused) {
        EXPECT_NE(out.find(std::string(c.said) + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find(" refused for ", first + 1), std::string::npos) << out;
      }
      // A line too long typed at the keyboard gets the input line's own
      // warning and is asked again; a script's is named by the prompt
      // alone, in its one line.
      const bool long_first_line = c.input.find('\n') > kLineLength;
      EXPECT_EQ(out.find("cannot be taken whole") != std::string::npos, long_first_line && !script)
          << out;
      // The command goes on: no command of the stream was cancelled, and
      // nothing of a refused line was carried out.
      EXPECT_FALSE(IO_DBDB.SCRIPT_COMMAND_CANCELLED);
      EXPECT_FALSE(variable_defined("A"));
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
    }
  }
}

TEST(DoublePrompt, ConvertsInDoublePrecision) {
  ConsoleCapture console("pi\n");
  int status = ST_GOOD();
  double value = 1.5;
  IO_INPD(true, -5000.0, 5000.0, true, "ANGLE", 1, kHelp, 1, kError, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 3.1415926);
  EXPECT_EQ(console.output(), "ANGLE (Range: -5.0000000E+03 to 5.0000000E+03) [1.500000000]:");
}

TEST(LogicalPrompt, SpellingsHelpAndDefault) {
  {
    ConsoleCapture console("oui\n");
    int status = ST_GOOD();
    bool value = false;
    IO_INPL(false, 0, 0, true, "KEEP GOING", 1, kHelp, 1, kError, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(value);
    EXPECT_EQ(console.output(), "KEEP GOING [NO]:");
  }
  {  // lower-case "help" is a failed answer; "?" is a request for help
    ConsoleCapture console("help\n?\n\n");
    int status = ST_GOOD();
    bool value = true;
    IO_INPL(false, 0, 0, true, "KEEP GOING", 1, kHelp, 1, kError, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(value);
    const std::string q = "KEEP GOING [YES]:";
    EXPECT_EQ(console.output(), q + "ERROR LINE\nHELP LINE\n" + q + "HELP LINE\n" + q);
  }
}

TEST(TextPrompt, ModeDigitsCaseHelpAndDefault) {
  const struct {
    const char* input;
    int mode;
    bool has_default;
    const char* value;
    const char* expected;
    const char* output;
  } cases[] = {
      {"abc\n", 2, false, "", "ABC", "NAME:"},
      {"\n", 1, false, "old", "", "NAME:"},
      {"\n", 2, true, "old", "OLD", "NAME [old]:"},
      {"MiXed Words\n", 0, true, "", "mixed words", "NAME [ ]:"},
      {"?\n", 1, false, "", "?", "NAME:"},
      {"?\nx\n", 11, false, "", "x", "NAME:H1\nH2\nNAME:"},
      {"Help\nx\n", -111, false, "", "x", "NAME:H1\nH2\nNAME:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " mode " + std::to_string(c.mode));
    ConsoleCapture console(c.input);
    int status = ST_GOOD();
    int length = -1;
    std::string value = c.value;
    IO_INPS(c.has_default, "NAME", 2, {"H1", "H2"}, 1, kError, c.mode, length, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(console.output(), c.output);
    // Translation (hundreds digit 0) reports an empty line with length 0.
    const bool translated = (std::abs(c.mode) / 100) % 10 == 0;
    if (translated && std::string(c.input) == "\n") {
      EXPECT_EQ(length, 0);
    } else {
      EXPECT_GE(length, 1);
    }
  }
}

TEST(TextPrompt, WholeLineAndLengthAndArgumentCheck) {
  ConsoleCapture console("  a file name.dat\n");
  int status = ST_GOOD();
  int length = 0;
  std::string value;
  IO_INPS(false, "FILE", 1, kHelp, 1, kError, 1, length, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, "  a file name.dat");
  EXPECT_EQ(length, 17);

  IO_INPS(false, "FILE", 0, kHelp, 1, kError, 1, length, value, status);
  EXPECT_EQ(status, kIoBase + 1);
  EXPECT_EQ(ST_DBPOSITION.position.rfind("Subroutine IO_INPS V0.2", 0), 0u);
  status = ST_GOOD();
  ST_DEF_SYSTEM(status);
  IO_INPTOKEN(false, "T", 1, kHelp, 0, kError, 1, value, status);
  EXPECT_EQ(status, kIoBase + 1);
  EXPECT_EQ(ST_DBPOSITION.position.rfind("Subroutine IO_INPTOKEN V0.6", 0), 0u);
}

// A line too long at a name prompt: typed, or at a choice, or answered for a
// script off standard input, it is refused in one line and the next line
// answers; from a script it is the script's failed answer, and the line
// after it is never taken as the name.
TEST(TextPrompt, LineTooLongFailsAScriptAndIsAskedAgainOtherwise) {
  const std::string long_line(300, 'q');
  const std::string typed_warning =
      "WARNING: The line is longer than 256 bytes and cannot be taken whole: it is refused\n";
  enum Road { kTyped, kChoice, kAnswersForScript, kCommandStream };
  const struct {
    Road road;
    const char* said;  // the one line of the refusal
  } cases[] = {
      {kTyped, nullptr},
      {kChoice, nullptr},
      {kAnswersForScript,
       "WARNING: A line longer than 256 bytes refused for FILE NAME: the question is asked again\n"},
      {kCommandStream, "ERROR: A line longer than 256 bytes refused for FILE NAME; the command is cancelled.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.road));
    ConsoleCapture console(long_line + "\nnext\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.road == kChoice || c.road == kCommandStream;
    int status = ST_GOOD();
    std::string name = "old";
    {
      std::optional<IoChoiceQuestion> choice;
      if (c.road == kChoice) choice.emplace();
      const IoInputAnswersForScript answers(c.road == kAnswersForScript);
      IO_INPC(true, "FILE NAME", 1, kHelp, 1, kError, 11, name, status);
    }
    const std::string out = console.output();
    const bool fails = c.road == kCommandStream;
    EXPECT_EQ(status, fails ? kStatusUserEscape : ST_GOOD());
    EXPECT_EQ(name, fails ? "old" : "next");
    EXPECT_EQ(IO_DBDB.SCRIPT_COMMAND_CANCELLED, fails);
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.road != kTyped);
    const std::string said = c.said != nullptr ? c.said : typed_warning;
    const auto at = out.find(said);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(" refused", at + said.size()), std::string::npos) << out;
    if (fails) {
      EXPECT_EQ(out.find("next"), std::string::npos) << out;  // never read
    }
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
  }
}

// Lines holding NUL bytes: among letters ("ab<NUL>cd", which the system
// would open as "ab"), after a name, or NULs alone, which the trimming of a
// line would take for an empty line and so for the offered name.
const std::vector<std::string> kNulLines = {std::string("ab\0cd", 5), std::string("ab\0", 3),
                                            std::string(1, '\0'), std::string(3, '\0')};

// At a name prompt such a line is refused in one line wherever it comes
// from: typed or answered for a script it is asked again, from a script it
// is the script's failed answer.
TEST(TextPrompt, ALineHoldingANulByteIsRefused) {
  enum Road { kTyped, kAnswersForScript, kCommandStream };
  const struct {
    Road road;
    const char* said;
  } cases[] = {
      {kTyped, "WARNING: A line holding a NUL byte refused for FILE NAME: the question is asked again\n"},
      {kAnswersForScript,
       "WARNING: A line holding a NUL byte refused for FILE NAME: the question is asked again\n"},
      {kCommandStream, "ERROR: A line holding a NUL byte refused for FILE NAME; the command is cancelled.\n"},
  };
  for (const std::string& line : kNulLines) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(line.size()) + " bytes, road " + std::to_string(static_cast<int>(c.road)));
      ConsoleCapture console(line + "\nnext\n");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.road == kCommandStream;
      int status = ST_GOOD();
      std::string name = "old";
      {
        const IoInputAnswersForScript answers(c.road == kAnswersForScript);
        IO_INPC(true, "FILE NAME", 1, kHelp, 1, kError, 11, name, status);
      }
      const std::string out = console.output();
      const bool fails = c.road == kCommandStream;
      EXPECT_EQ(status, fails ? kStatusUserEscape : ST_GOOD());
      EXPECT_EQ(name, fails ? "old" : "next");
      EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.road != kTyped);
      const auto at = out.find(c.said);
      EXPECT_NE(at, std::string::npos) << out;
      EXPECT_EQ(out.find(" refused", at + std::string(c.said).size()), std::string::npos) << out;
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
    }
  }
}

// Every other kind of prompt refuses a script's line holding a NUL byte as
// it refuses a bad answer: named with the question in one line, counted,
// and asked again, the script's next line answering it; never taken as the
// empty line (the default) or the value before the NUL.  A text prompt
// fails the script as the name prompt does.
TEST(Prompts, EveryKindRefusesAScriptsLineHoldingANulByte) {
  using Ask = std::function<std::string(int&)>;
  const std::vector<std::string> choices{"FILE", "GRAPHICALLY"};
  const struct {
    const char* kind;
    bool reads_command;
    const char* prompt;  // as the refusal names it, range and all
    Ask ask;
    const char* next;    // the script's next line
    const char* answer;  // what it answers; nullptr: the script fails, the line unread
  } kCases[] = {
      {"integer", false, "Y DATA SIZE (Range: 1 to 64)",
       [](int& s) { int v = 7; IO_INPI(true, 1, 64, true, "Y DATA SIZE", 1, kHelp, 1, kError, v, s); return std::to_string(v); },
       "12", "12"},
      {"real", false, "ADDITION CONSTANT",
       [](int& s) { float v = 1; IO_INPR(false, 0, 0, true, "ADDITION CONSTANT", 1, kHelp, 1, kError, v, s); return std::to_string(v); },
       "12", "12.000000"},
      {"yes/no", false, "CONFIRM",
       [](int& s) { bool v = false; IO_INPL(true, 0, 1, true, "CONFIRM", 1, kHelp, 1, kError, v, s); return std::string(v ? "YES" : "NO"); },
       "YES", "YES"},
      {"list", false, "Input method",
       [&](int& s) { std::string v = "FILE"; IO_MENU(true, "Input method", 1, kHelp, 1, kError, 2, 2, choices, v, s); return v; },
       "GRAPHICALLY", "GRAPHICALLY"},
      {"menu", true, "ENTER COMMAND",
       [&](int& s) { std::string v = "FILE"; IO_MENU(true, "ENTER COMMAND", 1, kHelp, 1, kError, 2, 2, choices, v, s); return v; },
       "GRAPHICALLY", "GRAPHICALLY"},
      {"text", false, "TITLE",
       [](int& s) { std::string v = "old"; int n = 0; IO_INPS(true, "TITLE", 1, kHelp, 1, kError, 1, n, v, s); return v; },
       "new title", nullptr},
  };
  const std::vector<std::string> lines = {std::string(1, '\0'), std::string(3, '\0'), std::string("1\0", 2),
                                          std::string("\0y", 2)};
  for (const auto& c : kCases) {
    for (const std::string& line : lines) {
      SCOPED_TRACE(std::string(c.kind) + ", " + std::to_string(line.size()) + " bytes");
      const std::string next = c.next;
      ConsoleCapture console(line + "\n" + next + "\n");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
      int status = ST_GOOD();
      std::string value;
      {
        std::optional<IoMenuReadsCommand> reads_command;
        if (c.reads_command) reads_command.emplace();
        value = c.ask(status);
      }
      const std::string out = console.output();
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
      const std::string refused = std::string("A line holding a NUL byte refused for ") + c.prompt;
      if (c.answer != nullptr) {
        EXPECT_EQ(status, ST_GOOD());
        EXPECT_EQ(value, c.answer);
        EXPECT_NE(out.find("WARNING: " + refused + ": the question is asked again\n"), std::string::npos) << out;
      } else {
        EXPECT_EQ(status, kStatusUserEscape);
        EXPECT_EQ(value, "old");
        EXPECT_NE(out.find("ERROR: " + refused + "; the command is cancelled.\n"), std::string::npos) << out;
        EXPECT_EQ(out.find(next), std::string::npos) << out;  // never read
      }
      // The one line: no other refusal, no empty line chosen.
      EXPECT_EQ(out.find("refused"), out.rfind("refused")) << out;
      EXPECT_EQ(out.find("Null command"), std::string::npos) << out;
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
      IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
    }
  }
}

TEST(TokenPrompt, SecondAnswerOnTheLineIsUsedWithoutAQuestion) {
  ConsoleCapture console("first second\n");
  int status = ST_GOOD();
  std::string a, b;
  IO_INPTOKEN(false, "ONE", 1, kHelp, 1, kError, 112, a, status);
  IO_INPTOKEN(false, "TWO", 1, kHelp, 1, kError, 112, b, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a, "FIRST");
  EXPECT_EQ(b, "SECOND");
  EXPECT_EQ(console.output(), "ONE:");
}

TEST(QuestionLines, ComposedWithinSixtyCharacters) {
  const std::string p70(70, 'P');
  const std::string long_range = " (Range: " + std::string(40, 'r') + ")";  // 50
  const std::string long_default = " [" + std::string(20, 'd') + "]";         // 23
  const struct {
    bool new_line, range, has_default;
    std::string prompt, range_text, default_text;
    std::vector<std::string> lines;
  } cases[] = {
      {false, true, true, "TWO THETA ANGLE (Degrees)", " (Range: 0.0 to 180.0000)", " [20.00000]",
       {"TWO THETA ANGLE (Degrees) (Range: 0.0 to 180.0000)", " [20.00000]:"}},
      {false, true, true, "SHORT", " (Range: 1 to 2)", " [1]", {"SHORT (Range: 1 to 2) [1]:"}},
      {false, false, true, "SHORT", " (Range: 1 to 2)", " [1]", {"SHORT [1]:"}},
      {true, false, false, "SHORT", "", "", {"SHORT", ":"}},
      {false, true, true, p70, " (Range: 1 to 2)", " [1]", {p70, " (Range: 1 to 2) [1]:"}},
      {false, true, true, p70, long_range, long_default, {p70, long_range, long_default + ":"}},
      {false, false, true, p70, "", " [" + std::string(61, 'd') + "]", {p70, "", " [" + std::string(61, 'd') + "]:"}},
      {false, false, false, p70, "", "", {p70, ":"}},
      {true, true, true, p70, long_range, long_default, {p70, long_range, long_default + ":"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.back());
    int status = ST_GOOD();
    int num = 0;
    std::vector<std::string> lines;
    IO_OUTPROMPT(c.new_line, c.range, c.has_default, c.prompt, c.range_text, c.default_text, 3, num, lines, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(num, static_cast<int>(c.lines.size()));
  }
}

}  // namespace
