// The MACROS / LOG FILE menu, played from macros on the off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_session.h"

namespace {

class MacrosMenu : public GuiSession {
 protected:
  void SetUp() override {
    GuiSession::SetUp();
    if (HasFatalFailure()) return;
    arrays(20, 20);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_OUTMACRO(s);
    IO_CLOSE_LOGFILE(s);
    GuiSession::TearDown();
  }
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_MACROS(status);
  }
  // The user clicks button ITEM (from 0) of the menu drawn last.
  void click_item(int item) {
    const GsDrawnMenu& m = GS_DRAWN_MENU;
    const float x = 0.5f * (m.BUTTON_XMIN[item] + m.BUTTON_XMAX[item]);
    const float y = 0.5f * (m.BUTTON_YMIN[item] + m.BUTTON_YMAX[item]);
    const float side = static_cast<float>(std::max(screen->width(), screen->height()));
    screen->push_click(static_cast<int>(std::lround(x * side)),
                       static_cast<int>(std::lround(static_cast<float>(screen->height()) - y * side)));
  }
  static std::string contents(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

const std::string kHeader =
    "%!*\\ BEGINNING OF GUI MACRO FILE\n%!*\\\n%!*\\ This is a comment line\n%!*\\\n";

// A macro recorded here begins with the choices after CREATE MACRO and ends
// with the end line in place of STOP MACRO; RUN MACRO then offers it, and
// the offered file accepted replays it.
TEST_F(MacrosMenu, TheMacroJustRecordedIsOfferedAndReplayed) {
  const auto recorded = scratch("recorded.mac");
  run({"CREATE MACRO", "NO", recorded.string(), "?", "O.K.", "HELP", "O.K.", "STOP MACRO",
       "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(contents(recorded), kHeader + "?\nO.K.\nHELP\nO.K.\n%!*\\ END OF IO MACRO FILE\n");
  EXPECT_EQ(KYT_MACROS_STATE.OUTPUT_MACRO_FILE, recorded.string());
  EXPECT_EQ(KYT_MACROS_STATE.INPUT_MACRO_FILE, recorded.string());
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);

  // Now the user: RUN MACRO, Enter on the offered file, and after the
  // replay EXIT.
  click_item(5);
  screen->push_key(13);
  click_item(0);
  screen->wipe();
  KYT_GUI_MACROS(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("TO RUN"), 1);  // the file panel offered the file
  EXPECT_EQ(drawn("RUN MACRO: Run a macro once"), 1);           // the replayed "?"
  EXPECT_EQ(drawn("        Welcome to the KYTRO Macros"), 1);  // and HELP
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
}

TEST_F(MacrosMenu, YesRecordsIntoTheOfferedFileAndExitKeepsRecording) {
  const auto offered = scratch("offered.mac");
  KYT_MACROS_STATE.OUTPUT_MACRO_FILE = offered.string();
  run({"CREATE MACRO", "YES", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn_showing("STORE MACRO IN: " + offered.string().substr(0, 64)), 1) << [&] {
    std::string all;
    for (const auto& c : screen->calls())
      if (c.op == "text") all += c.text + "\n";
    return all;
  }();
  EXPECT_EQ(drawn("SELECT OUTPUT FILE FOR"), 0);  // no file panel
  EXPECT_TRUE(KYT_MACROS_STATE.STORE_ANSWER);
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);  // EXIT leaves it recording
  // A second CREATE MACRO while recording: the service's warning, the
  // recording goes on, and the played macro ends there: its STOP MACRO is
  // never read.
  play_startup({"CREATE MACRO", "YES", "STOP MACRO", "EXIT"});
  KYT_GUI_MACROS(status);
  EXPECT_TRUE(wrote("WARNING: Output macro file is already open"));
  EXPECT_TRUE(wrote("Macro automatically terminated"));
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  status = ST_GOOD();
  run({"STOP MACRO", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
  EXPECT_EQ(contents(offered).rfind(kHeader, 0), 0u);
}

// An item refused while a macro is recorded is taken out of the recording
// with its answers, as the player would refuse it there; the choices
// around it stay as made.
TEST_F(MacrosMenu, ARefusedItemIsTakenOutOfTheRecording) {
  const auto recorded = scratch("recorded.mac"), log = scratch("open.log");
  const auto other = scratch("other.log");
  run({"OPEN LOG FILE", "NO", log.string(), "CREATE MACRO", "NO", recorded.string(), "?", "O.K.",
       "EXIT"});
  ASSERT_TRUE(IO_DBDB.LOG_OPEN && IO_DBDB.MACRO_RECORDING) << console.output();
  click_item(0);  // EXIT, once the refusal has ended the played macro
  run({"OPEN LOG FILE", "NO", other.string(), "EXIT"});
  EXPECT_TRUE(wrote("WARNING: Log file is already open"));
  status = ST_GOOD();
  IO_DBDB.SCRIPT_FAILED = false;
  run({"HELP", "O.K.", "STOP MACRO", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(contents(recorded),
            kHeader + "?\nO.K.\nEXIT\nEXIT\nHELP\nO.K.\n%!*\\ END OF IO MACRO FILE\n");
}

// A log opened here is the one log: EXIT keeps it open, and the keyboard's
// CLOSE LOG closes it.
TEST_F(MacrosMenu, TheLogOpenedHereIsTheKeyboardsLog) {
  const auto log = scratch("session.log");
  run({"OPEN LOG FILE", "NO", log.string(), "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(IO_DBDB.LOG_OPEN);
  EXPECT_EQ(KYT_MACROS_STATE.LOG_FILE, log.string());
  EXPECT_TRUE(std::filesystem::exists(log));
  play({"CLOSE LOG", "EXIT"});
  KYT_KEYBOARD(true, session_, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);
  EXPECT_FALSE(wrote("WARNING: Log file is not open"));

  // Opened and closed in the menu; a second CLOSE does nothing.
  run({"OPEN LOG FILE", "YES", "CLOSE LOG FILE", "CLOSE LOG FILE", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);
  EXPECT_TRUE(KYT_MACROS_STATE.LOG_ANSWER);
}

// CREATE MACRO onto the open log is refused with the reason, and the name
// offered next time is still the one offered before, not the log.
TEST_F(MacrosMenu, ARefusedNameIsNotOfferedAgain) {
  const auto first = scratch("first.mac"), log = scratch("work.log");
  KYT_MACROS_STATE.OUTPUT_MACRO_FILE = first.string();
  KYT_MACROS_STATE.LOG_FILE = log.string();
  run({"OPEN LOG FILE", "YES", "EXIT"});
  ASSERT_TRUE(IO_DBDB.LOG_OPEN);
  click_item(0);  // EXIT, should the played lines end early
  run({"CREATE MACRO", "NO", log.string(), "O.K.", "EXIT"});
  EXPECT_TRUE(wrote("it is the log file being written")) << console.output();
  EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
  EXPECT_EQ(KYT_MACROS_STATE.OUTPUT_MACRO_FILE, first.string());
  EXPECT_EQ(contents(log).find("BEGINNING OF GUI MACRO FILE"), std::string::npos);
  IO_DBDB.OUTPUT_FAILED = false;
  IO_DBDB.SCRIPT_FAILED = false;
  status = ST_GOOD();
}

// While a macro is being recorded (or a log written) another file chosen
// opens nothing: the recording goes on into its file, which STOP MACRO
// then offers to run, and the log stays the one open.
TEST_F(MacrosMenu, AFileChosenWhileOneIsOpenIsNotTaken) {
  const auto first = scratch("first.mac"), second = scratch("second.mac");
  const auto log = scratch("first.log"), other_log = scratch("second.log");
  KYT_MACROS_STATE.OUTPUT_MACRO_FILE = first.string();
  KYT_MACROS_STATE.LOG_FILE = log.string();
  run({"CREATE MACRO", "YES", "OPEN LOG FILE", "YES", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // Each refusal ends the played macro: the line after it is never read.
  play_startup({"CREATE MACRO", "NO", second.string(), "STOP MACRO", "EXIT"});
  KYT_GUI_MACROS(status);
  EXPECT_TRUE(wrote("WARNING: Output macro file is already open"));
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  status = ST_GOOD();
  play_startup({"OPEN LOG FILE", "NO", other_log.string(), "CLOSE LOG FILE", "EXIT"});
  KYT_GUI_MACROS(status);
  EXPECT_TRUE(wrote("WARNING: Log file is already open"));
  EXPECT_TRUE(IO_DBDB.LOG_OPEN);
  status = ST_GOOD();
  run({"STOP MACRO", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_FALSE(std::filesystem::exists(other_log));
  EXPECT_EQ(KYT_MACROS_STATE.OUTPUT_MACRO_FILE, first.string());
  EXPECT_EQ(KYT_MACROS_STATE.INPUT_MACRO_FILE, first.string());
  EXPECT_EQ(KYT_MACROS_STATE.LOG_FILE, log.string());
  EXPECT_EQ(contents(first).rfind(kHeader, 0), 0u);
  EXPECT_TRUE(IO_DBDB.LOG_OPEN);
}

// Macros do not nest: RUN MACRO inside a played macro takes the file name
// recorded after it and plays nothing; one warning line says why, the run
// counts it, and the played macro ends there, as at any command of a
// script that fails: its next line is never read.
TEST_F(MacrosMenu, RunMacroInsideAPlayedMacroEndsIt) {
  const auto inner = scratch("inner.mac");
  std::ofstream(inner) << kHeader << "HELP\nO.K.\n%!*\\ END OF IO MACRO FILE\n";
  IO_DBDB.SCRIPT_FAILED = false;
  play_startup({"RUN MACRO", inner.string(), "?", "O.K.", "EXIT"});
  KYT_GUI_MACROS(status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(drawn("RUN MACRO: Run a macro once"), 0);  // the "?" after it
  EXPECT_EQ(drawn("        Welcome to the KYTRO Macros"), 0);
  EXPECT_EQ(KYT_MACROS_STATE.INPUT_MACRO_FILE, inner.string());
  EXPECT_TRUE(wrote("WARNING: The macro " + inner.string() +
                    " is not played: a macro cannot be run from a macro or the command stream"))
      << console.output();
  EXPECT_TRUE(wrote("Macro automatically terminated."));
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
}

// A log or macro file that will not open: its box, one line naming it with
// the system's reason, the run counts it, and a played macro ends there
// (the "?" after it is never read); nothing is opened.
TEST_F(MacrosMenu, FilesThatWillNotOpenAreNamedAndEndAPlayedMacro) {
  struct Case {
    const char* item;
    const char* box;
  };
  const Case cases[] = {{"OPEN LOG FILE", "PROBLEM OPENING FILE FOR THE LOG"},
                        {"CREATE MACRO", "PROBLEM OPENING FILE FOR THE MACRO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const std::string nowhere = (scratch("missing_folder") / "x.out").string();
    console.clear();
    screen->wipe();
    IO_DBDB.OUTPUT_FAILED = false;
    play_startup({c.item, "NO", nowhere, "?", "O.K.", "EXIT"});
    KYT_GUI_MACROS(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(drawn(c.box), 1);
    EXPECT_TRUE(wrote("WARNING: Error in opening file " + nowhere + ": No such file or directory"))
        << console.output();
    EXPECT_TRUE(wrote("Macro automatically terminated."));
    EXPECT_EQ(drawn("RUN MACRO: Run a macro once"), 0);
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    EXPECT_FALSE(IO_DBDB.LOG_OPEN);
    EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
    IO_DBDB.OUTPUT_FAILED = false;
    IO_DBDB.STARTUP_MACRO_FAILED = false;
  }
}

// While a sequence runs, the end of a played macro starts its next pass
// here (RUN SEQUENCE): the passes go on until the sequence ends.
TEST_F(MacrosMenu, TheEndOfAPassStartsTheNextPass) {
  const auto macro = scratch("pass.mac");
  std::ofstream(macro) << kHeader << "?\nO.K.\n%!*\\ END OF IO MACRO FILE\n";
  KYT_MACROS_STATE.INPUT_MACRO_FILE = macro.string();
  run({"EXIT"});  // the menu whose EXIT the user clicks at the end
  IO_DBDB.SEQUENCE_RUNNING = true;
  play({"?", "O.K."});
  click_item(0);
  KYT_GUI_MACROS(status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("INFO: *** END OF SEQUENCE ***"));
  EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
  EXPECT_GE(drawn("RUN MACRO: Run a macro once"), 1);
}

// A pass whose macro is refused a line that would need a macro of its own
// (RUN MACRO, RUN SEQUENCE) ends with the sequence playing it, in one line:
// the next choice starts no further pass, and the run counts it.
TEST_F(MacrosMenu, ARefusalInAPassEndsTheSequence) {
  const auto inner = scratch("inner.mac");
  std::ofstream(inner) << kHeader << "HELP\nO.K.\n%!*\\ END OF IO MACRO FILE\n";
  const std::vector<std::vector<std::string>> passes = {
      {"RUN MACRO", inner.string(), "?", "O.K."}, {"RUN SEQUENCE", "?", "O.K."}};
  for (const auto& pass : passes) {
    SCOPED_TRACE(pass[0]);
    run({"EXIT"});  // the menu whose EXIT the user clicks at the end
    console.clear();
    screen->wipe();
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_DBDB.SCRIPT_FAILED = false;
    play(pass);
    click_item(0);
    KYT_GUI_MACROS(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    const std::string out = console.output();
    const std::string ended = "ERROR: A command failed during a sequence. Sequence terminated.";
    EXPECT_NE(out.find(ended), std::string::npos) << out;
    EXPECT_EQ(out.find("Sequence terminated"), out.rfind("Sequence terminated")) << out;
    EXPECT_FALSE(wrote("Sequence counter value")) << out;
    EXPECT_FALSE(wrote("Error in opening file")) << out;
    EXPECT_FALSE(IO_DBDB.SEQUENCE_RUNNING);
    EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    EXPECT_EQ(drawn("RUN MACRO: Run a macro once"), 0);  // the "?" after the refusal
    EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
  }
  IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
}

// The macro the user runs here is held while it plays: a log or a
// recording its lines open on it, by its name or through a link (symbolic
// or hard), is refused in one line, counted, and the macro ends there; the
// file is kept byte for byte.
TEST_F(MacrosMenu, TheMacroRunHereIsNeverWrittenWhileItPlays) {
  const auto macro = scratch("run.mac"), soft = scratch("soft.mac"), hard = scratch("hard.mac");
  for (const char* item : {"OPEN LOG FILE", "CREATE MACRO"}) {
    for (const auto& name : {macro, soft, hard}) {
      SCOPED_TRACE(std::string(item) + " " + name.string());
      std::filesystem::remove(soft);
      std::filesystem::remove(hard);
      std::ofstream(macro) << kHeader << item << "\nNO\n" << name.string()
                           << "\n?\nO.K.\n%!*\\ END OF IO MACRO FILE\n";
      const std::string text = contents(macro);
      std::filesystem::create_symlink(macro, soft);
      std::filesystem::create_hard_link(macro, hard);
      run({"EXIT"});  // the menu whose items the user clicks
      console.clear();
      screen->wipe();
      IO_DBDB.OUTPUT_FAILED = false;
      IO_DBDB.SCRIPT_FAILED = false;
      KYT_MACROS_STATE.INPUT_MACRO_FILE = macro.string();
      click_item(5);  // RUN MACRO
      screen->push_key(13);  // the file offered
      click_item(0);  // EXIT, once the macro has ended
      KYT_GUI_MACROS(status);
      EXPECT_EQ(status, ST_GOOD()) << console.output();
      const std::string said = console.output();
      const std::string line =
          "Error in opening file " + name.string() + ": it is the macro file being played";
      EXPECT_NE(said.find(line), std::string::npos) << said;
      EXPECT_EQ(said.find(line), said.rfind(line)) << said;
      EXPECT_EQ(drawn("RUN MACRO: Run a macro once"), 0);  // the "?" after it
      EXPECT_EQ(contents(macro), text);
      EXPECT_TRUE(std::filesystem::is_symlink(soft));
      EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
      EXPECT_TRUE(IO_DBDB.SCRIPT_FAILED);
      EXPECT_FALSE(IO_DBDB.LOG_OPEN);
      EXPECT_FALSE(IO_DBDB.MACRO_RECORDING);
      EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
    }
  }
  IO_DBDB.OUTPUT_FAILED = IO_DBDB.SCRIPT_FAILED = IO_DBDB.STARTUP_MACRO_FAILED = false;
}

TEST(MacrosMenuTexts, ItemsAndHelp) {
  EXPECT_EQ(kyt_gui_macros_items().size(), 9u);
  EXPECT_EQ(kyt_gui_macros_help().size(), 9u);
  const auto& text = kyt_gui_macros_help_text();
  EXPECT_EQ(text.size(), 79u);
  for (const auto& line : text) EXPECT_LE(line.size(), 48u) << line;
}

}  // namespace
