// Statement translation: comments, continuation lines, assignments, quoted
// lines and variable substitution; and the small text searches that go
// with them.
#include "io_translate.h"

#include <algorithm>

#include "io_dialogue.h"
#include "io_status.h"

int IO_OCCURENCES(std::string_view character, int n, std::string_view string) {
  if (character.empty() || n < 1) return 0;
  const std::string_view head = string.substr(0, static_cast<std::size_t>(n));
  return static_cast<int>(std::count(head.begin(), head.end(), character[0]));
}

int IO_LASTOCCURENCE(std::string_view character, std::string_view string) {
  if (character.empty()) return -1;
  const std::size_t p = string.rfind(character[0]);
  return p == std::string_view::npos ? -1 : static_cast<int>(p) + 1;
}

void IO_QUOTEDSTRING(int& nchars, std::string& string, int& status) {
  if (st_bad_entry(status, "Subroutine IO_QUOTEDSTRING V0.1 ")) return;
  const int n = std::min(nchars, static_cast<int>(string.size()));
  if (n < 2 || string[0] != '\'' || string[static_cast<std::size_t>(n) - 1] != '\'') return;
  std::string inner;
  for (int i = 1; i < n - 1; ++i) {
    const char c = string[static_cast<std::size_t>(i)];
    if (c != '\'') {
      inner += c;
    } else if (i + 1 < n - 1 && string[static_cast<std::size_t>(i) + 1] == '\'') {
      inner += c;  // a doubled apostrophe stands for one
      ++i;
    }  // any other apostrophe inside is dropped
  }
  string.replace(0, static_cast<std::size_t>(n),
                 inner + std::string(static_cast<std::size_t>(n) - inner.size(), ' '));
  nchars = static_cast<int>(inner.size());
}
