// Dialogue state, message output and the log file.
#include "io_dialogue.h"
#include "io_end_lines_last.h"
#include "internal/io_macro_commands.h"
#include "internal/io_replace_guard.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <utility>

#include "io_files.h"
#include "io_macro.h"
#include "io_replace.h"
#include "io_start_lines.h"
#include "io_script_ends.h"
#include "io_status.h"
#include "io_unread.h"
#include "io_variables.h"
#include "io_data_files.h"

IoDialogueState IO_DBDB;
std::string IO_DBINTERACTIVE(kLineLength, ' ');
int IO_SEPARATORS = 3;
std::string IO_CSEPARATORS = " ,\t";
IoConsole IO_CONSOLE{&std::cin, &std::cout, -1};
IoUnits IO_UNITS;

namespace {


bool trailing_blank(char c) { return c == ' ' || c == '\0' || c == '\t' || c == '\n' || c == '\r'; }

// The lines of the run's start written before the window's sink was set
// (IoStartLinesForWindow), the first kMaxStartLines of them.
constexpr std::size_t kMaxStartLines = 200;
struct StartLines {
  bool holding = false;
  std::vector<std::string> lines;
};
StartLines start_lines;

void stop_holding_start_lines() {
  start_lines.holding = false;
  start_lines.lines.clear();
}

}  // namespace

bool io_console_is_terminal() {
  if (IO_CONSOLE.terminal >= 0) return IO_CONSOLE.terminal != 0;
  return IO_CONSOLE.in == &std::cin && isatty(STDIN_FILENO) != 0;
}

bool io_script_ended() {
  if (IO_DBDB.COMMAND_STREAM) return IO_CONSOLE.in != nullptr && IO_CONSOLE.in->eof();
  return IO_DBDB.STARTUP_MACRO_FAILED && !IO_DBDB.MACRO_INPUT && !io_console_is_terminal();
}

bool io_startup_macro_ran_out() {
  return IO_UNITS.macro_in_ended_startup && !IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM &&
         !io_console_is_terminal();
}

bool io_open_failed_in_script(std::string_view file_name, int& status) {
  if (!IO_DBDB.MACRO_INPUT) return false;
  return io_file_not_read(file_name, "", status);
}

namespace {
bool g_input_answers_for_script = false;  // an IoInputAnswersForScript lives
}  // namespace

IoInputAnswersForScript::IoInputAnswersForScript(bool on) : previous_(g_input_answers_for_script) {
  g_input_answers_for_script = on;
}

IoInputAnswersForScript::~IoInputAnswersForScript() { g_input_answers_for_script = previous_; }

bool io_answer_from_script() { return IO_DBDB.MACRO_INPUT || g_input_answers_for_script; }

void io_count_script_failure() {
  if (io_answer_from_script()) IO_DBDB.SCRIPT_FAILED = true;
}

namespace {

// The IoScriptEndLinesLast living, and the end lines they hold back.
int g_end_lines_held = 0;
std::vector<std::string> g_end_lines;

// A line saying a played macro or a sequence ended: held back while an
// IoScriptEndLinesLast lives.
void end_line(const std::string& line) {
  if (g_end_lines_held > 0) {
    g_end_lines.push_back(line);
    return;
  }
  int local = kStatusGood;
  IO_WRITE(line, local);
}

}  // namespace

IoScriptEndLinesLast::IoScriptEndLinesLast() { ++g_end_lines_held; }

IoScriptEndLinesLast::~IoScriptEndLinesLast() {
  if (--g_end_lines_held > 0) return;
  const std::vector<std::string> lines = std::move(g_end_lines);
  g_end_lines.clear();
  for (const std::string& line : lines) end_line(line);
}

bool io_script_refused(std::string_view what, int& status) {
  if (!IO_DBDB.MACRO_INPUT) return false;
  // The command given up leaves a macro being recorded: played back it
  // would be refused there too.
  io_command_left_out();
  const bool macro = !IO_DBDB.COMMAND_STREAM;
  int local = kStatusGood;
  const std::string named = io_trim(what);
  if (macro)
    end_line("ERROR: " + (named.empty() ? std::string("A command failed during a macro") : named) +
             ". Macro automatically terminated.");
  else if (!named.empty())
    IO_WRITE("ERROR: " + named + "; the command is cancelled.", local);
  io_count_script_failure();
  if (macro) {
    io_abandon_macro(local);
    io_end_failed_sequence();
  } else {
    IO_DBDB.SCRIPT_COMMAND_CANCELLED = true;
  }
  if (status == kStatusGood) status = kStatusUserEscape;
  if (macro) IO_DBDB.SCRIPT_MACRO_ENDED = true;
  return true;
}

namespace {

void end_sequence(std::string_view why) {
  if (!IO_DBDB.SEQUENCE_RUNNING) return;
  end_line("ERROR: " + std::string(why) + ". Sequence terminated.");
  IO_DBDB.SEQUENCE_RUNNING = false;
}

}  // namespace

void io_end_failed_sequence() { end_sequence("A command failed during a sequence"); }

void io_sequence_macro_ran_out(bool in_command) {
  if (!IO_DBDB.SEQUENCE_RUNNING) return;
  end_sequence(in_command ? "The macro ended before the command was complete"
                          : "The macro ended outside the menu that runs the sequence");
  IO_DBDB.SCRIPT_FAILED = true;
  if (in_command) IO_DBDB.SEQUENCE_ENDED_IN_COMMAND = true;
}

void io_sequence_gives_up_command(int& status) {
  IO_DBDB.SCRIPT_MACRO_ENDED = true;
  ++IO_DBDB.USER_ESCAPES;
  status = kStatusUserEscape;
}

bool io_played_macro_failed(int& status) {
  if (!IO_DBDB.MACRO_INPUT || IO_DBDB.COMMAND_STREAM) return false;
  return io_script_refused("", status);
}

void io_command_left_out() { io_macro_command_refused(); }

bool io_command_refused(int& status) {
  io_command_left_out();
  return io_played_macro_failed(status);
}

bool io_script_next_command() {
  // The command that begins is held in a macro being recorded, to be
  // taken out should it be refused.
  io_macro_command_begins();
  IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
  IO_DBDB.SCRIPT_MACRO_ENDED = false;
  IO_DBDB.SEQUENCE_ENDED_IN_COMMAND = false;
  io_set_window_sink(nullptr);
  stop_holding_start_lines();
  const bool failed = IO_DBDB.OUTPUT_FAILED.times != IO_DBDB.OUTPUT_FAILURES_SEEN;
  IO_DBDB.OUTPUT_FAILURES_SEEN = IO_DBDB.OUTPUT_FAILED.times;
  return failed;
}

std::ostream* io_unit_stream(int unit) {
  if (unit == IoUnits::kLog && IO_UNITS.log.is_open()) return &IO_UNITS.log;
  if (unit == IoUnits::kMacroOut && IO_UNITS.macro_out.is_open()) return &IO_UNITS.macro_out;
  return nullptr;
}

void io_check_dialogue_unit(int unit) {
  const int error = errno;
  const bool log = unit == IoUnits::kLog;
  if (!log && unit != IoUnits::kMacroOut) return;
  const std::ostream& out = log ? static_cast<const std::ostream&>(IO_UNITS.log) : IO_UNITS.macro_out;
  if (!out.fail()) return;
  IO_DBDB.OUTPUT_FAILED = true;
  bool& reported = log ? IO_UNITS.log_failed : IO_UNITS.macro_out_failed;
  if (reported) return;
  reported = true;
  const std::string& name = log ? IO_UNITS.log_name : IO_UNITS.macro_out_name;
  // The recorded macro replaces its file only when complete.
  const bool replaced = !log && IO_UNITS.macro_out_replacement.has_value();
  io_console_line(std::string(log ? "WARNING: The log file " : "WARNING: The macro file ") + name +
                  " could not be written (" +
                  (error != 0 ? std::strerror(error) : "write failed") +
                  (replaced ? "); the file is left as it was" : "); it is incomplete"));
}

void io_end_macro_out() {
  std::optional<IoReplacement>& out = IO_UNITS.macro_out_replacement;
  if (!out) return;
  if (!IO_UNITS.macro_out_failed && out->commit()) {
    io_note_written_as(out->target(), kIoMacroOfRun);
  } else if (!IO_UNITS.macro_out_failed) {
    IO_DBDB.OUTPUT_FAILED = true;
    IO_UNITS.macro_out_failed = true;
    // A copy over the old file that failed midway has been said by the
    // commit; otherwise the old file stands as it was.
    const bool left = out->outcome() == IoPairPart::kLeft;
    io_console_line("WARNING: The macro file " + IO_UNITS.macro_out_name + " could not be written" +
                    io_error_reason(out->error()) + (left ? "; the file is left as it was" : ""));
  }
  out.reset();  // an uncommitted new file is removed
}

int SLEN(std::string_view string) {
  std::size_t n = string.size();
  while (n > 0 && trailing_blank(string[n - 1])) --n;
  return static_cast<int>(n);
}

int IO_START(std::string_view string) {
  for (std::size_t i = 0; i < string.size(); ++i)
    if (string[i] != ' ' && string[i] != '\t') return static_cast<int>(i) + 1;
  return -1;
}

std::string io_trim(std::string_view text) {
  return std::string(text.substr(0, static_cast<std::size_t>(SLEN(text))));
}

std::string io_cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

std::string io_printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    if ((code < 32 && c != '\t') || code == 127) c = '?';
  }
  return shown;
}

namespace {
thread_local std::vector<std::string>* held_lines = nullptr;
IoWindowSink window_sink = nullptr;

// LINE as written goes to the window's sink, or waits for it at the start.
void to_window(const std::string& line) {
  if (window_sink != nullptr)
    window_sink(line);
  else if (start_lines.holding && start_lines.lines.size() < kMaxStartLines)
    start_lines.lines.push_back(line);
}

}  // namespace

void io_set_window_sink(IoWindowSink sink) {
  window_sink = sink;
  if (sink == nullptr || !start_lines.holding) return;
  const std::vector<std::string> lines = std::move(start_lines.lines);
  stop_holding_start_lines();
  for (const std::string& line : lines) sink(line);
}

IoWindowSink io_window_sink() { return window_sink; }

IoStartLinesForWindow::IoStartLinesForWindow() {
  start_lines.lines.clear();
  start_lines.holding = true;
}

IoStartLinesForWindow::~IoStartLinesForWindow() { stop_holding_start_lines(); }

void io_console_line(std::string_view line) {
  const std::string shown = io_printable(line.substr(0, static_cast<std::size_t>(SLEN(line))));
  *IO_CONSOLE.out << shown << '\n';
  IO_CONSOLE.out->flush();
  to_window(shown);
}

IoHeldLines::IoHeldLines(std::vector<std::string>& lines) : previous_(held_lines) {
  held_lines = &lines;
}
IoHeldLines::~IoHeldLines() { held_lines = previous_; }

void IO_WRITE(std::string_view text, int& status) {
  if (st_bad_entry(status, "Subroutine IO_WRITE V0.1 ")) return;
  const int len = SLEN(text);
  const std::string line = len == 0 ? std::string(" ") : io_printable(text.substr(0, len));
  if (held_lines != nullptr) {
    held_lines->push_back(line);
    return;
  }
  *IO_CONSOLE.out << line << '\n';
  IO_CONSOLE.out->flush();
  if (IO_DBDB.LOG_OPEN) {
    if (std::ostream* log = io_unit_stream(IoUnits::kLog)) {
      *log << line << '\n';
      log->flush();
      io_check_dialogue_unit(IoUnits::kLog);
    }
  }
  to_window(line);
}

void IO_WRITENA(std::string_view text, int& status) {
  if (st_bad_entry(status, "Subroutine IO_WRITENA V0.1 ")) return;
  const int len = SLEN(text);
  if (len == 0) return;
  *IO_CONSOLE.out << io_printable(text.substr(0, len));
  IO_CONSOLE.out->flush();
  if (IO_DBDB.LOG_OPEN) IO_WRITENA_FILE(IoUnits::kLog, text, status);
}

void IO_WRITENA_FILE(int unit, std::string_view text, int& status) {
  if (st_bad_entry(status, "Subroutine IO_WRITENA_FILE V0.1 ")) return;
  const int len = SLEN(text);
  if (len == 0) return;
  if (std::ostream* out = io_unit_stream(unit)) {
    // The log is read like the terminal; a recorded macro keeps the text.
    if (unit == IoUnits::kLog)
      *out << io_printable(text.substr(0, len));
    else
      *out << text.substr(0, len);
    out->flush();
    io_check_dialogue_unit(unit);
  }
}

void IO_OPEN_LOGFILE(bool prompt, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine IO_OPEN_LOGFILE V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (!prompt && SLEN(file_name) == 0) return st_set(status, kIoBase + 33, kPos);
  if (IO_DBDB.LOG_OPEN) return;
  // The opener asks for the name when PROMPT is set and opens unit 40, the
  // log stream, on a new file beside an old file of the name.  Not opened,
  // for whatever reason (the user escape included), is the open failure;
  // a file kept at the question before it is replaced is no failure.
  int retstat = 1;
  std::optional<IoReplacement> out;
  io_open_text_replacement(prompt, IoUnits::kLog, file_name, out, retstat, status);
  if (retstat == -1 && status == kStatusGood) return;
  if (retstat != 0) return st_set(status, kIoBase + kCodeFileOpen, kPos);
  IO_UNITS.log_name = out->target();
  IO_UNITS.log_held = io_held_name(out->target());
  // The log's first line is written at once: a log the disk does not take
  // (a full disk, /dev/full) fails here, at its opening, and not at a later
  // line, after the dialogue has read on.  Only a new log that took its
  // first line replaces an old file of its name; from then on it is
  // written, line by line, where it is read.
  std::ofstream& log = IO_UNITS.log;
  errno = 0;
  log << "INFO: Log file " << io_trim(file_name) << " opened\n";
  log.flush();
  int error = log.fail() ? (errno != 0 ? errno : EIO) : 0;
  if (error == 0 && !out->commit()) error = out->error() != 0 ? out->error() : EIO;
  if (error == 0 && out->in_place()) {
    // Written in place, the first line went from the copy in memory over the
    // old file: the log goes on in that file, not in the copy, which goes
    // with the replacement.
    log.close();
    log.clear();
    errno = 0;
    log.open(out->target(), std::ios::out | std::ios::app);
    if (!log.is_open()) error = errno != 0 ? errno : EIO;
  }
  if (error != 0) {
    // Closed as it stands: the line the disk did not take is dropped, and
    // the new file with it.
    log.close();
    log.clear();
    out.reset();
    io_report_write_failure(io_trim(file_name), error, status);
    IO_DBDB.OUTPUT_FAILED = true;
    errno = error;
    return st_set(status, kIoBase + kCodeFileOpen, kPos);
  }
  io_note_written_as(out->target(), kIoLogOfRun);
  IO_DBDB.LOG_OPEN = true;
}

void IO_CLOSE_LOGFILE(int& status) {
  if (st_bad_entry(status, "Subroutine IO_CLOSE_LOGFILE V0.1 ")) return;
  if (!IO_DBDB.LOG_OPEN) return;
  IO_UNITS.log.close();
  IO_DBDB.LOG_OPEN = false;
  io_check_dialogue_unit(IoUnits::kLog);
}

void IO_DEF_SYSTEM(int& status) {
  if (st_bad_entry(status, "Subroutine IO_DEF_SYSTEM V0.1 ")) return;
  IO_DBDB.PAGING = true;
  IO_DBDB.NEW_LINE_NEEDED = true;
  IO_DBDB.NEXT_CHAR = 1;
  IO_DBDB.LINE_END = 1;
  IO_DBDB.COMMAND_STREAM = false;
  IO_DBINTERACTIVE.assign(kLineLength, ' ');
  IO_DBDB.PAGE_LINES = 16;
  IO_DBDB.LOG_OPEN = false;
  IO_DBDB.MACRO_RECORDING = false;
  IO_DBDB.MACRO_INPUT = false;
  IO_DBDB.SEQUENCE_RUNNING = false;
  IO_DBDB.OUTPUT_FAILED = false;
  // A run begins with no current data read from a file, and none in the
  // memory.
  io_forget_data_files();
  // Nor any file written by it.
  io_forget_written_in_run();
  IO_DBDB.SCRIPT_FAILED = false;
  IO_DBDB.STARTUP_MACRO_FAILED = false;
  IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
  IO_DBDB.SCRIPT_MACRO_ENDED = false;
  IO_DBDB.OUTPUT_FAILURES_SEEN = IO_DBDB.OUTPUT_FAILED.times;
  io_variables_clear();
  IO_DEF_SEPARATORS(status);
}

void IO_DEF_SEPARATORS(int& status) {
  if (st_bad_entry(status, "Subroutine IO_DEF_SEPARATORS V0.1 ")) return;
  IO_SEPARATORS = 3;
  IO_CSEPARATORS = " ,\t";
}
