// Flexible File Format files laid out record by record for the fit
// parameter file's tests, and the descriptor of a parameter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes sign and magnitude, not two's complement: a negative value gives its absolute value with
// the top bit set, so -5 becomes "80000005". Negating in 64 bits keeps the smallest int32 from
// overflowing.
std::string hex8(std::int32_t v) {
  std::uint32_t magnitude = v < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(v))
                                  : static_cast<std::uint32_t>(v);
  if (v < 0) magnitude |= 0x80000000u;
  char text[9];
  std::snprintf(text, sizeof text, "%08x", magnitude);
  return text;
}
std::string real_hex(float f) {
  std::int32_t bits;
  std::memcpy(&bits, &f, 4);
  return hex8(bits);
}

// A Flexible File Format file assembled record by record.
struct FffBytes {
  std::string bytes;
  bool big_endian = false;  // byte order of the array values

  void header(const std::string& name, std::int64_t records, const std::string& fields) {
    std::string r = "\\" + name + ":" + hex8(static_cast<std::int32_t>(records)) + fields;
    // A header is one 512-byte record: 511 characters, padded with spaces or cut, then the
    // newline.
    r.resize(511, ' ');
    r += '\n';
    bytes += r;
  }
  void data(std::string d) {
    // Empty data adds no record, which agrees with records(0) being 0 in the header.
    if (d.empty()) return;
    d.resize((d.size() + 511) / 512 * 512, '\0');
    bytes += d;
  }
  void word(std::string& d, std::uint32_t w) const {
    for (int k = 0; k < 4; ++k) {
      const int shift = big_endian ? 8 * (3 - k) : 8 * k;
      d += static_cast<char>((w >> shift) & 0xFF);
    }
  }
  static std::int64_t records(std::size_t n) { return static_cast<std::int64_t>((n + 511) / 512); }

  void str(const std::string& name, const std::string& value) {
    header(name, 0, "s" + hex8(static_cast<std::int32_t>(value.size())) + value);
  }
  void integer(const std::string& name, int value) { header(name, 0, "i" + hex8(value)); }
  void real(const std::string& name, float value) { header(name, 0, "r" + real_hex(value)); }
  void fields(const std::string& type, int bits, int n1, int n2, std::string& out) {
    // The 2 is the number of dimensions that follow, N1 and N2.
    out = type + hex8(bits) + hex8(2) + hex8(n1) + hex8(n2);
  }
  void reals(const std::string& name, const std::vector<float>& v) {
    std::string d, f;
    for (float x : v) {
      std::uint32_t w;
      std::memcpy(&w, &x, 4);
      word(d, w);
    }
    fields("ar", 32, static_cast<int>(v.size()), 1, f);
    header(name, records(d.size()), f);
    data(d);
  }
  void integers(const std::string& name, const std::vector<int>& v) {
    std::string d, f;
    for (int x : v) word(d, static_cast<std::uint32_t>(x));
    fields("ai", 32, static_cast<int>(v.size()), 1, f);
    header(name, records(d.size()), f);
    data(d);
  }
  void logicals(const std::string& name, int nx, int ny, const std::vector<int>& set) {
    // Each word carries 31 flags and its top bit stays clear: 31 flags fill one word, 32 need two,
    // and index 31 lands in bit 0 of the second. SET holds zero-based indices below nx * ny.
    std::vector<std::uint32_t> words((nx * ny + 30) / 31, 0u);
    for (int i : set) words[i / 31] |= 1u << (i % 31);
    std::string d, f;
    for (std::uint32_t w : words) {
      for (int k = 0; k < 4; ++k) d += static_cast<char>((w >> (8 * k)) & 0xFF);  // own order
    }
    fields("al", 1, nx, ny, f);
    header(name, records(d.size()), f);
    data(d);
  }
  void texts(const std::string& name, const std::vector<std::string>& v) {
    std::size_t c = 0;
    for (const auto& s : v) c = std::max(c, s.size());
    std::string d, f;
    // Every string is padded to the longest, so {"ab", "c"} is stored as "abc " with dimensions 2
    // and 2.
    for (const auto& s : v) d += s + std::string(c - s.size(), ' ');
    fields("as", 8, static_cast<int>(c), static_cast<int>(v.size()), f);
    header(name, records(d.size()), f);
    data(d);
  }
};

// Packs the numbers as decimal digits: desc(2, 3, 4) is 20304, and 1020304 when fixed. T and F
// must stay below 100, and P too, or the fields run into each other.
int desc(int p, int t, int f, bool fixed = false) {
  return p * 10000 + t * 100 + f + (fixed ? 1000000 : 0);
}

}  // namespace
