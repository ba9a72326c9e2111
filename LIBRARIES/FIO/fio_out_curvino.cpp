// The CURVINO writer and the 1-D output form (see fio_curvino.h).
#include <cmath>
#include <optional>
#include <string>

#include "fio_curvino.h"
#include "fio_fields.h"
#include "fio_gui_output.h"
#include "fio_replace.h"
#include "fio_rounded_field.h"
#include "gs.h"
#include "io.h"

// Writes one row or one column of a 2-D region as text, and holds the entry checks and the form
// that a 1-D writer goes through first. The path is fixed: check the sizes and the remembered
// choice, get the file name and the row or column by form or by prompts, open the output, write
// four header lines and the points, then commit. The state outlives the call, and its row or
// column number moves on by one with each output, so repeated calls step through the region. A
// retstat of -1 means the user declined.
FioCurvinoState FIO_CURVINO_STATE;

namespace {

constexpr int kUnit = 17;

// The 1PE14.7 form, 14 characters with seven decimals: 1.5 becomes 1.5000000E+00 with one blank in
// front.
std::string number(double value) { return fio_field_1pe(value, 14, 7); }

}  // namespace

// Brings the remembered choice into line with the region before anything is asked. On false the
// status tells why and retstat is left as it was; on true retstat is 0, which the writers then
// rely on as their "no failure yet".
bool fio_start_1d_output(const char* pos, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, FioCurvinoState& state, int& retstat,
                         int& status) {
  if (st_bad_entry(status, pos)) return false;
  if (xmaxdat < 1) {
    st_set(status, kFioBase + 1, pos);
    return false;
  }
  if (ymaxdat < 1) {
    st_set(status, kFioBase + 2, pos);
    return false;
  }
  // A region one element wide would give a row of a single point, so the column is taken, and the
  // reverse for one element high. A single pixel meets the first test and goes out as a column; a
  // wider region keeps the remembered direction.
  if (xstrelm == xendelm) state.output_rows = false;
  else if (ystrelm == yendelm) state.output_rows = true;
  // The number may stem from another region or have been stepped past the end: after row 10 of
  // rows 1 to 10 it is 11, and the next output starts again at row 1.
  if (state.row < ystrelm || state.row > yendelm) state.row = ystrelm;
  if (state.column < xstrelm || state.column > xendelm) state.column = xstrelm;
  retstat = 0;
  return true;
}

// True means the caller may open output_file. On false nothing has been opened, and retstat
// separates the user's refusal (-1) from a failed form (1).
bool fio_choose_1d_graphically(std::string_view input_file, bool already_chosen,
                               std::string_view extension, std::string_view default_name,
                               int xstrelm, int ystrelm, int xendelm, int yendelm,
                               FioCurvinoState& state, std::string& output_file, int& retstat,
                               int& status) {
  // A name chosen beforehand (a file of a series, named after its image,
  // which the series keeps off its input files) is asked about when another
  // file of the name is there.
  if (already_chosen) {
    if (fio_may_write_output(true, output_file, status)) return true;
    if (status == kStatusGood) retstat = -1;
    return false;
  }
  // Offered again after a NO, the form keeps the name given.
  if (!FIO_GUI_OUTPUT_STATE.offering_again || io_trim(output_file).empty())
    IO_OUTFILE(0, input_file, extension, default_name, output_file, status);
  // The status of IO_OUTFILE is not tested before this call: a bad one is met by the form's own
  // entry check and ends in the same place as a failure of the form.
  FIO_INP_1DOUT(xstrelm, ystrelm, xendelm, yendelm, output_file, state.output_rows, state.row,
                state.column, status);
  if (status == kStatusGood) {
    if (fio_may_write_output(true, output_file, status)) return true;
    // Kept at a question: nothing written, nothing failed.
    if (status == kStatusGood) retstat = -1;
    return false;
  }
  // CANCEL (in the form or in its file panel) is the user's choice, no
  // failure; any other end of the form is one.
  retstat = status == kStatusUserEscape ? -1 : 1;
  // Cleared only after retstat has been derived from it. A caller therefore sees a good status
  // after CANCEL and must go by the return value.
  st_reset(status);
  return false;
}

void FIO_INP_1DOUT(int xstrelm, int ystrelm, int xendelm, int yendelm, std::string& output_file,
                   bool& output_rows, int& row, int& column, int& status) {
  constexpr const char* kPos = "Subroutine FIO_INP_1DOUT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  GsFormBuilder f({"OUTPUT FILE NAME AND", "ROW OR COLUMN TO OUTPUT"},
                  {"This size form allows you to specifythe output file name",
                   "and whether to output a row or a column,", "and which row or column to output."});
  f.text("FILE NAME", kGsFieldOutputFile, output_file, "Enter name of file to contain data",
         "SELECT FILE TO CONTAIN DATA");
  f.logical("OUTPUT ROWS", output_rows, "Enter \"YES\" to output a row, \"NO\" to output a column",
            "OUTPUT ROWS (YES) OR COLUMNS (NO)");
  // Both numbers are asked for, though the answer to OUTPUT ROWS decides which one is used. The
  // limits are those of the region, the same ones fio_start_1d_output has already applied to the
  // defaults.
  f.integer("ROW NUMBER", ystrelm, yendelm, row, "Number of row to output",
            "NUMBER OF ROW TO OUTPUT");
  f.integer("COLUMN NUMBER", xstrelm, xendelm, column, "Number of column to output",
            "NUMBER OF COLUMN TO OUTPUT");
  f.show(status);
}

// Coordinates are 1-based and inclusive, and data lies row after row with xmaxdat values to a row.
// The variances share that layout and are read only when variances_exist is set.
void FIO_OUT_CURVINO(bool graphical, std::string_view input_file, bool already_chosen,
                     int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* x_axis, const float* y_axis, const float* data,
                     const float* variances, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                     std::string& output_file, int& retstat, int& status) {
  constexpr const char* kPos = "Subroutine FIO_OUT_CURVINO V0.1 ";
  FioCurvinoState& state = FIO_CURVINO_STATE;
  if (!fio_start_1d_output(kPos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, state,
                           retstat, status))
    return;
  // Stays empty until one of the open calls below is given it; the commit at the end dereferences
  // it without a test, so no path may get there unopened.
  std::optional<FioReplacement> out;
  if (graphical) {
    if (!fio_choose_1d_graphically(input_file, already_chosen, ".cvn", "curvino.cvn", xstrelm,
                                   ystrelm, xendelm, yendelm, state, output_file, retstat,
                                   status))
      return;
    fio_open_text_replacement(false, kUnit, output_file, out, retstat, status);
  } else {
    IO_OUTFILE(0, input_file, ".cvn", "curvino.cvn", output_file, status);
    // Opened once every answer is in.
    if (!fio_ask_text_output(output_file, status)) {
      if (status == kStatusGood) retstat = -1;  // kept at the question
      return;
    }
    fio_ask_row_or_column(xstrelm, ystrelm, xendelm, yendelm, state.output_rows, state.row,
                          state.column, status);
    if (status != kStatusGood) return;
    fio_open_text_output(output_file, out, retstat, status);
  }
  if (retstat != 0 || status != kStatusGood) return;

  const bool rows = state.output_rows;
  const int first = rows ? xstrelm : ystrelm, last = rows ? xendelm : yendelm;
  int write_status = kStatusGood;
  IO_WRITE_FILE(kUnit, io_trim(title), write_status);
  IO_WRITE_FILE(kUnit, io_trim(rows ? xlabel : ylabel), write_status);
  IO_WRITE_FILE(kUnit, io_trim(zlabel), write_status);
  // Both ends count, so elements 5 to 8 give 4. The word Errors announces the two further numbers
  // on each line.
  IO_WRITE_FILE(kUnit, fio_field_i(last - first + 1, 11) + (variances_exist ? " Errors" : ""),
                write_status);
  for (int i = first; i <= last; ++i) {
    // With xmaxdat 100, row 3 and i = 5 give 2 * 100 + 4 = 204; column 5 and i = 3 give the same
    // element. The factors are widened before multiplying so that a large image does not overflow
    // int.
    const std::size_t at =
        rows ? static_cast<std::size_t>(state.row - 1) * static_cast<std::size_t>(xmaxdat) +
                   static_cast<std::size_t>(i - 1)
             : static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(xmaxdat) +
                   static_cast<std::size_t>(state.column - 1);
    std::string line = number(rows ? x_axis[i - 1] : y_axis[i - 1]) + " " + number(data[at]);
    if (variances_exist)
      line.append(" ").append(number(0.0)).append(" ").append(
          number(std::sqrt(static_cast<double>(variances[at]))));
    IO_WRITE_FILE(kUnit, line, write_status);
  }
  // Reached only once the file was opened, so a cancelled or refused output leaves the number
  // where it was.
  if (rows) ++state.row;
  else ++state.column;
  // Called after a failed write too, with the outcome as its argument, so that the unit is dealt
  // with either way.
  if (!fio_commit_text_replacement(kUnit, write_status == kStatusGood, *out, status))
    st_set(status, kFioBase + 1010, kPos);
}
