// Flexible File Format item writers, hex fields and bit packing.
#include "io_fff_write.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "internal/io_region.h"
#include "io_dialogue.h"
#include "io_status.h"

namespace {

constexpr std::size_t kRecord = kFffRecordLength;
constexpr int kLogicalsPerWord = 31;

using Record = std::array<char, kRecord>;

// Number of records holding BYTES bytes, in integer arithmetic.
std::int64_t records_for(std::int64_t bytes) { return (bytes + kRecord - 1) / kRecord; }

// Writes BUFFER as record RECORD; a failure is status 11010.
bool write_record(IoDirectFile& unit, int record, const void* buffer, int& status,
                  std::string_view position) {
  if (unit.write_record(record, kRecord, buffer)) return true;
  st_set(status, kIoBase + kCodeWriteFailed, position);
  return false;
}

// Starts a header in BUFFER (MAXLEN bytes): "\" name ":" count.  Returns the
// 0-based position after the count.
std::size_t header_start(std::string_view name, std::int64_t count, char* buffer) {
  const auto l = static_cast<std::size_t>(SLEN(name));
  std::size_t p = 0;
  buffer[p++] = '\\';
  std::memcpy(buffer + p, name.data(), l);
  p += l;
  buffer[p++] = ':';
  const std::string hex = IO_ITOHEX(static_cast<int>(count));
  std::memcpy(buffer + p, hex.data(), 8);
  return p + 8;
}

// Puts TEXT at P and returns the position after it.
std::size_t put(char* buffer, std::size_t p, std::string_view text) {
  std::memcpy(buffer + p, text.data(), text.size());
  return p + text.size();
}

// Blank-fills from P to MAXLEN-1 and ends the record with a line feed.
void header_end(char* buffer, std::size_t p, std::size_t maxlen) {
  std::memset(buffer + p, ' ', maxlen - 1 - p);
  buffer[maxlen - 1] = '\n';
}

// Builds an array header ("\name:count" type, bits, 2, n1, n2) in a record.
void array_header(std::string_view name, std::int64_t count, std::string_view type, int bits,
                  int n1, int n2, Record& buffer) {
  std::size_t p = header_start(name, count, buffer.data());
  p = put(buffer.data(), p, type);
  for (int field : {bits, 2, n1, n2}) p = put(buffer.data(), p, IO_ITOHEX(field));
  header_end(buffer.data(), p, kRecord);
}

// Room in a header record: a scalar of name length L (and text length V)
// needs L + 20 + V bytes with the line feed, an array L + 45.
bool name_fits(std::string_view name, std::size_t extra, std::size_t maxlen) {
  return static_cast<std::size_t>(SLEN(name)) + extra <= maxlen;
}

// The scalar header writer shared by the three scalar items.
template <typename Encode>
void write_scalar(IoDirectFile& unit, int& record, int& status, const char* position,
                  Encode encode) {
  if (st_bad_entry(status, position)) return;
  Record buffer;
  encode(buffer.data(), status);
  if (status != kStatusGood) return;
  if (!write_record(unit, record, buffer.data(), status, position)) return;
  ++record;
}

// The data records of an item, filled in turn after its header at RECORD:
// bytes gather in a block of records, written with one call whenever it is
// full (RECORD then names the last record written); finish() writes the rest
// with the last record zero-filled and leaves RECORD at the first record
// after the item.  Long runs go to the file straight from the caller's
// memory.  A failed write is status 11010 and ends the item.
class DataRecords {
 public:
  // BYTES: the item's data size, which bounds the block taken.
  DataRecords(IoDirectFile& unit, int& record, int& status, std::string_view position,
              std::size_t bytes)
      : unit_(unit),
        record_(record),
        status_(status),
        position_(position),
        buffer_(std::clamp((bytes + kRecord - 1) / kRecord * kRecord, kRecord, kBlock)) {}

  // Adds SIZE bytes.
  bool put(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const char*>(bytes);
    if (used_ == 0 && size >= buffer_.size()) {
      const std::size_t whole = size / kRecord * kRecord;
      if (!write(p, whole)) return false;
      p += whole;
      size -= whole;
    }
    while (size > 0) {
      const std::size_t n = std::min(size, buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, p, n);
      used_ += n;
      p += n;
      size -= n;
      if (used_ == buffer_.size() && !flush()) return false;
    }
    return true;
  }

  void finish() {
    if (used_ > 0) {
      const std::size_t end = (used_ + kRecord - 1) / kRecord * kRecord;
      std::fill(buffer_.begin() + static_cast<std::ptrdiff_t>(used_),
                buffer_.begin() + static_cast<std::ptrdiff_t>(end), '\0');
      used_ = end;
      if (!flush()) return;
    }
    ++record_;
  }

 private:
  static constexpr std::size_t kBlock = 2048 * kRecord;

  bool flush() {
    const std::size_t n = used_;
    used_ = 0;
    return write(buffer_.data(), n);
  }

  // Writes BYTES (whole records) as the records after RECORD.
  bool write(const char* bytes, std::size_t size) {
    if (!unit_.write_at(static_cast<std::int64_t>(record_) * static_cast<std::int64_t>(kRecord),
                        size, bytes)) {
      st_set(status_, kIoBase + kCodeWriteFailed, position_);
      return false;
    }
    record_ += static_cast<int>(size / kRecord);
    return true;
  }

  IoDirectFile& unit_;
  int& record_;
  int& status_;
  std::string_view position_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

}  // namespace

// ------------------------------------------------------------- hex fields

std::string IO_ITOHEX(int value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::int64_t m = value < 0 ? -static_cast<std::int64_t>(value) : value;
  std::string hex(8, '0');
  for (int i = 7; i >= 1; --i) {
    hex[static_cast<std::size_t>(i)] = kDigits[m % 16];
    m /= 16;
  }
  // The remaining value is 0..7, or 8 for -2147483648, which has no
  // sign-and-magnitude form and is written as 00000000.
  hex[0] = kDigits[(m + (value < 0 ? 8 : 0)) % 16];
  return hex;
}

std::string IO_RTOHEX(float value) { return IO_ITOHEX(std::bit_cast<std::int32_t>(value)); }

int IO_HEXTOI(std::string_view string) {
  const int k = SLEN(string);
  if (k < 1) return 0;
  std::int64_t value = 0;
  for (int i = 0; i < std::min(k, 8); ++i) {
    const char c = string[static_cast<std::size_t>(i)];
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    value = value * 16 + digit;
  }
  constexpr std::int64_t kSignDigit = std::int64_t{8} << 28;
  if (k >= 8 && value >= kSignDigit) return static_cast<int>(-(value - kSignDigit));
  return static_cast<int>(value);
}

float IO_HEXTOR(std::string_view string) {
  return std::bit_cast<float>(static_cast<std::int32_t>(IO_HEXTOI(string)));
}

// --------------------------------------------------------- header encoders

namespace {

// A scalar header: "\name:00000000", the type letter, FIELD and TEXT.
void encode_scalar(std::string_view name, char type, const std::string& field,
                   std::string_view text, int maxlen, char* buffer, int& status,
                   const char* position) {
  if (st_bad_entry(status, position)) return;
  if (maxlen < 1 || !name_fits(name, 20 + text.size(), static_cast<std::size_t>(maxlen)))
    return st_set(status, kIoBase + 33, position);
  std::size_t p = header_start(name, 0, buffer);
  buffer[p++] = type;
  p = put(buffer, p, field);
  p = put(buffer, p, text);
  header_end(buffer, p, static_cast<std::size_t>(maxlen));
}

}  // namespace

void IO_ENCODE_INTEGER(std::string_view name, int value, int maxlen, char* buffer, int& status) {
  encode_scalar(name, 'i', IO_ITOHEX(value), "", maxlen, buffer, status,
                "Subroutine IO_ENCODE_INTEGER V0.1 ");
}

void IO_ENCODE_REAL(std::string_view name, float value, int maxlen, char* buffer, int& status) {
  encode_scalar(name, 'r', IO_RTOHEX(value), "", maxlen, buffer, status,
                "Subroutine IO_ENCODE_REAL V0.1 ");
}

void IO_ENCODE_STRING(std::string_view name, std::string_view value, int maxlen, char* buffer,
                      int& status) {
  const auto v = static_cast<std::size_t>(SLEN(value));
  encode_scalar(name, 's', IO_ITOHEX(static_cast<int>(v)), value.substr(0, v), maxlen, buffer,
                status, "Subroutine IO_ENCODE_STRING V0.1 ");
}

// ---------------------------------------------------------- scalar items

void IO_FWRITE_INTEGER(IoDirectFile& unit, std::string_view name, int value, int& record,
                       int& status) {
  write_scalar(unit, record, status, "Subroutine IO_FWRITE_INTEGER V0.1 ",
               [&](char* buffer, int& st) {
                 IO_ENCODE_INTEGER(name, value, kFffRecordLength, buffer, st);
               });
}

void IO_FWRITE_REAL(IoDirectFile& unit, std::string_view name, float value, int& record,
                    int& status) {
  write_scalar(unit, record, status, "Subroutine IO_FWRITE_REAL V0.1 ",
               [&](char* buffer, int& st) {
                 IO_ENCODE_REAL(name, value, kFffRecordLength, buffer, st);
               });
}

void IO_FWRITE_STRING(IoDirectFile& unit, std::string_view name, std::string_view value,
                      int& record, int& status) {
  write_scalar(unit, record, status, "Subroutine IO_FWRITE_STRING V0.1 ",
               [&](char* buffer, int& st) {
                 IO_ENCODE_STRING(name, value, kFffRecordLength, buffer, st);
               });
}

// ----------------------------------------------------------- array items

namespace {

template <typename Word>
void write_word_array(IoDirectFile& unit, std::string_view name, std::string_view type, int xdim,
                      int ydim, int xstrt, int ystrt, int xend, int yend, const Word* array,
                      int& record, int& status, const char* position) {
  if (st_bad_entry(status, position)) return;
  if (io_bad_region(xdim, ydim, xstrt, ystrt, xend, yend, kIoBase, status, position)) return;
  if (!name_fits(name, 45, kRecord)) return st_set(status, kIoBase + 33, position);
  const int nx = xend - xstrt + 1;
  const int ny = yend - ystrt + 1;
  Record header;
  array_header(name, records_for(4 * std::int64_t{nx} * ny), type, 32, nx, ny, header);
  if (!write_record(unit, record, header.data(), status, position)) return;
  const std::size_t row_bytes = static_cast<std::size_t>(nx) * sizeof(Word);
  DataRecords data(unit, record, status, position, row_bytes * static_cast<std::size_t>(ny));
  if (xstrt == 1 && xend == xdim) {
    // Whole rows lie one after another: the region is one run.
    if (!data.put(array + io_index(1, ystrt, xdim), row_bytes * static_cast<std::size_t>(ny)))
      return;
  } else {
    for (int y = ystrt; y <= yend; ++y)
      if (!data.put(array + io_index(xstrt, y, xdim), row_bytes)) return;
  }
  data.finish();
}

}  // namespace

void IO_FWRITE_RARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                      int ystrt, int xend, int yend, const float* array, int& record,
                      int& status) {
  write_word_array(unit, name, "ar", xdim, ydim, xstrt, ystrt, xend, yend, array, record, status,
                   "Subroutine IO_FWRITE_RARRAY V0.1 ");
}

void IO_FWRITE_IARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                      int ystrt, int xend, int yend, const std::int32_t* array, int& record,
                      int& status) {
  write_word_array(unit, name, "ai", xdim, ydim, xstrt, ystrt, xend, yend, array, record, status,
                   "Subroutine IO_FWRITE_IARRAY V0.1 ");
}

void IO_FWRITE_L1ARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim, int xstrt,
                       int ystrt, int xend, int yend, const std::uint8_t* array, int& record,
                       int& status) {
  constexpr const char* kPos = "Subroutine IO_FWRITE_L1ARRAY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (io_bad_region(xdim, ydim, xstrt, ystrt, xend, yend, kIoBase, status, kPos)) return;
  if (!name_fits(name, 45, kRecord)) return st_set(status, kIoBase + 33, kPos);
  const int nx = xend - xstrt + 1;
  const int ny = yend - ystrt + 1;
  const std::int64_t words = (std::int64_t{nx} * ny + kLogicalsPerWord - 1) / kLogicalsPerWord;
  Record header;
  array_header(name, records_for(4 * words), "al", 1, nx, ny, header);
  if (!write_record(unit, record, header.data(), status, kPos)) return;

  DataRecords data(unit, record, status, kPos, static_cast<std::size_t>(4 * words));
  std::int32_t word = 0;
  int bit = 0;
  for (int y = ystrt; y <= yend; ++y) {
    const std::uint8_t* row = array + io_index(1, y, xdim);
    for (int x = xstrt; x <= xend; ++x) {
      if (row[x - 1] & 1u) word |= std::int32_t{1} << bit;
      if (++bit == kLogicalsPerWord) {
        if (!data.put(&word, sizeof word)) return;
        word = 0;
        bit = 0;
      }
    }
  }
  if (bit > 0 && !data.put(&word, sizeof word)) return;
  data.finish();
}

void IO_FWRITE_CARRAY(IoDirectFile& unit, std::string_view name, int maxstr, int strt, int end,
                      const std::string* array, int& record, int& status) {
  constexpr const char* kPos = "Subroutine IO_FWRITE_CARRAY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (maxstr < 1) return st_set(status, kIoBase + 1, kPos);
  if (strt < 1 || end > maxstr || strt > end) return st_set(status, kIoBase + 5, kPos);
  if (!name_fits(name, 45, kRecord)) return st_set(status, kIoBase + 33, kPos);
  const int n = end - strt + 1;
  int c = 0;
  for (int i = strt; i <= end; ++i) c = std::max(c, SLEN(array[i - 1]));
  Record buffer;
  array_header(name, records_for(std::int64_t{c} * n), "as", 8, c, n, buffer);
  if (!write_record(unit, record, buffer.data(), status, kPos)) return;

  DataRecords data(unit, record, status, kPos,
                   static_cast<std::size_t>(c) * static_cast<std::size_t>(n));
  for (int i = strt; i <= end; ++i) {
    const std::string& element = array[i - 1];
    for (int k = 0; k < c; ++k) {
      const char ch = static_cast<std::size_t>(k) < element.size()
                          ? element[static_cast<std::size_t>(k)]
                          : ' ';
      if (!data.put(&ch, 1)) return;
    }
  }
  data.finish();
}

// ------------------------------------------------------------ bit packing

int IO_PACK_INTEGER(const std::uint8_t* logicals) {
  int word = 0;
  for (int i = 0; i < kLogicalsPerWord; ++i)
    if (logicals[i] & 1u) word |= 1 << i;
  return word;
}

void IO_UNPACK_INTEGER(int word, std::uint8_t* logicals, int& /*status*/) {
  // Bit 31, which no writer sets, is ignored.
  for (int i = 0; i < kLogicalsPerWord; ++i) logicals[i] = (word >> i) & 1 ? 0xFF : 0;
}

void IO_PACK32C(int n, const int* logicals, int& word) {
  std::uint32_t w = 0;
  for (int i = 0; i < std::min(n, 32); ++i)
    if (logicals[i] != 0) w |= std::uint32_t{1} << i;
  word = static_cast<int>(w);
}

void IO_UNPACK32C(int& word, int n, int* logicals) {
  auto w = static_cast<std::uint32_t>(word);
  for (int i = 0; i < std::min(n, 32); ++i) {
    logicals[i] = static_cast<int>(w & 1u);
    w >>= 1;
  }
  word = static_cast<int>(w);
}
