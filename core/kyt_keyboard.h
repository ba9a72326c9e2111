// The keyboard interface: the loop that prompts "Main menu: ENTER COMMAND"
// over the command table (KYT_KEYBOARD) and the interpreter that carries
// one command out (KYT_KEYSUB).
//
// Each pass proposes a default command, reads one command (any unique
// abbreviation), polls the graphics window once, hands the command to the
// interpreter, prints the status report and, for a bad status, asks whether
// to reset it.  A refused command (its precondition failed) writes a
// warning and proposes its remedy; inside a macro or a file sequence it
// also stops the macro or the sequence (not for missing variance arrays).
//
// The end of standard input is the user escape; at the main prompt that
// proposes EXIT, and once input has ended the EXIT counts as confirmed, so
// a job whose input stops without EXIT still shuts down in order.  Input
// that ends inside a command (at any of its questions) leaves the command
// unfinished: a warning says so and the run's exit status is 1.
#pragma once

#include <string>

#include "kyt_arrays.h"

// What the keyboard interface keeps for the whole run.
struct KytKeyboardState {
  std::string command = "INPUT DATA";       // the next default
  std::string DisplayCommand = "IMAGE";     // proposed after data operations
  std::string PrintGraphicsType;            // kind of the last picture drawn
  std::string macro_out_name = "kytro.mac"; // START MACRO's default name
  std::string macro_in_name = "kytro.mac";  // MACRO's and SEQUENCE's
};
extern KytKeyboardState KYT_KEYSTATE;

// The records the main program owns and hands to the interfaces.
struct KytSession {
  ProgramFlags& flags;
  DataDescriptor& data;    // the current data
  DataDescriptor& memory;  // the memory
  ResultVectors& vectors;
};

// The keyboard interface.  GUI: entered from the graphical main menu (EXIT
// then asks no confirmation).  Status 110001 / 110002 for array dimensions
// below 1 (nothing asked).
void KYT_KEYBOARD(bool gui, KytSession& session, int& status);

// Carries out COMMAND (a full command name, or "null" after an
// operating-system line) and leaves the next default in it.  A refused
// command sets PRECONDITION and leaves COMMAND unchanged; a confirmed EXIT
// or QUIT clears CONTINUE_LOOP.  Entered with the user escape or the end of
// a macro pass it only sets the status good and proposes "EXIT".
void KYT_KEYSUB(bool gui, std::string& command, int& precondition, bool& continue_loop,
                KytSession& session, int& status);

// Writes the warning of a failed precondition CODE (1 to 6) and puts its
// remedy into COMMAND; inside a macro or a sequence writes the frame that
// ends it (codes 1 to 5).  Under the command stream (codes 1 to 5) one line
// says that the command was not carried out and the stream goes on.
void kyt_report_precondition(int code, std::string& command, int& status);

