// Kernels shared by the one- and two-dimensional Fourier transforms.
//
// Tables are ExponentTables: entry k of a table built for NTAB points is
// exp(+2 pi i k / NTAB), stored as (cos, sin) at floats 2k and 2k + 1.  A
// transform of L points uses every (NTAB / L)-th entry.
#pragma once

#include <cstddef>

namespace ma_fft {

// Power-of-two test of the public routines: m = nint(ln n / ln 2) and n must
// equal 2^m.  On success sets M.
bool is_power_of_two(int n, int& m);

// Power-of-two test of the workers, by exact halving.
bool halves_to_one(int n);

// Reverses the low BITS binary digits of V.
inline int reverse_bits(int v, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b) {
    r = (r << 1) | (v & 1);
    v >>= 1;
  }
  return r;
}

// Complex transform of LENGTH points, each point being a vector of WIDTH
// complex values (interleaved floats) at BASE + index * STRIDE floats.
// SIGN +1 or -1 is the sign of the exponent; TABLE_STEP the table entries per
// unit of 2 pi / LENGTH.  Unscaled.  DIF takes natural order to bit-reversed
// order, DIT bit-reversed order to natural order.
void complex_dif(float* base, int length, std::size_t stride, int width, const float* table,
                 int table_step, int sign);
void complex_dit(float* base, int length, std::size_t stride, int width, const float* table,
                 int table_step, int sign);

// Exchanges the complex values FIRST..FIRST+COUNT-1 of the points at
// bit-reversed positions (LENGTH a power of two).
void bit_reverse_points(float* base, int length, std::size_t stride, int first, int count);

// Real transform of N (a power of two) contiguous values in place into the
// natural half-complex layout: d[0] = X(0), d[1] = X(N/2), d[2k], d[2k + 1] =
// X(k); positive exponent, unscaled.  TABLE is built for N.
void real_forward(float* d, int n, const float* table);
// Its inverse without scaling: returns N times the values analysed.
void real_inverse(float* d, int n, const float* table);
// Exchanges the pairs (d[2p], d[2p + 1]) and those at the reversal of p over
// log2(N) - 1 digits, p = 1 .. N/2 - 1: natural order <-> the transform's
// own order.  Its own inverse.
void reorder_pairs(float* d, int n);

}  // namespace ma_fft
