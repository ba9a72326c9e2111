// Data and pixel coordinates, line and arc profiles, and the arc set-up.
//
// Pixel coordinates are reals: element i (1-based) covers i - 1 to i, its
// centre at i - 0.5, and a point lies in element INT(coordinate) + 1.  An axis
// array holds the data coordinate of each element centre and increases
// strictly over its NUMDAT defined elements; the conversions extrapolate half
// a spacing beyond the end centres.
//
// The profiles sample one pixel per point (no interpolation) at unit steps
// along a line or an arc given in pixel coordinates; point i gets the
// position i - 0.5.  TRUNCATED reports a profile cut to MAX_POINTS.
//
//   float pixel; int status = ST_GOOD();
//   MA_DC2PIXC(nx, nx, x_axis, 12.5f, pixel, status);
#pragma once

// Pixel coordinate of the data coordinate COORDINATE against AXIS(1..NUMDAT):
// 0 at or below the lower edge, NUMDAT at or above the upper edge, i - 0.5 at
// AXIS(i), linear between centres.  One defined value counts as spacing 1.
// Changes no status; with NUMDAT outside 1..MAXDAT PIXEL is not written.
void MA_DC2PIXC(int maxdat, int numdat, const float* axis, float coordinate, float& pixel,
                int& status);

// Data coordinate of the pixel coordinate PIXEL: AXIS(1) up to the first
// centre, AXIS(NUMDAT) beyond the last, linear between centres.  Changes no
// status; with NUMDAT outside 1..MAXDAT COORDINATE is not written.
void MA_PC2DC(int maxdat, int numdat, const float* axis, float pixel, float& coordinate,
              int& status);

// Profile along the line from (X_START, Y_START) to (X_END, Y_END): INT(length)
// points, the first half a pixel from the start, each the value of the pixel
// holding it, with the square root of its variance in ERRORS when
// VARIANCES_EXIST (otherwise VARIANCES and ERRORS are not touched and may be
// null).  UNUSED is not read.  Status 20000 + 1 (XMAXDAT or
// MAX_POINTS below 1), 2 (YMAXDAT below 1), 21 / 22 (an X / Y end outside 0 to
// the dimension); outputs untouched on a fault.
void MA_SLICE(int xmaxdat, int ymaxdat, const float* data, const float* variances, float x_start,
              float y_start, float x_end, float y_end, float unused, bool variances_exist,
              int max_points, bool& truncated, int& num_points, float* positions, float* values,
              float* errors, int& status);

// Profile along the arc about (X_CENTRE, Y_CENTRE) from (X1, Y1) through the
// side holding (X2, Y2) towards (X3, Y3), sampled at unit chords starting at
// (X1, Y1); NINT(radius x angle) + 1 points.  UNUSED is not read.  Status
// 20000 + 1, 2, 21, 22 as for MA_SLICE (for the start and end points) and
// 29999 when the start or end point lies on the centre.
void MA_ARCSLICE(int xmaxdat, int ymaxdat, const float* data, const float* variances, float x1,
                 float y1, float x2, float y2, float x3, float y3, float x_centre, float y_centre,
                 float unused, bool variances_exist, int max_points, bool& truncated,
                 int& num_points, float* positions, float* values, float* errors, int& status);

// Circle through three points.  RETURN_CODE 0 with the centre and radius; 1
// when two points coincide; 2 when the points are collinear (no circle: the
// centre and radius are not written).  Changes no status.
void MA_CAL_CIRCENTRE(float x1, float y1, float x2, float y2, float x3, float y3, int& return_code,
                      float& x_centre, float& y_centre, float& radius, int& status);

// Angle between the vectors (X1, Y1) and (X2, Y2), 0 to pi.  RETURN_CODE 0;
// 1 when the first vector is shorter than 1e-36, 2 when the second is (ANGLE
// not written).  Changes no status.
void MA_CAL_ANGVECTORS(float x1, float y1, float x2, float y2, int& return_code, float& angle,
                       int& status);
