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
// were read from INPUT_FILE.  True at once unless both name the same file
// (the same device and inode, through links and "~"); then the user is
// asked once more, "REPLACE THE INPUT FILE <name>?" with NO the default,
// in the window (GUI) or at the keyboard, and only YES gives true (NO or
// CANCEL leave the input as it is, with the status good).  A name from a
// macro or the command stream is the script's explicit answer: it is
// taken as given and nothing is asked.
bool fio_may_replace_input(bool gui, std::string_view input_file, std::string_view output_name,
                           int& status);
