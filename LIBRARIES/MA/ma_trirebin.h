// Triangle re-binning: how intensity moves from one pixel grid onto another
// under a mapping that does not carry pixel edges onto pixel edges (general
// rotations, reflections, distortion correction).
//
// The caller cuts every input pixel into two triangles along a diagonal, maps
// their corners into output pixel coordinates (output pixel i covers i - 1 to
// i, its centre at i - 0.5) and hands each triangle to MA_TRIREBIN, which adds
// VALUE x AREA to the output pixels it overlaps in proportion to the overlap.
// The shares of one call always sum to VALUE x AREA, whatever the mapped
// triangle's own area: at every cut along a pixel edge one piece is measured
// and the other receives the rest.  A triangle must fit in 3 x 3 output
// pixels; a larger one is dropped and counted.
//
// Hot path: two calls per pixel of every rotated or corrected image; constant
// work per call, no loops, no allocation.
//
//   int xign = 0, yign = 0;
//   MA_RVALUE(xmax, ymax, 1, 1, xmax, ymax, 0.0f, out, status);
//   MA_TRIREBIN(x1, y1, x2, y2, x3, y3, value, 0.5f, xmax, ymax, 1, 1, xmax, ymax,
//               xign, yign, out, status);
#pragma once

// Adds the triangle (X1, Y1), (X2, Y2), (X3, Y3) (output pixel coordinates,
// any order), carrying VALUE (intensity per unit area) x AREA, into OUT
// (XMAXOUT x YMAXOUT), only inside the output region XSTRELM..XENDELM,
// YSTRELM..YENDELM; shares falling outside it are dropped.  A triangle needing
// more than three output pixels in X adds 1 to XNUM_IGNORED, else one needing
// more than three in Y adds 1 to YNUM_IGNORED; it adds nothing.  A triangle
// wholly outside the region, or with a non-finite vertex, is passed over.
// Codes 1, 2 (dimension below 1), 5, 6 (bad output region).
void MA_TRIREBIN(float x1, float y1, float x2, float y2, float x3, float y3, float value,
                 float area, int xmaxout, int ymaxout, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, int& xnum_ignored, int& ynum_ignored, float* out, int& status);

// The shares of AREA held by the triangle in the four quadrants around the
// pixel corner (XEDGE, YEDGE): LOWER_LEFT (x < XEDGE, y < YEDGE), LOWER_RIGHT,
// UPPER_LEFT, UPPER_RIGHT.  Meant for triangles with a vertex strictly on each
// side of both lines (as MA_TRIREBIN calls it); the four always sum to AREA.
// Checks nothing but the incoming status.
void MA_CAL_TRILINES(float x1, float y1, float x2, float y2, float x3, float y3, float xedge,
                     float yedge, float area, float& lower_left, float& lower_right,
                     float& upper_left, float& upper_right, int& status);
