// Contour plots: a region of a 2-D real array drawn as contour lines inside
// the usual frame of axes, grid, title, labels and annotations.
//
// The plot has ten levels spread evenly over the region's value range,
// minimum + (k - 0.5) * (maximum - minimum) / 10 for k = 1 to 10.  Each cell
// of four neighbouring elements is cut into four triangles about its centre
// (which takes the mean of the corner values); in each triangle a level is
// drawn as one straight piece, from a table of the three vertices' signs
// (below, on or above the level).  A crossing on a side lies where the
// value, linear along the side, meets the level, and is worked out from the
// side's two ends the same way whichever cell asks, so the pieces of
// neighbouring cells join.  The element values sit at the axis positions
// XAXIS(i), YAXIS(j); the plotted region reaches half a spacing beyond the
// first and last of them.
//
//   GS_2DCONTOUR(nx, ny, data, xaxis, yaxis, 1, 1, nx, ny, "Peak", "X", "Y", "Z", status);
//
// Region checks, first failure wins: XMAXDAT not positive 140001, YMAXDAT
// 140002; an X range past XMAXDAT, starting below 1 or of fewer than two
// columns 140005; the same for Y 140006.
#pragma once

#include <functional>
#include <string_view>

// The whole contour plot of the region.  ZLABEL is accepted and not drawn.
// Records the image display region, the drawn data display region and the
// drawn graph page position (narrowed to square elements when the
// keep-aspect flag is set).
void GS_2DCONTOUR(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                  const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, int& status);

// The contour lines of the region at LEVELS(1) to LEVELS(NUM_LEVELS), solid,
// width 1, black, in the current data window, each piece one two-point
// polyline.  Besides the region checks: MAX_LEVELS not positive 140001;
// NUM_LEVELS negative or above MAX_LEVELS 140005.
void GS_2DCONTLINES(int xmaxdat, int ymaxdat, const float data[], const float xaxis[],
                    const float yaxis[], int xstrelm, int ystrelm, int xendelm, int yendelm,
                    int max_levels, const float levels[], int num_levels, int& status);

// The pieces GS_2DCONTLINES draws, in data coordinates, handed one by one
// to PIECE(x1, y1, x2, y2) instead of being drawn; no checks (the caller has
// made them).  Cells with a corner that is not a finite number have no
// pieces.
void gs_contour_pieces(int xmaxdat, const float data[], const float xaxis[], const float yaxis[],
                       int xstrelm, int ystrelm, int xendelm, int yendelm, int num_levels,
                       const float levels[],
                       const std::function<void(float, float, float, float)>& piece);
