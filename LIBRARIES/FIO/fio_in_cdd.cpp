// "Compressed Diffraction Data" input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_cdd.h"
#include "fio_input.h"
#include "io.h"
#include "ma.h"

namespace {

// Reads an image whose pixels are stored as differences packed into nibbles. The text header in
// the first 512 bytes gives the image size and, straight after "DATA (C1) =", a four-byte start
// value with the code stream behind it. FIO_IN_CDD checks the header and file size, then calls
// decode once per pixel, which pulls nibbles from a Nibbles reader, and adds up the differences.
// The rows go to a packed buffer and reach the caller's arrays after the last wanted pixel has
// decoded, so a refused file leaves data untouched and the two sizes at zero.
constexpr std::size_t kRecord = 512;

// The code stream: nibbles from 0-based byte FIRST on, low half first,
// read record by record.
class Nibbles {
 public:
  // The unit is held by reference, so it must stay open for as long as nibbles are drawn.
  Nibbles(IoDirectFile& unit, std::int64_t first) : unit_(unit), byte_(first) {}
  // False when the file ends first.
  bool next(int& n) {
    if (!high_) {
      const std::int64_t record = byte_ / static_cast<std::int64_t>(kRecord);
      // A record is fetched when the byte position enters it; loaded_ starts at -1 so that the
      // first call fetches too. read_record counts records from 1, hence the + 1.
      if (record != loaded_) {
        filled_ = unit_.read_record(record + 1, kRecord, buffer_, kRecord);
        loaded_ = record;
      }
      const std::size_t at = static_cast<std::size_t>(byte_ % static_cast<std::int64_t>(kRecord));
      // The last record may be short: filled_ tells how many of its bytes are real, and the stream
      // ends there, not at the end of the buffer.
      if (at >= filled_) return false;
      current_ = buffer_[at];
      // The position moves on with the low half already; the high half then comes from current_,
      // even when the next byte lies in another record.
      ++byte_;
      n = current_ & 0x0F;
    } else {
      n = current_ >> 4;
    }
    high_ = !high_;
    return true;
  }

 private:
  IoDirectFile& unit_;
  std::int64_t byte_;
  std::int64_t loaded_ = -1;
  std::size_t filled_ = 0;
  unsigned char buffer_[kRecord] = {};
  unsigned char current_ = 0;
  bool high_ = false;
};

enum class Code { kOk, kEnded, kReserved };

// Decodes one difference of growing length. A nibble 0 to 7 is itself, 9 to 15 mean -1 to -7, and
// 8 is an escape that adds 7 to the size of what follows: 8, 3 gives 10 and 8, 11 gives -10. Three
// escapes lead to a two-nibble form, and that one has its own escape to a four-nibble form.
Code decode(Nibbles& in, std::int64_t& d) {
  int n = 0, offset = 0;
  for (int escapes = 0; escapes < 3; ++escapes) {
    if (!in.next(n)) return Code::kEnded;
    if (n != 8) {
      d = n < 8 ? offset + n : -(offset + n - 8);
      return Code::kOk;
    }
    offset += 7;
  }
  int low = 0, high = 0;
  if (!in.next(low) || !in.next(high)) return Code::kEnded;
  // Low 0 with high 8 would be a negative zero, so it serves as the escape to the longer form.
  // Otherwise the top bit of high is the sign: after three escapes 5, 2 gives 21 + 5 + 32 = 58,
  // and 5, 10 gives -58.
  if (!(low == 0 && high == 8)) {
    const std::int64_t m = 21 + low + 16 * (high % 8);
    d = high >= 8 ? -m : m;
    return Code::kOk;
  }
  int v[4];
  for (int& k : v)
    if (!in.next(k)) return Code::kEnded;
  // The negative zero of the four-nibble form is reserved too. Sizes here start at 148, one past
  // the 21 + 127 that the shorter form reaches.
  if (v[0] == 0 && v[1] == 0 && v[2] == 0 && v[3] == 8) return Code::kReserved;
  const std::int64_t m = 148 + v[0] + 16 * v[1] + 256 * v[2] + 4096 * (v[3] % 8);
  d = v[3] >= 8 ? -m : m;
  return Code::kOk;
}

// The integer in the 8 characters after KEY in TEXT; false when KEY is
// not there or no integer follows.
bool header_number(const std::string& text, const char* key, int& number, int& status) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  bool converted = false;
  IO_TOKTI(io_trim(text.substr(at + std::strlen(key), 8)), converted, number, status);
  return converted;
}

constexpr const char* kCddCut = "the file ends before all the pixels";

}  // namespace

void FIO_IN_CDD(int xmaxdat, int ymaxdat, bool variances_exist, int& xnumdat, int& ynumdat,
                float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
                std::string& xlabel, std::string& ylabel, std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_CDD V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  std::string& name = FIO_CDD_STATE.input_name;
  std::string path;
  IoDirectFile unit;
  for (;;) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing compressed diffraction data"},
            1, {"Unacceptable input"}, 11, name, status);
    if (status != kStatusGood) return;
    int trans = 0;
    IO_TRANS_PATH(name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans == 0 && unit.open(path, IoDirectFile::Access::kRead)) break;
    if (io_open_failed_in_script(name, status)) return;
    io_retype_name("Error in opening file, Please retype name", status);
  }
  xnumdat = 0;
  ynumdat = 0;
  // A file that is no image this reader can input is named once, with
  // what is wrong with it, on the line that names it.
  const auto refuse = [&](const std::string& reason) {
    unit.close();
    fio_image_refused(name, reason, status);
  };

  unsigned char record[kRecord] = {};
  const std::size_t got = unit.read_record(1, kRecord, record, kRecord);
  const std::string text(reinterpret_cast<const char*>(record), got);
  if (text.compare(0, 5, "CDD V") != 0)
    return refuse("it is not a \"Compressed Diffraction Data\" file (it does not begin with "
                  "\"CDD V\")");
  int nx = 0, ny = 0;
  // The keys are looked for in the first record alone, as text holds nothing beyond it.
  const std::size_t data_key = text.find("DATA (C1) =");
  if (!header_number(text, "X NUMBER =", nx, status) ||
      !header_number(text, "Y NUMBER =", ny, status) || data_key == std::string::npos)
    return refuse("its header lacks \"X NUMBER =\", \"Y NUMBER =\" or \"DATA (C1) =\" with "
                  "its value");
  char line[96];
  std::snprintf(line, sizeof line, "INFO: Size of image = %8d times %8d pixels", nx, ny);
  IO_WRITE(line, status);
  // 11 is the length of "DATA (C1) =", so start_at is the 0-based byte just behind the equals
  // sign.
  const std::int64_t start_at = static_cast<std::int64_t>(data_key) + 11;
  const std::int64_t file_size = unit.size();
  // One nibble at least for every pixel decoded.
  const int rows = std::min(ny, ymaxdat);
  // A lower bound, tested before the image buffer is allocated: a 100 by 100 image needs at least
  // 5000 bytes after the start value. A file that passes can still run out while decoding.
  if (nx < 1 || ny < 1 ||
      (file_size - start_at - 4) * 2 < static_cast<std::int64_t>(nx) * rows)
    return refuse(nx < 1 || ny < 1 ? "its header gives no image size" : kCddCut);
  unsigned char first[4] = {};
  if (start_at + 4 > static_cast<std::int64_t>(got)) return refuse(kCddCut);
  std::memcpy(first, record + start_at, 4);
  const std::int64_t start = static_cast<std::int32_t>(fio_load_u32(first, false));

  // Columns past xmaxdat are not stored, but the loop below still decodes them, because the codes
  // have no fixed length and the next row begins where this one ends.
  const int columns = std::min(nx, xmaxdat);
  std::vector<float> image(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  Nibbles in(unit, start_at + 4);
  // The first pixel of a row is coded against the first pixel of the row above, the others against
  // their left neighbour. With start 100, differences 2, -1 give 102, 101, and a second row
  // opening with 3 starts at 105.
  std::int64_t row_first = start;
  for (int y = 0; y < rows; ++y) {
    std::int64_t value = row_first;
    for (int x = 0; x < nx; ++x) {
      std::int64_t d = 0;
      const Code code = decode(in, d);
      if (code != Code::kOk)
        return refuse(code == Code::kReserved
                          ? "pixel " + std::to_string(x + 1) + " of row " +
                                std::to_string(y + 1) +
                                " is coded in the reserved code, which is not implemented"
                          : std::string(kCddCut));
      value += d;
      if (x == 0) row_first = value;
      if (x < columns)
        image[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
              static_cast<std::size_t>(x)] = static_cast<float>(value);
    }
  }
  unit.close();

  // The buffer is packed at columns per row while data has xmaxdat per row, so the rows are copied
  // one by one.
  for (int y = 1; y <= rows; ++y)
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(y - 1) * columns, columns,
                data + ma_index(1, y, xmaxdat));
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, columns, rows, xmaxdat, ymaxdat, variances, status);
  fio_pixel_axes(columns, rows, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(path);
  xnumdat = columns;
  ynumdat = rows;
}
