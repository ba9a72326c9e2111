// Reflection of an image region about a straight line, and the fast
// nearest-pixel rotation, both by sub-pixel resampling.
//
// Every input pixel is cut into XSUBPIX by YSUBPIX sub-pixels, each carrying
// an equal share of its value; each share is dropped whole into the output
// pixel that contains the image of the sub-pixel's centre (shares landing
// outside the output region are lost).  One sub-pixel per pixel is the
// fastest resampling of the library; finer grids approach the exact area
// overlap.  The reflection can also use exact triangle re-binning.  Images are
// computed incrementally from the images of a start point and of one-pixel
// steps (both mappings are affine), never with trigonometry in the loops.
// The output region is cleared through MA_RVALUE first (a bad one: code 5 / 6
// there).
#pragma once

// Rotation by ANGLE about (XCENTRE, YCENTRE), then the shift (the mapping of
// MA_TRANSFORM), resampled by sub-pixels: output pixel i = nint(x' - 0.5) + 1
// (halves away from zero).  Codes: 1 XMAXDAT or XMAXOUT below 1; 2 YMAXDAT or
// YMAXOUT below 1; 5 / 6 the input region; 17 / 18 XSUBPIX / YSUBPIX below 1.
void MA_RROTATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                float xshift, float yshift, int xsubpix, int ysubpix, int xmaxout, int ymaxout,
                int out_xstrelm, int out_ystrelm, int out_xendelm, int out_yendelm, float* out,
                int& status);

// Mirror image of the region about the line through (X1, Y1) and (X2, Y2)
// (pixel coordinates) into the output region: by sub-pixels (output pixel
// i = floor(x') + 1) when both counts are positive, by triangle re-binning
// when either is 0.  Codes: 1, 2, 5, 6 as MA_RROTATE; 17 / 18 XSUBPIX /
// YSUBPIX below 0; 21 when the two line points are equal (nothing written).
void MA_RREFLECT(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, float x1, float y1, float x2, float y2, int xsubpix,
                 int ysubpix, int xmaxout, int ymaxout, int out_xstrelm, int out_ystrelm,
                 int out_xendelm, int out_yendelm, float* out, int& status);

// The mirror image (XR, YR) of (X, Y) about the line through (X1, Y1) and
// (X2, Y2): twice the foot of the perpendicular minus the point.  Code 21
// when the two line points are equal.
void MA_REFLECT(float x1, float y1, float x2, float y2, float x, float y, float& xr, float& yr,
                int& status);
