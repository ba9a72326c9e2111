// The questions before an output file is written over, as the window puts
// them (see gs_output_question.h).
#include "gs_output_question.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "gs_entry.h"
#include "gs_passing_box.h"
#include "io.h"

namespace {

bool ask_in_window(const std::string& title, const std::vector<std::string>& prompt,
                   const std::vector<std::string>& help, int& status) {
  bool replace = false;
  GS_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt,
          static_cast<int>(help.size()), help, replace, status);
  return replace;
}

}  // namespace

GsWindowOutputQuestion::GsWindowOutputQuestion()
    : IoOutputQuestion(ask_in_window, [](const std::string& line, int& status) {
        gs_result_line(line, status);
      }) {}

void gs_say_line(bool gui, const std::string& line, int& status) {
  if (gui)
    gs_result_line(line, status);
  else
    IO_WRITE(line, status);
}

bool gs_take_declined_output() { return io_take_declined_output(); }

bool gs_may_write_output(bool gui, std::string_view output_name, int& status) {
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
    io_note_declined_output();
    gs_say_line(gui, "WARNING: Nothing was written: " + name + " is an input file being processed",
                status);
    return false;
  }
  if (IO_DBDB.MACRO_INPUT || output_trans != 0 || !gui) return true;
  // Another file of the name: asked about in the window, where the name is
  // offered and a click takes it.  Devices and pipes are no files to keep;
  // the current data's file is asked about by its replacement.
  std::error_code error;
  if (!std::filesystem::is_regular_file(output_path, error) || io_replacement_asks(output_path))
    return true;
  const GsWindowOutputQuestion window;
  return io_ask_replace("FILE EXISTS: REPLACE " + name + "?", name, "exists already.", status);
}
