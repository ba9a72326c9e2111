// The 3CAM powder pattern and the MCA spectrum text files.
//
// 3CAM: the title, an empty line, start, end and step of X (3(G15.8)), then
// one value a line rounded to a whole number (I12).
// MCA: the values of the region row by row divided by a constant, eight to
// a line (8F10.3), no header.
#pragma once

#include <string>
#include <string_view>

// What the two writers remember for the rest of the run.
struct FioPowderTextState {
  std::string cam_file = "cerius.3cam";
  bool cam_rows = true;
  int cam_row = 1;
  int cam_column = 1;
  std::string mca_file = "mca.dat";
  float mca_constant = 1.0f;
};
extern FioPowderTextState FIO_POWDER_TEXT_STATE;

// Writes one row or column of the region to a 3CAM file, asked at the
// console (name, "OUTPUT ROWS", the number); the next call proposes the
// next row or column.  One point writes the step 0.0.  A user escape writes
// nothing more; a failed write gives status 181010.  Status 180001 / 180002
// for XMAXDAT / YMAXDAT below 1.
void FIO_OUT_3CAM(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* x_axis, const float* y_axis, const float* data,
                  const float* variances, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                  int& status);

// Writes the region's values divided by the constant asked at the console
// ("SCALING (DIVISION) CONSTANT") to an MCA file; a constant of 0 writes
// them undivided after a warning.  Failures as FIO_OUT_3CAM.
void FIO_OUT_MCA(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, int& status);
