// The distortion spline file: a detector's spatial distortion as two bicubic
// spline surfaces (the X and the Y displacement in pixels, distorted to
// ideal) with their valid region, grid spacing and corrected pixel sizes.
//
// The file is plain text: title lines, then the valid region, the grid
// spacing and pixel sizes (microns), and for each surface its two knot
// counts (6-character fields), its X knots, Y knots and (NX-4)(NY-4)
// coefficients, each list starting on a new line, five 14-character
// exponent-form fields (" 0.1000000E+04") a line.  Pixel sizes are metres in
// memory.
#pragma once

#include <string>

// One real in the file's 14-character exponent form, mantissa from 0.1 to 1:
// 1000 is " 0.1000000E+04", -0.025 "-0.2500000E-01", 0 " 0.0000000E+00".
std::string kyt_spline_field(float value);

// Writes a spline file, asking for its name ("FILE NAME", the name used last
// offered, initially "spatial.spline").  DISTORTED_TO_IDEAL false marks the
// file as the inverse function by an extra first line.  Codes: 1 XMAX_KNOTS
// below 1; 2 YMAX_KNOTS below 1; 5 an NX outside 1..XMAX_KNOTS; 6 an NY
// outside 1..YMAX_KNOTS (nothing written).  The file is replaced whole or
// not at all.
void KYT_OUT_SPATIAL(bool distorted_to_ideal, float x_start, float y_start, float x_end,
                     float y_end, float grid_spacing, float x_pixel_size, float y_pixel_size,
                     int xmax_knots, int ymax_knots, int x_xnum_knots, int x_ynum_knots,
                     const float* x_xknots, const float* x_yknots, const float* x_coefficients,
                     int y_xnum_knots, int y_ynum_knots, const float* y_xknots,
                     const float* y_yknots, const float* y_coefficients, int& status);

// Reads a spline file (named in FILE_NAME with NAME_GIVEN, else asked for).
// The knot arrays hold XMAX_KNOTS / YMAX_KNOTS values, the coefficient
// arrays (XMAX_KNOTS-4)(YMAX_KNOTS-4).  RETURN_CODE 0 read completely; 1 a
// knot count above its maximum; 2 wrong kind of file, or a knot count below
// 8 (too few for the evaluation); 3 not opened (a folder too) or ended
// early; 4 a field that is not a finite number.  The outputs are filled
// only after a complete read: every failure leaves them as they were, and
// is reported once, by io_file_not_read (one line naming the file and why;
// an asked name that did not open is reported where it was asked), with the
// status left good.
// Codes: 1 XMAX_KNOTS below 1; 2 YMAX_KNOTS below 1.
void KYT_IN_SPATIAL(bool name_given, int xmax_knots, int ymax_knots, std::string& file_name,
                    int& return_code, float& x_start, float& y_start, float& x_end,
                    float& y_end, float& grid_spacing, float& x_pixel_size, float& y_pixel_size,
                    int& x_xnum_knots, int& x_ynum_knots, float* x_xknots, float* x_yknots,
                    float* x_coefficients, int& y_xnum_knots, int& y_ynum_knots,
                    float* y_xknots, float* y_yknots, float* y_coefficients, int& status);
