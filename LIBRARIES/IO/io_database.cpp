// The internal database of default values and its file.
#include "io_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <system_error>

#include "io_convert.h"
#include "io_data_files.h"
#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_files.h"
#include "io_replace.h"
#include "io_status.h"

IoDatabase IO_DATABASE;

namespace {

constexpr int kDefaultsUnit = 17;
constexpr std::size_t kKeyLineLength = 80;
constexpr const char* kHeader1 = "DATABASE DEFAULT VALUES FILE";
constexpr const char* kHeader2 = "!!! DO NOT ALTER YOURSELF !!!";
constexpr std::size_t kNumberLength = 20;
constexpr int kRetLineEnd = 4;

// The path of a defaults file name ("~" expanded); empty when it has none.
std::string defaults_path(std::string_view file_name, int& status) {
  std::string path = io_trim(file_name);
  int retstat = 0;
  IO_TRANS_PATH(file_name, retstat, path, status);
  return retstat == 0 ? path : std::string();
}

// The key as stored: trimmed, whole as far as the defaults file reads a key
// line back (a longer one is cut there, and the cut keeps no trailing
// blank, so that the key reads back as it was stored).
std::string stored_key(std::string_view key) {
  return io_trim(io_cut(io_trim(key), kKeyLineLength));
}

// What a key is found by: its first 32 characters (no trailing blank).
// Keys that agree in them are one key to the store.
std::string key_match(std::string_view key) {
  return io_trim(io_cut(io_trim(key), kDbKeyLength));
}

// The characters a value of the stored key KEY may have.
std::size_t value_room(const std::string& key) { return kDbEntryLength - key.size() - 1; }

int entry_length(const IoDatabase::Entry& e) {
  return static_cast<int>(e.key.size() + 1 + e.value.size());
}

// The entry that KEY finds.
std::vector<IoDatabase::Entry>::iterator find_key(std::string_view key) {
  const std::string match = key_match(key);
  return std::find_if(IO_DATABASE.entries.begin(), IO_DATABASE.entries.end(),
                      [&](const IoDatabase::Entry& e) { return key_match(e.key) == match; });
}

// True when TEXT holds a line end, which the defaults file cannot keep.
bool holds_line_end(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

// True when LINE, a line of the defaults file (a carriage return at its end
// aside), is text the store keeps as it stands: no NUL, and no carriage
// return inside it (a line end, which the store refuses).  Every other
// byte is kept and saved back as it stands (a name typed or chosen with a
// control byte in it is the program's own value, read back at the next
// start); bytes above 127 (UTF-8 letters) are text.
bool text_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.find_first_of(std::string_view("\0\r", 2)) == std::string_view::npos;
}

// True when LINE holds nothing but blanks, tabs and a carriage return.
bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Sets KEY; RETSTAT 0, 1 (full: the store is left as it was) or 4 (a line
// end in the key or the value: refused with a warning, the store as it was).
int set_entry(std::string_view key, int value_length, std::string_view value) {
  std::string k = stored_key(key);
  if (k.empty()) return 0;
  // The value is cut to the room of an entry before it is padded, so a
  // length beyond VALUE never asks for more than that room.
  const std::size_t length =
      std::min(static_cast<std::size_t>(std::max(value_length, 0)), value_room(k));
  std::string v(value.substr(0, std::min(length, value.size())));
  v.resize(length, ' ');
  if (holds_line_end(k) || holds_line_end(v)) {
    int own = kStatusGood;
    IO_WRITE("WARNING: A default value holding a line end is not stored (key \"" +
                 io_cut(k.substr(0, k.find_first_of("\r\n")), kDbKeyLength) + "\")",
             own);
    return kRetLineEnd;
  }
  IoDatabase::Entry entry{std::move(k), std::move(v)};

  // Room is judged as if an older entry of the key were gone, but that entry
  // goes only once the new one is sure to fit.
  auto old = find_key(entry.key);
  int count = static_cast<int>(IO_DATABASE.entries.size());
  int characters = IO_DATABASE.characters;
  if (old != IO_DATABASE.entries.end()) {
    --count;
    characters -= entry_length(*old);
  }
  if (count >= kDbMaxEntries || characters + entry_length(entry) >= kDbAreaLength) return 1;
  if (old != IO_DATABASE.entries.end()) IO_DATABASE.entries.erase(old);
  IO_DATABASE.characters = characters + entry_length(entry);
  IO_DATABASE.entries.push_back(std::move(entry));
  return 0;
}

}  // namespace

void IO_ACCESS_DATABASE(int action, std::string& key, int& value_length, std::string& value,
                        int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_ACCESS_DATABASE V0.1 ")) return;
  retstat = 0;
  if (action == 0) {
    retstat = set_entry(key, value_length, value);
  } else if (action == 1) {
    const auto it = find_key(key);
    if (it == IO_DATABASE.entries.end()) {
      retstat = 2;
      return;
    }
    value_length = static_cast<int>(it->value.size());
    value = it->value;
  } else if (action < 0) {
    const auto n = static_cast<std::size_t>(-static_cast<long long>(action));
    if (n > IO_DATABASE.entries.size()) {
      retstat = 2;
      return;
    }
    const IoDatabase::Entry& e = IO_DATABASE.entries[n - 1];
    key = e.key;
    value_length = static_cast<int>(e.value.size());
    value = e.value;
  }
}

void IO_SET_KEYVALUE(std::string_view key, int value_length, std::string_view value,
                     int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_KEYVALUE V0.1 ")) return;
  retstat = set_entry(key, value_length, value);
}

void IO_INQ_KEYVALUE(std::string_view key, int& value_length, std::string& value, int& retstat,
                     int& status) {
  if (st_bad_entry(status, "Subroutine IO_INQ_KEYVALUE V0.1 ")) return;
  std::string k(key);
  IO_ACCESS_DATABASE(1, k, value_length, value, retstat, status);
}

namespace {

// Sets KEY to the trimmed TEXT (cut to 20 characters).
void set_number(std::string_view key, const std::string& text, int& retstat) {
  const std::string value = io_trim(io_cut(text, kNumberLength));
  retstat = set_entry(key, static_cast<int>(value.size()), value);
}

// The first 20 characters of KEY's value; RETSTAT 2 when there is none.
bool number_text(std::string_view key, std::string& text, int& retstat) {
  const auto it = find_key(key);
  if (it == IO_DATABASE.entries.end()) {
    retstat = 2;
    return false;
  }
  retstat = 0;
  text = io_cut(it->value, kNumberLength);
  return true;
}

}  // namespace

void IO_SET_IKEYVALUE(std::string_view key, int value, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_IKEYVALUE V0.1 ")) return;
  set_number(key, IO_ITOC(value), retstat);
}

void IO_SET_RKEYVALUE(std::string_view key, float value, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_RKEYVALUE V0.1 ")) return;
  set_number(key, IO_RTOC(value), retstat);
}

void IO_SET_LKEYVALUE(std::string_view key, bool value, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SET_LKEYVALUE V0.1 ")) return;
  set_number(key, value ? "TRUE" : "FALSE", retstat);
}

namespace {

// A typed inquiry: READ(text, value) converts the first 20 characters of
// the value and returns false when it cannot (RETSTAT 3).
template <typename T, typename Read>
void inquire_typed(std::string_view key, T& value, int& retstat, int& status,
                   const char* position, Read read) {
  if (st_bad_entry(status, position)) return;
  std::string text;
  if (number_text(key, text, retstat) && !read(text, value)) retstat = 3;
}

}  // namespace

void IO_INQ_IKEYVALUE(std::string_view key, int& value, int& retstat, int& status) {
  inquire_typed(key, value, retstat, status, "Subroutine IO_INQ_IKEYVALUE V0.1 ",
                [&](const std::string& text, int& v) {
                  bool converted = false;
                  IO_TOKTI(text, converted, v, status);
                  return converted;
                });
}

void IO_INQ_RKEYVALUE(std::string_view key, float& value, int& retstat, int& status) {
  inquire_typed(key, value, retstat, status, "Subroutine IO_INQ_RKEYVALUE V0.1 ",
                [&](const std::string& text, float& v) {
                  bool converted = false;
                  IO_TOKTR(text, converted, v, status);
                  return converted;
                });
}

void IO_INQ_LKEYVALUE(std::string_view key, bool& value, int& retstat, int& status) {
  inquire_typed(key, value, retstat, status, "Subroutine IO_INQ_LKEYVALUE V0.1 ",
                [](const std::string& text, bool& v) {
                  const std::string word = io_trim(text);
                  if (word != "TRUE" && word != "FALSE") return false;
                  v = word == "TRUE";
                  return true;
                });
}

void io_clear_database(int& status) {
  if (st_bad_entry(status, "Subroutine io_clear_database V0.1 ")) return;
  IO_DATABASE.entries.clear();
  IO_DATABASE.characters = 0;
}

void IO_LOAD_DATABASE(std::string_view file_name, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_LOAD_DATABASE V0.1 ")) return;
  retstat = 0;
  std::string name(file_name);
  // Only a regular file is opened: a FIFO, a device or a folder of that
  // name is passed over as a missing file is, and start-up never blocks.
  {
    const std::string path = defaults_path(file_name, status);
    if (status != kStatusGood) return;
    struct stat info {};
    if (!path.empty() && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
      retstat = -1;
      return;
    }
  }
  int open_retstat = 0;
  IO_OPEN_ASCIIFILE(false, "READ", kDefaultsUnit, name, open_retstat, status);
  if (status != kStatusGood) return;
  if (open_retstat != 0) {
    retstat = -1;
    return;
  }
  // Reads one line; false at the end of the file or on a read error.  The
  // end of the file is the normal end of the reading: the position it
  // records is no fault to report.
  const std::string kept_position = ST_DBPOSITION.position;
  // Lines are bounded as the text readers bound them: reading ends at a
  // line too long to be text, with the refusal written.
  int line_number = 0;
  // The first reason the file was read only in part.
  std::string in_part;
  // What keeps the file from being read whole after its header (a byte
  // that is no text, a key without its value): the reading ends there.
  std::string damage;
  auto read_line = [&](std::string& line) {
    const IoLineRead read = io_read_line(kDefaultsUnit, line);
    if (read == IoLineRead::kEnd) return false;
    ++line_number;
    if (read == IoLineRead::kTooLong) {
      io_line_too_long(name, line_number, status);
      retstat = 1;
      if (in_part.empty()) in_part = "line " + std::to_string(line_number) + " is too long";
      return false;
    }
    if (!text_line(line)) {
      damage = "line " + std::to_string(line_number) + " holds a byte that is no text";
      return false;
    }
    return true;
  };
  std::string key;
  std::string value;
  // The keys read so far, as they stand in the file, under the first
  // characters they are found by.
  std::map<std::string, std::string> read_keys;
  // A file that does not begin with the two header lines is no defaults
  // file (a notes file, an image the name leads to): nothing of it is read,
  // and it is kept as it is.  An empty file holds no defaults yet.
  bool empty = false;
  const auto header_line = [&](const char* header) {
    std::string line;
    const IoLineRead read = io_read_line(kDefaultsUnit, line, kKeyLineLength);
    empty = read == IoLineRead::kEnd && line_number == 0;
    ++line_number;
    if (read != IoLineRead::kLine) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return io_trim(line) == header;
  };
  const bool defaults = header_line(kHeader1) && header_line(kHeader2);
  if (defaults) {
    while (read_line(key)) {
      if (!read_line(value)) {
        // A blank last line is no key; any other line there is a key
        // without its value.
        if (damage.empty() && in_part.empty() && !blank_line(key))
          damage = "line " + std::to_string(line_number) + " holds a key without its value";
        break;
      }
      if (blank_line(key)) {
        damage = "line " + std::to_string(line_number - 1) + " holds no key";
        break;
      }
      // A key longer than a key line would be stored cut, and saved back
      // cut.
      if (static_cast<std::size_t>(SLEN(key)) > kKeyLineLength) {
        retstat = 1;
        if (in_part.empty())
          in_part = "line " + std::to_string(line_number - 1) + " holds a key longer than " +
                    std::to_string(kKeyLineLength) + " bytes";
      }
      // A value longer than its room in the store would be cut, and saved
      // back cut.
      const std::string k = stored_key(key);
      // Two keys that are one to the store (they agree in the characters a
      // key is found by) would be saved as one key, and one of the values
      // lost.
      if (!k.empty()) {
        const auto [seen, added] = read_keys.emplace(key_match(k), k);
        if (!added && seen->second != k) {
          retstat = 1;
          if (in_part.empty())
            in_part = "line " + std::to_string(line_number - 1) + " holds a key that agrees with " +
                      "an earlier one in its first " + std::to_string(kDbKeyLength) + " bytes";
        }
      }
      if (!k.empty() && static_cast<std::size_t>(SLEN(value)) > value_room(k)) {
        retstat = 1;
        if (in_part.empty())
          in_part = "line " + std::to_string(line_number) + " holds a value longer than " +
                    std::to_string(value_room(k)) + " bytes";
      }
      if (set_entry(key, SLEN(value), value) != 1) continue;
      retstat = 1;
      if (in_part.empty())
        in_part = static_cast<int>(IO_DATABASE.entries.size()) >= kDbMaxEntries
                      ? "more than " + std::to_string(kDbMaxEntries) + " keys"
                      : "more than " + std::to_string(kDbAreaLength) + " bytes";
    }
  }
  ST_DBPOSITION.position = kept_position;
  int close_status = kStatusGood;
  io_close_unit(kDefaultsUnit, close_status);
  if (!defaults && !empty) {
    retstat = kDbNotDefaults;
    in_part = "it does not begin with the defaults file's two header lines";
  } else if (!damage.empty() && in_part.empty()) {
    retstat = kDbDamaged;
    in_part = damage;
  }
  if (!in_part.empty()) {
    IO_DATABASE.read_in_part = defaults_path(file_name, status);
    IO_DATABASE.read_in_part_reason = in_part;
    IO_DATABASE.not_defaults = !defaults;
    IO_DATABASE.damaged = retstat == kDbDamaged;
  }
}

namespace {
// Whether PATH is the defaults file read only in part.
bool read_in_part(const std::string& path) {
  std::error_code error;
  return !IO_DATABASE.read_in_part.empty() &&
         std::filesystem::equivalent(IO_DATABASE.read_in_part, path, error);
}

// Writes the store to FILE_NAME: the RETSTAT of IO_SAVE_DATABASE.  When
// that is not 0, PATH is the file that was to be written (links followed)
// and REASON why it was not (": reason").
int save_database(std::string_view file_name, std::string& path, std::string& reason,
                  int& status) {
  path = io_trim(file_name);
  int trans_retstat = 0;
  IO_TRANS_PATH(file_name, trans_retstat, path, status);
  if (status != kStatusGood) return 0;
  if (path.empty()) trans_retstat = 1;
  if (trans_retstat != 0) {
    path = io_trim(file_name);
    reason = io_error_reason(trans_retstat == 2 ? ENAMETOOLONG : ENOENT);
  } else {
    // A defaults file that is a link is written where the link leads (made
    // there when the link dangles), and the link stays.
    std::string target;
    if (const int loop = io_follow_links(path, target); loop != 0) {
      reason = io_error_reason(loop);
      return -1;
    }
    path = target;
    // A file that is there but could not have been read (not a regular
    // file, or one this user may not both read and write), or was read only
    // in part, holds keys that were never loaded: it is kept as it is.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      if (!S_ISREG(info.st_mode))
        reason = S_ISDIR(info.st_mode) ? io_error_reason(EISDIR) : ": it is no regular file";
      else if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        reason = io_error_reason(errno);
      else if (read_in_part(path) && IO_DATABASE.not_defaults)
        return kDbNotDefaults;  // said at start-up, in its one line
      else if (read_in_part(path) && IO_DATABASE.damaged)
        return kDbDamaged;  // likewise
      else if (read_in_part(path))
        reason = ": it was read in part and is kept as it is";
      if (!reason.empty()) return -1;
    }
  }
  // The reason is the caller's to say, in its one line.
  if (trans_retstat != 0) return -1;
  // A file this run wrote (the log, a recorded macro, an output) is the
  // user's, not the defaults file: it is kept, and the refusal counts.
  if (const int written = io_written_in_run(path); written != 0) {
    reason = io_error_reason(written);
    IO_DBDB.OUTPUT_FAILED = true;
    return -1;
  }
  // Written as every file is replaced: a fresh temporary file beside it,
  // moved over it once complete.  The defaults file's name is the
  // program's own, made from no name the user gave: never asked about,
  // and refused wherever it leads to a file the current data were read
  // from.
  const IoDerivedName own_name("");
  IoReplacement out(path);
  if (out.refused()) {
    reason = io_error_reason(out.error());
    return -1;
  }
  if (!io_open_text_unit(kDefaultsUnit, out.fresh() ? "UPDATE" : "WRITE", out.name())) {
    reason = io_error_reason(IO_TEXT_UNITS.error[kDefaultsUnit]);
    return -1;
  }
  // Values are written whole (an empty value is an empty line).
  std::fstream& file = IO_TEXT_UNITS.file[kDefaultsUnit];
  errno = 0;
  file << kHeader1 << '\n' << kHeader2 << '\n';
  for (const IoDatabase::Entry& e : IO_DATABASE.entries) {
    if (e.key.front() != '#') file << e.key << '\n' << e.value << '\n';
  }
  file.flush();
  int error = file.good() ? 0 : errno != 0 ? errno : EIO;
  errno = 0;
  if (!io_close_written_unit(kDefaultsUnit) && error == 0) error = errno != 0 ? errno : EIO;
  if (error == 0 && !out.commit()) error = out.error() != 0 ? out.error() : EIO;
  if (error == 0) {
    // The save is the program's own: a later save may replace it.
    io_forget_written_in_run(out.target());
    return 0;
  }
  reason = io_error_reason(error);
  return -2;
}

}  // namespace

void IO_SAVE_DATABASE(std::string_view file_name, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SAVE_DATABASE V0.1 ")) return;
  std::string path, reason;
  retstat = save_database(file_name, path, reason, status);
}

void io_load_defaults_file(int& status) {
  if (st_bad_entry(status, "Subroutine io_load_defaults_file V0.1 ")) return;
  int retstat = 0;
  IO_LOAD_DATABASE(kDefaultsFile, retstat, status);
  if (retstat == kDbNotDefaults) {
    IO_WRITE("WARNING: The file " + std::string(kDefaultsFile) +
                 " does not begin with the defaults file's two header lines: it is not read "
                 "as defaults, kept as it is and not saved at exit",
             status);
    return;
  }
  if (retstat == kDbDamaged) {
    IO_WRITE("WARNING: The defaults file " + std::string(kDefaultsFile) +
                 " cannot be read whole after its header lines (" +
                 IO_DATABASE.read_in_part_reason +
                 "): it is read up to there, kept as it is and not saved at exit",
             status);
    return;
  }
  if (retstat != 1) return;
  IO_WRITE("WARNING: Problem inputting internal database", status);
  IO_WRITE("WARNING: The defaults file " + std::string(kDefaultsFile) + " was read in part (" +
               IO_DATABASE.read_in_part_reason + "); it is kept as it is and not saved at exit",
           status);
}

void io_save_defaults_file(int& status) {
  if (st_bad_entry(status, "Subroutine io_save_defaults_file V0.1 ")) return;
  std::string path, reason;
  const int saved = save_database(kDefaultsFile, path, reason, status);
  if (saved != 0 && saved != kDbNotDefaults && saved != kDbDamaged && status == kStatusGood) {
    IO_WRITE("WARNING: Problem saving default values to " + path + reason, status);
    io_count_script_failure();
  }
}
