// Sequences: one macro run again and again, each pass with a new value of
// an integer loop counter and of up to 20 internal variables built from it
// (typically the names of the next input and output files of a series).
//
// KYT_SEQUENCE (the keyboard command) asks the loop (start, inclusive end,
// non-zero step in the loop's direction), the macro file (which must begin
// with a macro header) and the variables (name, type, base text, number
// width, arithmetic on the counter, extension), sets the sequence flag of
// IO_DBDB and makes the first pass.  A pass sets "##COUNT" and the
// variables, opens the macro for playback and returns; when the macro ends
// the input hands the keyboard loop the special status, which issues
// SEQUENCE again, and the next call makes the next pass.  A counter past
// the end, or a step that would pass the integer range, ends the sequence
// with "INFO: *** END OF SEQUENCE ***".  COUNT x MULTIPLIER + CONSTANT is
// limited to the integer range before it is rounded.
//
//   std::string macro = "kytro.mac";
//   KYT_SEQUENCE(macro, status);   // definition and first pass
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The keyboard command SEQUENCE (definition or next pass).
void KYT_SEQUENCE(std::string& macro_name, int& status);

// RUN SEQUENCE of the graphical macros menu (definition or next pass): the
// macro and the first and last files of a numbered series are chosen with
// the file selection, the step and the output extension asked in entry
// boxes; each pass sets "##COUNT", "#IN" (the input file) and "#OUT" (the
// input name with the output extension) and opens the macro.  A cancelled
// choice or an escape starts nothing (the status good again).
void KYT_GUI_SEQUENCE(std::string& macro_name, int& status);

// Forgets the definition values both sequence commands keep for the next
// definition in the run (loop, variables, series, step, output extension,
// the data type chosen last): the next definition offers the defaults of a
// new run.
void kyt_sequence_new_run();

// Asks the data type of a variable from a menu; TYPE (i, l, r or s) in/out.
// With USE_CURRENT the default choice follows TYPE, otherwise the choice
// made last.
void KYT_INP_DATATYPE(bool use_current, char& type, int& status);

// The integer a counter value gives with arithmetic: COUNT x MULTIPLIER +
// CONSTANT limited to the integer range, then rounded to the nearest
// integer (halves away from zero).
int kyt_sequence_value(int count, float multiplier, float constant);

// One file selection panel (GS_FILESELECTION, MODE 1 an existing input
// file, 3 an output file) with the title lines PROMPT and the help lines
// INFO, offering NAME; the chosen name replaces NAME.  False, NAME
// unchanged, when the panel was cancelled or failed (see the status).
bool kyt_gui_select_file(int mode, const std::vector<std::string>& prompt,
                         const std::vector<std::string>& info, std::string& name, int& status);

// A sequence plays its macro again and again, and macros do not nest: the
// command COMMAND (SEQUENCE, RUN SEQUENCE) given by a played macro (a
// sequence's own macro too) or the command stream is refused before it
// reads any line: one warning, and the command fails (io_script_refused: a played
// macro ends, the command stream goes on).  True when refused.
bool kyt_sequence_refused_in_script(std::string_view command, int& status);
