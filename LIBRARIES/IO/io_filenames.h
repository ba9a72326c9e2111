// File names and numbered file series.
//
// A file name is taken apart into its directory part (up to and including
// the last "/"), its name part and its extension (the text after the last
// "." of the name part; a "." inside a directory name never starts an
// extension).  IO_TRANS_PATH expands a leading "~" ("~" alone is the user's
// own home directory, $HOME or else the password entry; "~name" is the home
// of user "name"); every file name a user gives passes through it.
//
// A numbered file series (kytro_001.kyt .. kytro_999.kyt) is described by
// a prefix, the first and last numbers, the step (+1 or -1), whether the
// number field has a fixed width and its width, a postfix and an extension.
// IO_FILESEQUENCE deduces them from the first and last names; IO_FILENAME
// builds the name of one number; IO_NEWFILENAME steps a name by an increment:
//   int retstat, start, end, step, width; bool variable;
//   std::string prefix, postfix, ext, name;
//   IO_FILESEQUENCE("img_0010.tif", "img_0020.tif", retstat, start, end, step,
//                   prefix, variable, width, postfix, ext, status);
//   IO_FILENAME(prefix, 15, !variable, width, postfix + ext, retstat, name, status);
//   // name == "img_0015.tif"
//
// Outcomes that are expected (no number, name too long) are RETSTAT codes
// and leave the status good.
#pragma once

#include <string>
#include <string_view>

// The directory separator of this system.
inline constexpr char kDirSeparator = '/';

// Length of a file name handed to the operating system (without its NUL).
inline constexpr std::size_t kFileNameLength = 256;

// NAME up to and including its last separator; empty when it has none.
void IO_DIRPATH(std::string_view name, std::string& directory, int& status);

// NAME after its last separator (the whole name when it has none); empty
// when NAME is blank or ends with the separator.
void IO_NODIRPATH(std::string_view name, std::string& short_name, int& status);

// The text after the last "." of NAME's name part, without the "."; empty
// when there is no such "." or NAME ends with it.
void IO_EXTENSION(std::string_view name, std::string& extension, int& status);

// NAME before the last "." of its name part; empty when there is no such
// "." or it is NAME's first character.
void IO_NOEXTENSION(std::string_view name, std::string& short_name, int& status);

// The name part of NAME without its extension (directory and extension
// removed; cut to 132 characters).
void IO_BASENAME(std::string_view name, std::string& base, int& status);

// NAME's stem (the whole name when it has no extension), ".", then
// EXTENSION without its own leading ".".  RETSTAT is always 0.
void IO_FILEEXTENSION(std::string_view name, std::string_view extension, int& retstat,
                      std::string& new_name, int& status);

// Proposes an output name for INPUT_FILE: MODE 1 keeps the directory and
// drops the extension, any other MODE drops both; then EXTENSION (given with
// its ".") is appended.  When nothing is left the name is DEFAULT_NAME.
void IO_OUTFILE(int mode, std::string_view input_file, std::string_view extension,
                std::string_view default_name, std::string& output_file, int& status);

// INPUT_PATH without leading blanks and tabs, a leading "~" or "~user"
// replaced by the home directory.  A blank INPUT_PATH leaves OUTPUT_PATH as
// it is.  RETSTAT 0; 2 when the result would be longer than MAX_LENGTH
// (OUTPUT_PATH then holds the unexpanded text when that fits); the code of
// IO_USERPATH, with the warning "WARNING: Problem obtaining home directory
// information", when the home directory cannot be found.
void IO_TRANS_PATH(std::string_view input_path, int& retstat, std::string& output_path,
                   int& status, std::size_t max_length = kFileNameLength);

// The home directory named by TILDE_PART: "~" the user's own, "~name" that
// of user "name".  RETSTAT 0; 3 when TILDE_PART contains "/"; 4 when it is
// shorter than 2 characters (and not "~"); -1 when no home directory is
// known (HOME is then empty).
void IO_USERPATH(std::string_view tilde_part, int& retstat, std::string& home, int& status);

// The login name of the user running the program (at most 32 characters).
// RETSTAT 0, or -1 with the text "*** UNKNOWN ***" when the system gives none.
std::string IO_LOGINNAME(int& retstat, int& status);

// The home directory of USER (the user's own: $HOME when set, else the
// password entry).  HOME is empty and RETSTAT -1 when none is known;
// otherwise RETSTAT is left as it was.
void IO_HOMEDIR(std::string_view user, int& retstat, std::string& home, int& status);

// Operating-system layer of the two above: the login name (FLAG 0 found,
// -1 not) and the home directory of a user (empty when unknown).
void IO_LOGINNAMEC(int& flag, std::string& name);
void IO_HOMEDIRC(std::string_view user, std::string& home);

// Deduces the numbered series that runs from FIRST_FILE to LAST_FILE.
// RETSTAT 0, or -1 for a blank name or a number field that is not an
// integer.  Two equal names give a series of one file with no number.  A
// name without a number field leaves its number (START or END) unset.
void IO_FILESEQUENCE(std::string_view first_file, std::string_view last_file, int& retstat,
                     int& start, int& end, int& step, std::string& prefix, bool& variable,
                     int& num_chars, std::string& postfix, std::string& extension,
                     int& status);

// The name of file NUMBER of a series: PREFIX, the number (zero-padded to
// NUM_CHARS digits when FIXED; no number when FIXED and NUM_CHARS is 0),
// POSTFIX.  RETSTAT -1 (FILE_NAME untouched) when the number has more digits
// than the fixed width; -2 (FILE_NAME untouched) for a fixed width beyond
// the length of a file name (kFileNameLength).  Status 10017 for FIXED with
// NUM_CHARS below 0.
void IO_FILENAME(std::string_view prefix, int number, bool fixed, int num_chars,
                 std::string_view postfix, int& retstat, std::string& file_name, int& status);

// The name whose number (the last run of digits of the base name that does
// not start it) is INCREMENT more than that of INPUT_FILE, keeping the
// directory, the zero padding and the extension.  RETSTAT 0; 2 base name
// shorter than 2 characters; 3 no number field; 4 the field is not a 32-bit
// integer; 7 the existence test of MODE failed (MODE 1 or 2: the new file
// must exist; MODE 4: it must not; OUTPUT_FILE is set all the same).
void IO_NEWFILENAME(std::string_view input_file, int increment, int mode, int& retstat,
                    std::string& output_file, int& status);
