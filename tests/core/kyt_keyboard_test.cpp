// The keyboard interpreter and loop: refused commands and their remedies,
// the macro and command-stream frames, the end of input, the reset
// question, and the STORE and ADD bodies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "keyboard_session.h"
#include "kyt.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kRule =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";
constexpr const char* kMacroEnded =
    "ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated.";

TEST_F(KeyboardSession, StoreCopiesTheWholeDefinedDataAndAddWorksOverTheRoi) {
  ConsoleCapture console;
  start(true);
  define_data(25, 22);
  KYT_COM_ARRAYS.current.XSTRELM = KYT_COM_ARRAYS.current.YSTRELM = 3;
  data_.X_PIXEL_SIZE = 5.0e-5f;
  int status = ST_GOOD();
  std::string command;
  EXPECT_EQ(run("STORE", command, status), 0);
  EXPECT_EQ(command, "INPUT DATA");
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Test image");
  EXPECT_EQ(memory_.X_PIXEL_SIZE, 5.0e-5f);
  EXPECT_EQ(memory_extent_.XNUMDAT, 25);
  EXPECT_EQ(memory_extent_.XSTRELM, 3);  // the memory keeps the ROI
  const KytComArrays& a = KYT_COM_ARRAYS;
  EXPECT_EQ(at(a.MDATA, 1, 1), 101.0f);  // outside the ROI, inside the defined data
  EXPECT_EQ(at(a.MDATA, 25, 22), 2225.0f);
  EXPECT_EQ(a.MXAXIS[24], 24.5f);
  EXPECT_EQ(at(a.MVARIANCES, 1, 1), 1.0f);

  // ADD over an ROI of 10..20 by 10..20 changes only those elements.
  KYT_COM_ARRAYS.current = DataExtent{25, 22, 10, 10, 20, 20};
  EXPECT_EQ(run("ADD", command, status), 0);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "FIT");
  EXPECT_EQ(at(a.DATA, 10, 10), 2.0f * 1010.0f);
  EXPECT_EQ(at(a.DATA, 20, 20), 2.0f * 2020.0f);
  EXPECT_EQ(at(a.DATA, 9, 10), 1009.0f);
  EXPECT_EQ(at(a.DATA, 21, 20), 2021.0f);
  EXPECT_EQ(at(a.DATA, 15, 21), 2115.0f);
  EXPECT_EQ(at(a.VARIANCES, 15, 15), 2.0f);
  EXPECT_EQ(at(a.VARIANCES, 1, 1), 1.0f);
  EXPECT_EQ(console.output(), "");
}

TEST_F(KeyboardSession, FrameOfTheInterpreter) {
  ConsoleCapture console;
  start(false);
  int status = ST_GOOD();
  std::string command;
  // Refused: the code is set and the command left for the loop.
  EXPECT_EQ(run("ADD", command, status), 1);
  EXPECT_EQ(command, "ADD");
  define_data(30, 30);
  EXPECT_EQ(run("ADD", command, status), 2);
  EXPECT_EQ(run("WEIGHTED AVERAGE", command, status), 6);
  // EXTEND without data: nothing, and the display command proposed.
  data_.DEFINED = false;
  EXPECT_EQ(run("EXTEND", command, status), 0);
  EXPECT_EQ(command, "IMAGE");
  EXPECT_EQ(console.output(), "");
  // "null" does nothing; unknown text is refused.
  EXPECT_EQ(run("null", command, status), 0);
  EXPECT_EQ(command, "null");
  run("NONSENSE", command, status);
  EXPECT_EQ(command, "INPUT DATA");
  EXPECT_TRUE(contains(console.output(), "WARNING: Illegal command, please re-enter\n"));
  // Commands still to come say so and propose themselves again.
  console.clear();
  run("FILTER", command, status);
  EXPECT_EQ(command, "FILTER");
  EXPECT_EQ(console.output(), "WARNING: Not yet implemented\n");
  // A user escape or the end of a macro pass: status good, "EXIT" proposed.
  for (int special : {kStatusUserEscape, kStatusSpecialInput}) {
    status = special;
    command = "ADD";
    int precondition = 0;
    bool go_on = true;
    KYT_KEYSUB(false, command, precondition, go_on, session_, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(command, "EXIT");
    EXPECT_TRUE(go_on);
  }
  // A style command of the graphics system runs with graphics off too.
  run("PUBLICATION QUALITY", command, status);
  EXPECT_EQ(command, "IMAGE");
  EXPECT_EQ(status, ST_GOOD());
  // CLOSE LOG without a log.
  console.clear();
  run("CLOSE LOG", command, status);
  EXPECT_EQ(command, "OPEN LOG");
  EXPECT_EQ(console.output(), "WARNING: Log file is not open\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(KeyboardSession, RegionTakesTheTypedRangeAsTheRoi) {
  // Pixel centres 0.5 .. 24.5 across, 0.5 .. 19.5 down: the typed values
  // become the nearest pixels.
  ConsoleCapture console("3.2\n4.6\n10.1\n12.0\n");
  start(false);
  define_data(25, 20);
  int status = ST_GOOD();
  std::string command;
  EXPECT_EQ(run("REGION", command, status), 0);
  EXPECT_EQ(status, ST_GOOD());
  const DataExtent& e = KYT_COM_ARRAYS.current;
  EXPECT_EQ((std::vector{e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM}),
            (std::vector{4, 5, 11, 13}));
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "X-MINIMUM VALUE")) << out;
  EXPECT_FALSE(contains(out, "Not yet implemented"));
}

// No macro plays under the command stream: the refusal says that the
// command was not carried out, not that a macro ended.
TEST_F(KeyboardSession, CommandStreamKeepsGoingAfterARefusal) {
  ConsoleCapture console("ADD\nFILTER\nEXIT\nYES\n");
  start(false);
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_EQ(count(out, kRule), 0);
  EXPECT_FALSE(contains(out, "Macro automatically terminated"));
  EXPECT_TRUE(contains(out, "\nWARNING: The command was not carried out; the command stream goes on\n"))
      << out;
  EXPECT_TRUE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(contains(out, "Main menu: ENTER COMMAND [INPUT DATA]:FILTER"));
  EXPECT_TRUE(contains(out, "WARNING: Not yet implemented"));
  EXPECT_FALSE(contains(out, "RESET"));
}

TEST_F(KeyboardSession, RefusalEndsAPlayedMacroButMissingVariancesDoNot) {
  const auto path = test_temp_path("keyboard") += ".mac";
  {
    std::ofstream macro(path);
    macro << "VARIANCES DEFINITION\nADD\nFILTER\n";
  }
  ConsoleCapture console("EXIT\nYES\n");
  start(false);
  define_data(10, 10);
  int status = ST_GOOD();
  std::string name = path.string();
  IO_OPEN_INMACRO(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  KYT_KEYBOARD(false, session_, status);
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "WARNING: No variance arrays exist at the moment, you must \"EXIT\" and\n"
                            "         restart with error arrays  defined\n"));
  EXPECT_TRUE(contains(out, "WARNING: No data is stored in the memory at present"));
  EXPECT_EQ(count(out, kMacroEnded), 1);
  EXPECT_FALSE(contains(out, "FILTER"));  // later macro lines are not read
  EXPECT_TRUE(contains(out, "Main menu: ENTER COMMAND [STORE]:"));
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  std::filesystem::remove(path);
}

TEST_F(KeyboardSession, EndOfInputConfirmsTheExit) {
  ConsoleCapture console("ADD\n");
  start(false);
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_EQ(count(out, "Main menu: ENTER COMMAND"), 2);
  EXPECT_TRUE(contains(out, "Main menu: ENTER COMMAND [INPUT DATA]:"));
}

TEST_F(KeyboardSession, BadStatusAsksToResetAndNoEndsTheLoop) {
  // An escape at the macro's name prompt leaves the escape status.
  ConsoleCapture console("MACRO\n\\\\\nNO\nFILTER\n");
  start(false);
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, kStatusUserEscape);
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "RESET \"status\" [YES]:"));
  EXPECT_FALSE(contains(out, "Not yet implemented"));
}

// The run remembers a command that ended in a bad status, also when the
// status was then reset; the user escape is no failure.
TEST_F(KeyboardSession, AFailedCommandIsRememberedForTheExitStatus) {
  {
    ConsoleCapture console("CLEAR DATA\nYES\nEXIT\nYES\n");
    start(false);
    define_data(10, 10);
    KYT_COM_ARRAYS.current.XENDELM = 31;  // beyond the arrays: the clear fails
    int status = ST_GOOD();
    KYT_KEYBOARD(false, session_, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(contains(console.output(), "RESET \"status\" [YES]:")) << console.output();
    EXPECT_TRUE(flags_.COMMAND_FAILED);
    TearDown();
  }
  ConsoleCapture console("MACRO\n\\\\\nYES\nEXIT\nYES\n");
  start(false);
  flags_.COMMAND_FAILED = false;
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(flags_.COMMAND_FAILED);
}

// The reset question under a script takes a line only when it answers it;
// any other line stays to be read as the next command.  Typed at the
// keyboard, such a line is refused and the question asked again.
TEST_F(KeyboardSession, ResetQuestionLeavesAScriptsNextCommandUnread) {
  constexpr const char* kLeft = "is no YES or NO and is read as the next command";
  struct Case {
    bool script;
    int bad_status;
    std::string input;
    KytResetAnswer answer;
    std::string next;  // the line read after the question ("" at the end)
    bool left_message, counted;
  };
  const int failed = kIoBase + 1;
  const Case cases[] = {
      {true, failed, "STATISTICS\nEXIT\n", KytResetAnswer::kReset, "STATISTICS", true, true},
      {true, failed, "NEW TITLE\nEXIT\n", KytResetAnswer::kReset, "NEW TITLE", true, true},
      {true, failed, "YES\nEXIT\n", KytResetAnswer::kReset, "EXIT", false, true},
      {true, failed, "\nEXIT\n", KytResetAnswer::kReset, "EXIT", false, true},
      {true, failed, "no\nEXIT\n", KytResetAnswer::kDeclined, "EXIT", false, true},
      {true, failed, "", KytResetAnswer::kNoAnswer, "", false, true},
      {true, kStatusUserEscape, "EXIT\n", KytResetAnswer::kReset, "EXIT", true, false},
      {false, failed, "STATISTICS\nNO\nEXIT\n", KytResetAnswer::kDeclined, "EXIT", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ConsoleCapture console(c.input);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = c.script;
    int status = c.bad_status;
    EXPECT_EQ(kyt_ask_reset_status(status), c.answer);
    EXPECT_EQ(status == ST_GOOD(), c.answer == KytResetAnswer::kReset);
    const std::string out = console.output();
    EXPECT_EQ(count(out, "RESET \"status\" [YES]:"), c.script ? 1 : 2) << out;
    EXPECT_EQ(contains(out, kLeft), c.left_message) << out;
    if (c.left_message) {
      EXPECT_TRUE(contains(out, "\nWARNING: \"status\" reset: \"" + c.next + "\" " + kLeft + "\n"));
    }
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.counted);
    if (!c.script) {
      EXPECT_TRUE(contains(out, "Enter YES or NO"));
    }
    int line_status = ST_GOOD();
    std::string line;
    int n = 0;
    IO_INPUT_LINE(false, 1, {"NEXT:"}, n, line, line_status);
    EXPECT_EQ(line, c.next);
  }
}

// A line the question left as the next command is left once: asked again
// with no line read since (the menu it was left for failed before reading
// it), the question gets no answer and says nothing more, so that no menu
// goes round for ever on the same line; once read, a new line is left again.
TEST_F(KeyboardSession, ALineLeftAsTheNextCommandIsLeftOnce) {
  ConsoleCapture console("TITLE\nLABEL\n");
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  const int failed = kIoBase + 1;
  int status = failed;
  EXPECT_EQ(kyt_ask_reset_status(status), KytResetAnswer::kReset);
  status = failed;
  EXPECT_EQ(kyt_ask_reset_status(status), KytResetAnswer::kNoAnswer);
  EXPECT_EQ(status, failed);
  EXPECT_EQ(count(console.output(), "\"TITLE\" is no YES or NO"), 1);
  int line_status = ST_GOOD();
  std::string line;
  int n = 0;
  IO_INPUT_LINE(false, 1, {"NEXT:"}, n, line, line_status);
  EXPECT_EQ(line, "TITLE");
  status = failed;
  EXPECT_EQ(kyt_ask_reset_status(status), KytResetAnswer::kReset);
  EXPECT_EQ(count(console.output(), "\"LABEL\" is no YES or NO"), 1);
  IO_DBDB.SCRIPT_FAILED = false;
}

// The window's question under a script: an empty line is the default YES
// there as at the keyboard, and the window's buttons are not asked (they
// would refuse it and every line after it).  A NO makes the status one the
// menus on the way out neither report nor ask about again.
bool g_window_asked = false;
void window_ask(bool& reset, int&) {
  g_window_asked = true;
  reset = false;
}

TEST_F(KeyboardSession, WindowResetQuestionUnderAScript) {
  const int failed = kIoBase + 1;
  {
    ConsoleCapture console("\nEXIT\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    g_window_asked = false;
    int status = failed;
    EXPECT_EQ(kyt_ask_reset_status(status, window_ask), KytResetAnswer::kReset);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_FALSE(g_window_asked);
    int line_status = ST_GOOD();
    std::string line;
    int n = 0;
    IO_INPUT_LINE(false, 1, {"NEXT:"}, n, line, line_status);
    EXPECT_EQ(line, "EXIT");
  }
  {
    ConsoleCapture console("NO\nEXIT\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    int status = failed;
    EXPECT_EQ(kyt_ask_reset_status(status), KytResetAnswer::kDeclined);
    EXPECT_TRUE(kyt_status_declined(status));
    EXPECT_FALSE(kyt_submenu_go_on(status));
    EXPECT_EQ(count(console.output(), "RESET \"status\" [YES]:"), 1);
    int good = ST_GOOD();
    EXPECT_TRUE(kyt_submenu_go_on(good));
    EXPECT_FALSE(kyt_status_declined(status));
  }
}

// The user escape of an answer that ended the played macro (its refusal
// said so) goes on with no status report and no question, which would read
// a line of the keyboard; any other user escape is reported and asked as
// ever.
TEST_F(KeyboardSession, AnAnswerThatEndedTheMacroIsReportedOnce) {
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "macro ended" : "typed escape");
    ConsoleCapture console("YES\nTITLE\n");
    IO_DBDB.SCRIPT_MACRO_ENDED = ended;
    int status = kStatusUserEscape;
    EXPECT_TRUE(kyt_submenu_go_on(status));
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(contains(console.output(), "STATUS:"), !ended);
    EXPECT_EQ(contains(console.output(), "RESET \"status\""), !ended);
    EXPECT_FALSE(IO_DBDB.SCRIPT_MACRO_ENDED);
  }
}

// A macro ended by a refused answer inside a main-menu command that went
// on (INPUT DATA: a file that cannot be opened), and later in the same run
// a user escape typed in a command of a sub-menu or of the main menu: the
// escape is the user's, reported with the question as ever.
TEST_F(KeyboardSession, AnEscapeAfterAMacroEndedByARefusalIsReported) {
  const std::vector<std::string> typed = {"FIT\nINPUT PARAMETERS\n\\\\\nYES\nEXIT\n",
                                          "MACRO\n\\\\\nYES\n"};
  for (const std::string& input : typed) {
    SCOPED_TRACE(input);
    ConsoleCapture console(input + "EXIT\nYES\n");
    start(false);
    define_data(10, 10);
    int status = ST_GOOD();
    open_played_macro(test_temp_path("refused_input"),
                      {"INPUT DATA", "KYTRO STANDARD FORMAT", "missing_refused_input.kyt"}, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_KEYBOARD(false, session_, status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    EXPECT_EQ(count(out, "Macro automatically terminated."), 1) << out;
    EXPECT_EQ(count(out, "RESET \"status\" [YES]:"), 1) << out;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
    TearDown();
  }
}

// A played macro ended by a failed keyboard command (a bad status at the
// question RESET "status", or a failed write at the next prompt) ends the
// sequence that plays it as well.
TEST_F(KeyboardSession, AFailedCommandEndsTheSequencePlayingItsMacro) {
  for (const bool bad_status : {true, false}) {
    SCOPED_TRACE(bad_status ? "bad status" : "failed write");
    ConsoleCapture console("NO\n");
    int status = ST_GOOD();
    open_played_macro(test_temp_path("sequence_pass"), {"TITLE", "After"}, status);
    ASSERT_EQ(status, ST_GOOD());
    IO_DBDB.SEQUENCE_RUNNING = true;
    if (bad_status) {
      status = kIoBase + 1;
      kyt_ask_reset_status(status);
    } else {
      IO_DBDB.OUTPUT_FAILED = true;
      kyt_next_command();
    }
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_EQ(count(console.output(), "ERROR: A command failed during a sequence. Sequence terminated."), 1);
    IO_DBDB.SEQUENCE_RUNNING = false;
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.SCRIPT_FAILED = false;
    IO_DBDB.STARTUP_MACRO_FAILED = false;
  }
}

// A command that fails in the command stream: the lines after it are
// commands still, and the run counts the failure.
TEST_F(KeyboardSession, ScriptGoesOnAfterAFailedCommand) {
  ConsoleCapture console("CLEAR DATA\nTITLE\nAfter\nEXIT\nYES\n");
  start(false);
  define_data(10, 10);
  KYT_COM_ARRAYS.current.XENDELM = 31;  // beyond the arrays: the clear fails
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_EQ(data_.TITLE, "After") << out;
  EXPECT_TRUE(contains(out, "WARNING: \"status\" reset: \"TITLE\" is no YES or NO"));
  EXPECT_FALSE(contains(out, "Enter YES or NO"));
  EXPECT_TRUE(flags_.COMMAND_FAILED);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
}

TEST_F(KeyboardSession, EntryChecksAndGuiExit) {
  ConsoleCapture console("EXIT\n");
  start(false);
  KYT_COM_ARRAYS.XMAXDAT = 0;
  int status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, 110001);
  KYT_COM_ARRAYS.XMAXDAT = 10;
  KYT_COM_ARRAYS.YMAXDAT = 0;
  status = ST_GOOD();
  KYT_KEYBOARD(false, session_, status);
  EXPECT_EQ(status, 110002);
  EXPECT_EQ(console.output(), "");
  KYT_COM_ARRAYS.XMAXDAT = KYT_COM_ARRAYS.YMAXDAT = 30;
  // Entered from the graphical menu, EXIT asks nothing.
  status = ST_GOOD();
  KYT_KEYBOARD(true, session_, status);
  EXPECT_FALSE(contains(console.output(), "CONFIRM EXIT"));
  EXPECT_TRUE(contains(console.output(), "INFO: Control transferred to graphics window\n"));
}

}  // namespace
