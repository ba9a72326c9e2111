// Polygon statistics: STATISTICS of the DISPLAY menu and the maths menu.
//
// The user clicks a polygon (two clicks: an axis-parallel rectangle) over
// the displayed data; the count, extremes, total, mean, RMS, standard
// deviation, gain and the total minus the previous polygon's average (a
// background measured just before) are shown in a message box, written to
// the console and left in the variables ##MINIMUM, ##MAXIMUM, ##MEAN, ##RMS,
// ##SIGMA, ##TOTAL and ##INTEG_MINUS_BACK.
#pragma once

#include <string_view>

// CANCEL or fewer than two points compute nothing.  Status 110001 / 110002 a
// dimension below 1; 110005 / 110006 an X / Y region outside 1..dimension or
// inverted.
void KYT_GSTATISTICS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, const float* x_axis, const float* y_axis, const float* data,
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, int& status);

// Forgets the polygon mean kept, as at the start of a run: the next polygon's
// integral then has no previous average taken off.
void kyt_gstatistics_new_run();
