// The questions before an output file is written over, as the window puts
// them (see gs_output_question.h).
#include "gs_output_question.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "gs_display_style.h"
#include "gs_entry.h"
#include "gs_output_rounds.h"
#include "gs_passing_box.h"
#include "gs_prompt.h"
#include "io.h"
#include "io_output_guard.h"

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
    io_note_refused_output();
    gs_say_line(gui, "WARNING: Nothing was written: " + name + " is an input file being processed",
                status);
    return false;
  }
  if (IO_DBDB.MACRO_INPUT || output_trans != 0 || !gui) return true;
  // A file held open for writing is never written over: said at once, in
  // place of a question whose YES could not be kept.
  if (const int held = io_held_open(output_path); held != 0) {
    IO_DBDB.OUTPUT_FAILED = true;
    io_note_refused_output();
    const std::string line = "WARNING: Nothing was written to " + name + io_error_reason(held);
    gs_result_line(line, status);
    const std::string box[] = {line};
    GS_FWARNING(1, 1, box, status);
    return false;
  }
  // Another file of the name: asked about in the window, where the name is
  // offered and a click takes it.  Devices and pipes are no files to keep;
  // the current data's file is asked about by its replacement.
  std::error_code error;
  if (!std::filesystem::is_regular_file(output_path, error) || io_replacement_asks(output_path))
    return true;
  const GsWindowOutputQuestion window;
  return io_ask_replace("FILE EXISTS: REPLACE " + name + "?", name, "exists already.", status);
}

bool gs_output_rounds(const GsOutputRounds& how,
                      const std::function<bool(bool again, std::string& name, int& status)>& choose,
                      const std::function<void(const std::string& name, int& status)>& write,
                      std::string& name, int& status) {
  if (status != kStatusGood) return false;
  std::optional<IoMacroAnswersHeld> answers;
  if (!how.hold_only_while_recording || IO_DBDB.MACRO_RECORDING) answers.emplace();
  // A note left by an earlier output is no answer to this one.
  gs_take_declined_output();
  const GsMenuLayout layout = GS_MENULAYOUT;
  bool chosen = true;
  for (bool again = false;; again = true) {
    // A name chosen that is refused is not offered next time: the one
    // offered before it is.
    const IoOfferedName offered(name);
    if (!choose(again, name, status)) {
      chosen = false;
      break;
    }
    if (status != kStatusGood || (how.blank_ends && SLEN(name) == 0)) break;
    const bool may = !how.ask || gs_may_write_output(how.gui, name, status);
    if (status == kStatusGood && may) write(name, status);
    if (status != kStatusGood) break;
    if (!gs_take_declined_output() || status != kStatusGood || !how.gui || !how.offer_again ||
        io_script_ended())
      break;
    if (answers) answers->drop();
  }
  GS_MENULAYOUT = layout;
  return chosen;
}
