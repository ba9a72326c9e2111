// Macro recording (with its pending last line) and macro playback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "console_capture.h"
#include "io.h"
#include "io_script_ends.h"
#include "temp_file.h"
#include "variable_probe.h"

namespace fs = std::filesystem;

namespace {

fs::path temp_path(const std::string& name) { return test_temp_path("mac_" + name); }

TEST(MacroOutStream, LastLineWaitsAndOnlyItCanBeTakenBack) {
  const fs::path file = temp_path("pending.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  out << "header\n";
  out.commit();
  out << "first\n" << "second\n";
  out.flush();
  EXPECT_EQ(read_file(file), "header\nfirst\n");  // "second" still pending
  out.step_back();
  out.step_back();  // nothing pending: "first" stays
  out << "replaced\n";
  int status = ST_GOOD();
  IO_WRITENA_FILE(41, "partial", status);  // a line without its end yet
  out.close();
  EXPECT_FALSE(out.is_open());
  EXPECT_EQ(read_file(file), "header\nfirst\nreplaced\npartial");
  fs::remove(file);
}

// Lines held back wait in order: a step back takes the last held, a
// commit sends only the line that was pending before the hold, and the
// held lines follow on release or are forgotten.
TEST(MacroOutStream, HeldLinesFollowInOrderOrAreForgotten) {
  const fs::path file = temp_path("held.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  out << "before\n";
  out.hold();
  out << "a\n" << "b\n";
  out.step_back();  // "b"
  out.commit();     // "before", and nothing held
  out.flush();
  EXPECT_EQ(read_file(file), "before\n");
  out.release(true);
  out.hold();
  out << "dropped\n";
  out.release(false);
  out.close();
  EXPECT_EQ(read_file(file), "before\na\n");
  fs::remove(file);
}

// Holds within a hold (a writer's rounds inside a command the keyboard holds
// whole): an inner round dropped forgets only its own lines, an inner one
// that ends leaves its lines held for the outer one, the outer one dropped
// forgets all it holds, and the lines kept reach the file in order when the
// outer one goes.
TEST(MacroOutStream, AnswersHeldWithinAHoldDropOnlyTheirOwnRound) {
  const fs::path file = temp_path("nested.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  {
    IoMacroAnswersHeld command;
    out << "OUTPUT DATA\n";
    {
      IoMacroAnswersHeld round;
      out << "first.kyt\n";
      round.drop();
      out << "second.kyt\n";
    }
    out << "NEXT\n";
    out.flush();
    EXPECT_EQ(read_file(file), "");
  }
  {
    IoMacroAnswersHeld command;
    out << "KEPT AT NO\n";
    {
      IoMacroAnswersHeld round;
      out << "img.kyt\n";
    }
    command.drop();
  }
  out.close();
  EXPECT_EQ(read_file(file), "OUTPUT DATA\nsecond.kyt\nNEXT\n");
  fs::remove(file);
}

// A command's lines are held from the prompt that read it
// (io_script_next_command): a refused one is taken out whole, all its
// answers, a writer's round closed within it too; the commands before it
// reach the file as typed, and the one after it keeps its own lines.
TEST(MacroOutStream, ARefusedCommandIsTakenOutWhole) {
  const fs::path file = temp_path("refused.mac");
  MacroOutStream& out = IO_UNITS.macro_out;
  out.discard();
  out.open(file);
  ASSERT_TRUE(out.is_open());
  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = true;
  int status = ST_GOOD();
  out << "header\n";
  io_script_next_command();
  out << "CREATE DATA\n" << "4\n";
  io_script_next_command();
  out << "DEDUCE FILE SEQUENCE\n" << "nofile\n";
  { IoMacroAnswersHeld round; out << "other\n"; }
  io_command_refused(status);
  out.flush();
  EXPECT_EQ(read_file(file), "header\nCREATE DATA\n");  // "4" pending
  io_script_next_command();
  out << "STATISTICS\n";
  io_command_refused(status);
  io_script_next_command();
  out << "STOP MACRO\n";
  IO_CLOSE_OUTMACRO(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(file), "header\nCREATE DATA\n4\n" + std::string(kMacroEndLine) + "\n");
  IO_DBDB.MACRO_RECORDING = recording;
  fs::remove(file);
}

// Reads one whole input line from the dialogue (no translation).
std::string input_line(const char* prompt, int& status) {
  int nchars = 0;
  std::string line;
  IO_INPUT_LINE(false, 1, {prompt}, nchars, line, status);
  return line;
}

TEST(MacroRecording, HeaderAnswersAndEndLineInPlaceOfTheStopCommand) {
  ConsoleCapture console("5\n\nhello\nSTOP MACRO\n");
  const fs::path file = temp_path("record.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  for (const char* prompt : {"COUNT", "EMPTY", "TEXT", "COMMAND"}) input_line(prompt, status);
  ASSERT_EQ(status, ST_GOOD());
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
  EXPECT_FALSE(IO_UNITS.macro_out.is_open());
  EXPECT_EQ(read_file(file),
            "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
            "5\n\nhello\n%!*\\ END OF IO MACRO FILE\n");
  IO_CLOSE_OUTMACRO(status);  // not recording: nothing
  EXPECT_EQ(status, ST_GOOD());
  fs::remove(file);
}

// An assignment is carried out as it is read: a command refused after it
// leaves it in the recording, whether it was typed at the menu's prompt or
// among the command's answers, continuation line and all; the rest of the
// command is taken out.
TEST(MacroRecording, AssignmentsStayWhenTheirCommandIsRefused) {
  ConsoleCapture console(
      "##MACXX = 5\nFILTER\n7\n##MACYY = 2 &\n+ 1\n8\nSTATISTICS\nSTOP MACRO\n");
  const fs::path file = temp_path("assigned.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto read = [&](const char* prompt) {
    int nchars = 0;
    std::string line;
    IO_INPUT_LINE(true, 1, {prompt}, nchars, line, status);
    return line;
  };
  io_script_next_command();
  EXPECT_EQ(read("COMMAND"), "FILTER");
  EXPECT_EQ(read("VALUE"), "7");
  EXPECT_EQ(read("VALUE"), "8");
  io_command_refused(status);
  for (const char* command : {"STATISTICS", "STOP MACRO"}) {
    io_script_next_command();
    EXPECT_EQ(read("COMMAND"), command);
  }
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(file),
            "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
            "##MACXX = 5\n##MACYY = 2 &\n+ 1\nSTATISTICS\n%!*\\ END OF IO MACRO FILE\n");
  EXPECT_EQ(inquire_variable("##MACYY").ivalue, 3);
  int retstat = 0;
  for (const char* variable : {"##MACXX", "##MACYY"}) IO_UNSET_VARIABLE(variable, retstat, status);
  fs::remove(file);
}

// The recorded lines between the header and the end line of FILE.
std::string recorded_body(const fs::path& file) {
  const std::string text = read_file(file);
  const std::string head = "%!*\\ BEGINNING OF IO MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n";
  const std::string end = std::string(kMacroEndLine) + "\n";
  if (text.rfind(head, 0) != 0 || text.size() < head.size() + end.size()) return "(no macro)";
  return text.substr(head.size(), text.size() - head.size() - end.size());
}

// An answer a prompt refuses and asks again for is no line of the macro:
// a word for a number, an empty line where no default stands, a line that
// is no choice of a menu's prompt.  Typed or from the command stream
// alike; "?" (help, asked again) stays.  A command whose answer a
// script had refused once (io_script_refused) is taken out whole, the
// assignment read within it kept.
TEST(MacroRecording, RefusedAnswersAndLinesOfNoChoiceAreLeftOut) {
  const std::vector<std::string> menu = {"ADD", "SUBTRACT", "STOP MACRO"};
  for (const bool script : {false, true}) {
    SCOPED_TRACE(script ? "command stream" : "typed");
    ConsoleCapture console(
        "abc\n?\n4\n\n5\nNOSUCH\nADD\nSUBTRACT\n##MACZZ = 1\nbad\nSTOP MACRO\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = script;
    const fs::path file = temp_path(script ? "refused_com.mac" : "refused_typed.mac");
    std::string name = file.string();
    int status = ST_GOOD();
    IO_OPEN_OUTMACRO(false, false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    int value = 0;
    IO_INPI(true, 1, 10, false, "NUMBER", 1, {"help"}, 1, {"error"}, value, status);
    EXPECT_EQ(value, 4);
    IO_INPI(true, 1, 10, false, "NUMBER", 1, {"help"}, 1, {"error"}, value, status);
    EXPECT_EQ(value, 5);
    std::string command;
    {
      io_script_next_command();
      const IoMenuReadsCommand reads_command;
      IO_MENU(false, "COMMAND", 1, {"help"}, 1, {"error"}, 3, 3, menu, command, status);
    }
    EXPECT_EQ(command, "ADD");
    {
      io_script_next_command();
      const IoMenuReadsCommand reads_command;
      IO_MENU(false, "COMMAND", 1, {"help"}, 1, {"error"}, 3, 3, menu, command, status);
    }
    EXPECT_EQ(command, "SUBTRACT");
    ASSERT_EQ(status, ST_GOOD());
    // The answer "bad" refused once (a question that asks a script once).
    int nchars = 0;
    std::string line;
    IO_INPUT_LINE(true, 1, {"VALUE"}, nchars, line, status);
    EXPECT_EQ(line, "bad");
    int local = ST_GOOD();
    if (script) {
      EXPECT_TRUE(io_script_refused("Value \"bad\" refused", local));
    } else {
      io_command_refused(local);
    }
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    status = ST_GOOD();
    io_script_next_command();
    {
      const IoMenuReadsCommand reads_command;
      IO_MENU(false, "COMMAND", 1, {"help"}, 1, {"error"}, 3, 3, menu, command, status);
    }
    EXPECT_EQ(command, "STOP MACRO");
    IO_CLOSE_OUTMACRO(status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(recorded_body(file), "?\n4\n5\nADD\n##MACZZ = 1\n");
    int retstat = 0;
    IO_UNSET_VARIABLE("##MACZZ", retstat, status);
    fs::remove(file);
  }
}

// A file kept at the keyboard's question before it is replaced is noted in
// the macro being recorded after the answers that led to it, said once; a
// YES notes nothing, and the command's lines and those after it stay.
TEST(MacroRecording, AFileKeptAtTheQuestionIsNotedAfterItsAnswers) {
  ConsoleCapture console("OUTPUT\nimg.kyt\nNO\nOUTPUT\nimg.kyt\nYES\nNEXT\nSTOP MACRO\n");
  const fs::path file = temp_path("kept.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  for (const bool replace : {false, true}) {
    EXPECT_EQ(input_line("COMMAND", status), "OUTPUT");
    EXPECT_EQ(input_line("FILE NAME", status), "img.kyt");
    EXPECT_EQ(io_ask_replace("REPLACE THE INPUT FILE img.kyt?", "img.kyt",
                             "is the file the current data were read from.", status),
              replace);
    ASSERT_EQ(status, ST_GOOD());
  }
  EXPECT_EQ(input_line("COMMAND", status), "NEXT");
  input_line("COMMAND", status);
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(recorded_body(file),
            "OUTPUT\nimg.kyt\n%!*\\ KEPT AT THE QUESTION: img.kyt\nOUTPUT\nimg.kyt\nNEXT\n");
  const std::string said = "INFO: Recorded in the macro: played back, it keeps img.kyt too\n";
  const std::string out = console.output();
  ASSERT_NE(out.find(said), std::string::npos) << out;
  EXPECT_EQ(out.find(said), out.rfind(said));
  io_take_declined_output();  // the note is the writer's, none here
  fs::remove(file);
}

// A name that could not be opened and was typed again is taken back from
// the macro being recorded: played back, the name retyped answers the
// question, and the line after it is the next answer.
TEST(MacroRecording, ANameTypedAgainAfterAFailedOpenIsRecordedOnce) {
  const fs::path missing = temp_path("no_such_dir") / "x.txt";
  const fs::path good = temp_path("retyped.txt");
  std::ofstream(good) << "text\n";
  const std::function<void(int&)> opens[] = {
      [](int& status) {
        std::string name;
        int retstat = 1;
        IO_OPEN_ASCIIFILE(true, "WRITE", 9, name, retstat, status);
        EXPECT_EQ(retstat, 0);
        io_close_unit(9, status);
      },
      [](int& status) {
        std::string name;
        int retstat = 1;
        IO_OPEN_ASCIIFILE(true, "READ", 9, name, retstat, status);
        EXPECT_EQ(retstat, 0);
        io_close_unit(9, status);
      },
      [](int& status) {
        std::string name;
        std::optional<IoReplacement> out;
        int retstat = 1;
        io_open_text_replacement(true, 9, name, out, retstat, status);
        EXPECT_EQ(retstat, 0);
        io_close_unit(9, status);
      },
  };
  for (const auto& open : opens) {
    ConsoleCapture console(missing.string() + "\n" + good.string() + "\nNEXT\nSTOP MACRO\n");
    const fs::path file = temp_path("retyped.mac");
    std::string name = file.string();
    int status = ST_GOOD();
    IO_OPEN_OUTMACRO(false, false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    open(status);
    EXPECT_EQ(input_line("COMMAND", status), "NEXT");
    input_line("COMMAND", status);
    IO_CLOSE_OUTMACRO(status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_NE(console.output().find("Please retype name"), std::string::npos);
    EXPECT_EQ(recorded_body(file), good.string() + "\nNEXT\n");
    fs::remove(file);
  }
  fs::remove(good);
}

TEST(MacroRecording, OpeningFaultsAndAnEmptyRecording) {
  ConsoleCapture console;
  const fs::path file = temp_path("gui.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(true, false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  const fs::path other = temp_path("other.mac");
  std::string other_name = other.string();
  IO_OPEN_OUTMACRO(false, false, other_name, status);  // already recording
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Output macro file is already open, use \"STOP MACRO\" "
                                  "to close\n         the file so that a new macro may be defined.\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(other));
  IO_CLOSE_OUTMACRO(status);  // nothing recorded: the header stays whole
  EXPECT_EQ(read_file(file),
            "%!*\\ BEGINNING OF GUI MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n"
            "%!*\\ END OF IO MACRO FILE\n");
  fs::remove(file);

  std::string blank = "  ";
  IO_OPEN_OUTMACRO(false, false, blank, status);
  EXPECT_EQ(status, kIoBase + 33);
  status = ST_GOOD();
  std::string bad = temp_path("no/such/dir/x.mac").string();
  IO_OPEN_OUTMACRO(false, false, bad, status);
  EXPECT_EQ(status, kIoBase + kCodeFileOpen);
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
}

// A macro file with LINES, removed at the end of the test.
class MacroFile {
 public:
  MacroFile(const std::string& name, const std::vector<std::string>& lines)
      : path_(temp_path(name)) {
    std::ofstream out(path_);
    for (const auto& l : lines) out << l << '\n';
  }
  ~MacroFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  std::string name() const { return path_.string(); }

 private:
  fs::path path_;
};

// Opens FILE for playback with a good status.
void play(const MacroFile& file) {
  std::string name = file.name();
  int status = ST_GOOD();
  IO_OPEN_INMACRO(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  bool playing = false;
  IO_INQ_INMACRO(playing, status);
  ASSERT_TRUE(playing);
}

// The integer variable NAME, or -999 when there is none of that type.
int int_variable(const std::string& name) {
  const VariableValue v = inquire_variable(name);
  return v.retstat == 0 && v.type == 'i' ? v.ivalue : -999;
}

// Reads macro lines with IO_READ_MACRO until the end of the file; returns
// each line with the loop variable I's value at that moment.
std::vector<std::string> read_all(int& status, const std::string& var = "I") {
  std::vector<std::string> out;
  for (int guard = 0; guard < 100; ++guard) {
    std::string line;
    IO_READ_MACRO(42, line, status);
    if (status != ST_GOOD()) break;
    out.push_back(io_trim(line) + "@" + std::to_string(int_variable(var)));
  }
  return out;
}

TEST(MacroPlayback, DoLoopFormsRunTheBodyForEachValue) {
  const std::vector<std::string> do_lines{"DO I = 1, 3",  "DO I=1,3", "DO I =1, 3",
                                          "do i = 1, 3",  "Do I= 1 3", "DO I = 1, 3, 1"};
  for (const auto& do_line : do_lines) {
    ConsoleCapture console;
    MacroFile file("do.mac", {do_line, "I", "ENDDO", "after"});
    play(file);
    int status = ST_GOOD();
    EXPECT_EQ(read_all(status), (std::vector<std::string>{"I@1", "I@2", "I@3", "after@3"}))
        << do_line;
    EXPECT_EQ(status, kIoBase + kCodeEndOfFile);
    EXPECT_EQ(IO_DBDB.DO_LEVEL, 0);
  }
}

TEST(MacroPlayback, LoopBoundsAndSteps) {
  struct Case {
    const char* do_line;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"DO I = 10, 1, -3", {"body@10", "body@7", "body@4", "body@1", "after@1"}},
      {"DO I = 1, 0", {"body@1", "after@1"}},
      {"DO I = 5, 9, 0", {"body@5", "after@5"}},
      {"DO I = 2*3, 2+5", {"body@6", "body@7", "after@7"}},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    MacroFile file("bounds.mac", {c.do_line, "body", "END DO", "after"});
    play(file);
    int status = ST_GOOD();
    EXPECT_EQ(read_all(status), c.lines) << c.do_line;
    EXPECT_EQ(status, kIoBase + kCodeEndOfFile);
  }
}

TEST(MacroPlayback, SyntaxErrorsNameTheLineAndOpenNoLoop) {
  struct Case {
    const char* do_line;
    const char* message;
  };
  const Case cases[] = {
      {"DO I =", "ERROR: Syntax error; Start value of \"DO\" loop not specified"},
      {"DO I=", "ERROR: Syntax error; Start value of \"DO\" loop not specified"},
      {"DO I = 1", "ERROR: Syntax error; End value of \"DO\" loop not specified"},
      {"DO I = UNDEFINED_X, 3", "ERROR: Syntax error; Start value of \"DO\" loop incorrect"},
      {"DO I = 1, 2.5", "ERROR: Syntax error; End value of \"DO\" loop incorrect"},
      {"DO I = 1, 3, .TRUE.", "ERROR: Syntax error; Step value of \"DO\" loop incorrect"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    // The error comes on line 5, after a loop has run twice.
    MacroFile file("syntax.mac", {"DO J = 1, 2", "x", "ENDDO", "y", c.do_line, "next"});
    play(file);
    int status = ST_GOOD();
    std::string line;
    for (int i = 0; i < 3; ++i) IO_READ_MACRO(42, line, status);
    ASSERT_EQ(status, ST_GOOD());
    IO_READ_MACRO(42, line, status);
    EXPECT_EQ(status, kIoBase + kCodeMacroSyntax) << c.do_line;
    EXPECT_EQ(IO_DBDB.DO_LEVEL, 0);
    EXPECT_NE(console.output().find(std::string(c.message) + "\n       Line number =        5\n"),
              std::string::npos)
        << console.output();
    // Playback goes on with the next line once the status is good again.
    status = ST_GOOD();
    IO_READ_MACRO(42, line, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(line), "next");
  }
}

// Empty tokens (two separators in a row) where the loop variable or its
// start should stand: the line is ordinary input or a DO-line error, never a
// read of a character that is not there.
TEST(MacroPlayback, DoLinesWithEmptyTokensAreInputOrRefused) {
  struct Case {
    std::string do_line;
    bool refused;  // status 11013, else the line is handed out as it was
  };
  const Case cases[] = {
      {std::string("DO I ") + '\0' + " O", false},
      {std::string("DO ") + '\0' + " I=1,3", false},
      {std::string("DO I = ") + '\0' + " 3", true},
      {"DO ,=1,3", true},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    MacroFile file("empty.mac", {c.do_line, "next"});
    play(file);
    int status = ST_GOOD();
    std::string line;
    IO_READ_MACRO(42, line, status);
    EXPECT_EQ(IO_DBDB.DO_LEVEL, 0);
    if (c.refused) {
      EXPECT_EQ(status, kIoBase + kCodeMacroSyntax) << c.do_line;
    } else {
      EXPECT_EQ(status, ST_GOOD()) << c.do_line;
      EXPECT_EQ(line, c.do_line);
    }
    status = ST_GOOD();
    IO_CLOSE_INMACRO(status);
  }
}

// A bound on the lines one playback hands out ends an endless loop as the
// end of the file would; without a bound the loop runs on.
TEST(MacroPlayback, LineLimitEndsPlaybackLikeTheEndOfTheFile) {
  ConsoleCapture console;
  MacroFile file("limit.mac", {"DO I = 1, 2000000000", "body", "ENDDO"});
  IO_UNITS.macro_in_line_limit = 7;
  play(file);
  int status = ST_GOOD();
  std::vector<std::string> lines;
  for (int guard = 0; guard < 100 && status == ST_GOOD(); ++guard) {
    std::string line;
    IO_READ_MACRO(42, line, status);
    if (status == ST_GOOD()) lines.push_back(io_trim(line));
  }
  IO_UNITS.macro_in_line_limit = 0;
  EXPECT_EQ(status, kIoBase + kCodeEndOfFile);
  EXPECT_EQ(lines, (std::vector<std::string>{"body", "body", "body"}));
  status = ST_GOOD();
  IO_CLOSE_INMACRO(status);

  // A new playback counts afresh, and with no bound the loop goes on.
  play(file);
  status = ST_GOOD();
  std::string line;
  for (int i = 0; i < 50 && status == ST_GOOD(); ++i) IO_READ_MACRO(42, line, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_DBDB.DO_LEVEL, 1);
  IO_CLOSE_INMACRO(status);
}

TEST(MacroPlayback, NestingAndStrayEnddoAreBadState) {
  ConsoleCapture console;
  MacroFile file("nest.mac", {"DO I = 1, 2", "DO J = 1, 2", "ENDDO", "ENDDO", "ENDDO", "x"});
  play(file);
  int status = ST_GOOD();
  std::string line;
  IO_READ_MACRO(42, line, status);  // opens the loop, hands out the next line raw
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(io_trim(line), "DO J = 1, 2");
  IO_READ_MACRO(42, line, status);  // the first ENDDO goes back to the body
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(io_trim(line), "DO J = 1, 2");
  IO_READ_MACRO(42, line, status);  // ENDDO ends the loop; the next ENDDO is raw
  EXPECT_EQ(io_trim(line), "ENDDO");
  IO_READ_MACRO(42, line, status);  // ENDDO with no loop open
  EXPECT_EQ(status, kIoBase + kCodeBadState);

  ConsoleCapture again;
  MacroFile nested("nest2.mac", {"DO I = 1, 2", "a", "DO J = 1, 2", "b"});
  play(nested);
  status = ST_GOOD();
  IO_READ_MACRO(42, line, status);
  IO_READ_MACRO(42, line, status);
  EXPECT_EQ(status, kIoBase + kCodeBadState);
  EXPECT_EQ(IO_DBDB.DO_LEVEL, 1);  // the open loop is left as it was
  status = ST_GOOD();
  IO_CLOSE_INMACRO(status);
  EXPECT_NE(again.output().find(" \nERROR: There are   1 open \"DO\" loops\n \n"),
            std::string::npos);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
}

// A macro that ends with its DO loop open ran the body once, not as
// written: the report, and the run counts it.  A loop closed in order does
// not count.
TEST(MacroPlayback, AMacroEndingWithAnOpenLoopCountsAgainstTheRun) {
  struct Case {
    std::vector<std::string> lines;
    bool counted;
  };
  for (const Case& c : {Case{{"DO I = 1, 3", "a"}, true}, Case{{"DO I = 1, 3", "a", "ENDDO"}, false}}) {
    SCOPED_TRACE(c.lines.size());
    ConsoleCapture console;
    MacroFile file("open_loop.mac", c.lines);
    play(file);
    int status = ST_GOOD();
    int lines = 0;
    for (; lines < 10; ++lines) {
      IO_READ(1, {"LINE:"}, status);
      if (status != ST_GOOD()) break;
    }
    EXPECT_EQ(lines, c.counted ? 1 : 3);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_EQ(console.output().find("ERROR: There are   1 open \"DO\" loops") != std::string::npos,
              c.counted);
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.counted);
  }
}

// A macro ended by an error before its end fails the run, whichever macro
// it is; it marks the run's script as ended only when it is the macro the
// run was started with.
TEST(MacroPlayback, AbandoningTheStartUpMacroIsNoted) {
  for (const bool startup : {true, false}) {
    SCOPED_TRACE(startup);
    ConsoleCapture console;
    MacroFile file("abandoned.mac", {"a", "b"});
    play(file);
    IO_UNITS.macro_in_startup = startup;
    IO_DBDB.SCRIPT_FAILED = false;
    int status = ST_GOOD();
    io_abandon_macro(status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_FALSE(IO_UNITS.macro_in_startup);
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(IO_DBDB.STARTUP_MACRO_FAILED, startup);
    EXPECT_EQ(io_script_ended(), startup);
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
  }
}

// A refused answer or a failed command of a script: one line, counted, a
// played macro ended, the command stream's command cancelled; nothing at
// all when a person answers.
TEST(ScriptRefused, OneLineCountedAndTheScriptGivesUp) {
  enum Road { kKeyboard, kStream, kMacro, kSequence };
  struct Case {
    Road road;
    const char* what;
    const char* line;  // the one line written, "" none
  };
  const Case cases[] = {
      {kMacro, "\"X\" is no choice for SCAN TYPE",
       "ERROR: \"X\" is no choice for SCAN TYPE. Macro automatically terminated."},
      {kMacro, "", "ERROR: A command failed during a macro. Macro automatically terminated."},
      // A sequence playing the macro ends with it.
      {kSequence, "",
       "ERROR: A command failed during a macro. Macro automatically terminated.\n"
       "ERROR: A command failed during a sequence. Sequence terminated."},
      {kStream, "\"X\" is no choice for SCAN TYPE",
       "ERROR: \"X\" is no choice for SCAN TYPE; the command is cancelled."},
      {kStream, "", ""},
      {kKeyboard, "\"X\" is no choice for SCAN TYPE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " road " + std::to_string(c.road));
    ConsoleCapture console;
    MacroFile file("refused.mac", {"next"});
    if (c.road == kMacro || c.road == kSequence) {
      play(file);
      IO_UNITS.macro_in_startup = c.road == kMacro;
      IO_DBDB.SEQUENCE_RUNNING = c.road == kSequence;
    }
    if (c.road == kStream) IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
    int status = ST_GOOD();
    const bool script = c.road != kKeyboard;
    EXPECT_EQ(io_script_refused(c.what, status), script);
    EXPECT_EQ(status, script ? kStatusUserEscape : ST_GOOD());
    EXPECT_EQ(console.output(), *c.line ? std::string(c.line) + "\n" : std::string());
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, script);
    EXPECT_EQ(IO_DBDB.STARTUP_MACRO_FAILED, c.road == kMacro);
    EXPECT_EQ(IO_DBDB.MACRO_INPUT, c.road == kStream);
    EXPECT_EQ(IO_DBDB.SCRIPT_COMMAND_CANCELLED, c.road == kStream);
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    // The user escape left where a macro ended is marked as said.
    EXPECT_EQ(IO_DBDB.SCRIPT_MACRO_ENDED, c.road == kMacro || c.road == kSequence);
    // A bad status is left as it was.
    status = 12345;
    if (c.road == kStream) {
      EXPECT_TRUE(io_script_refused(c.what, status));
    }
    EXPECT_EQ(status, 12345);
  }
}

TEST(MacroPlayback, SleepWaitsOnlyForPositiveSecondsAndHandsOutTheNextLineRaw) {
  ConsoleCapture console;
  MacroFile file("sleep.mac", {"%sleep 0.05", "DO I = 1, 2", "%SLEEP 0", "a", "%SLEEP -1", "b",
                               "%SLEEP abc", "c", "%SLEEP", "d"});
  play(file);
  int status = ST_GOOD();
  std::string line;
  const auto t0 = std::chrono::steady_clock::now();
  IO_READ_MACRO(42, line, status);
  const auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  EXPECT_EQ(io_trim(line), "DO I = 1, 2");  // taken as ordinary input
  EXPECT_EQ(IO_DBDB.DO_LEVEL, 0);
  for (const char* expected : {"a", "b", "c", "d"}) {
    IO_READ_MACRO(42, line, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(line), expected);
  }
}

TEST(MacroPlayback, OpeningLeavesNoErrorPosition) {
  ConsoleCapture console;
  MacroFile file("clean.mac", {"FIRST", "SECOND"});
  play(file);
  EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(ST_DBPOSITION.position, "");
}

// While a macro plays, a macro's name is only read: nothing is played, one
// warning line says why (a file that cannot be read is named with the
// system's reason), the run counts it, and the playing macro ends there, as
// at every command of a script that fails.
TEST(MacroPlayback, OpeningWhilePlayingIsNamedCountedAndEndsTheMacro) {
  ConsoleCapture console;
  MacroFile inner("inner.mac", {"X"});
  const std::string missing_inner = temp_path("missing_inner.mac").string();
  const std::string folder = fs::temp_directory_path().string();
  const std::string not_played =
      "WARNING: The macro " + inner.name() +
      " is not played: a macro cannot be run from a macro or the command stream";
  struct Case {
    std::string name;
    std::string warning;
  };
  const Case cases[] = {
      {inner.name(), not_played},
      {missing_inner,
       "WARNING: Error in opening file: " + missing_inner + ": No such file or directory"},
      {folder, "WARNING: Error in opening file: " + folder + ": Is a directory"}};
  int status = ST_GOOD();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MacroFile file("outer.mac", {"DO I = 1, 2", c.name, "ENDDO", "next"});
    play(file);
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    std::string name = "ignored.mac";
    status = ST_GOOD();
    IO_OPEN_INMACRO(false, name, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(io_trim(name), c.name);
    EXPECT_NE(console.output().find("\n" + c.warning + "\n"), std::string::npos)
        << console.output();
    EXPECT_EQ(console.output().find("WARNING"), console.output().rfind("WARNING"));
    const std::string ended = "Macro automatically terminated.";
    EXPECT_NE(console.output().find(ended), std::string::npos);
    EXPECT_EQ(console.output().find(ended), console.output().rfind(ended));
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  }

  ConsoleCapture fresh;
  std::string missing = temp_path("missing.mac").string();
  status = ST_GOOD();
  IO_OPEN_INMACRO(false, missing, status);
  EXPECT_EQ(status, kIoBase + kCodeFileOpen);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  status = ST_GOOD();
  std::string blank;
  IO_OPEN_INMACRO(false, blank, status);
  EXPECT_EQ(status, kIoBase + 33);
}

// A macro file with a line longer than the text readers take (a file
// without line ends, such as /dev/zero) is refused whole, with the line
// named, and nothing of it is played.
TEST(MacroPlayback, ALineTooLongToBeTextRefusesTheMacro) {
  const fs::path file = temp_path("long_line.mac");
  std::ofstream(file) << "STATISTICS\n" << std::string(kIoTextLineLimit + 1, 'x');
  ConsoleCapture console;
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_INMACRO(false, name, status);
  EXPECT_EQ(status, kIoBase + kCodeFileOpen);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(IO_UNITS.macro_in_lines.empty() || IO_UNITS.macro_in_lines.front() != "STATISTICS");
  EXPECT_NE(console.output().find("WARNING: Line 2 of the file \"" + name + "\" is longer than " +
                                  std::to_string(kIoTextLineLimit) + " bytes:"),
            std::string::npos)
      << console.output();
  fs::remove(file);
}

// A played line that just fills the input line is taken whole; one
// character more is refused, counts against the run, and the macro's next
// line answers the question asked again.
TEST(MacroPlayback, ALineOfTheInputLinesLengthIsTakenAndOneLongerRefused) {
  const struct {
    std::size_t length;
    bool taken;
  } cases[] = {{kLineLength, true}, {kLineLength + 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ConsoleCapture console;
    const std::string line(c.length, 'm');
    MacroFile file("boundary.mac", {line, "next"});
    play(file);
    IO_DBDB.SCRIPT_FAILED = false;
    int status = ST_GOOD();
    IO_READ(1, {"VALUE"}, status);
    if (c.taken) {
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      EXPECT_EQ(IO_DBINTERACTIVE, line);
      EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    } else {
      // Refused in one line and asked again: the next line answers.
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(io_trim(IO_DBINTERACTIVE), "next");
      EXPECT_NE(console.output().find("WARNING: The line is longer than 256 bytes"),
                std::string::npos)
          << console.output();
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    }
    IO_DBDB.SCRIPT_FAILED = false;
    status = ST_GOOD();
    IO_CLOSE_INMACRO(status);
  }
}

TEST(MacroPlayback, LoopAnswersIntegerPromptsAndCommentsAreSkipped) {
  ConsoleCapture console;
  MacroFile file("prompts.mac", {"%!*\\ a comment", "DO I = 1, 3", "I", "ENDDO",
                                 "%!*\\ END OF IO MACRO FILE", "never read"});
  play(file);
  std::vector<int> answers;
  for (int k = 0; k < 3; ++k) {
    int status = ST_GOOD();
    int value = 0;
    IO_INPI(false, 0, 0, true, "VALUE", 1, {"help"}, 1, {"error"}, value, status);
    ASSERT_EQ(status, ST_GOOD());
    answers.push_back(value);
  }
  EXPECT_EQ(answers, (std::vector<int>{1, 2, 3}));
  console.feed("7\n");
  int status = ST_GOOD();
  int value = 0;
  IO_INPI(false, 0, 0, true, "VALUE", 1, {"help"}, 1, {"error"}, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);
  EXPECT_NE(console.output().find("  *** END OF MACRO FILE ***"), std::string::npos);
}

// Played back, the line noting a kept file is taken by the replacement of
// that name made at its place: the file is kept, said once, and the next
// line answers what follows.  A line naming another file is not taken there
// (a comment to the prompts), and no played line is taken by a name with
// no such line after it.
TEST(MacroPlayback, AFileKeptWhenRecordedIsKeptAgain) {
  ConsoleCapture console;
  const fs::path kept = temp_path("kept_again.kyt"), other = temp_path("other_again.kyt");
  std::ofstream(kept) << "the user's image";
  MacroFile file("kept_again.mac",
                 {kept.string(), std::string(kMacroKeptLine) + kept.string(), "NEXT",
                  std::string(kMacroKeptLine) + kept.string(), "LAST"});
  play(file);
  int status = ST_GOOD();
  EXPECT_EQ(input_line("FILE NAME", status), kept.string());
  {
    IoReplacement replacement(kept.string());
    EXPECT_TRUE(replacement.kept());
  }
  EXPECT_EQ(read_file(kept), "the user's image");
  EXPECT_EQ(input_line("COMMAND", status), "NEXT");
  {
    IoReplacement replacement(other.string());
    EXPECT_FALSE(replacement.refused());
  }
  EXPECT_EQ(input_line("COMMAND", status), "LAST");
  EXPECT_EQ(status, ST_GOOD());
  const std::string said =
      "INFO: Nothing was written: " + kept.string() + " is kept, as when the macro was recorded";
  const std::string out = console.output();
  ASSERT_NE(out.find(said), std::string::npos) << out;
  EXPECT_EQ(out.find(said), out.rfind(said));
  EXPECT_FALSE(io_take_declined_output());  // no name is offered again
  IO_CLOSE_INMACRO(status);
  fs::remove(kept);
}

// The line noting a kept file is taken by the replacement of that very
// name alone, however long: a name it begins (or that begins it) leaves it,
// a comment the next prompt passes over, and that replacement is made.
TEST(MacroPlayback, AKeptLineIsTakenByItsOwnNameAlone) {
  ConsoleCapture console;
  // Long enough that the recorded line is longer than an input line holds.
  const std::string name = (temp_path("x").parent_path() / std::string(230, 'k')).string();
  const struct {
    std::string recorded, given;
    bool taken;
  } cases[] = {{name, name, true},
               {name, name + ".kyt", false},
               {name + ".kyt", name, false},
               {"img.kyt", "img.kyt.info", false},
               {"img.kyt", "img", false}};
  for (const auto& c : cases) {
    MacroFile file("own_name.mac", {std::string(kMacroKeptLine) + c.recorded, "NEXT"});
    play(file);
    int status = ST_GOOD();
    {
      IoReplacement replacement(c.given);
      EXPECT_EQ(replacement.kept(), c.taken) << c.recorded << " / " << c.given;
    }
    EXPECT_EQ(input_line("COMMAND", status), "NEXT") << c.given;
    EXPECT_EQ(status, ST_GOOD());
    io_take_declined_output();
    IO_CLOSE_INMACRO(status);
  }
}

TEST(MacroPlayback, RecordedDialoguePlaysBackTheSameAnswers) {
  ConsoleCapture console("5\nhello\nSTOP MACRO\n");
  const fs::path file = temp_path("replay.mac");
  std::string name = file.string();
  int status = ST_GOOD();
  IO_OPEN_OUTMACRO(false, false, name, status);
  int value = 0;
  IO_INPI(false, 0, 0, true, "COUNT", 1, {"help"}, 1, {"error"}, value, status);
  std::string text = "old";
  IO_INPC(true, "TEXT", 1, {"help"}, 1, {"error"}, 1, text, status);
  input_line("COMMAND", status);
  IO_CLOSE_OUTMACRO(status);
  ASSERT_EQ(status, ST_GOOD());

  console.clear();
  IO_OPEN_INMACRO(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  value = 0;
  IO_INPI(false, 0, 0, true, "COUNT", 1, {"help"}, 1, {"error"}, value, status);
  text = "old";
  IO_INPC(true, "TEXT", 1, {"help"}, 1, {"error"}, 1, text, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 5);
  EXPECT_EQ(io_trim(text), "hello");
  // The end of the macro: the message, and the same prompt reads the keyboard.
  console.feed("from keyboard\n");
  const std::string line = input_line("COMMAND", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("  *** END OF MACRO FILE ***\n"), std::string::npos);
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(line, "from keyboard");
  fs::remove(file);
}

}  // namespace
