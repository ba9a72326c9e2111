// ADSC detector input: one keyword header, 2-byte unsigned pixels from
// byte HEADER_BYTES.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "fio_tavro.h"
#include "internal/fio_keyword_header.h"
#include "io.h"
#include "ma.h"

namespace {

// Reads a detector image from one stream in two stages: a scan of the keyword header, then a block
// transfer of the pixels. The scan hands each keyword to a lambda that gathers the sizes, byte
// order and pixel type, and can stop the scan with a reason. The values gathered are then checked
// against each other and against the file size before a pixel is read. The caller's axes, title
// and image size are set only after the transfer has succeeded.
constexpr int kBlock = 4096;
// Counted in 2-byte values, so one buffer holds 4096 bytes, as much as a header block.
constexpr int kBufferValues = 2048;

}  // namespace

// The refusals made here set retstat by cause: 5 for the pixel type, 6 for the header size, 7 for
// missing image sides, 8 for the dimension and 9 for a short file. The caller's pixel sizes are
// left as they were.
void FIO_IN_ADSC(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                 std::string& file_name, int& retstat, int& xnumdat, int& ynumdat, float* x_axis,
                 float* y_axis, float* data, float* variances, std::string& title,
                 std::string& xlabel, std::string& ylabel, std::string& zlabel, float& xpixsize,
                 float& ypixsize, float& overload_value, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_ADSC V0.1";
  (void)xpixsize;
  (void)ypixsize;
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 5;

  int stream = 0;
  std::string path;
  if (!fio_open_input(!gui, "ADSC DETECTOR DATA FILE NAME",
                      "Name of file containing ADSC detector format data",
                      "Error in opening file, Please retype name", false, file_name, path, stream,
                      retstat, status))
    return;
  // Gives back the result of closing, which becomes retstat when the image has been read.
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(stream, r);
    return r;
  };
  // A file that is no image this reader can input is named once, with
  // what is wrong with it, on the line that names it.
  std::string why;
  // Closes the stream before the message, so a caller of this must return at once and not close
  // again.
  const auto refuse = [&](const std::string& reason) {
    close();
    fio_image_refused(path, reason, status);
  };
  std::int64_t file_size = 0;
  IO_FILESIZE(path, file_size, status);
  if (status != kStatusGood) {
    close();
    return;
  }

  // Every file starts from the same defaults.
  int header_bytes = -1, size1 = -1, size2 = -1;
  // A header without BYTE_ORDER is taken as little-endian. The second flag records that TYPE was
  // given, which later decides whether the overload value is set.
  bool big_endian = false, typed = false;
  FioKeywordHeader header(stream, kBlock);
  const auto end = header.scan([&](const std::string& keyword, const std::string& value) {
    if (keyword == "HEADER_BYTES") {
      fio_keyword_integer(keyword, value, header_bytes, status);
    } else if (keyword == "SIZE1") {
      fio_keyword_integer(keyword, value, size1, status);
    } else if (keyword == "SIZE2") {
      fio_keyword_integer(keyword, value, size2, status);
    } else if (keyword == "DIM") {
      int dim = 2;
      // Only a DIM that converts and differs from 2 refuses the file; one that cannot be converted
      // does not stop the scan.
      if (fio_keyword_integer(keyword, value, dim, status) && dim != 2) {
        why = "its header gives DIM = " + IO_ITOC(dim) + ", where only 2-dimensional images are read";
        retstat = 8;
        return false;
      }
    } else if (keyword == "BYTE_ORDER") {
      const std::string order = io_trim(IO_LOWER(value.substr(0, 64)));
      if (order == "big_endian")
        big_endian = true;
      else if (order == "little_endian")
        big_endian = false;
      else
        fio_keyword_conversion_warning(keyword, value, status);
    } else if (keyword == "TYPE") {
      if (io_trim(IO_LOWER(value.substr(0, 64))) != "unsigned_short") {
        why = "its pixels are of TYPE " + io_trim(value.substr(0, 64)) +
              ", where only unsigned_short is read";
        retstat = 5;
        return false;
      }
      typed = true;
    }
    return true;
  });
  if (end == FioKeywordHeader::End::kStopped) {
    // A stop with a reason names the file; if status is already bad, the stream is just closed and
    // status carries the failure.
    if (status == kStatusGood && !why.empty()) return refuse(why);
    close();
    return;
  }
  if (end != FioKeywordHeader::End::kClosed) return refuse(fio_keyword_read_failure(end, kBlock));
  if (header_bytes < 0) {
    retstat = 6;
    return refuse("its header gives no size of header (HEADER_BYTES)");
  }
  // The data block cannot begin inside the header it follows (HEADER_BYTES=
  // 0 would read the header text as pixels).
  if (header_bytes <= header.closing()) {
    // closing() is an offset from 0: if the header closes at offset 511 it takes 512 bytes, so
    // HEADER_BYTES = 512 is accepted and 511 is refused.
    retstat = 6;
    return refuse("its header puts the image data inside the header (HEADER_BYTES = " +
                  IO_ITOC(header_bytes) + ", but the header takes " +
                  std::to_string(header.closing() + 1) + " bytes)");
  }
  if (size1 < 1 || size2 < 1) {
    retstat = 7;
    return refuse("its header gives no image size (SIZE1 and SIZE2)");
  }
  // A larger image is cut to the caller's arrays, keeping the first columns and rows.
  const int nx = std::min(size1, xmaxdat), ny = std::min(size2, ymaxdat);
  // The rows read lie in the file.
  if (header_bytes + 2 * static_cast<std::int64_t>(size1) * ny > file_size) {
    // Rows count at their full stored width even when columns are cut: a header of 512 bytes and
    // 2304 rows of 2304 pixels need 10617344 bytes.
    retstat = 9;
    return refuse("the file is shorter than the image its header describes");
  }
  std::vector<std::int16_t> buffer(kBufferValues);
  int xs = 0, ys = 0;
  // Bytes are swapped only where the file's order differs from the host's. The start byte counts
  // from 1, hence the 1 added: a header of 512 bytes puts the first pixel at byte 513.
  FIO_INP_2DI2(stream, fio_host_big_endian() != big_endian, false, false, false, false, size1,
               size2, 1, 1, nx, ny, 1, 1, static_cast<std::int64_t>(header_bytes) + 1,
               kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs, ys, data, status);
  if (status != kStatusGood) {
    close();
    return;
  }
  if (xs < 1 || ys < 1) return refuse(kFioPixelsUnread);
  const int closed = close();
  header.say_held(status);
  fio_pixel_axes(xs, ys, x_axis, y_axis, xlabel, ylabel, zlabel);
  // Each variance is set equal to its pixel value.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xs, ys, xmaxdat, ymaxdat, variances, status);
  title = fio_file_title(file_name);
  // The largest value 2 unsigned bytes can hold; without a TYPE keyword the caller's overload
  // value stands.
  if (typed) overload_value = 65535.0f;
  xnumdat = xs;
  ynumdat = ys;
  retstat = closed;
}
