// Files named to be read that could not be read.
#include "io_unread.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_macro.h"
#include "io_script_ends.h"
#include "io_status.h"

std::string io_read_failure_reason(std::string_view file_name) {
  const std::string name = io_trim(file_name);
  if (name.empty()) return "no file name was given";
  std::string path;
  int retstat = 0;
  int local = kStatusGood;
  IO_TRANS_PATH(name, retstat, path, local);
  if (retstat != 0 || local != kStatusGood) return "the name cannot be translated into a path";
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return std::strerror(EISDIR);
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (in.is_open()) return "";
  return std::strerror(errno != 0 ? errno : ENOENT);
}

bool io_is_folder(std::string_view file_name) {
  return io_read_failure_reason(file_name) == std::strerror(EISDIR);
}

namespace {

// A file named by a script was not read or written, and a line has named
// it: true when the answers come from a script, which gives up.  Under the
// command stream the caller gives up its command, and every menu, the
// keyboard's too, reads the next line as the next command.  A played macro
// takes the road of every failed command of a script: counted and ended;
// the caller's status is its own.
bool script_gives_up() {
  if (!IO_DBDB.MACRO_INPUT) return false;
  if (IO_DBDB.COMMAND_STREAM) {
    io_count_script_failure();
    return true;
  }
  int local = kStatusGood;
  return io_played_macro_failed(local);
}

}  // namespace

bool io_file_not_read(std::string_view file_name, std::string_view reason, int& status) {
  if (st_bad_entry(status, "Subroutine io_file_not_read V0.1 ")) return IO_DBDB.MACRO_INPUT;
  const std::string name = io_trim(file_name);
  // A folder is said to be one, whatever its reader made of what a stream
  // opened on it gave (nothing, or no line it knows).
  if (!reason.empty() && io_is_folder(name)) reason = {};
  if (reason.empty()) {
    // The file did not open: the system says why.
    const std::string why = io_read_failure_reason(name);
    IO_WRITE("WARNING: Error in opening file: " + name + (why.empty() ? "" : ": " + why), status);
  } else {
    IO_WRITE("WARNING: The file " + name + " could not be read: " + std::string(reason), status);
  }
  return io_file_refusal_said(status);
}

bool io_file_refusal_said(int& status) {
  if (st_bad_entry(status, "Subroutine io_file_refusal_said V0.1 ")) return IO_DBDB.MACRO_INPUT;
  ++IO_DBDB.FILES_NOT_READ;
  return script_gives_up();
}

bool io_file_not_opened(std::string_view file_name, int error, int& status) {
  if (st_bad_entry(status, "Subroutine io_file_not_opened V0.1 ")) return IO_DBDB.MACRO_INPUT;
  IO_WRITE("WARNING: Error in opening file: " + io_trim(file_name) +
               (error != 0 ? ": " + std::string(std::strerror(error)) : std::string()),
           status);
  return script_gives_up();
}
