// The keyboard main loop and the precondition reports.

#include "kyt_keyboard.h"

#include <algorithm>
#include <iostream>

#include "io.h"
#include "io_script_ends.h"
#include "kyt_command_table.h"
#include "kyt_gui.h"
#include "kyt_gui_macros.h"
#include "kyt_subsystem_calls.h"
#include "ov.h"
#include "io_data_files.h"

KytKeyboardState KYT_KEYSTATE;

namespace {

constexpr const char* kRuleLine =
    "WARNING---WARNING---WARNING---WARNING---WARNING---WARNING---WARNING--WARNING";

void write_frame(std::string_view message, int& status) {
  IO_WRITE(kRuleLine, status);
  IO_WRITE("", status);
  IO_WRITE(message, status);
  IO_WRITE("", status);
  IO_WRITE(kRuleLine, status);
}

// A played macro whose next line is a choice of the graphical main menu
// was made for the window: with graphics off (no window could open, or
// -nogr) the keyboard menu would refuse its lines one by one, or take them
// for other commands.  It is ended with a message that says so; true when
// it was.
bool macro_needs_window(int& status) {
  std::string line;
  if (!io_macro_next_line(line)) return false;
  const std::string choice = IO_UPPER(line);
  const std::vector<std::string> items = kyt_gui_menu_items(true);
  // "?" and "HELP" are keyboard commands as well.  A macro recorded in the
  // window begins at its MACROS / LOG FILE menu.
  if (choice == "?" || choice == "HELP" ||
      (std::find(items.begin(), items.end(), choice) == items.end() &&
       !kyt_macro_begins_in_macros_menu()))
    return false;
  IO_WRITE("ERROR: The macro needs the graphics window: \"" + choice +
               "\" is a choice of the graphical", status);
  IO_WRITE("       menus, and no window is open (no display, or -nogr).  Macro terminated.",
           status);
  io_abandon_macro(status);
  return true;
}

}  // namespace

void kyt_report_precondition(int code, std::string& command, int& status) {
  switch (code) {
    case kNoData:
      IO_WRITE("WARNING: No data exists at the moment, you must \"INPUT DATA\" or \"CREATE DATA\"",
               status);
      command = "INPUT DATA";
      break;
    case kNoMemoryData:
      IO_WRITE("WARNING: No data is stored in the memory at present, you must use \"STORE\"", status);
      IO_WRITE("         or use \"EXCHANGE\" to put data into the memory", status);
      command = "STORE";
      break;
    case kMemoryNotOverRoi:
      IO_WRITE("WARNING: Memory is not defined throughout region of interest (ROI)", status);
      IO_WRITE("         you can use \"REGION\" or \"ROI\" to re-define the ROI", status);
      command = "REGION";
      break;
    case kNoMemoryArrays:
      IO_WRITE("WARNING: Memory arrays do not exist you must create them with", status);
      IO_WRITE("         \"DIMENSIONS\" (but this will destroy any stored data)", status);
      command = "DIMENSIONS";
      break;
    case kGraphicsOff:
      IO_WRITE("WARNING: Graphics system is turned off. You must \"EXIT\" and restart KYTRO", status);
      command = "EXIT";
      break;
    case kNoVariances:
      IO_WRITE("WARNING: No variance arrays exist at the moment, you must \"EXIT\" and", status);
      IO_WRITE("         restart with error arrays  defined", status);
      command = "EXIT";
      break;
    default:
      return;
  }
  // Not carried out: the command leaves a macro being recorded, whatever
  // the road (its replay would be refused there too).
  io_command_left_out();
  if (code == kNoVariances) return;
  if (IO_DBDB.COMMAND_STREAM) {
    // No macro plays under the command stream, which stays the input.
    IO_WRITE("WARNING: The command was not carried out; the command stream goes on", status);
  } else if (IO_DBDB.MACRO_INPUT) {
    write_frame("ERROR: Bad \"WARNING: occured during a macro. Macro automatically terminated.",
                status);
    io_abandon_macro(status);
  }
  if (IO_DBDB.SEQUENCE_RUNNING) {
    write_frame("ERROR: Bad \"WARNING\" occured during a sequence. Sequence terminated.", status);
    IO_DBDB.SEQUENCE_RUNNING = false;
  }
}

void KYT_KEYBOARD(bool gui, KytSession& session, int& status) {
  constexpr const char* kPos = "Subroutine KYT_KEYBOARD V1.9";
  if (st_bad_entry(status, kPos)) return;
  if (KYT_COM_ARRAYS.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (KYT_COM_ARRAYS.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);

  static const std::vector<std::string> kInstructions = {
      "Please enter one of the available menu choices", "Enter ? for list of menu choices"};
  kyt_status_declined_forget();
  // The question before the current data's file is replaced is put at the
  // keyboard, also when the keyboard interface runs inside the window.
  const IoOutputQuestion keyboard_question;
  KytKeyboardState& k = KYT_KEYSTATE;
  if (!gui) k.PrintGraphicsType = "banner";
  k.command = "INPUT DATA";
  bool continue_loop = true;

  while (continue_loop) {
    int precondition = kPreconditionMet;
    if (k.command == "null") k.command = k.DisplayCommand;
    if (!gui && !session.flags.GRAPHICS && macro_needs_window(status))
      session.flags.COMMAND_FAILED = true;
    // The end of the input at this prompt, between commands, is an orderly
    // end; inside the command that follows it leaves work undone.
    const bool ended = IO_CONSOLE.ended_at_prompt;
    kyt_next_command();
    const bool next_pass = kyt_sequence_pass_due();
    if (!next_pass) {
      const IoMenuReadsCommand reads_command;
      IO_MENU(true, "Main menu: ENTER COMMAND", kNumKeyboardCommands, kyt_command_help_lines(),
              2, kInstructions, kNumKeyboardCommands, kNumKeyboardCommands, kyt_command_names(),
              k.command, status);
    }
    IO_CONSOLE.ended_at_prompt = ended;
    k.command = io_trim(k.command);
    const std::string command_read = k.command;
    {
      int poll_status = kStatusGood;
      bool resized = false;
      OV_INP_RESIZE(1, resized, poll_status);
    }
    if (IO_DBDB.SEQUENCE_RUNNING && (next_pass || status == kStatusSpecialInput)) {
      st_reset(status);
      k.command = "SEQUENCE";
    }
    KYT_KEYSUB(gui, k.command, precondition, continue_loop, session, status);
    kyt_note_unfinished(command_read, ended, session.flags.COMMAND_FAILED);
    if (status != kStatusGood && status != kStatusUserEscape) session.flags.COMMAND_FAILED = true;
    // The status report, and under a bad status the question whether to
    // reset it; no answer (the end of the input) resets as YES would: the
    // next prompt meets the end.
    if (!kyt_submenu_go_on(status)) continue_loop = false;
    kyt_report_precondition(precondition, k.command, status);
  }
  if (gui) IO_WRITE("INFO: Control transferred to graphics window", status);
}
