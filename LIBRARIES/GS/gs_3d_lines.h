// The 3-D line view: a region of an image as a stack of row profiles in a
// flat oblique projection (world coordinates, no perspective).  Row d is
// shifted half an element right per row and up by the displayed range over
// twice the number of rows; a frame with element numbers below and
// intensities on the left surrounds the first row, and an oblique axis
// numbered in row numbers runs along the shift.  With hidden-line removal
// each row is drawn only where it rises above the outline (the horizon) of
// the rows drawn before it.
//
// The world window of a view of NXR by NYR elements over the displayed
// range ZMIN .. ZMAX (ZR = ZMAX - ZMIN) is X from XSTRELM - 1 to
// XENDELM + NYR / 2 and Y from ZMIN to ZMAX + ZR / 2.
//
//   GS_3DLINES(true, xmaxdat, ymaxdat, data, xaxis, yaxis, 1, 1, nx, ny, "TITLE", "X",
//              "ROWS", "INTENSITY", status);
//
// Codes: 140001 / 140002 a dimension below 1; 140005 / 140006 a bad X / Y
// region; 140009 a row longer than a horizon column, or a horizon that
// would outgrow its column; 140013 an oblique axis whose values do not
// increase; 130014 from the data window for a flat region.
#pragma once

#include <string_view>

// The whole view; the coordinate arrays are accepted and not used.
void GS_3DLINES(bool hidden, int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                std::string_view title, std::string_view xlabel, std::string_view ylabel,
                std::string_view zlabel, int& status);
// An axis from (X1, Y1) to (X2, Y2) in world coordinates carrying VMIN to
// VMAX, with ticks of page-true length on the left (LEFT_TICKS) or right
// of its direction, numbers (ENUMERATE) and LABEL on the left
// (ENUMERATE_LEFT) or right.
void GS_3DYAXIS(float x1, float y1, float x2, float y2, float vmin, float vmax, bool left_ticks,
                bool enumerate, bool enumerate_left, std::string_view label, int& status);
// The rows of the region, nearest first, with hidden lines removed against
// a floating horizon kept in HORIZON_X and HORIZON_Y (MAX_POINTS by 2 each,
// given by the caller); values are limited to ZMIN .. ZMAX.
void GS_3DHIDELINES(int xmaxdat, int ymaxdat, const float data[], int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float zmin, float zmax, float num_rows,
                    int max_points, float horizon_x[], float horizon_y[], int& status);
