// Files named to be read that could not be read.
//
// Every reader of a file the user names (an image, a mask, a correction
// file, a spline or look-up table, a parameter or calibrant file, a peak
// list, a macro or sequence) reports a file it could not read through
// io_file_not_read, so that the rule is the same everywhere:
//   - one line names the file and says why: "WARNING: Error in opening
//     file: NAME: REASON" with the system's reason when the file cannot be
//     opened, "WARNING: The file NAME could not be read: REASON" when what it
//     holds is not what was asked for (a folder is always named as one:
//     "...: NAME: Is a directory", as the system says);
//   - when the answers come from a script (the command stream or a played
//     macro) the run counts it (SCRIPT_FAILED, exit status 1);
//   - a played macro ends as at every failed command of a script
//     (io_script_refused: one more line says so; the start-up macro's end
//     winds the run up when standard input is no terminal); under the
//     command stream the caller gives up its command, and the next line is
//     read once, as the next command, by the graphical and the keyboard's
//     menus alike.
// A box in the window may show the failure as well; the line is written all
// the same.  io_open_failed_in_script (io_dialogue.h), the answer of a name
// asked for that did not open, reports through io_file_not_read as well.
#pragma once

#include <string>
#include <string_view>

// The system's reason why FILE_NAME cannot be opened for reading ("No such
// file or directory", "Is a directory", ...); empty when it can.
std::string io_read_failure_reason(std::string_view file_name);

// True when FILE_NAME is a folder: a reader refuses it before it reads
// (io_file_not_read with no reason), so that nothing it makes of a stream
// opened on a folder is said.
bool io_is_folder(std::string_view file_name);

// Reports FILE_NAME as not read (see above): REASON says what is wrong with
// what it holds; empty, the file did not open and the system's reason
// (io_read_failure_reason) is given.  True when the answers come from a
// script, so that the caller gives up instead of asking again.  Every call
// is counted in IO_DBDB.FILES_NOT_READ.
bool io_file_not_read(std::string_view file_name, std::string_view reason, int& status);
// A file its reader refused in lines of its own (a line too long to be
// text, io_line_too_long): counted and, under a script, the same step as
// io_file_not_read (a played macro ends), with no further line naming it.
bool io_file_refusal_said(int& status);
