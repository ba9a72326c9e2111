// The 3CAM powder-pattern writer (see fio_powder_text.h).
#include <string>

#include "fio_fields.h"
#include "fio_powder_text.h"
#include "fio_rounded_field.h"
#include "io.h"

FioPowderTextState FIO_POWDER_TEXT_STATE;

void FIO_OUT_3CAM(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data,
                  const float* /*variances*/, std::string_view title,
                  std::string_view /*xlabel*/, std::string_view /*ylabel*/,
                  std::string_view /*zlabel*/, bool /*variances_exist*/, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_3CAM V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);

  constexpr int kUnit = 17;
  FioPowderTextState& state = FIO_POWDER_TEXT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(state.cam_file);
  std::optional<FioReplacement> out;
  // Every answer is in before the file is opened: a failed open costs no
  // more answers than were given.
  if (!fio_ask_text_output(state.cam_file, status)) return;
  fio_ask_row_or_column(xstrelm, ystrelm, xendelm, yendelm, state.cam_rows, state.cam_row,
                        state.cam_column, status);
  if (status != kStatusGood) return;
  int retstat = 0;
  if (!fio_open_text_output(state.cam_file, out, retstat, status)) return;
  const bool rows = state.cam_rows;

  const int first = rows ? xstrelm : ystrelm, last = rows ? xendelm : yendelm;
  const float* axis = rows ? x_axis : y_axis;
  const double start = axis[first - 1], end = axis[last - 1];
  const int n = last - first + 1;
  // One point has no step: 0.0 is written.
  const double step = n > 1 ? (end - start) / (n - 1) : 0.0;
  int write_status = kStatusGood;
  IO_WRITE_FILE(kUnit, io_trim(title), write_status);
  IO_WRITE_FILE(kUnit, "", write_status);
  IO_WRITE_FILE(kUnit, fio_field_g(start, 15, 8) + fio_field_g(end, 15, 8) + fio_field_g(step, 15, 8),
                write_status);
  for (int i = first; i <= last; ++i) {
    const std::size_t at =
        rows ? static_cast<std::size_t>(state.cam_row - 1) * static_cast<std::size_t>(xmaxdat) +
                   static_cast<std::size_t>(i - 1)
             : static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(xmaxdat) +
                   static_cast<std::size_t>(state.cam_column - 1);
    IO_WRITE_FILE(kUnit, fio_field_rounded(data[at], 12), write_status);
  }
  if (rows) ++state.cam_row;
  else ++state.cam_column;
  if (!fio_commit_text_replacement(kUnit, write_status == kStatusGood, *out, status))
    st_set(status, kFioBase + 1010, kPos);
}
