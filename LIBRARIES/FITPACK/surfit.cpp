// Input checks and work-space partition of the spline surface fit.
#include <algorithm>
#include <ostream>

#include "fitpack.h"
#include "io.h"

namespace {

// Checks the arguments of a surface fit, works out the work space it needs, and passes the
// caller's work arrays to FPSURF cut into separate pieces. The checks run in order and stop at the
// first failure, leaving ier at its starting value of 10. Once all have passed, ier is cleared,
// the pointers are laid out and FPSURF is called with ier among its arguments.
constexpr float kTolerance = 0.001f;
constexpr int kMaxIterations = 20;

// Rejection of the input: one line straight to standard output.
void reject(const char* reason) { *IO_CONSOLE.out << "SURFIT ERROR: " << reason << std::endl; }

}  // namespace

void SURFIT(int iopt, int m, float* x, float* y, const float* z, const float* w, float xb,
            float xe, float yb, float ye, int kx, int ky, float s, int nxest, int nyest, int nmax,
            float eps, int& nx, float* tx, int& ny, float* ty, float* c, float& fp, float* wrk1,
            int lwrk1, float* wrk2, int lwrk2, int* iwrk, int kwrk, int& ier) {
  ier = 10;
  // Written as a negated comparison, like several checks below, so that a NaN is rejected too.
  if (!(eps > 0.0f) || !(eps < 1.0f)) return reject("eps is incorrectly defined");
  if (kx < 1 || kx > 5) return reject("kx is incorrectly defined");
  if (ky < 1 || ky > 5) return reject("ky is incorrectly defined");
  if (iopt < -1 || iopt > 1) return reject("iopt is incorrectly defined");
  const int kx1 = kx + 1, ky1 = ky + 1;
  if (m < kx1 * ky1) return reject("m is too small wrt kx and ky");
  const int nminx = 2 * kx1, nminy = 2 * ky1;
  if (nxest < nminx || nxest > nmax) return reject("nxest is out of range");
  if (nyest < nminy || nyest > nmax) return reject("nyest is out of range");

  // Work-space sizes.
  const int km1 = std::max(kx, ky) + 1;
  const int km2 = km1 + 1;
  const int nest = std::max(nxest, nyest);
  const int nxk = nxest - kx1, nyk = nyest - ky1;
  const long ncest = static_cast<long>(nxk) * nyk;
  const int nmx = nxest - nminx + 1, nmy = nyest - nminy + 1;
  const int nrint = nmx + nmy;
  const long nreg = static_cast<long>(nmx) * nmy;
  int ib1 = kx * nyk + ky1;
  int ib3 = kx1 * nyk + 1;
  const int jb1 = ky * nxk + kx1;
  // The smaller of ib1 and jb1 is kept, and ib3 must come from the same direction. With kx = ky =
  // 3, nxest = 10 and nyest = 20, ib1 starts at 52 and jb1 is 22, so the pair becomes 22 and 25.
  if (ib1 > jb1) {
    ib1 = jb1;
    ib3 = ky1 * nxk + 1;
  }
  // Must match the partition at the end term by term: q, a, f and ff share the ncest product, the
  // doubled terms are the pairs fpint/coord, bx/by and spx/spy, and the last ib3 is h.
  const long lwest = ncest * (2 + ib1 + ib3) +
                     2L * (nrint + static_cast<long>(nest) * km2 + static_cast<long>(m) * km1) + ib3;
  const long kwest = m + nreg;
  // The extra element is wrk1[0], which lies in front of q.
  if (lwrk1 < lwest + 1) return reject("lwrk1 is too small");
  if (kwrk < kwest) return reject("kwrk is too small");
  if (!(xb < xe)) return reject("xb >= xe");
  if (!(yb < ye)) return reject("yb >= ye");
  for (int i = 0; i < m; ++i) {
    if (!(w[i] > 0.0f)) return reject("Zero or negative weight");
    if (!(x[i] >= xb && x[i] <= xe)) return reject("X-coordinate out of range");
    if (!(y[i] >= yb && y[i] <= ye)) return reject("Y-coordinate out of range");
  }
  if (iopt == -1) {
    if (nx < nminx || nx > nxest) return reject("nx out of range");
    const int nxk1 = nx - kx1;
    tx[kx1 - 1] = xb;
    tx[nxk1] = xe;
    // The caller supplies the knots between the two ends just set. They must increase strictly
    // from xb to xe; otherwise the routine returns without a message and ier stays 10.
    for (int i = kx1; i <= nxk1; ++i)
      if (!(tx[i] > tx[i - 1])) return;
    if (ny < nminy || ny > nyest) return reject("ny out of range");
    const int nyk1 = ny - ky1;
    ty[ky1 - 1] = yb;
    ty[nyk1] = ye;
    for (int i = ky1; i <= nyk1; ++i)
      if (!(ty[i] > ty[i - 1])) return;
  } else if (!(s >= 0.0f)) {
    return reject("s negative");
  }
  ier = 0;

  // Partition: wrk1(1) fp0, then q, a, f, ff, fpint, coord, h, bx, by, spx,
  // spy; iwrk the next-in-panel list, then the first point of each panel.
  float* const q = wrk1 + 1;
  float* const a = q + ncest * ib3;
  float* const f = a + ncest * ib1;
  float* const ff = f + ncest;
  float* const fpint = ff + ncest;
  float* const coord = fpint + nrint;
  float* const h = coord + nrint;
  float* const bx = h + ib3;
  float* const by = bx + static_cast<long>(nest) * km2;
  float* const spx = by + static_cast<long>(nest) * km2;
  float* const spy = spx + static_cast<long>(m) * km1;
  int* const nummer = iwrk;
  int* const index = iwrk + m;
  FPSURF(iopt, m, x, y, z, w, xb, xe, yb, ye, kx, ky, s, nxest, nyest, eps, kTolerance,
         kMaxIterations, nest, km1, km2, ib1, ib3, static_cast<int>(ncest), nrint,
         static_cast<int>(nreg), nx, tx, ny, ty, c, fp, wrk1[0], fpint, coord, f, ff, a, q, bx,
         by, spx, spy, h, index, nummer, wrk2, lwrk2, ier);
}
