// Statement translation: comments, continuation lines, assignments, quoted
// lines and variable substitution; and the small text searches that go
// with them.
#include "io_translate.h"

#include <algorithm>
#include <vector>

#include "io_convert.h"
#include "io_dialogue.h"
#include "io_expression.h"
#include "io_input.h"
#include "io_status.h"
#include "io_variables.h"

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

namespace {

constexpr std::size_t kStatementLines = 20;
constexpr std::size_t kStatementLineLength = kLineLength;  // a whole input line
constexpr std::size_t kStatementLength = 2000;
constexpr std::size_t kValueLength = 256;

// LINE without a comment: cut before the first "!" outside quoted text,
// then trimmed.
std::string without_comment(std::string_view line) {
  const int length = static_cast<int>(line.size());
  bool escape = false, in_string = false;
  for (int p = 1; p <= length; ++p) {
    const char c = line[static_cast<std::size_t>(p) - 1];
    if (c == '\'') {
      IO_EVAL_STRING(length, line, p, escape, in_string);
    } else if (c == '!' && !in_string) {
      return io_trim(line.substr(0, static_cast<std::size_t>(p) - 1));
    }
  }
  return io_trim(line);
}

// The text of a variable's value as the line that replaces its name;
// false for a variable without a value.
bool value_text(char type, int ivalue, bool lvalue, float rvalue, int string_length,
                const std::string& string, std::string& text) {
  switch (type) {
    case 'i': text = IO_ITOC(ivalue); return true;
    case 'l': text = IO_LTOC(lvalue); return true;
    case 'r': text = IO_RTOC(rvalue); return true;
    case 's':
    case 'u':
      text = string.substr(0, std::min(string.size(), static_cast<std::size_t>(
                                                          std::max(string_length, 0))));
      return true;
    default: return false;
  }
}

}  // namespace

void IO_STATEMENT(std::string_view line, int& statement_length, std::string& statement,
                  int& status) {
  if (st_bad_entry(status, "Subroutine IO_STATEMENT V0.1 ")) return;
  statement_length = 0;
  statement.clear();
  const int l = SLEN(line);
  if (l == 0) return;
  std::vector<std::string> lines;
  lines.push_back(without_comment(io_cut(line.substr(0, static_cast<std::size_t>(l)),
                                         kStatementLineLength)));
  if (lines.front().empty()) return;
  const std::vector<std::string> prompt{"Continuation: "};
  while (!lines.back().empty() && lines.back().back() == '&') {
    lines.back().pop_back();
    if (lines.size() == kStatementLines) break;  // the limit: no more lines
    // An empty continuation line is passed over and asked again.
    std::string next;
    while (next.empty()) {
      int nchars = 0;
      std::string raw;
      IO_INPUT_LINE(false, 1, prompt, nchars, raw, status);
      if (status != kStatusGood) return;
      next = without_comment(io_cut(raw.substr(0, static_cast<std::size_t>(
                                                      std::clamp(nchars, 0, static_cast<int>(raw.size())))),
                                    kStatementLineLength));
    }
    lines.push_back(std::move(next));
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) statement += ' ';
    statement += lines[k];
  }
  statement = io_cut(statement, kStatementLength);
  statement_length = static_cast<int>(statement.size());
}

void IO_TR_PARSE(int& nchars, std::string& line, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TR_PARSE V0.1 ")) return;
  const int n = std::min(nchars, static_cast<int>(line.size()));
  if (n <= 0) return;
  const std::string_view text(line.data(), static_cast<std::size_t>(n));
  const int first = IO_START(text);
  if (first < 1) return;

  // The assignment's "=": outside quoted text, not part of "<=", ">=", "==".
  int p = 0;
  bool escape = false, in_string = false;
  for (int i = first; i <= n && p == 0; ++i) {
    const char c = text[static_cast<std::size_t>(i) - 1];
    if (c == '\'') {
      IO_EVAL_STRING(n, text, i, escape, in_string);
      continue;
    }
    if (c != '=' || in_string) continue;
    if (i == first || i == n) {
      retstat = 2;
      return;
    }
    const char before = text[static_cast<std::size_t>(i) - 2];
    const char after = text[static_cast<std::size_t>(i)];
    if (before != '<' && before != '>' && before != '=' && after != '=') p = i;
  }

  if (p == 0) {
    if (text.front() == '\'' && text.back() == '\'') return IO_QUOTEDSTRING(nchars, line, status);
    const std::string name(text.substr(static_cast<std::size_t>(first) - 1));
    char type = ' ';
    int ivalue = 0, string_length = 0;
    bool lvalue = false;
    float rvalue = 0.0f;
    std::string string;
    IO_INQ_VARIABLE(name, retstat, type, ivalue, lvalue, rvalue, string_length, string, status);
    if (status != kStatusGood || retstat != 0) return;
    std::string value;
    if (!value_text(type, ivalue, lvalue, rvalue, string_length, string, value)) return;
    line = value;
    nchars = type == 's' || type == 'u' ? static_cast<int>(value.size()) : SLEN(value);
    return;
  }

  // The expression: what follows the "=", blanks and tabs outside quoted
  // text removed.
  std::string expression;
  escape = in_string = false;
  for (int i = p + 1; i <= n && expression.size() < kStatementLength; ++i) {
    const char c = text[static_cast<std::size_t>(i) - 1];
    if (c == '\'') IO_EVAL_STRING(n, text, i, escape, in_string);
    if (in_string || c == '\'' || (c != ' ' && c != '\t')) expression += c;
  }
  char type = ' ';
  int ivalue = 0, string_length = 0;
  bool lvalue = false;
  float rvalue = 0.0f;
  std::string string(kValueLength, ' ');
  IO_EVALUATE(static_cast<int>(expression.size()), expression, retstat, type, ivalue, lvalue,
              rvalue, string_length, string, status);
  if (status != kStatusGood || retstat != 0) return;
  const std::string name = io_trim(text.substr(static_cast<std::size_t>(first) - 1,
                                               static_cast<std::size_t>(p - first)));
  if (name.empty()) {
    retstat = 2;
    return;
  }
  IO_SET_VARIABLE(name, type, ivalue, lvalue, rvalue, string_length, string, retstat, status);
  if (status == kStatusGood && retstat == 0) status = kStatusSpecialInput;
}

void IO_TRANSLATE(int& nchars, std::string& line, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_TRANSLATE V0.1 ")) return;
  const std::size_t n = static_cast<std::size_t>(std::clamp(nchars, 0, static_cast<int>(line.size())));
  int length = 0;
  std::string statement;
  IO_STATEMENT(std::string_view(line).substr(0, n), length, statement, status);
  if (status != kStatusGood) return;
  if (length > 0) IO_TR_PARSE(length, statement, retstat, status);
  line = statement;
  nchars = length;
}
