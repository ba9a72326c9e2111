// What no replacement takes without a word (see io_replace.h): the one
// rule every IoReplacement consults, and the question it puts.
#include "internal/io_replace_guard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "io_data_files.h"
#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_macro.h"
#include "io_prompts.h"
#include "io_output_guard.h"
#include "io_replace.h"
#include "io_status.h"

namespace {

// The files the current data were read from, translated and absolute.
std::vector<std::string> g_data_files;
// The files the data in the memory were read from, and the fingerprint of
// the data they came with (none known: the memory's data come from the
// current data's files).
std::vector<std::string> g_memory_files;
std::optional<std::uint64_t> g_memory_fingerprint;
const std::string kNoFile;
IoFilesRead* g_files_read = nullptr;
IoDerivedName* g_derived = nullptr;
IoOutputQuestion* g_output_question = nullptr;
IoOfferedName* g_offered = nullptr;
// Set when an output was given up at a question before a file is replaced.
bool g_declined = false;
// Set when the rule has refused an output (a file held open, an input
// kept, a pair that is one file, a derived name onto the data's file).
bool g_refused = false;

// NAME made absolute, links, "." and ".." resolved as far as the path
// exists (blank when it cannot be).
std::string resolved(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path absolute = fs::absolute(name, error);
  if (error) return "";
  const fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal().string() : canonical.string();
}

}  // namespace

bool io_same_file(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {}, second {};
  if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  const std::string resolved_a = resolved(a);
  return !resolved_a.empty() && resolved_a == resolved(b);
}

void io_set_data_file(const std::string& name) {
  g_data_files.clear();
  const std::string trimmed = io_trim(name);
  if (trimmed.empty()) return;
  std::string path;
  int trans = 0, status = kStatusGood;
  IO_TRANS_PATH(trimmed, trans, path, status);
  if (status != kStatusGood || trans != 0) return;
  if (std::string file = resolved(path); !file.empty()) g_data_files.push_back(std::move(file));
}

const std::string& io_data_file() { return g_data_files.empty() ? kNoFile : g_data_files.front(); }

const std::vector<std::string>& io_data_files() { return g_data_files; }

void io_set_data_files(const std::vector<std::string>& files) { g_data_files = files; }

std::uint64_t io_data_fingerprint(const float* data, int xmaxdat, int xnumdat, int ynumdat) {
  // FNV-1a over the values' bit patterns, one value a step and four values
  // in four lanes side by side (EXCHANGE takes two of these on the whole
  // image: a byte a step took a tenth of a second on 4096 x 4096), then
  // over the sizes and the lanes.
  constexpr std::uint64_t kBasis = 14695981039346656037ull, kPrime = 1099511628211ull;
  std::uint64_t lane[4] = {kBasis, kBasis ^ 1u, kBasis ^ 2u, kBasis ^ 3u};
  const auto value = [](const float* at) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, at, sizeof bits);
    return bits;
  };
  if (data != nullptr && xmaxdat >= 1 && xnumdat >= 1 && ynumdat >= 1) {
    const auto n = static_cast<std::size_t>(xnumdat);
    for (int y = 0; y < ynumdat; ++y) {
      const float* row = data + static_cast<std::size_t>(y) * static_cast<std::size_t>(xmaxdat);
      std::size_t x = 0;
      for (; x + 4 <= n; x += 4)
        for (std::size_t k = 0; k < 4; ++k) lane[k] = (lane[k] ^ value(row + x + k)) * kPrime;
      for (; x < n; ++x) lane[x % 4] = (lane[x % 4] ^ value(row + x)) * kPrime;
    }
  }
  std::uint64_t hash = kBasis;
  for (const std::uint64_t word : {static_cast<std::uint64_t>(static_cast<std::uint32_t>(xnumdat)),
                                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(ynumdat)),
                                   lane[0], lane[1], lane[2], lane[3]})
    hash = (hash ^ word) * kPrime;
  return hash;
}

namespace {
// The files of the data in the memory of fingerprint MEMORY.
const std::vector<std::string>& memory_files(std::uint64_t memory) {
  return g_memory_fingerprint == memory ? g_memory_files : g_data_files;
}
}  // namespace

void io_data_files_to_memory(std::uint64_t memory) {
  g_memory_files = g_data_files;
  g_memory_fingerprint = memory;
}

void io_data_files_from_memory(std::uint64_t memory) {
  std::vector<std::string> files = memory_files(memory);
  g_data_files = std::move(files);
}

void io_exchange_data_files(std::uint64_t memory_before, std::uint64_t memory_after) {
  std::vector<std::string> current = memory_files(memory_before);
  g_memory_files = std::move(g_data_files);
  g_memory_fingerprint = memory_after;
  g_data_files = std::move(current);
}

void io_data_files_input(const std::vector<std::string>& before, std::uint64_t memory) {
  if (g_memory_fingerprint == memory) return;
  g_memory_files = before;
  g_memory_fingerprint = memory;
}

void io_forget_data_files() {
  g_data_files.clear();
  g_memory_files.clear();
  g_memory_fingerprint.reset();
}

bool io_is_data_file(const std::string& path) {
  std::error_code error;
  for (const std::string& file : g_data_files)
    if (std::filesystem::exists(file, error) && io_same_file(file, path)) return true;
  return false;
}

IoFilesRead::IoFilesRead() : outer_(g_files_read) { g_files_read = this; }

IoFilesRead::~IoFilesRead() { g_files_read = outer_; }

IoDerivedName::IoDerivedName(const std::string& from) : outer_(g_derived), from_(from) {
  g_derived = this;
}

IoDerivedName::~IoDerivedName() { g_derived = outer_; }

const std::string* io_derived_from() { return g_derived != nullptr ? &g_derived->from_ : nullptr; }

void io_note_file_read(const std::string& path) {
  if (g_files_read == nullptr || path.empty()) return;
  // Only a regular file is a file to keep: not a device, a pipe or the
  // terminal.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const std::string file = resolved(path);
  if (file.empty()) return;
  for (IoFilesRead* read = g_files_read; read != nullptr; read = read->outer_) {
    bool known = false;
    for (const std::string& name : read->names_) known = known || io_same_file(name, file);
    if (!known) read->names_.push_back(file);
  }
}

std::string io_held_name(const std::string& target) { return resolved(target); }

bool io_replacement_asks(const std::string& path) {
  return !IO_DBDB.MACRO_INPUT && io_is_data_file(path);
}

IoOutputQuestion::IoOutputQuestion(Ask ask, Say say)
    : outer_(g_output_question), ask_(std::move(ask)), say_(std::move(say)) {
  g_output_question = this;
}

IoOutputQuestion::~IoOutputQuestion() { g_output_question = outer_; }

void io_say_output_line(const std::string& line, int& status) {
  const IoOutputQuestion* q = g_output_question;
  if (q != nullptr && q->say_) return q->say_(line, status);
  IO_WRITE(line, status);
}

void io_note_declined_output() { g_declined = true; }

void io_note_refused_output() { g_refused = true; }

bool io_take_declined_output() { return std::exchange(g_declined, false); }

IoOfferedName::IoOfferedName(std::string& name)
    : outer_(g_offered), name_(name), offered_(name) {
  // Within another watch of the same name, its name offered is this one's.
  for (const IoOfferedName* o = outer_; o != nullptr; o = o->outer_) {
    if (&o->name_ != &name) continue;
    offered_ = o->offered_;
    break;
  }
  g_refused = false;
  g_offered = this;
}

IoOfferedName::~IoOfferedName() {
  g_offered = outer_;
  if (g_refused) name_ = offered_;
}

bool io_ask_replace(const std::string& title, const std::string& name,
                    const std::string& what, int& status) {
  if (status != kStatusGood) return false;
  const std::vector<std::string> prompt = {
      name, what, "Enter \"YES\" to replace it with the output, \"NO\" to keep it."};
  const std::vector<std::string> help = {"Enter \"YES\" or \"NO\""};
  bool replace = false;
  const bool recording = IO_DBDB.MACRO_RECORDING;
  IO_DBDB.MACRO_RECORDING = false;
  const IoOutputQuestion* q = g_output_question;
  const bool keyboard = q == nullptr || !q->ask_;
  if (!keyboard)
    replace = q->ask_(title, prompt, help, status);
  else
    IO_INPL(true, 0, 1, true, title, static_cast<int>(prompt.size()), prompt, 1, help, replace,
            status);
  IO_DBDB.MACRO_RECORDING = recording;
  // CANCEL ends the output: the file is kept and, unlike after a NO, no
  // name is offered again.
  const bool cancelled = status == kStatusUserEscape;
  if (cancelled) st_reset(status);
  if (status == kStatusGood && replace) return true;
  // A question that failed keeps the file too; the line is said all the
  // same.
  int said = kStatusGood;
  g_declined = !cancelled;
  // A macro being recorded notes the file kept after the answers that led
  // here, where its replay, not asked, keeps it too.  The window's writers
  // drop their own rounds instead.
  const bool noted = keyboard && recording && IO_UNITS.macro_out.is_open();
  if (noted) io_macro_record(std::string(kMacroKeptLine) + name, said);
  io_say_output_line("INFO: Nothing was written: " + name + " is kept as it was", said);
  if (noted)
    io_say_output_line("INFO: Recorded in the macro: played back, it keeps " + name + " too",
                       said);
  return false;
}

namespace {
// Whether TARGET is the regular file standard input reads (a command file
// given as "-com < cmds.txt", or the keyboard's lines from a file): the
// same device and inode as descriptor 0.
bool is_standard_input(const std::string& target) {
  struct stat input {}, file {};
  return ::fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode) &&
         ::stat(target.c_str(), &file) == 0 && file.st_dev == input.st_dev &&
         file.st_ino == input.st_ino;
}
}  // namespace

int io_replacement_refusal(const std::string& path, const std::string& target, bool ask,
                           bool derived, const std::string& derived_from) {
  if (io_is_kept_input(target)) return EPERM;
  if (IO_DBDB.LOG_OPEN && io_same_file(target, IO_UNITS.log_held)) return kIoHeldByLog;
  if (IO_DBDB.MACRO_RECORDING && io_same_file(target, IO_UNITS.macro_out_held))
    return kIoHeldByMacro;
  // No macro plays beside the command stream (a start-up macro named with
  // it is never read): its file is held only while its lines are read.
  if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM &&
      io_same_file(target, io_played_macro_held()))
    return kIoHeldByPlayedMacro;
  if (is_standard_input(target)) return kIoHeldByStandardInput;
  if (const int held = io_held_refusal(target); held != 0) return held;
  // A name the user never gave is not asked about: where it leads to the
  // current data's file it is refused, unless the name given is one of
  // those files too (the user rewrites the pair read, asked about the name
  // given).
  if (derived) {
    if (io_is_data_file(target) && !io_is_data_file(derived_from)) return kIoDerivedIsDataFile;
    return 0;
  }
  if (!ask) return 0;
  const std::string name = io_trim(path);
  // A macro recorded where the user kept this file at the question says
  // so on its next line: played back, the file is kept again.  No name is
  // offered again (the macro holds no round given up: a window writer
  // drops the one of a NO, its note with it), so nothing is noted for
  // io_take_declined_output: the output ends, as after the CANCEL that
  // left the note.
  // A file gone since is named as gone: there is nothing to keep.
  if (io_macro_take_kept_line(name)) {
    int said = kStatusGood;
    std::error_code error;
    const bool gone = !std::filesystem::exists(target, error) && !error;
    io_say_output_line("INFO: Nothing was written: " + name +
                           (gone ? ", kept when the macro was recorded, is gone"
                                 : " is kept, as when the macro was recorded"),
                       said);
    return kIoKeptAtQuestion;
  }
  if (!io_replacement_asks(target)) return 0;
  int status = kStatusGood;
  return io_ask_replace("REPLACE THE INPUT FILE " + name + "?", name,
                        "is the file the current data were read from.", status)
             ? 0
             : kIoKeptAtQuestion;
}

int io_held_open(const std::string& path) {
  std::string target;
  if (path.empty() || io_follow_links(path, target) != 0) return 0;
  // The replacement's own refusal short of its question; an input being
  // processed is its caller's to refuse and say.
  const int refusal = io_replacement_refusal(path, target, false);
  return refusal == EPERM ? 0 : refusal;
}

std::string io_rule_reason(int error) {
  switch (error) {
    case kIoKeptAtQuestion:
      return "it was kept at the question";
    case kIoHeldByLog:
      return "it is the log file being written";
    case kIoHeldByMacro:
      return "it is the macro file being recorded";
    case kIoPairIsOneFile:
      return "the data file and its header file are one file";
    case kIoHeldByGraphics:
      return "it is the graphics file being written";
    case kIoHeldByPlayedMacro:
      return "it is the macro file being played";
    case kIoHeldByStandardInput:
      return "it is the file standard input is read from";
    case kIoDerivedIsDataFile:
      return "it is a file the current data were read from";
    case kIoLogOfRun:
      return "it is the log file of this run";
    case kIoMacroOfRun:
      return "it is the macro file recorded in this run";
    case kIoWrittenInRun:
      return "it is a file written in this run";
    default:
      break;
  }
  return "";
}
