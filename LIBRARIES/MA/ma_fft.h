// Real fast Fourier transforms of power-of-two length, and the 2-D transform
// pair with the autocorrelation built on it.
//
// Convention: X(k) = sum over n of x(n + 1) exp(+2 pi i n k / N) (positive
// exponent).  Neither 1-D direction scales: MA_FFS8 of MA_FFA8 returns N times
// the input.  The 2-D inverse divides by NX NY and so returns its input.
//
// ExponentTable (2N reals, built by MA_EXPNT for exactly one N): entry k =
// exp(+2 pi i k / N) as (cos, sin) at elements 2k + 1, 2k + 2.
//
// HalfComplexSpectrum (N reals): element 1 = X(0), element 2 = X(N/2), both
// real; elements 2k + 1, 2k + 2 = X(k), k = 1 .. N/2 - 1 (natural order).  With
// NATURAL false the pair at position p holds X(r(p)), r reversing the
// log2(N) - 1 binary digits of p; elements 1 and 2 are unchanged.
//
// HalfComplexSpectrum2D (the NX by NY region after MA_2DFRFFT, NATURAL true):
// DATA(2kx + 1, ky + 1), DATA(2kx + 2, ky + 1) = F(kx, ky) for kx = 1 ..
// NX/2 - 1; DATA(1, 1) = F(0, 0), DATA(2, 1) = F(0, NY/2), DATA(1, NY/2 + 1) =
// F(NX/2, 0), DATA(2, NY/2 + 1) = F(NX/2, NY/2) (all real); DATA(1..2, ky + 1)
// = F(0, ky) and DATA(1..2, NY + 1 - ky) = F(NX/2, ky) for ky = 1 .. NY/2 - 1.
// With NATURAL false columns 3..NX have their lines in bit-reversed order and
// their pairs in the 1-D transform's own order.  A region one column wide
// (NX = 1) is transformed along Y as one real sequence into the 1-D layout
// down the column (DATA(1, 1) = F(0, 0), DATA(1, 2) = F(0, NY/2), ...); no
// second column is touched.
//
//   std::vector<float> table(2 * n);
//   MA_EXPNT(2 * n, 2 * n, 16, table.data(), status);
//   MA_FFA8(n, n, 2 * n, table.data(), true, data, status);
#pragma once

// Builds the ExponentTable for NREALS / 2 points in TABLE (MAXN reals): every
// STEP-th entry of the first quarter circle directly, the rest by rotation,
// symmetry and negation.  Codes: 1 MAXN below 1; 5 NREALS above MAXN;
// 17 STEP below 1.
void MA_EXPNT(int maxn, int nreals, int step, float* table, int& status);

// Forward real transform of DATA(1..N) in place into the HalfComplexSpectrum.
// Codes: 1 MAXDAT below 1 or NTABLE below 2; 5 N above MAXDAT; 13 NTABLE below
// 2N; 25 N not a power of two.  DATA is unchanged on any fault.
void MA_FFA8(int maxdat, int n, int ntable, const float* table, bool natural, float* data,
             int& status);
// Inverse of MA_FFA8, unscaled (N times the values analysed); same checks.
void MA_FFS8(int maxdat, int n, int ntable, const float* table, bool natural, float* data,
             int& status);

// Forward 2-D transform of the first NX by NY elements of DATA (XMAXDAT by
// YMAXDAT) in place.  Lines after NLINES must hold zeros and are not
// transformed along X.  Builds XTABLE (2 NX reals) and YTABLE (2 NY reals)
// unless TABLES_READY, which is true after a successful call.
// Codes: 1 XMAXDAT, 2 YMAXDAT below 1; 5 NX outside 1..XMAXDAT; 6 NLINES
// outside 0..NY or NY outside 1..YMAXDAT; 25 NX, 26 NY not a power of two
// (26 when both fail).  DATA is unchanged on any fault.
void MA_2DFRFFT(int xmaxdat, int ymaxdat, int nx, int ny, int nlines, bool natural,
                bool& tables_ready, float* xtable, float* ytable, float* data, int& status);
// Inverse of MA_2DFRFFT, divided by NX NY so that it returns the array that
// was transformed.  The same codes, without the NLINES check.
void MA_2DIHFFT(int xmaxdat, int ymaxdat, int nx, int ny, bool natural, bool& tables_ready,
                float* xtable, float* ytable, float* data, int& status);

// Circular autocorrelation of the NX by NY region in place: DATA(dx + 1,
// dy + 1) = sum of d(x, y) d(x + dx, y + dy) (indices wrapping).  CENTRE moves
// zero lag to (NX/2 + 1, NY/2 + 1) when both sizes exceed 1.  Codes as
// MA_2DFRFFT; a failed table allocation gives 11002 (as a failed memory
// block) and nothing changes.
void MA_AUTOCORRELATION(bool centre, int xmaxdat, int ymaxdat, int nx, int ny, int nlines,
                        float* data, int& status);

// Workers of the 2-D transforms (never entered with a bad status).  Real
// transforms along X of lines 1..NLINES (MA_FRCLFFT) or 1..NY (MA_IHCLFFT,
// unscaled); complex transforms along Y of the column pairs (MA_FROWFFT
// positive exponent, lines reordered wholly when NATURAL, else only columns 1
// and 2; MA_IROWFFT reorders likewise, then transforms with the negative
// exponent, unscaled).  A length that does not halve to 1 gives code 25 (X)
// or 26 (Y).
void MA_FRCLFFT(int xmaxdat, int ymaxdat, int nx, int nlines, bool natural, const float* xtable,
                float* data, int& status);
void MA_IHCLFFT(int xmaxdat, int ymaxdat, int nx, int ny, bool natural, const float* xtable,
                float* data, int& status);
void MA_FROWFFT(int xmaxdat, int ymaxdat, int nx, int ny, bool natural, const float* ytable,
                float* data, int& status);
void MA_IROWFFT(int xmaxdat, int ymaxdat, int nx, int ny, bool natural, const float* ytable,
                float* data, int& status);
