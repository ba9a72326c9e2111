// Test support: TIFF files laid out byte by byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TiffEntry {
  int type;             // 3 SHORT, 4 LONG ...
  std::uint32_t count;  // values
  std::uint32_t value;  // the value, or the offset of the values
};

class TiffBytes {
 public:
  explicit TiffBytes(bool big) : big_(big) {}
  void put(std::size_t at, std::uint64_t v, int n) {
    if (bytes.size() < at + n) bytes.resize(at + n, 0);
    for (int i = 0; i < n; ++i) {
      const int shift = big_ ? 8 * (n - 1 - i) : 8 * i;
      bytes[at + i] = static_cast<std::uint8_t>(v >> shift);
    }
  }
  void header(std::uint32_t ifd = 8) {
    bytes.assign(8, 0);
    bytes[0] = bytes[1] = big_ ? 'M' : 'I';
    put(2, 42, 2);
    put(4, ifd, 4);
  }
  // A directory of ENTRIES at AT (sorted by tag); values of SHORT/BYTE are
  // placed left-justified.
  void directory(std::size_t at, const std::map<int, TiffEntry>& entries, std::uint32_t next = 0) {
    put(at, entries.size(), 2);
    std::size_t p = at + 2;
    for (const auto& [tag, e] : entries) {
      put(p, static_cast<std::uint32_t>(tag), 2);
      put(p + 2, static_cast<std::uint32_t>(e.type), 2);
      put(p + 4, e.count, 4);
      if (e.type == 3 && e.count <= 2)
        put(p + 8, e.value, 2);
      else if (e.type == 1 && e.count == 1)
        put(p + 8, e.value, 1);
      else
        put(p + 8, e.value, 4);
      p += 12;
    }
    put(p, next, 4);
  }
  std::string str() const { return std::string(bytes.begin(), bytes.end()); }
  std::vector<std::uint8_t> bytes;

 private:
  bool big_;
};

// A grey-scale image of WIDTH x HEIGHT values (row-major, top row first),
// BITS 8, 16 or 32, ROWS rows per strip (0: no tag); TWEAK changes the
// directory before it is laid out (a tag of type 0 is dropped).
template <class Tweak>
std::string tiff_image(bool big, int width, int height, int bits, const std::vector<std::int64_t>& v,
                       int rows, Tweak tweak) {
  TiffBytes t(big);
  t.header();
  const int bpp = bits / 8;
  const int per = rows > 0 ? rows : height;
  const int strips = (height + per - 1) / per;
  std::map<int, TiffEntry> e = {{256, {3, 1, static_cast<std::uint32_t>(width)}},
                                {257, {4, 1, static_cast<std::uint32_t>(height)}},
                                {258, {3, 1, static_cast<std::uint32_t>(bits)}},
                                {259, {3, 1, 1}},
                                {262, {3, 1, 1}}};
  if (rows > 0) e[278] = {4, 1, static_cast<std::uint32_t>(rows)};
  const std::size_t table = 8 + 2 + 12 * 12 + 4;
  const std::size_t pixels = table + 4 * static_cast<std::size_t>(strips);
  const std::size_t strip_bytes = static_cast<std::size_t>(per) * width * bpp;
  if (strips == 1) {
    e[273] = {4, 1, static_cast<std::uint32_t>(pixels)};
  } else {
    e[273] = {4, static_cast<std::uint32_t>(strips), static_cast<std::uint32_t>(table)};
    for (int s = 0; s < strips; ++s) t.put(table + 4 * s, pixels + s * strip_bytes, 4);
  }
  tweak(e);
  for (auto it = e.begin(); it != e.end();)
    it = it->second.type == 0 ? e.erase(it) : std::next(it);
  t.directory(8, e);
  for (std::size_t i = 0; i < v.size(); ++i)
    t.put(pixels + i * bpp, static_cast<std::uint64_t>(v[i]), bpp);
  if (t.bytes.size() < pixels + v.size() * bpp) t.bytes.resize(pixels + v.size() * bpp, 0);
  return t.str();
}
inline std::string tiff_image(bool big, int width, int height, int bits,
                              const std::vector<std::int64_t>& v, int rows) {
  return tiff_image(big, width, height, bits, v, rows, [](std::map<int, TiffEntry>&) {});
}
