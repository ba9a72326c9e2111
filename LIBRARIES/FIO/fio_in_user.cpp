// Data typed at the keyboard (see fio_spread.h).
#include <string>
#include <vector>

#include "fio_spread.h"
#include "io.h"

// Builds a one-row data set from values typed at the prompt. Values go into data in order until a
// prompt returns a bad status, as the user escape gives, or xmaxdat is reached; then the axes and
// labels are set. A second loop overwrites single values in place, so the counts and axes need no
// further change.
void FIO_IN_USER(int xmaxdat, int ymaxdat, bool /*variances_exist*/, int& xnumdat, int& ynumdat,
                 float* x_axis, float* y_axis, float* data, float* /*variances*/,
                 std::string& title, std::string& xlabel, std::string& ylabel,
                 std::string& zlabel, int& status) {
  constexpr const char* kPos = "Subroutine FIO_IN_USER V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kFioBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kFioBase + 2, kPos);

  IO_WRITE(" ", status);
  IO_WRITE("INFO: Continue entering numbers as required, then use \"USER ESCAPE\"", status);
  IO_WRITE("INFO: \"USER ESCAPE\" is double backslash: \\\\", status);
  int n = 0;
  while (n < xmaxdat) {
    float value = 0.0f;
    IO_INPR(false, 0.0f, 0.0f, false, "ENTER DATA VALUE", 3,
            {"Enter numbers as required for the data. To finish entering",
             "numbers use \"USER ESCAPE\". User escape is now double", "backslash (\\\\)"},
            1, {"Enter valid real value, or \"USER ESCAPE\""}, value, status);
    // Whatever bad status ends the entry is cleared, so the caller sees success; the value of that
    // prompt is not stored.
    if (status != kStatusGood) {
      // The escape is the normal end of the values.
      st_reset(status);
      break;
    }
    data[n++] = value;
  }
  IO_WRITE(" ", status);
  xnumdat = n;
  ynumdat = 1;
  for (int i = 1; i <= n; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  y_axis[0] = 1.0f;
  title = "User Entered Data";
  xlabel = "Arbitrary";
  ylabel = "Undefined";
  zlabel = "Intensity";

  // Corrections; 0 or the user escape ends them, the values kept.
  int point = 0;
  // With no values entered the loop is skipped, as there is no point to change.
  while (n > 0) {
    IO_INPI(true, 0, n, true, "DATA VALUE TO CHANGE (O = quit)", 1,
            {"Enter number of data point to change"}, 1, {"Enter valid integer in given range"},
            point, status);
    if (status != kStatusGood) {
      st_reset(status);
      break;
    }
    if (point == 0) break;
    IO_INPR(false, 0.0f, 0.0f, true, "ENTER NEW DATA VALUE", 1,
            {"Input intensity value for data point"}, 1, {"Enter valid real value"},
            data[point - 1], status);
    if (status != kStatusGood) {
      st_reset(status);
      break;
    }
    // Offers the following point as the next default, wrapping at the end: with n = 5, 4 gives 5
    // and 5 gives 1.
    point = point == n ? 1 : point + 1;
  }
}
