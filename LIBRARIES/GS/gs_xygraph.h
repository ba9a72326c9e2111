// X/Y graphs: one or more curves drawn as a complete picture (background,
// axis frame with ticks inside, clipped curves, grid, title, axis labels,
// annotation text, key, arrows and annotation labels), and GS_BACKGROUND,
// the first step of every picture.
//
// Curve arrays are dimensioned (MAX_DAT, MAX_CURVES), X fastest: curve c
// is the column starting at element (c - 1) * MAX_DAT and uses its
// elements STR_ELM[c - 1] to END_ELM[c - 1], 1-based and inclusive.  The
// error arrays hold non-negative distances below and above each value and
// are read only where error output is on (GS_ERRORBARS).  Curve c is drawn
// in the style slot ((c - 1) mod 40) + 1, so curve 41 looks like curve 1.
//
// The look comes from the style settings: logarithmic data (GS_DATALOGLIN)
// are drawn as their base-ten logarithms (values at or below zero at -30);
// automatic limits (GS_AUTODDR) are taken from the data widened by 5 per
// cent (identical values by 0.01) and stored back in GS_DDR; the region
// drawn is recorded in GS_DDDR and the graph page position in the drawn
// copy of GS_GPP, from which clicks are mapped.
//
//   int status = ST_GOOD();
//   GS_XYSGRAPH(n, 1, n, x, y, "Scan", "2-theta", "Counts", status);
//   const int str[2] = {1, 1}, end[2] = {n, n};
//   GS_XYGRAPH(n, 2, 2, str, end, x, y, "Two scans", "X", "Y", status);
#pragma once

#include <string_view>

// One curve without error bars.  MAX_DAT not positive 140001; STR_ELM
// above END_ELM, STR_ELM negative or END_ELM above MAX_DAT 140005 (a
// STR_ELM of 0 passes here and is refused by GS_XYEGRAPH with 140005).
// The error-output flags are as before afterwards.
void GS_XYSGRAPH(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 int& status);

// NUM_CURVES curves without error bars.  MAX_DAT or MAX_CURVES not positive
// 140001; NUM_CURVES negative or above MAX_CURVES 140014; a curve whose
// STR_ELM is not positive or above its END_ELM, or whose END_ELM is above
// MAX_DAT, 140005.
void GS_XYGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                const int end_elm[], const float x[], const float y[], std::string_view title,
                std::string_view xlabel, std::string_view ylabel, int& status);

// The complete graph with error bars.  MAX_DAT not positive 140001,
// MAX_CURVES not positive 140002, NUM_CURVES negative or above MAX_CURVES
// 140006, a bad curve range 140005; nothing is drawn then.  NUM_CURVES 0
// leaves no work space to take (10017) and draws nothing.  Logarithmic user
// limits that become one value (0.0002 and 0.0005 are both raised to
// 0.001) stop the graph with 140013 (X) or 140014 (Y).  A fault in a later
// step leaves the picture as far as it got, but the user region, axes
// style, clipping and work space are always put back.
void GS_XYEGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                 const int end_elm[], const float x[], const float y[], const float x_err_low[],
                 const float x_err_high[], const float y_err_low[], const float y_err_high[],
                 std::string_view title, std::string_view xlabel, std::string_view ylabel,
                 int& status);

// Curves 1 to NUM_CURVES (at most MAX_CURVES) one after another in the
// current data window, without axes or clearing.  MAX_DAT not positive
// 140001, MAX_CURVES not positive 140002.
void GS_XYCURVES(int max_dat, int max_curves, int num_curves, const int str_elm[],
                 const int end_elm[], const float x[], const float y[], const float x_err_low[],
                 const float x_err_high[], const float y_err_low[], const float y_err_high[],
                 int& status);

// Elements STR_ELM to END_ELM (those inside 1 to MAX_DAT) of one curve in
// the style of slot CURVE (1 to 40, else 140017): its line (straight, cubic
// spline or piecewise monotonic, 20 points a piece), its markers (a single
// point always shows one) and its error boxes.  MAX_DAT not positive 140001.
void GS_XYCURVE(int max_dat, int str_elm, int end_elm, const float x[], const float y[],
                const float x_err_low[], const float x_err_high[], const float y_err_low[],
                const float y_err_high[], int curve, int& status);

// The data display region for the curves: automatic limits from the data
// (with the errors where error output is on), conflicting limits repaired
// with a warning on the console, stored in GS_DDR when any limit is
// automatic, and set as the data window and clipping window.  MAX_DAT or
// MAX_CURVES not positive 140001; NUM_CURVES negative or above MAX_CURVES
// 140014; a bad curve range 140005.
void GS_CAL_DDR(int max_dat, int max_curves, int num_curves, const int str_elm[],
                const int end_elm[], const float x[], const float y[], const float x_err_low[],
                const float x_err_high[], const float y_err_low[], const float y_err_high[],
                int& status);

// Starts a new picture: with background fill on, clears the active
// workstations and paints the whole page (whatever the viewport) in the
// background colour; with it off, does nothing at all.
void GS_BACKGROUND(int& status);
