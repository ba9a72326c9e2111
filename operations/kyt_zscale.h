// Intensity scaling: how image values map onto the colour table.
//
// The scaling itself lives in the graphics system (GS_SET_IMAGESCALE, the
// logarithmic flag OV_SET_LOGZSCALING); these routines change it, keep the
// Y range of one-row graphs in step and remember it under the keys
// Z_SCALING_MODE, Z_SCALING_MINIMUM, Z_SCALING_MAXIMUM and Z_SCALING_LOG.
//
//   KYT_GUI_ZSCALE(false, xmax, ymax, xnum, ynum, xaxis, yaxis, data, mask, title, xl, yl,
//                  zl, xs, ys, xe, ye, xpix, ypix, false, 0.0f, 0.0f, status);  // the menu
//   KYT_ZSCALE(status);          // the keyboard "Z-SCALE"
//   KYT_DISPLAYLIMITS(status);   // the keyboard "DISPLAY LIMITS"
#pragma once

#include <cstdint>
#include <string_view>

// The INTENSITY SCALING menu.  BAR_CLICK: opened by a click on the
// colour-scale bar at page X_PC, Y_PC; a second click on the bar then sets
// the range between the two, a click off it fully automatic scaling, and
// the menu ends.  MASK may be null (no mask shown).  A user escape is
// cleared and the menu goes on; another bad status ends it without storing
// the keys.
void KYT_GUI_ZSCALE(bool mask_display, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat,
                    const float* x_axis, const float* y_axis, const float* data,
                    const std::uint8_t* mask, std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float x_pixel_size, float y_pixel_size,
                    bool bar_click, float x_pc, float y_pc, int& status);

// The console dialogue: mode, limits, logarithmic or linear.
void KYT_ZSCALE(int& status);

// The largest numbers of pixels per direction that images and 3-D surfaces
// are drawn with before being re-binned.  Answers above what the graphics
// system takes (4000, 2000) give 140017 and leave both limits unchanged.
void KYT_DISPLAYLIMITS(int& status);

// The display range between two page X positions LOW_PC and HIGH_PC (in
// either order) on a colour-scale bar from BAR_XMIN to BAR_XMAX showing
// MINIMUM to MAXIMUM, linearly or logarithmically (a range unfit for
// logarithms is first made fit).
void kyt_zscale_bar_range(bool log, float minimum, float maximum, float low_pc, float high_pc,
                          float bar_xmin, float bar_xmax, float& new_minimum, float& new_maximum);

// The Y display range of one-row graphs set from the scaling MODE, MINIMUM
// and MAXIMUM.
void kyt_zscale_graph_range(int mode, float minimum, float maximum, int& status);

// The four Z_SCALING keys.
void kyt_zscale_store(int mode, float minimum, float maximum, bool log, int& status);
