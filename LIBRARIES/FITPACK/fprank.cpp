// Minimum-norm solution of a rank-deficient band-triangular least-squares
// system.
//
// Method: every row whose diagonal element is at or below TOL is dropped: its
// diagonal is taken as zero and the rest of the row, with its right-hand side,
// is rotated into the rows below (so a later row may recover), the remaining
// right-hand side adding its square to the residual.  The kept rows form a
// full-row-rank band matrix B with B c = g solvable exactly; its minimum-norm
// solution is c = B' v with (B B') v = g, B B' being banded and positive
// definite.  That small system is solved by a band Cholesky factorisation in
// double precision, which keeps the squared conditioning harmless.
#include <algorithm>
#include <cmath>
#include <vector>

#include "fitpack.h"

void FPRANK(float* a, float* f, int n, int m, int na, float tol, float* c, float& sq, int& rank,
            float* /*aa*/, float* /*ff*/, float* h) {
  auto A = [&](int i, int j) -> float& { return a[static_cast<long>(j - 1) * na + (i - 1)]; };
  const int m1 = m - 1;
  int dropped = 0;
  sq = 0.0f;
  for (int i = 1; i <= n; ++i) {
    if (A(i, 1) > tol) continue;
    ++dropped;
    if (i == n) continue;
    float yi = f[i - 1];
    for (int j = 1; j <= m1; ++j) h[j - 1] = A(i, j + 1);
    h[m - 1] = 0.0f;
    for (int ii = i + 1; ii <= n; ++ii) {
      const int i2 = std::min(n - ii, m1);
      const float piv = h[0];
      if (piv != 0.0f) {
        float cs, sn;
        FPGIVS(piv, A(ii, 1), cs, sn);
        FPROTA(cs, sn, yi, f[ii - 1]);
        if (i2 == 0) break;
        for (int j = 1; j <= i2; ++j) {
          FPROTA(cs, sn, h[j], A(ii, j + 1));
          h[j - 1] = h[j];
        }
      } else {
        if (i2 == 0) break;
        for (int j = 1; j <= i2; ++j) h[j - 1] = h[j];
      }
      h[i2] = 0.0f;
    }
    sq += yi * yi;
  }
  rank = n - dropped;

  // Kept rows, in order; row p of B holds A(kept[p], 1..m) in columns
  // kept[p] .. kept[p] + m - 1.
  std::vector<int> kept;
  kept.reserve(rank);
  for (int i = 1; i <= n; ++i)
    if (A(i, 1) > tol) kept.push_back(i);
  const int r = static_cast<int>(kept.size());
  if (r == 0) {
    for (int i = 0; i < n; ++i) c[i] = 0.0f;
    return;
  }

  // G = B B' in band storage: g[p * m + d] = G(p, p + d).
  std::vector<double> g(static_cast<std::size_t>(r) * m, 0.0);
  for (int p = 0; p < r; ++p)
    for (int d = 0; d < m && p + d < r; ++d) {
      const int ip = kept[p], iq = kept[p + d];
      if (iq - ip >= m) break;
      double sum = 0.0;
      for (int col = iq; col <= std::min(ip + m - 1, n); ++col)
        sum += static_cast<double>(A(ip, col - ip + 1)) * A(iq, col - iq + 1);
      g[static_cast<std::size_t>(p) * m + d] = sum;
    }
  // Band Cholesky G = L L', L stored transposed in the same band.
  for (int p = 0; p < r; ++p) {
    double diag = g[static_cast<std::size_t>(p) * m];
    for (int k = std::max(0, p - m + 1); k < p; ++k) {
      const double l = g[static_cast<std::size_t>(k) * m + (p - k)];
      diag -= l * l;
    }
    diag = diag > 0.0 ? std::sqrt(diag) : 1e-300;
    g[static_cast<std::size_t>(p) * m] = diag;
    for (int d = 1; d < m && p + d < r; ++d) {
      const int q = p + d;
      double v = g[static_cast<std::size_t>(p) * m + d];
      for (int k = std::max(0, q - m + 1); k < p; ++k)
        v -= g[static_cast<std::size_t>(k) * m + (p - k)] * g[static_cast<std::size_t>(k) * m + (q - k)];
      g[static_cast<std::size_t>(p) * m + d] = v / diag;
    }
  }
  // Solve L L' v = rhs of the kept rows.
  std::vector<double> v(r);
  for (int p = 0; p < r; ++p) {
    double sum = f[kept[p] - 1];
    for (int k = std::max(0, p - m + 1); k < p; ++k) sum -= g[static_cast<std::size_t>(k) * m + (p - k)] * v[k];
    v[p] = sum / g[static_cast<std::size_t>(p) * m];
  }
  for (int p = r - 1; p >= 0; --p) {
    double sum = v[p];
    for (int d = 1; d < m && p + d < r; ++d) sum -= g[static_cast<std::size_t>(p) * m + d] * v[p + d];
    v[p] = sum / g[static_cast<std::size_t>(p) * m];
  }
  // c = B' v.
  std::vector<double> sum(n, 0.0);
  for (int p = 0; p < r; ++p) {
    const int ip = kept[p];
    for (int j = 1; j <= m && ip + j - 1 <= n; ++j) sum[ip + j - 2] += A(ip, j) * v[p];
  }
  for (int i = 0; i < n; ++i) c[i] = static_cast<float>(sum[i]);
}
