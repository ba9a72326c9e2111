// The CCP4 packed-image decoder of the MAR readers.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fio_mar.h"
#include "fio_streams.h"
#include "io.h"
#include "ma.h"

namespace {

// Bytes read from the stream at a time.
constexpr std::size_t kChunk = 1 << 16;
// A line longer than this without a line feed starts a new line.
constexpr std::size_t kMaxLine = 511;

constexpr int kWidths[8] = {0, 4, 5, 6, 7, 8, 16, 32};

// The input stream read in large pieces, with a 64-bit bit window taken
// least significant bit first.
class BitSource {
 public:
  explicit BitSource(std::FILE* file) : file_(file), buffer_(kChunk + 8) {}

  // The next byte; false at the end of the file.
  bool byte(unsigned char& b) {
    if (pos_ == end_ && !fill()) return false;
    b = buffer_[pos_++];
    return true;
  }

  // The next W bits (W at most 32, MASK their 2^W - 1); false when the
  // file ends first.
  bool bits(int w, std::uint32_t mask, std::uint32_t& value) {
    if (nbits_ < w) {
      refill();
      if (nbits_ < w) return false;
    }
    value = static_cast<std::uint32_t>(window_) & mask;
    window_ >>= w;
    nbits_ -= w;
    return true;
  }

 private:
  bool fill() {
    pos_ = 0;
    end_ = std::fread(buffer_.data(), 1, kChunk, file_);
    return end_ > 0;
  }
  void refill() {
    // Whole bytes while the window has room for them.
    while (nbits_ <= 56) {
      if (end_ - pos_ >= 8) {
        std::uint64_t v;
        std::memcpy(&v, buffer_.data() + pos_, 8);
        if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
        const int take = (63 - nbits_) >> 3;
        window_ |= (take == 8 ? v : v & ((std::uint64_t{1} << (8 * take)) - 1)) << nbits_;
        pos_ += static_cast<std::size_t>(take);
        nbits_ += 8 * take;
        return;
      }
      unsigned char b;
      if (!byte(b)) return;
      window_ |= std::uint64_t{b} << nbits_;
      nbits_ += 8;
    }
  }

  std::FILE* file_;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0, end_ = 0;
  std::uint64_t window_ = 0;
  int nbits_ = 0;
};

// Matches one collected line (after its leading line feed) against the
// identification line as formatted input does; X and Y keep what is
// assigned.
void match_line(const std::string& line, int& x, int& y) {
  int a = 0, b = 0;
  const int n = std::sscanf(line.c_str(), "\nCCP4 packed image, X: %04d, Y: %04d", &a, &b);
  if (n >= 1) x = a;
  if (n >= 2) y = b;
}

// Searches the identification line; true with X and Y both non-zero.
bool find_identification(BitSource& in, int& x, int& y) {
  std::string line = "\n";
  x = y = 0;
  unsigned char b;
  while (in.byte(b)) {
    line.push_back(static_cast<char>(b));
    if (b == '\n') match_line(line, x, y);
    if (x != 0 && y != 0) return true;
    if (b == '\n' || line.size() > kMaxLine) {
      line.assign(1, '\n');
      x = y = 0;
    }
  }
  return false;
}

}  // namespace

void FIO_IN_PCKC(int stream_id, int xmaxdat, int ymaxdat, int xnumfile, int ynumfile,
                 int& retstat, float* data, std::string& why, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_PCKC V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  if (stream_id != FIO_STREAMS.in_id || !FIO_STREAMS.in_open) {
    why = "the input file is not open";
    return;
  }
  BitSource in(FIO_STREAMS.in);
  int nx = 0, ny = 0;
  if (!find_identification(in, nx, ny)) {
    why = "no CCP4 packed image is found in it";
    return;
  }
  if (nx < 1 || ny < 1 || nx != xnumfile || ny != ynumfile) {
    why = "the packed image size (" + IO_ITOC(nx) + " * " + IO_ITOC(ny) +
          ") differs from the header's (" + IO_ITOC(xnumfile) + " * " + IO_ITOC(ynumfile) + ")";
    return;
  }

  // Two rows of 16-bit values, and the decoded part of the image until the
  // whole stream has been read.
  const int rows = std::min(ny, ymaxdat), columns = std::min(nx, xmaxdat);
  std::vector<std::uint16_t> row_a, row_b;
  std::unique_ptr<std::uint16_t[]> image;
  try {
    row_a.assign(static_cast<std::size_t>(nx), 0);
    row_b.assign(static_cast<std::size_t>(nx), 0);
    image = std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(rows) *
                                                            static_cast<std::size_t>(columns));
  } catch (const std::bad_alloc&) {
    why = "there is no memory for the packed image";
    retstat = 2;
    return;
  }
  std::uint16_t* cur = row_a.data();
  std::uint16_t* prev = row_b.data();
  std::uint16_t before_prev_last = 0;  // last pixel of the row before the previous

  // The average of four neighbours as signed 16-bit values, truncated
  // toward zero.
  auto average = [](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    const std::int32_t sum = static_cast<std::int16_t>(a) + static_cast<std::int16_t>(b) +
                             static_cast<std::int16_t>(c) + static_cast<std::int16_t>(d) + 2;
    return static_cast<std::uint32_t>(sum / 4);
  };
  std::uint32_t block_left = 0, mask = 0, field = 0;
  int width = 0;
  bool ended = false;
  for (int r = 0; r < rows && !ended; ++r) {
    std::uint16_t left = 0;  // the pixel decoded last in this row
    for (int c = 0; c < nx;) {
      if (block_left == 0) {
        std::uint32_t head;
        if (!in.bits(6, 63u, head)) {
          ended = true;
          break;
        }
        block_left = 1u << (head & 7u);
        width = kWidths[head >> 3];
        mask = width == 0 ? 0u : 1u << (width - 1);
        field = width == 32 ? ~0u : (1u << width) - 1;
      }
      // The differences of this block that fall in this row.
      const int end = c + static_cast<int>(std::min<std::uint32_t>(block_left,
                                                                   static_cast<std::uint32_t>(nx - c)));
      block_left -= static_cast<std::uint32_t>(end - c);
      for (; c < end; ++c) {
        std::uint32_t raw = 0;
        if (!in.bits(width, field, raw)) {
          ended = true;
          break;
        }
        // Two's complement of WIDTH bits, in unsigned arithmetic.
        const std::uint32_t d = (raw ^ mask) - mask;
        std::uint32_t predicted;
        if (r == 0) {
          predicted = c == 0 ? 0u : left;
        } else if (c > 0 && c + 1 < nx) {
          predicted = average(left, prev[c + 1], prev[c], prev[c - 1]);
        } else if (c == 0 && r == 1) {
          predicted = prev[nx - 1];
        } else if (c == 0) {
          predicted = average(prev[nx - 1], nx > 1 ? prev[1] : cur[0], prev[0], before_prev_last);
        } else {
          predicted = average(left, cur[0], prev[c], prev[c - 1]);
        }
        left = static_cast<std::uint16_t>(predicted + d);
        cur[c] = left;
      }
      if (ended) break;
    }
    if (ended) break;
    std::copy(cur, cur + columns, image.get() + static_cast<std::size_t>(r) * columns);
    before_prev_last = prev[nx - 1];
    std::swap(cur, prev);
  }
  if (ended) {
    why = "the file ends inside the packed image";
    retstat = 3;
    return;
  }
  for (int y = 1; y <= rows; ++y) {
    const std::uint16_t* from = image.get() + static_cast<std::size_t>(y - 1) * columns;
    float* to = data + ma_index(1, y, xmaxdat);
    for (int x = 0; x < columns; ++x) to[x] = static_cast<float>(from[x]);
  }
  retstat = 0;
}
