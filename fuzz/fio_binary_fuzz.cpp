// Fuzz target: the raw binary reader with a description and a file taken
// from the fuzzer's bytes.  The first 12 bytes describe the layout (X and
// Y size, data type, signedness, byte swap, start byte); the rest is the
// file.  No description and no file may crash it, make it read beyond the
// file or store beyond the arrays; a failed input stores no size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  ConsoleCapture console;
  FuzzReader in(bytes, size);
  const std::uint32_t xs = static_cast<std::uint32_t>(in.integer());
  const std::uint32_t ys = static_cast<std::uint32_t>(in.integer());
  const std::uint8_t type = in.byte();
  const std::uint8_t flags = in.byte();
  const std::uint16_t start = static_cast<std::uint16_t>(in.byte() | (in.byte() << 8));
  const std::string path = fuzz_scratch_file("raw.bin", in.rest()).string();

  int status = ST_GOOD(), ret = 0;
  io_clear_database(status);
  FIO_BINARY_IN_STATE = {};
  FIO_BINARY_IN_STATE.first_call = false;
  // Sizes up to 10^7 as the prompts allow.
  FIO_BINARY_IN_STATE.x_size = static_cast<int>(xs % 10000000u) + 1;
  FIO_BINARY_IN_STATE.y_size = static_cast<int>(ys % 10000000u) + 1;
  const std::string t = fio_binary_data_types()[type % 4];
  IO_SET_KEYVALUE("IN_BIN_DATA_TYPE", static_cast<int>(t.size()), t, ret, status);
  IO_SET_LKEYVALUE("IN_BIN_SIGNED", (flags & 1) != 0, ret, status);
  IO_SET_LKEYVALUE("IN_BIN_SWAP", (flags & 2) != 0, ret, status);
  IO_SET_IKEYVALUE("IN_BIN_START", start + 1, ret, status);

  constexpr int kX = 24, kY = 16;
  std::vector<float> x(kX), y(kY), data(kX * kY);
  std::string name = path, title, xl, yl, zl;
  bool variances = true;
  float xp = 1e-4f, yp = 1e-4f, overload = 0.0f;
  int xn = 5, yn = 5;
  FIO_IN_BINARY(false, false, kX, kY, variances, name, ret, xn, yn, x.data(), y.data(),
                data.data(), nullptr, title, xl, yl, zl, xp, yp, overload, status);
  if (xn < 0 || xn > kX || yn < 0 || yn > kY) __builtin_trap();
  if (ret == 0 && status == ST_GOOD() && (xn == 0 || yn == 0)) __builtin_trap();
  if (FIO_STREAMS.in_open) __builtin_trap();
  return 0;
}
