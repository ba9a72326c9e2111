// The question before an output file is written over: the one check every
// writer calls once its file's name is chosen, in the window or at the
// keyboard (the file formats reach it as fio_may_write_output).
//
//   if (!gs_may_write_output(true, "", name, status)) {
//     if (status == ST_GOOD() && gs_take_declined_output()) ... offer the name again ...
//     return;   // else ended: a fault, or CANCEL
//   }
//   ... write name ...
#pragma once

#include <string>
#include <string_view>

// Whether the output file OUTPUT_NAME may be written when the current data
// were read from INPUT_FILE (blank: none to compare).  When both name the
// same file (the same device and inode, through links and "~") the user is
// asked once more, "REPLACE THE INPUT FILE <name>?", in the window (GUI)
// or at the keyboard; in the window, another file of the name is asked
// about too, "FILE EXISTS: REPLACE <name>?".  NO is the default, and only
// YES gives true: NO or CANCEL leave the file as it is, with the status
// good, and write "INFO: Nothing was written: <name> is kept as it was" (in
// the window too); a NO notes the name for gs_take_declined_output (the
// caller offers a name again), a CANCEL does not (the output ends there).
// A name from a macro or the command stream is the script's explicit
// answer: it is taken as given and nothing is asked.  A new file is written without a question.
// An input being processed (an IoInputsKept of io_replace.h holds it) is
// refused with no question, also from a script: "WARNING: Nothing was
// written: <name> is an input file being processed" (in the window too),
// noted for gs_take_declined_output.
bool gs_may_write_output(bool gui, std::string_view input_file, std::string_view output_name,
                         int& status);

// True once (the note is cleared) when the last output was given up at one
// of the questions of gs_may_write_output.
bool gs_take_declined_output();

// LINE on the terminal, and in the window too when GUI (gs_result_line).
void gs_say_line(bool gui, const std::string& line, int& status);
