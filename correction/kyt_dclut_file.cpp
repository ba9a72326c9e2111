// The distortion correction look-up table file: writer and reader.
#include "kyt_dclut_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "fio.h"
#include "fio_replace.h"
#include "internal/kyt_correction_common.h"
#include "io.h"
#include "ma.h"

using kyt_correction::int_text;

namespace {

constexpr std::string_view kTitle = "DISTORTION CORRECTION LOOK-UP TABLE V02.00";
constexpr std::string_view kEndLine = "!!! END OF HEADER SECTION !!!";
constexpr int kBufferSize = 1024;
constexpr int kEndOffsetFlat = 272, kEndOffsetPlain = 215;

// The writer's flat-field answer for the run.
bool g_store_flat_field = true;

std::string int12(long long v) { return int_text(v, 12); }

// ----------------------------------------------------------------- encoding

// The bytes of a table; false (after the message) at the first pixel the
// format cannot hold.
bool encode_table(int xmax_lut, int xnum_lut, int ynum_lut, const std::int8_t* x_shifts,
                  const std::int8_t* y_shifts, const std::uint8_t* fractions,
                  std::vector<std::uint8_t>& out, int& status) {
  out.push_back(static_cast<std::uint8_t>(x_shifts[0]));
  out.push_back(static_cast<std::uint8_t>(y_shifts[0]));
  for (int y = 1; y <= ynum_lut; ++y)
    for (int x = 1; x <= xnum_lut; ++x) {
      if (x == 1 && y == 1) continue;
      const std::size_t at = ma_index(x, y, xmax_lut);
      const std::size_t ref = x == 1 ? ma_index(1, y - 1, xmax_lut) : at - 1;
      const int dx = x_shifts[at] - x_shifts[ref];
      const int dy = y_shifts[at] - y_shifts[ref];
      if (dx < -7 || dx > 7 || dy < -7 || dy > 7) {
        IO_WRITE("ERROR: The relative change in distortion is too large for the storage scheme",
                 status);
        IO_WRITE("       X-direction shift relative to the previous pixel = " + int_text(dx, 6),
                 status);
        IO_WRITE("       Y-direction shift relative to the previous pixel = " + int_text(dy, 6),
                 status);
        return false;
      }
      out.push_back(static_cast<std::uint8_t>(16 * (dx + 7) + (dy + 7)));
    }
  for (int y = 1; y <= ynum_lut; ++y)
    for (int x = 1; x <= xnum_lut; ++x) {
      const std::uint8_t* f = fractions + 9 * ma_index(x, y, xmax_lut);
      int sum = 0;
      for (int k = 0; k < 9; ++k) sum += f[k];
      if (sum != 255) {
        IO_WRITE("ERROR: The sum of the fractions is not 255 at pixel " + int_text(x, 6) +
                     int_text(y, 6),
                 status);
        IO_WRITE("       Sum of output fractions = " + int_text(sum, 5), status);
        return false;
      }
      std::uint8_t mask = 0;
      int last = 0;
      for (int k = 2; k <= 9; ++k)
        if (f[k - 1] != 0) mask = static_cast<std::uint8_t>(mask | (1u << (k - 2))), last = k;
      out.push_back(mask);
      if (mask == 0) continue;
      out.push_back(f[0]);
      for (int k = 2; k < last; ++k)
        if (f[k - 1] != 0) out.push_back(f[k - 1]);
    }
  return true;
}

// Writes BYTES to the output stream in blocks of the transfer buffer.
bool write_blocks(int stream, std::vector<std::uint8_t>& bytes) {
  for (std::size_t from = 0; from < bytes.size(); from += kBufferSize) {
    const int count = static_cast<int>(std::min<std::size_t>(kBufferSize, bytes.size() - from));
    int ret = 0, done = 0;
    FIO_FILEWRITEC(stream, count, count, kFioSwapNone, bytes.data() + from, ret, done);
    if (ret != 0 || done != count) return false;
  }
  return true;
}

// ----------------------------------------------------------------- decoding

// The bytes of the opened input file, read a transfer buffer at a time.  A
// byte past the end of the file is never taken: NEXT is false there.
class ByteSource {
 public:
  explicit ByteSource(int stream) : stream_(stream) {}
  // Reads the first block; the number of bytes it holds.
  int first_block() {
    fill();
    return valid_;
  }
  std::string_view header() const {
    return {reinterpret_cast<const char*>(buffer_), static_cast<std::size_t>(valid_)};
  }
  void seek(int offset) { position_ = offset; }  // inside the first block
  bool next(std::uint8_t& byte) {
    if (position_ >= valid_) {
      if (valid_ < kBufferSize) return false;
      fill();
      if (valid_ == 0) return false;
    }
    byte = buffer_[position_++];
    return true;
  }

 private:
  void fill() {
    int ret = 0, done = 0;
    FIO_FILEPREADC(stream_, offset_, kBufferSize, kBufferSize, kFioSwapNone, ret, done, buffer_);
    valid_ = std::clamp(done, 0, kBufferSize);
    offset_ += valid_;
    position_ = 0;
  }
  int stream_;
  std::int64_t offset_ = 0;
  std::uint8_t buffer_[kBufferSize] = {};
  int valid_ = 0, position_ = 0;
};

// The header text at OFFSET, LENGTH characters (fewer at the end of what
// was read).
std::string_view at(std::string_view header, int offset, int length) {
  if (offset >= static_cast<int>(header.size())) return {};
  return header.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool parse_real(std::string_view field, float& value) {
  std::string text(trimmed(field));
  if (text.empty()) return false;
  if (text.front() == '+') text.erase(0, 1);
  float v = 0.0f;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool parse_int(std::string_view field, int& value) {
  std::string_view text = trimmed(field);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

// What a read brings, before it is taken over.
struct DecodedTable {
  float x_pixel = 0.0f, y_pixel = 0.0f;
  int xnum = 0, ynum = 0;
  bool flat_field = false;
  float ff_offset = 0.0f, ff_scaling = 1.0f;
  std::vector<std::int8_t> x_shifts, y_shifts;
  std::vector<std::uint8_t> fractions;
  std::vector<float> flat;
};

// Checks and parses the header; false after its message.
bool parse_header(std::string_view h, DecodedTable& t, int& status) {
  const auto refuse = [&](std::string_view message) {
    IO_WRITE(message, status);
    return false;
  };
  if (at(h, 0, 42) != kTitle)
    return refuse("ERROR: This file is not a valid distortion correction LUT file");
  struct RealField {
    int offset;
    std::string_view key;
    int value_at;
    const char* message;
    float* value;
  };
  const RealField pixels[] = {
      {44, "X_PIXEL_SIZE =", 15, "ERROR: \"X_PIXEL_SIZE\" Corrupted file", &t.x_pixel},
      {75, "Y_PIXEL_SIZE =", 15, "ERROR: \"Y_PIXEL_SIZE\" Corrupted file", &t.y_pixel}};
  for (const auto& f : pixels)
    if (at(h, f.offset, static_cast<int>(f.key.size())) != f.key ||
        !parse_real(at(h, f.offset + f.value_at, 14), *f.value))
      return refuse(f.message);
  if (at(h, 106, 10) != "X_NUMBER =" || !parse_int(at(h, 117, 12), t.xnum))
    return refuse("ERROR: \"X_NUMBER\" Corrupted file");
  if (at(h, 131, 10) != "Y_NUMBER =" || !parse_int(at(h, 142, 12), t.ynum))
    return refuse("ERROR: \"Y_NUMBER\" Corrupted file");
  int bytes_per_pixel = 0;
  if (at(h, 156, 21) != "BYTES_PER_PIXEL_LUT =" || !parse_int(at(h, 178, 12), bytes_per_pixel))
    return refuse("ERROR: \"BYTES_PER_PIXEL_LUT =\" Corrupted file");
  if (bytes_per_pixel != 1) IO_WRITE("WARNING: Only 1 byte per pixel LUT is available", status);
  if (at(h, 192, 19) != "FLAT_FIELD_STORED =")
    return refuse("ERROR: \"FLAT_FIELD_STORED\" Corrupted file");
  const std::string_view flag = at(h, 212, 1);
  t.flat_field = flag == "T" || flag == "t";
  if (t.flat_field) {
    if (at(h, 215, 11) != "FF_OFFSET =" || !parse_real(at(h, 227, 14), t.ff_offset))
      return refuse("ERROR: \"FF_OFFSET\" Corrupted file");
    if (at(h, 243, 12) != "FF_SCALING =" || !parse_real(at(h, 256, 14), t.ff_scaling) ||
        t.ff_scaling == 0.0f)
      return refuse("ERROR: \"FF_SCALING\" Corrupted file");
  }
  const std::string_view end = at(h, t.flat_field ? kEndOffsetFlat : kEndOffsetPlain, 29);
  if (end != kEndLine) {
    IO_WRITE("ERROR: Header terminator corrupted ", status);
    *IO_CONSOLE.out << end << '\n';
    return false;
  }
  return true;
}

// Decodes the flat field, shifts and fractions; false after its message.
bool decode_data(ByteSource& in, DecodedTable& t, int& status) {
  const auto ended = [&] {
    IO_WRITE("ERROR: The file ends before the end of the look-up table", status);
    return false;
  };
  const std::size_t pixels = static_cast<std::size_t>(t.xnum) * static_cast<std::size_t>(t.ynum);
  try {
    t.x_shifts.resize(pixels);
    t.y_shifts.resize(pixels);
    t.fractions.assign(9 * pixels, 0);
    if (t.flat_field) t.flat.resize(pixels);
  } catch (const std::bad_alloc&) {
    IO_WRITE("ERROR: Not enough memory to input the look-up table", status);
    return false;
  }
  std::uint8_t byte = 0, low = 0;
  if (t.flat_field) {
    const int data_start = kEndOffsetFlat + 33;
    if (data_start % 2 == 1 && !in.next(byte)) return ended();
    for (std::size_t p = 0; p < pixels; ++p) {
      if (!in.next(byte) || !in.next(low)) return ended();
      t.flat[p] = static_cast<float>(256 * byte + low) / t.ff_scaling + t.ff_offset;
    }
  }
  const std::size_t w = static_cast<std::size_t>(t.xnum);
  for (std::size_t p = 0; p < pixels; ++p) {
    int xs = 0, ys = 0;
    if (p == 0) {
      std::uint8_t second = 0;
      if (!in.next(byte) || !in.next(second)) return ended();
      xs = static_cast<std::int8_t>(byte);
      ys = static_cast<std::int8_t>(second);
    } else {
      if (!in.next(byte)) return ended();
      const std::size_t ref = p % w == 0 ? p - w : p - 1;
      xs = t.x_shifts[ref] + byte / 16 - 7;
      ys = t.y_shifts[ref] + byte % 16 - 7;
    }
    if (xs < -127 || xs > 127 || ys < -127 || ys > 127) {
      IO_WRITE("ERROR: A shift in the file lies outside the range of the look-up table (+-127)",
               status);
      return false;
    }
    t.x_shifts[p] = static_cast<std::int8_t>(xs);
    t.y_shifts[p] = static_cast<std::int8_t>(ys);
  }
  for (std::size_t p = 0; p < pixels; ++p) {
    std::uint8_t* f = &t.fractions[9 * p];
    std::uint8_t mask = 0;
    if (!in.next(mask)) return ended();
    if (mask == 0) {
      f[0] = 255;
      continue;
    }
    if (!in.next(f[0])) return ended();
    int sum = f[0];
    int last = 9;
    while (!(mask & (1u << (last - 2)))) --last;
    for (int k = 2; k <= 9; ++k) {
      if (!(mask & (1u << (k - 2)))) continue;
      if (k == last) {
        if (sum > 255) break;
        f[k - 1] = static_cast<std::uint8_t>(255 - sum);
        sum = 255;
      } else {
        if (!in.next(f[k - 1])) return ended();
        sum += f[k - 1];
      }
    }
    if (sum > 255) {
      IO_WRITE("ERROR: The fractions of pixel " + int_text(static_cast<long long>(p % w) + 1, 6) +
                   int_text(static_cast<long long>(p / w) + 1, 6) + " add up to more than 255",
               status);
      return false;
    }
  }
  return true;
}

const std::vector<std::string> kUnacceptable = {"Unacceptable input"};

// Asks for a file name with DEFAULT offered and expands "~"; false after a
// user escape or a failed expansion.  A name that cannot be expanded is
// named with the reason: for READING as a file not read (io_file_not_read),
// else as a file not written, which counts against the run.
bool ask_file_name(bool reading, std::string_view prompt, std::string_view help,
                   std::string& name, std::string& path, int& status) {
  IO_INPC(true, prompt, 1, {std::string(help)}, 1, kUnacceptable, 11, name, status);
  if (status != kStatusGood) return false;
  int ret = 0;
  IO_TRANS_PATH(name, ret, path, status);
  if (status != kStatusGood) return false;
  if (ret == 0) return true;
  IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
  if (reading) {
    io_file_not_read(name, "", status);
  } else {
    IO_WRITE("WARNING: Error in opening file " + std::string(trimmed(name)) +
                 ": the name cannot be translated into a path",
             status);
    IO_DBDB.OUTPUT_FAILED = true;
  }
  return false;
}

}  // namespace

std::string kyt_dclut_field(float value) {
  if (!std::isfinite(value)) return ma_format_1pe14_7(value);
  if (value == 0.0f) return std::signbit(value) ? "-0.0000000E+00" : " 0.0000000E+00";
  char shortest[64];
  const auto r = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value),
                               std::chars_format::scientific);
  const std::string_view text(shortest, static_cast<std::size_t>(r.ptr - shortest));
  const std::size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // Eight significant digits, rounded half up on the decimal digits.
  if (digits.size() > 8) {
    const bool up = digits[8] >= '5';
    digits.resize(8);
    for (int k = 7; up && k >= 0; --k) {
      if (digits[static_cast<std::size_t>(k)] == '9') {
        digits[static_cast<std::size_t>(k)] = '0';
        if (k == 0) digits.insert(digits.begin(), '1'), digits.resize(8), ++exponent;
      } else {
        ++digits[static_cast<std::size_t>(k)];
        break;
      }
    }
  }
  digits.resize(8, '0');
  char out[32];
  std::snprintf(out, sizeof out, "%c%c.%sE%c%02d", value < 0.0f ? '-' : ' ', digits[0],
                digits.substr(1).c_str(), exponent < 0 ? '-' : '+', std::abs(exponent));
  return out;
}

void KYT_OUT_DCLUT(bool graphical, const std::string& data_file, float x_pixel_size,
                   float y_pixel_size, int xmax_lut, int ymax_lut, int xnum_lut, int ynum_lut,
                   const std::int8_t* x_shifts, const std::int8_t* y_shifts,
                   const std::uint8_t* fractions, int xmaxdat, int ymaxdat, int xnumdat,
                   int ynumdat, const float* data, int& return_code, int& status) {
  constexpr const char* kPos = "Subroutine KYT_OUT_DCLUT V0.9";
  (void)graphical;
  if (st_bad_entry(status, kPos)) return;
  if (xmax_lut < 1 || xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_lut < 1 || ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xnumdat < 1 || xnumdat > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ynumdat < 1 || ynumdat > ymaxdat) return st_set(status, kKytBase + 6, kPos);
  return_code = 1;
  if (xnum_lut != xnumdat || ynum_lut != ynumdat) {
    IO_WRITE("ERROR: The defined size of the data is not the same as the size of the", status);
    IO_WRITE("       look-up table.", status);
    *IO_CONSOLE.out << "xnum_lut, ynum_lut = " << int_text(xnum_lut, 8) << int_text(ynum_lut, 8)
                    << " xnumdat, ynumdat = " << int_text(xnumdat, 8) << int_text(ynumdat, 8)
                    << '\n';
    return;
  }
  // The sizes are the data's; the table's arrays must hold them too.
  if (xnum_lut > xmax_lut) return st_set(status, kKytBase + 5, kPos);
  if (ynum_lut > ymax_lut) return st_set(status, kKytBase + 6, kPos);

  std::string name;
  IO_OUTFILE(0, data_file, ".dclt", "test.dclt", name, status);
  std::string path;
  if (!ask_file_name(false, "OUTPUT FILE NAME", "Name of file to contain output data", name, path,
                     status))
    return;
  bool flat = g_store_flat_field;
  IO_INPL(false, 0, 1, true, "STORE INVERSE NORMALISED FLAT-FIELD RESPONSE (MUST BE PRESENT)", 1,
          {"Enter \"YES\" to save inverse flat-field response data"}, 1,
          {"Click on \"YES\" or \"NO\""}, flat, status);
  if (status != kStatusGood) return;
  g_store_flat_field = flat;

  // The whole file is made in memory first, so a table the format cannot
  // hold leaves no file behind.
  std::vector<std::uint8_t> bytes;
  try {
    const auto line = [&](const std::string& text) {
      std::string t = text;
      while (!t.empty() && t.back() == ' ') t.pop_back();
      bytes.insert(bytes.end(), t.begin(), t.end());
      bytes.push_back(13);
      bytes.push_back(10);
    };
    float ff_offset = 0.0f, ff_scaling = 1.0f;
    if (flat) {
      float low = 0.0f, high = 0.0f;
      MA_RMINMAX(xmaxdat, ymaxdat, data, 1, 1, xnumdat, ynumdat, low, high, status);
      ff_offset = low;
      ff_scaling = 65535.0f / std::max(high - low, 1.0e-5f);
      if (!std::isfinite(ff_scaling)) ff_scaling = 0.0f;
    }
    line(std::string(kTitle));
    line("X_PIXEL_SIZE = " + kyt_dclut_field(x_pixel_size));
    line("Y_PIXEL_SIZE = " + kyt_dclut_field(y_pixel_size));
    line("X_NUMBER = " + int12(xnum_lut));
    line("Y_NUMBER = " + int12(ynum_lut));
    line("BYTES_PER_PIXEL_LUT = " + int12(1));
    line(std::string("FLAT_FIELD_STORED = ") + (flat ? "T" : "F"));
    if (flat) {
      line("FF_OFFSET = " + kyt_dclut_field(ff_offset));
      line("FF_SCALING = " + kyt_dclut_field(ff_scaling));
    }
    line(std::string(kEndLine));
    bytes.push_back(4);
    bytes.push_back(26);
    if (flat) {
      if (bytes.size() % 2 == 1) bytes.push_back(0);
      for (int y = 1; y <= ynumdat; ++y)
        for (int x = 1; x <= xnumdat; ++x) {
          const float v = (data[ma_index(x, y, xmaxdat)] - ff_offset) * ff_scaling;
          const long q = std::isfinite(v) ? std::lround(std::clamp(v, 0.0f, 65535.0f)) : 0;
          bytes.push_back(static_cast<std::uint8_t>(q / 256));
          bytes.push_back(static_cast<std::uint8_t>(q % 256));
        }
    }
    if (!encode_table(xmax_lut, xnum_lut, ynum_lut, x_shifts, y_shifts, fractions, bytes,
                      status))
      return;
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }

  FioReplacement replacement(path);
  // Kept at the replacement's question: nothing written, nothing failed.
  if (replacement.kept()) {
    return_code = -1;
    return;
  }
  if (replacement.refused()) {
    io_report_open_failure(path, replacement.error(), status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  // A table not written names its file and the system's reason, leaves the
  // old file as it was and counts against the run.
  const auto not_written = [&](int error) {
    io_report_write_failure(path, error, status);
    IO_DBDB.OUTPUT_FAILED = true;
  };
  int ret = 0, stream = 0;
  errno = 0;
  FIO_FILEOPEN(replacement.name(), "WRITE", ret, stream, status);
  if (status != kStatusGood) return;
  if (ret != 0) {
    IO_WRITE("WARNING: Error in opening file", status);
    io_report_open_failure(path, errno, status);
    IO_DBDB.OUTPUT_FAILED = true;
    return;
  }
  const bool written = write_blocks(stream, bytes);
  int close_code = 0;
  FIO_FILECLOSEC(stream, close_code);
  if (!written) {
    IO_WRITE("ERROR: Problem writing data to file", status);
    return not_written(FIO_STREAMS.out_error);
  }
  if (close_code != 0) {
    IO_WRITE("WARNING: Problem closing file: Return status = " + int_text(close_code, 6), status);
    return_code = close_code;
    return not_written(FIO_STREAMS.out_error);
  }
  if (!replacement.commit()) {
    IO_WRITE("ERROR: Problem writing data to file", status);
    return not_written(replacement.error());
  }
  return_code = 0;
  IO_SET_KEYVALUE("DCLUT_FILE_NAME", static_cast<int>(trimmed(name).size()), trimmed(name), ret,
                  status);
}

void KYT_IN2DCLUT(const std::string& file_name, int& return_code, float& x_pixel_size,
                  float& y_pixel_size, int xmax_lut, int ymax_lut, int& xnum_lut,
                  int& ynum_lut, std::int8_t* x_shifts, std::int8_t* y_shifts,
                  std::uint8_t* fractions, int xmaxdat, int ymaxdat, float* data, bool& defined,
                  bool& flat_field_stored, int& status) {
  constexpr const char* kPos = "Subroutine KYT_IN2DCLUT V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (xmax_lut < 1 || xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_lut < 1 || ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  return_code = 1;
  // A folder opens as a stream that reads nothing: it is named as a folder.
  if (io_is_folder(file_name)) {
    io_file_not_read(file_name, "", status);
    return;
  }
  int ret = 0, stream = 0;
  FIO_FILEOPEN(file_name, "READ", ret, stream, status);
  if (status != kStatusGood) return;
  if (ret != 0) {
    io_file_not_read(file_name, "", status);
    return;
  }
  DecodedTable t;
  ByteSource in(stream);
  bool read = false;
  if (in.first_block() < 100) {
    IO_WRITE("ERROR: Problem in inputting header; wrong format ?", status);
  } else if (parse_header(in.header(), t, status)) {
    if (t.xnum < 1 || t.ynum < 1) {
      IO_WRITE("ERROR: The look-up table size in the file is not valid", status);
    } else if (t.xnum > xmax_lut || t.ynum > ymax_lut ||
               (t.flat_field && (t.xnum > xmaxdat || t.ynum > ymaxdat))) {
      IO_WRITE("ERROR: The look-up table is too big for the internal arrays", status);
    } else {
      in.seek((t.flat_field ? kEndOffsetFlat : kEndOffsetPlain) + 33);
      read = decode_data(in, t, status);
    }
  }
  int close_code = 0;
  FIO_FILECLOSEC(stream, close_code);
  if (!read) {
    // The line above says what is wrong; this one names the file.
    if (status == kStatusGood)
      io_file_not_read(file_name, "it holds no look-up table that can be used", status);
    return;
  }

  // Everything decoded: the table and the flat field are taken over.
  for (int y = 1; y <= t.ynum; ++y)
    for (int x = 1; x <= t.xnum; ++x) {
      const std::size_t p = ma_index(x, y, t.xnum), q = ma_index(x, y, xmax_lut);
      x_shifts[q] = t.x_shifts[p];
      y_shifts[q] = t.y_shifts[p];
      std::copy_n(&t.fractions[9 * p], 9, fractions + 9 * q);
      if (t.flat_field) data[ma_index(x, y, xmaxdat)] = t.flat[p];
    }
  xnum_lut = t.xnum;
  ynum_lut = t.ynum;
  x_pixel_size = t.x_pixel;
  y_pixel_size = t.y_pixel;
  flat_field_stored = t.flat_field;
  return_code = close_code;
  if (close_code != 0) {
    IO_WRITE("WARNING: Problem closing file: Return status = " + int_text(close_code, 6), status);
    defined = false;
    return;
  }
  defined = true;
}

void KYT_INP_DCLUT(bool graphical, const std::string& data_file, int& return_code,
                   float& x_pixel_size, float& y_pixel_size, int xmax_lut, int ymax_lut,
                   int& xnum_lut, int& ynum_lut, std::int8_t* x_shifts, std::int8_t* y_shifts,
                   std::uint8_t* fractions, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                   int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, float* data,
                   std::string& title, bool& defined, bool& flat_field_stored, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_DCLUT V0.7";
  (void)graphical;
  if (st_bad_entry(status, kPos)) return;
  if (xmax_lut < 1 || xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_lut < 1 || ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  return_code = 1;
  std::string name;
  int length = 0, ret = 0;
  IO_INQ_KEYVALUE("DCLUT_FILE_NAME", length, name, ret, status);
  if (ret != 0 || trimmed(name).empty())
    IO_OUTFILE(0, data_file, ".dclt", "test.dclt", name, status);
  else
    name = std::string(trimmed(name));
  std::string path;
  if (!ask_file_name(true, "INPUT FILE NAME", "Name of file containing distortion correction LUT",
                     name, path, status))
    return;
  bool flat = false;
  KYT_IN2DCLUT(path, return_code, x_pixel_size, y_pixel_size, xmax_lut, ymax_lut, xnum_lut,
               ynum_lut, x_shifts, y_shifts, fractions, xmaxdat, ymaxdat, data, defined, flat,
               status);
  if (status != kStatusGood || return_code != 0) return;
  flat_field_stored = flat;
  if (!flat) return;
  xnumdat = xnum_lut;
  ynumdat = ynum_lut;
  xstrelm = 1;
  ystrelm = 1;
  xendelm = xnum_lut;
  yendelm = ynum_lut;
  title = "Inverse Flat-Field Response Image";
}
