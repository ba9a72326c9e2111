// Output files replaced whole or not at all: the replacement of the
// dialogue layer (io_replace.h) under the name the file formats use, and
// text files written through it.
#pragma once

#include <optional>
#include <string>

#include "io_files.h"
#include "io_replace.h"

using FioReplacement = IoReplacement;

// The text files of io_replace.h under the names the file formats use.
void fio_open_text_replacement(bool prompt, int unit, std::string& file_name,
                               std::optional<FioReplacement>& out, int& retstat, int& status,
                               bool asked = false, bool made = false);
void fio_ask_text_output_name(std::string& file_name, int& status);
bool fio_commit_text_replacement(int unit, bool written, FioReplacement& out, int& status);
