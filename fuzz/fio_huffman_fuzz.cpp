// Fuzz target: the Huffman decoder over files of any bytes.  No input may
// crash it, hang it, read past the bytes or write past the image; a failed
// decode leaves the size 0.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fio.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  constexpr int kX = 16, kY = 12;
  std::vector<std::uint16_t> image(kX * kY);
  int nx = -1, ny = -1;
  const int status = fio_huffman_decode(bytes, size, kX, kY, nx, ny, image.data());
  if (status != 0 && (nx != 0 || ny != 0)) __builtin_trap();
  if (status == 0 && (nx < 1 || nx > kX || ny < 1 || ny > kY)) __builtin_trap();
  return 0;
}
