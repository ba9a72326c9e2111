// Rigaku R-AXIS image-plate input.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "fio_fields.h"
#include "fio_imageplate.h"
#include "fio_streams.h"
#include "io.h"
#include "ma.h"

namespace {

// Reads an image of 16-bit pixels whose byte order is not known beforehand and expands its
// compressed high intensities. The header routine works out the byte order from the image
// dimensions and returns it with the sizes, the pixel offset and the expansion ratio. The main
// reader checks these against the file size, reads as much of the image as fits the caller's
// array, then rescales the negative pixels in place. Axes and variances are filled last, from the
// finished data.
constexpr int kHeader = 1024;
constexpr int kBufferValues = 1 << 18;

// Zero passes here, so an empty header is not taken for a swapped one; the reader itself refuses
// sizes below 1.
bool plausible(std::int32_t n) { return n >= 0 && n <= 16000; }

}  // namespace

void FIO_IN_RAXISHEADERC(int stream_id, int& retstat, int& swap, int& header_length,
                         int& record_length, int& nx, int& ny, float& ratio) {
  std::array<unsigned char, kHeader> header{};
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, 0, kHeader, kHeader, kFioSwapNone, ret, done, header.data());
  if (ret != 0 || done != kHeader) {
    retstat = 1;
    return;
  }
  FioBytes view(header.data(), header.size(), false);
  std::int32_t x = 0, y = 0;
  view.get_i32(768, x);
  view.get_i32(772, y);
  // The dimensions are tried as little-endian first, and one value out of range is enough to
  // switch to big-endian. For example, 3000 stored big-endian is 00 00 0B B8, which reads as a
  // negative number in little-endian order, so swap becomes 1 and the fields are read again.
  swap = plausible(x) && plausible(y) ? 0 : 1;
  if (swap == 1) view = FioBytes(header.data(), header.size(), true);
  std::int32_t r = 0;
  view.get_i32(768, x);
  view.get_i32(772, y);
  view.get_i32(784, r);
  view.get_f32(800, ratio);
  nx = x;
  ny = y;
  record_length = r;
  header_length = kHeader;
  retstat = 0;
}

// The caller's title, pixel sizes and overload value are left as they were.
void FIO_IN_RAXIS(bool file_given, int xmaxdat, int ymaxdat, bool& variances_exist,
                  std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                  float* y_axis, float* data, float* variances, std::string& title,
                  std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                  float& ypixsize, float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_RAXIS V0.1";
  (void)title;
  (void)xpixsize;
  (void)ypixsize;
  (void)overload_value;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;

  int stream = 0;
  std::string path;
  if (!fio_open_input(!file_given, "RAXIS DETECTOR DATA FILE NAME",
                      "Name of file containing RAXIS detector format data",
                      "Error in opening file, Please retype name", false, file_name, path, stream,
                      retstat, status))
    return;
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
  };
  // A file that is no image this reader can input is named once, with
  // what is wrong with it, on the line that names it.
  const auto refuse = [&](const std::string& reason) {
    close();
    fio_image_refused(path, reason, status);
  };

  int head_ret = 0, swap = 0, header_length = 0, record = 0, nx = 0, ny = 0;
  float ratio = 0.0f;
  FIO_IN_RAXISHEADERC(stream, head_ret, swap, header_length, record, nx, ny, ratio);
  if (head_ret != 0) return refuse("the file is too short for an R-AXIS header");
  // Should the size stay at -1, the length check below refuses the file, because the pixel offset
  // is at least 0 by then.
  std::int64_t file_size = -1;
  IO_FILESIZE(path, file_size, status);
  if (status != kStatusGood) return close();
  if (nx < 1 || ny < 1 || record < 0)
    return refuse("its R-AXIS header describes no image (" + IO_ITOC(nx) + " * " + IO_ITOC(ny) +
                  " pixels from byte " + IO_ITOC(record) + ")");
  IO_WRITE("INFO: Full image size = " + fio_field_i(nx, 9) + " * " + fio_field_i(ny, 9) +
               " pixels",
           status);
  // Rows past ymaxdat are not read and need not be in the file, but a row counts at its full width
  // even when its columns are cropped. For 3000 * 3000 pixels and ymaxdat 2048, the file must hold
  // 2 * 3000 * 2048 = 12288000 bytes after the offset.
  const int xn = std::min(nx, xmaxdat), yn = std::min(ny, ymaxdat);
  // The rows read lie in the file.
  if (record + 2 * (static_cast<std::int64_t>(nx) * yn) > file_size)
    return refuse("the file is shorter than the image its header describes");
  std::vector<std::int16_t> buffer(kBufferValues);
  int xs = 0, ys = 0;
  FIO_INP_2DI2(stream, swap == 1, true, false, false, false, nx, ny, 1, 1, xn, yn, 1, 1,
               static_cast<std::int64_t>(record) + 1, kBufferValues, buffer.data(), xmaxdat,
               ymaxdat, xs, ys, data, status);
  if (status != kStatusGood) return close();
  if (xs < 1 || ys < 1) return refuse(kFioPixelsUnread);
  // Placed after the last refusal, since refuse closes the stream itself and would otherwise close
  // it a second time.
  close();

  // The high-intensity encoding.
  for (int y = 1; y <= ys; ++y) {
    // Stored values from 0 to 32767 stand as they are, while negative ones hold the intensity
    // divided by the ratio, less 32768. With a ratio of 8, -28672 becomes (-28672 + 32768) * 8 =
    // 32768.
    float* row = data + ma_index(1, y, xmaxdat);
    for (int x = 0; x < xs; ++x)
      if (row[x] < 0.0f) row[x] = (row[x] + 32768.0f) * ratio;
  }
  fio_pixel_axes(xs, ys, x_axis, y_axis, xlabel, ylabel, zlabel);
  // The variances are a copy of the intensities, so this has to follow the expansion above or they
  // would keep the encoded negative values.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xs, ys, xmaxdat, ymaxdat, variances, status);
  xnumdat = xs;
  ynumdat = ys;
  retstat = 0;
}
