// Tools of the DISPLAY menu that read numbers off the displayed image:
// NUMBERS (an 11 x 11 block of values on the console), PIXEL (X/Y) (a
// clicked pixel's details in a message box), DISTANCE (between two clicks)
// and SATURATED (pixels at or above a threshold).  None changes the data.
//
// NUMBERS and PIXEL (X/Y) take clicks until "(Click here to finish)"; CANCEL
// ends any of them with the status good.  Status 110001 / 110002 a
// dimension below 1; NUMBERS, PIXEL (X/Y) and SATURATED also 110005 /
// 110006 an X / Y end above its dimension or below its start.
#pragma once

#include <string>
#include <string_view>
#include <vector>

void KYT_NUMBERS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, int& status);

void KYT_PIXELXY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const float* variances, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, bool variances_exist,
                 float x_pixel_size, float y_pixel_size, int& status);

void KYT_DISTANCE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  int xnumdat, int ynumdat, const float* x_axis, const float* y_axis,
                  const float* data, std::string_view title, std::string_view xlabel,
                  std::string_view ylabel, std::string_view zlabel, float x_pixel_size,
                  float y_pixel_size, int& status);

// The threshold offered is 65534.0 the first time, the last one entered
// afterwards.
void KYT_SATURATED(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, int& status);

// The lines NUMBERS writes for the block centred on pixel (IX, IY): values
// of the ROI as whole numbers (halves away from zero) in 7-character cells,
// or in two lines of mantissa and exponent when the block's values need it;
// "      ." outside the ROI.
std::vector<std::string> kyt_numbers_block(int xmaxdat, int xstrelm, int ystrelm, int xendelm,
                                           int yendelm, const float* data, int ix, int iy);
