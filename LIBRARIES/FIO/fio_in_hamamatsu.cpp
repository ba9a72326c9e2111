// Hamamatsu Photonics CCD input.
#include <array>
#include <cstdint>
#include <string>

#include "fio_byteorder.h"
#include "fio_ccd.h"
#include "fio_fields.h"
#include "fio_input.h"
#include "fio_streams.h"
#include "internal/fio_ccd_family.h"
#include "io.h"

// Reads one Hamamatsu CCD image into the caller's arrays. The first 128 bytes are read as a
// header, and its first two characters choose between two field layouts, which differ in where the
// size, offsets and pixel depth lie and in where the pixels begin. Size and start are checked
// against the file before the family's shared reader, fio_ccd_read, fills the data, axes and
// labels. Every exit after the header has been read closes the stream through the local close.
void FIO_IN_HAMAMATSU(bool gui, int xmaxdat, int ymaxdat, bool& variances_exist,
                      std::string& file_name, int& retstat, int& xnumdat, int& ynumdat,
                      float* x_axis, float* y_axis, float* data, float* variances,
                      std::string& title, std::string& xlabel, std::string& ylabel,
                      std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_HAMAMATSU V0.10";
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

  constexpr int kHeader = 128;
  // The "IM" form's fixed header, which the variable part follows.
  constexpr int kFixedIm = 64;
  std::array<unsigned char, kHeader> header{};
  if (!fio_ccd_header(file, header.data(), kHeader, retstat, status)) return;
  // The false selects little-endian decoding, whatever the byte order of the host.
  const FioBytes view(header.data(), header.size(), false);
  const bool im = header[0] == 'I' && header[1] == 'M';
  std::int16_t width = 0, height = 0, xoff = 0, yoff = 0, bits = 16, extra = 0, type = 0;
  // Without the "IM" mark the pixels start at byte 256, beyond the 128 bytes read here, and are
  // read as two-byte values.
  std::int64_t first = 256;
  bool two_byte = true;
  if (im) {
    view.get_i16(2, extra);
    view.get_i16(4, width);
    view.get_i16(6, height);
    view.get_i16(8, xoff);
    view.get_i16(10, yoff);
    view.get_i16(12, type);
    // Type 2 means two-byte pixels; every other type is read as one byte per pixel.
    two_byte = type == 2;
    bits = two_byte ? 16 : 8;
    // With a variable part of 20 bytes the pixels start at 64 + 20 = 84.
    first = kFixedIm + static_cast<std::int64_t>(extra);
  } else {
    view.get_i16(16, xoff);
    view.get_i16(18, yoff);
    view.get_i16(20, width);
    view.get_i16(22, height);
    view.get_i16(48, bits);
  }
  IO_WRITE("INFO: Image X-offset = " + fio_field_i(xoff, 5), status);
  IO_WRITE("INFO: Image Y-offset = " + fio_field_i(yoff, 5), status);
  IO_WRITE("INFO: Size of image = " + fio_field_i(width, 5) + " * " + fio_field_i(height, 5),
           status);
  IO_WRITE("INFO: Number of bits per pixel = " + fio_field_i(bits, 5), status);
  // The pixels of the "IM" form follow its fixed header of 64 bytes and the
  // variable part: a negative length would take header bytes for pixels.
  if (im && extra < 0) {
    close();
    fio_image_refused(file.path,
                      "its header gives its variable part a negative length (" +
                          IO_ITOC(extra) + " bytes): the pixels would begin inside its fixed "
                          "header of " + std::to_string(kFixedIm) + " bytes",
                      status);
    return;
  }
  // This has to come before the read, since width, height and start are still unchecked header
  // values.
  if (!fio_ccd_fits(file, first, width, height, two_byte ? 2 : 1, xmaxdat, ymaxdat, status))
    return close();
  fio_ccd_read(file.stream, two_byte ? FioCcdPixels::kU16 : FioCcdPixels::kU8, true, true, width,
               height, first, xmaxdat, ymaxdat, variances_exist, file_name, retstat, xnumdat,
               ynumdat, x_axis, y_axis, data, variances, title, xlabel, ylabel, zlabel, status);
  close();
}
