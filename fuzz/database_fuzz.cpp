// The defaults file: the input is a "~/.kytro.def" (HOME is a scratch
// folder).  It is loaded, every key inquired in each type, the first line
// set as a key and a value, saved and loaded again.  A file read whole must
// come back with the same entries (the store never holds what the file
// cannot), their values trimmed as the file reads them back.  A file read
// only in part, or one that does not begin with the two header lines (of
// which nothing is read), is kept byte for byte and loads again as it did.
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

bool same_entries(const std::vector<IoDatabase::Entry>& a,
                  const std::vector<IoDatabase::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k].key != b[k].key || io_trim(a[k].value) != io_trim(b[k].value)) return false;
  return true;
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  static const std::string home = fuzz_scratch_dir().string();
  setenv("HOME", home.c_str(), 1);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = fuzz_scratch_file(".kytro.def", text);

  int status = kStatusGood;
  io_clear_database(status);
  IO_DATABASE.read_in_part.clear();
  io_load_defaults_file(status);
  const auto loaded = saved_entries();
  const bool kept = !IO_DATABASE.read_in_part.empty();
  // Whatever the loader makes of the lines after them, a file that begins
  // with the two header lines is a defaults file, and one whose first line
  // is not the first header line is none: nothing of it is read.
  constexpr std::string_view kHeader1 = "DATABASE DEFAULT VALUES FILE";
  constexpr std::string_view kHeaders =
      "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
  if (text.substr(0, kHeaders.size()) == kHeaders && IO_DATABASE.not_defaults && kept)
    __builtin_trap();
  if (!text.empty() && text.substr(0, kHeader1.size()) != kHeader1 &&
      (!kept || !IO_DATABASE.not_defaults || !IO_DATABASE.entries.empty()))
    __builtin_trap();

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
  if (kept && file_text(file) != text) __builtin_trap();
  io_clear_database(status);
  io_load_defaults_file(status);
  if (status != kStatusGood || !same_entries(saved_entries(), kept ? loaded : before))
    __builtin_trap();
  io_clear_database(status);
  IO_DATABASE.read_in_part.clear();
  return 0;
}
