// Macro playback: the input is a macro file, played through the dialogue
// (statement translation on) until it ends, with a bound on the lines it
// may hand out so that a DO loop over a large range ends too.  Pauses are
// renamed so that the fuzzer never waits.
#include <cctype>

#include "fuzz_support.h"
#include "io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (std::size_t p = 0; (p = text.find_first_of("sS", p)) != std::string::npos; ++p)
    if (text.size() - p >= 5 && std::toupper(static_cast<unsigned char>(text[p + 1])) == 'L' &&
        std::toupper(static_cast<unsigned char>(text[p + 2])) == 'E' &&
        std::toupper(static_cast<unsigned char>(text[p + 3])) == 'E' &&
        std::toupper(static_cast<unsigned char>(text[p + 4])) == 'P')
      text[p] = 'Z';
  std::string name = fuzz_scratch_file("play.mac", text).string();

  IO_UNITS.macro_in_line_limit = 500;
  int status = kStatusGood;
  IO_OPEN_INMACRO(false, name, status);
  for (int lines = 0; lines < 1000 && IO_DBDB.MACRO_INPUT; ++lines) {
    int nchars = 0;
    std::string line;
    status = kStatusGood;
    IO_INPUT_LINE(true, 1, {"ANSWER"}, nchars, line, status);
    if (status == kStatusUserEscape) break;  // the macro ended, the keyboard has nothing
    console.clear();
  }
  status = kStatusGood;
  IO_CLOSE_INMACRO(status);
  IO_UNITS.macro_in_line_limit = 0;
  return 0;
}
