// Interpolated curve lines: cubic pieces between neighbouring points, with
// the gradients of a smooth spline (GS_CSLINE) or of a piecewise-monotonic
// curve that never overshoots its points (GS_PMLINE).
//
//   int status = ST_GOOD();
//   GS_CSLINE(n, x, y, 1, n, false, 20, status);   // 140013: two equal points
#pragma once

// The curve through points STR_ELM to END_ELM (1-based), each piece drawn
// with NUM_POINTS points, CLOSED adding the piece from the last point back
// to the first.  MAX_DAT not positive 140001; STR_ELM not below END_ELM or
// END_ELM above MAX_DAT 140005.  A piece that fails stops the curve.
void GS_CSLINE(int max_dat, const float x[], const float y[], int str_elm, int end_elm,
               bool closed, int num_points, int& status);
void GS_PMLINE(int max_dat, const float x[], const float y[], int str_elm, int end_elm,
               bool closed, int num_points, int& status);
// The cubic from (X1, Y1) to (X2, Y2) with gradients dy/dx GRADIENT1 and
// GRADIENT2 at its ends, as one polyline of NUM_POINTS points (x is a cubic
// in y for an upright piece).  NUM_POINTS above 100 140009; two points
// closer than 1e-30 in both X and Y 140013.  A cubic that cannot be formed,
// or whose points are not finite, is drawn as a straight line.
void GS_SPLINE(float x1, float y1, float gradient1, float x2, float y2, float gradient2,
               int num_points, int& status);
