// The colour table (256 entries of red, green, blue from 0 to 1), its
// drawing and image index ranges, the default colours, rotation of the
// image colours, logarithmic intensity scaling and the cell arrays that draw
// pictures.
//
// With the window open, indices 1..8 are black, white, red, green, blue,
// yellow, magenta, cyan and the image colours run from 9 to 255 over the
// default scale (black, blues, greens, yellows, oranges, violets to white).
// Arrays are 1-based, X fastest, with their declared dimensions; the region
// drawn must lie inside them (130005 / 130006 otherwise).
#pragma once

#include <cstdint>

// Fills the eight drawing colours and the default image scale.
void OV_DEF_COLOURS(int& status);
// Copies entries START..END of TABLE (3 by MAXCOLOURS reals, entry after
// entry) into the colour table and reloads the window.  130002 for
// MAXCOLOURS below 1; 130017 for START below 0, START above END, or END
// beyond the table or beyond MAXCOLOURS - 1.
void OV_COLOURS(int maxcolours, int start, int end, const float table[], int& status);
// Rotates the image colours by SHIFT places (positive towards higher indices).
void OV_ROTATELUT(int shift, int& status);
void OV_SET_COLOURINDICES(int first, int second, int& status);
// The image index range: both within 0..255 and in order (else 130017).
void OV_SET_IMAGERANGE(int lowest, int highest, int& status);
void OV_INQ_IMAGERANGE(int& lowest, int& highest, int& status);
void OV_SET_LOGZSCALING(bool log, int& status);
void OV_INQ_LOGZSCALING(bool& log, int& status);
void OV_INQ_COLOURMAPPING(int& mapping, int& depth, int& status);
// Integer colour indices ARRAY(XDIM, YDIM), XNUM by YNUM from (XSTART,
// YSTART), into the world rectangle X1, Y1 (lower left) to X2, Y2.
void OV_CELLARRAY(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
                  int ystart, int xnum, int ynum, const int array[], int& status);
// Real intensities DATA(XDIM, YDIM) through the image colours, MIN and MAX
// the intensities of the lowest and highest (widened when unusable); with
// MASKED, cells whose MASK byte is set take the drawing colour MASKCOLOUR.
void OV_RMASKCELLARRAY(bool masked, float x1, float y1, float x2, float y2, int xdim, int ydim,
                       int xstart, int ystart, int xnum, int ynum, const float data[],
                       const std::uint8_t mask[], float min, float max, int maskcolour,
                       int& status);
void OV_REALCELLARRAY(float x1, float y1, float x2, float y2, int xdim, int ydim, int xstart,
                      int ystart, int xnum, int ynum, const float data[], float min, float max,
                      int& status);
// A projected image plane of the 3-D view: drawn only in raster mode.
void OV_3DMIMAGE(bool masked, float min, float max, float x1, float y1, float x2, float y2,
                 float x3, float y3, float x4, float y4, int xdim, int ydim, int xstart,
                 int ystart, int xend, int yend, const float data[], const std::uint8_t mask[],
                 int maskcolour, int& status);
// The range a real cell array is drawn over (exposed for its tests): MIN and
// MAX widened when the logarithmic flag LOG or equal limits make them unusable.
void ov_widen_range(bool log, float min, float max, float& lo, float& hi);
