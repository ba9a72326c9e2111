// Input lines, tokens and the user escape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"
#include "io_end_lines_last.h"
#include "variable_probe.h"

namespace {

const std::vector<std::string> kPrompt{"ENTER VALUE"};

// A macro playing whose file has no more lines, whatever another test left
// of the macro it played.
void play_ended_macro() {
  IO_UNITS.macro_in_lines.clear();
  IO_UNITS.macro_in_cursor = 0;
  IO_DBDB.MACRO_INPUT = true;
}

TEST(InputToken, SeveralAnswersOnOneLine) {
  ConsoleCapture console("10 20 30\n40\n");
  int status = ST_GOOD();
  std::string token;
  int end = -1;
  const std::pair<const char*, int> expected[] = {{"10", 2}, {"20", 3}, {"30", 3}};
  for (const auto& [text, length] : expected) {
    IO_INPUT_TOKEN(false, 1, kPrompt, end, token, status);
    EXPECT_EQ(token, text);
    EXPECT_EQ(end, length);
  }
  EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
  EXPECT_EQ(console.output(), "ENTER VALUE");  // asked once
  IO_INPUT_TOKEN(false, 1, kPrompt, end, token, status);
  EXPECT_EQ(token, "40");
  EXPECT_EQ(console.output(), "ENTER VALUEENTER VALUE");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(InputToken, TranslationHandsOutOnlyTheFirstToken) {
  ConsoleCapture console("10 20 30\n40\n");
  int status = ST_GOOD();
  std::string token;
  int end = 0;
  IO_INPUT_TOKEN(true, 1, kPrompt, end, token, status);
  EXPECT_EQ(token, "10");
  IO_INPUT_TOKEN(true, 1, kPrompt, end, token, status);
  EXPECT_EQ(token, "40");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(InputToken, ContinuedAssignmentReadsTheNextLineThenAsksAgain) {
  ConsoleCapture console("XC = 1 + &\n2\n5\n");
  int status = ST_GOOD();
  std::string token;
  int end = 0;
  IO_INPUT_TOKEN(true, 1, kPrompt, end, token, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(token, "5");
  const VariableValue xc = inquire_variable("XC");
  EXPECT_EQ(xc.retstat, 0);
  EXPECT_EQ(xc.type, 'i');
  EXPECT_EQ(xc.ivalue, 3);
  EXPECT_EQ(console.output(), "ENTER VALUEContinuation:ENTER VALUE");
}

TEST(InputToken, SeparatorsBeforeTheTokenCount) {
  ConsoleCapture console("  ,10\n");
  int status = ST_GOOD();
  std::string token;
  int end = 0;
  IO_INPUT_TOKEN(false, 1, kPrompt, end, token, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(token, "10");
  EXPECT_EQ(end, 5);
  EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
}

TEST(InputLine, RestOfTheLineAfterAToken) {
  ConsoleCapture console("CYCLES 5 10\n");
  int status = ST_GOOD();
  std::string token, line;
  int end = 0, nchars = 0;
  IO_INPUT_TOKEN(false, 1, kPrompt, end, token, status);
  IO_INPUT_LINE(false, 1, kPrompt, nchars, line, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(line, " 5 10");
  EXPECT_EQ(nchars, 5);
  EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
}

TEST(InputLine, EmptyLineIsBlankButCountsOneCharacter) {
  const auto log = test_temp_path("input_empty.log");
  const auto mac = test_temp_path("input_empty.mac");
  ConsoleCapture console("\n\n");
  int status = ST_GOOD();
  std::string name = log.string();
  IO_OPEN_LOGFILE(false, name, status);
  IO_UNITS.macro_out.open(mac);
  IO_DBDB.MACRO_RECORDING = true;

  std::string token = "x";
  int end = -1;
  IO_INPUT_TOKEN(false, 1, {"A:"}, end, token, status);
  EXPECT_EQ(IO_DBINTERACTIVE, std::string(256, ' '));
  EXPECT_EQ(token, "");
  EXPECT_EQ(end, 0);
  EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
  int nchars = 0;
  std::string line = "x";
  IO_INPUT_LINE(false, 1, {"B:"}, nchars, line, status);
  EXPECT_EQ(nchars, 1);
  EXPECT_EQ(line, "");
  EXPECT_EQ(status, ST_GOOD());

  IO_UNITS.macro_out.close();
  IO_DBDB.MACRO_RECORDING = false;
  IO_CLOSE_LOGFILE(status);
  EXPECT_EQ(read_file(log), "INFO: Log file " + name + " opened\n"
            "A: \nB: \n");
  EXPECT_EQ(read_file(mac), "\n\n");
  std::filesystem::remove(log);
  std::filesystem::remove(mac);
}

TEST(InputRead, PromptLinesLogAndRecording) {
  const auto log = test_temp_path("input_read.log");
  const auto mac = test_temp_path("input_read.mac");
  ConsoleCapture console("  12.5 , 3  \n");
  int status = ST_GOOD();
  std::string name = log.string();
  IO_OPEN_LOGFILE(false, name, status);
  IO_UNITS.macro_out.open(mac);
  IO_DBDB.MACRO_RECORDING = true;
  IO_READ(2, {"Give the two values", "VALUES:", "never shown"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "  12.5 , 3");
  EXPECT_EQ(IO_DBINTERACTIVE.size(), 256u);
  EXPECT_EQ(IO_DBDB.LINE_END, 10);
  EXPECT_EQ(IO_DBDB.NEXT_CHAR, 1);
  EXPECT_FALSE(IO_DBDB.NEW_LINE_NEEDED);
  EXPECT_EQ(console.output(), "Give the two values\nVALUES:");
  IO_UNITS.macro_out.close();
  IO_DBDB.MACRO_RECORDING = false;
  IO_CLOSE_LOGFILE(status);
  EXPECT_EQ(read_file(log), "INFO: Log file " + name + " opened\n"
            "Give the two values\nVALUES:  12.5 , 3\n");
  EXPECT_EQ(read_file(mac), "  12.5 , 3\n");
  std::filesystem::remove(log);
  std::filesystem::remove(mac);
}

// A line holding a NUL byte, typed and refused, is not recorded: played
// back without its NULs it would be an empty line, the question's default,
// and the answer typed after it would answer the next question.
TEST(InputRead, ALineHoldingANulByteIsNotRecorded) {
  const auto mac = test_temp_path("input_nul.mac");
  for (const std::string& nul : {std::string(1, '\0'), std::string("7\0", 2)}) {
    SCOPED_TRACE(nul.size());
    ConsoleCapture console(nul + "\n12\n");
    int status = ST_GOOD();
    IO_UNITS.macro_out.open(mac);
    IO_DBDB.MACRO_RECORDING = true;
    int value = 7;
    IO_INPI(true, 1, 64, true, "Y DATA SIZE", 1, {"help"}, 1, {"error"}, value, status);
    IO_UNITS.macro_out.close();
    IO_DBDB.MACRO_RECORDING = false;
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(value, 12);
    EXPECT_EQ(read_file(mac), "12\n");
  }
  std::filesystem::remove(mac);
}

// A line longer than the input line holds is refused, never cut, in one
// line, and the question asked again on every road: at the keyboard, from
// a command stream and from a played macro (with a sequence playing it),
// where the run counts it and the script's next line answers the question;
// nothing is cancelled or ended.  Blanks past the end are no loss.
TEST(InputRead, LongLineIsRefusedNotCut) {
  constexpr const char* kWarning =
      "WARNING: The line is longer than 256 bytes and cannot be taken whole: it is refused";
  const std::string longer = std::string(250, 'a') + std::string(20, 'b');
  {
    ConsoleCapture console(longer + "\nnext\n");
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "next");
    EXPECT_EQ(console.output(), "ENTER VALUE" + std::string(kWarning) + "\nENTER VALUE");
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
  }
  {
    ConsoleCapture console(longer + "\n" + longer + "\nnext\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "next");
    EXPECT_EQ(console.output(), "ENTER VALUE" + std::string(kWarning) + "\nENTER VALUE" +
                                    std::string(kWarning) + "\nENTER VALUEnext\n");
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(IO_DBDB.SCRIPT_COMMAND_CANCELLED);
    EXPECT_FALSE(io_script_ended());
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_FAILED = false;
  }
  {
    ConsoleCapture console;
    const auto macro = test_temp_path("long_line.mac");
    std::ofstream(macro) << longer << "\nnext\n";
    int status = ST_GOOD();
    std::string name = macro.string();
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_TRUE(IO_DBDB.MACRO_INPUT);
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "next");
    EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
    EXPECT_TRUE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(IO_DBDB.SCRIPT_MACRO_ENDED);
    EXPECT_EQ(console.output(), "ENTER VALUE" + std::string(kWarning) + "\nENTER VALUEnext\n");
    IO_CLOSE_INMACRO(status);
    std::filesystem::remove(macro);
    IO_DBDB.SEQUENCE_RUNNING = false;
    IO_DBDB.SCRIPT_FAILED = false;
  }
  {
    ConsoleCapture console(std::string(256, 'c') + "   \n");
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(IO_DBINTERACTIVE, std::string(256, 'c'));
    EXPECT_EQ(IO_DBDB.LINE_END, 256);
  }
}

// Lines too long, one after the other up to the end of the input, are each
// refused and the question asked again, and the end of the input still
// ends the question: the command stream's end as the user escape, a
// sequence's macro that runs out there by ending the sequence in its one
// line (the typed line after it is not read).
TEST(InputRead, LongLinesUpToTheEndOfTheInputStillEndTheQuestion) {
  const std::string longer(300, 'q');
  const std::string warning =
      "WARNING: The line is longer than 256 bytes and cannot be taken whole: it is refused\n";
  const auto count = [](const std::string& out, const std::string& text) {
    int n = 0;
    for (auto at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  {
    ConsoleCapture console(longer + "\n" + longer + "\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_TRUE(IO_CONSOLE.ended_at_prompt);
    EXPECT_EQ(count(console.output(), warning), 2) << console.output();
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_FAILED = false;
  }
  {
    ConsoleCapture console("typed\n");
    const auto macro = test_temp_path("long_lines_to_the_end.mac");
    std::ofstream(macro) << longer << "\n" << longer << "\n" << longer << "\n";
    int status = ST_GOOD();
    std::string name = macro.string();
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_TRUE(IO_DBDB.MACRO_INPUT);
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, kStatusUserEscape);
    const std::string out = console.output();
    EXPECT_EQ(count(out, warning), 3) << out;
    EXPECT_EQ(count(out, "Sequence terminated"), 1) << out;
    EXPECT_EQ(out.find("typed"), std::string::npos) << out;
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    std::filesystem::remove(macro);
    IO_DBDB.SEQUENCE_RUNNING = IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
    IO_DBDB.SEQUENCE_ENDED_IN_COMMAND = false;
  }
}

TEST(InputRead, TwoBackslashesAreTheUserEscape) {
  for (const char* text : {"\\\\", "\\\\ and more"}) {
    SCOPED_TRACE(text);
    const auto mac = test_temp_path("input_escape.mac");
    ConsoleCapture console(std::string(text) + "\n");
    IO_UNITS.macro_out.open(mac);
    IO_DBDB.MACRO_RECORDING = true;
    int status = ST_GOOD();
    std::string token = "kept";
    int end = 7;
    IO_INPUT_TOKEN(false, 1, kPrompt, end, token, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(token, "kept");
    EXPECT_EQ(end, 7);
    EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
    EXPECT_EQ(IO_DBINTERACTIVE, std::string(256, ' '));
    IO_UNITS.macro_out.close();
    IO_DBDB.MACRO_RECORDING = false;
    EXPECT_EQ(read_file(mac), "");
    std::filesystem::remove(mac);
  }
  ConsoleCapture console("\\x\n");
  int status = ST_GOOD();
  IO_READ(1, kPrompt, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "\\x");
}

TEST(InputRead, EndOfStandardInputActsAsTheUserEscape) {
  {
    ConsoleCapture console("");
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(console.output(), "ENTER VALUE\n");
    status = ST_GOOD();
    IO_READ(1, kPrompt, status);  // asked again: the same answer, no wait
    EXPECT_EQ(status, kStatusUserEscape);
  }
  {
    ConsoleCapture console("last\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, ST_GOOD());
    IO_READ(1, kPrompt, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(console.output(), "ENTER VALUElast\nENTER VALUE\n");
  }
}

// Lines of standard input are bounded as macro lines are: a line of the
// bound is read (and refused, longer than the line buffer); one past it (a
// stream of /dev/zero) ends the input there with a warning, the run counts
// it, and nothing after it is read.
TEST(InputRead, ALineOfStandardInputPastTheBoundEndsTheInput) {
  constexpr const char* kWarning = "WARNING: A line of standard input is longer than";
  struct Case {
    std::size_t length;
    bool ended;
  };
  for (const Case& c : {Case{kIoTextLineLimit, false}, Case{kIoTextLineLimit + 1, true}}) {
    SCOPED_TRACE(c.length);
    ConsoleCapture console(std::string(c.length, 'z') + "\nNEXT\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    int status = ST_GOOD();
    IO_READ(1, kPrompt, status);
    // Within the bound the line is refused as too long to be taken and the
    // next line answers; past it the input ends there.
    EXPECT_EQ(status, c.ended ? kStatusUserEscape : ST_GOOD());
    EXPECT_EQ(console.output().find(kWarning) != std::string::npos, c.ended);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(io_script_ended(), c.ended);
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE) == "NEXT", !c.ended);
  }
}

// The run's script has ended when the command stream met the end of
// standard input, or when the start-up macro was ended by an error and no
// one is at a terminal to answer the window.
TEST(InputRead, ScriptEndedAfterTheStreamOrAFailedStartUpMacro) {
  struct Case {
    const char* name;
    bool stream, read_to_end, macro_failed, playing, terminal, ended;
  };
  const Case cases[] = {
      {"stream with lines left", true, false, false, false, false, false},
      {"stream at its end", true, true, false, false, false, true},
      {"failed start-up macro", false, false, true, false, false, true},
      {"failed start-up macro, terminal", false, false, true, false, true, false},
      {"failed start-up macro, another playing", false, false, true, true, false, false},
      {"keyboard at its end", false, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console("line\n", c.terminal);
    IO_DBDB.COMMAND_STREAM = c.stream;
    IO_DBDB.MACRO_INPUT = c.stream || c.playing;
    IO_DBDB.STARTUP_MACRO_FAILED = c.macro_failed;
    if (c.read_to_end) {
      std::string rest;
      while (std::getline(*IO_CONSOLE.in, rest)) {
      }
    }
    EXPECT_EQ(io_script_ended(), c.ended);
  }
}

TEST(InputRead, CommandStreamLinesAreEchoedAndLoggedTwice) {
  const auto log = test_temp_path("input_stream.log");
  ConsoleCapture console("IMAGE\n");
  int status = ST_GOOD();
  std::string name = log.string();
  IO_OPEN_LOGFILE(false, name, status);
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  IO_READ(1, {"ENTER COMMAND:"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "ENTER COMMAND:IMAGE\n");
  IO_CLOSE_LOGFILE(status);
  EXPECT_EQ(read_file(log), "INFO: Log file " + name + " opened\n"
            "ENTER COMMAND:IMAGE\nIMAGE\n");
  std::filesystem::remove(log);
}

TEST(InputRead, MacroEndingAtATypedPromptFallsBackToTheKeyboard) {
  ConsoleCapture console("typed\n");
  play_ended_macro();
  int status = ST_GOOD();
  IO_READ(1, {"VALUE:"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(ST_DBPOSITION.position, "");
  EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "typed");
  EXPECT_EQ(console.output(), "VALUE:  *** END OF MACRO FILE ***\nVALUE:");
}

TEST(InputRead, MacroEndingAtAGraphicalMenuOrInASequenceIsSpecialInput) {
  const struct {
    const char* prompt;
    bool sequence;
    const char* marker;
  } cases[] = {{"MENU CHOICE (GRAPHICAL INPUT)", false, "%!*\\ EOF"},
               {"MENU CHOICE (GRAPHICAL INPUT)", true, "%!*\\ EOF"},
               {"Main menu: ENTER COMMAND", true, "%!*\\ SEQUENCE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marker);
    ConsoleCapture console("never read\n");
    play_ended_macro();
    IO_DBDB.SEQUENCE_RUNNING = c.sequence;
    int status = ST_GOOD();
    const IoMenuReadsCommand reads_command;  // a menu's prompt for its next command
    IO_READ(1, {c.prompt}, status);
    EXPECT_EQ(status, kStatusSpecialInput);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_EQ(io_trim(IO_DBINTERACTIVE), c.marker);
    EXPECT_EQ(console.output(), std::string(c.prompt) + "  *** END OF MACRO FILE ***\n");
  }
}

TEST(InputRead, SequenceMacroEndingInAContinuationIsNoAssignment) {
  // The end of the macro while a continuation line is read must reach the
  // sequence, not send the prompt back to the keyboard: at a menu's prompt
  // the next pass starts, at a question the sequence ends.
  for (const bool at_menu : {true, false}) {
    for (const bool whole_line : {true, false}) {
      SCOPED_TRACE(std::string(whole_line ? "line" : "token") + (at_menu ? " at a menu" : ""));
      ConsoleCapture console("typed\n");
      IO_UNITS.macro_in_lines = {"abc &"};
      IO_UNITS.macro_in_cursor = 0;
      IO_DBDB.MACRO_INPUT = true;
      IO_DBDB.SEQUENCE_RUNNING = true;
      int status = ST_GOOD(), nchars = 0, end = 0;
      std::string answer;
      {
        std::optional<IoMenuReadsCommand> reads_command;
        if (at_menu) reads_command.emplace();
        if (whole_line)
          IO_INPUT_LINE(true, 1, kPrompt, nchars, answer, status);
        else
          IO_INPUT_TOKEN(true, 1, kPrompt, end, answer, status);
      }
      EXPECT_EQ(status, at_menu ? kStatusSpecialInput : kStatusUserEscape);
      if (at_menu) {
        EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "%!*\\ SEQUENCE");
      }
      EXPECT_EQ(IO_DBDB.SEQUENCE_RUNNING, at_menu);
      EXPECT_EQ(console.output().find("typed"), std::string::npos);
      IO_DBDB.SEQUENCE_RUNNING = IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
    }
  }
}

// A sequence's macro that runs out at a question of a command, whatever
// kind of question (every prompt reads through IO_READ), ends the sequence
// there in one line, counted: the command gives up as at the user escape,
// its failure said, and nothing typed is read for it.  At a menu's prompt
// for its next command the next pass starts instead (the special input).
TEST(InputRead, ASequencesMacroRunningOutAtAQuestionEndsTheSequence) {
  using Ask = std::function<void(int&)>;
  const std::vector<std::string> help{"HELP"}, error{"ERROR"};
  const std::vector<std::string> choices{"FILE", "GRAPHICALLY"};
  const struct {
    const char* kind;
    Ask ask;
  } kCases[] = {
      {"integer", [&](int& s) { int v = 1; IO_INPI(true, 1, 64, true, "Y DATA SIZE", 1, help, 1, error, v, s); }},
      {"real", [&](int& s) { float v = 1; IO_INPR(false, 0, 0, true, "ADDITION CONSTANT", 1, help, 1, error, v, s); }},
      {"double", [&](int& s) { double v = 1; IO_INPD(false, 0, 0, true, "WAVELENGTH", 1, help, 1, error, v, s); }},
      {"yes/no", [&](int& s) { bool v = true; IO_INPL(true, 0, 1, true, "CONFIRM", 1, help, 1, error, v, s); }},
      {"text", [&](int& s) { std::string v; IO_INPC(true, "FILE NAME", 1, help, 1, error, 1, v, s); }},
      {"token", [&](int& s) { std::string v; IO_INPTOKEN(true, "NAME", 1, help, 1, error, 1, v, s); }},
      {"list", [&](int& s) { std::string v = "FILE"; IO_MENU(true, "Input method", 1, help, 1, error, 2, 2, choices, v, s); }},
  };
  const std::string said = "ERROR: The macro ended before the command was complete. Sequence terminated.\n";
  for (const bool at_menu : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.kind) + (at_menu ? " at a menu's prompt" : " question"));
      ConsoleCapture console("typed\n");
      play_ended_macro();
      IO_DBDB.SEQUENCE_RUNNING = true;
      const long escapes = IO_DBDB.USER_ESCAPES;
      int status = ST_GOOD();
      {
        std::optional<IoMenuReadsCommand> reads_command;
        if (at_menu) reads_command.emplace();
        c.ask(status);
      }
      const std::string out = console.output();
      EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
      EXPECT_EQ(out.find("typed"), std::string::npos) << out;
      if (at_menu) {
        EXPECT_EQ(status, kStatusSpecialInput);
        EXPECT_TRUE(IO_DBDB.SEQUENCE_RUNNING);
        EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
        EXPECT_EQ(out.find("Sequence terminated"), std::string::npos) << out;
      } else {
        EXPECT_EQ(status, kStatusUserEscape);
        EXPECT_EQ(IO_DBDB.USER_ESCAPES, escapes + 1);
        EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
        EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
        EXPECT_TRUE(IO_DBDB.SCRIPT_MACRO_ENDED);
        EXPECT_TRUE(IO_DBDB.SEQUENCE_ENDED_IN_COMMAND);
        const auto at = out.find(said);
        EXPECT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.find("Sequence terminated"), out.rfind("Sequence terminated")) << out;
        EXPECT_EQ(out.find("STATUS"), std::string::npos) << out;
        // A menu's prompt reading the next command forgets it.
        static_cast<void>(io_script_next_command());
        EXPECT_FALSE(IO_DBDB.SEQUENCE_ENDED_IN_COMMAND);
      }
      IO_DBDB.SEQUENCE_RUNNING = IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
      IO_DBDB.SEQUENCE_ENDED_IN_COMMAND = false;
    }
  }
}

// The lines of a failure said while an IoScriptEndLinesLast lives come
// before the lines of the played macro's end (and of the sequence playing
// it), which the outermost hold writes, once, as it ends; the macro itself
// ends at once.
TEST(ScriptEndLines, TheMacrosEndLinesComeAfterTheFailuresLines) {
  ConsoleCapture console;
  play_ended_macro();
  IO_DBDB.SEQUENCE_RUNNING = true;
  int status = ST_GOOD(), local = ST_GOOD();
  {
    const IoScriptEndLinesLast outer;
    {
      const IoScriptEndLinesLast inner;
      IO_WRITE("WARNING: the reason", local);
      EXPECT_TRUE(io_played_macro_failed(status));
      EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
      EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    }
    IO_WRITE("WARNING: the correction turned off", local);
    EXPECT_EQ(console.output().find("terminated"), std::string::npos) << console.output();
  }
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(console.output(),
            "WARNING: the reason\nWARNING: the correction turned off\n"
            "ERROR: A command failed during a macro. Macro automatically terminated.\n"
            "ERROR: A command failed during a sequence. Sequence terminated.\n");
  IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
}

TEST(Tokens, CutAtSeparators) {
  ConsoleCapture console;
  int status = ST_GOOD();
  bool all_fitted = true;
  int num = -1;
  std::vector<std::string> tokens;
  IO_TOKENS("a, b,,c", 2, all_fitted, num, tokens, status);
  EXPECT_EQ(num, 2);
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(all_fitted);
  IO_TOKENS("x\ty,z w", 4, all_fitted, num, tokens, status);
  EXPECT_EQ(tokens, (std::vector<std::string>{"x", "y", "z", "w"}));
  EXPECT_TRUE(all_fitted);
  IO_TOKENS(" ,  ", 1, all_fitted, num, tokens, status);
  EXPECT_EQ(num, 0);
  EXPECT_TRUE(all_fitted);
  EXPECT_EQ(status, ST_GOOD());

  bool found = true;
  std::string token = "old";
  int end = 99;
  IO_TOKEN("ab cd", 3, found, token, end, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(token, "cd");
  EXPECT_EQ(end, 5);
  IO_TOKEN("ab   ", 3, found, token, end, status);
  EXPECT_FALSE(found);
  EXPECT_EQ(end, 5);

  IO_TOKENS("a", 0, all_fitted, num, tokens, status);
  EXPECT_EQ(status, kIoBase + 1);
}

TEST(InputKey, OneLineWithItsLineEnd) {
  ConsoleCapture console("b\n");
  int status = ST_GOOD();
  int n = -1;
  EXPECT_EQ(IO_INPUT_KEY(n, status), "b\n");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(IO_INPUT_KEY(n, status), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
