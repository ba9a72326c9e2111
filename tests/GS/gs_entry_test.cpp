// Value entry boxes: typed lines and clicks on the off-screen window, and
// answers from a played macro.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const Lines kPrompt = {"PROMPT LINE"};
const Lines kHelp = {"HELP LINE"};

class GsEntry : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    // Where the message box puts its O.K.
    GsMessageLayout box;
    const Lines one = {"X"};
    float xl, yl, xh, yh;
    GS_INQ_MESSAGE(xl, yl, xh, yh, status);
    GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
    ok_x = (box.OK_XMIN + box.OK_XMAX) / 2;
    ok_y = (box.OK_YMIN + box.OK_YMAX) / 2;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    // The buttons: a column at the right, CANCEL at the top.
    button_x = xl + 0.925f * (xh - xl);
    cancel_y = yh - (yh - yl) / 6;
    screen->wipe();
  }
  void message_ok() { click(ok_x, ok_y); }
  void erase(int n) {
    for (int i = 0; i < n; ++i) screen->push_key(8);
  }
  // Position of the first drawn text equal to TEXT, or -1.
  int position(const std::string& text) {
    const auto t = texts();
    const auto it = std::find(t.begin(), t.end(), text);
    return it == t.end() ? -1 : static_cast<int>(it - t.begin());
  }
  float ok_x = 0, ok_y = 0, button_x = 0, cancel_y = 0;
};

TEST(GsEntryTitle, LongTitlesBreakAtTheFirstBlankFromForty) {
  std::string broken(60, 'a');
  broken[44] = ' ';
  std::string unbroken(60, 'b');
  unbroken[20] = ' ';
  std::string late(60, 'c');
  late[58] = ' ';  // the blank before the last character but one is too late
  EXPECT_EQ(gs_entry_title_lines(broken), (Lines{std::string(44, 'a'), std::string(15, 'a')}));
  EXPECT_EQ(gs_entry_title_lines(unbroken), (Lines{unbroken}));
  EXPECT_EQ(gs_entry_title_lines(late), (Lines{late}));
  EXPECT_EQ(gs_entry_title_lines("SHORT   "), (Lines{"SHORT"}));
}

TEST_F(GsEntry, IntegerKeepsItsDefaultOnEnterAndShowsTheRange) {
  int value = 5;
  screen->push_key(13);
  GS_INPI(true, 1, 10, true, "NUMBER OF CYCLES", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 5);
  EXPECT_GE(position("NUMBER OF CYCLES (Range: 1 to 10)"), 0);
  EXPECT_GE(position("CANCEL"), 0);
}

TEST_F(GsEntry, OutOfRangeShowsHelpThenPromptAndLeavesTheMacro) {
  open_log();
  record_macro();
  int value = 5;
  erase(1);
  type_line("11");
  message_ok();  // the help lines
  message_ok();  // the prompt lines
  erase(1);
  type_line("7");
  GS_INPI(true, 1, 10, true, "NUMBER", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);
  ASSERT_GE(position("HELP LINE"), 0);
  EXPECT_LT(position("HELP LINE"), position("PROMPT LINE"));
  const std::string log = log_text();
  EXPECT_NE(log.find("GRAPHICAL PROMPT: NUMBER (Range: 1 to 10)\nGRAPHICAL INPUT: 11\n"),
            std::string::npos);
  EXPECT_NE(log.find("GRAPHICAL INPUT: 7\n"), std::string::npos);
  EXPECT_EQ(recorded(), (Lines{"7"}));
}

TEST_F(GsEntry, UnreadableIntegerWarnsThenHelpThenPrompt) {
  int value = 0;
  type_line("2.5");
  message_ok();
  message_ok();
  message_ok();
  type_line("3");
  GS_INPI(false, 0, 0, false, "COUNT", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 3);
  const int warning = position("WARNING: Input value: cannot convert to a integer number");
  ASSERT_GE(warning, 0);
  EXPECT_LT(warning, position("HELP LINE"));
  EXPECT_LT(position("HELP LINE"), position("PROMPT LINE"));
}

TEST_F(GsEntry, RealRangeIncludesBothEnds) {
  for (const auto& [typed, expected] : {std::pair{"0.0", 0.0f}, std::pair{"1.0", 1.0f}}) {
    float value = 0.5f;
    type_line(typed);
    GS_INPR(true, 0.0f, 1.0f, false, "FRACTION", 1, kPrompt, 1, kHelp, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(value, expected);
  }
  EXPECT_GE(position("FRACTION (Range: 0.0 to 1.000000)"), 0);
}

TEST_F(GsEntry, HelpRequestShowsOnlyThePrompt) {
  // Asked for in any case.
  for (const char* request : {"?", "HELP", "help"}) {
    SCOPED_TRACE(request);
    screen->wipe();
    int value = 4;
    erase(1);
    type_line(request);
    message_ok();
    screen->push_key(13);
    GS_INPI(false, 0, 0, true, "N", 1, kPrompt, 1, kHelp, value, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(value, 4);
    EXPECT_GE(position("PROMPT LINE"), 0);
    EXPECT_EQ(position("HELP LINE"), -1);
  }
}

TEST_F(GsEntry, CancelLeavesTheValueAndIsLoggedAndRecorded) {
  open_log();
  record_macro();
  int value = 5;
  screen->push_text("9");
  click(button_x, cancel_y);
  GS_INPI(true, 1, 10, true, "NUMBER", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(value, 5);
  EXPECT_NE(log_text().find("GRAPHICAL INPUT: <CANCEL>"), std::string::npos);
  EXPECT_EQ(recorded(), (Lines{"\\\\"}));
}

// A yes/no title too wide for the window (a question about a long path)
// keeps the question's start and the name's end, "..." for the middle,
// and stands inside the box; a short one is drawn whole.
TEST_F(GsEntry, ALongYesNoTitleKeepsItsStartAndItsEnd) {
  std::string path = "/home/experimenter";
  while (path.size() < 110) path += "/beamtime_" + std::to_string(path.size());
  path += "/calibrant_LaB6_0001.tif";
  const std::string title = "REPLACE THE INPUT FILE " + path + "?";
  float xl, yl, xh, yh;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  const float rh = (yh - yl) / 3;
  for (const std::string& question : {title, std::string("SURE?")}) {
    SCOPED_TRACE(question);
    screen->wipe();
    bool value = false;
    click(xl + 0.25f * (xh - xl), yl + rh / 2);  // YES at the lower left
    GS_INPL(false, 0, 0, false, question, 1, kPrompt, 1, kHelp, value, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_TRUE(value);
    const auto shown = calls("text").front();
    int width = 0, cell = 0;
    screen->text_extent(shown.text, shown.width, width, cell);
    EXPECT_GE(shown.points[0].x - width / 2, px(xl));
    EXPECT_LE(shown.points[0].x + width / 2, px(xh));
    if (question == title) {
      EXPECT_TRUE(shown.text.starts_with("REPLACE THE INPUT FILE /home")) << shown.text;
      EXPECT_TRUE(shown.text.ends_with("/calibrant_LaB6_0001.tif?")) << shown.text;
      EXPECT_NE(shown.text.find("..."), std::string::npos) << shown.text;
      EXPECT_LT(shown.text.size(), title.size());
    } else {
      EXPECT_EQ(shown.text, question);
    }
  }
}

TEST_F(GsEntry, TextBoxTakesTheLineAsTypedAndDrawsLongTitlesOnTwoLines) {
  std::string title(60, 't');
  title[44] = ' ';
  std::string value = "old";
  erase(3);
  type_line("New Name");
  GS_INPC(true, title, 1, kPrompt, 1, kHelp, 1, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, "New Name");
  EXPECT_GE(position(std::string(44, 't')), 0);
  EXPECT_GE(position(std::string(15, 't')), 0);
}

TEST_F(GsEntry, PlaybackAnswersFromTheMacroUpperCased) {
  play({"abc", "7", "1e3", "yes"});
  std::string text = "x";
  GS_INPC(false, "NAME", 1, kPrompt, 1, kHelp, 2, text, status);
  EXPECT_EQ(text, "ABC");
  int value = 0;
  GS_INPI(true, 1, 10, false, "NUMBER", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);
  // A number is read in any case.
  float real = 0.0f;
  GS_INPR(true, 0.0f, 2000.0f, false, "REAL", 1, kPrompt, 1, kHelp, real, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(real, 1000.0f);
  bool yes = false;
  GS_INPL(false, 0, 0, false, "CONTINUE?", 1, kPrompt, 1, kHelp, yes, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(yes);
  EXPECT_EQ(position("ABC"), -1);
}

// A value refused while a script answers: no box is drawn (none could be
// answered), one line names the value, the title and its range, the run
// counts the failure, and the entry is cancelled with the value kept.  A
// played macro ends there; the command stream goes on with its next line.
TEST_F(GsEntry, ARefusedValueFromAScriptIsNamedAndEndsTheMacro) {
  struct Case {
    bool real, range, stream;
    std::string answer, line;
  };
  const Case cases[] = {
      {false, true, false, "11",
       "ERROR: Value \"11\" refused for NUMBER (Range: 1 to 10). Macro automatically terminated."},
      {true, true, false, "-5",
       "ERROR: Value \"-5\" refused for NUMBER (Range: 0.0 to 10000.00). Macro automatically "
       "terminated."},
      {false, false, false, "2.5",
       "ERROR: Value \"2.5\" refused for NUMBER. Macro automatically terminated."},
      // Named as the script gave it, never upper-cased.
      {false, true, false, "12x8",
       "ERROR: Value \"12x8\" refused for NUMBER (Range: 1 to 10). Macro automatically "
       "terminated."},
      {true, false, false, "abc",
       "ERROR: Value \"abc\" refused for NUMBER. Macro automatically terminated."},
      {true, true, true, "Soon",
       "ERROR: Value \"Soon\" refused for NUMBER (Range: 0.0 to 10000.00); the command is "
       "cancelled."},
      {true, true, true, "-5",
       "ERROR: Value \"-5\" refused for NUMBER (Range: 0.0 to 10000.00); the command is cancelled."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    IO_DBDB.SCRIPT_FAILED = false;
    screen->wipe();
    console.clear();
    status = ST_GOOD();
    if (c.stream) {
      console.feed(c.answer + "\nNEXT\n");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    } else {
      play({c.answer, "NEXT"});
    }
    int integer = 5;
    float real = 100.0f;
    if (c.real)
      GS_INPR(c.range, 0.0f, 10000.0f, true, "NUMBER", 1, kPrompt, 1, kHelp, real, status);
    else
      GS_INPI(c.range, 1, 10, true, "NUMBER", 1, kPrompt, 1, kHelp, integer, status);
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(real, 100.0f);
    const std::string out = console.output();
    EXPECT_NE(out.find("\n" + c.line + "\n"), std::string::npos) << out;
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
    EXPECT_EQ(position("HELP LINE"), -1);
    EXPECT_EQ(position("PROMPT LINE"), -1);
    EXPECT_EQ(IO_DBDB.MACRO_INPUT, c.stream);
    if (c.stream) {
      // The command is cancelled: no line is read for it, and the menu's
      // prompt reads the next one.
      std::string line;
      int n = 0;
      int s = ST_GOOD();
      IO_INPUT_LINE(false, 1, {"MORE?"}, n, line, s);
      EXPECT_EQ(s, kStatusUserEscape);
      io_script_next_command();
      s = ST_GOOD();
      IO_INPUT_LINE(false, 1, {"NEXT?"}, n, line, s);
      EXPECT_EQ(line, "NEXT");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    }
  }
}

// "?" or HELP from a script (a played macro or the command stream) gives the
// box's help, counts nothing and reads nothing more: the script's next line
// answers the question asked again.  The help box is drawn and its lines
// written; no "ENTER COMMAND" question takes the next line for its own.
TEST_F(GsEntry, HelpAskedByAScriptAsksAgainAndTheNextLineAnswers) {
  struct Case {
    const char* box;
    const char* ask;
    bool stream;
  };
  const Case cases[] = {{"integer", "?", false},  {"integer", "HELP", true}, {"real", "?", true},
                        {"real", "help", false},  {"yes/no", "?", false},    {"yes/no", "?", true},
                        {"yes/no", "HELP", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.ask + (c.stream ? " (stream)" : " (macro)"));
    IO_DBDB.SCRIPT_FAILED = false;
    screen->wipe();
    console.clear();
    status = ST_GOOD();
    const std::string box = c.box;
    const std::string answer = box == "yes/no" ? "YES" : "7";
    if (c.stream) {
      console.feed(std::string(c.ask) + "\n" + answer + "\nNEXT\n");
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    } else {
      play({c.ask, answer, "NEXT"});
    }
    int integer = 5;
    float real = 1.0f;
    bool yes = false;
    if (box == "integer")
      GS_INPI(true, 1, 10, true, "NUMBER", 1, kPrompt, 1, kHelp, integer, status);
    else if (box == "real")
      GS_INPR(false, 0.0f, 0.0f, true, "NUMBER", 1, kPrompt, 1, kHelp, real, status);
    else
      GS_INPL(false, 0, 0, true, "CONTINUE?", 1, kPrompt, 1, kHelp, yes, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(integer, box == "integer" ? 7 : 5);
    EXPECT_EQ(real, box == "real" ? 7.0f : 1.0f);
    EXPECT_EQ(yes, box == "yes/no");
    const std::string out = console.output();
    EXPECT_NE(out.find("PROMPT LINE\n"), std::string::npos) << out;
    EXPECT_GE(position("PROMPT LINE"), 0);
    EXPECT_EQ(out.find("ENTER COMMAND"), std::string::npos) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
    EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
    // The line after the answer is left for what comes next.
    std::string line;
    int n = 0;
    int s = ST_GOOD();
    IO_INPUT_LINE(false, 1, {"NEXT?"}, n, line, s);
    EXPECT_EQ(line, "NEXT");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
  }
}

// The help box of a value box clicked while a macro is recorded: its SAVE,
// the file name and its O.K. stay out of the macro, which keeps the
// accepted answer alone (played back, the help asks nothing, so a recorded
// SAVE would be given to the value box).  The text is saved all the same.
TEST_F(GsEntry, HelpBoxSavedWhileRecordingLeavesTheMacroTheAnswerAlone) {
  record_macro();
  GsMessageLayout box;
  const Lines one = {"X"};
  float xl, yl, xh, yh;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
  screen->wipe();
  const auto saved = scratch("help.txt");
  int value = 4;
  erase(1);
  type_line("?");
  click((box.SAVE_XMIN + box.SAVE_XMAX) / 2, (box.SAVE_YMIN + box.SAVE_YMAX) / 2);
  const std::string offered = GS_MESSAGE_FILE;
  erase(static_cast<int>(offered.size()));
  type_line(saved.string());
  message_ok();
  erase(1);
  type_line("7");
  GS_INPI(false, 0, 0, true, "N", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(value, 7);
  EXPECT_NE(read_file(saved).find("PROMPT LINE"), std::string::npos);
  EXPECT_EQ(recorded(), (Lines{"7"}));
  GS_MESSAGE_FILE = offered;
}

TEST_F(GsEntry, YesNoBoxOnTheWindowKeepsTheCallersMenu) {
  const Lines items = {"A", "B"};
  GS_MENU(1, 0, {}, 2, 2, items, 0.0f, 0.5f, 0.5f, 0.7f, status);
  const GsDrawnMenu before = GS_DRAWN_MENU;
  float xl, yl, xh, yh;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  // Title row and two rows of two: NO at the lower right.
  const float rh = (yh - yl) / 3;
  bool value = true;
  click(xl + 0.75f * (xh - xl), yl + rh / 2);
  GS_INPL(false, 0, 0, false, "SURE?", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(value);
  EXPECT_EQ(GS_DRAWN_MENU.NUM_ITEMS, before.NUM_ITEMS);
  EXPECT_EQ(GS_DRAWN_MENU.YMIN, before.YMIN);
  click(xl + 0.25f * (xh - xl), yl + 1.5f * rh);  // CANCEL, under the title
  GS_INPL(false, 0, 0, false, "SURE?", 1, kPrompt, 1, kHelp, value, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(value);
}


// The help of the yes/no box, read in its message box over the page, goes
// when the question is asked again: the caller's picture is back whole
// around the question.
TEST_F(GsEntry, YesNoHelpLeavesTheCallersPictureBehindTheQuestion) {
  float xl, yl, xh, yh;
  GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  GS_FILLSTYLE(1, kGsRed, status);
  GS_RECTANGLE(0.1f, yh + 0.05f, 0.6f, yh + 0.4f, false, true, status);
  ASSERT_EQ(status, ST_GOOD());
  const std::vector<std::uint32_t> before = screen->pixels();
  // HELP (upper right, under the title), the message's O.K., then NO.
  const float rh = (yh - yl) / 3;
  click(xl + 0.75f * (xh - xl), yl + 1.5f * rh);
  message_ok();
  click(xl + 0.75f * (xh - xl), yl + rh / 2);
  bool value = true;
  GS_INPL(false, 0, 0, false, "OUTPUT FILE", 1, kPrompt, 1, kHelp, value, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FALSE(value);
  EXPECT_GE(position(kPrompt[0]), 0);
  // Every pixel above the question's region as it was.
  const float side = float(std::max(screen->width(), screen->height()));
  const int question_top = int(std::lround(screen->height() - yh * side)) - 2;
  int changed = 0;
  for (int row = 0; row < question_top; ++row)
    for (int col = 0; col < screen->width(); ++col) {
      const std::size_t k = std::size_t(row) * std::size_t(screen->width()) + std::size_t(col);
      changed += screen->pixels()[k] != before[k];
    }
  EXPECT_EQ(changed, 0);
}
}  // namespace

namespace {

TEST_F(GsEntry, AnAssignmentIsCarriedOutAndLeavesTheValue) {
  std::string value = "keep";
  erase(4);
  type_line("CYCLES = 3");
  GS_INPC(true, "NAME", 1, kPrompt, 1, kHelp, 1, value, status);
  EXPECT_EQ(status, kStatusSpecialInput);
  EXPECT_EQ(value, "keep");
}

// "?" or HELP typed at a file name of the window (a help box's SAVE,
// PRINT's PostScript file) gives the name's help and asks again: no file of
// that name, and nothing of the help in the macro being recorded; the name
// typed next is the one taken.
TEST_F(GsEntry, HelpTypedAtAFileNameOfTheWindowAsksAgain) {
  GsMessageLayout box;
  const Lines one = {"X"};
  float xl, yl, xh, yh;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
  const std::string offered = GS_MESSAGE_FILE;
  struct Case {
    const char* name;
    const char* request;
    const char* help_line;
  };
  for (const Case& c : {Case{"SAVE", "?", "Enter name of file to contain text"},
                        Case{"PRINT", "help", "File to store graphics"}}) {
    SCOPED_TRACE(c.name);
    const bool save = std::string(c.name) == "SAVE";
    screen->wipe();
    record_macro();
    const auto file = scratch(std::string(c.name) + ".out");
    if (save) {
      click((box.SAVE_XMIN + box.SAVE_XMAX) / 2, (box.SAVE_YMIN + box.SAVE_YMAX) / 2);
      erase(static_cast<int>(offered.size()));
    }
    type_line(c.request);
    message_ok();  // the help box
    if (save) erase(static_cast<int>(offered.size()));
    type_line(file.string());
    if (save) {
      message_ok();
      GS_MESSAGE(1, 1, one, status);
    } else {
      bool printing = false;
      GS_ON_PRINT(true, printing, status);
      EXPECT_TRUE(printing);
      GS_OFF_PRINT(status);
      GS_CLOSE_PS(status);
    }
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(drew_text(c.help_line));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(c.request));
    std::filesystem::remove(c.request);
    EXPECT_EQ(recorded(), save ? Lines({"SAVE", file.string(), "O.K."}) : Lines({file.string()}));
    GS_MESSAGE_FILE = offered;
  }
}

}  // namespace
