// Byte order: the one set of helpers every binary reader and writer of the
// file formats uses.
//
// Files state (or their format fixes) the order of their multi-byte values;
// the machine has its own (little-endian on this platform).  Two kinds of
// help live here:
//   - whole buffers: fio_swap_units reverses the bytes of every complete
//     2-byte or 4-byte unit in place (the swap codes of the byte streams:
//     0 none, 1 two-byte units, 2 four-byte units); a trailing remainder is
//     left as it is;
//   - single values at a byte position: FioBytes is a bounds-checked view of
//     a header or record with a fixed byte order; every get_ returns false
//     (and leaves the value alone) when the value would reach past the end,
//     so a truncated or hostile header never causes an over-read.
//
//   FioBytes header(buffer.data(), buffer.size(), /*big_endian=*/true);
//   std::uint32_t width = 0;
//   if (!header.get_u32(8, width)) { ... truncated ... }
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Swap codes of the byte streams.
inline constexpr int kFioSwapNone = 0;
inline constexpr int kFioSwapTwo = 1;
inline constexpr int kFioSwapFour = 2;

// True when this machine stores the most significant byte first.
constexpr bool fio_host_big_endian() { return std::endian::native == std::endian::big; }

// The swap code that turns 2-byte (SIZE 2) or 4-byte (SIZE 4) values of a
// file written in FILE_BIG_ENDIAN order into this machine's order.
constexpr int fio_swap_code(int size, bool file_big_endian) {
  if (file_big_endian == fio_host_big_endian()) return kFioSwapNone;
  return size == 2 ? kFioSwapTwo : size == 4 ? kFioSwapFour : kFioSwapNone;
}

// Reverses the bytes of every complete unit of BYTES (NUM_BYTES long) by
// SWAP_CODE; other codes change nothing.
inline void fio_swap_units(void* bytes, std::size_t num_bytes, int swap_code) {
  auto* p = static_cast<unsigned char*>(bytes);
  if (swap_code == kFioSwapTwo) {
    for (std::size_t i = 0; i + 2 <= num_bytes; i += 2) {
      std::uint16_t v;
      std::memcpy(&v, p + i, 2);
      v = __builtin_bswap16(v);
      std::memcpy(p + i, &v, 2);
    }
  } else if (swap_code == kFioSwapFour) {
    for (std::size_t i = 0; i + 4 <= num_bytes; i += 4) {
      std::uint32_t v;
      std::memcpy(&v, p + i, 4);
      v = __builtin_bswap32(v);
      std::memcpy(p + i, &v, 4);
    }
  }
}

// Values of a given byte order at a byte pointer (no bounds: see FioBytes).
inline std::uint16_t fio_load_u16(const void* p, bool big_endian) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return big_endian != fio_host_big_endian() ? __builtin_bswap16(v) : v;
}
inline std::uint32_t fio_load_u32(const void* p, bool big_endian) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return big_endian != fio_host_big_endian() ? __builtin_bswap32(v) : v;
}
inline float fio_load_f32(const void* p, bool big_endian) {
  return std::bit_cast<float>(fio_load_u32(p, big_endian));
}
inline void fio_store_u16(void* p, std::uint16_t v, bool big_endian) {
  if (big_endian != fio_host_big_endian()) v = __builtin_bswap16(v);
  std::memcpy(p, &v, 2);
}
inline void fio_store_u32(void* p, std::uint32_t v, bool big_endian) {
  if (big_endian != fio_host_big_endian()) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
}
inline void fio_store_f32(void* p, float v, bool big_endian) {
  fio_store_u32(p, std::bit_cast<std::uint32_t>(v), big_endian);
}

// A bounds-checked, read-only view of bytes in one byte order.  Offsets
// are 0-based.
class FioBytes {
 public:
  FioBytes(const void* data, std::size_t size, bool big_endian)
      : data_(static_cast<const unsigned char*>(data)), size_(size), big_(big_endian) {}

  std::size_t size() const { return size_; }
  bool big_endian() const { return big_; }
  // True when SIZE bytes from OFFSET lie inside the view.
  bool has(std::size_t offset, std::size_t size) const {
    return offset <= size_ && size <= size_ - offset;
  }

  bool get_u8(std::size_t offset, std::uint8_t& value) const {
    if (!has(offset, 1)) return false;
    value = data_[offset];
    return true;
  }
  bool get_u16(std::size_t offset, std::uint16_t& value) const {
    if (!has(offset, 2)) return false;
    value = fio_load_u16(data_ + offset, big_);
    return true;
  }
  bool get_i16(std::size_t offset, std::int16_t& value) const {
    std::uint16_t v;
    if (!get_u16(offset, v)) return false;
    value = static_cast<std::int16_t>(v);
    return true;
  }
  bool get_u32(std::size_t offset, std::uint32_t& value) const {
    if (!has(offset, 4)) return false;
    value = fio_load_u32(data_ + offset, big_);
    return true;
  }
  bool get_i32(std::size_t offset, std::int32_t& value) const {
    std::uint32_t v;
    if (!get_u32(offset, v)) return false;
    value = static_cast<std::int32_t>(v);
    return true;
  }
  bool get_f32(std::size_t offset, float& value) const {
    std::uint32_t v;
    if (!get_u32(offset, v)) return false;
    value = std::bit_cast<float>(v);
    return true;
  }
  // SIZE bytes from OFFSET as text (NUL characters kept).
  bool get_text(std::size_t offset, std::size_t size, std::string_view& value) const {
    if (!has(offset, size)) return false;
    value = std::string_view(reinterpret_cast<const char*>(data_) + offset, size);
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  bool big_;
};
