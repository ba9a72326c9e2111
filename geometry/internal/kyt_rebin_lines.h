// Message lines shared by the re-binning routines: the progress count every
// 300 rows and the smallest polarisation factor met.
#pragma once

#include <cstdio>
#include <string>

#include "fio_fields.h"
#include "io.h"

namespace kyt_internal {

// The progress lines of a pass over NUM_ROWS rows: after every 300th row,
// "INFO: Number of rows treated = " with the count in 6 characters and the
// truncated percentage in 3.  TREATED is the number of rows done so far;
// the lines for the rows done since PREVIOUS are written.
inline void rows_progress(int previous, int treated, int num_rows, int& status) {
  for (int row = (previous / 300 + 1) * 300; row <= treated; row += 300) {
    char line[80];
    std::snprintf(line, sizeof line, "INFO: Number of rows treated = %6d (%3d%%)", row,
                  static_cast<int>(static_cast<float>(row) * 100.0f / static_cast<float>(num_rows)));
    IO_WRITE(line, status);
  }
}

// The closing lines of a pass with the polarisation correction.
inline void polarisation_lines(float minimum_factor, int& status) {
  IO_WRITE("", status);
  IO_WRITE("INFO: Minimum fractional intensity decrease owing to polarisation = " +
               fio_field_f(minimum_factor, 7, 4),
           status);
  IO_WRITE("INFO: (The reciprocal value is applied to the data.)", status);
}

}  // namespace kyt_internal
