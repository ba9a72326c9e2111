// The text writers' shared pieces (see fio_rounded_field.h).
#include "fio_rounded_field.h"

#include <cmath>
#include <vector>

#include "fio_fields.h"
#include "io.h"

// Infinities, NaN and huge values become asterisks before the cast, because converting a double
// outside the range of long long is undefined. The limit of 1e18 lies well inside that range. A
// negative width gives an empty field there.
std::string fio_field_rounded(double value, int width) {
  // Beyond 1e18 no field of a text format could hold the number anyway.
  constexpr double kLimit = 1.0e18;
  const double rounded = std::round(value);
  if (!std::isfinite(rounded) || std::fabs(rounded) >= kLimit)
    return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  return fio_field_i(static_cast<long long>(rounded), width);
}

bool fio_ask_text_output(std::string& name, int& status) {
  IO_WRITE("Enter name of output file", status);
  fio_ask_text_output_name(name, status);
  return fio_may_write_output(false, name, status);
}

bool fio_open_text_output(std::string& name, std::optional<FioReplacement>& out, int& retstat,
                          int& status) {
  // The first true lets a failed open ask for the name again; the last one says that the name has
  // already been asked.
  fio_open_text_replacement(true, 17, name, out, retstat, status, true);
  return retstat == 0 && status == kStatusGood;
}

void fio_ask_row_or_column(int xstrelm, int ystrelm, int xendelm, int yendelm, bool& rows,
                           int& row, int& column, int& status) {
  static const std::vector<std::string> kError = {"Enter an integer within given range"};
  IO_INPL(true, 0, 1, true, "OUTPUT ROWS", 1,
          {"\"YES\" to output a row of data, \"NO\" for a column"}, 1, {"Enter \"YES\" or \"NO\""},
          rows, status);
  // After an escape row and column keep their old values.
  if (status != kStatusGood) return;
  if (rows) {
    // The number may be left from an earlier, larger region: row 300 with a region of rows 1 to
    // 100 is proposed as 1, so the default always lies within the limits given to the question.
    if (row < ystrelm || row > yendelm) row = ystrelm;
    IO_INPI(true, ystrelm, yendelm, true, "NUMBER OF ROW TO OUTPUT", 1,
            {"Enter number of row to be output to file"}, 1, kError, row, status);
  } else {
    if (column < xstrelm || column > xendelm) column = xstrelm;
    IO_INPI(true, xstrelm, xendelm, true, "NUMBER OF COLUMN TO OUTPUT", 1,
            {"Enter number of column to be output to file"}, 1, kError, column, status);
  }
}
