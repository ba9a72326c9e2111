// Flexible File Format item readers.
#include "fio_fread.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "fio_byteorder.h"
#include "fio_fields.h"

namespace {

constexpr std::int64_t kRecord = kFffRecordLength;
using Record = std::array<char, kFffRecordLength>;

// Reads record R; false when it lies beyond the end of the file or cannot
// be read.  A record cut short by the end of the file reads as blanks.
bool read_header(IoDirectFile& unit, std::int64_t r, Record& record) {
  const std::int64_t size = unit.size();
  if (r < 1 || size < 0 || r - 1 >= size / kRecord + (size % kRecord != 0 ? 1 : 0)) return false;
  record.fill(' ');
  return unit.read_record(r, kRecord, record.data(), record.size()) > 0;
}

// The 8 characters at 1-based POSITION of the record (blanks past its end).
std::string_view field8(const Record& record, int position) {
  return fio_field_at(std::string_view(record.data(), record.size()), position, 8);
}

// Eight hexadecimal digits as an unsigned count; other characters count 0.
std::uint32_t hex_unsigned(std::string_view text) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const char c = i < text.size() ? text[i] : '0';
    std::uint32_t d = 0;
    if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
    v = (v << 4) | d;
  }
  return v;
}

void damaged(std::string_view name, int& retstat, int& status) {
  IO_WRITE("WARNING: File item damaged or incomplete: " + io_trim(name), status);
  retstat = 3;
}

void size_line(long long a, long long b, int& status) {
  IO_WRITE("File array size = " + fio_field_i(a, 10) + fio_field_i(b, 10), status);
}

// The data bytes of an array item, read in large pieces from the record
// after its header on.  Bytes are asked for in increasing order.
class ItemData {
 public:
  ItemData(IoDirectFile& unit, std::int64_t header) : unit_(unit), base_(header * kRecord) {}
  // True when the file holds BYTES bytes of data.
  bool holds(std::uint64_t bytes) const {
    const std::int64_t size = unit_.size();
    return size >= base_ && bytes <= static_cast<std::uint64_t>(size - base_);
  }
  // Next piece of at most WANT bytes (at least 1 when WANT is); empty when
  // the file ends early.
  std::string_view next(std::size_t want) {
    want = std::min(want, kPiece);
    buffer_.resize(want);
    // Offsets go through record 1 with a record length of one byte.
    const std::size_t got = unit_.read_record(base_ + offset_ + 1, 1, buffer_.data(), want);
    offset_ += static_cast<std::int64_t>(got);
    return {buffer_.data(), got};
  }
  // The next COUNT runs of LENGTH bytes straight into DEST, run k at byte
  // k x STRIDE; false when the file ends early.
  bool next_into(void* dest, std::size_t length, std::size_t stride, std::size_t count) {
    const std::size_t bytes = length * count;
    const std::size_t got =
        stride == length ? unit_.read_record(base_ + offset_ + 1, 1, dest, bytes)
                         : unit_.read_strided(base_ + offset_, dest, length, stride, count);
    offset_ += static_cast<std::int64_t>(got);
    return got == bytes;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;
  IoDirectFile& unit_;
  std::int64_t base_;
  std::int64_t offset_ = 0;
  std::vector<char> buffer_;
};

// Search for item NAME of type WANTED and read the record holding its
// header into BUFFER.  RETSTAT 1 (not found), 2 (other type) or 3 (damaged)
// and false when the item is not usable.
bool item_header(IoDirectFile& unit, std::string_view name, char wanted, std::int64_t& record,
                 int& position, Record& buffer, int& retstat, int& status) {
  bool found = false;
  char type = ' ';
  FIO_FREAD_SEARCHITEM(unit, name, 1, found, type, record, position, status);
  if (status != kStatusGood) return false;
  if (!found) {
    retstat = 1;
    return false;
  }
  if (type != wanted) {
    retstat = 2;
    return false;
  }
  if (!read_header(unit, record, buffer)) {
    damaged(name, retstat, status);
    return false;
  }
  return true;
}

struct ArrayHeader {
  std::int64_t record = 0;
  int position = 0;
  long long nx = 0, ny = 0;
  std::uint64_t records = 0;  // the records that follow the header and belong to the item
};

// The records of the file, a last one cut short counted whole.
std::uint64_t file_records(IoDirectFile& unit) {
  const std::int64_t size = unit.size();
  return size <= 0 ? 0 : static_cast<std::uint64_t>((size + kRecord - 1) / kRecord);
}

// "1 record", "2 records".
std::string records_text(std::uint64_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

// What is wrong with an item of header record RECORD that gives RECORDS
// records of data and needs BYTES bytes (none for a scalar): its records
// run past the end of the file (the items after it would be lost to the
// search), its data need more records than it gives (they would be read
// from the next item's) or more bytes than the file holds, or (EXACT) it
// gives records its data do not fill, which the search passes over with
// whatever items they hold.  Empty when the item is whole.
std::string item_fault(IoDirectFile& unit, std::int64_t record, std::uint64_t records,
                       std::uint64_t bytes, bool exact) {
  const std::uint64_t after = file_records(unit) - static_cast<std::uint64_t>(record);
  if (records > after)
    return "it gives " + records_text(records) + " of data, and the file ends " +
           records_text(after) + " after its header";
  const std::uint64_t needed = bytes / static_cast<std::uint64_t>(kRecord) +
                               (bytes % static_cast<std::uint64_t>(kRecord) != 0 ? 1 : 0);
  if (needed > records)
    return "its data need " + records_text(needed) + ", and it gives " +
           std::to_string(records);
  if (exact && needed < records)
    return "it gives " + records_text(records) + " of data, and its data fill " +
           std::to_string(needed);
  if (!ItemData(unit, record).holds(bytes))
    return "its data need " + std::to_string(bytes) + " bytes, and the file ends before them";
  return "";
}

// True when the item of header H holds BYTES bytes of data (item_fault).
bool item_holds(IoDirectFile& unit, const ArrayHeader& h, std::uint64_t bytes) {
  return item_fault(unit, h.record, h.records, bytes, false).empty();
}

// Search and header of an array item.  RETSTAT 1/2/3 set when it is not
// usable; false then.
bool array_header(IoDirectFile& unit, std::string_view name, ArrayHeader& h, int& retstat,
                  int& status) {
  Record record;
  if (!item_header(unit, name, 'a', h.record, h.position, record, retstat, status)) return false;
  h.nx = IO_HEXTOI(field8(record, h.position + 18));
  h.ny = IO_HEXTOI(field8(record, h.position + 26));
  h.records = hex_unsigned(field8(record, h.position - 8));
  if (h.nx < 0 || h.ny < 0) {
    damaged(name, retstat, status);
    return false;
  }
  return true;
}

// Real and integer arrays: 4-byte values.
void read_4byte_array(IoDirectFile& unit, bool swap, std::string_view name, int xdim, int ydim,
                      int& retstat, int& xnum, int& ynum, void* array, int& status) {
  ArrayHeader h;
  if (!array_header(unit, name, h, retstat, status)) {
    if (retstat == 3) xnum = ynum = 0;
    return;
  }
  ItemData data(unit, h.record);
  if (!item_holds(unit, h, static_cast<std::uint64_t>(h.nx) * static_cast<std::uint64_t>(h.ny) * 4u)) {
    xnum = ynum = 0;
    return damaged(name, retstat, status);
  }
  const int nx_kept = static_cast<int>(std::min<long long>(h.nx, std::max(xdim, 0)));
  const int ny_kept = static_cast<int>(std::min<long long>(h.ny, std::max(ydim, 0)));
  retstat = 0;
  if (h.nx > xdim || h.ny > ydim) {
    retstat = -1;
    size_line(h.nx, h.ny, status);
  }
  auto* out = static_cast<char*>(array);
  if (h.nx <= xdim) {
    // Every row fits: read straight into its place in the array.
    const std::size_t row = static_cast<std::size_t>(h.nx) * 4u;
    const std::size_t stride = static_cast<std::size_t>(xdim) * 4u;
    const auto rows = static_cast<std::size_t>(ny_kept);
    if (row > 0 && !data.next_into(out, row, stride, rows)) {
      xnum = ynum = 0;
      return damaged(name, retstat, status);
    }
    if (swap)
      for (std::size_t y = 0; y < rows; ++y) fio_swap_units(out + y * stride, row, kFioSwapFour);
    xnum = nx_kept;
    ynum = ny_kept;
    return;
  }
  // Rows 1..ny_kept are read whole; columns beyond nx_kept passed over.
  std::uint64_t left = static_cast<std::uint64_t>(h.nx) * static_cast<std::uint64_t>(ny_kept) * 4u;
  std::uint64_t element = 0;  // index of the next value in the file
  std::string carry;          // bytes of a value split between pieces
  while (left > 0) {
    std::string_view piece = data.next(static_cast<std::size_t>(std::min<std::uint64_t>(left, 1u << 20)));
    if (piece.empty()) {
      xnum = ynum = 0;
      return damaged(name, retstat, status);
    }
    left -= piece.size();
    std::string joined;
    if (!carry.empty()) {
      joined = carry + std::string(piece);
      piece = joined;
      carry.clear();
    }
    const std::size_t whole = piece.size() / 4 * 4;
    carry.assign(piece.substr(whole));
    std::size_t k = 0;
    while (k < whole) {
      const std::uint64_t x = element % static_cast<std::uint64_t>(h.nx);
      const std::uint64_t y = element / static_cast<std::uint64_t>(h.nx);
      const std::size_t run = static_cast<std::size_t>(
          std::min<std::uint64_t>((whole - k) / 4, static_cast<std::uint64_t>(h.nx) - x));
      if (x < static_cast<std::uint64_t>(nx_kept)) {
        const std::size_t n = std::min<std::size_t>(run, static_cast<std::size_t>(nx_kept - x));
        char* dest = out + (y * static_cast<std::uint64_t>(xdim) + x) * 4u;
        std::memcpy(dest, piece.data() + k, n * 4);
        if (swap) fio_swap_units(dest, n * 4, kFioSwapFour);
      }
      k += run * 4;
      element += run;
    }
  }
  xnum = nx_kept;
  ynum = ny_kept;
}

}  // namespace

bool fio_fread_holds_items(IoDirectFile& unit) {
  Record buffer;
  for (std::int64_t r = 1; read_header(unit, r, buffer); ++r)
    if (buffer[0] == '\\') return true;
  return false;
}

std::string fio_fread_damage(IoDirectFile& unit) {
  constexpr std::uint64_t kSignBit = std::uint64_t{1} << 31;
  Record buffer;
  for (std::int64_t r = 1; read_header(unit, r, buffer);) {
    const std::string_view text(buffer.data(), buffer.size());
    const std::size_t colon = text[0] == '\\' ? text.find(':', 2) : std::string_view::npos;
    if (colon == std::string_view::npos || colon + 1 >= 508) {
      ++r;
      continue;
    }
    const std::string name(text.substr(1, colon - 1));
    // The character at 0-based I of the record, a blank past its end: a
    // colon near the end leaves the count, type and sizes cut short.
    const auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : ' '; };
    const std::uint64_t records = hex_unsigned(text.substr(colon + 1, 8));
    // 1-based column of the type letter, as the search gives it.
    const int position = static_cast<int>(colon) + 10;
    const char type = at(colon + 9);
    std::uint64_t bytes = 0;
    std::string fault;
    // The item types the writers write: their data fill their records.
    const bool known = type == 'a' || type == 's' || type == 'i' || type == 'r';
    if (records > kSignBit) {
      // A count written negative, in the sign-and-magnitude form of the
      // format's integers.
      fault = "its record count is negative (-" + std::to_string(records - kSignBit) + ")";
    } else if (type == 'a') {
      const long long nx = IO_HEXTOI(field8(buffer, position + 18));
      const long long ny = IO_HEXTOI(field8(buffer, position + 26));
      if (nx < 0 || ny < 0) {
        fault = "its size is negative (" + std::to_string(nx) + " * " + std::to_string(ny) + ")";
      } else {
        const std::uint64_t n = static_cast<std::uint64_t>(nx) * static_cast<std::uint64_t>(ny);
        const char element = at(colon + 10);
        bytes = element == 'l' ? (n + 30) / 31 * 4 : element == 's' ? n : n * 4;
      }
    } else if (type == 's' && IO_HEXTOI(field8(buffer, position + 1)) < 0) {
      fault = "its text has a negative length";
    }
    if (fault.empty()) fault = item_fault(unit, r, records, bytes, known);
    if (!fault.empty()) return "its item \"" + name + "\" is damaged: " + fault;
    r += static_cast<std::int64_t>(records) + 1;
  }
  return "";
}

void FIO_FREAD_SEARCHITEM(IoDirectFile& unit, std::string_view name, std::int64_t start_record,
                          bool& found, char& type, std::int64_t& record, int& position,
                          int& status) {
  constexpr const char* kPos = "Subroutine FIO_FREAD_SEARCHITEM V0.7";
  if (st_bad_entry(status, kPos)) return;
  found = false;
  const std::string wanted = io_trim(name);
  const std::size_t n = wanted.size();
  Record buffer;
  std::int64_t r = std::max<std::int64_t>(start_record, 1);
  for (;;) {
    if (!read_header(unit, r, buffer)) {
      IO_WRITE("INFO: File item not found: " + wanted, status);
      type = '!';
      found = false;
      return;
    }
    const std::string_view text(buffer.data(), buffer.size());
    if (text[0] == '\\') {
      if (n + 11 <= text.size() && text.compare(1, n, wanted) == 0) {
        found = text[n + 1] == ':';
        if (found) {
          type = text[n + 10];
          record = r;
          position = static_cast<int>(n) + 11;
          return;
        }
      }
      // Another item: skip its data records by its (unsigned) count.
      const std::size_t colon = text.find(':', 2);
      if (colon != std::string_view::npos && colon + 1 < 508) {
        r += static_cast<std::int64_t>(hex_unsigned(text.substr(colon + 1, 8))) + 1;
        continue;
      }
    }
    ++r;
  }
}

void FIO_FREAD_STRING(IoDirectFile& unit, std::string_view name, std::size_t value_length,
                      int& retstat, std::string& value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_FREAD_STRING V0.6";
  if (st_bad_entry(status, kPos)) return;
  std::int64_t record = 0;
  int position = 0;
  Record buffer;
  if (!item_header(unit, name, 's', record, position, buffer, retstat, status)) return;
  const long long length = IO_HEXTOI(field8(buffer, position + 1));
  if (length < 0) return damaged(name, retstat, status);
  const std::size_t first = static_cast<std::size_t>(position) + 8;  // 0-based n+20
  const std::size_t in_record = first < buffer.size() ? buffer.size() - first : 0;
  std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(length), in_record);
  retstat = 0;
  if (static_cast<std::size_t>(length) > value_length) {
    retstat = -1;
    take = std::min(take, value_length);
  }
  value.assign(buffer.data() + first, take);
}

void FIO_FREAD_INTEGER(IoDirectFile& unit, std::string_view name, int& retstat, int& value,
                       int& status) {
  constexpr const char* kPos = "Subroutine FIO_FREAD_INTEGER V0.2";
  if (st_bad_entry(status, kPos)) return;
  std::int64_t record = 0;
  int position = 0;
  Record buffer;
  if (!item_header(unit, name, 'i', record, position, buffer, retstat, status)) return;
  value = IO_HEXTOI(field8(buffer, position + 1));
  retstat = 0;
}

void FIO_FREAD_REAL(IoDirectFile& unit, std::string_view name, int& retstat, float& value,
                    int& status) {
  constexpr const char* kPos = "Subroutine FIO_FREAD_REAL V0.2";
  if (st_bad_entry(status, kPos)) return;
  std::int64_t record = 0;
  int position = 0;
  Record buffer;
  if (!item_header(unit, name, 'r', record, position, buffer, retstat, status)) return;
  value = IO_HEXTOR(field8(buffer, position + 1));
  retstat = 0;
}

void FIO_FREAD_RARRAY(IoDirectFile& unit, bool swap, std::string_view name, int xdim, int ydim,
                      int& retstat, int& xnum, int& ynum, float* array, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_FREAD_RARRAY V0.4")) return;
  read_4byte_array(unit, swap, name, xdim, ydim, retstat, xnum, ynum, array, status);
}

void FIO_FREAD_IARRAY(IoDirectFile& unit, bool swap, std::string_view name, int xdim, int ydim,
                      int& retstat, int& xnum, int& ynum, std::int32_t* array, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_FREAD_IARRAY V0.4")) return;
  read_4byte_array(unit, swap, name, xdim, ydim, retstat, xnum, ynum, array, status);
}

void FIO_FREAD_L1ARRAY(IoDirectFile& unit, std::string_view name, int xdim, int ydim,
                       int& retstat, int& xnum, int& ynum, std::uint8_t* array, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_FREAD_L1ARRAY V0.3")) return;
  ArrayHeader h;
  if (!array_header(unit, name, h, retstat, status)) {
    if (retstat == 3) xnum = ynum = 0;
    return;
  }
  const std::uint64_t elements = static_cast<std::uint64_t>(h.nx) * static_cast<std::uint64_t>(h.ny);
  ItemData data(unit, h.record);
  if (!item_holds(unit, h, (elements + 30) / 31 * 4)) {
    xnum = ynum = 0;
    return damaged(name, retstat, status);
  }
  const int nx_kept = static_cast<int>(std::min<long long>(h.nx, std::max(xdim, 0)));
  const int ny_kept = static_cast<int>(std::min<long long>(h.ny, std::max(ydim, 0)));
  retstat = 0;
  if (h.nx > xdim || h.ny > ydim) {
    retstat = -1;
    size_line(h.nx, h.ny, status);
  }
  const std::uint64_t wanted = static_cast<std::uint64_t>(h.nx) * static_cast<std::uint64_t>(ny_kept);
  std::uint64_t left_bytes = (wanted + 30) / 31 * 4;
  std::uint64_t element = 0;
  std::string pending;
  while (element < wanted) {
    if (pending.size() < 4) {
      std::string_view piece = data.next(static_cast<std::size_t>(std::min<std::uint64_t>(left_bytes, 1u << 20)));
      if (piece.empty()) {
        xnum = ynum = 0;
        return damaged(name, retstat, status);
      }
      left_bytes -= piece.size();
      pending += piece;
      continue;
    }
    std::size_t k = 0;
    for (; k + 4 <= pending.size() && element < wanted; k += 4) {
      const std::uint32_t word = fio_load_u32(pending.data() + k, fio_host_big_endian());
      for (int bit = 0; bit < 31 && element < wanted; ++bit, ++element) {
        const std::uint64_t x = element % static_cast<std::uint64_t>(h.nx);
        const std::uint64_t y = element / static_cast<std::uint64_t>(h.nx);
        if (x < static_cast<std::uint64_t>(nx_kept))
          array[y * static_cast<std::uint64_t>(xdim) + x] = ((word >> bit) & 1u) ? 0xFF : 0;
      }
    }
    pending.erase(0, k);
  }
  xnum = nx_kept;
  ynum = ny_kept;
}

void FIO_FREAD_CARRAY(IoDirectFile& unit, std::string_view name, int max_strings,
                      std::size_t element_length, int& retstat, int& num_strings,
                      std::string* strings, int& status) {
  if (st_bad_entry(status, "Subroutine FIO_FREAD_CARRAY V0.3")) return;
  ArrayHeader h;
  if (!array_header(unit, name, h, retstat, status)) {
    if (retstat == 3) num_strings = 0;
    return;
  }
  const long long length = h.nx, count = h.ny;
  ItemData data(unit, h.record);
  if (!item_holds(unit, h, static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(count))) {
    num_strings = 0;
    return damaged(name, retstat, status);
  }
  retstat = 0;
  if (static_cast<std::uint64_t>(length) > element_length || count > max_strings) {
    retstat = -1;
    size_line(length, count, status);
  }
  const int kept = static_cast<int>(std::min<long long>(count, std::max(max_strings, 0)));
  std::vector<std::string> read(static_cast<std::size_t>(kept));
  for (int k = 0; k < kept; ++k) {
    std::string element;
    long long left = length;
    while (left > 0) {
      const std::string_view piece = data.next(static_cast<std::size_t>(std::min<long long>(left, 1 << 20)));
      if (piece.empty()) {
        num_strings = 0;
        return damaged(name, retstat, status);
      }
      const std::size_t room = element_length > element.size() ? element_length - element.size() : 0;
      element.append(piece.substr(0, std::min(room, piece.size())));
      left -= static_cast<long long>(piece.size());
    }
    read[static_cast<std::size_t>(k)] = std::move(element);
  }
  for (int k = 0; k < kept; ++k) strings[k] = std::move(read[static_cast<std::size_t>(k)]);
  num_strings = kept;
}
