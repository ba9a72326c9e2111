// Raw binary array input and output, region range and value swaps.
#include "io_binary.h"
#include "io_unstored_values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "internal/io_region.h"
#include "io_convert.h"
#include "io_dialogue.h"
#include "io_prompts.h"
#include "io_status.h"

// Moves 2-D real arrays between memory and raw integer records, with the region checks, extremes
// and value swaps that work needs. Reading goes through one template, read_region, which walks the
// stored array record by record, turns integers into reals and places them in the caller's array.
// Writing finds the range to scale (asked for after IO_RMINMAX when wanted), maps the values onto
// the integers of the output type and packs them into fixed-length records. Argument faults and
// failed reads come back in the status, while a failed record write comes back in retstat after
// its own messages. Values the output type could not hold as they were are counted on the way and
// reported in one warning, or handed to the caller.
bool io_bad_region(int xdim, int ydim, int xstrt, int ystrt, int xend, int yend, int base,
                   int& status, std::string_view position) {
  int code = 0;
  if (xdim < 1)
    code = 1;
  else if (ydim < 1)
    code = 2;
  else if (xstrt > xend || xstrt < 1 || xend > xdim)
    code = 5;
  else if (ystrt > yend || ystrt < 1 || yend > ydim)
    code = 6;
  // The status is left untouched when the region is good, so callers can go straight on. With xdim
  // 10 and X limits 3..12 the code is 5, and a base of B gives status B + 5.
  if (code == 0) return false;
  st_set(status, base + code, position);
  return true;
}

// ------------------------------------------------------------------- swaps

namespace {

// Shared body of the numeric and logical swaps. A bad status on entry leaves both values as they
// were.
template <typename T>
void swap_values(T& a, T& b, int& status, const char* position) {
  if (st_bad_entry(status, position)) return;
  std::swap(a, b);
}

}  // namespace

void IO_ISWAP(int& a, int& b, int& status) {
  swap_values(a, b, status, "Subroutine IO_ISWAP V0.1 ");
}

void IO_LSWAP(bool& a, bool& b, int& status) {
  swap_values(a, b, status, "Subroutine IO_LSWAP V0.1 ");
}

void IO_RSWAP(float& a, float& b, int& status) {
  swap_values(a, b, status, "Subroutine IO_RSWAP V0.1 ");
}

void IO_DSWAP(double& a, double& b, int& status) {
  swap_values(a, b, status, "Subroutine IO_DSWAP V0.1 ");
}

// Swaps two texts without changing the length of either: what arrives is cut or padded with blanks
// to the receiver's length. With a = "AB" and b = "WXYZ" the result is a = "WX" and b = "AB  ", so
// the swap loses characters when the lengths differ.
void IO_CSWAP(std::string& a, std::string& b, int& status) {
  if (st_bad_entry(status, "Subroutine IO_CSWAP V0.1 ")) return;
  auto fitted = [](std::string_view text, std::size_t length) {
    std::string out(text.substr(0, length));
    out.resize(length, ' ');
    return out;
  };
  // The copy has to be taken before a is overwritten on the next line, as b is filled from it.
  const std::string copy = io_cut(a, 256);
  a = fitted(b, a.size());
  b = fitted(copy, b.size());
}

// Stores the value only when the status is good on entry; otherwise the target keeps its old
// value.
void IO_RSET(float value, float& target, int& status) {
  if (st_bad_entry(status, "Subroutine IO_RSET V0.1 ")) return;
  target = value;
}

// ------------------------------------------------------------ region range

namespace {

// The first zero of the region in storage order, with its sign (a region
// without one gives 0).
float first_zero(int xdim, const float* array, int xstrt, int ystrt, int xend, int yend) {
  // The comparison with 0.0f is true for both +0 and -0, so the element itself is returned to keep
  // its sign.
  for (int y = ystrt; y <= yend; ++y) {
    const float* row = array + io_index(1, y, xdim);
    for (int x = xstrt; x <= xend; ++x)
      if (row[x - 1] == 0.0f) return row[x - 1];
  }
  return 0.0f;
}

}  // namespace

void IO_RMINMAX(int xdim, int ydim, const float* array, int xstrt, int ystrt, int xend, int yend,
                float& minimum, float& maximum, int& status) {
  constexpr const char* kPos = "Subroutine IO_RMINMAX V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (io_bad_region(xdim, ydim, xstrt, ystrt, xend, yend, kIoBase, status, kPos)) return;
  // A value replaces the extreme only when strictly beyond it (NaN never
  // does), so the first of equal extremes stands.  Eight running extremes
  // side by side, in bands of rows taken on all threads for a large region,
  // give the same values; only the sign of a zero extreme depends on the
  // order, and is taken from the region's first zero.
  using Lanes = float __attribute__((vector_size(16)));
  constexpr int kLanes = 8;
  constexpr int kBandRows = 64;
  const int n = xend - xstrt + 1;
  // Bands are 64 rows, the last one shorter: rows 1..130 make (130 - 1) / 64 + 1 = 3 bands, 1..64,
  // 65..128 and 129..130. The loop over them is shared among threads only above 262144 elements,
  // and each thread's extremes are merged by the reduction.
  const int bands = (yend - ystrt) / kBandRows + 1;
  float low_all = 1.7e38f, high_all = -1.7e38f;
#pragma omp parallel for schedule(static) reduction(min : low_all) reduction(max : high_all) \
    if (static_cast<std::int64_t>(n) * (yend - ystrt + 1) > (1 << 18))
  for (int band = 0; band < bands; ++band) {
    // Adding a scalar to a zero vector sets all four lanes to it. These running extremes belong to
    // one band, so threads share nothing but the reduction variables.
    Lanes low[2] = {Lanes{} + 1.7e38f, Lanes{} + 1.7e38f};
    Lanes high[2] = {Lanes{} - 1.7e38f, Lanes{} - 1.7e38f};
    const int last = std::min(yend, ystrt + (band + 1) * kBandRows - 1);
    for (int y = ystrt + band * kBandRows; y <= last; ++y) {
      const float* row = array + io_index(xstrt, y, xdim);
      int x = 0;
      for (; x + kLanes <= n; x += kLanes) {
        for (int h = 0; h < 2; ++h) {
          Lanes v;
          // The copy is needed because a row may start at any float, not at a 16-byte boundary as
          // a direct vector load could require.
          std::memcpy(&v, row + x + 4 * h, sizeof v);
          low[h] = v < low[h] ? v : low[h];
          high[h] = v > high[h] ? v : high[h];
        }
      }
      // The last n % 8 elements of a row go into lane 0, which is merged with the other lanes
      // after the band.
      for (; x < n; ++x) {
        if (row[x] < low[0][0]) low[0][0] = row[x];
        if (row[x] > high[0][0]) high[0][0] = row[x];
      }
    }
    // Lane k of the eight is element k % 4 of vector k / 4. The lanes can hold no NaN, since no
    // comparison with NaN let one in, so the plain min and max are enough here.
    for (int k = 0; k < kLanes; ++k) {
      low_all = std::min(low_all, low[k / 4][k % 4]);
      high_all = std::max(high_all, high[k / 4][k % 4]);
    }
  }
  minimum = low_all;
  maximum = high_all;
  // The region is scanned again only when an extreme is zero. Without this step the sign of that
  // zero could change with the lanes and bands that happened to meet it.
  if (minimum == 0.0f || maximum == 0.0f) {
    const float zero = first_zero(xdim, array, xstrt, ystrt, xend, yend);
    if (minimum == 0.0f) minimum = zero;
    if (maximum == 0.0f) maximum = zero;
  }
}

// ----------------------------------------------------------------- readers

namespace {

// The element of SIZE bytes at P (machine order) as a real.
template <int Size>
float element_value(const unsigned char* p, bool is_signed) {
  // The bytes are taken as unsigned first and reinterpreted when signed: the byte 0xFF gives -1
  // signed and 255 unsigned. Wider elements are copied out because p need not be aligned for them.
  if constexpr (Size == 1) {
    const std::uint8_t u = p[0];
    return is_signed ? static_cast<float>(static_cast<std::int8_t>(u)) : static_cast<float>(u);
  } else if constexpr (Size == 2) {
    std::uint16_t u;
    std::memcpy(&u, p, 2);
    return is_signed ? static_cast<float>(static_cast<std::int16_t>(u)) : static_cast<float>(u);
  } else {
    std::uint32_t u;
    std::memcpy(&u, p, 4);
    return is_signed ? static_cast<float>(static_cast<std::int32_t>(u))
                     : static_cast<float>(static_cast<double>(u));
  }
}

// Reverses the bytes of each of N elements of SIZE bytes at P.
template <int Size>
void swap_bytes(unsigned char* p, std::int64_t n) {
  using Word = std::conditional_t<Size == 2, std::uint16_t, std::uint32_t>;
  for (std::int64_t k = 0; k < n; ++k) {
    Word w;
    std::memcpy(&w, p + k * Size, Size);
    if constexpr (Size == 2)
      w = __builtin_bswap16(w);
    else
      w = __builtin_bswap32(w);
    std::memcpy(p + k * Size, &w, Size);
  }
}

// Reads the window xstrtin..xendin, ystrtin..yendin of a stored array of xnumin by ynumin elements
// into data, whose element (1, 1) is the window's first corner. The window is given in coordinates
// after any reversal. On a fault the counts xnumdat and ynumdat are not set, but data may already
// hold the rows read before it.
template <int Size>
void read_region(IoDirectFile& unit, bool byte_swap, bool is_signed, bool x_reverse,
                 bool y_reverse, int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin,
                 int yendin, int xbin, int ybin, int record_length, std::int64_t start_byte,
                 int buffer_size, void* buffer_storage, int xdim, int ydim, int& xnumdat,
                 int& ynumdat, float* data, int& status, const char* position) {
  if (st_bad_entry(status, position)) return;
  constexpr int size = Size;
  int code = 0;
  // The first fault found decides the code, so the order of the tests matters to callers.
  // buffer_size counts elements, not bytes: 256 two-byte elements just hold a record of 512 bytes.
  // The product is taken in 64 bits so that it cannot overflow.
  if (xdim < 1) code = 1;
  else if (ydim < 1) code = 2;
  else if (xnumin < 1) code = 17;
  else if (ynumin < 1) code = 18;
  else if (xstrtin < 1) code = 17;
  else if (ystrtin < 1) code = 18;
  else if (xendin > xnumin) code = 5;
  else if (yendin > ynumin) code = 6;
  else if (xstrtin > xendin) code = 5;
  else if (ystrtin > yendin) code = 6;
  else if (xbin < 1) code = 17;
  else if (ybin < 1) code = 18;
  else if (record_length < 1 || start_byte < 1) code = 17;
  else if (std::int64_t{buffer_size} * size < record_length) code = 13;
  if (code != 0) return st_set(status, kKytBase + code, position);
  if (xbin != 1 || ybin != 1) {
    IO_WRITE("ERROR: Re-binning on input not yet implemented", status);
    status = kCodeOther;  // 9999 without a module base or a position
    return;
  }

  auto* buffer = static_cast<unsigned char*>(buffer_storage);
  const int ncols = xendin - xstrtin + 1;
  const int nrows = yendin - ystrtin + 1;
  // With reversal in Y the window sits at the mirrored rows of the file. For 100 stored rows and a
  // window of 11..20 reading starts at stored row 100 - 20 + 1 = 81, which is row 20 of the
  // reversed array.
  const int first_row = y_reverse ? ynumin - yendin + 1 : ystrtin;
  const std::int64_t total = std::int64_t{xnumin} * ynumin;
  std::int64_t element = std::int64_t{first_row - 1} * xnumin;  // index in the stored array
  // Worked case: 100 two-byte elements per row, first row 3, start byte 513 and records of 512
  // bytes. The element index is 200 and the offset 512 + 400 = 912, so reading starts in record
  // 912 / 512 + 1 = 2 at element (912 % 512) / 2 = 200.
  const std::int64_t byte = start_byte - 1 + element * size;     // 0-based file offset
  std::int64_t record = byte / record_length + 1;
  std::int64_t place = (byte % record_length) / size;  // first element wanted in the record
  const std::int64_t per_record = record_length / size;
  std::int64_t cursor = 0;
  std::int64_t available = 0;

  for (int i = 1; i <= nrows; ++i) {
    // The file is read forwards either way, and only the destination row is turned: of 10 rows the
    // first one read goes to row 10, the last to row 1.
    const int row = y_reverse ? nrows - i + 1 : i;
    // Whole stored rows are walked, not just the wanted columns, because the cursor must pass over
    // the unwanted elements to reach the next row.
    for (int x = 1; x <= xnumin; ++x) {
      if (available == 0) {
        // Takes what is left of the record or of the stored array, whichever is less. The last
        // record of a file may therefore be shorter than the record length, as long as it holds
        // the elements of the array.
        const std::int64_t n = std::min(per_record - place, total - element);
        const auto want = static_cast<std::size_t>((place + n) * size);
        // A record too short to hold one element gives n = 0 and ends here as a failed read, as
        // does a read returning fewer bytes than wanted.
        if (n < 1 || unit.read_record(record, static_cast<std::size_t>(record_length), buffer,
                                      want) != want) {
          return st_set(status, kIoBase + kCodeReadFailed, position);
        }
        // Only the elements about to be used are swapped. The compile-time test keeps swap_bytes
        // from being built for one-byte elements, for which it has no word type.
        if constexpr (Size > 1) {
          if (byte_swap) swap_bytes<Size>(buffer + place * size, n);
        }
        cursor = place;
        available = n;
        // Only the first record can start in its middle; the following ones are used from their
        // first element.
        place = 0;
        ++record;
      }
      const float value = element_value<Size>(buffer + cursor * size, is_signed);
      ++cursor;
      --available;
      ++element;
      // Reversal is applied before the window test, so the X limits count from the far end of the
      // stored row: of 100 columns the first one read is column 100.
      const int column = x_reverse ? xnumin - x + 1 : x;
      if (column < xstrtin || column > xendin) continue;
      const int dx = column - xstrtin + 1;
      // A window larger than the caller's array is clipped, not refused. The surplus is read and
      // dropped, and the counts set at the end give the part stored.
      if (dx <= xdim && row <= ydim) data[io_index(dx, row, xdim)] = value;
    }
  }
  xnumdat = std::min(ncols, xdim);
  ynumdat = std::min(nrows, ydim);
}

}  // namespace

// One-byte elements have no byte order, so no swap flag is taken and none is passed on.
void IO_INP_2DBYTE(IoDirectFile& unit, bool is_signed, bool x_reverse, bool y_reverse,
                   int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin, int yendin,
                   int xbin, int ybin, int record_length, std::int64_t start_byte,
                   int buffer_size, std::uint8_t* buffer, int xdim, int ydim, int& xnumdat,
                   int& ynumdat, float* data, int& status) {
  read_region<1>(unit, false, is_signed, x_reverse, y_reverse, xnumin, ynumin, xstrtin, ystrtin,
              xendin, yendin, xbin, ybin, record_length, start_byte, buffer_size, buffer, xdim,
              ydim, xnumdat, ynumdat, data, status, "Subroutine IO_INP_2DBYTE V0.1 ");
}

// byte_swap asks for the bytes to be reversed relative to this machine's order, not for a
// particular order. buffer_size counts two-byte elements.
void IO_INP_2DI2(IoDirectFile& unit, bool byte_swap, bool is_signed, bool x_reverse,
                 bool y_reverse, int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin,
                 int yendin, int xbin, int ybin, int record_length, std::int64_t start_byte,
                 int buffer_size, std::int16_t* buffer, int xdim, int ydim, int& xnumdat,
                 int& ynumdat, float* data, int& status) {
  read_region<2>(unit, byte_swap, is_signed, x_reverse, y_reverse, xnumin, ynumin, xstrtin,
              ystrtin, xendin, yendin, xbin, ybin, record_length, start_byte, buffer_size, buffer,
              xdim, ydim, xnumdat, ynumdat, data, status, "Subroutine IO_INP_2DI2 V0.1 ");
}

// As the two-byte reader, with buffer_size in four-byte elements. Integers beyond 2^24 may be
// rounded, since a float holds 24 significant bits.
void IO_INP_2DI4(IoDirectFile& unit, bool byte_swap, bool is_signed, bool x_reverse,
                 bool y_reverse, int xnumin, int ynumin, int xstrtin, int ystrtin, int xendin,
                 int yendin, int xbin, int ybin, int record_length, std::int64_t start_byte,
                 int buffer_size, std::int32_t* buffer, int xdim, int ydim, int& xnumdat,
                 int& ynumdat, float* data, int& status) {
  read_region<4>(unit, byte_swap, is_signed, x_reverse, y_reverse, xnumin, ynumin, xstrtin,
              ystrtin, xendin, yendin, xbin, ybin, record_length, start_byte, buffer_size, buffer,
              xdim, ydim, xnumdat, ynumdat, data, status, "Subroutine IO_INP_2DI4 V0.1 ");
}

// ------------------------------------------------------------------ writer

namespace {

// The writer's record buffer has this fixed size in bytes, so a longer record is refused before
// anything is put into it.
constexpr int kMaxRecordLength = 12000;

// The extremes of the region's finite values, within +/-1.7e38 (the range
// the limit questions accept): infinite values cannot be scaled, and an
// infinite proposal would be refused and asked again for ever.  0 and 0
// when the region holds no finite value.
void finite_extremes(int xdim, int xstrt, int ystrt, int xend, int yend, const float* array,
                     float& minimum, float& maximum) {
  constexpr float kLimit = 1.7e38f;
  // The region is scanned only when an extreme is not finite; otherwise just the clamp below
  // applies.
  if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int y = ystrt; y <= yend; ++y) {
      const float* row = array + io_index(xstrt, y, xdim);
      for (int x = 0; x <= xend - xstrt; ++x) {
        if (!std::isfinite(row[x])) continue;
        lo = std::min(lo, row[x]);
        hi = std::max(hi, row[x]);
      }
    }
    if (lo > hi) lo = hi = 0.0f;
    // A finite extreme is kept and only the other replaced: for the values -infinity, 3 and 7 the
    // minimum becomes 3 and the maximum stays 7.
    if (!std::isfinite(minimum)) minimum = lo;
    if (!std::isfinite(maximum)) maximum = hi;
  }
  minimum = std::clamp(minimum, -kLimit, kLimit);
  maximum = std::clamp(maximum, -kLimit, kLimit);
}

// Asks for the range LOW..HIGH scaled to the output range, the proposals
// offered as defaults.
void ask_range(float data_max, float& low, float& high, int& status) {
  IO_INPR(true, -1.7e38f, data_max, true, "LOWER LIMIT OF RANGE", 1,
          {"Enter lowest value to be scaled to output range"}, 1, {"Enter a valid real number"},
          low, status);
  // The lower limit just answered is the least value passed for the upper one, so the two
  // questions must stay in this order.
  IO_INPR(true, low, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1,
          {"Enter Highest value to be scaled to output range"}, 1, {"Enter a valid real number"},
          high, status);
}

void report_write_failure(int error) {
  // The messages run on a status of their own, so the caller's is not changed; the failure reaches
  // the caller through retstat instead.
  int status = kStatusGood;
  IO_WRITE(" ", status);
  IO_WRITE("ERROR: Failed to output binary data to a file. May be the file system,", status);
  IO_WRITE("       or your quota, are full.", status);
  IO_WRITE(" ", status);
  char line[80];
  std::snprintf(line, sizeof line, "       I/O status return value = %8d", error);
  IO_WRITE(line, status);
  IO_WRITE("       (This value is system dependent; see system documentation.)", status);
  IO_WRITE(" ", status);
}

}  // namespace

void io_ask_rarray_range(int xdim, int ydim, int xstrt, int ystrt, int xend, int yend,
                         const float* array, int num_bytes, float& low, float& high,
                         int& status) {
  if (status != kStatusGood) return;
  float data_min = 0.0f;
  float data_max = 0.0f;
  IO_RMINMAX(xdim, ydim, array, xstrt, ystrt, xend, yend, data_min, data_max, status);
  if (status != kStatusGood) return;
  // The extremes are shown as found, infinities included, before they are narrowed to finite
  // values for the proposals.
  IO_WRITE("INFO: Data minimum value = " + IO_RTOC(data_min), status);
  IO_WRITE("INFO: Data maximum value = " + IO_RTOC(data_max), status);
  // The proposals keep data that fit the output type unscaled, and are
  // made from the finite values.
  finite_extremes(xdim, xstrt, ystrt, xend, yend, array, data_min, data_max);
  // The four-byte proposal spans at least -2^31..2^31, which gives a scale of 1 for data inside
  // it.
  if (num_bytes == 4) {
    low = std::min(data_min, -2147483648.0f);
    high = std::max(data_max, 2147483648.0f);
  } else {
    // For two bytes, data within 0..65535 are offered exactly that range and a scale of 1. For one
    // byte the top is the data maximum: data of 10..200 are offered 0..200, which spreads over
    // 0..255 with a scale of 1.275.
    low = std::min(data_min, 0.0f);
    high = num_bytes == 1 ? data_max : std::max(data_max, 65535.0f);
  }
  // The data maximum itself, not the possibly higher proposal, bounds the lower limit.
  ask_range(data_max, low, high, status);
}

// Collects the kinds of change that occurred as phrases and writes them as one line joined by
// semicolons, or nothing when there are none. An example is "WARNING: The file a.raw: 3 fractions
// rounded; 2 values could not be stored as they are, written: 2 NaN as 0".
void IoUnstoredValues::say(std::string_view file, int& status) const {
  const auto whole = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return std::string(text);
  };
  const auto number = [](const char* form, double v) {
    char text[32];
    std::snprintf(text, sizeof text, form, v);
    return std::string(text);
  };
  const auto values = [](std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " value" : " values");
  };
  std::vector<std::string> said;
  const bool shifted = shift_ != 0.0, scaled = scale_ != 1.0;
  // The mapping is mentioned only when it changed some value; a shift or scale in force that
  // altered none stays unreported.
  if ((shifted || scaled) && changed_ > 0) {
    std::string map = "values";
    if (shifted) map += " shifted by " + number("%+.7g", shift_);
    if (shifted && scaled) map += " and";
    if (scaled) map += " scaled by " + number("%.7g", scale_);
    said.push_back(map + " (" + values(changed_) + " changed)");
  }
  if (rounded_ > 0)
    said.push_back(std::to_string(rounded_) + (rounded_ == 1 ? " fraction" : " fractions") +
                   " rounded");
  if (at_bottom_ > 0)
    said.push_back(values(at_bottom_) + " at the bottom of the range written as " +
                   whole(lowest_));
  if (at_top_ > 0)
    said.push_back(values(at_top_) + " at the top of the range written as " + whole(highest_));
  if (count() > 0) {
    std::string parts;
    // Kinds with a count of zero are left out, and the comma is placed before a part only when
    // another precedes it.
    const auto part = [&](std::int64_t n, const std::string& what, double written) {
      if (n == 0) return;
      if (!parts.empty()) parts += ", ";
      parts += std::to_string(n) + " " + what + " as " + whole(written);
    };
    part(nan_, "NaN", lowest_);
    part(below_, "below the range", lowest_);
    part(above_, "above the range", highest_);
    said.push_back(std::to_string(count()) +
                   (count() == 1 ? " value could not be stored as it is, written: "
                                 : " values could not be stored as they are, written: ") +
                   parts);
  }
  if (said.empty()) return;
  std::string line = "WARNING: ";
  if (!file.empty()) line += "The file " + std::string(file) + ": ";
  for (std::size_t i = 0; i < said.size(); ++i) line += (i == 0 ? "" : "; ") + said[i];
  IO_WRITE(line, status);
}

// Gives the data values that the ends of the output range stand for. Four-byte output is symmetric
// about zero so that zero stays zero: limits of -10 and 4 give -10..10. The narrower types use the
// limits as they are.
void io_rarray_file_range(int num_bytes, float low, float high, float& lowest_value,
                          float& highest_value) {
  if (num_bytes == 4) {
    highest_value = std::max(std::fabs(low), std::fabs(high));
    lowest_value = -highest_value;
  } else {
    lowest_value = low;
    highest_value = high;
  }
}

// The form without a counter: passing a null pointer makes the full routine write the warning
// about changed values itself.
void IO_UWRITE_RARRAY(bool ask, IoDirectFile& unit, int xdim, int ydim, int xstrt, int ystrt,
                      int xend, int yend, const float* array, int record_length,
                      std::string_view type, int num_bytes, bool big_endian,
                      bool one_line_per_record, bool transpose, bool flip_y, int& record,
                      float& low, float& high, int& retstat, int& status) {
  IO_UWRITE_RARRAY(ask, unit, xdim, ydim, xstrt, ystrt, xend, yend, array, record_length, type,
                   num_bytes, big_endian, one_line_per_record, transpose, flip_y, record, low,
                   high, retstat, status, nullptr);
}

// Writes the region as records of integers, starting at record number record, which is advanced
// past each record written. With ask, low and high are replaced by the user's answers; otherwise
// they are taken as given. retstat is 0 on success and 1 after a failed write; a return for a bad
// argument leaves it unchanged.
void IO_UWRITE_RARRAY(bool ask, IoDirectFile& unit, int xdim, int ydim, int xstrt, int ystrt,
                      int xend, int yend, const float* array, int record_length,
                      std::string_view type, int num_bytes, bool big_endian,
                      bool one_line_per_record, bool transpose, bool flip_y, int& record,
                      float& low, float& high, int& retstat, int& status,
                      IoUnstoredValues* counted) {
  constexpr const char* kPos = "Subroutine IO_UWRITE_RARRAY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (io_bad_region(xdim, ydim, xstrt, ystrt, xend, yend, kIoBase, status, kPos)) return;
  if (record_length < 1) {
    *IO_CONSOLE.out << "record_length = " << record_length << '\n';
    return st_set(status, kIoBase + 17, kPos);
  }
  if (record_length > kMaxRecordLength) return st_set(status, kIoBase + 9, kPos);
  if (type != "I" && type != "i") return st_set(status, kIoBase + 33, kPos);
  if (num_bytes != 1 && num_bytes != 2 && num_bytes != 4) {
    *IO_CONSOLE.out << "num_bytes = " << num_bytes << '\n';
    return st_set(status, kIoBase + 17, kPos);
  }
  // Elements do not cross records: a record of 10 bytes takes two four-byte values, and its last 2
  // bytes are filled with zeros.
  const int per_record = record_length / num_bytes;

  if (ask) {
    io_ask_rarray_range(xdim, ydim, xstrt, ystrt, xend, yend, array, num_bytes, low, high, status);
    if (status != kStatusGood) return;
  }

  // Scale, single precision as the values themselves.
  float scale = 0.0f;
  double lowest = 0.0;
  double highest = 0.0;
  float offset = low;
  if (num_bytes == 4) {
    float span = 0.0f, negative_span = 0.0f;
    io_rarray_file_range(num_bytes, low, high, negative_span, span);
    // Written as a negated comparison so that a NaN span is refused along with zero.
    if (!(span > 0.0f)) return st_set(status, kIoBase + 13, kPos);
    scale = 2147483648.0f / span;
    offset = 0.0f;
    lowest = -2147483647.0;
    highest = 2147483647.0;
  } else {
    // Equal limits would divide by zero below. Limits in falling order pass and invert the values:
    // with low 255 and high 0 the scale is -1, so 255 is written as 0 and 0 as 255.
    if (!(high != low)) return st_set(status, kIoBase + 13, kPos);
    // With low 0 and high 510 in one byte the scale is 0.5, so a value of 300 is written as 150.
    scale = (num_bytes == 1 ? 255.0f : 65535.0f) / (high - low);
    highest = num_bytes == 1 ? 255.0 : 65535.0;
  }
  // NaN goes to the lowest value; every value changed is counted, the
  // padding not.  A 4-byte file's range runs to 2^31 either way: its ends
  // are written as the nearest whole numbers stored.
  IoUnstoredValues unstored = num_bytes == 4
                                  ? IoUnstoredValues(lowest, highest, lowest - 1.0, highest + 1.0)
                                  : IoUnstoredValues(lowest, highest);
  unstored.set_map(-static_cast<double>(offset), scale);
  // Used for the padding value alone, so that padding never enters the counts. The negated test
  // also sends NaN to the lowest value.
  auto convert = [&](float v) -> std::uint32_t {
    double r = std::round(static_cast<double>((v - offset) * scale));
    if (!(r >= lowest)) r = lowest;
    if (r > highest) r = highest;
    // The step through a signed 64-bit integer is needed because converting a negative double
    // straight to an unsigned type is undefined. This way -1 becomes 0xFFFFFFFF, whose low bytes
    // are the two's complement form.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(r));
  };
  auto convert_value = [&](float v) -> std::uint32_t {
    const double r = unstored.put(v, static_cast<double>((v - offset) * scale));
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(r));
  };

  // used counts elements in this buffer, not bytes; put and flush multiply it by num_bytes.
  std::array<unsigned char, kMaxRecordLength> buffer{};
  int used = 0;
  auto put = [&](std::uint32_t u) {
    unsigned char* p = buffer.data() + static_cast<std::size_t>(used) * num_bytes;
    for (int b = 0; b < num_bytes; ++b) {
      // Shifting makes the output order independent of the machine: 0x0102 in two bytes is stored
      // as 01 02 when big_endian and as 02 01 otherwise.
      const int shift = 8 * (big_endian ? num_bytes - 1 - b : b);
      p[b] = static_cast<unsigned char>(u >> shift);
    }
    ++used;
  };
  auto flush = [&]() {
    // Clears from the last element to the end of the record, since the buffer still holds the
    // previous record's bytes there.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(used) * num_bytes,
              buffer.begin() + record_length, 0);
    const bool ok = unit.write_record(record, static_cast<std::size_t>(record_length),
                                      buffer.data());
    // The record number moves on even when the write failed, so after a failure it is one past the
    // record that was not written.
    ++record;
    used = 0;
    if (!ok) {
      report_write_failure(unit.last_error());
      retstat = 1;
    }
    return ok;
  };

  // A line is a row of the region, or a column of it when transposed.
  const int lines = transpose ? xend - xstrt + 1 : yend - ystrt + 1;
  const int line_length = transpose ? yend - ystrt + 1 : xend - xstrt + 1;
  // The padding is what the lower limit itself is written as: 0 for one and two bytes.
  const std::uint32_t pad = convert(low);
  for (int l = 0; l < lines; ++l) {
    // With one line per record a line longer than the record is cut: of 120 values in records of
    // 100 the last 20 are neither written nor counted.
    const int count = one_line_per_record ? std::min(line_length, per_record) : line_length;
    for (int k = 0; k < count; ++k) {
      int x, y;
      if (transpose) {
        x = xstrt + l;
        y = ystrt + k;
      } else {
        x = xstrt + k;
        // flip_y writes the rows from yend down to ystrt. It has no effect on transposed output.
        y = flip_y ? yend - l : ystrt + l;
      }
      put(convert_value(array[io_index(x, y, xdim)]));
      if (used == per_record && !flush()) return;
    }
    // A line that filled its record exactly was already written in the loop and left used at 0, so
    // no record of pure padding follows it.
    if (one_line_per_record && used > 0) {
      while (used < per_record) put(pad);
      if (!flush()) return;
    }
  }
  // When lines run on from record to record, the last one may be part full; its rest is zero
  // bytes, not the padding value.
  if (used > 0 && !flush()) return;
  retstat = 0;
  // A caller that passes a counter gets the counts and no warning is written here, which leaves
  // the report to that caller.
  if (counted != nullptr) {
    *counted = unstored;
  } else {
    unstored.say("", status);
  }
}
