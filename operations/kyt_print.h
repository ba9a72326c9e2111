// Printing the current picture, the PostScript colour option and the rows
// of a region as X/Y graphs.
//
// KYT_PRINT draws the picture named by PRINT_TYPE again into the PostScript
// file ("image", "masked_image", "contour", "x/y graph", "3-d surface",
// "3-d lines", "banner"):
//
//   KYT_PRINT(true, print_type, mask_shown, xmax, ymax, xaxis, yaxis, data, variances, mask,
//             title, xl, yl, zl, variances_exist, xs, ys, xe, ye, status);
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// GUI true: the file name is asked in an entry box and the file is closed
// after this picture ("FINISHED WRITING FILE"); false: asked on the console
// and left open for further pictures.  MASK may be null.  A file that cannot
// be opened is reported and the status set good again.  Status 110001 /
// 110002 a dimension below 1; 110005 / 110006 an X / Y end above its
// dimension or below its start (nothing printed).
void KYT_PRINT(bool gui, std::string_view print_type, bool mask_display, int xmaxdat,
               int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
               const float* variances, const std::uint8_t* mask, std::string_view title,
               std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
               bool variances_exist, int xstrelm, int ystrelm, int xendelm, int yendelm,
               int& status);

// Prints one picture that DRAW draws with the ordinary calls: the file is
// asked for and opened, DRAW runs with output going to it, the page ends
// and (GUI) the file is closed with "FINISHED WRITING FILE"; "INFO:
// Finished writing graphics file" either way.  A file that cannot be
// opened is reported and the status set good again.
void kyt_print_picture(bool gui, const std::function<void(int&)>& draw, int& status);

// POSTSCRIPT OPTIONS: colour and black-and-white PostScript in turn.
void KYT_POSTSCRIPT(int& status);

// Each row YSTRELM..YENDELM of the ROI as an X/Y graph (ZLABEL on the Y
// axis), interactive with its own menu or drawn once; "CONTINUE" is asked
// on the console between rows.  The error-bar settings are kept.
void KYT_XYGRAPH(bool interactive, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, bool variances_exist, const float* data,
                 const float* variances, const float* x_axis, const float* y_axis,
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 std::string_view zlabel, int& status);
