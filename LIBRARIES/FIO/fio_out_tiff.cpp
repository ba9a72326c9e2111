// The TIFF writer and its directory entry writers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fio_byteorder.h"
#include "fio_output.h"
#include "fio_replace.h"
#include "fio_tiff.h"
#include "io.h"
#include "ma.h"

FioTiffOutState FIO_TIFF_OUT_STATE;

namespace {

constexpr int kRecord = 512;

void put16(std::uint8_t* p, std::uint32_t v, bool big) {
  fio_store_u16(p, static_cast<std::uint16_t>(v), big);
}

void entry_head(bool big, std::uint8_t* p, int tag, int type, std::uint32_t count) {
  put16(p, static_cast<std::uint32_t>(tag), big);
  put16(p + 2, static_cast<std::uint32_t>(type), big);
  fio_store_u32(p + 4, count, big);
}

}  // namespace

void FIO_OUT_TIFFSHORT(bool big_endian, int max_bytes, int position, int tag, int value,
                       std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFSHORT V0.2";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 3, 1);
  put16(p + 8, static_cast<std::uint32_t>(value), big_endian);
  put16(p + 10, 0, big_endian);
}

void FIO_OUT_TIFFLONG(bool big_endian, int max_bytes, int position, int tag,
                      std::uint32_t value, std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFLONG V0.2";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 4, 1);
  fio_store_u32(p + 8, value, big_endian);
}

void FIO_OUT_TIFFRAT(bool big_endian, int max_bytes, int position, int tag,
                     std::uint32_t numerator, std::uint32_t denominator, int data_position,
                     std::uint8_t* buffer, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFRAT V0.3";
  if (st_bad_entry(status, kPos)) return;
  (void)max_bytes;
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 5, 1);
  fio_store_u32(p + 8, static_cast<std::uint32_t>(data_position - 1), big_endian);
  fio_store_u32(buffer + data_position - 1, numerator, big_endian);
  fio_store_u32(buffer + data_position + 3, denominator, big_endian);
}

void FIO_OUT_TIFFCHAR(bool big_endian, int max_bytes, int position, int tag,
                      std::string_view string, int data_position, std::uint8_t* buffer,
                      int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFFCHAR V0.2";
  if (st_bad_entry(status, kPos)) return;
  const std::size_t length = static_cast<std::size_t>(SLEN(string));
  // The text stays inside the caller's buffer.
  const std::size_t room = static_cast<std::size_t>(std::max(0, max_bytes - data_position));
  const std::size_t l = std::min(length, room);
  std::uint8_t* p = buffer + position - 1;
  entry_head(big_endian, p, tag, 2, static_cast<std::uint32_t>(l + 1));
  fio_store_u32(p + 8, static_cast<std::uint32_t>(data_position - 1), big_endian);
  std::copy_n(string.data(), l, buffer + data_position - 1);
  buffer[data_position - 1 + l] = 0;
}

std::uint32_t fio_tiff_scale(float v, float lo, float hi, int bits) {
  const double top = bits == 8 ? 255.0 : 65535.0;
  if (!(hi != lo) || std::isnan(v)) return 0;
  const double n = std::round((static_cast<double>(v) - lo) * top / (static_cast<double>(hi) - lo));
  if (!(n > 0.0)) return 0;
  if (n >= top) return static_cast<std::uint32_t>(top);
  return static_cast<std::uint32_t>(n);
}

void FIO_OUT_TIFF(bool gui, std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                  int ystrelm, int xendelm, int yendelm, const float* data,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, float xpixsize, float ypixsize, int& bits,
                  int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_TIFF V0.11";
  (void)xlabel;
  (void)ylabel;
  (void)zlabel;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  if (bits != 8 && bits != 16) return st_set(status, kFioBase + 17, kPos);
  if (xstrelm < 1 || xendelm < xstrelm || xendelm > xmaxdat)
    return st_set(status, kFioBase + 5, kPos);
  if (ystrelm < 1 || yendelm < ystrelm || yendelm > ymaxdat)
    return st_set(status, kFioBase + 6, kPos);
  FioTiffOutState& state = FIO_TIFF_OUT_STATE;

  if (gui) {
    // The graphical path proposes the data file's base name with ".tif".
    IO_OUTFILE(0, file_name, ".tif", "data.tif", state.output_name, status);
  } else {
    IO_INPC(true, "NAME OF TIFF OUTPUT FILE", 1,
            {"Name of file to contain image data in TIFF format"}, 1, {"Unacceptable input"}, 1,
            state.output_name, status);
    const std::vector<std::string> items = {"1 BYTE UNSIGNED INTEGERS",
                                            "2 BYTE UNSIGNED INTEGERS"};
    const std::vector<std::string> help = {
        "Enter data type to output for the pixel data. At present the following",
        "options are available:",
        " ",
        "   1 BYTE UNSIGNED INTEGERS: 8 bits per pixel \"grey-scale\", suitable",
        "       for \"xv\" and many other \"image\" display programs.",
        " ",
        "   2 BYTE UNSIGNED INTEGERS: 16 bits per pixel \"grey-scale\", suitable",
        "       for more \"scientific\" use, not suitable for \"xv\"."};
    std::string choice = bits == 8 ? items[0] : items[1];
    for (;;) {
      IO_MENU(true, "DATA TYPE FOR PIXEL VALUES", 8, help, 1,
              {"ENTER ONE OF AVAILABLE CHOICES"}, 2, 2, items, choice, status);
      if (status != kStatusGood || choice != "null") break;
      choice = items[0];
    }
    if (status != kStatusGood) return;
    bits = IO_UPPER(choice) == items[0] ? 8 : 16;
  }
  if (status != kStatusGood) return;

  float minimum = 0.0f, maximum = 0.0f;
  IO_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum, status);
  IO_WRITE("INFO: Data minimum value = " + ma_format_g14_7(minimum), status);
  IO_WRITE("INFO: Data maximum value = " + ma_format_g14_7(maximum), status);
  // Infinite values cannot be scaled: the proposed range is that of the
  // finite ones.
  fio_finite_extremes(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, minimum, maximum);
  float lo = std::min(minimum, 0.0f);
  float hi = bits == 8 ? maximum : std::max(maximum, 65535.0f);
  if (!gui) {
    IO_INPR(true, -1.7e38f, maximum, true, "LOWER LIMIT OF RANGE", 1,
            {"Enter lowest value to be scaled to output range"}, 1, {"Enter a valid real number"},
            lo, status);
    IO_INPR(true, lo, 1.7e38f, true, "UPPER LIMIT OF RANGE", 1,
            {"Enter Highest value to be scaled to output range"}, 1,
            {"Enter a valid real number"}, hi, status);
  }
  if (status != kStatusGood) return;

  int trans = 0;
  std::string path;
  IO_TRANS_PATH(state.output_name, trans, path, status);
  if (status != kStatusGood) return;
  if (trans != 0) {
    IO_WRITE("WARNING: Problem with file directory path (directory doesn't exist ?)", status);
    return;
  }
  // An existing file is replaced whole once the new one is complete: never
  // left with an old tail, never lost to a failed write.
  FioReplacement out(path);
  std::FILE* file = std::fopen(out.name().c_str(), "wb");
  if (file == nullptr) {
    IO_WRITE("WARNING: Error in opening file", status);
    return;
  }

  const bool big = fio_host_big_endian();
  const int bytes_per_pixel = bits / 8;
  const std::uint32_t w = static_cast<std::uint32_t>(xendelm - xstrelm + 1);
  const std::uint32_t h = static_cast<std::uint32_t>(yendelm - ystrelm + 1);
  std::uint8_t header[kRecord] = {};
  header[0] = header[1] = big ? 77 : 73;
  put16(header + 2, 42, big);
  fio_store_u32(header + 4, 8, big);
  put16(header + 8, 12, big);

  std::string text = io_trim(title);
  if (text.size() <= 3) text = io_trim("KYTRO: " + text);
  if (text.size() > 80) text.resize(80);
  const auto resolution = [](float size) -> std::uint32_t {
    const double r = 100.0 / static_cast<double>(size);
    if (!(r > 0.0)) return 0;
    return r >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(std::lround(r));
  };
  FIO_OUT_TIFFLONG(big, kRecord, 11, 256, w, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 23, 257, h, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 35, 258, bits, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 47, 259, 1, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 59, 262, 1, header, status);  // black is zero
  FIO_OUT_TIFFCHAR(big, kRecord, 71, 270, text, 175, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 83, 273, 512, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 95, 278, h, header, status);
  FIO_OUT_TIFFLONG(big, kRecord, 107, 279, w * h * static_cast<std::uint32_t>(bytes_per_pixel),
                   header, status);
  FIO_OUT_TIFFRAT(big, kRecord, 119, 282, resolution(xpixsize), 10000, 159, header, status);
  FIO_OUT_TIFFRAT(big, kRecord, 131, 283, resolution(ypixsize), 10000, 167, header, status);
  FIO_OUT_TIFFSHORT(big, kRecord, 143, 296, 3, header, status);
  fio_store_u32(header + 154, 0, big);

  bool ok = std::fwrite(header, 1, kRecord, file) == kRecord;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * bytes_per_pixel);
  std::size_t written = 0;
  for (int y = yendelm; ok && y >= ystrelm; --y) {
    const float* in = data + static_cast<std::size_t>(y - 1) * xmaxdat;
    for (std::uint32_t i = 0; i < w; ++i) {
      const std::uint32_t n = fio_tiff_scale(in[xstrelm - 1 + i], lo, hi, bits);
      if (bits == 8)
        row[i] = static_cast<std::uint8_t>(n);
      else
        put16(row.data() + 2 * i, n, big);
    }
    ok = std::fwrite(row.data(), 1, row.size(), file) == row.size();
    written += row.size();
  }
  if (ok && written % kRecord != 0) {
    const std::vector<std::uint8_t> zeros(kRecord - written % kRecord, 0);
    ok = std::fwrite(zeros.data(), 1, zeros.size(), file) == zeros.size();
  }
  if (std::fclose(file) != 0) ok = false;
  if (!ok || !out.commit()) IO_WRITE("WARNING: Error in writing file", status);
}
