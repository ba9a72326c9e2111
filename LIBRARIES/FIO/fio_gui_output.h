// The graphical image output.
//
// FIO_GUI_OUTPUT asks the output format in the graphical menu "FILE
// FORMAT" (FIO_INP_OUTPUT, 15 buttons, help FIO_INP_OUTHELP) and has the
// region written by FIO_GUI_OUT, which runs the writer of the format with
// GUI true and turns the writer's return flag into a warning box: 1 "OUTPUT
// FILE COULD NOT BE OPENED", 2 "ERROR OCCURRED DURING FILE OUTPUT".  The
// file-series processing uses the two halves apart (FIO_INP_OUTPUT once,
// FIO_GUI_OUT for every file with CHOSEN true).
//
//   FIO_GUI_OUTPUT(file_name, xmax, ymax, 1, 1, xn, yn, x_axis, y_axis, data,
//                  var, title, xl, yl, zl, false, 1e-4f, 1e-4f, status);
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Saved state of FIO_GUI_OUTPUT, kept for the run.
struct FioGuiOutputState {
  std::string format;       // the button chosen last
  std::string output_file;  // handed to the 1-D, spread-sheet and TAVRO writers
  int retstat = 0;          // the last writer's (read by nothing)
  // A name given up at the question before a file is written over is
  // offered again: the 1-D writers offer the name given, not their own.
  bool offering_again = false;
};
extern FioGuiOutputState FIO_GUI_OUTPUT_STATE;

// The 15 buttons of the output menu, their help lines, and the 87-line
// help text.
const std::vector<std::string>& fio_gui_output_menu();
const std::vector<std::string>& fio_gui_output_menu_help();
const std::vector<std::string>& fio_gui_output_help_text();

// The output menu: FORMAT receives the button chosen; "CANCEL" gives the
// user-escape status.
void FIO_INP_OUTPUT(std::string& format, int& status);

// The help text: in the message box in text font 2 (GUI: the help of the
// output question, gs_show_help, nothing done in it recorded and nothing
// read from a script), or through the terminal pager.  Does nothing unless the status is good.
void FIO_INP_OUTHELP(bool gui, int& status);

// Writes the region in FORMAT (a button text; "CBF" and unknown texts write
// nothing).  WAVELENGTH and SAMPLE_DISTANCE are handed through for the
// callers and not used by any writer.  RETSTAT 0 first, then the writer's:
// 1 (not opened) and 2 (not written) show their warning box and count
// against the run's exit status; -1 (cancelled by the user) neither.  A
// name the user would not have written over (fio_may_write_output) is
// offered again: the writer runs anew (the 1-D writers' form with the name
// given), the answers of the round given up kept out of a macro being
// recorded, and the line that nothing was written waits for the menu.  An
// output written says so ("INFO: Output in <FORMAT> written to <name>"), in
// the window too.  CHOSEN: FILE_NAME is the name chosen beforehand (a file
// of a series), which every writer writes as it stands, asking no name of
// its own (FioChosenOutput); after a NO nothing is offered again, and the
// line is written on the terminal only (the series sums its files up in
// the window).
// Status 180001 / 180002 for a dimension that is not positive.
void FIO_GUI_OUT(std::string_view file_name, std::string_view format, bool chosen, int xmaxdat,
                 int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const float* variances, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                 float wavelength, float sample_distance, float xpixsize, float ypixsize,
                 std::string& output_file, int& retstat, int& status);

// The files the writer of FORMAT (a button text) writes for the name NAME
// besides NAME itself: for BSL/OTOKO its data file, under the number plus
// one; none for the other formats, or when NAME makes none.
std::vector<std::string> fio_output_companions(std::string_view format, const std::string& name,
                                               int& status);

// The graphical output (the image output arguments).  "CANCEL": nothing
// written, status good.
void FIO_GUI_OUTPUT(std::string_view file_name, int xmaxdat, int ymaxdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, const float* x_axis,
                    const float* y_axis, const float* data, const float* variances,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, bool variances_exist, float xpixsize,
                    float ypixsize, int& status);
