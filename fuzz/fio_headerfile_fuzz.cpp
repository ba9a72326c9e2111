// Fuzz target: the ".info" header file reader over a file of any bytes.
// It may report the file as faulty but never crash, never set a bad
// status and never leave the input stream open.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  fuzz_scratch_file("image.raw.info",
                    std::string_view(reinterpret_cast<const char*>(bytes), size));
  const std::string data = (fuzz_scratch_dir() / "image.raw").string();
  int status = ST_GOOD(), x = 1, y = 1, nbytes = 0;
  bool swap = false, is_signed = false;
  float xp = 0.0f, yp = 0.0f;
  FIO_IN_HEADERFILE(data, x, y, nbytes, swap, is_signed, xp, yp, status);
  if (status != ST_GOOD()) __builtin_trap();
  if (FIO_STREAMS.in_open) __builtin_trap();
  return 0;
}
