// Statement translation of input lines, and two small text searches.
//
// Before a typed, streamed or macro line is handed to a prompt as its
// answer, the input path can translate it: a comment after "!" is dropped, a
// line ending in "&" is continued on the next line (prompt "Continuation: "),
// a line "name = expression" is executed as an assignment to an internal
// variable and consumed (status 0x80000002), a line in apostrophes is
// unquoted, and a line that is a variable's name is replaced by its value.
// Quoted text (apostrophes, a doubled apostrophe standing for one) is never
// looked into: "!", "=" and blanks inside it are plain characters.
//
// A statement holds at most 20 lines of 132 characters, 2000 characters when
// joined; a longer statement is cut at these limits.
#pragma once

#include <string>
#include <string_view>

// Number of times the first character of CHARACTER occurs among the first N
// characters of STRING (0 for N below 1 or an empty CHARACTER).
int IO_OCCURENCES(std::string_view character, int n, std::string_view string);

// Position (1-based) of the last occurrence of the first character of
// CHARACTER in STRING; -1 when there is none.
int IO_LASTOCCURENCE(std::string_view character, std::string_view string);

// When the first character of STRING and its character NCHARS are
// apostrophes: removes them, turns each doubled apostrophe inside into one,
// drops any other apostrophe inside, blanks the characters freed (STRING
// keeps its length) and returns the new length in NCHARS.  Otherwise changes
// nothing.
void IO_QUOTEDSTRING(int& nchars, std::string& string, int& status);
