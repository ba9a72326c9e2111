// The 3-D drawing layer of the surface view: one perspective projection of
// world points (x, y, z) through the view geometry GS_DB_3DVIEW onto the
// data window, primitives that project their points and hand them to the
// device graphics, and a linear 3-D axis built from them.
//
// A point is offset, turned by the rotation about z, tilted by the
// elevation and projected centrally from an eye at the view distance D:
//   u = x'c1 - y's1,  w = x'c2s1 + y'c2c1 - z's2,  v = x's2s1 + y's2c1 + z'c2
//   (px, py) = (D u / (D + w), D v / (D + w))
// so that with the default view (x, y, z) goes to (D x / (D + y), D z / (D + y)).
// A point at or behind the eye (D + w not above 0) has no image: a
// primitive holding one is left out, and nothing else changes.
//
// Axis numbers: AXIS 1 x, 2 y, 3 z; C1, C2 are the two other coordinates in
// x, y, z order; a direction (DX, DY, DZ) points from the axis to its ticks
// and numbers and is normalised before use (length 0: plain status 9999).
//
//   int status = ST_GOOD();
//   GS_3LINE(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, status);
//   GS_3LINAXIS(3, 0.0f, 1.0f, 0.0f, 20000.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, true, 3, 3,
//               status);                 // numbers 0 .. 2 and "*10E4"
//
// Codes: 140017 too few points, a bad count, axis or number of small ticks;
// 140009 too many points (polyline 200, fill area 20); 140013 an axis start
// not below its end; 140021 a negative tick length; 130001 a first image
// dimension below 1.
#pragma once

#include <cstdint>
#include <string_view>

// The projected point of (X, Y, Z); false, with PX and PY unchanged, when
// the point lies at or behind the eye.
bool gs_3d_project(float x, float y, float z, float& px, float& py);

// The N points (2 to 200) as a polyline.
void GS_3POLYLINE(int n, const float x[], const float y[], const float z[], int& status);
// The polygon of N points (2 to 20) filled in the current fill colour.
void GS_3FILLAREA(int n, const float x[], const float y[], const float z[], int& status);
void GS_3LINE(float x1, float y1, float z1, float x2, float y2, float z2, int& status);
// TEXT at the projected point in the current text style.
void GS_3TEXT(float x, float y, float z, std::string_view text, int& status);
// The region of DATA as a plane into the memory raster: P1 the corner of the
// first element, P2 first column and last row, P3 last column and last row.
// An unusable range MINIMUM .. MAXIMUM is widened first.
void GS_3DRMCELLARRAY(bool mask_on, float x1, float y1, float z1, float x2, float y2, float z2,
                      float x3, float y3, float z3, int xmaxdat, int ymaxdat, int xstrelm,
                      int ystrelm, int xendelm, int yendelm, const float data[],
                      const std::uint8_t mask[], float minimum, float maximum, int mask_colour,
                      int& status);
// The range an image plane is drawn over (exposed for the tests).
void gs_3d_plane_range(bool logarithmic, float minimum, float maximum, float& lo, float& hi);

// A linear axis from START to END along AXIS, numbered VMIN to VMAX in the
// horizontal axes style, numbers (ENUMERATE) aligned as given.
void GS_3LINAXIS(int axis, float start, float end, float vmin, float vmax, float c1, float c2,
                 float dx, float dy, float dz, bool enumerate, int horizontal_align,
                 int vertical_align, int& status);
// The axis line and NUM_TICKS large ticks from FIRST_POSITION by
// POSITION_STEP, with NUM_SMALL small ticks between (only those within
// START .. END).
void GS_3LINTICKS(int axis, float start, float end, float c1, float c2, float first_position,
                  float position_step, int num_ticks, int num_small, float dx, float dy,
                  float dz, float large_length, float small_length, int& status);
// The numbers of the axis, DISTANCE off it, with "*10E" and the exponent one
// interval beyond the last number when they share a power-of-ten factor.
void GS_3LINAXENUM(int axis, float c1, float c2, float first_position, float position_step,
                   float first_value, float value_step, int num_ticks, float distance,
                   float dx, float dy, float dz, int horizontal_align, int vertical_align,
                   int& status);
