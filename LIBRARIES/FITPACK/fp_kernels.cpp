// Small kernels of the spline surface fit: panel sorting, B-spline values,
// Givens rotations, back substitution, derivative jumps and the rational
// interpolation of the smoothing parameter.
#include <cmath>

#include "fitpack.h"

// Builds one linked list per panel by pushing each point on the front, so a panel's list runs from
// its highest point number down to 0.
void FPORDE(const float* x, const float* y, int m, int kx, int ky, const float* tx, int nx,
            const float* ty, int ny, int* nummer, int* index, int nreg) {
  const int kx1 = kx + 1, ky1 = ky + 1;
  const int nk1x = nx - kx1, nk1y = ny - ky1;
  const int nyy = nk1y - ky;
  for (int i = 0; i < nreg; ++i) index[i] = 0;
  for (int im = 1; im <= m; ++im) {
    const float xi = x[im - 1], yi = y[im - 1];
    // The search stays within KX + 1 .. NK1X, so a point outside the knots still lands in a
    // boundary interval.
    int l = kx1;
    while (!(xi < tx[l] || l == nk1x)) ++l;  // tx[l] is TX(l + 1)
    int k = ky1;
    while (!(yi < ty[k] || k == nk1y)) ++k;
    // Panels count from 1 with y fastest, the order FPSURF undoes by dividing by nyy: with kx = ky
    // = 3, nyy = 2, l = 5 and k = 4, the panel is 3.
    const int num = (l - kx1) * nyy + k - ky;
    nummer[im - 1] = index[num - 1];
    index[num - 1] = im;
  }
}

void FPBSPL(const float* t, int /*n*/, int k, float x, int l, float* h) {
  float hh[6];
  h[0] = 1.0f;
  for (int j = 1; j <= k; ++j) {
    for (int i = 0; i < j; ++i) hh[i] = h[i];
    h[0] = 0.0f;
    for (int i = 1; i <= j; ++i) {
      const int li = l + i;
      const int lj = li - j;
      const float span = t[li - 1] - t[lj - 1];
      if (span == 0.0f) {  // coincident knots: that B-spline vanishes
        h[i] = 0.0f;
        continue;
      }
      const float f = hh[i - 1] / span;
      // Each lower-degree value is split between two neighbours: for degree 1, a quarter of the
      // way along the interval, H becomes 0.75, 0.25.
      h[i - 1] = h[i - 1] + f * (t[li - 1] - x);
      h[i] = f * (x - t[lj - 1]);
    }
  }
}

void FPGIVS(float piv, float& ww, float& cos, float& sin) {
  const float store = std::fabs(piv);
  float dd;
  // Dividing by the larger element keeps the squared ratio from overflowing; 3 against 4 gives WW
  // = 5, cos 0.8, sin 0.6. Both elements zero would divide 0 by 0, so the callers skip zero
  // pivots.
  if (store >= ww) {
    const float r = ww / piv;
    dd = store * std::sqrt(1.0f + r * r);
  } else {
    const float r = piv / ww;
    dd = ww * std::sqrt(1.0f + r * r);
  }
  cos = ww / dd;
  sin = piv / dd;
  ww = dd;
}

void FPROTA(float cos, float sin, float& a, float& b) {
  // Both old values are kept because B is overwritten before A is computed.
  const float stor1 = a, stor2 = b;
  b = cos * stor2 + sin * stor1;
  a = cos * stor1 - sin * stor2;
}

void FPBACK(const float* a, const float* z, int n, int k, float* c, int nest) {
  auto A = [&](int i, int j) { return a[static_cast<long>(j - 1) * nest + (i - 1)]; };
  const int k1 = k - 1;
  c[n - 1] = z[n - 1] / A(n, 1);
  int i = n - 1;
  for (int j = 2; j <= n; ++j, --i) {
    float store = z[i - 1];
    // Only the coefficients already solved and inside the band enter: for k = 3, one in the second
    // step, two from then on.
    const int i1 = j <= k1 ? j - 1 : k1;
    int mm = i;
    for (int l = 1; l <= i1; ++l) {
      ++mm;
      store -= c[mm - 1] * A(i, l + 1);
    }
    c[i - 1] = store / A(i, 1);
  }
}

void FPDISC(const float* t, int n, int k2, float* b, int nest) {
  auto T = [&](int i) { return t[i - 1]; };
  auto B = [&](int i, int j) -> float& { return b[static_cast<long>(j - 1) * nest + (i - 1)]; };
  float h[12];
  const int k1 = k2 - 1;
  const int k = k1 - 1;
  const int nk1 = n - k1;
  const int nrint = nk1 - k;
  // The inverse of the mean knot interval; one factor per degree makes the jumps independent of
  // the coordinate scale.
  const float fac = static_cast<float>(nrint) / (T(nk1 + 1) - T(k1));
  for (int l = k2; l <= nk1; ++l) {
    const int lmk = l - k1;
    for (int j = 1; j <= k1; ++j) {
      const int ik = j + k1;
      const int lj = l + j;
      const int lk = lj - k2;
      // The first K1 entries are distances to knots before T(L), the rest to knots after it,
      // leaving out the zero distance to itself.
      h[j - 1] = T(l) - T(lk);
      h[ik - 1] = T(l) - T(lj);
    }
    int lp = lmk;
    for (int j = 1; j <= k2; ++j) {
      int jk = j;
      float prod = h[j - 1];
      for (int i = 1; i <= k; ++i) {
        ++jk;
        prod = prod * h[jk - 1] * fac;
      }
      const int lk = lp + k1;
      // For degree 1 and knots one apart, the row is 1, -2, 1.
      B(lmk, j) = (T(lk) - T(lp)) / prod;
      ++lp;
    }
  }
}

float FPRATI(float& p1, float& f1, float p2, float f2, float& p3, float& f3) {
  float p;
  if (p3 <= 0.0f) {
    // The limit for P3 at infinity: (0, 4), (1, 1) and F3 = -2 give p = 2.
    p = (p1 * (f1 - f3) * f2 - p2 * (f2 - f3) * f1) / ((f1 - f2) * f3);
  } else {
    const float h1 = f1 * (f2 - f3);
    const float h2 = f2 * (f3 - f1);
    const float h3 = f3 * (f1 - f2);
    p = -(p1 * p2 * h3 + p2 * p3 * h1 + p3 * p1 * h2) / (p1 * h1 + p2 * h2 + p3 * h3);
  }
  // The middle point replaces the end whose F has its sign, keeping the root bracketed.
  if (f2 < 0.0f) {
    p3 = p2;
    f3 = f2;
  } else {
    p1 = p2;
    f1 = f2;
  }
  return p;
}
