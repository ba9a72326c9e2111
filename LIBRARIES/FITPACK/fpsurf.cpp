// The smoothing spline surface fit (after P. Dierckx, "Curve and Surface
// Fitting with Splines", 1993, chapter on surfaces from scattered data).
//
// Part 1 finds the knots: starting from the least-squares polynomial (no
// interior knots) it computes the least-squares spline on the current knots
// and, while its residual sum fp exceeds s, adds one knot in the x or y knot
// interval with the largest residual sum, at the residual-weighted mean
// coordinate.  Part 2 then finds the smoothing spline on those knots: the
// observation matrix is extended by rows penalising the jumps of the highest
// derivatives at the interior knots, weighted 1/p, and p is found by rational
// interpolation so that fp(p) = s within tol * s.
//
// Matrices are column-major with the leading dimensions of the partition
// (A and Q: NC rows; BX, BY: NMAX rows; SPX, SPY: M rows), indexed 1-based.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "fitpack.h"

namespace {

// 1-based view of a column-major matrix.
struct Matrix {
  float* p;
  long ld;
  float& operator()(int i, int j) const { return p[(j - 1) * ld + (i - 1)]; }
};

// Solves the band-triangular system M C = RHS (M: NC rows, BAND columns, of
// order NCOF): by back substitution when every diagonal element exceeds
// sqrt(eta) times the largest, else by the minimum-norm solution, which
// changes M and RHS and adds SQ to the residual.  Returns 0, or the size of
// WRK needed when it is too small for the rank-deficient case.
int solve_triangle(float* m_store, float* rhs, int ncof, int band, int nc, float eps, float* c,
                   float* wrk, int lwrk, float& dmax, int& rank, float& sq) {
  const Matrix mat{m_store, nc};
  dmax = 0.0f;
  for (int i = 1; i <= ncof; ++i) dmax = std::max(dmax, mat(i, 1));
  const float sigma = eps * dmax;
  sq = 0.0f;
  bool deficient = false;
  for (int i = 1; i <= ncof; ++i)
    if (mat(i, 1) <= sigma) {
      deficient = true;
      break;
    }
  if (!deficient) {
    FPBACK(m_store, rhs, ncof, band, c, nc);
    rank = ncof;
    return 0;
  }
  const int lwest = ncof * band + ncof + band;
  if (lwrk < lwest) return lwest;
  try {
    FPRANK(m_store, rhs, ncof, band, nc, sigma, c, sq, rank, wrk + ncof + band, wrk, wrk + ncof);
  } catch (const std::bad_alloc&) {
    return lwest;  // no room for the solution all the same
  }
  return 0;
}

void exchange_directions(int m, float* x, float* y, float* tx, float* ty, int nx, int ny) {
  for (int i = 0; i < m; ++i) std::swap(x[i], y[i]);
  const int n = std::min(nx, ny);
  for (int i = 0; i < n; ++i) std::swap(tx[i], ty[i]);
  for (int i = n; i < ny; ++i) tx[i] = ty[i];
  for (int i = n; i < nx; ++i) ty[i] = tx[i];
}

}  // namespace

void FPSURF(int iopt, int m, float* x, float* y, const float* z, const float* w, float xb,
            float xe, float yb, float ye, int kxx, int kyy, float s, int nxest, int nyest,
            float eta, float tol, int maxit, int nmax, int /*km1*/, int /*km2*/, int ib1, int ib3,
            int nc, int /*intest*/, int /*nrest*/, int& nx0, float* tx, int& ny0, float* ty,
            float* c, float& fp, float& fp0, float* fpint, float* coord, float* f, float* ff,
            float* a_store, float* q_store, float* bx_store, float* by_store, float* spx_store,
            float* spy_store, float* h, int* index, int* nummer, float* wrk, int lwrk, int& ier) {
  const Matrix a{a_store, nc}, q{q_store, nc};
  const Matrix bx{bx_store, nmax}, by{by_store, nmax};
  const Matrix spx{spx_store, m}, spy{spy_store, m};
  constexpr float kCon1 = 0.1f, kCon9 = 0.9f, kCon4 = 0.04f, kTen = 10.0f;

  int ichang = -1;
  float x0 = xb, x1 = xe, y0 = yb, y1 = ye;
  int kx = kxx, ky = kyy;
  int kx1 = kx + 1, ky1 = ky + 1;
  int nxe = nxest, nye = nyest;
  const float eps = std::sqrt(eta);
  float acc = 0.0f;
  int nx, ny;
  if (iopt >= 0) acc = tol * s;
  if (iopt == 0 || (iopt == 1 && !(fp0 > s))) {
    nx = 2 * kx1;
    ny = 2 * ky1;
    ier = -2;
  } else {
    nx = nx0;
    ny = ny0;
  }

  int nxx = 0, nyy = 0, nrint = 0, nreg = 0, iband = 0, iband1 = 0;
  int nk1x = 0, nk1y = 0, ncof = 0, rank = 0;
  float fpms = 0.0f;
  float hx[6], hy[6];

  // Residual of point IN of the current coefficients.
  auto point_value = [&](int in, int jrot) {
    float store = 0.0f;
    int i1 = jrot;
    for (int i = 1; i <= kx1; ++i) {
      const float hxi = spx(in, i);
      int j1 = i1;
      for (int j = 1; j <= ky1; ++j) {
        ++j1;
        store += hxi * spy(in, j) * c[j1 - 1];
      }
      i1 += nk1y;
    }
    return store;
  };

  // Exits of the fit, as in the published routine.
  enum class Exit { kNone, kRankCheck, kFinish, kPart2 };
  Exit exit = Exit::kNone;

  // Part 1: the number and position of the knots.
  for (int iter = 1; iter <= m && exit == Exit::kNone; ++iter) {
    for (int i = 1, l = nx; i <= kx1; ++i, --l) {
      tx[i - 1] = x0;
      tx[l - 1] = x1;
    }
    for (int i = 1, l = ny; i <= ky1; ++i, --l) {
      ty[i - 1] = y0;
      ty[l - 1] = y1;
    }
    nxx = nx - 2 * kx1 + 1;
    nyy = ny - 2 * ky1 + 1;
    nrint = nxx + nyy;
    nreg = nxx * nyy;
    // Choose the direction that gives the narrower band.
    iband1 = kx * (ny - ky1) + ky;
    const int other = ky * (nx - kx1) + kx;
    if (iband1 > other) {
      iband1 = other;
      ichang = -ichang;
      exchange_directions(m, x, y, tx, ty, nx, ny);
      std::swap(x0, y0);
      std::swap(x1, y1);
      std::swap(nx, ny);
      std::swap(nxe, nye);
      std::swap(nxx, nyy);
      std::swap(kx, ky);
      kx1 = kx + 1;
      ky1 = ky + 1;
    }
    iband = iband1 + 1;
    FPORDE(x, y, m, kx, ky, tx, nx, ty, ny, nummer, index, nreg);
    nk1x = nx - kx1;
    nk1y = ny - ky1;
    ncof = nk1x * nk1y;
    // The partition holds IB1 and IB3 columns; a band wider than that cannot
    // be built (only possible with unequal degrees): stop as at the knot limit.
    if (iband > ib1 || kx1 * nk1y + 1 > ib3 || ncof > nc) {
      ier = 1;
      exit = Exit::kFinish;
      break;
    }
    for (int i = 1; i <= ncof; ++i) {
      f[i - 1] = 0.0f;
      for (int j = 1; j <= iband; ++j) a(i, j) = 0.0f;
    }
    fp = 0.0f;
    // Observation matrix, panel by panel, rotated into triangle.
    for (int num = 1; num <= nreg; ++num) {
      const int num1 = num - 1;
      const int lx = num1 / nyy;
      const int l1 = lx + kx1;
      const int ly = num1 - lx * nyy;
      const int l2 = ly + ky1;
      const int jrot = lx * nk1y + ly;
      for (int in = index[num - 1]; in != 0; in = nummer[in - 1]) {
        const float wi = w[in - 1];
        float zi = z[in - 1] * wi;
        FPBSPL(tx, nx, kx, x[in - 1], l1, hx);
        FPBSPL(ty, ny, ky, y[in - 1], l2, hy);
        for (int i = 1; i <= kx1; ++i) spx(in, i) = hx[i - 1];
        for (int i = 1; i <= ky1; ++i) spy(in, i) = hy[i - 1];
        for (int i = 1; i <= iband; ++i) h[i - 1] = 0.0f;
        for (int i = 1, i1 = 0; i <= kx1; ++i, i1 += nk1y) {
          const float hxi = hx[i - 1];
          for (int j = 1; j <= ky1; ++j) h[i1 + j - 1] = hxi * hy[j - 1] * wi;
        }
        int irot = jrot;
        for (int i = 1; i <= iband; ++i) {
          ++irot;
          const float piv = h[i - 1];
          if (piv == 0.0f) continue;
          float cs, sn;
          FPGIVS(piv, a(irot, 1), cs, sn);
          FPROTA(cs, sn, zi, f[irot - 1]);
          if (i == iband) break;
          for (int j = i + 1, i2 = 2; j <= iband; ++j, ++i2) FPROTA(cs, sn, h[j - 1], a(irot, i2));
        }
        fp += zi * zi;
      }
    }
    // Rank test and solution, on a copy (the minimum-norm solution changes it).
    for (int i = 1; i <= ncof; ++i) {
      ff[i - 1] = f[i - 1];
      for (int j = 1; j <= iband; ++j) q(i, j) = a(i, j);
    }
    float dmax = 0.0f, sq = 0.0f;
    const int needed = solve_triangle(q_store, ff, ncof, iband, nc, eps, c, wrk, lwrk, dmax, rank, sq);
    if (needed != 0) {
      ier = needed;
      exit = Exit::kFinish;
      break;
    }
    for (int i = 1; i <= ncof; ++i) q(i, 1) /= dmax;
    fp += sq;
    if (ier == -2) fp0 = fp;
    if (iopt < 0) {
      exit = Exit::kRankCheck;
      break;
    }
    fpms = fp - s;
    if (std::fabs(fpms) <= acc) {
      if (fp <= 0.0f) {
        ier = -1;
        fp = 0.0f;
      }
      exit = Exit::kRankCheck;
      break;
    }
    if (fpms < 0.0f) {
      exit = Exit::kPart2;
      break;
    }
    if (ncof > m) {
      ier = 4;
      exit = Exit::kFinish;
      break;
    }
    ier = 0;
    // Residual sums per knot interval (x intervals 1..nxx, y intervals after).
    for (int i = 1; i <= nrint; ++i) {
      fpint[i - 1] = 0.0f;
      coord[i - 1] = 0.0f;
    }
    for (int num = 1; num <= nreg; ++num) {
      const int num1 = num - 1;
      const int lx = num1 / nyy;
      const int l1 = lx + 1;
      const int ly = num1 - lx * nyy;
      const int l2 = ly + 1 + nxx;
      const int jrot = lx * nk1y + ly;
      for (int in = index[num - 1]; in != 0; in = nummer[in - 1]) {
        const float residual = w[in - 1] * (z[in - 1] - point_value(in, jrot));
        const float store = residual * residual;
        fpint[l1 - 1] += store;
        coord[l1 - 1] += store * x[in - 1];
        fpint[l2 - 1] += store;
        coord[l2 - 1] += store * y[in - 1];
      }
    }
    // Add a knot in the interval with the largest residual sum.
    for (;;) {
      int l = 0;
      float fpmax = 0.0f;
      int l1 = 1, l2 = nrint;
      if (nx == nxe) l1 = nxx + 1;
      if (ny == nye) l2 = nxx;
      if (l1 > l2) {
        ier = 1;
        exit = Exit::kFinish;
        break;
      }
      for (int i = l1; i <= l2; ++i)
        if (fpmax < fpint[i - 1]) {
          l = i;
          fpmax = fpint[i - 1];
        }
      if (l == 0) {
        ier = 5;
        exit = Exit::kFinish;
        break;
      }
      const float arg = coord[l - 1] / fpint[l - 1];
      fpint[l - 1] = 0.0f;
      float* t = l <= nxx ? tx : ty;
      int& nt = l <= nxx ? nx : ny;
      const int jxy = l <= nxx ? l + kx1 : l + ky1 - nxx;
      const float fac1 = t[jxy - 1] - arg;
      const float fac2 = arg - t[jxy - 2];
      if (fac1 > kTen * fac2 || fac2 > kTen * fac1) continue;
      for (int j = nt; j >= jxy; --j) t[j] = t[j - 1];
      t[jxy - 1] = arg;
      ++nt;
      break;
    }
  }
  if (exit == Exit::kNone) exit = Exit::kPart2;  // the m trials ran out
  if (exit == Exit::kPart2 && ier == -2) exit = Exit::kFinish;

  // Part 2: the smoothing spline on the accepted knots.
  if (exit == Exit::kPart2) {
    const int kx2 = kx1 + 1;
    if (nk1x != kx1) FPDISC(tx, nx, kx2, bx_store, nmax);
    const int ky2 = ky1 + 1;
    if (nk1y != ky1) FPDISC(ty, ny, ky2, by_store, nmax);
    float p1 = 0.0f, f1 = fp0 - s;
    float p3 = -1.0f, f3 = fpms;
    float p = 0.0f;
    for (int i = 1; i <= ncof; ++i) p += a(i, 1);
    p = static_cast<float>(ncof) / p;
    const int iband3 = kx1 * nk1y;
    const int iband4 = iband3 + 1;
    bool ich1 = false, ich3 = false;
    exit = Exit::kFinish;
    for (int iter = 1; iter <= maxit; ++iter) {
      const float pinv = 1.0f / p;
      for (int i = 1; i <= ncof; ++i) {
        ff[i - 1] = f[i - 1];
        for (int j = 1; j <= iband; ++j) q(i, j) = a(i, j);
        for (int j = iband + 1; j <= iband4; ++j) q(i, j) = 0.0f;
      }
      // Rotates one smoothing row (in H, first non-zero column JROT) into Q.
      auto rotate_row = [&](int jrot, int width) {
        float zi = 0.0f;
        for (int irot = jrot; irot <= ncof; ++irot) {
          const float piv = h[0];
          const int i2 = std::min(width, ncof - irot);
          if (piv != 0.0f) {
            float cs, sn;
            FPGIVS(piv, q(irot, 1), cs, sn);
            FPROTA(cs, sn, zi, ff[irot - 1]);
            if (i2 == 0) return;
            for (int l = 1; l <= i2; ++l) FPROTA(cs, sn, h[l], q(irot, l + 1));
          } else if (i2 <= 0) {
            return;
          }
          for (int l = 1; l <= i2; ++l) h[l - 1] = h[l];
          h[i2] = 0.0f;
        }
      };
      // Rows making sp(x, y) a polynomial of degree ky in y for x fixed.
      if (nk1y != ky1)
        for (int i = ky2; i <= nk1y; ++i) {
          const int ii = i - ky1;
          for (int j = 1; j <= nk1x; ++j) {
            for (int l = 1; l <= iband4; ++l) h[l - 1] = 0.0f;
            for (int l = 1; l <= ky2; ++l) h[l - 1] = by(ii, l) * pinv;
            rotate_row((j - 1) * nk1y + ii, iband1);
          }
        }
      // Rows making sp(x, y) a polynomial of degree kx in x for y fixed.
      if (nk1x != kx1)
        for (int i = kx2; i <= nk1x; ++i) {
          const int ii = i - kx1;
          for (int j = 1; j <= nk1y; ++j) {
            for (int l = 1; l <= iband4; ++l) h[l - 1] = 0.0f;
            for (int l = 1, j1 = 1; l <= kx2; ++l, j1 += nk1y) h[j1 - 1] = bx(ii, l) * pinv;
            rotate_row((i - kx2) * nk1y + j, iband3);
          }
        }
      float dmax = 0.0f, sq = 0.0f;
      const int needed =
          solve_triangle(q_store, ff, ncof, iband4, nc, eps, c, wrk, lwrk, dmax, rank, sq);
      if (needed != 0) {
        ier = needed;
        break;
      }
      for (int i = 1; i <= ncof; ++i) q(i, 1) /= dmax;
      // f(p): residual sum of the current approximation.
      fp = 0.0f;
      for (int num = 1; num <= nreg; ++num) {
        const int num1 = num - 1;
        const int lx = num1 / nyy;
        const int ly = num1 - lx * nyy;
        const int jrot = lx * nk1y + ly;
        for (int in = index[num - 1]; in != 0; in = nummer[in - 1]) {
          const float residual = w[in - 1] * (z[in - 1] - point_value(in, jrot));
          fp += residual * residual;
        }
      }
      fpms = fp - s;
      if (std::fabs(fpms) <= acc) {
        exit = Exit::kRankCheck;
        break;
      }
      if (iter == maxit) {
        ier = 3;
        break;
      }
      const float p2 = p, f2 = fpms;
      if (!ich3) {
        if (!((f2 - f3) > acc)) {
          // The first p was too large.
          p3 = p2;
          f3 = f2;
          p = p * kCon4;
          if (p <= p1) p = p1 * kCon9 + p2 * kCon1;
          continue;
        }
        if (f2 < 0.0f) ich3 = true;
      }
      if (!ich1) {
        if (!((f1 - f2) > acc)) {
          // The first p was too small.
          p1 = p2;
          f1 = f2;
          p = p / kCon4;
          if (p3 < 0.0f) continue;
          if (p >= p3) p = p2 * kCon1 + p3 * kCon9;
          continue;
        }
        if (f2 > 0.0f) ich1 = true;
      }
      if (f2 >= f1 || f2 <= f3) {
        ier = 2;
        break;
      }
      p = FPRATI(p1, f1, p2, f2, p3, f3);
    }
  }
  if (exit == Exit::kRankCheck && ncof != rank) ier = -rank;

  // Back to the caller's orientation.
  if (ichang >= 0) {
    int l1 = 1;
    for (int i = 1; i <= nk1x; ++i) {
      int l2 = i;
      for (int j = 1; j <= nk1y; ++j) {
        f[l2 - 1] = c[l1 - 1];
        ++l1;
        l2 += nk1x;
      }
    }
    for (int i = 0; i < ncof; ++i) c[i] = f[i];
    exchange_directions(m, x, y, tx, ty, nx, ny);
    std::swap(nx, ny);
  }
  if (iopt >= 0) {
    nx0 = nx;
    ny0 = ny;
  }
}
