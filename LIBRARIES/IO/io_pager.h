// The text pager: long texts on the console a page at a time.
//
// IO_TEXT writes a text of many lines.  On a terminal (and with PAGING set)
// it stops after each PAGE_LINES lines with a percentage prompt and takes
// one-key commands: RETURN/F/D next page, B/U back, S start, E end, Q quit,
// a number to jump to that line, N to change the page length for the rest
// of the run (0 switches the stopping off), > and < to search forwards or
// backwards (circular), C to toggle case-sensitive searching, H or ? for
// help.  When input does not come from a terminal (a pipe, the command
// stream, a played macro) the text is written through: the pager never
// takes a line meant for a command.
//
//   IO_TEXT(static_cast<int>(help.size()), help, status);
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The pager's own setting that outlives a call: whether searches respect
// case (toggled by the C command; initially false).
struct IoPagerState {
  bool CASE_SENSITIVE = false;
};
extern IoPagerState IO_PAGER;

// Shows the first NUM_TEXT lines of TEXT_LINES (at most as many as there
// are), trimmed, through IO_WRITE; pages as described above.  Status 10017
// for NUM_TEXT below 0 (nothing shown).
void IO_TEXT(int num_text, const std::vector<std::string>& text_lines, int& status);

// Searches lines 1..NUM_TEXT of TEXT_LINES for TOKEN (trailing blanks
// ignored) from line START_LINE, character START_CHAR, forwards or
// backwards; CIRCULAR wraps round and ends with START_LINE examined whole.
// Without CASE_SENSITIVE the comparison ignores case.  FOUND_LINE and
// FOUND_CHAR give the first character of the occurrence.  An empty token is
// found at the start position.  Status 10005 for START_LINE outside
// 1..NUM_TEXT, 10001 for MAX_TEXT below 1, 10005 for NUM_TEXT below 1 or
// above MAX_TEXT (or above the lines given).
void IO_SEARCH_TOKEN(int max_text, int num_text, const std::vector<std::string>& text_lines, std::string_view token,
                     int start_line, int start_char, bool forwards, bool circular, bool case_sensitive, bool& found,
                     int& found_line, int& found_char, int& status);
