// Text files through a replacement (see fio_replace.h).
#include "fio_replace.h"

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
