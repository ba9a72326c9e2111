// Output files replaced whole or not at all (see fio_replace.h).
#include "fio_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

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
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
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
