// File names, series and filters on outside text: the first two lines are
// the first and last names of a series, the third a pattern, the fourth a
// file type; the series found is stepped through, and the names are taken
// apart and matched.
#include "fuzz_support.h"
#include "io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  FuzzReader in(data, size);
  const std::string first(in.line()), last(in.line()), pattern(in.line()), type(in.line());
  const int number = in.integer();
  const int width = in.integer();
  int status = kStatusGood, retstat = 0;
  int start = 0, end = 0, step = 0, num_chars = 0;
  bool variable = false;
  std::string prefix, postfix, extension, name;
  IO_FILESEQUENCE(first, last, retstat, start, end, step, prefix, variable, num_chars, postfix,
                  extension, status);
  if (retstat == 0) {
    for (int k = 0, n = start; k < 4; ++k, n += step)
      IO_FILENAME(prefix, n, !variable, num_chars, postfix + extension, retstat, name, status);
  }
  status = kStatusGood;
  IO_FILENAME(prefix, number, true, width, extension, retstat, name, status);
  status = kStatusGood;
  for (const std::string& f : {first, last}) {
    std::string part;
    IO_DIRPATH(f, part, status);
    IO_NODIRPATH(f, part, status);
    IO_EXTENSION(f, part, status);
    IO_NOEXTENSION(f, part, status);
    IO_BASENAME(f, part, status);
    IO_FILEEXTENSION(f, type, retstat, part, status);
    IO_OUTFILE(number & 1, f, type, "default.out", part, status);
    IO_NEWFILENAME(f, number, 0, retstat, part, status);
    bool match = false;
    IO_STRINGMATCH(f, pattern, match, status);
    status = kStatusGood;
    IO_FILETYPE(f, type, match, status);
    status = kStatusGood;
  }
  std::string path;
  IO_TRANS_PATH(first, retstat, path, status);
  return 0;
}
