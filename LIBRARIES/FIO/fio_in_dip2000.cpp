// MAC Science DIP-2000 image-plate input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_input.h"
#include "fio_imageplate.h"
#include "io.h"
#include "ma.h"

// Reads a headerless square image of 2500 by 2500 two-byte pixels, stored one row to a record. The
// part that fits the caller's arrays is checked against the file size, read whole into a byte
// buffer and then converted, so a short or unreadable file leaves data as it was.
// FIO_DIP2000_STATE carries the file name and the byte-order answer from one call to the next.
FioDip2000State FIO_DIP2000_STATE;

namespace {

constexpr int kSide = 2500;
constexpr int kRecordBytes = 2 * kSide;

}  // namespace

void FIO_IN_DIP2000(int xmaxdat, int ymaxdat, bool& variances_exist, int& xnumdat,
                    int& ynumdat, float* x_axis, float* y_axis, float* data, float* variances,
                    std::string& title, std::string& xlabel, std::string& ylabel,
                    std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_DIP2000 V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  FioDip2000State& s = FIO_DIP2000_STATE;

  IoDirectFile unit;
  std::string path;
  for (;;) {
    IO_INPC(true, "DATA FILE NAME", 1, {"Name of file containing data set"}, 1,
            {"Unacceptable input"}, 11, s.file_name, status);
    if (status != kStatusGood) return;
    int trans = 0;
    IO_TRANS_PATH(s.file_name, trans, path, status);
    if (status != kStatusGood) return;
    if (trans == 0 && unit.open(path, IoDirectFile::Access::kRead)) break;
    if (io_open_failed_in_script(s.file_name, status)) return;
    io_retype_name("Error in opening file, Please retype name", status);
  }
  // From here the translated path replaces the name as typed; the messages and the title below use
  // it.
  s.file_name = path;
  IO_INPL(true, 0, 1, true, "PERFORM BYTE SWAPPING", 1,
          {"\"YES\" if the byte order needs to be changed"}, 1, {"Enter \"YES\" or \"NO\""},
          s.swap, status);
  if (status != kStatusGood) return;

  const int xn = std::min(xmaxdat, kSide), yn = std::min(ymaxdat, kSide);
  // Every record wanted is in the file before anything is stored.
  const std::int64_t size = unit.size();
  // The last row needs just its first xn pixels, not a full record: xn = 1000 and yn = 2 need 5000
  // + 2000 = 7000 bytes.
  const std::int64_t needed = static_cast<std::int64_t>(yn - 1) * kRecordBytes + 2 * xn;
  if (size < needed) {
    // The first record that is not complete, counted from 1: a file of 12000 bytes holds two whole
    // records, so record 3 is named.
    const std::int64_t record = std::max<std::int64_t>(size, 0) / kRecordBytes + 1;
    unit.close();
    fio_image_refused(s.file_name,
                      "the file ends before record " + IO_ITOC(static_cast<int>(record)) +
                          " of 5000 bytes",
                      status);
    return;
  }
  // Without swapping this is the machine's own order, with swapping the opposite one.
  const bool big_endian = s.swap != fio_host_big_endian();
  std::vector<unsigned char> rows(static_cast<std::size_t>(yn) * 2 * xn);
  for (int j = 1; j <= yn; ++j) {
    unsigned char* row = rows.data() + static_cast<std::size_t>(j - 1) * 2 * xn;
    if (unit.read_record(j, kRecordBytes, row, 2 * static_cast<std::size_t>(xn)) !=
        2 * static_cast<std::size_t>(xn)) {
      unit.close();
      fio_image_refused(s.file_name, "its record " + IO_ITOC(j) + " cannot be read", status);
      return;
    }
  }
  unit.close();
  for (int j = 1; j <= yn; ++j) {
    const unsigned char* row = rows.data() + static_cast<std::size_t>(j - 1) * 2 * xn;
    float* to = data + ma_index(1, j, xmaxdat);
    for (int i = 0; i < xn; ++i) {
      const auto v = static_cast<std::int16_t>(fio_load_u16(row + 2 * i, big_endian));
      // Negative words carry the strong pixels at a coarser step of 256: 32767 stays as it is, -1
      // becomes 33024 and -32768 becomes 8421376. These results are whole numbers below 2^24, so a
      // float holds them exactly.
      to[i] = v >= 0 ? static_cast<float>(v) : 32768.0f - 256.0f * static_cast<float>(v);
    }
  }
  fio_pixel_axes(xn, yn, x_axis, y_axis, xlabel, ylabel, zlabel);
  title = fio_file_title(s.file_name);
  if (variances_exist && variances != nullptr)
    MA_RCOPY(xmaxdat, ymaxdat, data, 1, 1, xn, yn, xmaxdat, ymaxdat, variances, status);
  xnumdat = xn;
  ynumdat = yn;
}
