// The parts the fixed-header CCD readers share.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "gs.h"
#include "internal/fio_ccd_family.h"
#include "io.h"
#include "ma.h"

namespace {

// Shared steps of the fixed-header CCD readers, from opening the file to storing one image.
// Opening fills a FioCcdOpen with the path, stream and file size; the header read uses its stream,
// and the size check compares the described image with its file size before any pixels are read.
// Each step that returns false ends the input. A failed open or header read leaves no open stream
// behind, whereas the frame choice and the size check leave closing to the caller. The pixel read
// sets RETSTAT to 0 as its last act, so callers need a non-zero value there beforehand.
constexpr int kBufferValues = 1 << 16;

}  // namespace

// RETSTAT is written only when the open fails with a good status: an open code of 2 gives 12 for
// Photometrics and 1 otherwise. With a bad status, or when the file size cannot be had, it keeps
// the caller's value.
bool fio_ccd_open(bool gui, bool photometrics, std::string& file_name, int& retstat,
                  FioCcdOpen& file, int& status) {
  int ret = 0;
  const char* again = photometrics ? "Error in opening file, Please retype name"
                                   : "WARNING: Error in opening file, Please retype name";
  if (!fio_open_input(!gui, "DATA FILE NAME", "Name of file containing data set", again,
                      photometrics, file_name, file.path, file.stream, ret, status)) {
    // A failed open: 1, or for Photometrics the open's code + 10.
    if (status == kStatusGood && ret != 0) retstat = photometrics ? ret + 10 : 1;
    return false;
  }
  IO_FILESIZE(file.path, file.file_size, status);
  if (status != kStatusGood) {
    // The stream is already open here and the caller only learns false, so it must be closed
    // before returning.
    FIO_FILECLOSEC(file.stream, ret);
    return false;
  }
  return true;
}

void fio_ccd_size_line(int width, int height, int& status) {
  IO_WRITE("INFO: Size of image = " + fio_field_i(width, 5) + " * " + fio_field_i(height, 5),
           status);
}

namespace {

// The warnings of an image larger than the program arrays.
void clip_lines(int width, int height, int xmaxdat, int ymaxdat, int& status) {
  // Only warns; the clipping itself is done by the minimum sizes in fio_ccd_read.
  if (width > xmaxdat) {
    IO_WRITE("WARNING: The image width has more pixels than the current program array", status);
    IO_WRITE("         X-dimension; only part of the image will be input", status);
  }
  if (height > ymaxdat) {
    IO_WRITE("WARNING: The image height has more pixels than the current program array",
             status);
    IO_WRITE("         Y-dimension; only part of the image will be input", status);
  }
}

}  // namespace

// SAVED is both the last image number, from which the next proposal is made, and the result. It
// changes only when an image has been settled, so an escape at the prompt keeps the old number.
bool fio_ccd_frame(bool gui, const std::string& path, int header_frames, int frames, int& saved,
                   int& status) {
  // Counts below 1 become 1, which keeps the prompt's range 1 to FRAMES valid.
  frames = std::max(frames, 1);
  header_frames = std::max(header_frames, 1);
  IO_WRITE("INFO: Number of stored images = " + fio_field_i(frames, 5), status);
  // A file cut short: said once, and the image number is asked all the
  // same, so that a script's answer meant for it is taken here (and a frame
  // the file does not hold refused once, the input given up) instead of
  // being read as the next command.
  const bool cut = header_frames > frames;
  if (cut)
    IO_WRITE("WARNING: The file " + path + " holds fewer frames than its header says (" +
                 std::to_string(frames) + " of " + std::to_string(header_frames) + ")",
             status);
  if (frames == 1 && !cut) {
    saved = 1;
    return status == kStatusGood;
  }
  // Proposes the image after the last one and wraps at the end: with 10 frames, SAVED 3 proposes 4
  // and SAVED 10 proposes 1.
  int image = saved + 1 > frames ? 1 : std::max(saved + 1, 1);
  const std::string help = "Enter number of the required image to input from the image sequence";
  {
    // Lives only to the end of this block, so it covers this one prompt and no later one.
    std::optional<IoScriptAnswersOnce> once;
    if (cut) once.emplace();
    if (gui) {
      const std::vector<std::string> lines = {help};
      GS_INPI(true, 1, frames, true, "IMAGE NUMBER", 1, lines, 1, lines, image, status);
    } else {
      IO_INPI(true, 1, frames, true, "IMAGE NUMBER", 1, {help}, 1,
              {"Enter integer within given range"}, image, status);
    }
  }
  if (status != kStatusGood) return false;
  saved = image;
  return true;
}

bool fio_ccd_header(const FioCcdOpen& file, unsigned char* header, int bytes, int& retstat,
                    int& status) {
  int ret = 0, done = 0;
  // Read without the stream's own message on a short read: the one line
  // below says it.
  FIO_FILEPREADC(file.stream, 0, bytes, bytes, kFioSwapNone, ret, done, header);
  if (ret == 0 && done == bytes) return true;
  // A short read can come without an error code; 1 then stands in, as RETSTAT 0 would mean
  // success.
  retstat = ret != 0 ? ret : 1;
  int closed = 0;
  FIO_FILECLOSEC(file.stream, closed);
  fio_image_refused(file.path,
                    "the file ends inside its header (" + std::to_string(std::max(done, 0)) +
                        " of " + std::to_string(bytes) + " bytes)",
                    status);
  return false;
}

bool fio_ccd_fits(const FioCcdOpen& file, std::int64_t first_byte, int width, int height,
                  int element_size, int xmaxdat, int ymaxdat, int& status) {
  // Tested before the product below, where two negative sizes would give a plausible positive
  // length.
  if (width < 1 || height < 1) {
    fio_image_refused(file.path,
                      "its header describes no image (" + IO_ITOC(width) + " * " +
                          IO_ITOC(height) + " pixels)",
                      status);
    return false;
  }
  // The cast comes first so that the whole product is 64-bit; 65535 * 65535 already overflows an
  // int. For example, 512 * 512 two-byte pixels after 4100 bytes end at 528388, and a file of
  // exactly that size is accepted.
  const std::int64_t end = first_byte + static_cast<std::int64_t>(width) * height * element_size;
  if (first_byte < 0 || end > file.file_size) {
    fio_image_refused(file.path, "the file is shorter than the image its header describes",
                      status);
    return false;
  }
  // Said once the image is known to lie in the file.
  clip_lines(width, height, xmaxdat, ymaxdat, status);
  return true;
}

void fio_ccd_read(int stream, FioCcdPixels type, bool x_reverse, bool y_reverse, int width,
                  int height, std::int64_t first_byte, int xmaxdat, int ymaxdat,
                  bool variances_exist, const std::string& file_name, int& retstat,
                  int& xnumdat, int& ynumdat, float* x_axis, float* y_axis, float* data,
                  float* variances, std::string& title, std::string& xlabel,
                  std::string& ylabel, std::string& zlabel, int& status) {
  const int nx = std::min(width, xmaxdat), ny = std::min(height, ymaxdat);
  // The file stores its numbers least significant byte first.
  const bool swap = fio_host_big_endian();
  // FIRST_BYTE counts from 0 but the input routines are given a position counted from 1: pixels
  // after a 4100-byte header start at 4101.
  const std::int64_t first = first_byte + 1;
  int xs = 0, ys = 0;
  switch (type) {
    case FioCcdPixels::kReal: {
      std::vector<float> buffer(kBufferValues);
      FIO_INP_2DR4(stream, swap, x_reverse, y_reverse, false, width, height, 1, 1, nx, ny, 1, 1,
                   first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs, ys, data, status);
      break;
    }
    case FioCcdPixels::kU32: {
      std::vector<std::int32_t> buffer(kBufferValues);
      FIO_INP_2DI4(stream, swap, false, x_reverse, y_reverse, false, width, height, 1, 1, nx, ny,
                   1, 1, first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs, ys, data,
                   status);
      break;
    }
    // Both 2-byte types share one buffer type; the flag decides whether the bits FF FF become -1
    // or 65535.
    case FioCcdPixels::kI16:
    case FioCcdPixels::kU16: {
      std::vector<std::int16_t> buffer(kBufferValues);
      FIO_INP_2DI2(stream, swap, type == FioCcdPixels::kI16, x_reverse, y_reverse, false, width,
                   height, 1, 1, nx, ny, 1, 1, first, kBufferValues, buffer.data(), xmaxdat,
                   ymaxdat, xs, ys, data, status);
      break;
    }
    case FioCcdPixels::kU8: {
      std::vector<std::int8_t> buffer(kBufferValues);
      FIO_INP_2DBYTE(stream, false, x_reverse, y_reverse, false, width, height, 1, 1, nx, ny, 1,
                     1, first, kBufferValues, buffer.data(), xmaxdat, ymaxdat, xs, ys, data,
                     status);
      break;
    }
  }
  // Leaves RETSTAT, the sizes, axes and texts as the caller had them when no pixels came in.
  if (status != kStatusGood || xs < 1 || ys < 1) return;
  // Each variance is set to its pixel's value, over the part that was input.
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xs, ys, xmaxdat, ymaxdat, variances, status);
  fio_pixel_axes(xs, ys, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(file_name);
  xnumdat = xs;
  ynumdat = ys;
  retstat = 0;
}
