// Terminal menus and command matching.
#include "io_menu.h"

#include <algorithm>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_input.h"
#include "io_status.h"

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
  for (int i = 0; i < num_commands; ++i) {
    const std::string entry = IO_UPPER(io_trim(io_cut(commands[static_cast<std::size_t>(i)], kEntryLength)));
    if (entry == entered) {
      command = entry;
      result = 0;
      return;
    }
  }

  result = 0;
  bool found = false;
  for (int i = 0; i < num_commands; ++i) {
    const std::string entry = IO_UPPER(io_cut(commands[static_cast<std::size_t>(i)], kEntryLength));
    if (length > entry.size() || entry.compare(0, length, entered) != 0) continue;
    if (found) {
      result = -2;
    } else {
      found = true;
      command = io_trim(entry);
    }
  }
  if (!found) result = -1;
}
