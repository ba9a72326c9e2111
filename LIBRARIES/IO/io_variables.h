// Internal variables: named, typed values that live for the run.
//
// Users define them with the DEFINE VARIABLE dialogue (IO_VARIABLE), with
// assignments typed or played back from a macro, and with command-line
// options; the application sets them with results (statistics, sequence
// counters such as "##COUNT", the file names "#IN" and "#OUT").  Expressions
// read them, and an input line that is a variable's name is replaced by its
// value.
//
// Four shared blocks hold them:
//   IO_VVARIABLES  the count and the values by table number (1..500),
//   IO_CVARIABLES  the names (at most 32 characters, case matters) and the
//                  type letters,
//   IO_VSTRINGS    the directory of the string store (at most 50 texts),
//   IO_CSTRINGS    the string store itself (5000 characters).
// Table numbers run from 1 to NUM_VARIABLES without gaps; entry k - 1 of an
// array belongs to table number k.  Only the value of a variable's own type
// is meaningful.
//
// Type letters: "i" integer, "r" real, "l" logical, "s" text, "u" symbol
// text (from the -SYM option); "*" marks a text variable whose value was
// lost because the store had no room for its new value.
//
// Expected outcomes come back in RETSTAT while the status stays good:
//   0 done; 1 the table holds 500 variables already (or, on inquiry, no such
//   variable); 2 no room for the text in the store, even after compaction;
//   3 the store holds 50 texts already, or the variable exists with another
//   type.
//
//   int status = ST_GOOD(), retstat = 0;
//   IO_SET_VARIABLE("N", 'i', 3, false, 0.0f, 0, "", retstat, status);
//   char type; int n; bool l; float r; int len; std::string s;
//   IO_INQ_VARIABLE("N", retstat, type, n, l, r, len, s, status);  // n == 3
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr int kMaxVariables = 500;
inline constexpr std::size_t kVariableNameLength = 32;
inline constexpr int kMaxVariableStrings = 50;
inline constexpr int kVariableStoreLength = 5000;

// Values by table number.
struct IoVariableValues {
  int NUM_VARIABLES = 0;                           // 0 to 500
  std::array<int, kMaxVariables> INTEGER_VALUES{};  // type "i"
  std::array<bool, kMaxVariables> LOGICAL_VALUES{};  // type "l"
  std::array<float, kMaxVariables> REAL_VALUES{};   // type "r"
  std::array<int, kMaxVariables> STRING_NUMBERS{};  // type "s"/"u": text number 1..50
};
extern IoVariableValues IO_VVARIABLES;

// Names (trimmed, at most 32 characters) and type letters by table number.
struct IoVariableNames {
  std::array<std::string, kMaxVariables> VARIABLE_NAMES;
  std::array<char, kMaxVariables> VARIABLE_TYPES{};
};
extern IoVariableNames IO_CVARIABLES;

// Directory of the string store.  Text k (1..NUM_STRINGS) occupies the
// 1-based positions STRING_STARTS[k-1] to STRING_ENDS[k-1] of the store (an
// empty text ends one before it starts).  Removing a text leaves a hole
// until the next compaction.
struct IoVariableStrings {
  int NUM_STRINGS = 0;  // 0 to 50
  int STRING_USED = 0;  // last position in use, 0 to 5000
  std::array<int, kMaxVariableStrings> STRING_STARTS{};
  std::array<int, kMaxVariableStrings> STRING_ENDS{};
};
extern IoVariableStrings IO_VSTRINGS;

// The string store: 5000 characters, the texts one after another.
struct IoVariableStore {
  std::string store = std::string(kVariableStoreLength, ' ');
};
extern IoVariableStore IO_CSTRINGS;

// Empties the variable table and the string store (start of a run).
void io_variables_clear();

// Defines the variable NAME (cut to 32 characters) or changes its value.
// Only the value argument of TYPE is used: IVALUE for "i", LVALUE for "l",
// RVALUE for "r", nothing for "*" (a lost value, as an assignment copies
// it), and for any other letter the first STRING_LENGTH characters of
// STRING (blanks beyond STRING's end).  RETSTAT 0 done, 1 the
// table is full, 2 or 3 the store has no room for the text; a variable that
// exists with another type is left as it is with "WARNING: Attempt to change
// data type or variable" and RETSTAT 3.  A text variable whose new, longer
// value finds no room becomes type "*".  Returns at once on a bad status.
void IO_SET_VARIABLE(std::string_view name, char type, int ivalue, bool lvalue, float rvalue,
                     int string_length, std::string_view string, int& retstat, int& status);

// Looks the variable NAME up.  RETSTAT 1 when there is none (the other
// arguments untouched); else 0, TYPE and the value of that type: for "s"
// and "u" STRING holds the STRING_LENGTH characters of the text (trailing
// blanks included); for "*" only TYPE is set.  Returns at once on a bad
// status.
void IO_INQ_VARIABLE(std::string_view name, int& retstat, char& type, int& ivalue, bool& lvalue,
                     float& rvalue, int& string_length, std::string& string, int& status);

// As IO_INQ_VARIABLE by table number VARNUM, also giving NAME; NUM_VARIABLES
// is always set; RETSTAT 1 when VARNUM lies outside 1 to NUM_VARIABLES.
void IO_INQ_VARNUM(int varnum, int& num_variables, int& retstat, std::string& name, char& type,
                   int& ivalue, bool& lvalue, float& rvalue, int& string_length,
                   std::string& string, int& status);

// The table number of the variable NAME, or 0 (also on a bad status).
int IO_VAR_NUMBER(std::string_view name, int& status);

// Removes the variable NAME and its text; later variables move down one
// table number.  RETSTAT 1 when there was none, else 0.
void IO_UNSET_VARIABLE(std::string_view name, int& retstat, int& status);

// The string store.  IO_SET_VARSTR appends the first STRING_LENGTH
// characters of STRING as a new text (number NUM_STRINGS afterwards),
// compacting the store when it would pass 5000 characters; RETSTAT 3 when it
// holds 50 texts, 2 when there is no room even after compaction, unchanged
// on success.  IO_SET_VARCOMPACT closes the holes.  IO_VARKILLSTR removes
// text K and renumbers the text variables after it; status 10005 when K lies
// outside 1 to NUM_STRINGS.
void IO_SET_VARSTR(int string_length, std::string_view string, int& retstat, int& status);
void IO_SET_VARCOMPACT(int& status);
void IO_VARKILLSTR(int k, int& status);


// The interactive definition of one variable (the DEFINE VARIABLE command):
// asks the name (proposing the variable after the one defined last), shows
// the type of an existing variable, asks the type from a menu (a change of
// type removes the old variable after a warning) and the value, and sets
// it; full tables and stores become warnings.  Any status change at a
// prompt (the user escape above all) ends it at once with that status.
void IO_VARIABLE(int& status);
