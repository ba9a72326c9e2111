// The questions before an output file is written over, as the window puts
// them.  The file the current data were read from is asked about by the
// replacement itself (io_replace.h), on every road; the window asks about
// any other file of the name too, once its name is chosen:
//
//   if (!gs_may_write_output(true, name, status)) {
//     if (status == ST_GOOD() && gs_take_declined_output()) ... offer the name again ...
//     return;   // else ended: a fault, or CANCEL
//   }
//   ... write name through a replacement ...
#pragma once

#include <string>
#include <string_view>

#include "io.h"

// Whether the output file OUTPUT_NAME may be written.  In the window (GUI)
// another file of the name is asked about, "FILE EXISTS: REPLACE <name>?",
// NO the default, in the words of the replacement's own question
// (io_ask_replace): NO or CANCEL leave the file as it is, with the status
// good, write "INFO: Nothing was written: <name> is kept as it was" (in the
// window too); a NO notes the name for gs_take_declined_output (the caller
// offers a name again), a CANCEL does not (the output ends there).  The file the
// current data were read from is left to the replacement's question
// ("REPLACE THE INPUT FILE <name>?"), which comes when the file is to be
// written, so that no file is asked about twice.  A name from a macro or
// the command stream is the script's explicit answer: it is taken as given
// and nothing is asked.  A new file is written without a question.  An
// input being processed (an IoInputsKept of io_replace.h holds it) is
// refused with no question, also from a script: "WARNING: Nothing was
// written: <name> is an input file being processed" (in the window too),
// noted for gs_take_declined_output.  In the window a file the program
// holds open for writing (the log, the macro being recorded, the graphics
// file being printed to) is refused at once, before any question whose YES
// could not be kept: "WARNING: Nothing was written to <name>: it is the log
// file being written" in a box and as a result line, counted against the
// run, not noted (the output ends there).  The window's writers ask it
// through their one loop, gs_output_rounds (gs_output_rounds.h).
bool gs_may_write_output(bool gui, std::string_view output_name, int& status);

// True once (the note is cleared) when the last output was given up at one
// of the questions before a file is written over (io_take_declined_output).
bool gs_take_declined_output();

// LINE on the terminal, and in the window too when GUI (gs_result_line).
void gs_say_line(bool gui, const std::string& line, int& status);

// While one lives, the replacement's question (io_replace.h) is put in the
// window's yes/no box and its line is one of the window's result lines:
// the window's menus make one, the keyboard interface inside the window an
// IoOutputQuestion of its own.
class GsWindowOutputQuestion : public IoOutputQuestion {
 public:
  GsWindowOutputQuestion();
};
