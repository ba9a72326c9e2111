// Smoothing tensor-product B-spline surfaces fitted to scattered points.
//
// SURFIT fits s(x, y) of degree KX in x and KY in y (1..5) to M weighted
// points inside the rectangle [XB, XE] x [YB, YE], choosing knots until the
// weighted sum of squared residuals FP comes within 0.001 S of the smoothing
// factor S (Dierckx's smoothing-surface algorithm: knots added where the
// residuals are largest, then a smoothing parameter p found by rational
// interpolation so that f(p) = S).  All arithmetic is single precision.
//
// SplineSurface: knots TX(1..NX), TY(1..NY), the first KX + 1 equal to XB and
// the last KX + 1 equal to XE (likewise in y); coefficient (i, j) of the i-th
// x and j-th y B-spline is C((i - 1) (NY - KY - 1) + j): y index fastest.
//
// These routines keep FITPACK's interface: no status, an outcome code IER,
// and rejected input reported by one line written straight to standard output
// (not the log).  Arrays are 0-based C++ arrays holding the 1-based elements.
//
// IER: 0 smoothing spline with FP within tolerance; -1 interpolating spline;
// -2 the least-squares polynomial (FP = fp0 bounds the useful S); below -2 the
// last system was rank deficient (-IER is its rank); 1 knots needed exceed
// NXEST or NYEST; 2 the iteration for p lost its bracket; 3 20 iterations were
// not enough; 4 more coefficients than points needed; 5 no knot can be added;
// 10 input rejected; above 10 LWRK2 too small (IER is the size needed).
#pragma once

// The fit.  IOPT -1: least squares on the knots given in TX, TY; 0: smoothing
// spline from scratch; 1: continue from the knots and fp0 of the previous call
// (NX, NY, TX, TY and WRK1 kept untouched in between).  X and Y are exchanged
// in place during a fit whose band is narrower that way and restored before
// return.  Work: LWRK1 >= lwest + 1, KWRK >= m + nreg (see surfit.cpp); WRK2
// is used only for rank-deficient systems.
void SURFIT(int iopt, int m, float* x, float* y, const float* z, const float* w, float xb,
            float xe, float yb, float ye, int kx, int ky, float s, int nxest, int nyest, int nmax,
            float eps, int& nx, float* tx, int& ny, float* ty, float* c, float& fp, float* wrk1,
            int lwrk1, float* wrk2, int lwrk2, int* iwrk, int kwrk, int& ier);

// The fit proper, on the work space partitioned by SURFIT: FP0 the residual
// sum of the polynomial; FPINT, COORD per knot interval; F, FF right-hand
// sides; A the triangular observation matrix (NC by IB1) and Q its working
// copy extended by the smoothing rows (NC by IB3); BX, BY the discontinuity
// jumps (NMAX by KM2); SPX, SPY the B-spline values of every point (M by KM1);
// H one matrix row; INDEX, NUMMER the panel lists.
void FPSURF(int iopt, int m, float* x, float* y, const float* z, const float* w, float xb,
            float xe, float yb, float ye, int kxx, int kyy, float s, int nxest, int nyest,
            float eta, float tol, int maxit, int nmax, int km1, int km2, int ib1, int ib3, int nc,
            int intest, int nrest, int& nx0, float* tx, int& ny0, float* ty, float* c, float& fp,
            float& fp0, float* fpint, float* coord, float* f, float* ff, float* a, float* q,
            float* bx, float* by, float* spx, float* spy, float* h, int* index, int* nummer,
            float* wrk, int lwrk, int& ier);

// Sorts the points into the panels formed by the knots: INDEX(panel) is the
// last point sorted into the panel, NUMMER(point) the next point of the same
// panel (0 at the end).  A point on the upper boundary goes to the last
// interval.
void FPORDE(const float* x, const float* y, int m, int kx, int ky, const float* tx, int nx,
            const float* ty, int ny, int* nummer, int* index, int nreg);

// The K + 1 non-zero B-splines of degree K (at most 5) at X, for
// T(L) <= X < T(L + 1), into H(1..K + 1), by the stable recurrence.
void FPBSPL(const float* t, int n, int k, float x, int l, float* h);

// Givens rotation zeroing PIV against WW; WW becomes the rotated value.
void FPGIVS(float piv, float& ww, float& cos, float& sin);

// Applies a rotation: B = COS B + SIN A, A = COS A - SIN B.
void FPROTA(float cos, float sin, float& a, float& b);

// Back substitution for the upper-triangular band matrix A (NEST by K, band
// width K) of order N: A C = Z.
void FPBACK(const float* a, const float* z, int n, int k, float* c, int nest);

// Minimum-norm least-squares solution of the band-triangular system A (NA by
// M) C = F whose diagonal elements may fall to TOL or below.  Returns the
// numerical RANK and in SQ the residual added by dropping the small pivots.
// A and F are changed.  AA, FF, H are work arrays (N M, N and M reals).
void FPRANK(float* a, float* f, int n, int m, int na, float tol, float* c, float& sq, int& rank,
            float* aa, float* ff, float* h);

// Discontinuity jumps of the (K2 - 1)-th derivative of the B-splines of
// degree K2 - 2 at the interior knots T(K2) .. T(N - K2 + 1), into B (NEST by
// K2).
void FPDISC(const float* t, int n, int k2, float* b, int nest);

// New smoothing parameter by rational interpolation through (P1, F1),
// (P2, F2), (P3, F3) (P3 not above 0 standing for infinity); moves the bracket
// so that F1 > 0 and F3 < 0 stay true.
float FPRATI(float& p1, float& f1, float p2, float f2, float& p3, float& f3);
