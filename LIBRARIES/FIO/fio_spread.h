// The spread-sheet text table of the active data region, and data typed at
// the keyboard.
//
// Spread sheet: line 1 the number of columns and rows (I8 each), then
// " Start pixel = (", the X and Y start (I8 each) and ")"; then one line per
// row, the values in 1PE12.5 separated by one blank.
#pragma once

#include <string>
#include <string_view>

// Whether the user wants the spread-sheet output, remembered for the run.
struct FioSpreadState {
  bool output = true;
};
extern FioSpreadState FIO_SPREAD_STATE;

// Writes the region as a spread-sheet table after announcing its size and
// asking "OUTPUT FILE" (a NO writes nothing and is remembered).  GRAPHICAL
// asks through the graphical question and file selection (".spr" proposed
// from INPUT_FILE), GRAPHICAL with ALREADY_CHOSEN writes OUTPUT_FILE without
// questions; the keyboard asks the name, OUTPUT_FILE proposed.  RETSTAT -1
// when the file panel was cancelled, else the non-zero code of the file
// selection or the opening.  A failed write gives
// status 181010; 180001 / 180002 for XMAXDAT / YMAXDAT below 1.
void FIO_OUT_SPREAD(bool graphical, std::string_view input_file, bool already_chosen,
                    int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, std::string& output_file, int& retstat, int& status);

// Values typed one by one ("ENTER DATA VALUE") into the first row until the
// user escape or XMAXDAT values, then corrections of single values
// ("DATA VALUE TO CHANGE (O = quit)"; 0 or the user escape ends them).  The
// data become N by 1, X axis i - 0.5, Y axis 1.0, title "User Entered
// Data".  Status 180001 / 180002 for XMAXDAT / YMAXDAT below 1.
void FIO_IN_USER(int xmaxdat, int ymaxdat, bool variances_exist, int& xnumdat, int& ynumdat,
                 float* x_axis, float* y_axis, float* data, float* variances, std::string& title,
                 std::string& xlabel, std::string& ylabel, std::string& zlabel, int& status);
