// Fuzz target: the mask file reader over a file of any bytes.  The defined
// size is taken from the file's own header when it is small, so that the
// rows are reached (else 40 x 30); a file that is refused leaves the mask
// untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string path = fuzz_scratch_file(
      "image.msk", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  FuzzReader reader(bytes, size);
  for (int i = 0; i < 4; ++i) reader.integer();
  const int nx = reader.integer(), ny = reader.integer();
  const bool own = nx >= 1 && nx <= 300 && ny >= 1 && ny <= 300;
  const int xnum = own ? nx : 40, ynum = own ? ny : 30;
  const int xmax = xnum + 3, ymax = ynum + 2;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(xmax) * ymax, 0x55);
  ConsoleCapture console(path + "\n");
  std::string name = "kytro.msk";
  int status = ST_GOOD(), ret = 9;
  // A size other than the data's shows the warning box; without graphics
  // it cannot wait and returns.
  FIO_IN_MASK(false, xmax, ymax, xnum, ynum, name, ret, mask.data(), status);
  for (int y = 1; y <= ymax; ++y)
    for (int x = 1; x <= xmax; ++x) {
      const std::uint8_t m = mask[static_cast<std::size_t>(y - 1) * xmax + (x - 1)];
      const bool inside = x <= xnum && y <= ynum;
      if (ret == 0 && inside && m > 1) __builtin_trap();
      if ((ret != 0 || !inside) && m != 0x55) __builtin_trap();
    }
  if (FIO_STREAMS.in_open) __builtin_trap();
  return 0;
}
