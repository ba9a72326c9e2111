// Interactive definition of a projection rectangle over the displayed data.
//
//   float xr[5], yr[5];
//   KYT_INP_PROJECTION(false, false, 0, 0, xmax, ymax, 1, 1, xend, yend, xaxis, yaxis, data,
//                      mask, title, xlabel, ylabel, zlabel, xpix, ypix, xr, yr, status);
#pragma once

#include <cstdint>
#include <string_view>

// The user clicks the ends of the projection line (or, with CENTRE_GIVEN,
// one end, the other being its mirror through (X_CENTRE, Y_CENTRE)) and two
// points for the extent of the region; the rectangle is drawn and confirmed
// (NO asks again).  X_REGION, Y_REGION: the five corners in pixel
// coordinates (corner 5 = corner 1), corners 1 to 2 parallel to the line
// from its start to its end.  CANCEL returns the user escape and leaves the
// region untouched.  Status 110001 / 110002 for XMAXDAT / YMAXDAT below 1.
void KYT_INP_PROJECTION(bool mask_data, bool centre_given, float x_centre, float y_centre,
                        int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, const float xaxis[], const float yaxis[], const float data[],
                        const std::uint8_t mask[], std::string_view title,
                        std::string_view xlabel, std::string_view ylabel,
                        std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                        float x_region[5], float y_region[5], int& status);
