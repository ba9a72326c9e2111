// Output files replaced whole or not at all: the replacement of the
// dialogue layer (io_replace.h) under the name the file formats use, and
// text files written through it, and the question before the file the
// current data were read from is written over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "io_files.h"
#include "io_replace.h"

using FioReplacement = IoReplacement;

// The text files of io_replace.h under the names the file formats use.
void fio_open_text_replacement(bool prompt, int unit, std::string& file_name,
                               std::optional<FioReplacement>& out, int& retstat, int& status,
                               bool asked = false, bool made = false);
void fio_ask_text_output_name(std::string& file_name, int& status);
bool fio_commit_text_replacement(int unit, bool written, FioReplacement& out, int& status);

// Whether the output file OUTPUT_NAME may be written when the current data
// were read from INPUT_FILE: the one place where a writer, its name chosen,
// asks before a file is written over.  When both name the same file (the
// same device and inode, through links and "~") the user is asked once
// more, "REPLACE THE INPUT FILE <name>?", in the window (GUI) or at the
// keyboard; in the window, another file of the name is asked about too,
// "FILE EXISTS: REPLACE <name>?".  NO is the default, and only YES gives
// true: NO or CANCEL leave the file as it is, with the status good, write
// "INFO: Nothing was written: <name> is kept as it was" (in the window too)
// and note the name for fio_take_declined_output.  A name from a macro or
// the command stream is the script's explicit answer: it is taken as given
// and nothing is asked.  A new file is written without a question.
bool fio_may_write_output(bool gui, std::string_view input_file, std::string_view output_name,
                          int& status);

// True once (the note is cleared) when the last output was given up at one
// of the questions of fio_may_write_output; the graphical output then
// offers the name again.
bool fio_take_declined_output();

// After a writer: "INFO: Output in <FORMAT> written to <names>" when it put
// files in place (WRITTEN noted them), in the window too (GUI).
void fio_say_written(bool gui, std::string_view format, const IoFilesWritten& written,
                     int& status);
