// Files replaced whole or not at all (see io_replace.h).
#include "io_replace.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <climits>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io_output_guard.h"
#include "internal/io_replace_guard.h"
#include "io_data_files.h"
#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_macro.h"
#include "io_prompts.h"
#include "io_status.h"

namespace {

constexpr std::string_view kMark = ".kytro-";
// The digits kept for a process number in a shortened temporary name (the
// largest process number the system gives has seven).
constexpr std::size_t kPidDigits = 7;
// The most digits a process number in a temporary name is read with.
constexpr std::size_t kPidDigitsRead = 9;
// The characters mkstemp puts in place of its six "X".
constexpr std::size_t kUniqueChars = 6;
// "." + mark + "-XXXXXX": what a temporary name adds to the target's.
constexpr std::size_t kTemporaryExtra = 1 + kMark.size() + 1 + 6;
// Links followed before a chain of them counts as a loop (the system's own
// limit).
constexpr int kMaxLinks = 40;

// Removes the temporary files of the target whose temporary names carry
// STEM in FOLDER, left by processes that no longer run.
void remove_stale(const std::filesystem::path& folder, std::string_view stem) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::optional<IoTemporaryName> parts = io_replacement_temporary(name);
    if (!parts || parts->stem != stem) continue;
    const auto pid = static_cast<pid_t>(parts->pid);
    if (pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code ignored;
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

// Follows PATH while it is a symbolic link: the name a write through it
// goes to (which need not exist: a dangling link's target is made).  0, or
// ELOOP for links that lead round in a circle (or too far).
int follow_links(const std::string& path, std::string& target) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = current;
      return 0;
    }
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) {
      target = current;
      return 0;
    }
    const std::string link(buffer.data(), static_cast<std::size_t>(n));
    if (link.front() == '/') {
      current = link;
    } else {
      const std::size_t slash = current.find_last_of('/');
      current = slash == std::string::npos ? link : current.substr(0, slash + 1) + link;
    }
  }
  return ELOOP;
}

// The longest name FOLDER takes.
std::size_t name_max(const std::filesystem::path& folder) {
  const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

// The part of the target's name NAME that its temporary names carry: the
// whole name where the temporary name fits the folder, else its beginning,
// cut so that the temporary name is no longer than NAME itself (it fits
// wherever NAME fits).
std::string temporary_stem(const std::string& name, const std::filesystem::path& folder,
                           std::size_t folder_length) {
  const std::size_t longest = kTemporaryExtra + kPidDigits + name.size();
  if (longest <= name_max(folder) && folder_length + 1 + longest < PATH_MAX) return name;
  const std::size_t extra = kTemporaryExtra + kPidDigits;
  return name.size() > extra ? name.substr(0, name.size() - extra) : std::string();
}

// The temporary files being written, removed when a signal ends the
// program before they are committed.  Written only outside the handler;
// the handler reads a slot only while it is marked in use.
constexpr int kSlots = 16;
struct PendingFile {
  volatile std::sig_atomic_t in_use = 0;
  char path[PATH_MAX] = {};
};
PendingFile g_pending[kSlots];
constexpr int kCleanedSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[std::size(kCleanedSignals)];

// The steps held (see HeldSignals) under way in any thread, and a signal
// that came to another thread meanwhile, left to the holder to raise.
std::atomic<int> g_holding{0};
std::atomic<int> g_deferred{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void remove_pending_and_reraise(int signal_number) {
  // A thread that does not hold the signals off takes them while another
  // is in a held step: the signal waits for the step's end, as it would
  // in the holding thread.
  if (g_holding.load() > 0) {
    g_deferred.store(signal_number);
    if (g_holding.load() > 0) return;
    // The step ended meanwhile: whoever takes the signal first raises it.
    if (g_deferred.exchange(0) == 0) return;
  }
  for (PendingFile& file : g_pending)
    if (file.in_use != 0) ::unlink(file.path);
  // The signal then does what it did before: as a rule it ends the program.
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i)
    if (kCleanedSignals[i] == signal_number) ::sigaction(signal_number, &g_previous[i], nullptr);
  ::raise(signal_number);
}

// Holds the three signals off while it lives (they are delivered when it
// ends, whichever thread they came to): over the short steps where a file is made but not yet known to the
// handler, or where the old file stands under the temporary name.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kCleanedSignals) sigaddset(&held, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &held, &previous_);
    g_holding.fetch_add(1);
  }
  ~HeldSignals() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    if (g_holding.fetch_sub(1) != 1) return;
    if (const int signal_number = g_deferred.exchange(0); signal_number != 0)
      ::raise(signal_number);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// Takes the three signals over once (those the program was started to
// ignore stay ignored).
void watch_signals() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  for (std::size_t i = 0; i < std::size(kCleanedSignals); ++i) {
    if (::sigaction(kCleanedSignals[i], nullptr, &g_previous[i]) != 0) continue;
    if (g_previous[i].sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = remove_pending_and_reraise;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(kCleanedSignals[i], &action, nullptr);
  }
}

// The slot of PATH, -1 when every slot is taken (the file is then left to
// the next replacement of its name).
int hold_pending(const std::string& path) {
  std::string full = path;
  if (full.front() != '/') {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    if (!error) full = (here / path).string();
  }
  if (full.size() >= PATH_MAX) return -1;
  watch_signals();
  for (int i = 0; i < kSlots; ++i) {
    if (g_pending[i].in_use != 0) continue;
    std::memcpy(g_pending[i].path, full.c_str(), full.size() + 1);
    g_pending[i].in_use = 1;
    return i;
  }
  return -1;
}

void release_pending(int slot) {
  if (slot >= 0 && slot < kSlots) g_pending[slot].in_use = 0;
}

// The mkstemp template of a temporary name: "." STEM ".kytro-" PID "-XXXXXX".
// io_replacement_temporary reads exactly this form back.
std::string temporary_template(std::string_view stem, long pid) {
  std::string name = ".";
  name.append(stem).append(kMark).append(std::to_string(pid)).append("-");
  return name.append(kUniqueChars, 'X');
}

bool unique_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

namespace {
IoInputsKept* g_inputs_kept = nullptr;
}  // namespace

IoInputsKept::IoInputsKept(const std::vector<std::string>& paths)
    : outer_(g_inputs_kept), paths_(paths) {
  g_inputs_kept = this;
}

IoInputsKept::~IoInputsKept() { g_inputs_kept = outer_; }

bool io_is_kept_input(const std::string& path) {
  for (const IoInputsKept* k = g_inputs_kept; k != nullptr; k = k->outer_)
    for (const std::string& input : k->paths_)
      if (io_same_file(input, path)) return true;
  return false;
}

std::optional<IoTemporaryName> io_replacement_temporary(std::string_view name) {
  // "." stem ".kytro-" digits "-" six letters or digits; the stem may hold
  // the mark itself, the last one is the temporary name's.
  if (name.size() < 1 + kMark.size() + 2 + kUniqueChars || name.front() != '.')
    return std::nullopt;
  const std::size_t mark = name.rfind(kMark);
  if (mark == std::string_view::npos || mark < 1) return std::nullopt;
  const std::string_view rest = name.substr(mark + kMark.size());
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > kPidDigitsRead ||
      rest.size() != dash + 1 + kUniqueChars)
    return std::nullopt;
  long pid = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    pid = pid * 10 + (rest[i] - '0');
  }
  if (pid <= 0) return std::nullopt;
  for (std::size_t i = dash + 1; i < rest.size(); ++i)
    if (!unique_char(rest[i])) return std::nullopt;
  return IoTemporaryName{name.substr(1, mark - 1), pid};
}

IoReplacement::IoReplacement(const std::string& path) : path_(path), target_(path) {
  namespace fs = std::filesystem;
  // A write through a symbolic link goes to the file it names, and the
  // link stays.
  if (const int loop = follow_links(path_, target_); loop != 0) {
    refused_ = true;
    error_ = loop;
    return;
  }
  struct stat info {};
  const bool exists = ::stat(target_.c_str(), &info) == 0;
  // What no replacement takes without a word (a device or a pipe is no
  // file to keep): an input being processed or a file the program writes
  // is refused, whatever the writer asked and answered; the current
  // data's file is asked about.
  if (!exists || S_ISREG(info.st_mode)) {
    // A name the program made from the user's is never asked about.
    const std::string* derived_from = io_derived_from();
    const int refusal =
        io_replacement_refusal(path_, target_, true, derived_from != nullptr,
                               derived_from != nullptr ? *derived_from : std::string());
    if (refusal != 0) {
      refused_ = true;
      error_ = refusal;
      if (refusal != kIoKeptAtQuestion) {
        IO_DBDB.OUTPUT_FAILED = true;
        io_note_refused_output();
      }
      return;
    }
  }
  if (exists && S_ISDIR(info.st_mode)) {
    refused_ = true;
    error_ = EISDIR;
    return;
  }
  if (exists && !S_ISREG(info.st_mode)) return;

  const fs::path target(target_);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const std::string name = target.filename().string();
  if (name.size() > name_max(folder)) {
    refused_ = true;
    error_ = ENAMETOOLONG;
    return;
  }
  const std::string stem = temporary_stem(name, folder, folder.string().size());
  remove_stale(folder, stem);
  std::string pattern = (folder / temporary_template(stem, ::getpid())).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // A signal between the making of the file and its registration would
  // leave it behind: it waits until the handler knows the file.
  HeldSignals held;
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    error_ = errno;
    // A folder that takes no new file from this user, beside a file it may
    // write: written in place.  No room, a missing folder or any other
    // refusal: nothing is written, the old file stays.
    const bool not_permitted = error_ == EACCES || error_ == EPERM;
    if (exists && not_permitted && ::access(target_.c_str(), W_OK) == 0) {
      int status = kStatusGood;
      IO_WRITE("INFO: The folder of " + target_ +
                   " takes no new file; the file is written in place",
               status);
      // The new version goes to a copy in memory first: the old file is
      // touched only once that is complete and there is room for it.
      const int copy = ::memfd_create("kytro-in-place", MFD_CLOEXEC);
      if (copy < 0) {
        error_ = errno;
        refused_ = true;
        return;
      }
      copy_fd_ = copy;
      copy_ = "/proc/self/fd/" + std::to_string(copy);
      watch_signals();
      error_ = 0;
      in_place_ = true;
      return;
    }
    refused_ = true;
    return;
  }
  temporary_.assign(buffer.data());
  pending_ = hold_pending(temporary_);
  // The new file gets the old one's owner and group where the system
  // allows (root rewriting another user's file), and its permissions, or
  // those a new file would have had.
  mode_t mode = 0;
  if (exists) {
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
      // Not permitted: the group alone, where this user belongs to it.
      [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), info.st_gid);
    }
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
}

namespace {
// The replacements held (IoReplacement::hold), linked through their
// held_next_: a plain pointer, which no end of the program destroys before
// a replacement held to the end lets go of it.
IoReplacement* g_held = nullptr;
}  // namespace

void IoReplacement::hold(int error) {
  if (held_ != 0 || refused_) return;
  held_ = error;
  held_name_ = io_held_name(target_);
  held_next_ = g_held;
  g_held = this;
}

void IoReplacement::release() {
  if (held_ == 0) return;
  held_ = 0;
  for (IoReplacement** link = &g_held; *link != nullptr; link = &(*link)->held_next_) {
    if (*link != this) continue;
    *link = held_next_;
    break;
  }
  held_next_ = nullptr;
}

int io_held_refusal(const std::string& target) {
  for (const IoReplacement* held = g_held; held != nullptr; held = held->held_next_)
    if (io_same_file(target, held->held_name_)) return held->held_;
  return 0;
}

IoReplacement::~IoReplacement() {
  release();
  discard();
  if (copy_fd_ >= 0) ::close(copy_fd_);
}

void IoReplacement::discard() {
  unreserve();
  if (temporary_.empty()) return;
  std::remove(temporary_.c_str());
  forget_temporary();
}

IoPairPart IoReplacement::outcome() const {
  switch (placed_) {
    case Placed::kNot:
      break;
    case Placed::kWhole:
      return in_place_ ? IoPairPart::kWritten : IoPairPart::kLeft;
    case Placed::kCut:
      return IoPairPart::kIncomplete;
  }
  return IoPairPart::kLeft;
}

namespace {
// Whether FD's file system has room for SIZE bytes in it beyond what it
// holds already (for file systems that take no reservation).
bool room_for(int fd, const struct stat& info, long long size) {
  struct statvfs space {};
  if (::fstatvfs(fd, &space) != 0) return true;  // not known: the copy tells
  const long long held = static_cast<long long>(info.st_blocks) * 512;
  const long long free = static_cast<long long>(space.f_bavail) *
                         static_cast<long long>(space.f_frsize);
  return size - held <= free;
}
}  // namespace

bool IoReplacement::reserve() {
  if (!in_place_ || placed_ != Placed::kNot || target_fd_ >= 0) return true;
  struct stat copy_info {};
  if (::fstat(copy_fd_, &copy_info) != 0) {
    error_ = errno;
    return false;
  }
  const int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat old_info {};
  if (fd < 0 || ::fstat(fd, &old_info) != 0) {
    error_ = errno;
    if (fd >= 0) ::close(fd);
    return false;
  }
  old_size_ = old_info.st_size;
  new_size_ = copy_info.st_size;
  int error = 0;
  if (new_size_ > 0 && ::fallocate(fd, 0, 0, static_cast<off_t>(new_size_)) != 0) {
    error = errno;
    if (error == EOPNOTSUPP) error = room_for(fd, old_info, new_size_) ? 0 : ENOSPC;
  }
  target_fd_ = fd;
  if (error != 0) {
    unreserve();
    error_ = error;
    return false;
  }
  return true;
}

void IoReplacement::unreserve() {
  if (target_fd_ < 0) return;
  // Room taken beyond the old end (all of it, or what the system gave
  // before it refused) goes again; the old content was never touched.
  struct stat info {};
  if (placed_ == Placed::kNot && ::fstat(target_fd_, &info) == 0 && info.st_size > old_size_)
    [[maybe_unused]] const int ignored = ::ftruncate(target_fd_, static_cast<off_t>(old_size_));
  ::close(target_fd_);
  target_fd_ = -1;
}

bool IoReplacement::put_in_place() {
  if (!in_place_ || placed_ == Placed::kWhole) return true;
  if (!reserve()) return false;
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  std::vector<char> buffer(static_cast<std::size_t>(std::min<long long>(new_size_, kBlock)));
  int error = 0;
  bool cut = false;
  for (long long at = 0; at < new_size_ && error == 0;) {
    const auto want = static_cast<std::size_t>(std::min<long long>(new_size_ - at, kBlock));
    const ssize_t got = ::pread(copy_fd_, buffer.data(), want, static_cast<off_t>(at));
    if (got <= 0) {
      error = got < 0 ? errno : EIO;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t n = ::pwrite(target_fd_, buffer.data() + done,
                                 static_cast<std::size_t>(got - done), static_cast<off_t>(at + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : EIO;
        break;
      }
      cut = true;
      done += n;
    }
    at += got;
  }
  if (error == 0 && new_size_ < old_size_) {
    cut = true;
    if (::ftruncate(target_fd_, static_cast<off_t>(new_size_)) != 0) error = errno;
  }
  if (!cut) {
    unreserve();  // nothing written: the old file as it was
  } else {
    placed_ = Placed::kCut;
    if (::close(target_fd_) != 0 && error == 0) error = errno;
    target_fd_ = -1;
  }
  if (error != 0) {
    error_ = error;
    return false;
  }
  placed_ = Placed::kWhole;
  return true;
}

void IoReplacement::forget_temporary() {
  release_pending(pending_);
  pending_ = -1;
  temporary_.clear();
}

void IoReplacement::refuse(int error) {
  discard();
  refused_ = true;
  in_place_ = false;
  error_ = error;
}

namespace {
IoFilesWritten* g_files_written = nullptr;
// Files put in place together are noted once both are.
bool g_together = false;
}  // namespace

IoFilesWritten::IoFilesWritten() : outer_(g_files_written) { g_files_written = this; }

IoFilesWritten::~IoFilesWritten() { g_files_written = outer_; }

IoFilesWrittenApart::IoFilesWrittenApart() : outer_(g_files_written) { g_files_written = nullptr; }

IoFilesWrittenApart::~IoFilesWrittenApart() { g_files_written = outer_; }

namespace {
// The names put in place, the first of them number g_written_base.
std::vector<std::string> g_written_log;
std::uint64_t g_written_base = 0;
constexpr std::size_t kWrittenLogMax = 4096;
}  // namespace

std::vector<std::string> io_files_written_since(std::uint64_t& mark) {
  const std::uint64_t end = g_written_base + g_written_log.size();
  const std::uint64_t from = std::max(mark, g_written_base);
  std::vector<std::string> names;
  if (from < end)
    names.assign(g_written_log.begin() + static_cast<std::ptrdiff_t>(from - g_written_base),
                 g_written_log.end());
  mark = end;
  return names;
}

namespace {
// Every file put in place in this run, as the rule remembers a file
// (absolute, links resolved), each once, with what it was last written as
// (kIoWrittenInRun, kIoLogOfRun, kIoMacroOfRun) and when (a count that
// grows with each note).  Kept by name, so that a long series of files
// notes each in constant time.
struct WrittenInRun {
  std::uint64_t when = 0;
  int kind = kIoWrittenInRun;
};
std::unordered_map<std::string, WrittenInRun> g_written_in_run;
std::uint64_t g_written_count = 0;
}  // namespace

void io_note_written_as(const std::string& target, int kind) {
  std::string held = io_held_name(target);
  if (held.empty()) return;
  g_written_in_run[std::move(held)] = {++g_written_count, kind};
}

int io_written_in_run(const std::string& target) {
  // The latest note of the file, whatever name it was noted by.
  const WrittenInRun* latest = nullptr;
  for (const auto& [name, w] : g_written_in_run) {
    if ((latest == nullptr || w.when > latest->when) && io_same_file(target, name)) {
      latest = &w;
    }
  }
  if (latest == nullptr) return 0;
  // Still open, it is the one being written.
  if (latest->kind == kIoLogOfRun && IO_DBDB.LOG_OPEN && io_same_file(target, IO_UNITS.log_held))
    return kIoHeldByLog;
  if (latest->kind == kIoMacroOfRun && IO_DBDB.MACRO_RECORDING &&
      io_same_file(target, IO_UNITS.macro_out_held))
    return kIoHeldByMacro;
  return latest->kind;
}

void io_forget_written_in_run() { g_written_in_run.clear(); }

void io_forget_written_in_run(const std::string& target) {
  std::erase_if(g_written_in_run, [&](const auto& w) { return io_same_file(target, w.first); });
}

void io_note_written(const IoReplacement& file) {
  if (g_together) return;
  io_note_written_as(file.target(), kIoWrittenInRun);
  if (g_written_log.size() >= kWrittenLogMax) {
    const std::size_t drop = kWrittenLogMax / 2;
    g_written_log.erase(g_written_log.begin(), g_written_log.begin() + drop);
    g_written_base += drop;
  }
  g_written_log.push_back(file.path());
  for (IoFilesWritten* w = g_files_written; w != nullptr; w = w->outer_)
    w->names_.push_back(file.path());
}

bool IoReplacement::may_commit() {
  // Put in place now: no longer held against the others.
  release();
  // Written directly (a device): nothing to keep.
  if (temporary_.empty() && !in_place_) return true;
  const int refusal = io_replacement_refusal(path_, target_, false);
  if (refusal == 0) return true;
  refuse(refusal);
  IO_DBDB.OUTPUT_FAILED = true;
  io_note_refused_output();
  return false;
}

namespace {
// Two replacements whose targets are one file: both refused, counted.
bool pair_is_one_file(IoReplacement& first, IoReplacement& second) {
  return !first.refused() && !second.refused() && io_same_file(first.target(), second.target());
}
}  // namespace

bool IoReplacement::commit() {
  if (refused_) return false;
  if (in_place_ && placed_ == Placed::kWhole) return true;  // put in place with its partner
  if (!may_commit()) return false;
  if (in_place_) {
    bool placed = false;
    {
      // A signal waits until the old file is whole again or the new one is.
      HeldSignals held;
      placed = placed_ == Placed::kNot && put_in_place();
    }
    if (placed) {
      io_note_written(*this);
    } else if (placed_ == Placed::kCut) {
      int status = kStatusGood;
      IO_WRITE("WARNING: " + path_ + io_outcome_words(IoPairPart::kIncomplete), status);
    }
    return placed;
  }
  if (temporary_.empty()) {
    io_note_written(*this);
    return true;
  }
  const bool moved = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!moved) {
    error_ = errno;
    std::remove(temporary_.c_str());
  } else {
    io_note_written(*this);
  }
  forget_temporary();
  return moved;
}

bool io_commit_together(IoReplacement& first, IoReplacement& second) {
  // The two are noted once both are in place.
  struct Together {
    bool outer = g_together;
    Together() { g_together = true; }
    ~Together() { g_together = outer; }
  };
  std::optional<Together> together(std::in_place);
  const auto both = [&] {
    together.reset();
    io_note_written(first);
    io_note_written(second);
    return true;
  };
  if (pair_is_one_file(first, second)) {
    first.refuse(kIoPairIsOneFile);
    second.refuse(kIoPairIsOneFile);
    IO_DBDB.OUTPUT_FAILED = true;
    io_note_refused_output();
  }
  if (first.refused_ || second.refused_ || !first.may_commit() || !second.may_commit()) {
    first.discard();
    second.discard();
    return false;
  }
  // From the first copy over a file written in place, and from the
  // exchange on, where the old file stands under the temporary name that a
  // signal would remove, the signals wait until both are in place or the
  // old ones are back.
  HeldSignals held;
  // The room for the files written in place is taken before either file
  // is touched; they are copied in before the others are moved.
  if (!first.reserve() || !second.reserve() || !first.put_in_place()) {
    first.discard();
    second.discard();
    return false;
  }
  if (!second.put_in_place()) {
    if (!first.in_place_) first.discard();
    return false;
  }
  if (first.temporary_.empty()) return second.commit() && both();
  // FIRST's new file and the old one trade names, so that the old one can
  // be put back should SECOND fail.
  if (::renameat2(AT_FDCWD, first.temporary_.c_str(), AT_FDCWD, first.target_.c_str(),
                  RENAME_EXCHANGE) != 0) {
    // No old file (or a file system that cannot trade names): moved over.
    const bool no_old_file = errno == ENOENT;
    if (!first.commit()) {
      second.discard();
      return false;
    }
    if (second.commit()) return both();
    if (no_old_file) std::remove(first.target_.c_str());
    return false;
  }
  if (second.commit()) {
    first.discard();  // the old file, under the temporary name
    return both();
  }
  if (std::rename(first.temporary_.c_str(), first.target_.c_str()) == 0) {
    first.forget_temporary();  // the old file back in place
  } else {
    first.discard();
  }
  return false;
}

bool io_prepare_together(IoReplacement& first, IoReplacement& second) {
  // Two names that lead to one file: the one would be written over by the
  // other.
  if (pair_is_one_file(first, second)) {
    first.refuse(kIoPairIsOneFile);
    second.refuse(kIoPairIsOneFile);
    IO_DBDB.OUTPUT_FAILED = true;
    io_note_refused_output();
    return false;
  }
  // A file written in place must open for writing (without truncation:
  // nothing is touched yet).
  for (IoReplacement* one : {&first, &second}) {
    if (one->refused_ || !one->in_place_) continue;
    const int fd = ::open(one->target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
      one->refuse(errno);
    } else {
      ::close(fd);
    }
  }
  if (!first.refused_ && !second.refused_) return true;
  for (IoReplacement* one : {&first, &second})
    if (!one->refused_) one->refuse(0);
  return false;
}

void io_report_pair_outcome(const std::string& data, IoPairPart data_part, IoPairPart header_part,
                            int& status) {
  if (data_part == IoPairPart::kLeft && header_part == IoPairPart::kLeft) {
    IO_WRITE("WARNING: " + data + " and its header file are left as they were", status);
    return;
  }
  IO_WRITE("WARNING: " + data + io_outcome_words(data_part) + "; its header file" +
               io_outcome_words(header_part),
           status);
}

std::string io_outcome_words(IoPairPart part) {
  switch (part) {
    case IoPairPart::kLeft:
      return " is left as it was";
    case IoPairPart::kWritten:
      return " has been written in place";
    case IoPairPart::kIncomplete:
      break;
  }
  return " has been written in place and is incomplete";
}

int io_follow_links(const std::string& path, std::string& target) {
  return follow_links(path, target);
}

std::string io_error_reason(int error) {
  if (error == 0) return "";
  if (error < 0) return ": " + io_rule_reason(error);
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
                              bool asked, bool made, bool own_report) {
  retstat = 1;
  if (!made) out.reset();
  if (status != kStatusGood) {
    out.reset();
    return;
  }
  bool ask = prompt && !asked;
  while (true) {
    // A name given that is refused is not offered again: the one offered
    // before it is.
    const IoOfferedName offered(file_name);
    const bool asked_now = ask;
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
      // A replacement made beforehand for this name (checked with the file
      // it is put in place with) is used as it is.
      if (!out || out->path() != path) out.emplace(path);
      if (!out->refused()) {
        // The fresh temporary file is opened without truncation, by the
        // name the replacement made (however long the folder's name).
        if (io_open_text_unit(unit, out->fresh() ? "UPDATE" : "WRITE", out->name())) {
          retstat = 0;
          return;
        }
        error = unit >= 1 && unit <= 99 ? IO_TEXT_UNITS.error[unit] : EBADF;
      } else if (out->kept()) {
        // Kept at the question before it is replaced: nothing is opened.
        out.reset();
        retstat = -1;
        return;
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
      if (own_report && error >= 0) return;
      return io_report_open_failure(path, error, status);
    }
    // A file the rule keeps is named with the reason before the name is
    // asked again.
    if (error < 0 || error == EPERM) io_report_open_failure(path, error, status);
    // A name asked before the writer's other questions is no longer the
    // last line recorded: the macro is left as it is.
    io_retype_name("WARNING: Error in opening file, Please retype name", status, asked_now);
    if (status != kStatusGood) return;
  }
}

bool io_close_written_unit(int unit) {
  const std::string kept_position = ST_DBPOSITION.position;
  int close_status = kStatusGood;
  io_close_unit(unit, close_status);
  ST_DBPOSITION.position = kept_position;
  return close_status == kStatusGood;
}

bool io_commit_text_replacement(int unit, bool written, IoReplacement& out, int& status) {
  const bool closed = io_close_written_unit(unit);
  if (written && closed && out.commit()) return true;
  int error = IO_TEXT_UNITS.error[unit];
  if (error == 0) error = out.error();
  // The incomplete new file goes at once, whoever keeps the replacement.
  if (out.fresh()) std::remove(out.name().c_str());
  io_report_write_failure(out.path(), error, status);
  return false;
}
