// Statement translation of typed lines: the input is what the user types,
// read line by line through the dialogue with translation on (assignments,
// continuations, quoted lines, variable substitution, comments).
#include "fuzz_support.h"
#include "io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console(std::string(reinterpret_cast<const char*>(data), size));
  for (int lines = 0; lines < 64; ++lines) {
    int status = kStatusGood, nchars = 0;
    std::string line;
    IO_INPUT_LINE(true, 1, {"LINE"}, nchars, line, status);
    if (status == kStatusUserEscape) break;  // end of the input
    if (nchars < 0 || static_cast<std::size_t>(nchars) > line.size() + 2000) __builtin_trap();
    console.clear();
  }
  return 0;
}
