// Support shared by the fuzz targets: the dialogue on string streams (the
// tests' ConsoleCapture), a scratch folder of the process, and a reader that
// takes lines and numbers from the fuzzer's bytes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console_capture.h"

// <tmp>/kytro_fuzz_<pid>, made on first use and removed with what it holds
// when the process ends.
inline const std::filesystem::path& fuzz_scratch_dir() {
  struct Dir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("kytro_fuzz_" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Dir dir;
  return dir.path;
}

// Writes TEXT to NAME in the scratch folder, byte for byte.
inline std::filesystem::path fuzz_scratch_file(const std::string& name, std::string_view text) {
  const auto path = fuzz_scratch_dir() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(),
                                                                static_cast<long>(text.size()));
  return path;
}

// The fuzzer's bytes taken piece by piece.
class FuzzReader {
 public:
  FuzzReader(const std::uint8_t* data, std::size_t size)
      : text_(reinterpret_cast<const char*>(data), size) {}
  bool empty() const { return text_.empty(); }
  // The next line (without its line feed); the rest when there is no line feed.
  std::string_view line() {
    const std::size_t end = text_.find('\n');
    const std::string_view l = text_.substr(0, end);
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    return l;
  }
  // The next 4 bytes as a float or an int (0 when they are used up).
  float real() { return take<float>(); }
  int integer() { return take<int>(); }
  std::uint8_t byte() { return take<std::uint8_t>(); }
  std::string_view rest() const { return text_; }

 private:
  template <class T>
  T take() {
    T value{};
    const std::size_t n = std::min(sizeof(T), text_.size());
    std::memcpy(&value, text_.data(), n);
    text_.remove_prefix(n);
    return value;
  }
  std::string_view text_;
};
