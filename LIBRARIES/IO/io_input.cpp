// Input lines, tokens and the user escape.
#include "io_input.h"
#include "io_nul_line.h"
#include "internal/io_macro_commands.h"

#include <algorithm>
#include <cstddef>
#include <istream>
#include <ostream>

#include "io_dialogue.h"
#include "io_files.h"
#include "io_macro.h"
#include "io_script_ends.h"
#include "io_status.h"
#include "io_translate.h"

namespace {


constexpr std::string_view kCommentMark = "%!*\\";
constexpr std::string_view kEndOfOldMacro = "%!*\\ END OF DRAV_IO MACRO FILE";
constexpr std::string_view kGraphicalMenuPrompt = "MENU CHOICE (GRAPHICAL";

// An IoLongLineToPrompt lives: a script's line longer than the input line
// holds goes to the prompt that reads it, which refuses it; the line just
// read was such a line (G_LONG_LINE_READ, io_long_line_taken).
bool g_long_line_to_prompt = false;
bool g_long_line_read = false;
// The current input line held a NUL byte (io_nul_line_read).
bool g_nul_line_read = false;
// An IoMenuReadsCommand lives.
bool g_reads_command = false;

bool is_separator(char c) {
  const auto n = static_cast<std::size_t>(std::clamp(IO_SEPARATORS, 0, static_cast<int>(IO_CSEPARATORS.size())));
  return IO_CSEPARATORS.find(c) < n;
}

// One line of console input without its line end, cut to the line buffer;
// false at the end of the input.  A line is bounded as the lines of a macro
// file are: past kIoTextLineLimit characters without a line end (a stream
// of /dev/zero) the input is taken to have ended there, with a warning, and
// the run counts it.
bool read_console_line(std::string& line, bool& longer) {
  line.clear();
  longer = false;
  std::istream& in = *IO_CONSOLE.in;
  std::streambuf* buffer = in.good() ? in.rdbuf() : nullptr;
  if (buffer == nullptr) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  constexpr int kEof = std::char_traits<char>::eof();
  std::size_t length = 0;
  for (int c = buffer->sbumpc();; c = buffer->sbumpc()) {
    if (c == kEof) {
      in.setstate(length == 0 ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
      if (length == 0) return false;
      break;
    }
    if (c == '\n') break;
    if (++length > kIoTextLineLimit) {
      in.setstate(std::ios::eofbit | std::ios::failbit);
      int own = kStatusGood;
      IO_WRITE("", own);
      IO_WRITE("WARNING: A line of standard input is longer than " +
                   std::to_string(kIoTextLineLimit) + " bytes: the input ends there",
               own);
      IO_DBDB.SCRIPT_FAILED = true;
      line.clear();
      return false;
    }
    if (line.size() < kLineLength) {
      line.push_back(static_cast<char>(c));
    } else if (c != ' ' && c != '\t' && c != '\r') {
      longer = true;  // blanks past the end are no loss
    }
  }
  return true;
}

// The end of standard input: the prompt line is ended and the input acts as
// the user escape, so that every caller winds up in order; it is noted for
// the run's exit status.
void end_of_input(int& status) {
  IO_CONSOLE.ended_at_prompt = true;
  *IO_CONSOLE.out << '\n';
  IO_CONSOLE.out->flush();
  ++IO_DBDB.USER_ESCAPES;
  status = kStatusUserEscape;
}

// Reads the line from the keyboard (the prompt copied to the log first);
// LONGER when it had more characters than a line holds.
void read_keyboard(std::string_view last_prompt, std::string& line, bool& longer, int& status) {
  if (IO_DBDB.LOG_OPEN) IO_WRITENA_FILE(IoUnits::kLog, last_prompt, status);
  const std::string prompt = io_trim(last_prompt);
  *IO_CONSOLE.out << io_printable(prompt.substr(0, static_cast<std::size_t>(SLEN(prompt))));
  IO_CONSOLE.out->flush();
  if (!read_console_line(line, longer)) end_of_input(status);
}

// A line longer than the input line holds is refused, never cut (a cut
// file name would be another file), in one line, and the same question is
// asked again, whichever prompt or loop asked it: true when LINE is such a
// line.  A script's line (the command stream or a played macro) is counted
// against the run, and the script's next line answers the question asked
// again, as at the typed value prompts; nothing is cancelled or ended, so
// that no loop meets a question that reads nothing and asks again for
// ever, and no line is read by a question it was not written for.
bool refused_long_line(bool longer) {
  if (!longer) return false;
  int local = kStatusGood;
  IO_WRITE("WARNING: The line is longer than " + std::to_string(kLineLength) +
               " bytes and cannot be taken whole: it is refused",
           local);
  io_count_script_failure();
  return true;
}

// Writes a whole line to a dialogue unit when it is open.
void write_unit_line(int unit, std::string_view text) {
  if (std::ostream* out = io_unit_stream(unit)) {
    *out << text << '\n';
    out->flush();
    io_check_dialogue_unit(unit);
  }
}

// Reads a new line when the current one is used up (any status left by a
// consumed assignment set good first); FIRST and LAST: the positions of
// what is left of it in IO_DBINTERACTIVE.  False when the read failed.
bool rest_of_line(int num_prompt, const std::vector<std::string>& prompt, int& first, int& last,
                  int& status) {
  status = kStatusGood;
  if (IO_DBDB.NEW_LINE_NEEDED) {
    IO_READ(num_prompt, prompt, status);
    if (status != kStatusGood) return false;
  }
  first = std::clamp(IO_DBDB.NEXT_CHAR, 1, static_cast<int>(kLineLength));
  last = std::clamp(IO_DBDB.LINE_END, first, static_cast<int>(kLineLength));
  return true;
}

// Translates LINE; true when it was consumed as an assignment, whose lines,
// recorded since MARK, a macro being recorded keeps (io_macro_assignment_read).
// The special status that ends a macro while a continuation line is read
// is no assignment: it goes back to the caller.
bool translated_assignment(int& nchars, std::string& line, int& status, std::size_t mark) {
  int retstat = -1;
  IO_TRANSLATE(nchars, line, retstat, status);
  const bool assigned = status == kStatusSpecialInput && retstat == 0;
  if (assigned) io_macro_assignment_read(mark);
  return assigned;
}

}  // namespace

IoMenuReadsCommand::IoMenuReadsCommand() : previous_(g_reads_command) { g_reads_command = true; }

IoMenuReadsCommand::~IoMenuReadsCommand() { g_reads_command = previous_; }

bool io_menu_reads_command() { return g_reads_command; }

IoLongLineToPrompt::IoLongLineToPrompt(bool on) : previous_(g_long_line_to_prompt) {
  g_long_line_to_prompt = on;
}

IoLongLineToPrompt::~IoLongLineToPrompt() { g_long_line_to_prompt = previous_; }

bool io_nul_line_read() { return g_nul_line_read; }

bool io_long_line_taken() {
  const bool taken = g_long_line_read;
  g_long_line_read = false;
  return taken;
}

void IO_READC(std::string_view prompt, int& nchars, std::string& line, int& status) {
  if (st_bad_entry(status, "Subroutine IO_READC V0.1 ")) return;
  *IO_CONSOLE.out << io_printable(prompt.substr(0, static_cast<std::size_t>(SLEN(prompt))));
  IO_CONSOLE.out->flush();
  bool longer = false;
  const bool got = read_console_line(line, longer);
  nchars = static_cast<int>(line.size());
  if (!got) end_of_input(status);
}

namespace {

// One line for the question whose prompt (its last line) is LAST, from the
// first source that applies; LONGER when it had more characters than the
// input line holds.  False when no line came: STATUS says why (the user
// escape at the end of the input, the special input where a played macro
// ended at a menu's prompt, the macro reader's error).
bool read_line(const std::string& last, std::string& line, bool& longer, int& status) {
  line.clear();
  longer = false;
  if (IO_DBDB.COMMAND_STREAM) {
    IO_WRITENA(last, status);
    if (!read_console_line(line, longer)) {
      end_of_input(status);
      return false;
    }
  } else if (IO_DBDB.MACRO_INPUT) {
    IO_WRITENA(last, status);
    bool ended = false;
    for (;;) {
      IO_READ_MACRO(IoUnits::kMacroIn, line, status);
      if (ST_ERRORCODE(status) == kCodeEndOfFile || line.starts_with(kEndOfOldMacro) ||
          line.starts_with(kMacroEndLine)) {
        ended = true;
        break;
      }
      if (status != kStatusGood) return false;  // macro syntax error: the macro stays open
      if (!line.starts_with(kCommentMark)) break;
    }
    if (ended) {
      const bool startup = IO_UNITS.macro_in_startup;
      ST_DEF_SYSTEM(status);
      IO_WRITE("  *** END OF MACRO FILE ***", status);
      IO_CLOSE_INMACRO(status);
      if (status != kStatusGood) return false;
      if (last.starts_with(kGraphicalMenuPrompt)) {
        IO_UNITS.macro_in_ended_startup = startup;
        IO_DBINTERACTIVE = "%!*\\ EOF";
        IO_DBINTERACTIVE.resize(kLineLength, ' ');
        status = kStatusSpecialInput;
        return false;
      }
      if (IO_DBDB.SEQUENCE_RUNNING && !g_reads_command) {
        // A question of a command, which cannot be finished: the sequence
        // ends here in one line, whatever asked it, and the command gives
        // up as at the user escape, its failure said.
        io_sequence_macro_ran_out(true);
        io_sequence_gives_up_command(status);
        return false;
      }
      if (IO_DBDB.SEQUENCE_RUNNING) {
        IO_DBINTERACTIVE = "%!*\\ SEQUENCE";
        IO_DBINTERACTIVE.resize(kLineLength, ' ');
        status = kStatusSpecialInput;
        return false;
      }
      read_keyboard(last, line, longer, status);
      // The start-up macro ran out inside a command and standard input has
      // nothing to finish it: the macro was ended as by an error, and with
      // no one at a terminal the run ends (io_script_ended).
      if (startup && status == kStatusUserEscape && IO_CONSOLE.in->eof())
        IO_DBDB.STARTUP_MACRO_FAILED = true;
    }
    longer = longer || io_trim(line).size() > kLineLength;
  } else {
    read_keyboard(last, line, longer, status);
  }
  return status == kStatusGood;
}

}  // namespace

void IO_READ(int num_prompt, const std::vector<std::string>& prompt, int& status) {
  if (st_bad_entry(status, "Subroutine IO_READ V0.1 ")) return;
  const int lines = std::clamp(num_prompt, 0, static_cast<int>(prompt.size()));
  for (int i = 0; i + 1 < lines; ++i) IO_WRITE(prompt[static_cast<std::size_t>(i)], status);
  const std::string last = lines > 0 ? prompt[static_cast<std::size_t>(lines - 1)] : std::string();

  // A command the step of io_script_refused cancelled reads no more lines:
  // the next line is the menu's next command.
  if (IO_DBDB.COMMAND_STREAM && IO_DBDB.SCRIPT_COMMAND_CANCELLED) {
    status = kStatusUserEscape;
    return;
  }
  std::string line;
  bool longer = false;
  g_nul_line_read = false;
  // The question is asked until a line that can be taken whole comes, or
  // the input ends (refused_long_line).
  do {
    if (!read_line(last, line, longer, status)) return;
    g_long_line_read = longer && g_long_line_to_prompt && io_answer_from_script();
  } while (!g_long_line_read && refused_long_line(longer));

  // The user escape: not stored, echoed, logged or recorded.
  if (line.starts_with("\\\\")) {
    ++IO_DBDB.USER_ESCAPES;
    status = kStatusUserEscape;
    return;
  }

  // A NUL byte anywhere, at the end or alone too, where the trimming
  // below takes it for a blank: the line is refused by every prompt.
  const std::string cut = io_cut(line, kLineLength);
  g_nul_line_read = cut.find('\0') != std::string::npos;
  const std::string trimmed = io_trim(cut);
  ++IO_DBDB.LINES_READ;
  IO_DBINTERACTIVE = trimmed;
  IO_DBINTERACTIVE.resize(kLineLength, ' ');
  IO_DBDB.NEXT_CHAR = 1;
  IO_DBDB.NEW_LINE_NEEDED = false;
  IO_DBDB.LINE_END = std::max(1, static_cast<int>(trimmed.size()));

  if (IO_DBDB.MACRO_INPUT) IO_WRITE(trimmed, status);
  // A line holding a NUL byte is no answer to record: played back without
  // its NULs it would answer as an empty line.
  if (IO_DBDB.MACRO_RECORDING && !g_nul_line_read) write_unit_line(IoUnits::kMacroOut, trimmed);
  if (IO_DBDB.LOG_OPEN)
    write_unit_line(IoUnits::kLog, trimmed.empty() ? std::string(" ") : io_printable(trimmed));
}

void IO_INPUT_LINE(bool translate, int num_prompt, const std::vector<std::string>& prompt, int& nchars,
                   std::string& line, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPUT_LINE V0.1 ")) return;
  // A line consumed as an assignment is no answer: the prompt asks again.
  bool assigned = false;
  do {
    int first = 0, last = 0;
    const std::size_t mark = io_macro_command_lines();
    if (!rest_of_line(num_prompt, prompt, first, last, status)) return;
    nchars = last - first + 1;
    line = io_trim(std::string_view(IO_DBINTERACTIVE).substr(static_cast<std::size_t>(first - 1),
                                                              static_cast<std::size_t>(nchars)));
    IO_DBDB.NEW_LINE_NEEDED = true;
    IO_DBDB.NEXT_CHAR = 1;
    IO_DBDB.LINE_END = 1;
    // A line too long to be taken, or holding a NUL byte, is refused by
    // the prompt: nothing of it is translated.
    if (translate && !g_long_line_read && !g_nul_line_read)
      assigned = translated_assignment(nchars, line, status, mark);
  } while (assigned);
}

void IO_INPUT_TOKEN(bool translate, int num_prompt, const std::vector<std::string>& prompt, int& end,
                    std::string& token, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPUT_TOKEN V0.1 ")) return;
  std::string rest;
  // A line consumed as an assignment is no answer: the prompt asks again.
  bool assigned = false;
  do {
    int first = 0, last = 0;
    const std::size_t mark = io_macro_command_lines();
    if (!rest_of_line(num_prompt, prompt, first, last, status)) return;
    int n = std::min(last - first + 1, static_cast<int>(kTokenLength));
    rest = IO_DBINTERACTIVE.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(n));
    // A line too long to be taken, or holding a NUL byte, is refused by the
    // prompt whole: nothing of it is translated, and nothing of it is left
    // for the next prompt.
    const bool refused_whole = g_long_line_read || g_nul_line_read;
    if (refused_whole) IO_DBDB.NEW_LINE_NEEDED = true;
    if (translate && !refused_whole) {
      // Used up before translating, so that a continuation line is read anew.
      IO_DBDB.NEW_LINE_NEEDED = true;
      assigned = translated_assignment(n, rest, status, mark);
    }
  } while (assigned);
  if (status != kStatusGood) return;
  bool found = false;
  int token_end = 0;
  IO_TOKEN(rest, 1, found, token, token_end, status);
  if (found) {
    if (IO_DBDB.LINE_END == token_end + IO_DBDB.NEXT_CHAR - 1) IO_DBDB.NEW_LINE_NEEDED = true;
    IO_DBDB.NEXT_CHAR += token_end;
    end = token_end;
  } else {
    token.clear();
    end = 0;
    IO_DBDB.NEW_LINE_NEEDED = true;
    IO_DBDB.NEXT_CHAR = 1;
    IO_DBDB.LINE_END = 1;
  }
}

void IO_TOKEN(std::string_view string, int start, bool& found, std::string& token, int& end, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TOKEN V0.1 ")) return;
  found = false;
  const auto length = static_cast<std::size_t>(SLEN(string));
  std::size_t i = static_cast<std::size_t>(std::max(start, 1)) - 1;
  while (i < length && is_separator(string[i])) ++i;
  if (i >= length) return;
  std::size_t j = i;
  while (j < length && !is_separator(string[j])) ++j;
  found = true;
  end = static_cast<int>(j);
  token = io_cut(string.substr(i, j - i), kTokenLength);
}

void IO_TOKENS(std::string_view string, int max_tokens, bool& all_fitted, int& num_tokens,
               std::vector<std::string>& tokens, int& status) {
  constexpr const char* kPos = "Subroutine IO_TOKENS V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_tokens < 1) return st_set(status, kIoBase + 1, kPos);
  tokens.clear();
  num_tokens = 0;
  all_fitted = true;
  int start = 1;
  for (;;) {
    bool found = false;
    std::string token;
    int end = 0;
    IO_TOKEN(string, start, found, token, end, status);
    if (!found) return;
    if (num_tokens == max_tokens) {
      all_fitted = false;
      return;
    }
    tokens.push_back(token);
    ++num_tokens;
    start = end + 1;
  }
}

void IO_INPUT_KEYC(int& num_read, std::string& buffer, int max_chars, int& status) {
  if (st_bad_entry(status, "Subroutine IO_INPUT_KEYC V0.1 ")) return;
  buffer.clear();
  num_read = 0;
  if (max_chars < 1) return;
  // The console delivers whole lines: one read is a line with its line end.
  std::string line;
  bool longer = false;
  if (!read_console_line(line, longer)) return;
  line += '\n';
  buffer = io_cut(line, static_cast<std::size_t>(max_chars));
  num_read = static_cast<int>(buffer.size());
}

std::string IO_INPUT_KEY(int& num_chars, int& status) {
  std::string buffer;
  num_chars = 0;
  IO_INPUT_KEYC(num_chars, buffer, static_cast<int>(kLineLength), status);
  return buffer;
}
