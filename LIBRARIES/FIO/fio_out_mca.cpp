// The MCA spectrum writer (see fio_powder_text.h).
#include <string>

#include "fio_fields.h"
#include "fio_powder_text.h"
#include "fio_rounded_field.h"
#include "io.h"
#include "ma.h"

namespace {

// 1PG12.5: the fixed form where G gives one, else one digit before the point.
std::string g_scaled(double value) {
  const std::string g = fio_field_g(value, 12, 5);
  return g.find('E') == std::string::npos ? g : fio_field_1pe(value, 12, 5);
}

}  // namespace

void FIO_OUT_MCA(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_MCA V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);

  constexpr int kUnit = 17;
  FioPowderTextState& state = FIO_POWDER_TEXT_STATE;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(state.mca_file);
  std::optional<FioReplacement> out;
  if (!fio_ask_text_output(state.mca_file, status)) return;

  float minimum = 0.0f, maximum = 0.0f;
  MA_RMINMAX(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum, status);
  IO_WRITE("INFO: Minimum data value = " + g_scaled(minimum), status);
  IO_WRITE("INFO: Maximum data value = " + g_scaled(maximum), status);
  IO_INPR(false, 0.0f, 0.0f, true, "SCALING (DIVISION) CONSTANT", 1,
          {"Enter scaling value by which all data values will be divided"}, 1,
          {"Enter real number"}, state.mca_constant, status);
  if (status != kStatusGood) return;
  // Opened once every answer is in.
  int retstat = 0;
  if (!fio_open_text_output(state.mca_file, out, retstat, status)) return;
  // A constant of 0 would make every value infinite: they go out as they are.
  double divisor = state.mca_constant;
  if (divisor == 0.0) {
    IO_WRITE("WARNING: Scaling constant 0: the values are written undivided", status);
    divisor = 1.0;
  }

  int write_status = kStatusGood;
  std::string line;
  int on_line = 0;
  for (int y = ystrelm; y <= yendelm; ++y) {
    for (int x = xstrelm; x <= xendelm; ++x) {
      const float value = data[static_cast<std::size_t>(y - 1) * static_cast<std::size_t>(xmaxdat) +
                               static_cast<std::size_t>(x - 1)];
      line += fio_field_f(value / divisor, 10, 3);
      if (++on_line == 8) {
        IO_WRITE_FILE(kUnit, line, write_status);
        line.clear();
        on_line = 0;
      }
    }
  }
  if (on_line > 0) IO_WRITE_FILE(kUnit, line, write_status);
  if (!fio_commit_text_replacement(kUnit, write_status == kStatusGood, *out, status))
    st_set(status, kFioBase + 1010, kPos);
}
