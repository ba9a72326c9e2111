// Distortion data as images: the fitted spline evaluated over the current
// region of interest, and the distortions measured at the holes of a
// calibration grid, drawn or put in the memory.
//
// Distortions are in pixels, ideal position minus measured position.  A grid
// image has one element per hole: column i at X = i - 0.5, row j at
// Y = j - 0.5, so hole (i, j) spans i - 1 to i and j - 1 to j like the
// pixels of an image with default axes.  Each command asks one question:
// YES for the X distortion, NO for the Y distortion; the answer is the next
// default.
//
//   KYT_CAL_DISTORTION(false, x0, y0, x1, y1, x_surface, y_surface, nx, ny,
//                      x_axis, y_axis, xs, ys, xe, ye, mx_axis, my_axis,
//                      memory, mxs, mys, mxe, mye, mtitle, status);
#pragma once

#include <string>

#include "kyt_spline_surface.h"

// The answers remembered for the run (the first defaults: NO, YES, YES).
struct KytDistortionImagesState {
  bool calculate_x = false;
  bool display_x = true;
  bool store_x = true;
};
extern KytDistortionImagesState KYT_DISTORTION_IMAGES_STATE;

// "CALCULATE X-DISTORTION": evaluates the chosen surface at the pixels of
// the region of interest XSTRELM..YENDELM whose centres lie inside the
// spline's valid region X_START..Y_END (axis coordinates), into MDATA at
// the current axis values; other elements of MDATA keep their values.  The
// four warning lines when the region of interest reaches outside the valid
// region.  The memory's region becomes the current region, its axes the
// current axes (1..XENDELM, 1..YENDELM), its title "X-Distortion Spline
// Function" or "Y-Distortion Spline Function" (also after a failed
// evaluation, whose status is returned).  A region of interest with no
// pixel inside the valid region is refused with a warning and code 5 (no
// column) or 6 (no row), the memory untouched.  UNUSED is not read.  Codes
// (110000 +): 1 / 2 XMAXDAT / YMAXDAT below 1; 5 / 6 a bad X / Y region.
void KYT_CAL_DISTORTION(bool unused, float x_start, float y_start, float x_end, float y_end,
                        const KytSplineSurface& x_distortion,
                        const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                        const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                        int xendelm, int yendelm, float* mx_axis, float* my_axis, float* mdata,
                        int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                        std::string& mtitle, int& status);

// SURFACE at (X(i), Y(j)) into OUT(i, j) for columns X0..X1 and rows Y0..Y1
// (the axes taken in the order they come), then "INFO: Time for
// calculation = ".  XSTRELM..YENDELM is the output's region, only checked.
// UNUSED is not read.  Codes (110000 +): 1 / 2 XMAXDAT / YMAXDAT below 1;
// 5 / 6 a bad X / Y output region; the evaluation's own codes.
void KYT_CAL2_DISTORTION(bool unused, int xstrelm, int ystrelm, int xendelm, int yendelm, int x0,
                         int y0, int x1, int y1, const KytSplineSurface& surface, int xmaxdat,
                         int ymaxdat, const float* x_axis, const float* y_axis, float* out,
                         int& status);

// "DISPLAY X-DISTORTION": draws the chosen distortions of the NUM_COLUMNS x
// NUM_ROWS holes (arrays MAX_COLUMNS x MAX_ROWS) as an image titled "2-D
// X-Distortion" or "2-D Y-Distortion".  Nothing is stored.  Codes (110000
// +): 1 / 2 MAX_COLUMNS / MAX_ROWS below 1.
void KYT_DISPLAY2DDISTORTION(int max_columns, int max_rows, int num_columns, int num_rows,
                             const float* x_distortions, const float* y_distortions,
                             int& status);

// X(i) = i - 0.5 for i = 1..NUM_COLUMNS, Y(j) = j - 0.5 for j = 1..NUM_ROWS.
void KYT_DISPLAY1(int num_columns, int num_rows, float* x_axis, float* y_axis);

// "STORE X-DISTORTION IN MEMORY": the chosen distortions of the grid into
// the memory (XMAXDAT x YMAXDAT), with the grid's size as the memory's
// defined size and region, axes i - 0.5 and j - 0.5, title "2-D
// X-Distortion" (or Y), labels "Horizontal Grid Holes", "Vertical Grid
// Holes" and "X-Distortion in pixels (Ideal - Measured)" (or Y).  A grid
// larger than the memory arrays is refused with a warning, memory
// unchanged.  Codes (110000 +): 1 / 2 MAX_COLUMNS / MAX_ROWS below 1.
void KYT_DIST2MEM(int max_columns, int max_rows, int num_columns, int num_rows,
                  const float* x_distortions, const float* y_distortions, int xmaxdat,
                  int ymaxdat, int& mxnumdat, int& mynumdat, float* mx_axis, float* my_axis,
                  float* mdata, int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                  std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                  std::string& mzlabel, int& status);
