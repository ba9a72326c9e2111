// The expression evaluator on outside text: every line of the input is one
// expression, evaluated with a few variables of each type defined.
#include "fuzz_support.h"
#include "io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleCapture console;
  int status = kStatusGood, retstat = 0;
  IO_SET_VARIABLE("N", 'i', 7, false, 0.0f, 0, "", retstat, status);
  IO_SET_VARIABLE("X", 'r', 0, false, 2.5f, 0, "", retstat, status);
  IO_SET_VARIABLE("FLAG", 'l', 0, true, 0.0f, 0, "", retstat, status);
  IO_SET_VARIABLE("NAME", 's', 0, false, 0.0f, 9, "image_001", retstat, status);
  FuzzReader in(data, size);
  for (int lines = 0; lines < 64 && !in.empty(); ++lines) {
    const std::string_view expression = in.line();
    char type = ' ';
    int ivalue = 0, string_length = 0;
    bool lvalue = false;
    float rvalue = 0.0f;
    std::string string(256, ' ');
    status = kStatusGood;
    IO_EVALUATE(SLEN(expression), expression, retstat, type, ivalue, lvalue, rvalue,
                string_length, string, status);
    std::string copy(expression);
    int length = static_cast<int>(copy.size());
    IO_EVAL_SYNTAX(length, copy, status);
    if (status != kStatusGood) __builtin_trap();  // the evaluator never sets a status
  }
  return 0;
}
