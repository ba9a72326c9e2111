// The Huffman image codec: predictors, code construction, bit stream.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fio_byteorder.h"
#include "fio_huffman.h"

namespace {

// Six 4-byte integers; the code lengths start right behind them.
constexpr int kHeaderBytes = 24;
// The encoder's limit, met exactly by min -255 and max 255: 511 residuals and the escape.
constexpr int kMaxSymbols = 512;
constexpr int kMaxDecodeSymbols = 2048;

// The prediction of pixel (x, y), 0-based in an NX-wide region of P (row
// stride NX), from the pixels before it.
std::uint32_t predict(const std::uint16_t* p, int nx, int x, int y, int predictor) {
  // Encoder and decoder both call this, so a change in the rounding or in the edge cases makes
  // existing files decode wrongly. Only pixels earlier in row order may be used, since the decoder
  // has no others yet.
  if (y == 0) return x == 0 ? 0u : p[x - 1];
  const std::uint16_t* row = p + static_cast<std::size_t>(y) * nx;
  const std::uint16_t* up = row - nx;
  const std::uint32_t b = up[x];
  if (x == 0) {
    // One column: nothing above-right, b alone.
    if (predictor == 4 && nx > 1) return (b + up[1]) / 2;
    return b;
  }
  const std::uint32_t a = row[x - 1], c = up[x - 1];
  if (predictor == 1) return a;
  if (predictor == 2) return (a + b) / 2;
  // The last column has no upper-right pixel, so predictor 4 falls back to the mean of three: 10,
  // 20 and 30 give 20.
  if (predictor == 3 || x == nx - 1) return (a + b + c) / 3;
  return (a + b + c + up[x + 1]) / 4;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<unsigned char>& out) : out_(out) {}
  // The low NBITS bits of VALUE, most significant first.
  void put(std::uint32_t value, int nbits) {
    // Bits fill a byte from the top: 101 put into an empty byte sets 0xA0. With NBITS 0 nothing is
    // written.
    for (int k = nbits - 1; k >= 0; --k) {
      byte_ = static_cast<unsigned char>(byte_ | (((value >> k) & 1u) << bit_));
      if (bit_-- == 0) flush();
    }
  }
  void finish() {
    // At bit 7 the last byte has just been flushed; otherwise the part-filled byte goes out with
    // zeros in its low bits.
    if (bit_ != 7) flush();
  }

 private:
  void flush() {
    out_.push_back(byte_);
    byte_ = 0;
    bit_ = 7;
  }
  std::vector<unsigned char>& out_;
  unsigned char byte_ = 0;
  int bit_ = 7;
};

class BitReader {
 public:
  BitReader(const unsigned char* p, std::size_t size) : p_(p), size_(size) {}
  // False at the end of the bytes.
  bool get(int nbits, std::uint32_t& value) {
    for (int k = 0; k < nbits; ++k) {
      if (pos_ >= size_) return false;
      // New bits are shifted in behind what VALUE already holds. The decoder uses this to lengthen
      // a code, so a fresh number has to start from 0.
      value = (value << 1) | ((p_[pos_] >> bit_) & 1u);
      if (bit_-- == 0) {
        bit_ = 7;
        ++pos_;
      }
    }
    return true;
  }

 private:
  const unsigned char* p_;
  std::size_t size_, pos_ = 0;
  int bit_ = 7;
};

// Codes of the used symbols from their counts (see the header's rules).
int build_code(const std::vector<std::int64_t>& counts, std::vector<std::int32_t>& lengths,
               std::vector<std::int32_t>& codes) {
  const int nsym = static_cast<int>(counts.size());
  std::fill(lengths.begin(), lengths.end(), 0);
  std::fill(codes.begin(), codes.end(), 0);
  std::vector<std::int64_t> live(counts);
  std::vector<int> used;
  for (int s = 0; s < nsym; ++s)
    if (counts[s] > 0) used.push_back(s);
  // With fewer than two used symbols there is nothing to merge, and a code still needs at least
  // one bit. The escape gets the bit 1, a lone residual symbol the bit 0.
  if (used.size() < 2) {
    // The escape alone, or one residual symbol (code 0) beside it.
    lengths[0] = 1;
    codes[0] = 1;
    if (used.size() == 1 && used[0] != 0) lengths[static_cast<std::size_t>(used[0])] = 1;
    return 0;
  }
  std::vector<std::pair<int, int>> pairs;  // (smallest, second)
  std::vector<char> active(static_cast<std::size_t>(nsym), 0);
  for (int s : used) active[static_cast<std::size_t>(s)] = 1;
  // Each round joins the two smallest live counts: SECOND goes on with the sum and FIRST retires.
  // On equal counts the lower symbol is taken first. Counts 1, 1, 2 for symbols 1, 2, 3 give the
  // pairs (1, 2) and then (2, 3).
  for (std::size_t left = used.size(); left > 1; --left) {
    int first = -1, second = -1;
    for (int s : used) {
      if (!active[static_cast<std::size_t>(s)]) continue;
      if (first < 0 || live[s] < live[first]) first = s;
    }
    for (int s : used) {
      if (!active[static_cast<std::size_t>(s)] || s == first) continue;
      if (second < 0 || live[s] < live[second]) second = s;
    }
    pairs.emplace_back(first, second);
    live[second] += live[first];
    active[static_cast<std::size_t>(first)] = 0;
  }
  std::vector<std::uint64_t> code(static_cast<std::size_t>(nsym), 0);
  std::vector<int> length(static_cast<std::size_t>(nsym), 0);
  // Undone from the last merge to the first, so SECOND already carries the code of the joined
  // group when it is split: it appends 0, FIRST appends 1. In the example above, symbol 3 gets 0,
  // symbol 2 gets 10 and symbol 1 gets 11.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    const auto [first, second] = *it;
    const std::uint64_t c = code[second];
    const int l = length[second];
    code[second] = c << 1;
    code[first] = (c << 1) | 1u;
    length[second] = length[first] = l + 1;
  }
  for (int s : used) {
    if (length[s] > 32) return 7;
    lengths[s] = length[s];
    codes[s] = static_cast<std::int32_t>(static_cast<std::uint32_t>(code[s]));
  }
  return 0;
}

}  // namespace

int fio_huffman_encode(int mode, int predictor, int min, int max, int xdim, int ydim,
                       int xstart, int ystart, int xend, int yend, const std::uint16_t* image,
                       std::vector<std::int32_t>& lengths, std::vector<std::int32_t>& codes,
                       std::vector<unsigned char>& out) {
  // Cleared first and not filled until the last check has passed, so an error return leaves OUT
  // empty.
  out.clear();
  if ((mode != 0 && mode != 1) || predictor < 1 || predictor > 4) return 1;
  if (min <= -65535 || max > 65535 || min > max) return 2;
  // Both ends count, and symbol 0 is the escape, hence 2.
  const int nsym = max - min + 2;
  if (nsym > kMaxSymbols) return 3;
  if (xdim < 1 || ydim < 1) return 4;
  if (xstart < 1 || xstart > xend || xend > xdim) return 5;
  if (ystart < 1 || ystart > yend || yend > ydim) return 6;
  // Grown when too short but not shrunk; in mode 1 an added symbol has length 0, that is, no code.
  if (lengths.size() < static_cast<std::size_t>(nsym)) lengths.resize(nsym, 0);
  if (codes.size() < static_cast<std::size_t>(nsym)) codes.resize(nsym, 0);
  const int nx = xend - xstart + 1, ny = yend - ystart + 1;

  // The region packed, then its residuals.
  std::vector<std::uint16_t> region(static_cast<std::size_t>(nx) * ny);
  // Packed to stride NX, as predict expects. This also keeps pixels outside the region out of the
  // predictions, since the decoder will not have them.
  for (int y = 0; y < ny; ++y)
    std::copy_n(image + static_cast<std::size_t>(ystart - 1 + y) * xdim + (xstart - 1), nx,
                region.begin() + static_cast<std::ptrdiff_t>(y) * nx);
  std::vector<std::int32_t> residuals(region.size());
  std::vector<std::int64_t> counts(static_cast<std::size_t>(nsym), 0);
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      const std::size_t k = static_cast<std::size_t>(y) * nx + x;
      const std::int32_t r = static_cast<std::int32_t>(region[k]) -
                             static_cast<std::int32_t>(predict(region.data(), nx, x, y, predictor));
      residuals[k] = r;
      // A residual outside min..max counts for the escape. With min -255, residual -255 is symbol
      // 1 and residual 0 is symbol 256.
      ++counts[r >= min && r <= max ? static_cast<std::size_t>(r - min + 1) : 0];
    }
  if (mode == 0) {
    const int built = build_code(counts, lengths, codes);
    if (built != 0) return built;
  }
  // In mode 1 the lengths come from the caller, and the bit writer and the one-byte length field
  // rely on this range.
  for (int s = 0; s < nsym; ++s)
    if (lengths[s] < 0 || lengths[s] > 32) return 7;
  // A code of length 0 would put no bits in the stream, and the residual would be lost.
  for (int s = 0; s < nsym; ++s)
    if (counts[s] > 0 && lengths[s] == 0) return 8;

  // One length byte and four code bytes per symbol: 512 symbols put the bit stream at byte 2584.
  // The writer below appends to OUT, so this part has to be sized first.
  out.resize(kHeaderBytes + 5 * static_cast<std::size_t>(nsym));
  const std::int32_t head[6] = {nx, ny, 16, predictor, min, max};
  const bool big = fio_host_big_endian();
  for (int k = 0; k < 6; ++k)
    fio_store_u32(out.data() + 4 * k, static_cast<std::uint32_t>(head[k]), big);
  for (int s = 0; s < nsym; ++s) {
    out[kHeaderBytes + s] = static_cast<unsigned char>(lengths[s]);
    fio_store_u32(out.data() + kHeaderBytes + nsym + 4 * s, static_cast<std::uint32_t>(codes[s]),
                  big);
  }
  BitWriter bits(out);
  const auto escape_code = static_cast<std::uint32_t>(codes[0]);
  for (std::int32_t r : residuals) {
    if (r >= min && r <= max) {
      const std::size_t s = static_cast<std::size_t>(r - min + 1);
      bits.put(static_cast<std::uint32_t>(codes[s]), lengths[s]);
    } else {
      bits.put(escape_code, lengths[0]);
      // -32768 is left out because its low 16 bits are 0x8000, the mark for a 32-bit residual. A
      // residual of -2 goes out as 0xFFFE.
      if (r >= -32767 && r <= 32767) {
        bits.put(static_cast<std::uint32_t>(r) & 0xFFFFu, 16);
      } else {
        bits.put(0x8000u, 16);
        bits.put(static_cast<std::uint32_t>(r), 32);
      }
    }
  }
  bits.finish();
  return 0;
}

int fio_huffman_decode(const unsigned char* bytes, std::size_t size, int xdim, int ydim, int& nx,
                       int& ny, std::uint16_t* image) {
  // These stay 0 on every error return; the size is set after the image has been copied.
  nx = ny = 0;
  if (xdim < 1 || ydim < 1) return 1;
  if (size < kHeaderBytes) return 5;
  const bool big = fio_host_big_endian();
  std::int32_t head[6];
  for (int k = 0; k < 6; ++k)
    head[k] = static_cast<std::int32_t>(fio_load_u32(bytes + 4 * k, big));
  const int fx = head[0], fy = head[1], predictor = head[3];
  if (fx < 1 || fy < 1 || fx > xdim || fy > ydim) return 1;
  // Computed in 64 bits, as the difference of two arbitrary 32-bit header values can overflow an
  // int.
  const std::int64_t nsym64 = static_cast<std::int64_t>(head[5]) - head[4] + 2;
  if (nsym64 < 2 || nsym64 > kMaxDecodeSymbols) return 3;
  const int nsym = static_cast<int>(nsym64);
  // The whole table has to be present before it is indexed below.
  if (size < kHeaderBytes + 5 * static_cast<std::size_t>(nsym)) return 5;
  if (predictor < 1 || predictor > 4) return 1;

  struct Entry {
    std::uint32_t code;
    int length;
    int symbol;
  };
  std::vector<Entry> table;
  for (int s = 0; s < nsym; ++s) {
    const int length = bytes[kHeaderBytes + s];
    if (length > 32) return 5;
    if (length == 0) continue;
    std::uint32_t code = fio_load_u32(bytes + kHeaderBytes + nsym + 4 * s, big);
    // Only the low LENGTH bits of a code are in the stream, so the rest are masked off before
    // comparing. A shift by 32 would be undefined, hence the test.
    if (length < 32) code &= (1u << length) - 1;
    table.push_back({code, length, s});
  }
  if (table.empty()) return 6;
  // The order by length makes the groups contiguous; the order by code within a length is what
  // lower_bound needs.
  std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) {
    return a.length != b.length ? a.length < b.length : a.code < b.code;
  });
  // Groups of equal length: [begin, end) in the table.
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  // Lengths 1, 2, 2 give the groups [0, 1) and [1, 3).
  for (std::size_t k = 0; k < table.size(); ++k)
    if (k == 0 || table[k].length != table[k - 1].length) groups.emplace_back(k, k + 1);
    else groups.back().second = k + 1;

  const std::int64_t min = head[4];
  BitReader in(bytes + kHeaderBytes + 5 * static_cast<std::size_t>(nsym),
               size - kHeaderBytes - 5 * static_cast<std::size_t>(nsym));
  std::vector<std::uint16_t> region(static_cast<std::size_t>(fx) * fy);
  for (int y = 0; y < fy; ++y)
    for (int x = 0; x < fx; ++x) {
      std::uint32_t code = 0;
      int have = 0, symbol = -1;
      // The code grows from one group's length to the next, reading just the missing bits. With
      // codes 0, 10 and 11, the bits 10 first read as 1, which is no 1-bit code, and then as 10,
      // which matches.
      for (const auto& [begin, end] : groups) {
        const int want = table[begin].length;
        if (!in.get(want - have, code)) return 7;
        have = want;
        const auto it = std::lower_bound(
            table.begin() + static_cast<std::ptrdiff_t>(begin),
            table.begin() + static_cast<std::ptrdiff_t>(end), code,
            [](const Entry& e, std::uint32_t c) { return e.code < c; });
        if (it != table.begin() + static_cast<std::ptrdiff_t>(end) && it->code == code) {
          symbol = it->symbol;
          break;
        }
      }
      if (symbol < 0) return 6;
      std::int64_t residual = 0;
      if (symbol == 0) {
        std::uint32_t v = 0;
        if (!in.get(16, v)) return 7;
        if (v == 0x8000u) {
          std::uint32_t w = 0;
          if (!in.get(32, w)) return 7;
          residual = static_cast<std::int32_t>(w);
        } else {
          // The cast restores the sign: 0xFFFE becomes -2.
          residual = static_cast<std::int16_t>(v);
        }
      } else {
        // Symbol 1 stands for min, the reverse of the encoder's r - min + 1.
        residual = min - 1 + symbol;
      }
      const std::int64_t q = predict(region.data(), fx, x, y, predictor);
      // Stored at once, because the predictions of the following pixels read it. The mask keeps
      // the sum within 16 bits whatever residual the file holds.
      region[static_cast<std::size_t>(y) * fx + x] = static_cast<std::uint16_t>((q + residual) & 0xFFFF);
    }
  // IMAGE is written only after the whole stream has decoded. Its rows are XDIM apart, and pixels
  // beyond the file's size are left as they were.
  for (int y = 0; y < fy; ++y)
    std::copy_n(region.begin() + static_cast<std::ptrdiff_t>(y) * fx, fx,
                image + static_cast<std::size_t>(y) * xdim);
  nx = fx;
  ny = fy;
  return 0;
}
