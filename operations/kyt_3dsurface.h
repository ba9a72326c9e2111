// The 3-D surface viewer and its style menu.
//
// KYT_3DSURFACE draws the ROI as a surface in perspective and lets the user
// turn, tilt, move and zoom the view, stretch or flatten the heights, switch
// linear and logarithmic heights and fast and normal drawing, print the view
// and change the style (KYT_3DSTYLE, "3-D SURFACE STYLE").  The viewing
// angles and the fast mode carry over from one use to the next in a run;
// the colour range and table levels are put back at EXIT.
#pragma once

#include <string>
#include <string_view>

// PRINT_TYPE becomes "3-d surface".  Status 110001 / 110002 a dimension
// below 1; 110005 / 110006 an X / Y end above its dimension or below its
// start (nothing drawn).
void KYT_3DSURFACE(std::string& print_type, int xmaxdat, int ymaxdat, const float* data,
                   const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, int& status);

// NORMAL_MODE: the viewer is not in FAST mode (LIMITS then applies at once).
void KYT_3DSTYLE(bool normal_mode, int xmaxdat, int ymaxdat, const float* data,
                 const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, int& status);

// The re-binning of the Z range: (the larger side - 1) div MAX_CELLS + 1.
int kyt_3d_rebin_factor(int columns, int rows, int max_cells);

// The height factor that gives the intensity range Z_MIN..Z_MAX the half
// size H (logarithmic: over log10 of the range with the floors 1.0 and
// 0.1); H itself when the range is empty.
float kyt_3d_zscale(float h, float z_min, float z_max, bool log);
