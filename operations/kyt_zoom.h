// Zoom and full region: the ZOOM IN and FULL items that every graphical menu
// shares.
//
// The region of interest (ROI: XSTRELM, YSTRELM, XENDELM, YENDELM, 1-based
// and inclusive) is also the displayed region, so these routines zoom by
// changing it; neither draws the picture again, the calling menu does on its
// next pass.  An ROI at least two pixels wide each way is an image; one row
// or one column is a graph.
//
//   KYT_ZOOMIN(xmax, ymax, xnum, ynum, xaxis, yaxis, data, title, xl, yl, zl,
//              xs, ys, xe, ye, status);   // two clicks on opposite corners
//   KYT_FULL(xnum, ynum, xs, ys, xe, ye, status);
#pragma once

#include <string_view>

// ZOOM IN.  On an image the user clicks two opposite corners (any order; a
// click just outside the picture counts as its edge) and the ROI becomes
// that pixel region, reported as "INFO: Zoom pixel region = (x1, y1) to
// (x2, y2)".  On a graph the user picks a new graph region and the ROI
// follows its X range.  A cancelled corner input keeps the ROI with the
// status good.  Status 110001 / 110002 a dimension below 1; 110005 / 110006
// an X / Y end above its dimension or below its start (nothing changed).
void KYT_ZOOMIN(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                const float* y_axis, const float* data, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, int& status);

// FULL.  An image ROI becomes the whole defined data.  On a graph whose
// ranges were set by hand the first FULL makes the ranges automatic and
// widens the ROI along the graph only; with automatic ranges it returns to
// the whole defined data.  Status 110005 / 110006 an end below its start.
void KYT_FULL(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
              int& status);
