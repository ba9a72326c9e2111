// Princeton Instruments CCD input (".spe").
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "fio_byteorder.h"
#include "fio_ccd.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "internal/fio_ccd_family.h"
#include "io.h"

// Loads one frame of a CCD file into DATA, and defines the state in which this reader and the
// Photometrics one keep their frame numbers between calls. The header is decoded first, in one of
// two layouts told apart by its frame count, to give the width, rows, pixel type and number of
// frames. From these come the frame size and the byte position handed to fio_ccd_read, so the
// checks on them precede that arithmetic.
FioCcdState FIO_CCD_STATE;

namespace {

constexpr int kHeader = 4100;

}  // namespace

void FIO_IN_PRINCETON(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                      std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                      float* x_axis, float* y_axis, float* data, float* variances,
                      std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_PRINCETON V0.9";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  FioCcdOpen file;
  if (!fio_ccd_open(gui, false, file_name, retstat, file, status)) return;
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(file.stream, r);
  };

  std::array<unsigned char, kHeader> header{};
  if (!fio_ccd_header(file, header.data(), kHeader, retstat, status)) return;
  const FioBytes view(header.data(), header.size(), false);
  // The type code starts at 3 because the older layout reads none, and 3 selects the unsigned
  // 2-byte entry of kTypes.
  std::int16_t width = 0, height = 0, code = 3, rows34 = 0, total_rows = 0;
  std::int32_t frames = 0, rows664 = 0;
  view.get_i16(42, width);
  view.get_i16(656, height);
  view.get_i32(1446, frames);
  int ny = height;
  if (frames != 0) {
    view.get_i16(108, code);
  } else {
    // The older layout: no frame count, 2-byte unsigned pixels.
    view.get_i16(34, rows34);
    ny = rows34;
    // With -1 here the rows per frame come from the 32-bit field at 664, and the height field
    // counts the rows of all frames together: 1024 rows in total at 256 per frame give 4 frames.
    // Any other value is itself the row count, and the frame count stays 0, which is later taken
    // as 1.
    if (rows34 == -1) {
      view.get_i32(664, rows664);
      total_rows = height;
      ny = rows664;
      // Rejecting 0 here also protects the division by the row count below.
      if (ny < 1) {
        close();
        fio_image_refused(file.path, "its header gives no image height (" + IO_ITOC(ny) + ")",
                          status);
        return;
      }
      frames = total_rows / ny;
    }
  }
  fio_ccd_size_line(width, ny, status);
  // The code indexes kTypes further down, so no other value may get past this point.
  if (code < 0 || code > 3) {
    close();
    fio_image_refused(file.path,
                      "its data type code " + IO_ITOC(code) + " is not known (0 to 3 are)", status);
    return;
  }
  // Must stay in step with kTypes, whose first two entries are 4 bytes wide and last two 2 bytes.
  const int element = code <= 1 ? 4 : 2;
  if (!fio_ccd_fits(file, kHeader, width, ny, element, xmaxdat, ymaxdat, status)) return close();
  // Frames that lie in the file only: a count past the end is cut.
  const std::int64_t frame_bytes = static_cast<std::int64_t>(width) * ny * element;
  const std::int64_t in_file = (file.file_size - kHeader) / frame_bytes;
  const int count = static_cast<int>(std::min<std::int64_t>(std::max(frames, 1), in_file));
  int& saved = FIO_CCD_STATE.princeton_image;
  if (!fio_ccd_frame(gui, file.path, frames, count, saved, status)) return close();

  static constexpr FioCcdPixels kTypes[] = {FioCcdPixels::kReal, FioCcdPixels::kU32,
                                            FioCcdPixels::kI16, FioCcdPixels::kU16};
  const std::int64_t first = kHeader + static_cast<std::int64_t>(saved - 1) * frame_bytes;
  fio_ccd_read(file.stream, kTypes[code], false, true, width, ny, first, xmaxdat, ymaxdat,
               variances_exist, file_name, retstat, xnumdat, ynumdat, x_axis, y_axis, data,
               variances, title, xlabel, ylabel, zlabel, status);
  close();
}
