// The keyboard image output: the "FILE FORMAT" menu of OUTPUT DATA.
//
// Writers take the image output arguments (the argument order of
// FIO_OUTPUT): FILE_NAME (the input file name, from which an output name is
// proposed); XMAXDAT, YMAXDAT; the region XSTRELM, YSTRELM, XENDELM,
// YENDELM (written whole; the caller keeps it inside the arrays); X_AXIS,
// Y_AXIS, DATA, VARIANCES; TITLE, XLABEL, YLABEL, ZLABEL; VARIANCES_EXIST;
// XPIXSIZE, YPIXSIZE; STATUS.  At a writer GUI leads and RETSTAT (0
// written, 1 not opened or cancelled, 2 writing failed) follows; the
// one-dimensional and spread-sheet writers add "already chosen" and the
// output file name (see FioOutputState).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Saved state of FIO_OUTPUT, kept for the run.
struct FioOutputState {
  std::string choice = "KYTRO STANDARD FORMAT";
  bool header_file = true;             // ".info" file beside binary output
  int tiff_bits = 16;                  // bits per pixel of TIFF output
  std::string output_name = "kytro.dat";  // 1-D, spread-sheet and TAVRO writers
  int retstat = 0;                     // the last writer's (above 0: no file written)
};
extern FioOutputState FIO_OUTPUT_STATE;

// The 19 items of the output "FILE FORMAT" menu and their help lines.
const std::vector<std::string>& fio_output_menu();
const std::vector<std::string>& fio_output_menu_help();

// Default limits of a writer's scaling range for data whose extremes
// MINIMUM and MAXIMUM (from IO_RMINMAX) may be infinite: an infinite
// extreme is replaced by the extreme of the finite values of the region
// (0 when it has none), and the result is kept within +/-1.7e38, the range
// the limit questions accept.
void fio_finite_extremes(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         const float* data, float& minimum, float& maximum);

// The writers' two lines on the data range: "INFO: Data minimum value = "
// and "INFO: Data maximum value = ", each with the value as G14.7.
void fio_range_lines(float minimum, float maximum, int& status);

// The output file NAME with a leading "~" expanded (IO_TRANS_PATH) into
// PATH; false when that fails, after "WARNING: Problem with file directory
// path (directory doesn't exist ?)" (the status then good unless the
// translation itself failed).
bool fio_output_path(const std::string& name, std::string& path, int& status);

// Asks the output format and runs its writer.  "CBF" writes "WARNING: NOT
// PRESENTLY AVAILABLE".  Status 180001 / 180002 for a
// dimension that is not positive (no menu).
void FIO_OUTPUT(std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                int xendelm, int yendelm, const float* x_axis, const float* y_axis,
                const float* data, const float* variances, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                bool variances_exist, float xpixsize, float ypixsize, int& status);
