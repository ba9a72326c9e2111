// Peak centres by correlation with a template.
//
// A template is a real array declared TXMAX x TYMAX of which the first NX
// columns and NY rows are used; its centre element is (NX/2 + 1, NY/2 + 1)
// (integer division), so laid over position p it covers p - NX/2 to
// p + (NX - 1)/2.  The correlation sum is the sum of template value times the
// value of the image pixel under it, over the elements whose pixel lies in
// the image region; it is accumulated in double precision.
//
// MA_CENTRE finds the whole pixel of the largest sum in a search window;
// MA_BESTCENTRE refines a position on a finer grid on which each image pixel
// holds SX x SY cells, one template element per cell (cell q, 1-based, lies
// in pixel floor((q - 1) / S) + 1).
//
//   MA_CENTRE(nx, ny, 1, 1, nx, ny, data, 7, 7, 7, 7, pixel_template,
//             10, 10, 30, 30, px, py, status);
#pragma once

// Adds a rotated Gaussian into ARRAY in pixel coordinates (pixel (x, y) has
// its centre at (x - 0.5, y - 0.5)): H G(u) G(v), u along the direction at
// ANGLE in SIGMA1, v across it in SIGMA2, where max(u, v) is at most N, over
// the columns INT(X_CENTRE - r) + 1 to INT(X_CENTRE + r) + 1 (and rows
// likewise), r = N max(SIGMA1, SIGMA2), clipped to the region.  Status
// 20000 + 1, 2 (a dimension below 1), 5, 6 (an end below its start or beyond
// the dimension; starts below 1 are clipped), 21 (a sigma or N not above 0),
// 17 (MODE not 0, 1 or 9).
void MA_2GAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float h, float x_centre, float y_centre, float sigma1, float sigma2, float angle,
                  float n, int mode, float* array, int& status);

// The pixel (BEST_X, BEST_Y) in the window X_FROM..X_TO, Y_FROM..Y_TO at which
// the template's centre element gives the largest correlation sum; rows are
// searched outer, and ties keep the first.  An empty window leaves BEST_X and
// BEST_Y unchanged.  Status 20000 + 1 (XMAXDAT or TXMAX below 1), 2 (YMAXDAT
// or TYMAX below 1), 5, 6 (a bad region, or NX / NY outside 1..TXMAX /
// TYMAX).
void MA_CENTRE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* data, int txmax, int tymax, int nx, int ny, const float* templ,
               int x_from, int y_from, int x_to, int y_to, int& best_x, int& best_y, int& status);

// Hill climb of the correlation on the fine grid from the cell (X, Y): each
// pass evaluates the neighbouring cells and moves to the one whose sum beats
// the best seen so far (after a move along X only, just the three cells of
// the next column are new and evaluated).  Stops when nothing beats it
// (FOUND true, X, Y the position, BEST_VALUE its sum) or when the position
// has moved more than MAX_X_SHIFT / MAX_Y_SHIFT cells from the start (FOUND
// false, X, Y as moved).  Status 20000 + 1, 2 as MA_CENTRE, 5, 6 (a bad
// region, NX / NY outside 1..TXMAX / TYMAX), 17 (SX below 1), 18 (SY below 1).
void MA_BESTCENTRE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, int txmax, int tymax, int nx, int ny, int sx, int sy,
                   const float* templ, int max_x_shift, int max_y_shift, int& x, int& y,
                   bool& found, float& best_value, int& status);
