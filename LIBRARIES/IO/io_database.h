// The internal database of named default values and the defaults file.
//
// Every form, prompt and menu remembers its last answers here under keys of
// its own, and the experiment geometry, corrections, display settings and
// file formats pass from one command to the next through it.  An entry is a
// key (found by its first 32 characters, compared case-sensitively, and
// stored whole) and a value text;
// the store holds at most 200 entries and 8000 characters (each entry
// counts key + 1 + value; key, blank and value at most 256).  Entries stand
// in the order of their last setting.  A missing key leaves the caller's
// default: put the default in VALUE first.
//   int ret;
//   float distance = 0.1f;                      // default
//   IO_INQ_RKEYVALUE("SAMPLE_DISTANCE", distance, ret, status);
//   IO_SET_RKEYVALUE("SAMPLE_DISTANCE", distance, ret, status);
//
// Keys beginning with "#" live for the run only; all others are saved in
// the defaults file "~/.kytro.def":
//   DATABASE DEFAULT VALUES FILE
//   !!! DO NOT ALTER YOURSELF !!!
//   <key>
//   <value>
//   ...
// Values are texts: integers and reals as IO_ITOC and IO_RTOC write them,
// logicals "TRUE" or "FALSE".
//
// Return codes (RETSTAT), shared by all routines here: 0 done; 1 the store
// is full (nothing stored, an older value of the key kept); 2 no such key
// or entry; 3 the value cannot be converted to the type asked for; 4 the
// key or the value holds a line end (CR or LF), which the defaults file
// cannot keep: nothing stored, the store as it was, and a warning; 5
// (kDbNotDefaults) the file does not begin with the two header lines and
// is no defaults file; 6 (kDbDamaged) the file cannot be read whole after
// its header lines; -1 the defaults file could not be opened; -2 it
// could not be written (the old file is kept).  None of these routines
// sets an error status of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kDbMaxEntries = 200;
inline constexpr int kDbAreaLength = 8000;
inline constexpr std::size_t kDbKeyLength = 32;
inline constexpr std::size_t kDbEntryLength = 256;
inline constexpr int kDbNotDefaults = 5;
inline constexpr int kDbDamaged = 6;

// The defaults file.
inline constexpr const char* kDefaultsFile = "~/.kytro.def";

// The store, in the order of last setting.  Written only by this file's
// routines.
struct IoDatabase {
  struct Entry {
    std::string key;    // found by its first kDbKeyLength characters
    std::string value;  // key + 1 + value at most kDbEntryLength characters
  };
  std::vector<Entry> entries;
  int characters = 0;  // sum of key + 1 + value over the entries
  // A defaults file read only in part (its path, "~" expanded) and why: it
  // holds keys the store never took, and is never saved over.  So is a
  // file of that name that is no defaults file (NOT_DEFAULTS), of which
  // nothing was read, and one that cannot be read whole after its header
  // lines (DAMAGED).
  std::string read_in_part;
  std::string read_in_part_reason;
  bool not_defaults = false;
  bool damaged = false;
};
extern IoDatabase IO_DATABASE;

// The store itself.  ACTION 0 sets KEY to the first VALUE_LENGTH characters
// of VALUE (blank-padded when VALUE is shorter; a blank KEY stores nothing;
// a KEY longer than 32 characters is stored whole, up to the 80 characters
// a key line of the defaults file holds, and keys are found through their
// first 32 characters: a KEY that agrees with a stored key in them finds
// it, and a set replaces it); 1 looks KEY
// up (VALUE_LENGTH and VALUE out; unchanged with RETSTAT 2); -n gives entry
// n in store order (KEY, VALUE_LENGTH, VALUE out; RETSTAT 2 past the end);
// any other positive ACTION does nothing.
void IO_ACCESS_DATABASE(int action, std::string& key, int& value_length, std::string& value,
                        int& retstat, int& status);

// The text forms of ACTION 0 and 1.
void IO_SET_KEYVALUE(std::string_view key, int value_length, std::string_view value,
                     int& retstat, int& status);
void IO_INQ_KEYVALUE(std::string_view key, int& value_length, std::string& value, int& retstat,
                     int& status);

// Typed forms.  Integers and reals are stored as IO_ITOC / IO_RTOC write
// them (20 characters at most), logicals as "TRUE" or "FALSE".  An inquiry
// reads the first 20 characters of the value (IO_TOKTI / IO_TOKTR; the
// logical only from exactly "TRUE" or "FALSE"); RETSTAT 2 for a missing key
// and 3 for a value that does not convert, VALUE then left as it was.
void IO_SET_IKEYVALUE(std::string_view key, int value, int& retstat, int& status);
void IO_SET_RKEYVALUE(std::string_view key, float value, int& retstat, int& status);
void IO_SET_LKEYVALUE(std::string_view key, bool value, int& retstat, int& status);
void IO_INQ_IKEYVALUE(std::string_view key, int& value, int& retstat, int& status);
void IO_INQ_RKEYVALUE(std::string_view key, float& value, int& retstat, int& status);
void IO_INQ_LKEYVALUE(std::string_view key, bool& value, int& retstat, int& status);

// Empties the store.
void io_clear_database(int& status);

// Adds the entries of the defaults file FILE_NAME ("~" expanded) to the
// store.  A file that does not begin with the two header lines (trailing
// blanks and a carriage return aside) is no defaults file: nothing of it
// is read, RETSTAT kDbNotDefaults, and it is noted as read_in_part (with
// NOT_DEFAULTS) so that it is never saved over; an empty file holds no
// entries.  A file that cannot be read whole after its header lines (a line
// holding a NUL or a carriage return before its end, a key line without
// its value line, a blank key line before a value; a blank last line is
// nothing; other control bytes are kept as they stand, as the store saves
// them) is read up to there: RETSTAT kDbDamaged, noted as read_in_part
// (with DAMAGED and the reason, "line 3 holds a byte that is no text").
// RETSTAT 0; 1 when some entry did not fit (the rest are still
// read), a value is longer than its room (key, blank and value at most
// 256: it is stored cut), a key is longer than 80 characters (it is stored
// cut) or a line is longer than kIoTextLineLimit
// (reading ends there, with the refusal written, the entries before it
// kept), or two keys agree in their first 32 characters: the file is then
// noted as read in part (IO_DATABASE.read_in_part, with the reason); -1
// when the file could not be opened (no message), or is no regular file (a
// FIFO, device or folder is never opened).
void IO_LOAD_DATABASE(std::string_view file_name, int& retstat, int& status);

// Writes the store (without "#" keys) to FILE_NAME, replacing it as every
// file is replaced (IoReplacement, io_replace.h): written to a fresh
// temporary file beside it, never opened through a link, and moved into
// place, so a failed save leaves the old file whole.  A symbolic link is
// followed as every replacement follows it: the file it leads to is
// replaced, or made when the link dangles, and the link stays; links in a
// circle are not written.  RETSTAT 0; -1 the file could not be opened
// (nothing is said here: the caller says it, once, with the reason), or
// FILE_NAME exists but is no regular file that this user can both read and
// write, or was read in part (it is then left untouched, no line), or the replacement rule refuses it (a file the
// program holds open, a file the current data were read from, through a
// link or not), or it is a file this run wrote (io_written_in_run: the log, a recorded macro, an
// output): kept whole, and these two refusals count against the run
// (OUTPUT_FAILED); -2 writing or renaming failed; kDbNotDefaults the file
// loaded was no defaults file, kDbDamaged one that could not be read whole
// after its header lines: it is left untouched, and its one line is the
// load's, so the save at exit says nothing and counts nothing.
void IO_SAVE_DATABASE(std::string_view file_name, int& retstat, int& status);

// Start-up and shut-down of the program: load and save "~/.kytro.def" with
// their warnings ("WARNING: Problem inputting internal database" when some
// entries did not fit, with one line naming the file, why it was read in
// part and that it is kept as it is; one line saying that a file that is
// no defaults file is not read, kept and not saved; one line naming why a
// file cannot be read whole after its header lines and that it is read up
// to there, kept and not saved; a missing file is silent; "WARNING:
// Problem saving default values to FILE: reason", FILE the file that was to
// be written, for a failed save, which counts against a script run:
// io_count_script_failure).
void io_load_defaults_file(int& status);
void io_save_defaults_file(int& status);
