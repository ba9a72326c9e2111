// Shared pieces of the file-format benchmarks: scratch files, a quiet
// console for the writers' questions, and the reference every reader is
// measured against: a plain read of the file's bytes from the page cache
// plus the conversion of its pixels to reals.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kyt.h"

namespace fio_bench {

constexpr int kSide = 2048;
constexpr std::size_t kPixels = std::size_t{kSide} * kSide;

inline std::string scratch(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("kytro_bench_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// The test frame's 2-byte values, machine order.
inline std::vector<std::uint16_t> frame_values() {
  std::vector<std::uint16_t> v(kPixels);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint16_t>(i * 7);
  return v;
}

inline void write_bytes(const std::string& path, const void* head, std::size_t head_bytes,
                        const void* body, std::size_t body_bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (head_bytes > 0) std::fwrite(head, 1, head_bytes, f);
  std::fwrite(body, 1, body_bytes, f);
  std::fclose(f);
}

enum class Pixels { kTwoByte, kReal };

// The reference: PATH read whole with one library read, then its pixels
// (from byte OFFSET on) turned into reals.
inline void plain_read(benchmark::State& state, const std::string& path, std::size_t offset,
                       Pixels pixels) {
  const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
  std::vector<char> bytes(size);
  std::vector<float> data(kPixels);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (got != size) state.SkipWithError("short read");
    if (pixels == Pixels::kTwoByte) {
      const char* p = bytes.data() + offset;
      for (std::size_t i = 0; i < kPixels; ++i) {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        data[i] = static_cast<float>(v);
      }
    }  // 4-byte reals in the machine's order need no conversion

    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// The writers' own reference: the same bytes written to a new file.
inline void plain_write(benchmark::State& state, const std::string& path, std::size_t size) {
  std::vector<char> bytes(size, 'x');
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    const std::size_t put = std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (std::fclose(f) != 0 || put != size) state.SkipWithError("short write");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
  std::filesystem::remove(path);
}

// The writers ask for their file name (and more) at the keyboard: empty
// answers keep what is set beforehand.
struct QuietConsole {
  QuietConsole() : in(std::string(1 << 16, '\n')) {
    saved = IO_CONSOLE;
    IO_CONSOLE.in = &in;
    IO_CONSOLE.out = &out;
    IO_CONSOLE.terminal = 0;
  }
  ~QuietConsole() { IO_CONSOLE = saved; }
  std::istringstream in;
  std::ostream out{nullptr};
  IoConsole saved{};
};

}  // namespace fio_bench
