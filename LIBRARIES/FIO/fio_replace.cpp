// Text files through a replacement (see fio_replace.h).
#include "fio_replace.h"

#include <filesystem>
#include <system_error>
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

bool fio_may_replace_input(bool gui, std::string_view input_file, std::string_view output_name,
                           int& status) {
  if (status != kStatusGood) return false;
  if (IO_DBDB.MACRO_INPUT || io_trim(input_file).empty()) return true;
  std::string input_path, output_path;
  int input_trans = 0, output_trans = 0;
  IO_TRANS_PATH(io_trim(input_file), input_trans, input_path, status);
  IO_TRANS_PATH(io_trim(output_name), output_trans, output_path, status);
  if (status != kStatusGood) return false;
  std::error_code error;
  if (input_trans != 0 || output_trans != 0 ||
      !std::filesystem::equivalent(input_path, output_path, error))
    return true;
  const std::string name = io_trim(output_name);
  const std::string title = "REPLACE THE INPUT FILE " + name + "?";
  const std::vector<std::string> prompt = {
      name, "is the file the current data were read from.",
      "Enter \"YES\" to replace it with the output, \"NO\" to keep it."};
  const std::vector<std::string> help = {"Enter \"YES\" or \"NO\""};
  bool replace = false;
  // The answer stays out of a macro being recorded: played back, the macro
  // is not asked this question, and its next answer would go astray.
  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = false;
  if (gui)
    GS_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt, 1, help, replace,
            status);
  else
    IO_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt, 1, help, replace,
            status);
  IO_DBDB.MACRO_RECORDING = recording;
  if (status == kStatusUserEscape) {
    st_reset(status);
    return false;
  }
  return status == kStatusGood && replace;
}
