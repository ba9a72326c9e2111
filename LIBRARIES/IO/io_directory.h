// Directory services for the file-selection form.
//
// The form walks through directories and picks a file: it asks for the
// current working directory, lists the sub-directories and the files of the
// directory it shows (files filtered by extension and by a wildcard pattern
// and put in name order), steps up to the parent and applies a typed change
// ("..", a sub-directory, an absolute path or the name of a file).
//
// The packed name list: IO_DIRECTORY copies the entry names one after
// another, without separators, into one caller-owned text NAMES whose length
// on entry is the room; STARTS[i] is the (0-based) position of entry i's
// first character for i = 0 .. COUNT-1 and STARTS[COUNT] is one past the last
// character of the last entry, so entry i is
//   NAMES.substr(STARTS[i], STARTS[i+1] - STARTS[i])   (io_packed_entry).
// MATCHFLAGS[i] tells whether entry i passes the filters; ORDER[0 ..
// NUM_MATCHING-1] are the indices of the entries that pass, in name order.
//
// This build knows no drives: an empty path lists nothing, and directories
// are separated by "/".  Listing a directory never changes the process's
// current directory.
//
//   std::string names(262143, ' ');
//   std::vector<int> starts, order;
//   std::vector<bool> flags;
//   int error = 0, count = 0, matching = 0, status = ST_GOOD();
//   IO_LISTFILES(dir, 20000, 1, 1, {"tif"}, "img_*", error, count, flags,
//                matching, order, starts, names, status);
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Error codes of the listings.
inline constexpr int kDirCannotOpen = 1;    // the directory cannot be opened
inline constexpr int kDirTooMany = 2;       // more entries than MAX_ENTRIES
inline constexpr int kDirNamesFull = 3;     // NAMES has no room for the next name
inline constexpr int kDirNoCurrent = 4;     // the current directory cannot be read (never
                                            // here: a listing leaves it alone)

// Entry I of a packed name list.
std::string_view io_packed_entry(std::string_view names, const std::vector<int>& starts, int i);

// DIRECTORY = the process's current working directory (blank first).
// ERROR 1 when the system cannot give it, else 0.
void IO_GETCWD(int& error, std::string& directory, int& status);

// Operating-system shim of IO_GETCWD.
void IO_GETCWDC(int& error, std::string& directory);

// The packed name list of PATH's files (WANT_FILES true: every entry that is
// not a directory) or directories (false; "." and ".." excluded), in the
// order in which the system enumerates them, hidden entries included.  NAMES
// is blanked; its length on entry is the room for the names.  An empty PATH
// gives an empty list (there are no drives).  ERROR: 0; 1 the directory
// cannot be opened (or its name is longer than 511 characters); 2 more than
// MAX_ENTRIES entries (the first MAX_ENTRIES are listed); 3 NAMES is full
// (the entries that fitted whole are listed).  STARTS is resized to COUNT+1.
// The temporary files of writers replacing a file (io_replacement_temporary)
// are left out.
void IO_DIRECTORY(bool want_files, std::string_view path, int max_entries, int& error,
                  int& count, std::vector<int>& starts, std::string& names, int& status);

// Operating-system shim of IO_DIRECTORY (no status).
void IO_DIRECTORYC(bool want_files, int max_entries, int& error, int& count,
                   std::vector<int>& starts, std::string_view path, std::string& names);

// The files of DIRECTORY: listed (IO_DIRECTORY, an ERROR other than 0 ends
// the routine), flagged when their extension is one of TYPES[0 ..
// NUM_TYPES-1] (all flagged when NUM_TYPES is 0), kept only when they match
// PATTERN (when it is not blank), and ordered.  MAX_TYPES is not used.
// Status 10033 for MAX_ENTRIES below 2.
void IO_LISTFILES(std::string_view directory, int max_entries, int max_types, int num_types,
                  const std::vector<std::string>& types, std::string_view pattern, int& error,
                  int& count, std::vector<bool>& matchflags, int& num_matching,
                  std::vector<int>& order, std::vector<int>& starts, std::string& names,
                  int& status);

// Sets the flag of every unflagged entry whose extension is TYPE; NUM_MATCHING
// = the number of flags set.  MATCHFLAGS is resized to COUNT (new flags
// false).  Status 10033 for MAX_ENTRIES below 2 or a blank TYPE.
void IO_FILESTYPE(int max_entries, int count, const std::vector<int>& starts,
                  std::string_view names, std::string_view type, std::vector<bool>& matchflags,
                  int& num_matching, int& status);

// MATCH: NAME's extension (the text after its last ".", which is neither its
// first nor its last character) equals TYPE (no ".", case kept).  Status
// 10033 for a blank NAME or TYPE.
void IO_FILETYPE(std::string_view name, std::string_view type, bool& match, int& status);

// Clears the flag of every flagged entry that does not match PATTERN;
// NUM_MATCHING = the number of flags set.  Status 10033 for MAX_ENTRIES below
// 2 or a blank pattern.
void IO_FILESMATCH(int max_entries, int count, const std::vector<int>& starts,
                   std::string_view names, std::string_view pattern,
                   std::vector<bool>& matchflags, int& num_matching, int& status);

// Wildcard match of STRING against PATTERN (both trimmed): "*" stands for
// any number of characters (none included), anywhere in the pattern; every
// other character, "?" included, for itself.  Status 10033 for a blank
// STRING or PATTERN (MATCH then not set).
void IO_STRINGMATCH(std::string_view string, std::string_view pattern, bool& match, int& status);

// ORDER = the indices of the flagged entries in name order: names cut or
// blank-padded to 132 characters compared byte by byte as unsigned codes
// (upper-case before lower-case); equal names keep their list order.
// NUM_MATCHING is the number of flagged entries.  Status 10033 for
// MAX_ENTRIES below 2.
void IO_FILESORDER(int max_entries, int count, const std::vector<int>& starts,
                   std::string_view names, int num_matching, const std::vector<bool>& matchflags,
                   std::vector<int>& order, int& status);

// DIRECTORY becomes its parent: /home/user gives /home, /home gives /, a
// name without "/" gives blank.  ERROR 1 (DIRECTORY unchanged) for "/" or a
// text of at most one character.
void IO_UP_DIRECTORY(std::string& directory, int& error, int& status);

// Applies the typed CHANGE to DIRECTORY ("~" expanded, leading blanks
// removed): blank, "." or "./" change nothing; ".." (repeated with "/",
// possibly followed by more path), an absolute path or a relative one move
// to an existing directory (CHANGE blanked, FILE_CHOSEN false) or pick an
// existing file (DIRECTORY its directory, CHANGE its name, FILE_CHOSEN true).
// DIRECTORY never ends with "/" except the root.  RETSTAT: 0 done; 1 the
// named file or directory does not exist, or ".." goes above the top;
// 2 ".." not followed by "/"; other values: the code of the path
// translation.  Nothing changes when RETSTAT is not 0.
void IO_CHANGEDIR(std::string& directory, std::string& change, int& retstat, bool& file_chosen,
                  int& status);
