// Test support: a CCP4 packed-image encoder of its own (it shares no code
// with the program's decoder), and a bit writer for streams laid out bit by
// bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Bits appended least significant bit first.
class PckBits {
 public:
  void put(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
      if (nbits_ % 8 == 0) bytes_.push_back('\0');
      if ((value >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (nbits_ % 8)));
      ++nbits_;
    }
  }
  // A block header: count code C (2^C values), width code B.
  void block(int c, int b) { put(static_cast<std::uint64_t>(c) | (static_cast<std::uint64_t>(b) << 3), 6); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  long nbits_ = 0;
};

// "\nCCP4 packed image, X: 0012, Y: 0034\n"
inline std::string pck_identification(int x, int y) {
  char line[64];
  std::snprintf(line, sizeof line, "\nCCP4 packed image, X: %04d, Y: %04d\n", x, y);
  return line;
}

// The packed stream (identification line included) of an X by Y image of
// 16-bit values, file row after row, in blocks of 8 differences.
inline std::string pck_encode(const std::vector<std::uint16_t>& v, int x, int y) {
  auto s = [&](long p) { return static_cast<long>(static_cast<std::int16_t>(v[p])); };
  const long n = static_cast<long>(x) * y;
  std::vector<long> diff(n);
  for (long p = 0; p < n; ++p) {
    long predicted;
    if (p == 0) {
      predicted = 0;
    } else if (p <= x) {
      predicted = s(p - 1);
    } else {
      const long sum = s(p - 1) + s(p - x + 1) + s(p - x) + s(p - x - 1) + 2;
      predicted = sum / 4;  // toward zero, as the format has it
    }
    long d = (static_cast<long>(v[p]) - predicted) % 65536;
    if (d < -32768) d += 65536;
    if (d > 32767) d -= 65536;
    diff[p] = d;
  }
  static const int kWidths[8] = {0, 4, 5, 6, 7, 8, 16, 32};
  PckBits bits;
  for (long start = 0; start < n; start += 8) {
    long lo = 0, hi = 0;
    for (long p = start; p < start + 8 && p < n; ++p) {
      lo = std::min(lo, diff[p]);
      hi = std::max(hi, diff[p]);
    }
    auto fits = [&](int w) {
      if (w == 0) return lo == 0 && hi == 0;
      return lo >= -(1L << (w - 1)) && hi <= (1L << (w - 1)) - 1;
    };
    int b = 0;
    while (!fits(kWidths[b])) ++b;
    bits.block(3, b);
    for (long p = start; p < start + 8; ++p)
      bits.put(static_cast<std::uint64_t>(p < n ? diff[p] : 0), kWidths[b]);
  }
  return pck_identification(x, y) + bits.bytes();
}
