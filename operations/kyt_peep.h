// Pixel peeping: the keyboard command PEEP shows the region of interest and
// writes, for each pixel the user clicks, its coordinates, value, the 3 x 3
// and 5 x 5 means around it and the d-spacings of the first three orders.
//
//   KYT_PEEP(xmax, ymax, xs, ys, xe, ye, xaxis, yaxis, data, variances, title, xl, yl, zl,
//            variances_exist, xpix, ypix, status);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kyt_click.h"

// Clicks until "(Click here to finish)".  Status 110001 / 110002 a dimension
// below 1; 110005 / 110006 an X / Y end above its dimension or below its
// start (nothing drawn).
void KYT_PEEP(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              const float* x_axis, const float* y_axis, const float* data, const float* variances,
              std::string_view title, std::string_view xlabel, std::string_view ylabel,
              std::string_view zlabel, bool variances_exist, float x_pixel_size,
              float y_pixel_size, int& status);

// The lines written for a click at the data position X, Y: data coordinate,
// pixel (kept within the ROI), value, 3 x 3 and 5 x 5 means (blocks clipped
// at column and row 1 and at the ROI's ends) and three d-spacing lines
// (asterisks when no d-spacing can be formed).
std::vector<std::string> kyt_peep_lines(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                                        int xendelm, int yendelm, const float* x_axis,
                                        const float* y_axis, const float* data, float x, float y,
                                        float x_pixel_size, float y_pixel_size,
                                        const KytClickGeometry& geometry, int& status);
