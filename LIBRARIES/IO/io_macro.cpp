// Macro recording and playback: the recorder's header and end line, the
// played macro held in memory, and its DO loops and pauses.
#include "io_macro.h"
#include "internal/io_macro_commands.h"
#include "internal/io_replace_guard.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_expression.h"
#include "io_filenames.h"
#include "io_files.h"
#include "io_input.h"
#include "io_prompts.h"
#include "io_script_ends.h"
#include "io_status.h"
#include "io_variables.h"

namespace {

// The played macro's file, which no replacement takes while it plays.
std::string g_played_macro_held;

constexpr int kMaxKeywordTokens = 10;   // a line of more tokens is no keyword line
constexpr std::size_t kKeywordTokenLength = 20;
constexpr std::size_t kLoopNameLength = 32;
// The first line of a macro recorded in the window.
constexpr std::string_view kGuiMacroHeader = "%!*\\ BEGINNING OF GUI MACRO FILE";

// The IoMacroAnswersHeld living, and whether the outermost hold of the
// recorded macro is the command's (io_macro_command_begins).
int g_answers_held = 0;
bool g_command_held = false;
// The lines of the assignments read within the held command.
std::vector<std::string> g_held_assignments;

// The four header lines of a recorded macro.
void write_header(bool gui) {
  MacroOutStream& out = IO_UNITS.macro_out;
  out << (gui ? kGuiMacroHeader : "%!*\\ BEGINNING OF IO MACRO FILE") << '\n'
      << "%!*\\" << '\n'
      << "%!*\\ This is a comment line" << '\n'
      << "%!*\\" << '\n';
  out.commit();  // the header is never taken back
  out.flush();
  io_check_dialogue_unit(IoUnits::kMacroOut);
}

// Whether the played macro has no line left to read: its end, or the
// number of lines a run may read from it.
bool macro_used_up(const IoUnits& u) {
  return u.macro_in_cursor >= u.macro_in_lines.size() ||
         (u.macro_in_line_limit != 0 && u.macro_in_lines_read >= u.macro_in_line_limit);
}

// Reads the next line of the played macro into LINE and counts it.
void next_line(std::string& line, int& status) {
  constexpr const char* kPos = "Subroutine IO_READ_MACRO V0.1 ";
  ++IO_DBDB.MACRO_LINE;
  IoUnits& u = IO_UNITS;
  if (macro_used_up(u)) {
    line.clear();
    return st_set(status, kIoBase + kCodeEndOfFile, kPos);
  }
  ++u.macro_in_lines_read;
  line = u.macro_in_lines[u.macro_in_cursor++];
}

// A syntax error of a DO line: the message, the line number, status 11013.
void do_syntax_error(const char* message, int& status) {
  int own = kStatusGood;
  IO_WRITE(message, own);
  char number[48];
  std::snprintf(number, sizeof number, "       Line number = %8d", IO_DBDB.MACRO_LINE);
  IO_WRITE(number, own);
  st_set(status, kIoBase + kCodeMacroSyntax, "Subroutine IO_READ_MACRO V0.1 ");
}

// The parts of a DO line, as texts.
struct DoParts {
  bool is_do = false;  // false: the line is ordinary input
  std::string name;
  bool has_start = false, has_end = false;
  std::string start, end, step = "1";
};

// Splits the tokens of a line whose first token is DO.  TOKENS are the
// line's tokens, the first two upper-cased.
DoParts split_do(const std::vector<std::string>& tokens) {
  DoParts d;
  const std::size_t n = tokens.size();
  std::size_t next = 0;  // index of the end value's token
  const std::size_t eq = tokens[1].find('=');
  if (eq != std::string::npos) {
    d.name = tokens[1].substr(0, eq);
    const std::string after = tokens[1].substr(eq + 1);
    if (!after.empty()) {
      d.start = after;
      d.has_start = true;
      next = 2;
    } else if (n > 2) {
      d.start = tokens[2];
      d.has_start = true;
      next = 3;
    }
  } else {
    // An empty token (two separators in a row) is no name and no "=".
    if (n < 3 || tokens[1].empty() || tokens[2].empty() || tokens[2].front() != '=')
      return d;  // not a DO statement
    d.name = tokens[1];
    if (tokens[2].size() > 1) {
      d.start = tokens[2].substr(1);
      d.has_start = true;
      next = 3;
    } else if (n > 3) {
      d.start = tokens[3];
      d.has_start = true;
      next = 4;
    }
  }
  d.is_do = true;
  if (d.has_start && next < n) {
    d.end = tokens[next];
    d.has_end = true;
    if (next + 1 < n) d.step = tokens[next + 1];
  }
  return d;
}

// Evaluates one DO bound; false when it is no integer.
bool integer_bound(const std::string& text, int& value, int& status) {
  const std::string expression = io_cut(text, kKeywordTokenLength);
  const int length = SLEN(expression);
  int retstat = 0;
  char type = ' ';
  int ivalue = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  int string_length = 0;
  std::string string(80, ' ');
  IO_EVALUATE(length, expression, retstat, type, ivalue, lvalue, rvalue, string_length, string,
              status);
  if (status != kStatusGood || retstat != 0 || type != 'i') return false;
  value = ivalue;
  return true;
}

// Sets the loop variable; a variable of another type keeps its value after
// the warning of the variable table.
void set_loop_variable(const std::string& name, int value, int& status) {
  int retstat = 0;
  IO_SET_VARIABLE(name, 'i', value, false, 0.0f, 0, "", retstat, status);
}

// A DO line: opens the loop and reads the first line of the body.
void open_loop(const std::vector<std::string>& tokens, std::string& line, int& status) {
  const DoParts d = split_do(tokens);
  if (!d.is_do) return;  // ordinary input: LINE stays as read
  if (!d.has_start)
    return do_syntax_error("ERROR: Syntax error; Start value of \"DO\" loop not specified", status);
  if (!d.has_end)
    return do_syntax_error("ERROR: Syntax error; End value of \"DO\" loop not specified", status);
  if (d.name.empty())
    return do_syntax_error("ERROR: Syntax error; Variable of \"DO\" loop not specified", status);
  int start = 0, end = 0, step = 1;
  if (!integer_bound(d.start, start, status)) {
    if (status != kStatusGood) return;
    return do_syntax_error("ERROR: Syntax error; Start value of \"DO\" loop incorrect", status);
  }
  if (!integer_bound(d.end, end, status)) {
    if (status != kStatusGood) return;
    return do_syntax_error("ERROR: Syntax error; End value of \"DO\" loop incorrect", status);
  }
  if (!integer_bound(d.step, step, status)) {
    if (status != kStatusGood) return;
    return do_syntax_error("ERROR: Syntax error; Step value of \"DO\" loop incorrect", status);
  }
  if (IO_DBDB.DO_LEVEL != 0)
    return st_set(status, kIoBase + kCodeBadState, "Subroutine IO_READ_MACRO V0.1 ");
  MacroLoop& loop = IO_UNITS.macro_in_loop;
  loop.name = io_cut(d.name, kLoopNameLength);
  loop.value = start;
  loop.end = end;
  loop.step = step;
  loop.do_line = IO_DBDB.MACRO_LINE;
  loop.body = IO_UNITS.macro_in_cursor;
  IO_DBDB.DO_LEVEL = 1;
  set_loop_variable(loop.name, start, status);
  if (status != kStatusGood) return;
  next_line(line, status);
}

// An ENDDO line: steps the loop and reads the next line to hand out.
void close_loop(std::string& line, int& status) {
  if (IO_DBDB.DO_LEVEL == 0)
    return st_set(status, kIoBase + kCodeBadState, "Subroutine IO_READ_MACRO V0.1 ");
  MacroLoop& loop = IO_UNITS.macro_in_loop;
  const std::int64_t next = static_cast<std::int64_t>(loop.value) + loop.step;
  const bool going_on = (loop.step > 0 && next <= loop.end) || (loop.step < 0 && next >= loop.end);
  if (going_on) {
    loop.value = static_cast<int>(next);
    set_loop_variable(loop.name, loop.value, status);
    if (status != kStatusGood) return;
    IO_UNITS.macro_in_cursor = loop.body;
    IO_DBDB.MACRO_LINE = loop.do_line;
  } else {
    IO_DBDB.DO_LEVEL = 0;
  }
  next_line(line, status);
}

// A %SLEEP line: waits when the token is a positive number of seconds.
void pause(const std::vector<std::string>& tokens, std::string& line, int& status) {
  if (tokens.size() > 1) {
    bool converted = false;
    float seconds = 0.0f;
    IO_TOKTR(tokens[1], converted, seconds, status);
    if (status != kStatusGood) return;
    if (converted && seconds > 0.0f) IO_SLEEP(seconds, status);
    if (status != kStatusGood) return;
  }
  next_line(line, status);
}

}  // namespace

void IO_OPEN_OUTMACRO(bool gui, bool prompt, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine IO_OPEN_OUTMACRO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!prompt && SLEN(file_name) == 0) return st_set(status, kIoBase + 33, kPos);
  if (IO_DBDB.MACRO_RECORDING) {
    IO_WRITE("WARNING: Output macro file is already open, use \"STOP MACRO\" to close", status);
    IO_WRITE("         the file so that a new macro may be defined.", status);
    // A played macro ends at the command it could not carry out: none of
    // its later lines is read for a recording that did not start.
    int local = kStatusGood;
    io_command_refused(local);
    return;
  }
  IO_UNITS.macro_out.discard();
  g_command_held = false;
  int retstat = 1;
  // Written beside an old file of the name, which it replaces when the
  // recording ends complete.
  io_open_text_replacement(prompt, IoUnits::kMacroOut, file_name, IO_UNITS.macro_out_replacement,
                           retstat, status);
  if (status != kStatusGood) return;
  // Kept at the question before it is replaced: nothing is recorded.
  if (retstat == -1) return;
  if (retstat != 0) return st_set(status, kIoBase + kCodeFileOpen, kPos);
  IO_UNITS.macro_out_name = IO_UNITS.macro_out_replacement->target();
  IO_UNITS.macro_out_held = io_held_name(IO_UNITS.macro_out_name);
  IO_DBDB.MACRO_RECORDING = true;
  write_header(gui);
}

void IO_CLOSE_OUTMACRO(int& status) {
  if (st_bad_entry(status, "Subroutine IO_CLOSE_OUTMACRO V0.1 ")) return;
  if (!IO_DBDB.MACRO_RECORDING) return;
  MacroOutStream& out = IO_UNITS.macro_out;
  out.step_back();  // the command that stopped the recording
  out << kMacroEndLine << '\n';
  out.close();
  g_command_held = false;
  IO_DBDB.MACRO_RECORDING = false;
  io_check_dialogue_unit(IoUnits::kMacroOut);
  io_end_macro_out();
}

void io_macro_record(std::string_view line, int& status) {
  if (st_bad_entry(status, "Subroutine io_macro_record V0.1 ")) return;
  if (!IO_DBDB.MACRO_RECORDING || !IO_UNITS.macro_out.is_open()) return;
  IO_UNITS.macro_out << line.substr(0, static_cast<std::size_t>(SLEN(line))) << '\n';
  IO_UNITS.macro_out.flush();
  io_check_dialogue_unit(IoUnits::kMacroOut);
}

void io_macro_step_back(int& status) {
  if (st_bad_entry(status, "Subroutine io_macro_step_back V0.1 ")) return;
  if (IO_DBDB.MACRO_RECORDING) IO_UNITS.macro_out.step_back();
}

void io_retype_name(std::string_view message, int& status, bool name_pending) {
  if (name_pending) io_macro_step_back(status);
  IO_WRITE(message, status);
}

// One made while another lives (a writer's rounds within a command that
// the keyboard holds whole) holds its lines within the outer one's: the
// stream keeps a mark for it, its drop() forgets only the lines recorded
// since it was made, and when it goes its lines stay held for the outer
// one.
IoMacroAnswersHeld::IoMacroAnswersHeld() : holding_(true) {
  IO_UNITS.macro_out.hold();
  ++g_answers_held;
}

IoMacroAnswersHeld::~IoMacroAnswersHeld() {
  --g_answers_held;
  IO_UNITS.macro_out.release(true);
  if (IO_UNITS.macro_out.is_open()) {
    IO_UNITS.macro_out.flush();
    io_check_dialogue_unit(IoUnits::kMacroOut);
  }
}

void IoMacroAnswersHeld::drop() {
  IO_UNITS.macro_out.release(false);
  IO_UNITS.macro_out.hold();
}

// The command's hold is the outermost one: a writer's rounds hold within it.
void io_macro_command_begins() {
  if (!IO_DBDB.MACRO_RECORDING || !IO_UNITS.macro_out.is_open() || g_answers_held > 0) return;
  MacroOutStream& out = IO_UNITS.macro_out;
  if (g_command_held) out.release(true);
  out.hold();
  g_command_held = true;
  g_held_assignments.clear();
}

void io_macro_command_refused() {
  if (!IO_DBDB.MACRO_RECORDING || !g_command_held || g_answers_held > 0) return;
  MacroOutStream& out = IO_UNITS.macro_out;
  out.release(false);
  for (const std::string& line : g_held_assignments) out << line << '\n';
  g_held_assignments.clear();
  out.hold();
}

void io_macro_answer_refused(bool line_read) {
  if (!line_read || !IO_DBDB.NEW_LINE_NEEDED) return;
  int local = kStatusGood;
  io_macro_step_back(local);
}

std::size_t io_macro_command_lines() {
  return g_command_held && g_answers_held == 0 ? IO_UNITS.macro_out.held() : 0;
}

void io_macro_assignment_read(std::size_t mark) {
  if (!IO_DBDB.MACRO_RECORDING || !g_command_held || g_answers_held > 0) return;
  const std::vector<std::string> lines = IO_UNITS.macro_out.held_since(mark);
  g_held_assignments.insert(g_held_assignments.end(), lines.begin(), lines.end());
}

bool io_macro_take_kept_line(const std::string& name) {
  if (!IO_DBDB.MACRO_INPUT || IO_DBDB.COMMAND_STREAM || name.empty()) return false;
  const IoUnits& u = IO_UNITS;
  if (macro_used_up(u)) return false;
  const std::string& text = u.macro_in_lines[u.macro_in_cursor];
  // The name is recorded whole, however long: another name, even one it
  // begins, is another file.
  if (!text.starts_with(kMacroKeptLine) ||
      io_trim(std::string_view(text).substr(kMacroKeptLine.size())) != name)
    return false;
  std::string line;
  int status = kStatusGood;
  next_line(line, status);
  return status == kStatusGood;
}

const std::string& io_played_macro_held() { return g_played_macro_held; }

void IO_OPEN_INMACRO(bool prompt, std::string& file_name, int& status) {
  constexpr const char* kPos = "Subroutine IO_OPEN_INMACRO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (!prompt && SLEN(file_name) == 0) return st_set(status, kIoBase + 33, kPos);
  if (IO_DBDB.MACRO_INPUT) {
    // Macros do not nest: the name recorded after the command is read from
    // the playing source, which goes on.
    IO_INPC(false, "FILE NAME", 1, {"Enter name of macro file"}, 1, {"Unacceptable input"}, 11,
            file_name, status);
    if (status != kStatusGood) return;
    // A sequence that was opening its macro (its first pass started from a
    // played macro's answers) is not the macro that ends, and goes on; a
    // macro run from a sequence's macro ends that sequence with it.
    const bool sequence = IO_DBDB.SEQUENCE_RUNNING;
    IO_DBDB.SEQUENCE_RUNNING = false;
    io_macro_not_nested(file_name, status);
    IO_DBDB.SEQUENCE_RUNNING = sequence;
  } else {
    int retstat = 1;
    IO_OPEN_ASCIIFILE(prompt, "READ", IoUnits::kMacroIn, file_name, retstat, status);
    if (status != kStatusGood) return;
    if (retstat != 0) return st_set(status, kIoBase + kCodeFileOpen, kPos);
    // The file opened, as the replacement rule holds it while it plays.
    std::string held;
    {
      int trans = 0, own = kStatusGood;
      IO_TRANS_PATH(file_name, trans, held, own);
      held = trans == 0 && own == kStatusGood ? io_held_name(held) : std::string();
    }
    std::vector<std::string> lines;
    // Reading to the end of the file is the normal way out of the loop: the
    // end-of-file position it records is no fault to report.
    const std::string kept_position = ST_DBPOSITION.position;
    // Lines are bounded as the text readers bound them: a file without line
    // ends (/dev/zero) is refused, not read for ever.
    bool too_long = false;
    try {
      for (;;) {
        std::string line;
        const IoLineRead read = io_read_line(IoUnits::kMacroIn, line);
        if (read == IoLineRead::kEnd) break;
        if (read == IoLineRead::kTooLong) {
          too_long = true;
          break;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
      }
    } catch (const std::bad_alloc&) {
      int own = kStatusGood;
      io_close_unit(IoUnits::kMacroIn, own);
      return st_set(status, kIoBase + kCodeNoMemory, kPos);
    }
    ST_DBPOSITION.position = kept_position;
    io_close_unit(IoUnits::kMacroIn, status);
    if (too_long) {
      io_line_too_long(io_trim(file_name), static_cast<int>(lines.size()) + 1, status);
      return st_set(status, kIoBase + kCodeFileOpen, kPos);
    }
    IO_UNITS.macro_in_lines = std::move(lines);
    IO_UNITS.macro_in_cursor = 0;
    IO_UNITS.macro_in_lines_read = 0;
    IO_UNITS.macro_in_name = io_trim(file_name);
    g_played_macro_held = std::move(held);
    IO_DBDB.MACRO_INPUT = true;
    // The source that goes on keeps its line count and its loop.
    IO_DBDB.MACRO_LINE = 0;
    IO_DBDB.DO_LEVEL = 0;
  }
}

void io_macro_not_nested(std::string_view file_name, int& status) {
  if (st_bad_entry(status, "Subroutine io_macro_not_nested V0.1 ")) return;
  // A file that cannot be read is named as such; either way the command
  // was not carried out, and the run counts it.
  std::error_code error;
  const std::string name = io_trim(file_name);
  if (std::ifstream(name).fail() || std::filesystem::is_directory(name, error))
    io_open_failed_in_script(name, status);
  else
    IO_WRITE("WARNING: The macro " + name +
                 " is not played: a macro cannot be run from a macro or the command stream",
             status);
  // A played macro ends here, and a sequence playing it; the command
  // stream goes on at its next line.
  int local = kStatusGood;
  io_script_refused("", local);
}

void io_abandon_macro(int& status) {
  // A macro that did not run to its end is a failed run, whatever ended it.
  if (IO_DBDB.MACRO_INPUT && !IO_DBDB.COMMAND_STREAM) {
    IO_DBDB.SCRIPT_FAILED = true;
    if (IO_UNITS.macro_in_startup) IO_DBDB.STARTUP_MACRO_FAILED = true;
  }
  IO_CLOSE_INMACRO(status);
}

void IO_CLOSE_INMACRO(int& status) {
  if (st_bad_entry(status, "Subroutine IO_CLOSE_INMACRO V0.1 ")) return;
  if (IO_DBDB.MACRO_INPUT) {
    IO_UNITS.macro_in_lines.clear();
    IO_UNITS.macro_in_cursor = 0;
    IO_UNITS.macro_in_name.clear();
    IO_DBDB.MACRO_INPUT = false;
  }
  g_played_macro_held.clear();
  IO_UNITS.macro_in_startup = false;
  if (IO_DBDB.DO_LEVEL != 0) {
    char text[64];
    std::snprintf(text, sizeof text, "ERROR: There are %3d open \"DO\" loops", IO_DBDB.DO_LEVEL);
    IO_WRITE(" ", status);
    IO_WRITE(text, status);
    IO_WRITE(" ", status);
    IO_DBDB.DO_LEVEL = 0;
    // The loop's body did not run as written: the run counts it.
    IO_DBDB.SCRIPT_FAILED = true;
  }
}

void IO_INQ_INMACRO(bool& flag, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INQ_INMACRO V0.1 ")) return;
  flag = IO_DBDB.MACRO_INPUT;
}

bool io_macro_next_line(std::string& line) {
  if (!IO_DBDB.MACRO_INPUT || IO_DBDB.COMMAND_STREAM) return false;
  const IoUnits& u = IO_UNITS;
  for (std::size_t i = u.macro_in_cursor; i < u.macro_in_lines.size(); ++i) {
    const std::string& text = u.macro_in_lines[i];
    if (text.starts_with(kMacroEndLine) || text.starts_with("%!*\\ END OF DRAV_IO MACRO FILE"))
      return false;
    if (text.starts_with("%!*\\")) continue;
    line = io_trim(text);
    return true;
  }
  return false;
}

bool io_macro_recorded_in_window_unread() {
  if (!IO_DBDB.MACRO_INPUT || IO_DBDB.COMMAND_STREAM) return false;
  const IoUnits& u = IO_UNITS;
  if (u.macro_in_lines.empty() || !u.macro_in_lines.front().starts_with(kGuiMacroHeader))
    return false;
  for (std::size_t i = 0; i < u.macro_in_cursor && i < u.macro_in_lines.size(); ++i)
    if (!u.macro_in_lines[i].starts_with("%!*\\")) return false;
  return true;
}

void IO_READ_MACRO(int /*unit*/, std::string& line, int& status) {
  constexpr const char* kPos = "Subroutine IO_READ_MACRO V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  next_line(line, status);
  if (status != kStatusGood) return;
  bool all_fitted = true;
  int num_tokens = 0;
  std::vector<std::string> tokens(kMaxKeywordTokens);
  IO_TOKENS(line, kMaxKeywordTokens, all_fitted, num_tokens, tokens, status);
  if (status != kStatusGood) return;
  if (!all_fitted || num_tokens == 0) return;
  tokens.resize(static_cast<std::size_t>(num_tokens));
  for (auto& t : tokens) t = io_cut(io_trim(t), kKeywordTokenLength);
  tokens[0] = IO_UPPER(tokens[0]);
  if (tokens.size() > 1) tokens[1] = IO_UPPER(tokens[1]);
  if (tokens[0] == "DO" && tokens.size() >= 2) return open_loop(tokens, line, status);
  if (tokens[0] == "ENDDO" || (tokens[0] == "END" && tokens.size() >= 2 && tokens[1] == "DO"))
    return close_loop(line, status);
  if (tokens[0] == "%SLEEP") return pause(tokens, line, status);
}
