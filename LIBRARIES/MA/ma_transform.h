// Geometric image transforms that conserve intensity: translation, rotation
// by quarter turns and by any angle about a centre, with a translation after
// the rotation and, for MA_2DTRANSFORM, the ratio of the pixel sizes.
//
// Every input pixel is moved as an area: output pixel (i, j) receives each
// input value in proportion to the overlap of the input pixel's image with
// it.  Whole-pixel moves are exact copies; translations and quarter turns
// share a pixel among at most 2 x 2 output pixels with closed-form weights;
// other angles cut each pixel into two triangles for MA_TRIREBIN.
//
// The mapping, with r = YPIXSIZE / XPIXSIZE and angle t (radians, positive
// from X towards Y, anticlockwise as displayed), takes input point (x, y) to
//   x' = XCENTRE + (x - XCENTRE) cos t - (y - YCENTRE) r sin t + XSHIFT
//   y' = YCENTRE + (x - XCENTRE) sin t / r + (y - YCENTRE) cos t + YSHIFT
// in pixel coordinates (pixel i covers i - 1 to i).
//
// The image routines share one argument list: input dimensions XMAXDAT,
// YMAXDAT, DATA, the input region, XCENTRE, YCENTRE, ANGLE, XSHIFT, YSHIFT,
// XPIXSIZE, YPIXSIZE, output dimensions XMAXOUT, YMAXOUT, the output region,
// OUT, STATUS.  They check code 1 (XMAXDAT or XMAXOUT below 1), 2 (YMAXDAT or
// YMAXOUT below 1), 5 / 6 (input region); then the output region is cleared
// with MA_RVALUE, which refuses a bad one with code 5 / 6 and its message.
// The whole output region is written; nothing outside it is touched.
//
// Hot path: rotating whole detector images.  No allocation; corner images
// are computed incrementally; the general rotation runs over bands of rows in
// parallel in a fixed order, so the result does not depend on the threads.
//
//   MA_2DTRANSFORM(nx, ny, in, 1, 1, nx, ny, nx * 0.5f, ny * 0.5f, 0.3f, 0.0f, 0.0f,
//                  1.0f, 1.0f, nx, ny, 1, 1, nx, ny, out, status);
#pragma once

// Moves and rotates the input region into the output region: a translation
// when |ANGLE| <= 1e-5, whole quarter turns when the angle (reduced to
// 0..2 pi) is less than 0.001 above a multiple of pi / 2, else the general
// rotation.
void MA_2DTRANSFORM(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                    float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                    int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                    int out_yendelm, float* out, int& status);

// Translation only.  Whole shifts (|nint(v) - v| < max(v / 1e6, 1e-30)) copy
// the values exactly; other shifts share each pixel among 2 x 2 output pixels
// by overlap.  The pixel sizes are not used.
void MA_2DTRANSLATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float xshift, float yshift, float xpixsize,
                    float ypixsize, int xmaxout, int ymaxout, int out_xstrelm, int out_ystrelm,
                    int out_xendelm, int out_yendelm, float* out, int& status);

// Rotation by the whole number of quarter turns nearest to ANGLE (radians,
// 0..2 pi; taken modulo 4), then the translation.  Pixels that are not square
// (|XPIXSIZE / YPIXSIZE - 1| >= 1e-4) go through MA_SUB2DROT90.  An ANGLE
// that is not finite: code 17 (the output region is left cleared).
void MA_2DROTATE90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                   float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                   int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status);

// QUARTERS (1 to 3, else code 17) quarter turns of non-square pixels: the
// image of a pixel is a rectangle r wide and 1 / r high (one or three turns),
// shared by overlap.
void MA_SUB2DROT90(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, int quarters,
                   float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                   int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status);

// General rotation by triangle re-binning: each input pixel's corners are
// mapped and its triangles (P00, P10, P11) and (P00, P11, P01) handed to the
// re-binning with half the pixel's area each.  Triangles needing more than
// three output pixels (only with strongly non-square pixels) are dropped.
void MA_2DROTATE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                 float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                 int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                 int out_yendelm, float* out, int& status);

// Rotation and translation of square pixels (the pixel sizes are ignored) by
// triangle re-binning at any ANGLE; reports dropped triangles with
// "WARNING: <n> input pixels have been ignored, because they require" and
// "         re-binning into more than three output pixels (X-direction)."
// (or Y-direction) through IO_WRITE.
void MA_RTRANSFORM(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float xcentre, float ycentre, float angle,
                   float xshift, float yshift, float xpixsize, float ypixsize, int xmaxout,
                   int ymaxout, int out_xstrelm, int out_ystrelm, int out_xendelm,
                   int out_yendelm, float* out, int& status);

// Image (XT, YT) of the point (X, Y) under rotation by ANGLE about
// (XCENTRE, YCENTRE) followed by the shift.  Checks nothing.
void MA_TRANSFORM(float xcentre, float ycentre, float angle, float xshift, float yshift, float x,
                  float y, float& xt, float& yt, int& status);

// The rotation and translation that carry input points (X1, Y1), (X2, Y2) to
// (XT1, YT1), (XT2, YT2): centre at the midpoint of the input points, ANGLE
// the turn of the segment (-pi .. 2 pi), shift the move of the midpoint, and
// MISFIT half the difference of the two segment lengths.  Checks nothing.
void MA_CAL_2DTRANSFORMATION(float x1, float y1, float x2, float y2, float xt1, float yt1,
                             float xt2, float yt2, float& xcentre, float& ycentre, float& angle,
                             float& xshift, float& yshift, float& misfit, int& status);
