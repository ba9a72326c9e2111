// Output files replaced whole or not at all.
//
// A writer puts the new version of a file under a temporary name in the
// same folder and moves it over the old one only when every byte has been
// written, so that a failed write (a full disk, a quota, a size limit)
// leaves the old file as it was:
//
//   FioReplacement out(path);
//   IoDirectFile unit;
//   if (!unit.open(out.name(), out.access())) ... error in opening
//   ... write ...
//   const bool written = unit.close() && out.commit();
//
// A name that is no regular file (a device such as /dev/null, a pipe) is
// written directly, and so is a file whose folder takes no new file; a
// symbolic link is followed, so the file it points to is replaced.  The
// temporary file is removed unless committed.
//
// The temporary file is named after the target and the process that writes
// it: ".out.kyt.kytro-1234-XXXXXX" for out.kyt.  One left behind by a
// program that was killed is removed by the next replacement of the same
// file, once no process of that number runs any more.
#pragma once

#include <optional>
#include <string>

#include "io_files.h"

class FioReplacement {
 public:
  explicit FioReplacement(const std::string& path);
  ~FioReplacement();
  FioReplacement(const FioReplacement&) = delete;
  FioReplacement& operator=(const FioReplacement&) = delete;

  // The name to write to.
  const std::string& name() const { return temporary_.empty() ? target_ : temporary_; }
  // Whether that is the new, empty temporary file, which is opened without
  // truncation: truncating even an empty file makes ext4 start writing it
  // out at the close, in the writer's time.  The target itself, written in
  // place, is truncated as usual.
  bool fresh() const { return !temporary_.empty(); }
  // How to open the name for writing: the fresh file without truncation.
  IoDirectFile::Access access() const {
    return fresh() ? IoDirectFile::Access::kUpdate : IoDirectFile::Access::kWrite;
  }
  // Moves the written file into place; false (the temporary file removed,
  // the old file untouched) when that fails.
  bool commit();

 private:
  std::string target_;
  std::string temporary_;  // empty when the target is written directly
};

// Text files through a replacement.  Opens text unit UNIT on the new
// version of FILE_NAME (OUT made for it), asked for first with PROMPT (the
// "FILE NAME" question of IO_OPEN_ASCIIFILE, FILE_NAME offered; the name
// typed comes back).  A failed open writes "WARNING: Error in opening file,
// Please retype name" and asks again at a keyboard; with the answers taken
// from a command stream or a macro, and without PROMPT, it ends with RETSTAT
// 1 and counts against the run (OUTPUT_FAILED); the user escape keeps its
// status.  RETSTAT 0 when open.
void fio_open_text_replacement(bool prompt, int unit, std::string& file_name,
                               std::optional<FioReplacement>& out, int& retstat, int& status);

// Closes UNIT and, when WRITTEN (every line written) and the close wrote
// out the rest, moves the new file into place; false otherwise (the old
// file untouched).
bool fio_commit_text_replacement(int unit, bool written, FioReplacement& out);
