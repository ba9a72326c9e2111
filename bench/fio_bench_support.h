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

// Where the writes of a benchmark go, the same for the writers and for
// their plain reference: to a name that does not exist yet (the file of the
// iteration before removed outside the timed region), or over the file of
// the iteration before, which is replaced as the writers replace a file:
// the new one is written beside it and renamed over it.  Replacing a file
// on ext4 starts the writeback of the new one at the rename, and frees the
// old one's blocks (waiting for its writeback if that is still going on),
// both in the writing process's time.
enum class Target { kNewFile = 0, kReplace = 1 };

inline void target_args(benchmark::internal::Benchmark* b) {
  b->ArgName("replace")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// WRITE(PATH) once an iteration, to the target state.range(0) names.
template <typename Write>
void timed_writes(benchmark::State& state, const std::string& path, Write write) {
  const auto target = static_cast<Target>(state.range(0));
  std::filesystem::remove(path);
  if (target == Target::kReplace) write(path);  // the file to be replaced
  for (auto _ : state) {
    write(path);
    if (target == Target::kNewFile) {
      state.PauseTiming();
      std::filesystem::remove(path);
      state.ResumeTiming();
    }
  }
  std::filesystem::remove(path);
}

// The writers' reference: SIZE bytes written to the target with one library
// write, to a new file whose name did not exist (beside PATH and renamed
// over it when PATH is replaced).
inline void plain_write(benchmark::State& state, const std::string& path, std::size_t size) {
  const std::vector<char> bytes(size, 'x');
  const bool beside = static_cast<Target>(state.range(0)) == Target::kReplace;
  const std::string name = beside ? path + ".new" : path;
  timed_writes(state, path, [&](const std::string& target) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    const std::size_t put = f == nullptr ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (f == nullptr || std::fclose(f) != 0 || put != size ||
        (beside && std::rename(name.c_str(), target.c_str()) != 0))
      state.SkipWithError("short write");
  });
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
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
