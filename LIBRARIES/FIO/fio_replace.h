// Output files replaced whole or not at all: the replacement of the
// dialogue layer (io_replace.h) under the name the file formats use, which
// itself asks before the file the current data were read from is written
// over, and text files written through it.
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

// The window's question before another file of the name is written over,
// under the name the file formats use: gs_may_write_output
// (gs_output_question.h), asked once the name is chosen.
bool fio_may_write_output(bool gui, std::string_view output_name, int& status);

// While one lives, the graphical writers write NAME, a name chosen
// beforehand (a file of a series: FIO_GUI_OUT with CHOSEN), and ask no name
// of their own.
class FioChosenOutput {
 public:
  explicit FioChosenOutput(const std::string& name);
  ~FioChosenOutput();
  FioChosenOutput(const FioChosenOutput&) = delete;
  FioChosenOutput& operator=(const FioChosenOutput&) = delete;

 private:
  std::string outer_;
};

// A graphical writer's name: the name chosen beforehand when there is one
// (true: it is written as it stands, no name asked, and it is no input to
// compare with), else IO_OUTFILE's proposal from FILE_NAME with EXTENSION,
// or DEFAULT_NAME (false).
bool fio_propose_output_name(std::string_view file_name, std::string_view extension,
                             std::string_view default_name, std::string& name, int& status);

// gs_take_declined_output: true once when the last output was given up at
// that question; the graphical output then offers the name again.
bool fio_take_declined_output();

// After a writer: "INFO: Output in <FORMAT> written to <names>" when it put
// files in place (WRITTEN noted them), in the window too (GUI).
void fio_say_written(bool gui, std::string_view format, const IoFilesWritten& written,
                     int& status);
