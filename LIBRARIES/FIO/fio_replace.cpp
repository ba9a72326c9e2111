// Text files through a replacement (see fio_replace.h).
#include "fio_replace.h"

#include <vector>

#include "gs.h"
#include "io.h"

void fio_ask_text_output_name(std::string& file_name, int& status) {
  io_ask_text_output_name(file_name, status);
}

void fio_open_text_replacement(bool prompt, int unit, std::string& file_name,
                               std::optional<FioReplacement>& out, int& retstat, int& status,
                               bool asked, bool made) {
  io_open_text_replacement(prompt, unit, file_name, out, retstat, status, asked, made);
}

bool fio_commit_text_replacement(int unit, bool written, FioReplacement& out, int& status) {
  return io_commit_text_replacement(unit, written, out, status);
}

namespace {
// The name chosen beforehand while a FioChosenOutput lives (blank: none).
std::string g_chosen_output;
}  // namespace

// outer_ is initialised from the global before the body overwrites it, so a nested object
// remembers the name of the one around it.
FioChosenOutput::FioChosenOutput(const std::string& name) : outer_(g_chosen_output) {
  g_chosen_output = name;
}

// Puts back the enclosing name, or the empty one. This relies on objects ending in the reverse
// order of their creation, as scoped locals do.
FioChosenOutput::~FioChosenOutput() { g_chosen_output = outer_; }

bool fio_propose_output_name(std::string_view file_name, std::string_view extension,
                             std::string_view default_name, std::string& name, int& status) {
  // The chosen name bypasses IO_OUTFILE, so file_name, extension and default_name are ignored and
  // status is left alone.
  if (!g_chosen_output.empty()) {
    name = g_chosen_output;
    return true;
  }
  IO_OUTFILE(0, file_name, extension, default_name, name, status);
  return false;
}

bool fio_take_declined_output() { return gs_take_declined_output(); }

bool fio_may_write_output(bool gui, std::string_view output_name, int& status) {
  return gs_may_write_output(gui, output_name, status);
}

void fio_say_written(bool gui, std::string_view format, const IoFilesWritten& written,
                     int& status) {
  const std::vector<std::string>& names = written.names();
  // A writer that put no file in place, for instance after a refusal or a failure, announces
  // nothing.
  if (names.empty()) return;
  std::string list;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The separator goes before each name but the first, and the last one gets " and ": three
    // names give "a, b and c", two give "a and b".
    if (k > 0) list += k + 1 == names.size() ? " and " : ", ";
    list += names[k];
  }
  gs_say_line(gui, "INFO: Output in " + std::string(io_trim(format)) + " written to " + list, status);
}
