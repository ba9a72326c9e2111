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
// A statement holds at most 20 lines of 256 characters, 2000 characters when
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

// Translates the statement that starts with the first NCHARS characters of
// LINE: collects it (IO_STATEMENT) and, when it is not empty, executes,
// unquotes or substitutes it (IO_TR_PARSE).  LINE comes back as the
// translated text (blank for an empty statement) and NCHARS as its length.
// RETSTAT: 0 an assignment was executed or a variable's value substituted;
// 1 the line is no variable's name; 2 a malformed assignment; otherwise the
// code of the evaluator or of IO_SET_VARIABLE (left as it was for an empty
// line or a quoted one).  Status: good; 0x80000002 when the line was
// consumed as an assignment; the status of a continuation read (the user
// escape, above all), which ends the statement untranslated.
void IO_TRANSLATE(int& nchars, std::string& line, int& retstat, int& status);

// Collects the statement that starts with LINE: drops the comment (from the
// first "!" outside quoted text) of each line, and while a line ends in "&"
// removes it and reads the next line (prompt "Continuation: ", no
// translation; an empty line is asked for again).  STATEMENT: the lines
// joined by one blank; STATEMENT_LENGTH its length (0, STATEMENT empty, for
// an empty line or a comment).
void IO_STATEMENT(std::string_view line, int& statement_length, std::string& statement,
                  int& status);

// Executes the first NCHARS characters of LINE as an assignment "name =
// expression" (the first "=" outside quoted text that is not part of "==",
// "<=" or ">="), unquotes a line in apostrophes, or replaces a variable's
// name by its value's text (an integer as IO_ITOC, a real as IO_RTOC, a
// logical as IO_LTOC writes it, a text as it is); NCHARS follows.  RETSTAT
// as for IO_TRANSLATE.  An assignment leaves LINE as it was and sets the
// status to 0x80000002; a malformed one or an expression that does not
// evaluate leaves everything as it was, the status good.
void IO_TR_PARSE(int& nchars, std::string& line, int& retstat, int& status);
