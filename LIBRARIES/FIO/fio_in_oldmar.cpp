// The older MAR image-plate form: header record, rows of 2-byte pixels (or
// a packed image) and the overload table.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fio_byteorder.h"
#include "fio_mar.h"
#include "fio_streams.h"
#include "internal/fio_mar_shared.h"
#include "io.h"

namespace {

// The widest row the form knows (and the header record's length with it).
constexpr int kMaxRow = 3450;
constexpr std::int64_t kDateOffset = 100;
constexpr int kDateLength = 24;
constexpr int kTitleLength = 80;
// Elements per block read of the unpacked rows.
constexpr int kBlockElements = 1 << 18;

}  // namespace

void FIO_IN_OLDMAR(bool packed, int stream_id, std::int64_t file_size, bool swap, int nx,
                   int xmaxdat, int ymaxdat, std::string& title, int& retstat, int& xnumdat,
                   int& ynumdat, float* data, float& distance, std::string& why, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_OLDMAR V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);
  retstat = 1;
  const bool big_endian = swap != fio_host_big_endian();
  auto header_failure = [&]() { why = kFioMarHeaderFault; };
  if (nx < 1 || nx > kMaxRow) return header_failure();

  const int record = 2 * nx;
  std::vector<unsigned char> header(static_cast<std::size_t>(record));
  int ret = 0, done = 0;
  FIO_FILEPREADC(stream_id, 0, record, record, kFioSwapNone, ret, done, header.data());
  if (ret != 0 || done != record) {
    why = kFioMarHeaderCut;
    return;
  }
  const FioBytes head(header.data(), header.size(), big_endian);
  std::int32_t ny = 0, count = 0;
  float wavelength = 0.0f, dist_mm = 0.0f, phi0 = 0.0f, phi1 = 0.0f;
  std::string_view date;
  // A record too short for the fields read is no header of this form.
  if (!head.get_i32(4, ny) || !head.get_i32(16, count) || !head.get_f32(76, wavelength) ||
      !head.get_f32(80, dist_mm) || !head.get_f32(84, phi0) || !head.get_f32(88, phi1) ||
      !head.get_text(kDateOffset, kDateLength, date))
    return header_failure();
  if (ny < 1 || count < 0) {
    why = "its header describes no image (" + IO_ITOC(ny) + " rows, " + IO_ITOC(count) +
          " overloaded pixels)";
    return;
  }
  fio_mar_size_line(nx, ny, count, status);

  // Every part of the file lies inside it before anything is read.
  const std::int64_t total = static_cast<std::int64_t>(nx) * ny;
  const std::int64_t table_offset = packed ? record : record * (static_cast<std::int64_t>(ny) + 1);
  const std::int64_t table_bytes = static_cast<std::int64_t>(count) * 8;
  if (table_offset + table_bytes > file_size) {
    why = packed || table_offset <= file_size
              ? kFioMarTableCut
              : "the file is shorter than the image its header describes";
    return;
  }
  std::vector<FioMarOverload> table;
  if (!fio_mar_read_overloads(stream_id, table_offset, count, big_endian, table)) {
    why = kFioMarTableUnread;
    return;
  }

  const int xn = std::min(nx, xmaxdat), yn = std::min(ny, ymaxdat);
  fio_mar_header_lines(date, dist_mm, wavelength, phi0, phi1, status);
  if (packed) {
    // The packed image is searched from the end of the date.
    FIO_FILEPREADC(stream_id, kDateOffset + kDateLength, 0, 0, kFioSwapNone, ret, done, nullptr);
    int pck_ret = 0;
    FIO_IN_PCKC(stream_id, xmaxdat, ymaxdat, nx, ny, pck_ret, data, why, status);
    if (status != kStatusGood || pck_ret != 0) return;
  } else {
    std::vector<std::int16_t> buffer(kBlockElements);
    int xs = 0, ys = 0;
    FIO_INP_2DI2(stream_id, swap, false, false, false, false, nx, ny, 1, 1, xn, yn, 1, 1,
                 record + 1, kBlockElements, buffer.data(), xmaxdat, ymaxdat, xs, ys, data,
                 status);
    if (status != kStatusGood || xs < 1 || ys < 1) {
      why = "its rows of pixels cannot be read";
      return;
    }
  }
  fio_mar_apply_overloads(table, nx, total, xn, yn, xmaxdat, false, data, status);
  fio_mar_bigger_lines(nx, ny, xmaxdat, ymaxdat, status);

  title = io_cut(io_trim(title) + " " + std::string(date), kTitleLength);
  distance = dist_mm / 1000.0f;
  xnumdat = xn;
  ynumdat = yn;
  retstat = 0;
}
