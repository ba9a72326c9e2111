// Point-in-polygon test for many points against one closed polygon.
//
// MA_GA05A analyses the polygon X(1..N), Y(1..N) (closed: vertex N repeats
// vertex 1) once into the caller's work arrays W (LW reals) and IW (LIW pairs
// of 2-byte integers): the polygon is cut at its turning vertices into chains
// monotone in Y, the distinct Y values of those vertices become levels, and
// the chains are cut at the levels into pieces filed under the band between
// two levels that they cross.  MA_GA05B then answers one point: RESULT > 0
// inside, < 0 outside, 0 on the boundary, its magnitude the smallest
// horizontal distance to the pieces of the point's band; -1.0E38 beyond the
// lowest or highest level (and always for a polygon with one level).
// Crossings to the left are counted (even-odd rule).
//
// Edges are straight lines whatever OPT says; with OPT other than 1 the first
// 2N elements of W are still reserved, as callers of the curved-edge form
// expect, and C1..C3 are not read.
//
// These routines take no status.  A failed set-up stores its code (1 iw too
// small, 2 lnd too small, 3 data not periodic or a vertex not finite, 4 a
// piece end not finite: finite vertices whose differences overflow single
// precision) in the first element of IW and
// writes two lines straight to standard output; a later query on it returns
// -1.0E38 (outside) and says once that the set-up failed.
//
//   MA_GA05A(n, 1, w, 400, iw, 100, x, y, nullptr, nullptr, nullptr);
//   MA_GA05B(xp, yp, result, n, 1, w, 400, iw, 100, x, y, nullptr, nullptr, nullptr);
#pragma once

#include <cstdint>
#include <functional>

// Set-up of the polygon X, Y of N vertices into W and IW.
void MA_GA05A(int n, int opt, float* w, int lw, std::int16_t* iw, int liw, const float* x,
              const float* y, const float* c1, const float* c2, const float* c3);

// Query for the point (XP, YP) against the set-up in W and IW; the other
// arguments must be those given to MA_GA05A.
void MA_GA05B(float xp, float yp, float& result, int n, int opt, const float* w, int lw,
              const std::int16_t* iw, int liw, const float* x, const float* y, const float* c1,
              const float* c2, const float* c3);

// The same query on the polygon and work arrays of the most recent MA_GA05A
// or MA_GA05B call (RESULT -1.0E38 when there was none).
void MA_GA05C(float xp, float yp, float& result);

// Exchange sort of A(1..N) into ascending order; equal values keep their order.
void KB01A(float* a, int n);

// Finds where F changes sign between A and B by interval halving.  IFAIL 1:
// F(A) and F(B) have the same sign (X unchanged); 2: success, X holds the last
// point with F <= 0 once the step is below EPS or F is exactly 0; 3: MAXIT
// halvings were not enough.
void NB01A(int& ifail, float a, float b, const std::function<float(float)>& f, float& x, float eps,
           int maxit);
