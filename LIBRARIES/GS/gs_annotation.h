// The texts and marks round a graph: title, axis labels, the annotation
// text lines, the key with a sample of each curve, arrows and annotation
// labels.  Contents and looks come from the style settings (gs_graph_style.h,
// gs_curve_style.h); title and labels are placed round the drawn data
// display region (GS_DDDR) by the gaps of GS_GRAPHLAYOUT.
//
// Text heights are page heights (height factor times 0.02 for the title,
// 1/60 for labels, annotation text and key, 0.01 for annotation labels),
// turned into world heights with the current scaling.
//
//   int status = ST_GOOD();
//   GS_TITLE("Scan 12", status);     // above the region, centred
//   GS_KEY(3, status);                // samples of curve slots 1 to 3
#pragma once

#include <functional>
#include <string_view>

#include "gs_graph_style.h"

// The title above the region, the X label below it, the Y label on its
// left (rotated with orientation 1, else horizontal and right-aligned).
// A blank text draws nothing; a height factor not above 0 writes "ERROR:
// GS_TITLE: char_height = " (GS_XLABEL, GS_YLABEL) and the factor on
// standard output and draws nothing, status unchanged.  GS_YLABEL leaves
// the text direction horizontal.
void GS_TITLE(std::string_view title, int& status);
void GS_XLABEL(std::string_view xlabel, int& status);
void GS_YLABEL(std::string_view ylabel, int& status);

// How far, in page units, the Y axis numbers of the frame and the Y label
// YLABEL reach left of the drawn data display region (GS_DDDR), under the
// current transformation, styles and tick settings (0 for neither).
float gs_y_label_reach(std::string_view ylabel, int& status);

// The drawn graph page region (GS_SET_DGPP, and the viewport) of a picture
// whose drawn data display region is set: PAGE, narrowed by SHAPE when
// given (to square pixels), with its left edge moved right where the Y
// axis numbers and the Y label would otherwise run off the page (wide
// numbers such as 999.992 .. 1000.008): the label keeps 0.005 from the
// page's left edge, and the region gives up at most half its width.
// Automatic Y ticks are computed for the region (and stored back).
void gs_set_graph_page(GsRegion page, std::string_view ylabel,
                       const std::function<GsRegion(const GsRegion&)>& shape, int& status);

// The annotation text lines from their page position downwards.
void GS_ATEXT(int& status);

// The key (when on): for curves 1 to NUM_CURVES a band of 0.8 x H /
// NUM_CURVES below 0.1 x H under the key's top, with a three-point sample
// of the curve's style and its label at 40 per cent of the key's width.
// Curve c uses the style slot ((c - 1) mod 40) + 1.  The data window,
// viewport and data display region are as before afterwards.
void GS_KEY(int num_curves, int& status);

// Every defined arrow whose head and tail differ, in its own style.
void GS_ARROWS(int& status);

// One arrow in world coordinates, head at (X1, Y1), tail at (X2, Y2), in
// the current line and fill style: the shaft, then an open (HEAD_TYPE 0)
// or filled (1) head 0.01 x HEAD_LENGTH long and 0.01 x HEAD_WIDTH wide in
// page units.  Ends on one page point draw the shaft only.  HEAD_TYPE
// other than 0 or 1: 140017.
void GS_ARROW(float x1, float y1, float x2, float y2, int head_type, float head_length,
              float head_width, int& status);

// Every defined annotation label (its first 132 characters) at its angle.
void GS_ALABELS(int& status);
