// The PDS powder-scan writer (see fio_pds.h).
#include "fio_pds.h"

#include <cmath>
#include <string>

#include "fio_fields.h"
#include "fio_rounded_field.h"
#include "io.h"

FioPdsState FIO_PDS_STATE;

void FIO_OUT_PDS(float scale, std::string_view title, float start, float step, int dimension,
                 int n, const float* second, const float* first, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_PDS V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (dimension < 1) return st_set(status, kFioBase + 1, kPos);
  if (n < 1 || n > dimension) return st_set(status, kFioBase + 5, kPos);

  constexpr int kUnit = 17;
  std::optional<FioReplacement> out;
  int retstat = 0;
  // A name refused is not offered next time: the one before it is.
  const IoOfferedName offered(FIO_PDS_STATE.file_name);
  if (!fio_ask_text_output(FIO_PDS_STATE.file_name, status) ||
      !fio_open_text_output(FIO_PDS_STATE.file_name, out, retstat, status))
    return;

  constexpr double kDegrees = 180.0 / 3.14159265358979323846;
  const double start_deg = start * kDegrees, step_deg = step * kDegrees;
  const double end_deg = (start + static_cast<double>(n - 1) * step) * kDegrees;
  // Every line's write is checked: a full disk shows at any line.
  int write_status = kStatusGood;
  IO_WRITE_FILE(kUnit, title, write_status);
  IO_WRITE_FILE(kUnit, "   Start     Step      End     Monitor", write_status);
  IO_WRITE_FILE(kUnit,
                fio_field_f(start_deg, 9, 3) + fio_field_f(step_deg, 9, 3) +
                    fio_field_f(end_deg, 9, 3) + "        1.0",
                write_status);
  const double divisor = 100.0 * static_cast<double>(scale);
  // Values too wide for their field come out as asterisks: the user is
  // told, with the largest value that was written.
  bool overflow = false;
  float largest = second[0];
  for (int block = 0; block < n; block += 10) {
    std::string fixed, whole;
    for (int k = block; k < block + 10; ++k) {
      // The last block is padded with zeros in both lines.
      const bool in = k < n;
      fixed += fio_field_f(in ? first[k] / divisor : 0.0, 8, 4);
      whole += fio_field_rounded(in ? 100.0 * second[k] : 0.0, 8);
      if (in && !(second[k] <= largest)) largest = second[k];
    }
    if (fixed.find('*') != std::string::npos || whole.find('*') != std::string::npos)
      overflow = true;
    IO_WRITE_FILE(kUnit, fixed, write_status);
    IO_WRITE_FILE(kUnit, whole, write_status);
  }
  IO_WRITE_FILE(kUnit, "   -1000", write_status);
  IO_WRITE_FILE(kUnit, "  -10000", write_status);
  if (!fio_commit_text_replacement(kUnit, write_status == kStatusGood, *out, status))
    return st_set(status, kFioBase + 1010, kPos);
  if (overflow) {
    IO_WRITE("WARNING: Values too large for the PDS format were written as asterisks", status);
    std::string value = io_trim(fio_field_g(largest, 14, 7));
    value.erase(0, value.find_first_not_of(' '));
    IO_WRITE("         (the largest value written is " + value + ")", status);
  }
}
