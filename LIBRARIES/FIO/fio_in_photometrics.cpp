// Photometrics CCD input (".pmi").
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

// Loads one frame of 2-byte unsigned pixels from a CCD file into DATA. Control runs from opening
// the file through the fixed header, the size check and the choice of a frame to fio_ccd_read,
// which gets the byte position of that frame. The order matters, since the header supplies the
// sizes from which the frame positions are computed. The frame number is kept in FIO_CCD_STATE, so
// it outlives the call.
void FIO_IN_PHOTOMETRICS(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                         std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                         float* x_axis, float* y_axis, float* data, float* variances,
                         std::string& title, std::string& xlabel, std::string& ylabel,
                         std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_PHOTOMETRICS V0.11";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  FioCcdOpen file;
  if (!fio_ccd_open(gui, true, file_name, retstat, file, status)) return;
  auto close = [&]() {
    int r = 0;
    FIO_FILECLOSEC(file.stream, r);
  };

  constexpr int kHeader = 172;
  std::array<unsigned char, kHeader> header{};
  if (!fio_ccd_header(file, header.data(), kHeader, retstat, status)) return;
  const FioBytes view(header.data(), header.size(), false);
  std::int16_t length = 0, width = 0, height = 0, frames = 0;
  view.get_i16(4, length);
  view.get_i16(12, width);
  view.get_i16(14, height);
  // These are the last two bytes of the fixed header, so a smaller kHeader would lose the frame
  // count.
  view.get_i16(170, frames);
  fio_ccd_size_line(width, height, status);
  // The first frame begins at the header length, which must lie past the
  // fixed header: a shorter one would take header bytes for pixels.
  if (length < kHeader) {
    close();
    fio_image_refused(file.path,
                      "its header gives a header length of " + IO_ITOC(length) +
                          " bytes, which does not lie past its fixed header of " +
                          std::to_string(kHeader) + " bytes",
                      status);
    return;
  }
  if (!fio_ccd_fits(file, length, width, height, 2, xmaxdat, ymaxdat, status)) return close();
  // Frames that lie in the file only.
  const std::int64_t frame_bytes = static_cast<std::int64_t>(width) * height * 2;
  // Whole frames only: 512 * 512 pixels make 524288 bytes, so a file of 1100000 bytes with a
  // header length of 172 holds 2, and a header claiming 5 frames is cut to 2. A claimed count of 0
  // or less is taken as 1.
  const std::int64_t in_file = (file.file_size - length) / frame_bytes;
  const int count = static_cast<int>(std::min<std::int64_t>(std::max<int>(frames, 1), in_file));
  int& saved = FIO_CCD_STATE.photometrics_image;
  if (!fio_ccd_frame(gui, file.path, frames, count, saved, status)) return close();
  // Frames are numbered from 1, so frame 2 of that example starts at 172 + 524288 = 524460.
  const std::int64_t first = length + static_cast<std::int64_t>(saved - 1) * frame_bytes;
  fio_ccd_read(file.stream, FioCcdPixels::kU16, false, true, width, height, first, xmaxdat,
               ymaxdat, variances_exist, file_name, retstat, xnumdat, ynumdat, x_axis, y_axis,
               data, variances, title, xlabel, ylabel, zlabel, status);
  close();
}
