// What no replacement takes without a word (see io_replace.h): the one
// rule every IoReplacement consults, and the question it puts.
#include "internal/io_replace_guard.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_prompts.h"
#include "io_output_guard.h"
#include "io_replace.h"
#include "io_status.h"

namespace {

// The file the current data were read from, translated and absolute.
std::string g_data_file;
IoOutputQuestion* g_output_question = nullptr;
// Set when an output was given up at a question before a file is replaced.
bool g_declined = false;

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
  g_data_file.clear();
  const std::string trimmed = io_trim(name);
  if (trimmed.empty()) return;
  std::string path;
  int trans = 0, status = kStatusGood;
  IO_TRANS_PATH(trimmed, trans, path, status);
  if (status != kStatusGood || trans != 0) return;
  g_data_file = resolved(path);
}

const std::string& io_data_file() { return g_data_file; }

std::string io_held_name(const std::string& target) { return resolved(target); }

bool io_replacement_asks(const std::string& path) {
  if (IO_DBDB.MACRO_INPUT || g_data_file.empty()) return false;
  std::error_code error;
  return std::filesystem::exists(g_data_file, error) && io_same_file(g_data_file, path);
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

bool io_take_declined_output() { return std::exchange(g_declined, false); }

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
  if (q != nullptr && q->ask_)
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
  io_say_output_line("INFO: Nothing was written: " + name + " is kept as it was", said);
  return false;
}

int io_replacement_refusal(const std::string& path, const std::string& target, bool ask) {
  if (io_is_kept_input(target)) return EPERM;
  if (IO_DBDB.LOG_OPEN && io_same_file(target, IO_UNITS.log_held)) return kIoHeldByLog;
  if (IO_DBDB.MACRO_RECORDING && io_same_file(target, IO_UNITS.macro_out_held))
    return kIoHeldByMacro;
  if (const int held = io_held_refusal(target); held != 0) return held;
  if (!ask || !io_replacement_asks(target)) return 0;
  int status = kStatusGood;
  const std::string name = io_trim(path);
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
    default:
      break;
  }
  return "";
}
