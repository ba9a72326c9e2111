// Files replaced whole or not at all (see io_replace.h).
#include "io_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_prompts.h"
#include "io_status.h"

namespace {

constexpr std::string_view kMark = ".kytro-";

// Removes the temporary files of TARGET in FOLDER left by processes that
// no longer run (".name.kytro-PID-XXXXXX").
void remove_stale(const std::filesystem::path& folder, const std::string& prefix) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // The process number, a "-" and the six characters of mkstemp.
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7) continue;
    pid_t pid = 0;
    bool digits = dash <= 9;
    for (std::size_t i = 0; digits && i < dash; ++i) {
      digits = rest[i] >= '0' && rest[i] <= '9';
      pid = pid * 10 + (rest[i] - '0');
    }
    if (!digits || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

}  // namespace

IoReplacement::IoReplacement(const std::string& path) : target_(path) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_symlink(path, error)) {
    const fs::path resolved = fs::canonical(path, error);
    if (!error) target_ = resolved.string();
  }
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) return;

  const fs::path target(target_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string prefix = "." + target.filename().string() + std::string(kMark);
  remove_stale(folder, prefix);
  std::string pattern = (folder / (prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    error_ = errno;
    // A folder that takes no new file from this user, beside a file it may
    // write: written in place.  No room, a missing folder or any other
    // refusal: nothing is written, the old file stays.
    // A name too long to have a temporary one beside it can never be
    // replaced so, and is written in place alike.
    const bool not_permitted = error_ == EACCES || error_ == EPERM || error_ == ENAMETOOLONG;
    if (exists && not_permitted && ::access(target_.c_str(), W_OK) == 0) {
      int status = kStatusGood;
      IO_WRITE("INFO: The folder of " + target_ +
                   " takes no new file; the file is written in place",
               status);
      error_ = 0;
      return;
    }
    refused_ = true;
    return;
  }
  // The new file gets the old one's permissions, or those a new file would
  // have had.
  mode_t mode = 0;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  temporary_.assign(buffer.data());
}

IoReplacement::~IoReplacement() {
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool IoReplacement::commit() {
  if (refused_) return false;
  if (temporary_.empty()) return true;
  const bool moved = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!moved) {
    error_ = errno;
    std::remove(temporary_.c_str());
  }
  temporary_.clear();
  return moved;
}

std::string io_error_reason(int error) {
  if (error == 0) return "";
  return std::string(": ") + std::strerror(error);
}

void io_report_write_failure(const std::string& path, int error, int& status) {
  IO_WRITE("WARNING: Error in writing file " + path + io_error_reason(error), status);
}

void io_report_open_failure(const std::string& path, int error, int& status) {
  IO_WRITE("WARNING: Error in opening file " + path + io_error_reason(error), status);
}

void io_ask_text_output_name(std::string& file_name, int& status) {
  IO_INPC(true, "FILE NAME", 1, {"Enter Name of file"}, 1, {"Unacceptable input"}, 11, file_name,
          status);
}

void io_open_text_replacement(bool prompt, int unit, std::string& file_name,
                              std::optional<IoReplacement>& out, int& retstat, int& status,
                              bool asked) {
  retstat = 1;
  out.reset();
  if (status != kStatusGood) return;
  bool ask = prompt && !asked;
  while (true) {
    if (ask) {
      io_ask_text_output_name(file_name, status);
      if (status != kStatusGood) return;
    }
    ask = prompt;
    std::string path;
    int trans = 0;
    IO_TRANS_PATH(file_name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans != 0) {
      IO_WRITE("WARNING: Problem translating: ", status);
      IO_WRITE(file_name, status);
      IO_DBDB.OUTPUT_FAILED = true;
      return;
    }
    int error = 0;
    if (SLEN(path) > 0) {
      out.emplace(path);
      if (!out->refused()) {
        std::string name = out->name();
        // The fresh temporary file is opened without truncation.
        IO_OPEN_ASCIIFILE(false, out->fresh() ? "UPDATE" : "WRITE", unit, name, retstat, status);
        if (status != kStatusGood) return;
        if (retstat == 0) return;
        error = IO_TEXT_UNITS.error[unit];
      } else {
        error = out->error();
        if (unit >= 1 && unit <= 99) IO_TEXT_UNITS.error[unit] = error;
      }
      out.reset();
    }
    retstat = 1;
    // A script's next line is no file name: the output ends here.
    if (!prompt || IO_DBDB.MACRO_INPUT) {
      IO_DBDB.OUTPUT_FAILED = true;
      return io_report_open_failure(path, error, status);
    }
    IO_WRITE("WARNING: Error in opening file, Please retype name", status);
    if (status != kStatusGood) return;
  }
}

bool io_commit_text_replacement(int unit, bool written, IoReplacement& out, int& status) {
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  if (written && close_status == kStatusGood && out.commit()) return true;
  int error = IO_TEXT_UNITS.error[unit];
  if (error == 0) error = out.error();
  // The incomplete new file goes at once, whoever keeps the replacement.
  if (out.fresh()) std::remove(out.name().c_str());
  io_report_write_failure(out.target(), error, status);
  return false;
}
