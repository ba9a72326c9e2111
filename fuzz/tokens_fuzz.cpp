// The token readers: every line is read as an integer, a real, a double and
// a logical, cut into tokens, and the real written back in a field whose
// width and decimals come from the line's first bytes.
#include "fuzz_support.h"
#include "io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  FuzzReader in(data, size);
  const int max_chars = in.byte() % 40 - 2;
  const int decimals = in.byte() % 30 - 3;
  const std::uint8_t flags = in.byte();
  for (int lines = 0; lines < 64 && !in.empty(); ++lines) {
    const std::string_view token = in.line();
    int status = kStatusGood;
    bool converted = false;
    int ivalue = 0;
    float rvalue = 0.0f;
    double dvalue = 0.0;
    bool lvalue = false;
    IO_TOKTI(token, converted, ivalue, status);
    IO_TOKTR(token, converted, rvalue, status);
    IO_TOKTD(token, converted, dvalue, status);
    IO_TOKTL(token, converted, lvalue, status);
    bool all_fitted = false;
    int num_tokens = 0;
    std::vector<std::string> tokens(20);
    IO_TOKENS(token, 20, all_fitted, num_tokens, tokens, status);
    std::string text;
    IO_VTOC(rvalue, max_chars, decimals, flags & 1, flags & 2, flags & 4, converted, text, status);
    IO_RTOC(rvalue);
    IO_DTOC(dvalue);
    IO_ITOC(ivalue);
  }
  return 0;
}
