// The macros and log file menu.

#include "kyt_gui_macros.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

#include "gs.h"
#include "gs_output_rounds.h"
#include "gs_sequence_menu.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "io_script_ends.h"
#include "kyt_gui_frame.h"
#include "kyt_sequence.h"

KytMacrosState KYT_MACROS_STATE;

namespace {

constexpr const char* kPos = "Subroutine KYT_GUI_MACROS V0.3 ";

// The YES/NO question that offers NAME, titled TITLE followed by the first
// TITLE_CHARS characters of the name, and after NO the output file panel
// (PANEL, INFO).  The answer is kept in ANSWER; false when the question or
// the panel was cancelled or failed.
bool choose_output(const std::string& title, std::size_t title_chars, const char* purpose,
                   const std::vector<std::string>& panel, const std::vector<std::string>& info,
                   bool& answer, std::string& name, int& status) {
  const std::string t = (title + name.substr(0, title_chars)).substr(0, 80);
  const std::vector<std::string> prompt = {
      name, purpose, "If this file is appropriate enter \"YES\". If you want ",
      "to use a different file, enter \"NO\"."};
  const std::vector<std::string> help = {"Enter \"YES\" or \"NO\""};
  bool value = answer;
  GS_INPL(true, 0, 1, true, t, 4, prompt, 1, help, value, status);
  if (status != kStatusGood) return false;
  answer = value;
  return answer || kyt_gui_select_file(3, panel, info, name, status);
}

// choose_output, then, when ASK (the output will be written), OPEN of the
// name chosen: an existing file is replaced only on a YES (FILE EXISTS
// here, the current data's file at its replacement, which OPEN makes), and
// after a NO to either the name is offered again, the answers of the round
// given up kept out of a macro being recorded (played back, its name would
// be taken as given).  False when the question or the panel was cancelled
// or failed.
bool choose_writable_output(const std::string& title, std::size_t title_chars,
                            const char* purpose, const std::vector<std::string>& panel,
                            const std::vector<std::string>& info, bool ask, bool& answer,
                            std::string& name,
                            const std::function<void(const std::string&, int&)>& open,
                            int& status) {
  if (!ask) return choose_output(title, title_chars, purpose, panel, info, answer, name, status);
  GsOutputRounds how;
  // A name is always chosen (the default offered, or one from the panel):
  // the open refuses what it cannot take.
  how.blank_ends = false;
  // Only a macro being recorded has answers to hold (one started here
  // records none of these).
  how.hold_only_while_recording = true;
  return gs_output_rounds(
      how,
      [&](bool, std::string& chosen, int& s) {
        return choose_output(title, title_chars, purpose, panel, info, answer, chosen, s);
      },
      open, name, status);
}

// The warning box LINE after a file that would not open; the status is
// good again.
void open_failed(const char* line, int& status) {
  ST_DEF_SYSTEM(status);
  kyt_gui_warning(line, status);
}

}  // namespace

const std::vector<std::string>& kyt_gui_macros_items() {
  static const std::vector<std::string> kItems = {
      "EXIT",         "?",          "HELP",          "CREATE MACRO",  "STOP MACRO",
      "RUN MACRO",    "RUN SEQUENCE", "OPEN LOG FILE", "CLOSE LOG FILE"};
  return kItems;
}

bool kyt_macro_begins_in_macros_menu() {
  std::string line;
  if (!io_macro_recorded_in_window_unread() || !io_macro_next_line(line)) return false;
  const std::string choice = IO_UPPER(line);
  if (choice == "?" || choice == "HELP") return false;
  const std::vector<std::string>& items = kyt_gui_macros_items();
  return std::find(items.begin(), items.end(), choice) != items.end();
}

const std::vector<std::string>& kyt_gui_macros_help() {
  static const std::vector<std::string> kHelp = {
      "EXIT: Exit KYTRO",
      "?: This help on the menu choices",
      "HELP: Help text on the \"MACROS / LOG FILE\" menu",
      "CREATE MACRO: Start recording a macro in a named file",
      "STOP MACRO: Stop recording a macro",
      "RUN MACRO: Run a macro once",
      "RUN SEQUENCE: Run a macro repeatedly e.g. on a file sequence",
      "OPEN LOG FILE: Open and starting recording a session log",
      "CLOSE LOG FILE: Stop recording a session log"};
  return kHelp;
}

void KYT_OPEN_OUTMACRO(std::string& file_name, int& status) {
  if (status != kStatusGood) return;
  // A recording already going keeps its file: the service refuses with its
  // warning, and the name offered stays the one being recorded into.
  const bool recording = IO_DBDB.MACRO_RECORDING;
  std::string name = file_name;
  const auto open = [](const std::string& chosen, int& s) {
    std::string opened = chosen;
    IO_OPEN_OUTMACRO(true, false, opened, s);
  };
  if (!choose_writable_output("STORE MACRO IN: ", 64, "is the default file for storing the macro.",
                              {"SELECT OUTPUT FILE FOR", "STORING THE MACRO"},
                              {"Use the file selection tool to select a directory",
                               "and an output file to contain the macro.",
                               "Normally such a file ends with theextension \".mac\"."},
                              !recording, KYT_MACROS_STATE.STORE_ANSWER, name, open, status))
    return;
  if (recording) IO_OPEN_OUTMACRO(true, false, name, status);
  if (status != kStatusGood) open_failed("PROBLEM OPENING FILE FOR THE MACRO", status);
  if (!recording) file_name = name;
}

void KYT_OPEN_LOG(int& status) {
  if (status != kStatusGood) return;
  KytMacrosState& m = KYT_MACROS_STATE;
  std::string name = m.LOG_FILE;
  const bool open_already = IO_DBDB.LOG_OPEN;
  auto failures_before = IO_DBDB.OUTPUT_FAILED.times;
  bool opened = false;
  std::string tried;
  const auto open = [&](const std::string& chosen, int& s) {
    tried = chosen;
    errno = 0;
    failures_before = IO_DBDB.OUTPUT_FAILED.times;
    IO_OPEN_LOGFILE(false, tried, s);
    opened = true;
  };
  if (!choose_writable_output("SAVE LOG IN: ", 67, "is the default file for saving the log.",
                              {"SELECT OUTPUT FILE FOR", "SAVING THE LOG RECORD"},
                              {"Use the file selection tool to select a directory",
                               "and an output file to contain the log record.",
                               "Normally such a file ends with theextension \".log\"."},
                              !open_already, m.LOG_ANSWER, name, open, status))
    return;
  // The log already open (from here or the keyboard) stays the one log.
  if (open_already) {
    IO_WRITE("WARNING: Log file is already open", status);
    // A played macro ends at the command it could not carry out.
    int local = kStatusGood;
    io_command_refused(local);
    return;
  }
  // The name offered next time: the one tried, unless it was refused (the
  // round then gives back the name offered).
  if (opened) m.LOG_FILE = name;
  // The log is written as the session goes: the line names it at its
  // opening.
  if (status == kStatusGood) {
    if (opened && IO_DBDB.LOG_OPEN)
      gs_result_line("INFO: The session is logged in " + io_trim(tried), status);
    return;
  }
  // Named with the system's reason and counted as any file not written: a
  // played macro ends before its next line.  A log opened whose first line
  // the disk did not take is named so already.
  const int error = errno;
  ST_DEF_SYSTEM(status);
  if (IO_DBDB.OUTPUT_FAILED.times == failures_before)
    io_report_open_failure(io_trim(tried), error, status);
  IO_DBDB.OUTPUT_FAILED = true;
  open_failed("PROBLEM OPENING FILE FOR THE LOG", status);
}

void KYT_OPEN_INMACRO(std::string& file_name, int& status) {
  if (status != kStatusGood) return;
  if (!kyt_gui_select_file(1, {"SELECT MACRO FILE ", "TO RUN"},
                           {"Use the file selection tool to select a directory",
                            "and a macro file to run.",
                            "Normally macro files end with theextension \".mac\"."},
                           file_name, status))
    return;
  // Macros do not nest: inside a played macro the panel has read the name
  // recorded there; nothing is played, and the played macro ends there, as
  // at every command of a script that fails (the command stream reads its
  // next line as the next command).
  if (IO_DBDB.MACRO_INPUT) return io_macro_not_nested(file_name, status);
  IO_OPEN_INMACRO(false, file_name, status);
  if (status != kStatusGood) open_failed("PROBLEM OPENING MACRO FILE", status);
}

void KYT_GUI_MACROS(int& status) {
  if (st_bad_entry(status, kPos)) return;
  KytMacrosState& m = KYT_MACROS_STATE;
  const std::vector<std::string>& items = kyt_gui_macros_items();
  const std::vector<std::string>& help = kyt_gui_macros_help();
  const int n = static_cast<int>(items.size());
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const std::vector<std::string> welcome = kyt_gui_welcome_lines(
      {"WELCOME TO THE MACRO /", "LOG FILE GUI", "Macros can be created",
       "with \"CREATE MACRO\" and", "\"STOP MACRO\" and run", "with \"RUN SEQUENCE\".",
       "A log of the session", "can be created with", "\"OPEN LOG\" and \"CLOSE LOG\""},
      22);
  const std::vector<std::string> title = {"MACROS/LOG FILE MENU"};

  bool go_on = true, update = true;
  while (go_on && status == kStatusGood) {
    if (update) {
      GS_PPROMPT(22, 22, welcome, status);
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 20, 9, status);
      else
        GS_SET_MENULAYOUT(1, 3, 20, 9, status);
      GS_FMENU(1, 1, title, n, n, items, status);
      GS_UPDATE(status);
    }
    update = true;
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    bool script_ended = false;
    {
      const GsSequenceMenu sequence_menu;
      script_ended = gs_menu_loop_choice(n, n, items, 2, input_type, command, x, y, status);
    }
    if (script_ended) break;
    if (command.empty()) command = "null";
    // The end of a pass of a running sequence starts the next pass.
    if (status == kStatusGood && IO_DBDB.SEQUENCE_RUNNING && input_type == kGsMenuNothing)
      command = "RUN SEQUENCE";
    if (status != kStatusGood || input_type == kGsMenuRedraw) {
      // A failed input ends the loop below; a redraw request only redraws.
    } else if (input_type == -2 || input_type == kGsMenuBeside) {
      update = false;
    } else if (command == "null") {
      update = false;
    } else if (command == "EXIT") {
      go_on = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, help, status);
    } else if (command == "HELP") {
      KYT_GUI_MACROSHELP(true, status);
    } else if (command == "CLOSE LOG FILE") {
      IO_CLOSE_LOGFILE(status);
    } else if (command == "CREATE MACRO") {
      KYT_OPEN_OUTMACRO(m.OUTPUT_MACRO_FILE, status);
    } else if (command == "OPEN LOG FILE") {
      KYT_OPEN_LOG(status);
    } else if (command == "RUN MACRO") {
      KYT_OPEN_INMACRO(m.INPUT_MACRO_FILE, status);
    } else if (command == "RUN SEQUENCE") {
      if (!kyt_sequence_refused_in_script(command, status))
        KYT_GUI_SEQUENCE(m.INPUT_MACRO_FILE, status);
    } else if (command == "STOP MACRO") {
      IO_CLOSE_OUTMACRO(status);
      // The macro just recorded is the next one offered to run.
      m.INPUT_MACRO_FILE = m.OUTPUT_MACRO_FILE;
    }
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}

const std::vector<std::string>& kyt_gui_macros_help_text() {
  static const std::vector<std::string> kText = {
      "",
      std::string(8, ' ') + std::string(28, '-'),
      "        Welcome to the KYTRO Macros",
      std::string(23, ' ') + "and Log File Menu",
      std::string(8, ' ') + std::string(28, '-'),
      "",
      "",
      "",
      "!!!!!!!!!!!! NOTE: THIS INTERFACE AND HELP TEXT",
      "!!!!!!!!!!!!       IS UNDER DEVELOPMENT",
      "",
      "The commands here allow you to create a macro",
      "file (CREATE MACRO) and (STOP MACRO) and to",
      "run a macro on a sequence of files",
      "(RUN SEQUENCE).",
      "",
      "The easist manner in which to create a simple",
      "macro is:",
      "",
      "1. Use the \"CREATE MACRO\" button to open a file",
      "",
      "2. Complete the series of analysis operations",
      "   on one file (INPUT, INTEGRATE, OUTPUT, etc.)",
      "   When prompted for text or values always",
      "   enter the value or command, unless you",
      "   are absolutely sure that the default value",
      "   is the one you want. (Defaults can change.)",
      "",
      "3. Use the \"STOP MACRO\" button to close the",
      "   macro.",
      "",
      "4. Use your favourite editor to replace the",
      "   name of the input file by #IN, and the",
      "   name of any output file by #OUT. (Other",
      "   more complicated changes are also",
      "   possible.)",
      "",
      "The macro is now ready to be used.",
      "",
      "",
      std::string(38, ' ') + "COMMANDS",
      std::string(38, ' ') + std::string(10, '-'),
      "",
      "\"EXIT\": exit \"MACROS / LOG FILE\" interface and",
      "return to top Interface/Mode menu.",
      "",
      "\"?\": Brief explanation of available commands.",
      "",
      "\"HELP\": This help text.",
      "",
      "\"CREATE MACRO\": Create a named file to",
      "contain a recording of a series of",
      "operations: a macro.",
      "",
      "\"STOP MACRO\": Stop recording the macro",
      "and close the file.",
      "",
      "\"RUN SEQUENCE\": Run a macro repeatedly",
      "in a series e.g. on a file sequence",
      "",
      "\"OPEN LOG\": Start saving a log of program",
      "output and user input to a named file.",
      "",
      "\"CLOSE LOG\": Close a previously openned",
      "log file.",
      "",
      "",
      "Further help is available within the KYTRO",
      "Reference Manual. This manual is available",
      "by the web from the KYTRO home page URL:",
      "  http://kytro.invalid/",
      "  manual/index.html",
      "",
      std::string(15, '-'),
      "END OF HELP TEXT",
      std::string(15, '-'),
      "",
      "",
      ""};
  return kText;
}

void KYT_GUI_MACROSHELP(bool gui, int& status) {
  kyt_show_help(gui, kyt_gui_macros_help_text(), status);
}
