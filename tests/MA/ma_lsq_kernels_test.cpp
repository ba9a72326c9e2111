// Least-squares kernels: the safe norm, QR reconstructing A P, and the
// regularised solves checked against normal equations formed in double.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// Squaring 1e30 gives 1e60, beyond the single precision range, and squaring 1e-30 gives zero, so a
// plain sum of squares would fail on these vectors. The mixed vector needs both extremes handled
// in one call.
TEST(MaEuclideanNorm, NoOverflowOrUnderflow) {
  ConsoleCapture console;
  struct Case {
    std::vector<float> x;
    double expected;
  } cases[] = {
      {{3.0f, 4.0f}, 5.0},
      {{1e-30f, 1e-30f}, 1.4142135e-30},
      {{1e30f, 1e30f}, 1.4142135e30},
      {{1e30f, 1.0f, 1e-30f}, 1e30},
      {{2.0f, 1e-25f, 0.0f}, 2.0},
      {{0.0f, 0.0f}, 0.0},
  };
  for (const auto& c : cases) {
    float norm = -1;
    int status = ST_GOOD();
    MA_EUCLIDEANNORM(static_cast<int>(c.x.size()), static_cast<int>(c.x.size()), c.x.data(), norm,
                     status);
    EXPECT_EQ(status, ST_GOOD());
    // The tolerance is relative because the expected values span 60 orders of magnitude. For the
    // zero vector it is 0, so the norm must be exactly zero.
    EXPECT_NEAR(norm, c.expected, c.expected * 1e-6) << c.expected;
  }
  // A new largest component rescales the running sum as s1 x (old max / new
  // max)^2, the ratio squared first: in single precision this vector gives
  // 1.09274919e21 (the product taken the other way round gives one unit in
  // the last place more).
  {
    const float big[3] = {7.63317564e20f, 1.68035371e20f, 7.63682707e20f};
    float norm = -1;
    int status = ST_GOOD();
    MA_EUCLIDEANNORM(3, 3, big, norm, status);
    EXPECT_EQ(status, ST_GOOD());
    // The results to be told apart differ by one unit in the last place, so a tolerance would
    // accept both.
    EXPECT_EQ(norm, 1.09274919e21f);
  }
  // Bad lengths leave NORM alone.
  const float x[2] = {3, 4};
  // A declared length of 0 gives code 1. A used length of 0, or one above the declared length,
  // gives code 5.
  struct Bad {
    int maxn, n, code;
  } bad[] = {{2, 0, 5}, {0, 1, 1}, {2, 3, 5}};
  for (const auto& b : bad) {
    float norm = -1;
    int status = ST_GOOD();
    MA_EUCLIDEANNORM(b.maxn, b.n, x, norm, status);
    EXPECT_EQ(status, kMaBase + b.code);
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_EUCLIDEANNORM V0.1");
    EXPECT_EQ(norm, -1.0f);
    ST_DEF_SYSTEM(status);
  }
}

// Column-major helpers for the tests.
struct Mat {
  int m, n;
  std::vector<double> a;
  Mat(int rows, int cols) : m(rows), n(cols), a(static_cast<std::size_t>(rows) * cols, 0.0) {}
  // Indices start at 1 and columns are contiguous, so in a 7 by 4 matrix element (2, 3) is at
  // offset 2 x 7 + 1 = 15.
  double& operator()(int i, int j) { return a[(j - 1) * m + (i - 1)]; }
};

std::vector<float> random_matrix(int m, int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> d(-2.0f, 2.0f);
  std::vector<float> a(static_cast<std::size_t>(m) * n);
  for (float& v : a) v = d(rng);
  return a;
}

TEST(MaQr, FactorsReproduceThePermutedMatrix) {
  ConsoleCapture console;
  const int m = 7, n = 4;
  std::vector<float> a0 = random_matrix(m, n, 5);
  // Column 3 is zero: no reflection, zero diagonal.
  for (int i = 0; i < m; ++i) a0[2 * m + i] = 0.0f;
  // MA_QR overwrites its matrix, so a0 keeps the original for the norms and the final comparison.
  std::vector<float> a = a0;
  std::vector<int> ipvt(n);
  std::vector<float> rdiag(n), acnorm(n), wa(n);
  int status = ST_GOOD();
  MA_QR(m, n, a.data(), m, true, ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int j = 0; j < n; ++j) {
    double s = 0;
    for (int i = 0; i < m; ++i) s += double(a0[j * m + i]) * a0[j * m + i];
    // The norms are stored by original column, not in pivoted order, so entry j is compared with
    // column j of a0.
    EXPECT_NEAR(acnorm[j], std::sqrt(s), 1e-5);
  }
  EXPECT_EQ(ipvt[n - 1], 3);  // the zero column ends last
  EXPECT_EQ(rdiag[n - 1], 0.0f);
  // Pivoting brings the column with the largest remaining norm forward at each step, so the
  // diagonal of R never grows in magnitude.
  for (int j = 1; j < n; ++j) EXPECT_GE(std::fabs(rdiag[j - 1]), std::fabs(rdiag[j]));

  // Rebuild Q R by applying the reflections H_j = I - v v' / v_j in reverse.
  Mat qr(m, n);
  // Only the part of a above the diagonal belongs to R. From the diagonal down it holds the
  // reflection vectors, so R's diagonal has to come from rdiag.
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) qr(i, j) = a[(j - 1) * m + (i - 1)];
    qr(j, j) = rdiag[j - 1];
  }
  // A P = H_1 H_2 ... H_n R, so the last reflection has to be applied to R first.
  for (int k = n; k >= 1; --k) {
    const float vk = a[(k - 1) * m + (k - 1)];
    // A zero diagonal means no reflection was made for this column, and dividing by vk would then
    // be a division by zero.
    if (rdiag[k - 1] == 0.0f) continue;
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      // The vector v is zero above row k, so rows before k are not changed.
      for (int i = k; i <= m; ++i) s += a[(k - 1) * m + (i - 1)] * qr(i, j);
      for (int i = k; i <= m; ++i) qr(i, j) -= s / vk * a[(k - 1) * m + (i - 1)];
    }
  }
  // Column j of Q R is column ipvt[j] of the original matrix, and ipvt counts from 1.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i <= m; ++i)
      EXPECT_NEAR(qr(i, j), a0[(ipvt[j - 1] - 1) * m + (i - 1)], 2e-5) << i << "," << j;
}

TEST(MaQr, EqualNormsKeepTheFirstColumn) {
  ConsoleCapture console;
  std::vector<float> a = {1, 0, 0, 1};  // 2 x 2 identity
  std::vector<int> ipvt(2);
  std::vector<float> rdiag(2), acnorm(2), wa(2);
  int status = ST_GOOD();
  MA_QR(2, 2, a.data(), 2, true, ipvt.data(), 2, rdiag.data(), acnorm.data(), wa.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // On a tie the earlier column stays in place. A search that accepted equal norms would swap them
  // and return {2, 1}.
  EXPECT_EQ(ipvt, (std::vector<int>{1, 2}));
}

// A random least-squares problem with its QR, Q'b and R as the fit forms them.
struct Problem {
  int m, n;
  std::vector<float> a0, b, r, qtb;
  std::vector<int> ipvt;
};

Problem make_problem(int m, int n, unsigned seed) {
  Problem p{m, n, random_matrix(m, n, seed), random_matrix(m, 1, seed + 1), {}, {}, {}};
  p.r = p.a0;
  p.ipvt.resize(n);
  std::vector<float> rdiag(n), acnorm(n), wa(n);
  int status = ST_GOOD();
  MA_QR(m, n, p.r.data(), m, true, p.ipvt.data(), n, rdiag.data(), acnorm.data(), wa.data(),
        status);
  std::vector<float> w = p.b;
  // Q' b is formed by applying the reflections first to last, the reverse of the order that
  // rebuilds Q R.
  for (int j = 0; j < n; ++j) {
    float& ajj = p.r[j * m + j];
    if (ajj != 0.0f) {
      float s = 0;
      for (int i = j; i < m; ++i) s += p.r[j * m + i] * w[i];
      for (int i = j; i < m; ++i) w[i] -= s / ajj * p.r[j * m + i];
    }
    // The diagonal holds the leading component of the reflection vector, which the loops above
    // divide by. It can be replaced by R's diagonal only once this reflection has been applied.
    ajj = rdiag[j];
  }
  p.qtb.assign(w.begin(), w.begin() + n);
  return p;
}

// Solves (A'A + lambda D'D) x = A'b in double by Gaussian elimination.
std::vector<double> normal_solution(const Problem& p, const std::vector<float>& diag,
                                    double lambda) {
  const int n = p.n, m = p.m;
  // Each of the n rows has n + 1 entries, and the last one is the right-hand side A'b.
  std::vector<double> g(n * (n + 1));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = 0; k < m; ++k) s += double(p.a0[i * m + k]) * p.a0[j * m + k];
      // The scale is squared, so diag holds the entries of D itself, in original column order.
      g[i * (n + 1) + j] = s + (i == j ? lambda * diag[i] * diag[i] : 0.0);
    }
    double s = 0;
    for (int k = 0; k < m; ++k) s += double(p.a0[i * m + k]) * p.b[k];
    g[i * (n + 1) + n] = s;
  }
  // Rows are not exchanged: with linearly independent columns in A the matrix is symmetric
  // positive definite, and its pivots are positive.
  for (int c = 0; c < n; ++c)
    for (int r = c + 1; r < n; ++r) {
      const double f = g[r * (n + 1) + c] / g[c * (n + 1) + c];
      for (int k = c; k <= n; ++k) g[r * (n + 1) + k] -= f * g[c * (n + 1) + k];
    }
  std::vector<double> x(n);
  for (int r = n - 1; r >= 0; --r) {
    double s = g[r * (n + 1) + n];
    for (int k = r + 1; k < n; ++k) s -= g[r * (n + 1) + k] * x[k];
    x[r] = s / g[r * (n + 1) + r];
  }
  return x;
}

TEST(MaMatsolve, SolvesTheDampedProblem) {
  ConsoleCapture console;
  Problem p = make_problem(9, 4, 21);
  // The four scales differ, so applying them in pivoted instead of original order would change the
  // solution.
  const std::vector<float> diag = {0.7f, 1.3f, 0.4f, 2.0f};
  const std::vector<float> r_before = p.r;
  std::vector<float> x(4), sdiag(4), wa(4);
  int status = ST_GOOD();
  MA_MATSOLVE(4, p.r.data(), 9, p.ipvt.data(), diag.data(), p.qtb.data(), x.data(), sdiag.data(),
              wa.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // MA_MATSOLVE has no damping parameter of its own, so it corresponds to a lambda of 1 with the
  // scales as given.
  const std::vector<double> expected = normal_solution(p, diag, 1.0);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[j], expected[j], 2e-5) << j;
  // R's diagonal and upper triangle are kept.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i <= j; ++i) EXPECT_EQ(p.r[j * 9 + i], r_before[j * 9 + i]);
}

TEST(MaLmpar, GaussNewtonStepWithinTheBoundIsKept) {
  ConsoleCapture console;
  Problem p = make_problem(8, 3, 33);
  const std::vector<float> diag = {1.0f, 1.0f, 1.0f};
  const std::vector<double> gn = normal_solution(p, diag, 0.0);
  double gn_norm = 0;
  for (double v : gn) gn_norm += v * v;
  gn_norm = std::sqrt(gn_norm);

  std::vector<float> x(3), sdiag(3), wa1(3), wa2(3);
  // The starting value is not zero, so the zero expected below has to be written by the routine.
  float par = 0.5f;
  int status = ST_GOOD();
  // The bound is the Gauss-Newton length divided by 1.05, so the full step exceeds it by 5
  // percent. It is still accepted with par 0, which means the bound is met only within a
  // tolerance.
  MA_LMPAR(3, p.r.data(), 8, p.ipvt.data(), diag.data(), p.qtb.data(),
           static_cast<float>(gn_norm / 1.05), par, x.data(), sdiag.data(), wa1.data(),
           wa2.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(par, 0.0f);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(x[j], gn[j], 2e-5);
}

TEST(MaLmpar, ShortBoundGivesADampedStepOfThatLength) {
  ConsoleCapture console;
  Problem p = make_problem(10, 4, 47);
  const std::vector<float> diag = {0.5f, 2.0f, 1.0f, 1.5f};
  const std::vector<double> gn = normal_solution(p, diag, 0.0);
  double gn_scaled = 0;
  for (int j = 0; j < 4; ++j) gn_scaled += (diag[j] * gn[j]) * (diag[j] * gn[j]);
  // The bound applies to the scaled length |D x|. At 0.3 of the scaled Gauss-Newton length the
  // undamped step is far too long, so par has to become positive.
  const float delta = static_cast<float>(0.3 * std::sqrt(gn_scaled));

  std::vector<float> x(4), sdiag(4), wa1(4), wa2(4);
  float par = 0.0f;
  int status = ST_GOOD();
  MA_LMPAR(4, p.r.data(), 10, p.ipvt.data(), diag.data(), p.qtb.data(), delta, par, x.data(),
           sdiag.data(), wa1.data(), wa2.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GT(par, 0.0f);
  double dx = 0;
  for (int j = 0; j < 4; ++j) dx += (diag[j] * x[j]) * (diag[j] * x[j]);
  EXPECT_NEAR(std::sqrt(dx), delta, 0.1 * delta);
  // The step is the damped solution for the parameter found.
  const std::vector<double> damped = normal_solution(p, diag, par);
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(x[j], damped[j], 1e-4) << j;
}

// Values that round to at least 0.1 and below 1e7 are printed in fixed form with 7 significant
// digits and four trailing blanks. Others get an exponent, so 0.099999 becomes 0.9999900E-01.
// Single precision cannot hold 9999999.6 and stores 1e7, which is already past the limit.
TEST(MaFormat, ProgressNumberFields) {
  struct Case {
    float v;
    const char* text;
  } cases[] = {
      {0.0f, "  0.000000    "},      {1234.567f, "  1234.567    "},
      {0.5f, " 0.5000000    "},      {-42.0f, " -42.00000    "},
      {1.5e8f, " 0.1500000E+09"},    {-2.5e-3f, "-0.2500000E-02"},
      {9999999.6f, " 0.1000000E+08"}, {12345678.0f, " 0.1234568E+08"},
      {0.099999f, " 0.9999900E-01"}, {1234567.0f, "  1234567.    "},
      {-1234567.0f, " -1234567.    "},
  };
  for (const auto& c : cases) EXPECT_EQ(ma_format_g14_7(c.v), c.text) << c.v;
  EXPECT_EQ(ma_format_i6(12), "    12");
}

// The fixed form has WIDTH - 4 characters available, and a number that does not fit fills the
// field with asterisks. At width 9 the text "-12.5" just fits into 5 characters, at width 8 it
// does not fit into 4. The exponent form may use the whole width: -0.12346E+07 needs 12
// characters, so a number of that shape overflows a field of 11.
TEST(MaFormat, GeneralFieldsOfOtherWidths) {
  struct Case {
    float v;
    int width, digits;
    bool one_digit;
    const char* text;
  } cases[] = {
      {12.5f, 12, 5, false, "  12.500    "},    {0.1f, 12, 5, false, " 0.10000    "},
      {-2.5f, 12, 5, false, " -2.5000    "},    {0.0f, 12, 5, false, "  0.0000    "},
      {99999.4f, 12, 5, false, "  99999.    "},  // 5 digits: still fixed
      {99999.6f, 12, 5, false, " 0.10000E+06"},  // rounds up to 10 to the 5th
      {0.0123f, 12, 5, false, " 0.12300E-01"},
      {10.03728f, 10, 5, true, "10.037    "},    {30.11184f, 10, 5, true, "30.112    "},
      // One digit before the point and five after need 11 characters.
      {123456.0f, 10, 5, true, "**********"},   {-1234567.0f, 12, 5, false, "-0.12346E+07"},
      {-12345678.0f, 11, 5, false, "***********"},
      // The fixed form right-aligned in the field's first WIDTH - 4
      // characters, zero (of either sign) as any other value.
      {0.0f, 10, 2, false, "   0.0    "},     {3.4f, 10, 2, false, "   3.4    "},
      {-0.0f, 12, 5, false, "  0.0000    "},  {-12.5f, 9, 3, false, "-12.5    "},
      {0.0f, 9, 5, false, "*********"},       {-12.5f, 8, 3, false, "********"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ma_format_g(c.v, c.width, c.digits, c.one_digit), c.text) << c.v;
}

}  // namespace
