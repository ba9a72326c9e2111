// The MACROS / LOG FILE menu of the graphical interface.
//
// From here the user records the choices and values entered in the
// graphical interface into a macro file (CREATE MACRO ... STOP MACRO),
// plays a macro back once (RUN MACRO) or once per file of a numbered
// series (RUN SEQUENCE, KYT_GUI_SEQUENCE), and opens and closes the log
// file.  The recording, playback and log themselves are the dialogue
// services'; this menu chooses the files and starts and stops them.  Unlike
// the scientific menus it shows no data, only a text prompt and its
// buttons.  Recording and the log go on after EXIT until they are stopped;
// the log is closed at the end of the run too.
#pragma once

#include <string>
#include <vector>

// The file names and answers kept for the run.
struct KytMacrosState {
  std::string OUTPUT_MACRO_FILE = "kytro.mac";  // offered by CREATE MACRO
  std::string INPUT_MACRO_FILE = "kytro.mac";   // offered by RUN MACRO and RUN SEQUENCE
  std::string LOG_FILE = "kytro.log";           // offered by OPEN LOG FILE
  bool STORE_ANSWER = false;  // last YES/NO to the offered macro file
  bool LOG_ANSWER = false;    // last YES/NO to the offered log file
};
extern KytMacrosState KYT_MACROS_STATE;

// The menu until EXIT or a bad status other than the user escape.  The
// file the current data were read from is replaced by the log and a
// recorded macro only on a second YES, asked by their replacement as by
// every writer's (io_replace.h).
void KYT_GUI_MACROS(int& status);

// CREATE MACRO: the offered FILE_NAME confirmed or another chosen, then
// recording into it (header of a graphical macro).  A file that cannot be
// opened gives the warning box "PROBLEM OPENING FILE FOR THE MACRO" and
// the status good again; a cancelled panel does nothing.  While a macro is
// being recorded the service refuses with its warning and FILE_NAME stays
// the file being recorded into.  An existing file is replaced only on a
// YES ("FILE EXISTS: REPLACE <name>?", or, for the file the current data
// were read from, "REPLACE THE INPUT FILE <name>?" of its replacement);
// after a NO the name is offered again.
void KYT_OPEN_OUTMACRO(std::string& file_name, int& status);

// OPEN LOG FILE: the same with LOG_FILE ("PROBLEM OPENING FILE FOR THE
// LOG").  While a log is open (from here or the keyboard) it stays the one
// log: "WARNING: Log file is already open" and LOG_FILE unchanged.
void KYT_OPEN_LOG(int& status);

// RUN MACRO: an existing file chosen (offering FILE_NAME) and played back;
// "PROBLEM OPENING MACRO FILE" when it cannot be opened.  Inside a played
// macro the name is taken and that macro plays on (macros do not nest).
void KYT_OPEN_INMACRO(std::string& file_name, int& status);

// The menu's help text: in a message box in the fixed-width font (GUI
// true) or through the terminal pager.  Nothing with a bad status.
void KYT_GUI_MACROSHELP(bool gui, int& status);
const std::vector<std::string>& kyt_gui_macros_help_text();

// The menu's 9 buttons and help lines.
const std::vector<std::string>& kyt_gui_macros_items();
// True when the played macro was recorded in the window and nothing of it
// has been read yet but its next line, a choice of this menu (not "?" or
// HELP, which the main menu has too): the macro begins here, where CREATE
// MACRO started its recording (its first line is mostly the EXIT that left
// this menu).
bool kyt_macro_begins_in_macros_menu();
const std::vector<std::string>& kyt_gui_macros_help();
