// The internal database of default values and its file.
#include "io_database.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include "io_dialogue.h"
#include "io_filenames.h"
#include "io_files.h"
#include "io_status.h"

IoDatabase IO_DATABASE;

namespace {

constexpr int kDefaultsUnit = 17;
constexpr std::size_t kKeyLineLength = 80;
constexpr const char* kHeader1 = "DATABASE DEFAULT VALUES FILE";
constexpr const char* kHeader2 = "!!! DO NOT ALTER YOURSELF !!!";

// The key as stored and looked up: trimmed, at most 32 characters.
std::string stored_key(std::string_view key) { return io_cut(io_trim(key), kDbKeyLength); }

int entry_length(const IoDatabase::Entry& e) {
  return static_cast<int>(e.key.size() + 1 + e.value.size());
}

std::vector<IoDatabase::Entry>::iterator find_key(const std::string& key) {
  return std::find_if(IO_DATABASE.entries.begin(), IO_DATABASE.entries.end(),
                      [&](const IoDatabase::Entry& e) { return e.key == key; });
}

// Sets KEY; RETSTAT 0 or 1 (full: the store is left as it was).
int set_entry(std::string_view key, int value_length, std::string_view value) {
  std::string k = stored_key(key);
  if (k.empty()) return 0;
  std::string v(value.substr(0, static_cast<std::size_t>(std::max(value_length, 0))));
  v.resize(static_cast<std::size_t>(std::max(value_length, 0)), ' ');
  v = io_cut(v, kDbEntryLength - k.size() - 1);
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
    const auto it = find_key(stored_key(key));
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

void io_clear_database(int& status) {
  if (st_bad_entry(status, "Subroutine io_clear_database V0.1 ")) return;
  IO_DATABASE.entries.clear();
  IO_DATABASE.characters = 0;
}

void IO_LOAD_DATABASE(std::string_view file_name, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_LOAD_DATABASE V0.1 ")) return;
  retstat = 0;
  std::string name(file_name);
  int open_retstat = 0;
  IO_OPEN_ASCIIFILE(false, "READ", kDefaultsUnit, name, open_retstat, status);
  if (status != kStatusGood) return;
  if (open_retstat != 0) {
    retstat = -1;
    return;
  }
  // Reads one line; false at the end of the file or on a read error.
  auto read_line = [](std::string& line, std::size_t length) {
    int read_status = kStatusGood;
    IO_READ_FILE(kDefaultsUnit, line, read_status);
    line = io_cut(line, length);
    return read_status == kStatusGood;
  };
  std::string key;
  std::string value;
  if (read_line(key, kKeyLineLength) && read_line(key, kKeyLineLength)) {
    while (read_line(key, kKeyLineLength) && read_line(value, kDbEntryLength)) {
      if (set_entry(key, SLEN(value), value) == 1) retstat = 1;
    }
  }
  int close_status = kStatusGood;
  io_close_unit(kDefaultsUnit, close_status);
}

void IO_SAVE_DATABASE(std::string_view file_name, int& retstat, int& status) {
  if (st_bad_entry(status, "Subroutine IO_SAVE_DATABASE V0.1 ")) return;
  retstat = 0;
  std::string path = io_trim(file_name);
  int trans_retstat = 0;
  IO_TRANS_PATH(file_name, trans_retstat, path, status);
  if (status != kStatusGood) return;
  if (path.empty()) trans_retstat = 1;
  std::string temp = path + ".tmp" + std::to_string(::getpid());
  int open_retstat = 0;
  if (trans_retstat == 0) IO_OPEN_ASCIIFILE(false, "WRITE", kDefaultsUnit, temp, open_retstat, status);
  if (status != kStatusGood) return;
  if (trans_retstat != 0 || open_retstat != 0) {
    char line[64];
    std::snprintf(line, sizeof line, "IO_OPEN_ASCIIFILE retstat = %6d",
                  trans_retstat != 0 ? trans_retstat : open_retstat);
    *IO_CONSOLE.out << line << '\n';
    IO_CONSOLE.out->flush();
    retstat = -1;
    return;
  }
  // Values are written whole (an empty value is an empty line).
  std::fstream& out = IO_TEXT_UNITS.file[kDefaultsUnit];
  out << kHeader1 << '\n' << kHeader2 << '\n';
  for (const IoDatabase::Entry& e : IO_DATABASE.entries) {
    if (e.key.front() != '#') out << e.key << '\n' << e.value << '\n';
  }
  out.flush();
  const int write_status = out.good() ? kStatusGood : kIoBase + kCodeWriteFailed;
  int close_status = kStatusGood;
  io_close_unit(kDefaultsUnit, close_status);
  std::error_code ec;
  if (write_status == kStatusGood && close_status == kStatusGood)
    std::filesystem::rename(temp, path, ec);
  if (write_status != kStatusGood || close_status != kStatusGood || ec) {
    std::filesystem::remove(temp, ec);
    retstat = -2;
  }
}

void io_load_defaults_file(int& status) {
  if (st_bad_entry(status, "Subroutine io_load_defaults_file V0.1 ")) return;
  int retstat = 0;
  IO_LOAD_DATABASE(kDefaultsFile, retstat, status);
  if (retstat == 1) IO_WRITE("WARNING: Problem inputting internal database", status);
}

void io_save_defaults_file(int& status) {
  if (st_bad_entry(status, "Subroutine io_save_defaults_file V0.1 ")) return;
  int retstat = 0;
  IO_SAVE_DATABASE(kDefaultsFile, retstat, status);
  if (retstat != 0) IO_WRITE("WARNING: Problem saving default values", status);
}
