// Plane geometry and curve helpers on single-precision points.
//
// Lines are held in slope-intercept form, y = GRADIENT * x + INTERCEPT.  A
// vertical line (two points of equal X) has GRADIENT +kMaVertical when it runs
// upward (Y2 above Y1) and -kMaVertical when it runs downward, and INTERCEPT
// then holds its X value.  Sides and turns are taken with Y increasing upward:
// the left of a directed line is reached by turning its direction through +90
// degrees.  A cubic is held as A3 x^3 + A2 x^2 + A1 x + A0.
//
// The subroutines follow the status convention (a bad incoming status only
// records the routine's position) but report geometric degeneracies in their
// own output arguments and leave the status good; outputs that have no value
// in a degenerate case are not written.  MA_GRAD, MA_DIFFER and MA_CUBIC are
// plain functions without a status.
//
//   bool ok; float g, c; int status = ST_GOOD();
//   MA_SLOPE(0.0f, 0.0f, 2.0f, 4.0f, ok, g, c, status);   // g = 2, c = 0
#pragma once

// Gradient that marks a vertical line (its sign gives the direction).
inline constexpr float kMaVertical = 1.7e38f;

// The line through (X1, Y1) and (X2, Y2).  VALID false (and GRADIENT =
// INTERCEPT = 1.7e38) when the points are equal; comparisons are exact.
void MA_SLOPE(float x1, float y1, float x2, float y2, bool& valid, float& gradient,
              float& intercept, int& status);

// Intersection of the line through P1, P2 with the line through P3, P4.
// RETURN_CODE: 0 crossing at (X_INTERSECT, Y_INTERSECT); 1 the same line;
// 2 parallel; -1 a line is undefined (two equal points).  Lines whose
// gradients (or, both vertical, X values) differ by at most 1e-4 count as
// parallel.  The crossing is written only with code 0.
void MA_INTERSECT(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                  int& return_code, float& x_intersect, float& y_intersect, int& status);

// Foot of the perpendicular from (X_POINT, Y_POINT) to the line through P1,
// P2.  When P1 and P2 coincide no line exists: "PANIC: This should not be
// possible" is written and the foot is left unwritten.
void MA_PERINTERSECT(float x1, float y1, float x2, float y2, float x_point, float y_point,
                     float& x_foot, float& y_foot, int& status);

// Side of the directed line P1 -> P2 on which the point lies: -1 left, 1
// right, 0 on the line (within 1e-6 in Y, or exactly for a vertical line),
// -999 when P1 and P2 coincide.
void MA_POINTVECTOR(float x1, float y1, float x2, float y2, float x_point, float y_point, int& side,
                    int& status);

// Sense of the turn at P2 of the path P1, P2, P3: TURN -1 anticlockwise
// (left), 1 clockwise (right), 0 straight on or straight back (within 1e-6
// radians).  RETURN_CODE 0; RETURN_CODE 1 when P2 coincides with P1 or P3, so
// that a direction is missing: TURN is then 0.
void MA_CLOCKWISE(float x1, float y1, float x2, float y2, float x3, float y3, int& return_code,
                  int& turn, int& status);

// Crossings of the line y = GRADIENT x + INTERCEPT with the circle of radius
// RADIUS about the origin: NUM_INTERSECTIONS 2 (X_CROSS1 below X_CROSS2),
// 1 (a tangent, in the first point) or 0 (no point written).  A vertical line
// cannot be given in this form.
void MA_LINECIRCLE(float gradient, float intercept, float radius, int& num_intersections,
                   float& x_cross1, float& y_cross1, float& x_cross2, float& y_cross2, int& status);

// Gradient from P1 to P2; when |X2 - X1| is not above 1e-30: +1.7e38 for Y2
// above Y1, -1.7e38 below, and the X difference itself when the Y values are
// equal.
float MA_GRAD(float x1, float y1, float x2, float y2);

// Gradient at P2 of a smooth curve through P1, P2, P3: that of the chord from
// P1 to the point at distance |P2 - P1| from P2 towards P3, which is
// perpendicular to the bisector of the angle P1 P2 P3.  A neighbour that
// coincides with P2 is left out; with both coinciding the result is 0.
float MA_DIFFER(float x1, float y1, float x2, float y2, float x3, float y3);

// The cubic through (X1, Y1) with gradient GRADIENT1 and (X2, Y2) with
// gradient GRADIENT2.  Status 20013 when |X1 - X2| is below 1e-30; DEFINED
// false (coefficients not written) when the elimination's pivots
// -(X1 - X2)^2 or 2 (X1 - X2) are below 1e-30 in size.
void MA_CUBSPLINE(float x1, float y1, float gradient1, float x2, float y2, float gradient2,
                  bool& defined, float& a3, float& a2, float& a1, float& a0, int& status);

// Value of the cubic A3 x^3 + A2 x^2 + A1 x + A0 at X.
float MA_CUBIC(float a3, float a2, float a1, float a0, float x);
