// The question before an output file is written over (see
// gs_output_question.h).
#include "gs_output_question.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "gs_entry.h"
#include "gs_passing_box.h"
#include "io.h"

namespace {

// Set when an output was given up at a question of gs_may_write_output.
bool g_declined = false;

// Asks the user the question TITLE about NAME (NO the default): true for
// YES.  The answer stays out of a macro being recorded: played back, the
// macro is not asked this question, and its next answer would go astray.
bool ask_replace(bool gui, const std::string& title, const std::string& name,
                 const std::string& what, int& status) {
  const std::vector<std::string> prompt = {
      name, what, "Enter \"YES\" to replace it with the output, \"NO\" to keep it."};
  const std::vector<std::string> help = {"Enter \"YES\" or \"NO\""};
  bool replace = false;
  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = false;
  if (gui)
    GS_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt, 1, help, replace,
            status);
  else
    IO_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt, 1, help, replace,
            status);
  IO_DBDB.MACRO_RECORDING = recording;
  // CANCEL ends the output: the file is kept, and, unlike after a NO, no
  // name is offered again.
  const bool cancelled = status == kStatusUserEscape;
  if (cancelled) st_reset(status);
  if (status != kStatusGood || replace) return replace && status == kStatusGood;
  g_declined = !cancelled;
  gs_say_line(gui, "INFO: Nothing was written: " + name + " is kept as it was", status);
  return false;
}

}  // namespace

void gs_say_line(bool gui, const std::string& line, int& status) {
  if (gui)
    gs_result_line(line, status);
  else
    IO_WRITE(line, status);
}

bool gs_take_declined_output() {
  const bool declined = g_declined;
  g_declined = false;
  return declined;
}

bool gs_may_write_output(bool gui, std::string_view input_file, std::string_view output_name,
                         int& status) {
  if (status != kStatusGood) return false;
  const std::string name = io_trim(output_name);
  // A script's name is translated by its writer alone (a name that cannot
  // be is said once).
  if (IO_DBDB.MACRO_INPUT && !io_is_kept_input(name)) return true;
  std::string output_path;
  int output_trans = 0;
  IO_TRANS_PATH(name, output_trans, output_path, status);
  if (status != kStatusGood) return false;
  // An input being processed (io_replace.h) is refused, whoever answers:
  // no YES and no script's name writes over it.
  if (output_trans == 0 && io_is_kept_input(output_path)) {
    g_declined = true;
    gs_say_line(gui, "WARNING: Nothing was written: " + name + " is an input file being processed",
                status);
    return false;
  }
  if (IO_DBDB.MACRO_INPUT) return true;
  if (output_trans != 0) return true;
  std::error_code error;
  if (!io_trim(input_file).empty()) {
    std::string input_path;
    int input_trans = 0;
    IO_TRANS_PATH(io_trim(input_file), input_trans, input_path, status);
    if (status != kStatusGood) return false;
    if (input_trans == 0 && std::filesystem::equivalent(input_path, output_path, error))
      return ask_replace(gui, "REPLACE THE INPUT FILE " + name + "?", name,
                         "is the file the current data were read from.", status);
  }
  // Another file of the name: asked about in the window, where the name is
  // offered and a click takes it.  Devices and pipes are no files to keep.
  if (gui && std::filesystem::is_regular_file(output_path, error))
    return ask_replace(gui, "FILE EXISTS: REPLACE " + name + "?", name, "exists already.",
                       status);
  return true;
}
