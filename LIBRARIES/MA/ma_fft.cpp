// Real fast Fourier transform of power-of-two length: the exponent table, the
// shared complex kernels and the 1-D analysis and synthesis.
//
// A real sequence of N values is transformed as N/2 complex values (even
// elements real, odd imaginary) by a radix-2 transform, and the two
// interleaved spectra are then separated with one twiddle per frequency.
#include "ma_fft.h"

#include <cmath>
#include <utility>

#include "internal/ma_fft_kernels.h"
#include "io.h"

namespace ma_fft {

// Rounds the float logarithm to an exponent and lets an integer shift decide, so rounding error
// cannot pass a wrong n. m is written even when the answer is false, except for n below 1.
bool is_power_of_two(int n, int& m) {
  if (n < 1) return false;
  const float q = std::log(static_cast<float>(n)) / 0.6931472f;
  m = static_cast<int>(std::lround(q));
  // Keeps the shift within the range of a signed int.
  if (m < 0 || m > 30) return false;
  return (1 << m) == n;
}

// Same test in integers only, without the exponent: 12 goes to 6, then 3, and fails.
bool halves_to_one(int n) {
  if (n < 1) return false;
  while (n % 2 == 0) n /= 2;
  return n == 1;
}

namespace {

// The twiddle multiplies the difference after the subtraction. Width adjacent complex values share
// it, so that many interleaved transforms advance together.
inline void butterfly_dif(float* p0, float* p1, int width, float c, float s) {
  for (int q = 0; q < 2 * width; q += 2) {
    const float ur = p0[q], ui = p0[q + 1];
    const float vr = p1[q], vi = p1[q + 1];
    p0[q] = ur + vr;
    p0[q + 1] = ui + vi;
    const float dr = ur - vr, di = ui - vi;
    p1[q] = dr * c - di * s;
    p1[q + 1] = dr * s + di * c;
  }
}

// The twiddle multiplies p1 before the sums. With the conjugate twiddle this undoes butterfly_dif,
// leaving both values doubled.
inline void butterfly_dit(float* p0, float* p1, int width, float c, float s) {
  for (int q = 0; q < 2 * width; q += 2) {
    const float vr = p1[q] * c - p1[q + 1] * s;
    const float vi = p1[q] * s + p1[q + 1] * c;
    const float ur = p0[q], ui = p0[q + 1];
    p0[q] = ur + vr;
    p0[q + 1] = ui + vi;
    p1[q] = ur - vr;
    p1[q + 1] = ui - vi;
  }
}

// Works in place; length must be a power of two. stride counts floats between successive points,
// and sign +1 or -1 picks the table's exponent or its conjugate.
template <bool kDif>
void complex_stages(float* base, int length, std::size_t stride, int width, const float* table,
                    int table_step, int sign) {
  if (length < 2) return;
  const float fsign = static_cast<float>(sign);
  for (int half = kDif ? length / 2 : 1; kDif ? half >= 1 : half < length;
       half = kDif ? half / 2 : half * 2) {
    // Shorter blocks step through the same table in larger strides, so one table serves all
    // stages.
    const long tw_stride = static_cast<long>(length / (2 * half)) * table_step;
    const int butterflies = length / 2;
    for (int t = 0; t < butterflies; ++t) {
      // Splits t into a block and an offset. With length 8 and half 2, t = 3 gives block 1, j = 1,
      // and pairs points 5 and 7.
      const int block = t / half;
      const int j = t - block * half;
      const int i0 = block * 2 * half + j;
      const float c = table[2 * j * tw_stride];
      const float s = fsign * table[2 * j * tw_stride + 1];
      float* p0 = base + static_cast<std::size_t>(i0) * stride;
      float* p1 = base + static_cast<std::size_t>(i0 + half) * stride;
      if (kDif)
        butterfly_dif(p0, p1, width, c, s);
      else
        butterfly_dit(p0, p1, width, c, s);
    }
  }
}

int log2_exact(int n) {
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  return bits;
}

}  // namespace

// Takes points in natural order and leaves the result in bit-reversed order.
void complex_dif(float* base, int length, std::size_t stride, int width, const float* table,
                 int table_step, int sign) {
  complex_stages<true>(base, length, stride, width, table, table_step, sign);
}

// Takes points in bit-reversed order and leaves the result in natural order, unscaled.
void complex_dit(float* base, int length, std::size_t stride, int width, const float* table,
                 int table_step, int sign) {
  complex_stages<false>(base, length, stride, width, table, table_step, sign);
}

void bit_reverse_points(float* base, int length, std::size_t stride, int first, int count) {
  const int bits = log2_exact(length);
  for (int i = 1; i < length; ++i) {
    const int r = reverse_bits(i, bits);
    // Swaps each pair once and skips indices that are their own reversal: for length 8 only 1 with
    // 4 and 3 with 6 move.
    if (r <= i) continue;
    float* a = base + static_cast<std::size_t>(i) * stride + 2 * first;
    float* b = base + static_cast<std::size_t>(r) * stride + 2 * first;
    for (int q = 0; q < 2 * count; ++q) std::swap(a[q], b[q]);
  }
}

// On return d[0] holds frequency 0 and d[1] frequency n/2, both purely real; pair k holds the real
// and imaginary parts of frequency k.
void real_forward(float* d, int n, const float* table) {
  if (n < 2) return;
  const int l = n / 2;
  // Table entry k is the angle 2 pi k / n, so a step of 2 gives the roots needed for n/2 points.
  complex_dif(d, l, 2, 1, table, 2, 1);
  bit_reverse_points(d, l, 2, 0, 1);
  const float z0r = d[0], z0i = d[1];
  d[0] = z0r + z0i;
  d[1] = z0r - z0i;
  for (int k = 1; k <= l / 2; ++k) {
    const int kc = l - k;
    const float zr = d[2 * k], zi = d[2 * k + 1];
    const float cr = d[2 * kc], ci = -d[2 * kc + 1];  // conj(z(L - k))
    const float er = 0.5f * (zr + cr), ei = 0.5f * (zi + ci);
    const float or_ = 0.5f * (zi - ci), oi = -0.5f * (zr - cr);  // (z - c) / 2i
    const float wr = table[2 * k], wi = table[2 * k + 1];
    const float tr = wr * or_ - wi * oi, ti = wr * oi + wi * or_;
    // Frequency l - k is the conjugate of E - W O. Both pairs were read above, so they can be
    // overwritten; at k = l / 2 they are the same pair.
    d[2 * kc] = er - tr;
    d[2 * kc + 1] = -(ei - ti);
    d[2 * k] = er + tr;
    d[2 * k + 1] = ei + ti;
  }
}

// Expects the layout real_forward leaves. Nothing is normalised, so a round trip returns n times
// the data: for n = 2, (a, b) becomes (a + b, a - b), then (2a, 2b).
void real_inverse(float* d, int n, const float* table) {
  if (n < 2) return;
  const int l = n / 2;
  const float x0 = d[0], xh = d[1];
  d[0] = x0 + xh;
  d[1] = x0 - xh;
  for (int k = 1; k <= l / 2; ++k) {
    const int kc = l - k;
    const float xr = d[2 * k], xi = d[2 * k + 1];
    const float cr = d[2 * kc], ci = -d[2 * kc + 1];  // conj(X(L - k))
    // The halves used in real_forward are left out, which contributes a factor 2; the n/2-point
    // transform supplies the rest of n.
    const float er = xr + cr, ei = xi + ci;
    const float dr = xr - cr, di = xi - ci;
    const float wr = table[2 * k], wi = -table[2 * k + 1];  // conj(W)
    const float or_ = dr * wr - di * wi, oi = dr * wi + di * wr;
    d[2 * kc] = er + oi;
    d[2 * kc + 1] = -ei + or_;
    d[2 * k] = er - oi;
    d[2 * k + 1] = ei + or_;
  }
  // Must precede complex_dit, which needs bit-reversed input.
  bit_reverse_points(d, l, 2, 0, 1);
  complex_dit(d, l, 2, 1, table, 2, -1);
}

// Bit reversal is its own inverse, so the same call converts in either direction. Below 8 reals
// there are at most two pairs and nothing would move.
void reorder_pairs(float* d, int n) {
  if (n < 8) return;
  const int l = n / 2;
  const int bits = log2_exact(l);
  for (int p = 1; p < l; ++p) {
    const int r = reverse_bits(p, bits);
    if (r > p) {
      std::swap(d[2 * p], d[2 * r]);
      std::swap(d[2 * p + 1], d[2 * r + 1]);
    }
  }
}

}  // namespace ma_fft

// Fills m = nreals / 2 cosine and sine pairs, entry k at angle 2 pi k / m. Only the first quarter
// turn is computed; symmetry gives the rest. With m = 8, entries 0 to 2 are computed, 3 mirrors 1,
// and 4 to 7 negate 0 to 3.
void MA_EXPNT(int maxn, int nreals, int step, float* table, int& status) {
  constexpr const char* kPos = "Subroutine MA_EXPNT V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (maxn < 1) return st_set(status, kMaBase + 1, kPos);
  if (nreals > maxn) return st_set(status, kMaBase + 5, kPos);
  if (step < 1) return st_set(status, kMaBase + 17, kPos);
  const int m = nreals / 2;
  if (m < 1) return;
  const int q = m / 2;
  const int e = q / 2;
  auto re = [&](int k) -> float& { return table[2 * k]; };
  auto im = [&](int k) -> float& { return table[2 * k + 1]; };
  re(0) = 1.0f;
  im(0) = 0.0f;
  const float theta = 6.2831855f / static_cast<float>(m);
  const float c = std::cos(theta), s = std::sin(theta);
  // Each step-th entry is evaluated directly, so rotation error builds up over at most step - 1
  // entries; step 1 uses no rotation.
  for (int k = 1; k <= e; k += step) {
    const float angle = static_cast<float>(k) * theta;
    re(k) = std::cos(angle);
    im(k) = std::sin(angle);
    for (int j = k + 1; j < k + step && j <= e; ++j) {
      // One rotation through theta with three multiplications.
      const float a = re(j - 1), b = im(j - 1);
      const float t = (a + b) * c;
      re(j) = t - b * (s + c);
      im(j) = t + a * (s - c);
    }
  }
  // Mirrors about a quarter turn: cos(pi - x) = -cos x, while the sine is unchanged. q stands for
  // pi, which needs an even m.
  for (int j = e + 1; j <= q - 1; ++j) {
    re(j) = -re(q - j);
    im(j) = im(q - j);
  }
  if (q >= 1)
    for (int j = 0; j < m - q; ++j) {
      re(q + j) = -re(j);
      im(q + j) = -im(j);
    }
}

namespace {

// Reports the first failing test only. An n of zero or below reaches the power-of-two test and
// gives 25. The table is checked for size alone; its angles fit only if MA_EXPNT built it with
// nreals = 2n.
bool bad_fft_arguments(int maxdat, int n, int ntable, int& status, const char* position) {
  int code = 0;
  int m = 0;
  if (maxdat < 1 || ntable < 2)
    code = 1;
  else if (n > maxdat)
    code = 5;
  else if (ntable < 2 * static_cast<long>(n))
    code = 13;
  else if (!ma_fft::is_power_of_two(n, m))
    code = 25;
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

}  // namespace

void MA_FFA8(int maxdat, int n, int ntable, const float* table, bool natural, float* data,
             int& status) {
  constexpr const char* kPos = "Subroutine MA_FFA8 V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_fft_arguments(maxdat, n, ntable, status, kPos)) return;
  ma_fft::real_forward(data, n, table);
  // Without natural order the pairs go back to bit-reversed positions; pair 0 stays in place.
  if (!natural) ma_fft::reorder_pairs(data, n);
}

void MA_FFS8(int maxdat, int n, int ntable, const float* table, bool natural, float* data,
             int& status) {
  constexpr const char* kPos = "Subroutine MA_FFS8 V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_fft_arguments(maxdat, n, ntable, status, kPos)) return;
  // Must come first, because real_inverse matches pair k with pair n/2 - k and so needs natural
  // order.
  if (!natural) ma_fft::reorder_pairs(data, n);
  ma_fft::real_inverse(data, n, table);
}
