// The defaults file: the input is a "~/.kytro.def" (HOME is a scratch
// folder).  It is loaded, every key inquired in each type, saved and loaded
// again; the second load must give the same entries (the store never holds
// what the file cannot), their values trimmed as the file reads them back.  The first line is also set as a key and a value.
#include <vector>

#include "fuzz_support.h"
#include "io.h"

namespace {

std::vector<IoDatabase::Entry> saved_entries() {
  std::vector<IoDatabase::Entry> kept;
  for (const auto& e : IO_DATABASE.entries)
    if (e.key.front() != '#') kept.push_back(e);
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  static const std::string home = fuzz_scratch_dir().string();
  setenv("HOME", home.c_str(), 1);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzz_scratch_file(".kytro.def", text);

  int status = kStatusGood;
  io_clear_database(status);
  io_load_defaults_file(status);
  FuzzReader in(data, size);
  const std::string_view first = in.line();
  int retstat = 0;
  IO_SET_KEYVALUE(first, static_cast<int>(first.size()) / 2,
                  first.substr(std::min(first.size(), std::size_t{3})), retstat, status);
  for (const auto& e : std::vector<IoDatabase::Entry>(IO_DATABASE.entries)) {
    int i = 0;
    float r = 0.0f;
    bool l = false;
    IO_INQ_IKEYVALUE(e.key, i, retstat, status);
    IO_INQ_RKEYVALUE(e.key, r, retstat, status);
    IO_INQ_LKEYVALUE(e.key, l, retstat, status);
  }
  const auto before = saved_entries();
  io_save_defaults_file(status);
  io_clear_database(status);
  io_load_defaults_file(status);
  const auto after = saved_entries();
  if (status != kStatusGood || after.size() != before.size()) __builtin_trap();
  for (std::size_t k = 0; k < before.size(); ++k)
    if (after[k].key != before[k].key || io_trim(after[k].value) != io_trim(before[k].value))
      __builtin_trap();
  io_clear_database(status);
  return 0;
}
