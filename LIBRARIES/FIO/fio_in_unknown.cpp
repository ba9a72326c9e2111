// Unknown-format deduction by autocorrelation.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "fio_unknown.h"
#include "io.h"
#include "ma.h"

FioUnknownState FIO_UNKNOWN_STATE;

namespace {

constexpr std::int64_t kSmallestFile = 512;
constexpr std::int64_t kLargestSample = 65536;
// The smallest transform whose byte classes (N / 8 bytes each) and lags
// make sense.
constexpr std::int64_t kSmallestTransform = 64;
// Elements per block read of the image.
constexpr int kBlockElements = 1 << 16;

// 2 to the power of the integer part of ln(VALUE) / ln 2, the logarithm of
// 2 taken in single precision as the deduction has always done: just below
// a power of two the quotient falls short of the whole number, so a power
// of two maps to half of itself.
std::int64_t power_below(std::int64_t value) {
  if (value < 1) return 0;
  const double ln2 = static_cast<double>(0.6931472f);
  const int e = static_cast<int>(std::log(static_cast<double>(value)) / ln2);
  return std::int64_t{1} << std::clamp(e, 0, 62);
}

// COUNT bytes from byte OFFSET of the input stream into BYTES; the part past
// the end of the file reads as zeros.
void read_zero_filled(int stream, std::int64_t offset, int count, std::uint8_t* bytes) {
  std::memset(bytes, 0, static_cast<std::size_t>(count));
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream, offset, count, count, kFioSwapNone, ret, done, bytes);
}

// DATA(1..N) becomes the power spectrum of the HalfComplexSpectrum it holds.
void power_spectrum(std::int64_t n, float* data) {
  data[0] = data[0] * data[0];
  data[1] = data[1] * data[1];
  for (std::int64_t k = 1; k < n / 2; ++k) {
    const float re = data[2 * k], im = data[2 * k + 1];
    data[2 * k] = re * re + im * im;
    data[2 * k + 1] = 0.0f;
  }
}

struct ByteClass {
  double sum = 0.0, squares = 0.0;
  std::int64_t count = 0;
  void add(double v) {
    sum += v;
    squares += v * v;
    ++count;
  }
  double mean() const { return count > 0 ? sum / static_cast<double>(count) : 0.0; }
  double deviation() const {
    if (count < 2) return 0.0;
    const double m = mean();
    const double var = (squares - static_cast<double>(count) * m * m) /
                       static_cast<double>(count - 1);
    return std::sqrt(std::max(var, 0.0));
  }
};

}  // namespace

void fio_unknown_sample(std::int64_t size, std::int64_t array_elements, std::int64_t& sample,
                        std::int64_t& start, std::int64_t& n) {
  sample = std::max<std::int64_t>(
      0, std::min({array_elements / 2, size, kLargestSample}));
  const auto t = static_cast<std::int64_t>(static_cast<double>(size - sample) * 5.0 / 13.0);
  start = power_below(t);
  if (start < kSmallestFile) start = 0;
  n = sample < 1 ? 0 : 2 * power_below(sample);
}

void FIO_IN_UNKNOWN(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat,
                    int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_UNKNOWN V0.6 ";
  (void)variances_exist;
  (void)variances;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  // Nothing input until the image (or the autocorrelation) is handed back.
  xnumdat = 0;
  ynumdat = 0;
  FioUnknownState& state = FIO_UNKNOWN_STATE;
  const std::int64_t elements = static_cast<std::int64_t>(xmaxdat) * ymaxdat;

  std::string path;
  std::int64_t size = 0, sample = 0, start = 0, n = 0;
  int stream = 0;
  for (;;) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing image data"}, 1,
            {"Unacceptable input"}, 11, state.file_name, status);
    if (status != kStatusGood) return;
    int trans = 0, ret = 3;
    bool limit_asked = false;
    IO_TRANS_PATH(state.file_name, trans, path, status);
    if (status != kStatusGood) return;
    bool exists = false;
    int type = 0, exist_ret = 0;
    if (trans == 0 && SLEN(path) > 0) IO_FILEEXISTC(io_trim(path), exists, type, exist_ret);
    // A folder has a size but no data: it is not opened, as a missing file.
    if (trans == 0 && SLEN(path) > 0 && type != 2) {
      IO_FILESIZE(path, size, status);
      if (status != kStatusGood) return;
      // A file that cannot be opened is named before anything is asked
      // about it: under a script by the one line of the failed open below,
      // typed before its name is asked for again.
      if (size == -1) {
        if (!IO_DBDB.MACRO_INPUT) IO_WRITE("WARNING: The specified file doesn't exist", status);
      } else if (!io_read_failure_reason(path).empty()) {
        // Not readable: the failed open below names it with the reason.
      } else if (size == 0) {
        fio_image_refused(path, "the file is empty", status);
        return;
      } else if (size < kSmallestFile) {
        fio_image_refused(path,
                          "it is too small to deduce its type (" + std::to_string(size) +
                              " bytes, where at least " + std::to_string(kSmallestFile) +
                              " are needed)",
                          status);
        return;
      } else {
        IO_WRITE(" ", status);
        IO_WRITE("INFO: The file contains " + fio_field_i(size, 12) + " bytes", status);
        limit_asked = true;
        IO_INPI(true, 4, static_cast<int>(std::min<std::int64_t>(size, INT_MAX)), true,
                "LOWER LIMIT, PIXELS PER ROW", 1,
                {"Enter lowest considered number of pixels per row"}, 1,
                {"Enter integer within given range"}, state.lower_limit, status);
        if (status != kStatusGood) return;
        fio_unknown_sample(size, elements, sample, start, n);
        if (n < kSmallestTransform) {
          fio_image_refused(path, "the program arrays are too small to deduce its format",
                            status);
          return;
        }
        FIO_FILEOPEN(path, "READ", ret, stream, status);
        if (status != kStatusGood) return;
      }
    }
    if (ret == 0) {
      state.file_name = path;
      break;
    }
    if (io_open_failed_in_script(state.file_name, status)) return;
    // After the limit's answer the name is no longer the last line
    // recorded: the macro is left as it is.
    io_retype_name("Error in opening file, Please retype name", status, !limit_asked);
  }
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };

  const std::int64_t half = n / 2;
  std::vector<std::uint8_t> bytes;
  std::vector<float> table;
  try {
    bytes.resize(static_cast<std::size_t>(4 * half));
    table.resize(static_cast<std::size_t>(2 * n));
  } catch (const std::bad_alloc&) {
    close();
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  const int ni = static_cast<int>(n);
  const int maxdat = static_cast<int>(std::min<std::int64_t>(elements, INT_MAX));

  // The byte sample and its statistics.
  read_zero_filled(stream, start, static_cast<int>(half), bytes.data());
  ByteClass even, odd, sequence[4];
  for (std::int64_t i = 0; i < half; ++i) {
    const double v = bytes[static_cast<std::size_t>(i)];
    data[i] = static_cast<float>(v);
    (i % 2 == 0 ? even : odd).add(v);
    sequence[i % 4].add(v);
  }
  std::fill(data + half, data + n, 0.0f);

  // Autocorrelation of the bytes: the strongest short lag is the pixel
  // width.  The zero half makes the circular correlation a linear one for
  // lags below N / 2.
  MA_EXPNT(2 * ni, 2 * ni, 16, table.data(), status);
  MA_FFA8(maxdat, ni, 2 * ni, table.data(), true, data, status);
  power_spectrum(n, data);
  MA_FFS8(maxdat, ni, 2 * ni, table.data(), true, data, status);
  if (status != kStatusGood) {
    close();
    return;
  }
  int bpp = -1;
  float best = 0.0f;
  for (int lag = 1; lag <= 4; ++lag)
    if (data[lag] > best) {
      best = data[lag];
      bpp = lag;
    }
  IO_WRITE(" ", status);
  IO_WRITE("INFO: There appears to be " + fio_field_i(bpp, 1) + " bytes per pixel", status);
  if (bpp != 2 && bpp != 4) {
    close();
    fio_image_refused(state.file_name,
                      "its pixels appear to be of " + std::to_string(bpp) +
                          " bytes, which are not read (2 or 4 are)",
                      status);
    return;
  }

  // Byte order: the low bytes of the values vary most.
  bool little = false;
  if (bpp == 2) {
    little = even.deviation() > odd.deviation();
  } else {
    IO_WRITE("INFO: The data values may be 4-byte floating point or integer values", status);
    IO_WRITE("      Integer values will be ASSUMED (?)", status);
    for (int k = 0; k < 4; ++k)
      IO_WRITE("INFO: The mean value of the \"" + std::to_string(k) + "\" sequence bytes = " +
                   fio_field_f(sequence[k].mean(), 8, 3),
               status);
    for (int k = 0; k < 4; ++k)
      IO_WRITE("INFO: The standard deviation of the \"" + std::to_string(k) +
                   "\" sequence bytes = " + fio_field_f(sequence[k].deviation(), 8, 3),
               status);
    little = sequence[0].deviation() > sequence[3].deviation();
  }
  IO_WRITE(little ? "INFO: The data appears to be little endian (this assumes that any"
                  : "INFO: The data appears to be big endian (this assumes that any",
           status);
  IO_WRITE("      header is an even number of bytes in length)", status);
  const bool swap = !little != IO_BIG_ENDIAN(status);

  // The pixel sample.
  const int pixel_bytes = static_cast<int>(bpp * half);
  read_zero_filled(stream, start, pixel_bytes, bytes.data());
  if (swap) fio_swap_units(bytes.data(), static_cast<std::size_t>(pixel_bytes), bpp == 2 ? kFioSwapTwo : kFioSwapFour);
  for (std::int64_t i = 0; i < half; ++i) {
    const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(bpp * i);
    if (bpp == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      data[i] = static_cast<float>(v);
    } else {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      data[i] = static_cast<float>(v);
    }
  }
  std::fill(data + half, data + n, 0.0f);

  // Autocorrelation of the pixels without their lowest frequencies: the
  // strongest lag above the lower limit is the row length.
  MA_FFA8(maxdat, ni, 2 * ni, table.data(), true, data, status);
  data[0] = 0.0f;
  const std::int64_t low = std::min(std::max<std::int64_t>(8 * std::int64_t{state.lower_limit}, 128), n / 8);
  std::fill(data + 2, data + low + 1, 0.0f);
  power_spectrum(n, data);
  MA_FFS8(maxdat, ni, 2 * ni, table.data(), true, data, status);
  std::vector<float>().swap(table);
  if (status != kStatusGood) {
    close();
    return;
  }
  std::int64_t row = -1;
  best = 0.0f;
  for (std::int64_t lag = std::int64_t{state.lower_limit} + 1; lag <= sample / 2 - 1; ++lag)
    if (data[lag] > best) {
      best = data[lag];
      row = lag;
    }
  IO_WRITE("INFO: There appears to be " + fio_field_i(row, 6) + " pixels per row", status);
  if (row < 1) {
    close();
    fio_image_refused(state.file_name, "no row length is found in it", status);
    return;
  }

  // The image fills the end of the file; what is left at the start is the
  // header.
  const std::int64_t nrows = size / (bpp * row);
  const std::int64_t header = size - nrows * row * bpp;
  if (header == 0) {
    IO_WRITE("INFO: The file size corresponds exactly to a " + fio_field_i(row, 6) + " x " +
                 fio_field_i(nrows, 6) + " pixel image",
             status);
  } else {
    IO_WRITE("INFO: The file is a maximum of " + fio_field_i(nrows, 6) + " rows, with at least" +
                 fio_field_i(header, 10),
             status);
    IO_WRITE("      header bytes", status);
  }
  if (nrows > INT_MAX) {
    close();
    fio_image_refused(state.file_name,
                      "the image deduced has too many rows (" + std::to_string(nrows) +
                          ") to be input",
                      status);
    return;
  }

  IO_INPL(true, 0, 1, true, "INPUT DATA", 1, {"Enter \"YES\" to input image"}, 1,
          {"Enter \"YES\" or \"NO\""}, state.input_data, status);
  if (status != kStatusGood) {
    close();
    return;
  }
  int xn = 0, yn = 0;
  if (state.input_data) {
    const int w = static_cast<int>(row), h = static_cast<int>(nrows);
    if (bpp == 2) {
      std::vector<std::int16_t> buffer(kBlockElements);
      FIO_INP_2DI2(stream, swap, false, false, false, false, w, h, 1, 1, w, h, 1, 1, header + 1,
                   kBlockElements, buffer.data(), xmaxdat, ymaxdat, xn, yn, data, status);
    } else {
      std::vector<std::int32_t> buffer(kBlockElements);
      FIO_INP_2DI4(stream, swap, false, false, false, false, w, h, 1, 1, w, h, 1, 1, header + 1,
                   kBlockElements, buffer.data(), xmaxdat, ymaxdat, xn, yn, data, status);
    }
  } else {
    // The row autocorrelation, element lag + 1, for inspection.
    xn = static_cast<int>(std::min<std::int64_t>(n, xmaxdat));
    yn = static_cast<int>(std::max<std::int64_t>(n / xmaxdat, 1));
  }
  close();

  for (int i = 1; i <= xn; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= yn; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
  title = fio_file_title(state.file_name);
  xlabel = "X-axis";
  ylabel = "Y-axis";
  zlabel = "Intensity";
  xnumdat = xn;
  ynumdat = yn;
}
