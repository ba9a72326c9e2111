// Output files replaced whole or not at all (see fio_replace.h).
#include "fio_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "io.h"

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

FioReplacement::FioReplacement(const std::string& path) : target_(path) {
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
  if (fd < 0) return;  // no new file in that folder: write in place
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

FioReplacement::~FioReplacement() {
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool FioReplacement::commit() {
  if (temporary_.empty()) return true;
  const bool moved = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!moved) std::remove(temporary_.c_str());
  temporary_.clear();
  return moved;
}

void fio_open_text_replacement(bool prompt, int unit, std::string& file_name,
                               std::optional<FioReplacement>& out, int& retstat, int& status) {
  retstat = 1;
  out.reset();
  if (status != kStatusGood) return;
  while (true) {
    if (prompt) {
      IO_INPC(true, "FILE NAME", 1, {"Enter Name of file"}, 1, {"Unacceptable input"}, 11,
              file_name, status);
      if (status != kStatusGood) return;
    }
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
    if (SLEN(path) > 0) {
      out.emplace(path);
      std::string name = out->name();
      // The fresh temporary file is opened without truncation.
      IO_OPEN_ASCIIFILE(false, out->fresh() ? "UPDATE" : "WRITE", unit, name, retstat, status);
      if (status != kStatusGood) return;
      if (retstat == 0) return;
      out.reset();
    }
    retstat = 1;
    if (!prompt || IO_DBDB.MACRO_INPUT) IO_DBDB.OUTPUT_FAILED = true;
    if (!prompt) return;
    // A script's next line is no file name: the output ends here.
    if (IO_DBDB.MACRO_INPUT) return IO_WRITE("WARNING: Error in opening file " + file_name, status);
    IO_WRITE("WARNING: Error in opening file, Please retype name", status);
    if (status != kStatusGood) return;
  }
}

bool fio_commit_text_replacement(int unit, bool written, FioReplacement& out) {
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  return written && close_status == kStatusGood && out.commit();
}
