// Fuzz target: the byte streams and block transfers over a file of any
// bytes.  The first 16 bytes choose the raster and the reads; the whole
// input is the file.  No input may crash, hang or read outside the buffers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

// The input's bytes are parameters and file content at once, so changing a leading byte alters
// both. The file is written once and opened again for each transfer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  const std::string path = fuzz_scratch_file(
      "streams.bin", std::string_view(reinterpret_cast<const char*>(bytes), size)).string();
  // Past the input's end a parameter reads as 0, so a short or empty input still yields a complete
  // set of choices.
  auto param = [&](std::size_t i) -> int { return i < size ? bytes[i] : 0; };

  int status = ST_GOOD(), ret = 0, id = 0, done = 0;
  // Stream reads: chunks of every swap code, a positioned read, text lines.
  FIO_FILEOPEN(path, "READ", ret, id, status);
  if (ret == 0) {
    std::vector<std::uint8_t> buffer(300);
    // The counts run from 1 to 256, within the 300-byte buffer, and k % 3 gives the swap codes 0,
    // 1, 2, 0.
    for (int k = 0; k < 4; ++k)
      FIO_FILEREADC(id, 300, param(static_cast<std::size_t>(k)) + 1, k % 3, ret, done, buffer.data());
    FIO_FILEPREADC(id, param(4) * 7, 300, param(5), param(6) % 3, ret, done, buffer.data());
    FIO_FILEPREADC(id, 0, 300, 0, 0, ret, done, buffer.data());
    std::string line;
    for (int k = 0; k < 64; ++k) {
      FIO_ASCIIREADC(id, 2 + param(7) % 80, ret, line);
      if (ret != 0) break;
    }
    FIO_FILECLOSEC(id, ret);
  }

  // Block transfers of a raster described by the input's first bytes.
  const int xnumfile = 1 + param(8) % 40, ynumfile = 1 + param(9) % 40;
  const int xs = 1 + param(10) % xnumfile, ys = 1 + param(11) % ynumfile;
  // The modulus keeps xs <= xe <= xnumfile: with xnumfile 10 and xs 4, param(12) = 20 gives 4 + 20
  // % 7 = 10, the last column.
  const int xe = xs + param(12) % (xnumfile - xs + 1), ye = ys + param(13) % (ynumfile - ys + 1);
  const int flags = param(14);
  const std::int64_t first_byte = 1 + param(15) % 32;
  // xmax is at most 16 but the region can be 40 wide, so regions larger than the array occur.
  const int xmax = 1 + (flags >> 4) % 40, ymax = 1 + param(13) % 40;
  const int buffer_size = 1 + param(12) % 64;
  std::vector<float> data(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax));
  // No transfer uses elements wider than 4 bytes, so the same block holds buffer_size items under
  // each of the casts below.
  std::vector<std::int32_t> block(static_cast<std::size_t>(buffer_size));
  for (int member = 0; member < 4; ++member) {
    status = ST_GOOD();
    FIO_FILEOPEN(path, "READ", ret, id, status);
    if (ret != 0) break;
    int xn = 0, yn = 0;
    // The low four bits are switches and the high four set xmax: flags 0x25 turns on swap and
    // xrev, with xmax 3.
    const bool swap = flags & 1, is_signed = flags & 2, xrev = flags & 4, yrev = flags & 8;
    switch (member) {
      case 0:
        FIO_INP_2DI2(id, swap, is_signed, xrev, yrev, false, xnumfile, ynumfile, xs, ys, xe, ye, 1,
                     1, first_byte, buffer_size, reinterpret_cast<std::int16_t*>(block.data()),
                     xmax, ymax, xn, yn, data.data(), status);
        break;
      case 1:
        FIO_INP_2DI4(id, swap, is_signed, xrev, yrev, false, xnumfile, ynumfile, xs, ys, xe, ye, 1,
                     1, first_byte, buffer_size, block.data(), xmax, ymax, xn, yn, data.data(),
                     status);
        break;
      case 2:
        FIO_INP_2DBYTE(id, is_signed, xrev, yrev, false, xnumfile, ynumfile, xs, ys, xe, ye, 1, 1,
                       first_byte, buffer_size, reinterpret_cast<std::int8_t*>(block.data()), xmax,
                       ymax, xn, yn, data.data(), status);
        break;
      default:
        FIO_INP_2DR4(id, swap, xrev, yrev, false, xnumfile, ynumfile, xs, ys, xe, ye, 1, 1,
                     first_byte, buffer_size, reinterpret_cast<float*>(block.data()), xmax, ymax,
                     xn, yn, data.data(), status);
        break;
    }
    // Both sizes start at 0 on each turn, so a transfer that leaves them alone passes.
    if (xn > xmax || yn > ymax) __builtin_trap();
    FIO_FILECLOSEC(id, ret);
  }
  return 0;
}
