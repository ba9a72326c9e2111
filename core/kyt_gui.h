// The graphical interface's top level: the menu of scientific interfaces.
//
// KYT_GUI offers the scientific interfaces (each a sub-menu on the frame of
// kyt_gui_frame.h) and the keyboard interface, and after every choice
// reports a bad status and asks whether to reset it.  The main program runs
// it with GUI true (its last button "EXIT KYTRO" asks for confirmation);
// the keyboard command GUI runs it with GUI false (its last button "EXIT
// MENU" returns to the keyboard prompt without a question).  The keyboard
// interface can be entered from it and it from the keyboard, to any depth.
//
//   KYT_GUI(true, session, status);   // until EXIT KYTRO is confirmed
#pragma once

#include <string>
#include <vector>

#include "kyt_keyboard.h"

// What the main menu keeps for the whole run.
struct KytGuiState {
  bool FIRST_INTERFACE = true;  // no scientific interface entered yet
  bool EXIT_ANSWER = false;     // last answer to the exit confirmation
  bool RESET_ANSWER = false;    // last answer to the status-reset question
  // A bad status reported already (ST_OUT) and not reset since, by a
  // sub-menu before it ended a played macro or by the main menu: it is
  // not reported again, by the main menu or at the run's end.
  int REPORTED_STATUS = 0x80000001;
};
extern KytGuiState KYT_GUI_STATE;

// The 14 buttons and help lines; with GUI false the last reads "EXIT MENU".
std::vector<std::string> kyt_gui_menu_items(bool gui);
std::vector<std::string> kyt_gui_menu_help(bool gui);

// The main menu until EXIT KYTRO is confirmed (GUI true), EXIT MENU (GUI
// false) or the answer NO to the status-reset question (the bad status is
// then returned), or until the run's script has ended (io_script_ended).
// Under a script the reset question takes its answer by the rule of
// kyt_ask_reset_status: a line that answers no YES or NO is the next
// choice.  Status 110001 / 110002 for array dimensions below 1.
void KYT_GUI(bool gui, KytSession& session, int& status);

// The window's status-reset question "Bad "status": RESET "status" ?",
// offering the last answer (KytGuiState::RESET_ANSWER, which keeps the
// answer given); for kyt_ask_reset_status.
void kyt_gui_ask_reset(bool& reset, int& status);

// The help text of the main menu: in a message box in the fixed-width font
// (GUI true) or through the terminal pager.  Nothing unless the status is
// good.
void KYT_GUIHELP(bool gui, int& status);
// Its 101 lines.
const std::vector<std::string>& kyt_gui_help_text();
