// Block transfers: a region of a stored raster from the input stream into a
// real array, and a region of a real array to the output stream.
#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

#include "fio_byteorder.h"
#include "fio_streams.h"
#include "io.h"

namespace {

// Copies a rectangular region of a stored raster into a real array, and writes a region of a real
// array to the output stream. The four input routines pack their arguments into one structure and
// share a template that checks them, positions the stream and reads whole file rows through the
// caller's buffer, converting and placing the wanted elements. They differ in element type,
// byte-swap code and the effect of a failed read on the status: some set an error, others leave it
// good, so returned counts of 0 are the sign common to both. The output routine works alone, one
// row per write.
enum class FailedRead { kStatus1005, kKeepStatus };

// The region is counted from 1, ends included, in the image after any reflection, not in file
// order. The four callers fill the structure by position, so a change in the order of the fields
// must be repeated in each.
struct BlockArgs {
  int stream_id;
  int swap_code;
  bool is_signed;
  bool x_reverse, y_reverse, transpose;
  int xnumfile, ynumfile, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin;
  std::int64_t first_byte;
  // In elements of the stored type, not bytes.
  int buffer_size;
  int xmaxdat, ymaxdat;
};

// Element value to real.
template <typename T>
inline float convert(T raw, bool is_signed) {
  if constexpr (std::is_same_v<T, float>) {
    return raw;
  } else if constexpr (std::is_same_v<T, std::int8_t>) {
    // The stored bits are taken as unsigned before widening: byte 0xFF gives -1 when signed and
    // 255 when not. A direct conversion to float would keep the sign.
    return is_signed ? static_cast<float>(raw) : static_cast<float>(static_cast<std::uint8_t>(raw));
  } else if constexpr (std::is_same_v<T, std::int16_t>) {
    return is_signed ? static_cast<float>(raw)
                     : static_cast<float>(static_cast<std::uint16_t>(raw));
  } else {
    // A float has 24 significant bits, so larger integers may be rounded: 16777217 becomes
    // 16777216.
    return is_signed ? static_cast<float>(raw)
                     : static_cast<float>(static_cast<std::uint32_t>(raw));
  }
}

// Argument errors and refused options return with XNUMDAT and YNUMDAT untouched. A failed read
// sets both to 0, although rows converted before it stay in DATA.
template <typename T>
void block_transfer(const BlockArgs& a, const char* pos, const char* not_implemented,
                    FailedRead on_fail, T* buffer, int& xnumdat, int& ynumdat, float* data,
                    int& status) {
  if (st_bad_entry(status, pos)) return;
  if (a.xmaxdat < 1) return st_set(status, kFioBase + 1, pos);
  if (a.ymaxdat < 1) return st_set(status, kFioBase + 2, pos);
  if (a.xnumfile < 1) return st_set(status, kFioBase + 17, pos);
  if (a.ynumfile < 1) return st_set(status, kFioBase + 18, pos);
  if (a.xstrelm < 1) return st_set(status, kFioBase + 17, pos);
  if (a.ystrelm < 1) return st_set(status, kFioBase + 18, pos);
  // The region must lie inside the file raster, but it may exceed the array: that case is clipped
  // further down, not refused.
  if (a.xendelm > a.xnumfile) return st_set(status, kFioBase + 5, pos);
  if (a.yendelm > a.ynumfile) return st_set(status, kFioBase + 6, pos);
  if (a.xstrelm > a.xendelm) return st_set(status, kFioBase + 5, pos);
  if (a.ystrelm > a.yendelm) return st_set(status, kFioBase + 6, pos);
  if (a.xbin < 1) return st_set(status, kFioBase + 17, pos);
  if (a.ybin < 1) return st_set(status, kFioBase + 18, pos);
  if (a.first_byte < 1) return st_set(status, kFioBase + 17, pos);
  // A caller's buffer must hold at least one element.
  if (a.buffer_size < 1 || buffer == nullptr) return st_set(status, kFioBase + 17, pos);

  constexpr std::int64_t s = sizeof(T);
  // File columns x1..x2 hold the region; whole rows are read, so only x2
  // (for the reversal) is needed.
  const int x2 = a.x_reverse ? a.xnumfile - a.xstrelm + 1 : a.xendelm;
  // With Y reversed the band comes from the other end of the file: for 100 file rows and region
  // rows 1 to 20, y1 is 81 and file rows 81 to 100 are read.
  const int y1 = a.y_reverse ? a.ynumfile - a.yendelm + 1 : a.ystrelm;
  const int nx = a.xendelm - a.xstrelm + 1;
  const int ny = a.yendelm - a.ystrelm + 1;

  // Any failure to read the band counts as a failed block read: nothing
  // stored is reported as input.
  auto failed = [&]() {
    xnumdat = 0;
    ynumdat = 0;
    if (on_fail == FailedRead::kStatus1005) st_set(status, kFioBase + kCodeBadFileData, pos);
  };

  int retstat = 0, done = 0;
  // Two-byte data from byte 513 in rows of 100, starting at row 3, give 512 + 2 x 2 x 100 = 912.
  // The product is formed in 64 bits.
  const std::int64_t offset =
      (a.first_byte - 1) + s * static_cast<std::int64_t>(y1 - 1) * a.xnumfile;
  // The zero sizes ask for no data: the call only positions the stream, and the reads below
  // continue from there.
  FIO_FILEPREADC(a.stream_id, offset, 0, 0, 0, retstat, done, buffer);

  // Tested after the positioning, so the stream has already been moved when such a request is
  // refused, and the refusal takes precedence over a positioning failure.
  if (a.transpose || a.xbin != 1 || a.ybin != 1) {
    IO_WRITE(not_implemented, status);
    return st_set(status, kCodeOther, pos);  // 9999, without a module base
  }
  if (retstat != 0) return failed();

  // Elements per read: the caller's buffer, and never more bytes than one
  // library call reports.
  const std::int64_t chunk_max = std::min<std::int64_t>(a.buffer_size, INT_MAX / s);
  std::int64_t left = static_cast<std::int64_t>(ny) * a.xnumfile;  // elements of the band
  std::int64_t in_buffer = 0, used = 0;
  const int xlimit = std::min(nx, a.xmaxdat);
  const int ylimit = std::min(ny, a.ymaxdat);
  for (int j = 1; j <= ny; ++j) {
    // For ny = 20 reversed, the first file row of the band goes to array row 20 and the last to
    // row 1.
    const int r = a.y_reverse ? ny - j + 1 : j;
    // Rows beyond the array are read all the same, since the stream is read in sequence and with Y
    // reversed they come first. A file that ends inside them fails the transfer.
    const bool row_kept = r <= ylimit;
    float* out_row = data + static_cast<std::ptrdiff_t>(r - 1) * a.xmaxdat;
    int i = 1;
    while (i <= a.xnumfile) {
      // Buffer and rows need not line up: with rows of 100 and a buffer of 250, the first fill
      // ends at column 50 of row 3 and the next begins at column 51.
      if (used == in_buffer) {
        const std::int64_t want = std::min(chunk_max, left);
        FIO_FILEREADC(a.stream_id, static_cast<int>(chunk_max * s), static_cast<int>(want * s),
                      a.swap_code, retstat, done, buffer);
        // A short read counts as a failure even when the stream reports no error.
        if (retstat != 0 || done != want * s) return failed();
        in_buffer = want;
        used = 0;
        left -= want;
      }
      // The run of this row held in the buffer.
      const int run = static_cast<int>(std::min<std::int64_t>(in_buffer - used, a.xnumfile - i + 1));
      if (row_kept) {
        const T* src = buffer + used;
        if (!a.x_reverse) {
          // c = i - XSTRELM + 1 over i .. i + run - 1, kept for 1 <= c <= xlimit.
          const int c_first = std::max(1, i - a.xstrelm + 1);
          // With the region starting at column 40 and the run at i = 51, c begins at 12 and the
          // source index at 0. A run wholly outside the region gives an empty loop.
          const int c_last = std::min(xlimit, i + run - 1 - a.xstrelm + 1);
          for (int c = c_first; c <= c_last; ++c)
            out_row[c - 1] = convert<T>(src[c + a.xstrelm - 1 - i], a.is_signed);
        } else {
          for (int k = 0; k < run; ++k) {
            // In a file of 10 columns with the region 3 to 5, x2 is 8: file columns 8, 7 and 6
            // become c = 1, 2 and 3.
            const int c = x2 - (i + k) + 1;
            if (c >= 1 && c <= xlimit) out_row[c - 1] = convert<T>(src[k], a.is_signed);
          }
        }
      }
      used += run;
      i += run;
    }
  }
  // Set only once the whole band has been read, so nonzero counts from here mean a complete
  // transfer.
  xnumdat = xlimit;
  ynumdat = ylimit;
}

}  // namespace

void FIO_INP_2DI2(int stream_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse,
                  bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                  int buffer_size, std::int16_t* block_buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, int& status) {
  const BlockArgs a{stream_id, swap ? kFioSwapTwo : kFioSwapNone, is_signed, x_reverse,
                    y_reverse, transpose, xnumfile, ynumfile, xstrelm, ystrelm, xendelm,
                    yendelm, xbin, ybin, first_byte, buffer_size, xmaxdat, ymaxdat};
  block_transfer(a, "Subroutine FIO_INP_2DI2 V0.5",
                 "ERROR: Re-binning, transposing on input not yet implemented",
                 FailedRead::kStatus1005, block_buffer, xnumdat, ynumdat, data, status);
}

// A failed read leaves STATUS good here, as in FIO_INP_2DR4; the caller has to look for counts of
// 0.
void FIO_INP_2DI4(int stream_id, bool swap, bool is_signed, bool x_reverse, bool y_reverse,
                  bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                  int buffer_size, std::int32_t* block_buffer, int xmaxdat, int ymaxdat,
                  int& xnumdat, int& ynumdat, float* data, int& status) {
  const BlockArgs a{stream_id, swap ? kFioSwapFour : kFioSwapNone, is_signed, x_reverse,
                    y_reverse, transpose, xnumfile, ynumfile, xstrelm, ystrelm, xendelm,
                    yendelm, xbin, ybin, first_byte, buffer_size, xmaxdat, ymaxdat};
  block_transfer(a, "Subroutine FIO_INP_2DI4 V0.4",
                 "ERROR: Re-binning, transposing on input not yet implemented",
                 FailedRead::kKeepStatus, block_buffer, xnumdat, ynumdat, data, status);
}

// Single bytes have no order, hence no swap argument.
void FIO_INP_2DBYTE(int stream_id, bool is_signed, bool x_reverse, bool y_reverse,
                    bool transpose, int xnumfile, int ynumfile, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int xbin, int ybin, std::int64_t first_byte,
                    int buffer_size, std::int8_t* block_buffer, int xmaxdat, int ymaxdat,
                    int& xnumdat, int& ynumdat, float* data, int& status) {
  const BlockArgs a{stream_id, kFioSwapNone, is_signed, x_reverse, y_reverse, transpose,
                    xnumfile, ynumfile, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin,
                    first_byte, buffer_size, xmaxdat, ymaxdat};
  block_transfer(a, "Subroutine FIO_INP_2DBYTE V0.5",
                 "ERROR: Re-binning/transposing on input not yet implemented",
                 FailedRead::kStatus1005, block_buffer, xnumdat, ynumdat, data, status);
}

void FIO_INP_2DR4(int stream_id, bool swap, bool x_reverse, bool y_reverse, bool transpose,
                  int xnumfile, int ynumfile, int xstrelm, int ystrelm, int xendelm,
                  int yendelm, int xbin, int ybin, std::int64_t first_byte, int buffer_size,
                  float* block_buffer, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                  float* data, int& status) {
  // The true only fills the signedness field; convert returns reals unchanged.
  const BlockArgs a{stream_id, swap ? kFioSwapFour : kFioSwapNone, true, x_reverse, y_reverse,
                    transpose, xnumfile, ynumfile, xstrelm, ystrelm, xendelm, yendelm, xbin,
                    ybin, first_byte, buffer_size, xmaxdat, ymaxdat};
  block_transfer(a, "Subroutine FIO_INP_2DR4 V0.4",
                 "ERROR: Re-binning, transposing on input not yet implemented",
                 FailedRead::kKeepStatus, block_buffer, xnumdat, ynumdat, data, status);
}

void FIO_OUT_2DR4(int stream_id, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, const float* array, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_2DR4 V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // The region is read from ARRAY: it must lie inside it.
  if (xstrelm < 1 || xendelm > xmaxdat || xstrelm > xendelm)
    return st_set(status, kFioBase + 5, kPos);
  if (ystrelm < 1 || yendelm > ymaxdat || ystrelm > yendelm)
    return st_set(status, kFioBase + 6, kPos);
  const int n = xendelm - xstrelm + 1;
  // The first row that cannot be written ends the output: the rows after it
  // would fail alike (the stream says why, FIO_STREAMS.out_error).
  for (int y = ystrelm; y <= yendelm; ++y) {
    int retstat = 0, done = 0;
    // For columns 11 to 20 of row 3 in an array 100 wide, ten reals are written from element
    // offset 210. Elements outside the region are skipped, so the rows follow each other without
    // gaps.
    FIO_FILEWREALC(stream_id, n, n,
                   array + static_cast<std::ptrdiff_t>(y - 1) * xmaxdat + (xstrelm - 1), retstat,
                   done);
    // STATUS is not changed by a failed write.
    if (retstat != 0) break;
  }
}
