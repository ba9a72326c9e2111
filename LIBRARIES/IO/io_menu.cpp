// Terminal menus and command matching.
#include "io_menu.h"

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_files.h"
#include "io_input.h"
#include "io_macro.h"
#include "io_pager.h"
#include "io_prompts.h"
#include "io_status.h"
#include "internal/io_macro_commands.h"

namespace {

constexpr int kMaxWords = 10;
constexpr std::size_t kWordLength = 32;
constexpr std::size_t kEntryLength = 80;

// The entered text as it is matched: at most 10 words of at most 32
// characters, joined by single blanks.
std::string normalise(std::string_view text, int& status) {
  bool all_fitted = true;
  int num_tokens = 0;
  std::vector<std::string> tokens;
  IO_TOKENS(text, kMaxWords, all_fitted, num_tokens, tokens, status);
  std::string joined;
  for (int i = 0; i < num_tokens && i < static_cast<int>(tokens.size()); ++i) {
    if (i > 0) joined += ' ';
    joined += io_cut(io_trim(tokens[static_cast<std::size_t>(i)]), kWordLength);
  }
  return io_cut(joined, kLineLength);
}

// ANSWER, a line read by the menu PROMPT, chose none of its choices (RESULT
// of IO_COMMAND).  A question inside a command names a script's line with
// the question in one line, counted, and asks again, as the typed value
// prompts do; a menu's prompt for its next command, and a typed line, get
// the warning of io_menu_line_unmatched.
void line_unmatched(std::string_view prompt, std::string_view answer, int result, int& status) {
  if (!IO_DBDB.MACRO_INPUT || io_menu_reads_command()) return io_menu_line_unmatched(result, status);
  const std::string named = io_trim(answer);
  io_script_answer_refused(named.empty() ? std::string("An empty line") : "Value \"" + named + "\"", prompt,
                           result == -2 ? " (it begins more than one of the choices)" : " (no such choice)",
                           status);
}

}  // namespace

void IO_COMMAND(std::string_view text, int max_commands, int num_commands,
                const std::vector<std::string>& commands, int& result, std::string& command,
                int& status) {
  constexpr const char* kPos = "Subroutine IO_COMMAND V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_commands < 1) return st_set(status, kIoBase + 1, kPos);
  if (num_commands < 1 || num_commands > max_commands ||
      num_commands > static_cast<int>(commands.size()))
    return st_set(status, kIoBase + 5, kPos);

  const std::string entered = IO_UPPER(normalise(text, status));
  const std::size_t length = static_cast<std::size_t>(SLEN(entered));
  if (length == 0) {
    IO_WRITE("ERROR: Null command entered", status);
    result = -1;
    return;
  }

  // An entry typed in full is chosen even when it begins longer entries.
  // Entries are compared as the entered text is, so that an entry with
  // runs of blanks ("-  1") can be typed and played back; blanks before an
  // entry (a right-justified number on a form button) are not typed.
  // The entry chosen is handed back as the list holds it, so that a caller
  // comparing it with its own item text finds it whatever case it was
  // typed or played back in ("ALUMINA (Al2O3)").
  for (int i = 0; i < num_commands; ++i) {
    const std::string given = io_trim(io_cut(commands[static_cast<std::size_t>(i)], kEntryLength));
    const std::string entry = IO_UPPER(given);
    const int first = IO_START(entry);
    const std::string bare = first > 0 ? entry.substr(static_cast<std::size_t>(first - 1)) : entry;
    if (bare == entered || IO_UPPER(normalise(bare, status)) == entered) {
      command = given;
      result = 0;
      return;
    }
  }

  result = 0;
  bool found = false;
  for (int i = 0; i < num_commands; ++i) {
    const std::string given = io_cut(commands[static_cast<std::size_t>(i)], kEntryLength);
    const std::string compared = IO_UPPER(normalise(given, status));
    if (length > compared.size() || compared.compare(0, length, entered) != 0) continue;
    if (found) {
      result = -2;
    } else {
      found = true;
      command = io_trim(given);
    }
  }
  if (!found) result = -1;
}

void io_menu_line_unmatched(int result, int& status) {
  if (result == -2)
    IO_WRITE("WARNING: Entered command is ambiguous. Please enter more letters.", status);
  else
    IO_TEXT(2,
            {"WARNING: Entered text does not correspond to any of the available choices.",
             "Please enter a command from the menu."},
            status);
  // An ambiguous line of a script chose nothing either: it is counted alike.
  io_count_script_failure();
}

void IO_MENU(bool has_default, std::string_view prompt, int num_help,
             const std::vector<std::string>& help_text, int num_error,
             const std::vector<std::string>& error_text, int max_menu, int num_menu,
             const std::vector<std::string>& menu, std::string& command, int& status) {
  constexpr const char* kPos = "Subroutine IO_MENU V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  if (max_menu < 1) return st_set(status, kIoBase + 1, kPos);
  if (num_menu < 1 || num_menu > max_menu || num_menu > static_cast<int>(menu.size()))
    return st_set(status, kIoBase + 5, kPos);

  // A menu with its own "?" or HELP command takes them as ordinary answers;
  // otherwise the prompt answers them with the help lines.
  int result = -1;
  std::string unused;
  IO_COMMAND("?", max_menu, num_menu, menu, result, unused, status);
  if (result != 0) IO_COMMAND("HELP", max_menu, num_menu, menu, result, unused, status);
  const int mode = result == 0 ? 1 : 11;
  // Only the first error line is handed on; the prompt never shows it.
  const std::vector<std::string> first_error =
      num_error < 1 || error_text.empty() ? std::vector<std::string>{""}
                                          : std::vector<std::string>{error_text.front()};

  command = io_cut(command, kEntryLength);
  bool answer_read = false;  // the last answer came on a line of its own
  result = -1;
  while (result != 0) {
    std::string answer = command;
    answer_read = IO_DBDB.NEW_LINE_NEEDED;
    int input_length = 0;
    const IoChoiceQuestion choice;
    IO_INPS(has_default, prompt, num_help, help_text, 1, first_error, mode, input_length, answer,
            status);
    if (status != ST_GOOD()) return;

    // A script's empty line chose nothing, said in one line: named with
    // the question inside a command, as any line of no choice, and at a
    // menu's prompt for its next command by "ERROR: Null command entered"
    // alone; counted either way.
    if (SLEN(answer) == 0 && IO_DBDB.MACRO_INPUT) {
      result = -1;
      if (io_menu_reads_command()) {
        IO_WRITE("ERROR: Null command entered", status);
        io_count_script_failure();
      } else {
        line_unmatched(prompt, answer, result, status);
      }
      if (status != ST_GOOD()) return;
      io_macro_answer_refused(answer_read);
      continue;
    }
    IO_COMMAND(IO_UPPER(answer), max_menu, num_menu, menu, result, command, status);
    if (result == -1) {
      if (SLEN(answer) >= 2 && answer[0] == '$') {
        IO_WRITE("INFO: Sending the command to the operating system", status);
        int system_result = 0;
        IO_SYSTEM(io_trim(answer.substr(1)), system_result, status);
        command = "null";
        result = 0;
      } else {
        line_unmatched(prompt, answer, result, status);
      }
    } else if (result == -2) {
      line_unmatched(prompt, answer, result, status);
    }
    if (status != ST_GOOD()) return;
    // A line that chose nothing is asked again, and not recorded.
    if (result != 0) io_macro_answer_refused(answer_read);
  }
  // The recorded macro gets the full command in place of the answer line
  // (an operating-system line keeps its own).  An answer taken from the
  // rest of an earlier line leaves that line alone.
  if (answer_read && command != "null") {
    io_macro_step_back(status);
    io_macro_record(command, status);
  }
}
