// Least-squares kernels: safe Euclidean norm, QR with column pivoting, the
// Levenberg-Marquardt parameter and the regularised triangular solve
// (MINPACK's enorm, qrfac, lmpar and qrsolv, in single precision).
#include "ma_lsq_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "internal/ma_enorm.h"
#include "io.h"

namespace {

constexpr float kEpsilon = 2.3842e-7f;  // single-precision machine precision
constexpr float kDwarf = 1.7e-38f;      // smallest magnitude
constexpr float kRdwarf = 3.834e-20f;   // below: a small component
// Its square is about 1.7e38, still below the largest float of about 3.4e38.
constexpr float kRgiant = 1.304e19f;    // above (over N): a large component

// Column-major 1-based element access.
struct Matrix {
  float* a;
  std::size_t ld;
  // LD is the stride between columns, not the row count: with ld = 10, element (2, 3) is a[21].
  float& operator()(int i, int j) const {
    return a[static_cast<std::size_t>(j - 1) * ld + static_cast<std::size_t>(i - 1)];
  }
  float* column(int j, int from) const { return &(*this)(from, j); }
};

}  // namespace

namespace ma_internal {

// Sums squares in three magnitude classes so that no square overflows or vanishes. Large and small
// components are kept as a running maximum times the root of a scaled sum; only the middle class
// is squared directly.
float enorm(std::size_t n, const float* x) {
  float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, x1max = 0.0f, x3max = 0.0f;
  if (n == 0) return 0.0f;
  // Dividing by n keeps the sum of up to n middle squares in range, not just each square.
  const float agiant = kRgiant / static_cast<float>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float a = std::fabs(x[i]);
    if (a > kRdwarf && a < agiant) {
      s2 += a * a;  // intermediate components
    } else if (a > kRdwarf) {
      if (a > x1max) {  // large components
        // A new maximum rescales the old sum. For 3e19 then 4e19, s1 goes from 1 to 1 + 0.75^2 =
        // 1.5625, and the norm is 4e19 * 1.25 = 5e19.
        const float r = x1max / a;
        s1 = 1.0f + s1 * (r * r);
        x1max = a;
      } else {
        const float r = a / x1max;
        s1 += r * r;
      }
    } else if (a > x3max) {  // small components
      const float r = x3max / a;
      s3 = 1.0f + s3 * (r * r);
      x3max = a;
    } else if (a != 0.0f) {
      // Zeros are skipped, since x3max may still be 0 here and 0 / 0 would spoil the sum.
      const float r = a / x3max;
      s3 += r * r;
    }
  }
  // Small components are negligible beside a large one. Dividing by x1max twice avoids forming its
  // square, which could overflow.
  if (s1 != 0.0f) return x1max * std::sqrt(s1 + (s2 / x1max) / x1max);
  if (s2 != 0.0f) {
    if (s2 >= x3max) return std::sqrt(s2 * (1.0f + (x3max / s2) * (x3max * s3)));
    return std::sqrt(x3max * ((s2 / x3max) + (x3max * s3)));
  }
  return x3max * std::sqrt(s3);
}

}  // namespace ma_internal

using ma_internal::enorm;

// On a rejected argument NORM keeps its old value.
void MA_EUCLIDEANNORM(int maxn, int n, const float* x, float& norm, int& status) {
  constexpr const char* kPos = "Subroutine MA_EUCLIDEANNORM V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (maxn < 1) return st_set(status, kMaBase + 1, kPos);
  if (n < 1 || n > maxn) return st_set(status, kMaBase + 5, kPos);
  norm = enorm(static_cast<std::size_t>(n), x);
}

// On return R's strict upper triangle lies above the diagonal of A, its diagonal is in RDIAG, and
// the Householder vectors fill the rest, diagonal included. RDIAG must therefore be copied onto
// the diagonal before MA_LMPAR or MA_MATSOLVE reads A as R. ACNORM keeps the original column
// norms; IPVT is written only with PIVOT.
void MA_QR(int m, int n, float* a, int lda, bool pivot, int* ipvt, int /*lipvt*/, float* rdiag,
           float* acnorm, float* wa, int& status) {
  if (st_bad_entry(status, "Subroutine MA_QR V0.1 ")) return;
  const Matrix A{a, static_cast<std::size_t>(lda)};
  const std::size_t rows = static_cast<std::size_t>(m);
  for (int j = 1; j <= n; ++j) {
    acnorm[j - 1] = enorm(rows, A.column(j, 1));
    rdiag[j - 1] = acnorm[j - 1];
    wa[j - 1] = rdiag[j - 1];
    if (pivot) ipvt[j - 1] = j;
  }
  const int minmn = std::min(m, n);
  for (int j = 1; j <= minmn; ++j) {
    if (pivot) {
      // Bring the column of largest remaining norm into position j.
      int kmax = j;
      for (int k = j; k <= n; ++k)
        if (rdiag[k - 1] > rdiag[kmax - 1]) kmax = k;
      if (kmax != j) {
        for (int i = 1; i <= m; ++i) std::swap(A(i, j), A(i, kmax));
        // Only slot kmax needs the old values: rdiag(j) is overwritten at the end of this step and
        // wa(j) is not read again.
        rdiag[kmax - 1] = rdiag[j - 1];
        wa[kmax - 1] = wa[j - 1];
        std::swap(ipvt[j - 1], ipvt[kmax - 1]);
      }
    }
    // The Householder transformation that reduces column j to a multiple
    // of the j-th unit vector.
    float ajnorm = enorm(rows - static_cast<std::size_t>(j - 1), A.column(j, j));
    if (ajnorm != 0.0f) {
      // Taking the pivot's sign makes the scaled pivot non-negative, so adding 1 cannot cancel and
      // later divisions by A(j, j) are by at least about 1. Column (3, 4) has norm 5, becomes
      // (1.6, 0.8) and gives rdiag -5.
      if (A(j, j) < 0.0f) ajnorm = -ajnorm;
      for (int i = j; i <= m; ++i) A(i, j) /= ajnorm;
      A(j, j) += 1.0f;
      for (int k = j + 1; k <= n; ++k) {
        float s = 0.0f;
        for (int i = j; i <= m; ++i) s += A(i, j) * A(i, k);
        const float f = s / A(j, j);
        for (int i = j; i <= m; ++i) A(i, k) -= f * A(i, j);
        if (pivot && rdiag[k - 1] != 0.0f) {
          const float t = A(j, k) / rdiag[k - 1];
          // Removes row j's share from the remaining norm without a new pass over the column; the
          // clamp stops rounding from giving the root a negative argument.
          rdiag[k - 1] *= std::sqrt(std::max(0.0f, 1.0f - t * t));
          const float q = rdiag[k - 1] / wa[k - 1];
          // Once the norm has dropped to about 0.0022 of its last full computation, held in WA,
          // the downdated value has lost too many digits and is recomputed.
          if (0.05f * (q * q) <= kEpsilon) {
            rdiag[k - 1] = enorm(rows - static_cast<std::size_t>(j), A.column(k, j) + 1);
            wa[k - 1] = rdiag[k - 1];
          }
        }
      }
    }
    rdiag[j - 1] = -ajnorm;
  }
}

// Solves A x = b together with D x = 0 in the least-squares sense, from the pivoted QR of A. R's
// upper triangle and diagonal are unchanged on return; its strict lower triangle holds the
// transpose of the new triangular factor S, and SDIAG holds the diagonal of S. DIAG and X are in
// original column order.
void MA_MATSOLVE(int n, float* r, int ldr, const int* ipvt, const float* diag, const float* qtb,
                 float* x, float* sdiag, float* wa, int& status) {
  if (st_bad_entry(status, "Subroutine MA_MATSOLVE V0.1 ")) return;
  const Matrix R{r, static_cast<std::size_t>(ldr)};
  // Copy R and Q'b to preserve them; keep R's diagonal in X.
  for (int j = 1; j <= n; ++j) {
    for (int i = j; i <= n; ++i) R(i, j) = R(j, i);
    x[j - 1] = R(j, j);
    wa[j - 1] = qtb[j - 1];
  }
  // Eliminate the diagonal matrix D with Givens rotations.
  for (int j = 1; j <= n; ++j) {
    const int l = ipvt[j - 1];
    if (diag[l - 1] != 0.0f) {
      for (int k = j; k <= n; ++k) sdiag[k - 1] = 0.0f;
      // The row of D for this column starts with one non-zero element and right-hand side 0; each
      // rotation fills in elements further right, carried in sdiag.
      sdiag[j - 1] = diag[l - 1];
      float qtbpj = 0.0f;
      for (int k = j; k <= n; ++k) {
        if (sdiag[k - 1] == 0.0f) continue;
        float sn, cs;
        // Dividing the smaller by the larger keeps the ratio within 1. For R(k, k) = 3 and sdiag =
        // 4, cotan is 0.75, sn 0.8, cs 0.6, and the new diagonal is 5.
        if (std::fabs(R(k, k)) < std::fabs(sdiag[k - 1])) {
          const float cotan = R(k, k) / sdiag[k - 1];
          sn = 0.5f / std::sqrt(0.25f + 0.25f * (cotan * cotan));
          cs = sn * cotan;
        } else {
          const float tn = sdiag[k - 1] / R(k, k);
          cs = 0.5f / std::sqrt(0.25f + 0.25f * (tn * tn));
          sn = cs * tn;
        }
        R(k, k) = cs * R(k, k) + sn * sdiag[k - 1];
        const float temp = cs * wa[k - 1] + sn * qtbpj;
        qtbpj = -sn * wa[k - 1] + cs * qtbpj;
        wa[k - 1] = temp;
        for (int i = k + 1; i <= n; ++i) {
          const float t = cs * R(i, k) + sn * sdiag[i - 1];
          sdiag[i - 1] = -sn * R(i, k) + cs * sdiag[i - 1];
          R(i, k) = t;
        }
      }
    }
    // Later rotations touch only positions after j, so this element of S is final and R's own
    // diagonal can be put back.
    sdiag[j - 1] = R(j, j);
    R(j, j) = x[j - 1];
  }
  // Solve the triangular system; a singular one gets a least-squares answer.
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    // The first zero pivot fixes the usable rank: with n = 3 and a zero in second place nsing is
    // 1, and the last two permuted unknowns become 0.
    if (sdiag[j - 1] == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa[j - 1] = 0.0f;
  }
  for (int j = nsing; j >= 1; --j) {
    float sum = 0.0f;
    for (int i = j + 1; i <= nsing; ++i) sum += R(i, j) * wa[i - 1];
    wa[j - 1] = (wa[j - 1] - sum) / sdiag[j - 1];
  }
  for (int j = 1; j <= n; ++j) x[ipvt[j - 1] - 1] = wa[j - 1];
}

// Finds PAR so that the length of D x is within 10% of DELTA, or PAR = 0 if the undamped step is
// short enough. PAR is also the starting guess. DELTA and the elements of DIAG are divisors and
// must not be zero.
void MA_LMPAR(int n, float* r, int ldr, const int* ipvt, const float* diag, const float* qtb,
              float delta, float& par, float* x, float* sdiag, float* wa1, float* wa2,
              int& status) {
  if (st_bad_entry(status, "Subroutine MA_LMPAR V0.1 ")) return;
  const Matrix R{r, static_cast<std::size_t>(ldr)};
  const std::size_t nn = static_cast<std::size_t>(n);
  // The Gauss-Newton direction (least-squares if R is singular).
  int nsing = n;
  for (int j = 1; j <= n; ++j) {
    wa1[j - 1] = qtb[j - 1];
    if (R(j, j) == 0.0f && nsing == n) nsing = j - 1;
    if (nsing < n) wa1[j - 1] = 0.0f;
  }
  for (int j = nsing; j >= 1; --j) {
    wa1[j - 1] /= R(j, j);
    const float temp = wa1[j - 1];
    for (int i = 1; i <= j - 1; ++i) wa1[i - 1] -= R(i, j) * temp;
  }
  for (int j = 1; j <= n; ++j) x[ipvt[j - 1] - 1] = wa1[j - 1];

  // Accept the Gauss-Newton direction when it lies within 10% of the bound.
  for (int j = 1; j <= n; ++j) wa2[j - 1] = diag[j - 1] * x[j - 1];
  float dxnorm = enorm(nn, wa2);
  float fp = dxnorm - delta;
  // With delta = 2 any length up to 2.2 is accepted. This return leaves SDIAG and R's lower
  // triangle untouched.
  if (fp <= 0.1f * delta) {
    par = 0.0f;
    return;
  }
  // Lower bound parl of the zero of the secular function (Newton step),
  // when R is not singular.
  float parl = 0.0f;
  // A singular R would mean division by a zero diagonal element, so parl then stays 0.
  if (nsing >= n) {
    for (int j = 1; j <= n; ++j) {
      const int l = ipvt[j - 1];
      wa1[j - 1] = diag[l - 1] * (wa2[l - 1] / dxnorm);
    }
    for (int j = 1; j <= n; ++j) {
      float sum = 0.0f;
      for (int i = 1; i <= j - 1; ++i) sum += R(i, j) * wa1[i - 1];
      wa1[j - 1] = (wa1[j - 1] - sum) / R(j, j);
    }
    const float temp = enorm(nn, wa1);
    parl = ((fp / delta) / temp) / temp;
  }
  // Upper bound paru.
  for (int j = 1; j <= n; ++j) {
    float sum = 0.0f;
    for (int i = 1; i <= j; ++i) sum += R(i, j) * qtb[i - 1];
    wa1[j - 1] = sum / diag[ipvt[j - 1] - 1];
  }
  const float gnorm = enorm(nn, wa1);
  float paru = gnorm / delta;
  // A zero gradient would leave no room above 0, so a tiny positive bound is used.
  if (paru == 0.0f) paru = kDwarf / std::min(delta, 0.1f);
  // Start inside (parl, paru).
  par = std::max(par, parl);
  par = std::min(par, paru);
  if (par == 0.0f) par = gnorm / dxnorm;

  for (int iter = 1;; ++iter) {
    if (par == 0.0f) par = std::max(kDwarf, 0.001f * paru);
    const float root = std::sqrt(par);
    // MA_MATSOLVE takes the rows of D themselves, so damping by par enters as its square root.
    for (int j = 1; j <= n; ++j) wa1[j - 1] = root * diag[j - 1];
    MA_MATSOLVE(n, r, ldr, ipvt, wa1, qtb, x, sdiag, wa2, status);
    for (int j = 1; j <= n; ++j) wa2[j - 1] = diag[j - 1] * x[j - 1];
    dxnorm = enorm(nn, wa2);
    const float previous = fp;
    fp = dxnorm - delta;
    // The second test applies when there is no positive lower bound and the step, already too
    // short, is not growing. Leaving before the update keeps X and SDIAG matched to the returned
    // PAR, which after ten solves may still miss the 10% band.
    if (std::fabs(fp) <= 0.1f * delta || (parl == 0.0f && fp <= previous && previous < 0.0f) ||
        iter == 10)
      break;
    // Newton correction.
    for (int j = 1; j <= n; ++j) {
      const int l = ipvt[j - 1];
      wa1[j - 1] = diag[l - 1] * (wa2[l - 1] / dxnorm);
    }
    for (int j = 1; j <= n; ++j) {
      // Forward substitution with the transpose of S, which the MA_MATSOLVE call just left in
      // SDIAG and R's lower triangle.
      wa1[j - 1] /= sdiag[j - 1];
      const float temp = wa1[j - 1];
      for (int i = j + 1; i <= n; ++i) wa1[i - 1] -= R(i, j) * temp;
    }
    const float temp = enorm(nn, wa1);
    const float parc = ((fp / delta) / temp) / temp;
    // A larger par shortens the step, so a step that is too long raises the lower bound and one
    // that is too short reduces the upper bound.
    if (fp > 0.0f) parl = std::max(parl, par);
    if (fp < 0.0f) paru = std::min(paru, par);
    par = std::max(parl, par + parc);
  }
}
