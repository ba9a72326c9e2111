// Least-squares kernels of the Levenberg-Marquardt fit (ma_modelfit.h): a
// Euclidean norm that neither overflows nor underflows, Householder QR with
// column pivoting, the Levenberg-Marquardt parameter for a step bound, and
// the regularised triangular least-squares solve it needs.
//
// They follow MINPACK's enorm, qrfac, lmpar and qrsolv step by step
// (J. J. More, B. S. Garbow, K. E. Hillstrom, "User Guide for MINPACK-1",
// Argonne National Laboratory report ANL-80-74, 1980; J. J. More, "The
// Levenberg-Marquardt algorithm: implementation and theory", Lecture Notes
// in Mathematics 630, 1978), in single precision.
//
// Matrices are column-major with a leading dimension (rows reserved per
// column): element (i, j), 1-based, is a[(j - 1) * lda + (i - 1)].  Pivot
// permutations are 1-based: entry j is the original index of the column now
// in position j.  Dimensions are the caller's to respect; only
// MA_EUCLIDEANNORM checks its arguments.  Every kernel returns at once on a
// bad incoming status, recording its position.
#pragma once

// NORM = Euclidean norm of X(1..N), X declared with MAXN elements.  Large
// and small components are scaled so that no intermediate overflows or
// underflows.  Codes 1 (MAXN below 1), 5 (N below 1 or above MAXN); NORM is
// then left unchanged.
void MA_EUCLIDEANNORM(int maxn, int n, const float* x, float& norm, int& status);

// Householder QR of the M x N matrix A (leading dimension LDA), with column
// pivoting when PIVOT is true (IPVT, of LIPVT entries, receives the
// permutation).  On return A holds R above the diagonal and the Householder
// vectors from the diagonal down, RDIAG the diagonal of R and ACNORM the
// norms of the columns as passed in.  WA is N reals of work.
void MA_QR(int m, int n, float* a, int lda, bool pivot, int* ipvt, int lipvt, float* rdiag,
           float* acnorm, float* wa, int& status);

// The Levenberg-Marquardt parameter PAR (its input is the first guess) for
// the step bound DELTA, and the step X solving A x = b, sqrt(PAR) D x = 0 in
// the least-squares sense, given A P = Q R (R upper triangular, leading
// dimension LDR, permutation IPVT), D = DIAG (non-zero) and QTB = the first N
// components of Q-transposed b.  Stops within 10% of DELTA or after 10
// solves.  R's strict lower triangle is overwritten; SDIAG receives the
// diagonal of the final S; WA1, WA2 are N reals of work.
void MA_LMPAR(int n, float* r, int ldr, const int* ipvt, const float* diag, const float* qtb,
              float delta, float& par, float* x, float* sdiag, float* wa1, float* wa2,
              int& status);

// Solves A x = b, D x = 0 in the least-squares sense given A P = Q R, the
// diagonal D = DIAG and QTB as for MA_LMPAR, by Givens rotations.  R's
// strict lower triangle receives S transposed, its diagonal and upper
// triangle are kept; SDIAG receives the diagonal of S; WA is N reals of work.
void MA_MATSOLVE(int n, float* r, int ldr, const int* ipvt, const float* diag, const float* qtb,
                 float* x, float* sdiag, float* wa, int& status);
