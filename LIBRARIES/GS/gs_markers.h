// The markers and error boxes of a curve, in world coordinates under the
// current data window.  Marker sizes are page sizes (half-size = size x
// 0.005 page units), turned into world sizes with the current scaling, so a
// marker looks the same whatever the data window.
//
//   int status = ST_GOOD();
//   GS_MARKERS(n, 1, n, x, y, 1, status);   // in the marker style of curve 1
#pragma once

// A marker at each point STR_ELM to END_ELM (1-based) of X and Y in the
// marker style of curve slot CURVE: 1 dot, 2 diagonal cross, 3 asterisk,
// 4 circle, 5 plus, 6 square, 7 diamond, 8 triangle up, 9 triangle down,
// 10 six-pointed star, 11 circled cross, 12 circled plus, 13 two-coloured
// asterisk; other types draw nothing.  MAX_DAT not positive 140001.
void GS_MARKERS(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                int curve, int& status);
// The error box of each point in the current line style: with both X and Y
// errors BOX_TYPE 1 a kite and 2 a rectangle; otherwise (or type 0) bars
// without caps.  MAX_DAT not positive 140001.
void GS_XYERRORBARS(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                    const float x_err_low[], const float x_err_high[], const float y_err_low[],
                    const float y_err_high[], bool x_errors, bool y_errors, int box_type,
                    int& status);
