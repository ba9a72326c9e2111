// The CURVINO X/Y curve file and the 1-D output form.
//
//   title
//   X label
//   value label
//   N (I11), followed by " Errors" when the points carry errors
//   one point a line: X and value (1PE14.7 each, one blank between); with
//   errors X, value, 0 and the error
#pragma once

#include <string>
#include <string_view>

// What FIO_OUT_CURVINO remembers for the rest of the run.
struct FioCurvinoState {
  bool output_rows = true;
  int row = 1;
  int column = 1;
  // The file FIO_IN_CURVINO last asked for, read or not.
  std::string input_name;
};
extern FioCurvinoState FIO_CURVINO_STATE;

// The common start of the one-row writers: false (STATUS set, POS recorded)
// on a bad entry or XMAXDAT / YMAXDAT below 1 (180001 / 180002).  Otherwise
// RETSTAT 0 and the remembered choice fitted to the region XSTRELM..XENDELM,
// YSTRELM..YENDELM: a region one column wide gives a column, one row high a
// row, and a row or column outside it the first.
bool fio_start_1d_output(const char* pos, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, FioCurvinoState& state, int& retstat,
                         int& status);

// The graphical choice: unless ALREADY_CHOSEN, the name proposed from
// INPUT_FILE with EXTENSION (DEFAULT_NAME when nothing is left) and the form
// FIO_INP_1DOUT.  False and a good status when the form did not end with
// O.K.: RETSTAT -1 after CANCEL, 1 after any other end.
bool fio_choose_1d_graphically(std::string_view input_file, bool already_chosen,
                               std::string_view extension, std::string_view default_name,
                               int xstrelm, int ystrelm, int xendelm, int yendelm,
                               FioCurvinoState& state, std::string& output_file, int& retstat,
                               int& status);

// Reads a CURVINO file as one row: at most MAX_POINTS points (more declared
// gives a warning), X the first and VALUES the second number of each data
// line (0.0 where a line lacks them or they are no numbers), XPIXSIZE
// X(2) - X(1) (as it came with fewer than two points), with VARIANCES_EXIST
// each variance equal to its value.  The file is asked for at the console
// unless GRAPHICAL.  Every line is read whole, however long (the title and
// labels keep at most 256 bytes of theirs; a UTF-8 byte-order mark before
// the title is skipped).  RETSTAT 0 read; the opening's code, or 1 for a
// file without a count line, a count that is no integer, no point read or
// a line longer than kIoTextLineLimit (refused naming the line,
// fio_line_too_long), and then nothing else changes.  Status 180001 for
// MAX_POINTS below 1.
void FIO_IN_CURVINO(bool graphical, int max_points, bool variances_exist, std::string& file_name,
                    int& retstat, int& number, float* x, float* values, float* variances,
                    std::string& title, std::string& xlabel, std::string& zlabel,
                    float& xpixsize, int& status);

// Writes one row or column of the region XSTRELM..XENDELM, YSTRELM..YENDELM
// (1-based) to a CURVINO file: at the console (name, "OUTPUT ROWS", the row
// or column number), through the form FIO_INP_1DOUT when GRAPHICAL, or to
// OUTPUT_FILE with the remembered choice when GRAPHICAL and ALREADY_CHOSEN.
// A region one column wide writes a column, one row high a row.  RETSTAT 0
// written, -1 form cancelled (status good), else the opening's code.  A
// failed write gives status 181010.  Status 180001 / 180002 for XMAXDAT /
// YMAXDAT below 1.
void FIO_OUT_CURVINO(bool graphical, std::string_view input_file, bool already_chosen,
                     int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                     const float* x_axis, const float* y_axis, const float* data,
                     const float* variances, std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                     std::string& output_file, int& retstat, int& status);

// The form "OUTPUT FILE NAME AND" / "ROW OR COLUMN TO OUTPUT": the output
// file name, rows or columns, the row (YSTRELM..YENDELM) and the column
// (XSTRELM..XENDELM).  CANCEL gives the user escape and changes nothing.
void FIO_INP_1DOUT(int xstrelm, int ystrelm, int xendelm, int yendelm, std::string& output_file,
                   bool& output_rows, int& row, int& column, int& status);
