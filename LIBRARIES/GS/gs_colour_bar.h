// The colour-scale bar under an image: a strip of every image colour, in
// the order of the image colour indices, over an intensity axis with its
// numbers and the Z label, so that a reader can tell which intensity each
// colour stands for.
//
// The bar is 0.025 page units high, its top 0.1 below the graph page
// position and as wide as that position.  Its rectangle is recorded in
// GS_DLUTPC, so that a click on it can be recognised.  The range shown is
// the image's range made usable by the device layer's rule (ov_widen_range),
// so the numbers match the colours the cells were drawn in.
//
//   int status = ST_GOOD();
//   GS_LUTSCALE(0.0f, 50.0f, 0, "Intensity", status);   // after an image
#pragma once

#include <string_view>

// Draws the bar for an image just drawn over Z_MIN to Z_MAX, when the bar
// is switched on (GS_INQ_LUT); ORIENTATION 0 (the only value in use) is
// the horizontal bar below the image.  The drawn regions, data window and
// viewport are those of the image again afterwards.  Z_MIN above Z_MAX
// writes "ERROR: z_min, z_max = " with the two values and gives 140013;
// nothing is drawn.
void GS_LUTSCALE(float z_min, float z_max, int orientation, std::string_view zlabel,
                 int& status);
