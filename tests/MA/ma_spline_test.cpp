// Smoothing spline surface fit, spline evaluation and scattered-point
// interpolation, checked against the functions that were sampled.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// A fit problem with the work space sized as the fit asks.
struct Fit {
  // The sizes are plain members so that a test can alter one after construction. The arrays are
  // not resized then, which is how inconsistent arguments are produced.
  int m, kx = 3, ky = 3, nxest, nyest, nmax;
  std::vector<float> x, y, z, w, tx, ty, c, wrk1, wrk2;
  std::vector<int> iwrk;
  int lwrk1, lwrk2, kwrk;
  // The knot counts are results of a fit with iopt 0, but input when iopt is -1, and then the
  // interior knots in tx and ty must be set as well.
  int nx = 0, ny = 0, ier = 0;
  float fp = 0.0f;
  float xb = 0, xe = 1, yb = 0, ye = 1;

  // Knot arrays get nmax elements and the weights are 1, so fp is a plain sum of squared
  // residuals. The work space is sized last because it depends on m and the knot limits.
  Fit(int points, int nest) : m(points), nxest(nest), nyest(nest), nmax(nest) {
    x.resize(m);
    y.resize(m);
    z.resize(m);
    w.assign(m, 1.0f);
    tx.resize(nmax);
    ty.resize(nmax);
    size_work();
  }
  // The largest lwrk1 that is still rejected; size_work adds 1 to it. For 100 points and 12 knots
  // each way u = v = 8, ib1 = 28 and ib3 = 33, so the result is 64 * 63 + 2 * 470 + 33 = 5005.
  long lwest() const {
    const int u = nxest - kx - 1, v = nyest - ky - 1;
    const int km1 = std::max(kx, ky) + 1, km2 = km1 + 1, nest = std::max(nxest, nyest);
    int ib1 = kx * v + ky + 1, ib3 = (kx + 1) * v + 1;
    // The coefficients can be ordered along either direction, and the one with the narrower band
    // is taken. With equal knot limits both give the same width and the first choice stays.
    if (ky * u + kx + 1 < ib1) {
      ib1 = ky * u + kx + 1;
      ib3 = (ky + 1) * u + 1;
    }
    const int nrint = (nxest - 2 * kx - 1) + (nyest - 2 * ky - 1);
    return long(u) * v * (2 + ib1 + ib3) + 2L * (nrint + nest * km2 + m * km1) + ib3;
  }
  void size_work() {
    const int u = nxest - kx - 1, v = nyest - ky - 1;
    // One coefficient for each product of an x and a y B-spline: 12 knots each way leave 8 * 8 =
    // 64.
    c.assign(long(u) * v, 0.0f);
    lwrk1 = static_cast<int>(lwest() + 1);
    wrk1.assign(lwrk1, 0.0f);
    // Room for the rank-deficient solution. For u = v = 8 this is 64 * 34 + 32 + 1 = 2209.
    lwrk2 = u * v * (4 * std::max(u, v) + 2) + 4 * std::max(u, v) + 1;
    wrk2.assign(lwrk2, 0.0f);
    // One entry per point plus one per cell between the knots: 100 + 5 * 5 = 125 in the same
    // example. One less is already rejected.
    kwrk = m + (nxest - 2 * kx - 1) * (nyest - 2 * ky - 1);
    iwrk.assign(kwrk, 0);
  }
  // With iopt 0 a fit starts afresh, with -1 it uses the knots given, and with 1 it goes on from
  // the previous call. The last needs the knots and wrk1 as that call left them, so size_work must
  // not run in between.
  void run(int iopt, float s, float eps = 1e-6f) {
    SURFIT(iopt, m, x.data(), y.data(), z.data(), w.data(), xb, xe, yb, ye, kx, ky, s, nxest,
           nyest, nmax, eps, nx, tx.data(), ny, ty.data(), c.data(), fp, wrk1.data(), lwrk1,
           wrk2.data(), lwrk2, iwrk.data(), kwrk, ier);
  }
  // Valid only after a successful run, as it reads the knots and coefficients stored there. The
  // knot counts are passed both as array limit and as number in use.
  float at(float px, float py) const {
    float v = 0.0f;
    int status = ST_GOOD();
    MA_CAL_NBCUBSPLINE(nx, nx, tx.data(), ny, ny, ty.data(), static_cast<int>(c.size()), c.data(),
                       px, py, v, status);
    EXPECT_EQ(status, ST_GOOD());
    return v;
  }
};

// No term exceeds degree 3 in x or in y, so a bicubic spline without interior knots can represent
// this function exactly, and any difference in a test is rounding.
float bicubic(float x, float y) {
  return 1.0f + 2.0f * x - y + 0.5f * x * y + 0.3f * x * x * x - 0.2f * y * y * y +
         0.1f * x * x * y * y + 0.4f * x * x * x * y * y * y;
}

// Not a polynomial, so a close fit needs interior knots; the tests use it where smoothing or a
// knot limit must matter.
float wavy(float x, float y) { return std::sin(3.0f * x) * std::cos(2.0f * y) + 0.5f * x; }

// The seed fixes the points: two fits of equal size with the same seed get identical data, which
// lets their fp values be compared. Points moved afterwards need their z computed again.
void sample(Fit& f, float (*fn)(float, float), unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int i = 0; i < f.m; ++i) {
    f.x[i] = u(gen);
    f.y[i] = u(gen);
    f.z[i] = fn(f.x[i], f.y[i]);
  }
}

TEST(Surfit, RejectedInputLines) {
  ConsoleCapture console;
  struct Case {
    const char* line;
    // Breaks one thing in an otherwise valid problem. Limits are missed by the least step where
    // possible: 15 points where (3 + 1) * (3 + 1) = 16 are needed, or 7 knots where 8 are.
    void (*spoil)(Fit&, int& iopt, float& s, float& eps);
  } cases[] = {
      {"eps is incorrectly defined", [](Fit&, int&, float&, float& e) { e = 1.0f; }},
      {"kx is incorrectly defined", [](Fit& f, int&, float&, float&) { f.kx = 6; }},
      {"ky is incorrectly defined", [](Fit& f, int&, float&, float&) { f.ky = 0; }},
      {"iopt is incorrectly defined", [](Fit&, int& o, float&, float&) { o = 2; }},
      {"m is too small wrt kx and ky", [](Fit& f, int&, float&, float&) { f.m = 15; }},
      {"nxest is out of range", [](Fit& f, int&, float&, float&) { f.nxest = 7; }},
      {"nyest is out of range", [](Fit& f, int&, float&, float&) { f.nyest = f.nmax + 1; }},
      {"lwrk1 is too small", [](Fit& f, int&, float&, float&) { f.lwrk1 = f.lwest(); }},
      {"kwrk is too small", [](Fit& f, int&, float&, float&) { f.kwrk -= 1; }},
      {"xb >= xe", [](Fit& f, int&, float&, float&) { f.xe = f.xb; }},
      {"yb >= ye", [](Fit& f, int&, float&, float&) { f.ye = -1.0f; }},
      {"Zero or negative weight", [](Fit& f, int&, float&, float&) { f.w[5] = 0.0f; }},
      {"X-coordinate out of range", [](Fit& f, int&, float&, float&) { f.x[3] = 1.0001f; }},
      {"Y-coordinate out of range", [](Fit& f, int&, float&, float&) { f.y[3] = -1e-6f; }},
      {"nx out of range", [](Fit& f, int& o, float&, float&) { o = -1; f.nx = 7; }},
      {"ny out of range", [](Fit& f, int& o, float&, float&) { o = -1; f.nx = 8; f.ny = 13; }},
      {"s negative", [](Fit&, int&, float& s, float&) { s = -1.0f; }},
  };
  for (const auto& k : cases) {
    // Each case gets a new problem because the spoiling changes its members, and the capture is
    // cleared so that the comparison proves exactly one line was printed.
    Fit f(100, 12);
    sample(f, bicubic, 1);
    int iopt = 0;
    float s = 1.0f, eps = 1e-6f;
    k.spoil(f, iopt, s, eps);
    console.clear();
    f.run(iopt, s, eps);
    EXPECT_EQ(f.ier, 10) << k.line;
    EXPECT_EQ(console.output(), std::string("SURFIT ERROR: ") + k.line + "\n");
  }
  // The weight, x and y of a point are judged before the next point.
  Fit f(100, 12);
  sample(f, bicubic, 1);
  // Point 2 has a bad y and point 3 a bad weight. If the weights were scanned first for all
  // points, the weight line would appear instead.
  f.y[2] = 2.0f;
  f.w[3] = -1.0f;
  console.clear();
  f.run(0, 1.0f);
  EXPECT_EQ(console.output(), "SURFIT ERROR: Y-coordinate out of range\n");

  // Knots that do not increase: rejected without a line.
  Fit g(100, 12);
  sample(g, bicubic, 1);
  // Ten knots leave two interior ones, at indices 4 and 5 after the four boundary knots. Both are
  // set to 0.5, so the sequence does not increase.
  g.nx = 10;
  g.ny = 8;
  g.tx[4] = 0.5f;
  g.tx[5] = 0.5f;
  console.clear();
  g.run(-1, 0.0f);
  EXPECT_EQ(g.ier, 10);
  EXPECT_EQ(console.output(), "");
}

TEST(Surfit, PolynomialDataGiveThePolynomial) {
  ConsoleCapture console;
  Fit f(300, 20);
  sample(f, bicubic, 2);
  // A point exactly on the upper boundaries belongs to the last interval.
  f.x[0] = 1.0f;
  f.y[1] = 1.0f;
  // Moving a point onto the boundary leaves its old z behind, so both values are computed again;
  // otherwise the data would no longer lie on the polynomial.
  f.z[0] = bicubic(f.x[0], f.y[0]);
  f.z[1] = bicubic(f.x[1], f.y[1]);
  const auto x_before = f.x, y_before = f.y;
  f.run(0, 1.0e-4f);
  // -2 reports the plain polynomial. Eight knots each way are the four-fold boundary knots alone,
  // without interior ones.
  ASSERT_EQ(f.ier, -2);
  EXPECT_EQ(f.nx, 8);
  EXPECT_EQ(f.ny, 8);
  EXPECT_LE(f.fp, 1.0e-4f);
  EXPECT_EQ(f.wrk1[0], f.fp);  // fp0 kept for a later call
  EXPECT_EQ(f.x, x_before);
  EXPECT_EQ(f.y, y_before);
  // Another seed gives positions that were not fitted, so the surface between the samples is
  // tested too.
  std::mt19937 gen(99);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int i = 0; i < 50; ++i) {
    const float px = u(gen), py = u(gen);
    const float expected = bicubic(px, py);
    EXPECT_NEAR(f.at(px, py), expected, 1e-3f * std::fabs(expected)) << px << "," << py;
  }
  EXPECT_EQ(console.output(), "");
}

TEST(Surfit, SmoothingSplineMeetsTheSmoothingFactor) {
  ConsoleCapture console;
  Fit f(400, 20);
  sample(f, wavy, 3);
  // The number of points times the square of the wanted residual: 400 * 1e-6 = 4e-4 asks for about
  // 0.001 per point.
  const float s = 400 * 1.0e-3f * 1.0e-3f;
  f.run(0, s);
  ASSERT_LE(f.ier, 0) << f.ier;
  EXPECT_GT(f.nx + f.ny, 16);  // knots were needed
  if (f.ier == 0) {
    // With ier 0 the smoothing parameter has been adjusted until fp is within 0.1 percent of s,
    // here 4e-7. Negative codes make no such promise.
    EXPECT_LE(std::fabs(f.fp - s), 0.001f * s);
  }
  // The residual sum reported is the one of the surface returned.
  double sum = 0.0;
  for (int i = 0; i < f.m; ++i) {
    // The surface is evaluated again at each sample and, the weights being 1, the squares must add
    // up to fp. The slack of 5 percent covers float rounding in the evaluation.
    const double r = f.z[i] - f.at(f.x[i], f.y[i]);
    sum += r * r;
  }
  EXPECT_NEAR(sum, f.fp, 0.05 * s + 1e-9);
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(0.05f, 0.95f);
  for (int i = 0; i < 50; ++i) {
    const float px = u(gen), py = u(gen);
    EXPECT_NEAR(f.at(px, py), wavy(px, py), 0.01f) << px << "," << py;
  }

  // Large s: the polynomial, whose fp bounds the useful s.
  Fit g(400, 20);
  sample(g, wavy, 3);
  g.run(0, 1.0e6f);
  EXPECT_EQ(g.ier, -2);
  EXPECT_EQ(g.nx, 8);
  // Kept in a local because the next call replaces g.fp. As the residual of the polynomial, it is
  // the natural scale for choosing a smaller s.
  const float fp0 = g.fp;
  // A smaller s continues from the previous call's knots and fp0.
  g.run(1, 0.2f * fp0);
  EXPECT_LE(g.ier, 0);
  EXPECT_LE(std::fabs(g.fp - 0.2f * fp0), 0.001f * 0.2f * fp0);
  // The continued fit must leave the stored starting residual as it was, so that a further
  // continuation remains possible.
  EXPECT_EQ(g.wrk1[0], fp0);
}

TEST(Surfit, KnotLimitsAndInterpolation) {
  ConsoleCapture console;
  // s = 0 with few knots allowed: the limit is reached.
  Fit f(200, 9);
  sample(f, wavy, 4);
  f.run(0, 0.0f);
  EXPECT_TRUE(f.ier == 1 || f.ier == 4 || f.ier == 5) << f.ier;
  // Nine knots allow 5 * 5 = 25 coefficients, too few to pass through 200 samples of this
  // function, so a residual has to remain.
  EXPECT_GT(f.fp, 0.0f);
  // 16 points on a 4 by 4 grid with s = 0: the bicubic polynomial
  // interpolates them exactly.
  Fit g(16, 8);
  // The remainder and the quotient by 4 give the column and row, at 0, 1/3, 2/3 and 1. These 16
  // points match the 4 * 4 coefficients of a bicubic polynomial.
  for (int i = 0; i < 16; ++i) {
    g.x[i] = (i % 4) / 3.0f;
    g.y[i] = static_cast<float>(i / 4) / 3.0f;
    g.z[i] = wavy(g.x[i], g.y[i]);
  }
  g.run(0, 0.0f);
  // Whether the fit reports interpolation (-1) or the polynomial (-2) may depend on rounding, so
  // both are accepted.
  EXPECT_TRUE(g.ier == -1 || g.ier == -2) << g.ier;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(g.at(g.x[i], g.y[i]), g.z[i], 1e-4f);
}

TEST(Surfit, LeastSquaresOnGivenKnotsAndRankDeficiency) {
  ConsoleCapture console;
  // More knots in y than in x makes the fit exchange the directions; x, y
  // and the coefficient order must come back as given.
  Fit f(300, 14);
  sample(f, bicubic, 6);
  f.nx = 8;
  f.ny = 12;
  // Interior knots 0.2, 0.4, 0.6 and 0.8 go to indices 4 to 7, after the four boundary knots.
  for (int i = 0; i < 4; ++i) f.ty[4 + i] = 0.2f * (i + 1);
  const auto x_before = f.x, y_before = f.y;
  f.run(-1, 0.0f);
  ASSERT_EQ(f.ier, 0);
  EXPECT_EQ(f.x, x_before);
  EXPECT_EQ(f.y, y_before);
  EXPECT_EQ(f.nx, 8);
  EXPECT_EQ(f.ny, 12);
  // 0.4 is the second interior y knot; finding it here shows that the knot arrays were exchanged
  // back as well.
  EXPECT_NEAR(f.ty[5], 0.4f, 1e-7f);
  for (float px : {0.1f, 0.5f, 0.93f})
    for (float py : {0.05f, 0.45f, 0.77f})
      EXPECT_NEAR(f.at(px, py), bicubic(px, py), 1e-3f * std::fabs(bicubic(px, py)));

  // Points only in the left half while knots cover the whole square: the
  // system is rank deficient; the minimum-norm solution still fits the
  // points.
  Fit g(300, 14);
  sample(g, bicubic, 7);
  for (float& px : g.x) px *= 0.45f;
  // The x values have just been shrunk to at most 0.45, so z has to follow them.
  for (int i = 0; i < g.m; ++i) g.z[i] = bicubic(g.x[i], g.y[i]);
  // Eleven knots in x make 7 * 4 = 28 coefficients. The last two x B-splines begin at 0.6 and 0.8,
  // beyond the points, so 2 * 4 = 8 coefficients have no data.
  g.nx = 11;
  g.ny = 8;
  g.tx[4] = 0.25f;
  g.tx[5] = 0.6f;
  g.tx[6] = 0.8f;
  g.run(-1, 0.0f);
  ASSERT_LT(g.ier, -2);
  // Below -2 the code carries the rank with its sign changed, which must be less than the 28
  // coefficients.
  EXPECT_LT(-g.ier, 7 * 4);
  EXPECT_LT(g.fp, 1e-4f);
  for (int i = 0; i < 20; ++i)
    EXPECT_NEAR(g.at(g.x[i], g.y[i]), g.z[i], 1e-3f * std::fabs(g.z[i]) + 1e-3f);
  // Without room for the rank-deficient solution: IER is the size needed.
  Fit h(300, 14);
  h.x = g.x;
  h.y = g.y;
  h.z = g.z;
  h.nx = 11;
  h.ny = 8;
  h.tx = g.tx;
  // Only the stated length shrinks. For 14 knots each way size_work gives 4241, so 10 is far too
  // little and the fit must answer with a size instead of a solution.
  h.lwrk2 = 10;
  h.run(-1, 0.0f);
  EXPECT_GT(h.ier, 10);
}

// Cubic knots 0,0,0,0,0.3,0.7,1,1,1,1 and the Greville abscissae, for which
// coefficients c(i) = g(i) give s(x) = x exactly.
std::vector<float> knots() { return {0, 0, 0, 0, 0.3f, 0.7f, 1, 1, 1, 1}; }
std::vector<float> greville(const std::vector<float>& t) {
  std::vector<float> g;
  // Each abscissa is the mean of three successive inner knots, here 0, 0.1, 1/3, 2/3, 0.9 and 1.
  // Writing i + 4 on the left avoids an unsigned wrap for fewer than four knots.
  for (std::size_t i = 0; i + 4 < t.size(); ++i) g.push_back((t[i + 1] + t[i + 2] + t[i + 3]) / 3.0f);
  return g;
}

TEST(MaSplineEvaluation, ProductSurfaceOnAGridAndAtPoints) {
  ConsoleCapture console;
  const auto tx = knots();
  const std::vector<float> ty = {2, 2, 2, 2, 3, 3, 3, 3};
  const auto gx = greville(tx), gy = greville(ty);
  std::vector<float> coef;
  for (float a : gx)
    for (float b : gy) coef.push_back(a * b);  // s(x, y) = x y
  const int xmax = 7, ymax = 5;
  std::vector<float> xaxis = {-0.5f, 0.0f, 0.1f, 0.3f, 0.65f, 1.0f, 1.4f};
  std::vector<float> yaxis = {1.0f, 2.0f, 2.25f, 2.9f, 3.0f};
  std::vector<float> surface(xmax * ymax, -7.0f), xw(4 * xmax), yw(4 * ymax);
  std::vector<int> xi(xmax), yi(ymax);
  int status = ST_GOOD();
  MA_CAL_2DNCUBSPLINE(0, 10, 10, tx.data(), 8, 8, ty.data(), 24, coef.data(), xmax, xaxis.data(),
                      ymax, yaxis.data(), 2, 1, 7, 5, 4 * xmax, 4 * ymax, surface.data(), xw.data(),
                      yw.data(), xi.data(), yi.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int j = 1; j <= ymax; ++j) {
    // The region starts at column 2, so column 1 must keep its fill value.
    EXPECT_EQ(surface[ma_index(1, j, xmax)], -7.0f);
    for (int i = 2; i <= xmax; ++i) {
      // Positions outside the knots are evaluated at the nearest end: the point (1.4, 1.0) gives 1
      // * 2 = 2.
      const float px = std::min(std::max(xaxis[i - 1], 0.0f), 1.0f);
      const float py = std::min(std::max(yaxis[j - 1], 2.0f), 3.0f);
      EXPECT_NEAR(surface[ma_index(i, j, xmax)], px * py, 2e-6f) << i << "," << j;
      float v = 0.0f;
      // The single-point routine must agree with the grid routine, including at the positions
      // outside the knots.
      MA_CAL_NBCUBSPLINE(10, 10, tx.data(), 8, 8, ty.data(), 24, coef.data(), xaxis[i - 1],
                         yaxis[j - 1], v, status);
      EXPECT_NEAR(v, px * py, 2e-6f);
    }
  }
  // All coefficients 1: the B-splines sum to one everywhere.
  std::vector<float> ones(16, 1.0f);
  const std::vector<float> t8 = {0, 0, 0, 0, 1, 1, 1, 1};
  float v = 0.0f;
  // y = 5 lies outside the knots and is taken as 1, so the sum still comes out as one.
  MA_CAL_NBCUBSPLINE(8, 8, t8.data(), 8, 8, t8.data(), 16, ones.data(), 0.37f, 5.0f, v, status);
  EXPECT_NEAR(v, 1.0f, 1e-6f);
}

TEST(MaSplineEvaluation, ArgumentFaults) {
  ConsoleCapture console;
  const auto tx = knots();
  // Both directions use the same ten knots, hence 6 * 6 = 36 coefficients. The x axis steps back
  // from 0.5 to 0.3, which the last case relies on; the earlier cases must fail before the axis is
  // judged.
  std::vector<float> coef(36, 1.0f), xaxis = {0.1f, 0.5f, 0.3f, 0.9f}, yaxis = {0.1f, 0.2f};
  std::vector<float> surface(8, -7.0f), work(16);
  std::vector<int> iwork(4);
  struct Case {
    int mode, xnum, maxcoef, xs, xe, xwork, code;
    const char* line;
  } cases[] = {{2, 10, 36, 1, 4, 16, 20017, ""},
               {0, 10, 0, 1, 4, 16, 20001, ""},
               {0, 7, 36, 1, 4, 16, 20005, "xnum_knots wrong\n"},
               {0, 10, 35, 1, 4, 16, 20005, "max_coefficients too small\n"},
               {0, 10, 36, 3, 2, 16, 20005, "xstrelm, xendelm problem\n"},
               {0, 10, 36, 1, 4, 15, 20005, "xmax_work too small\n"},
               {0, 10, 36, 1, 4, 16, 21012, ""}};  // X axis decreases after 0.5
  for (const auto& c : cases) {
    console.clear();
    int status = ST_GOOD();
    MA_CAL_2DNCUBSPLINE(c.mode, 10, c.xnum, tx.data(), 10, 10, tx.data(), c.maxcoef, coef.data(),
                        4, xaxis.data(), 2, yaxis.data(), c.xs, 1, c.xe, 2, c.xwork, 8,
                        surface.data(), work.data(), work.data(), iwork.data(), iwork.data(),
                        status);
    EXPECT_EQ(status, c.code) << c.line;
    EXPECT_EQ(console.output(), c.line);
    // The surface is shared by the cases and must still hold its fill value after each fault.
    EXPECT_EQ(surface, std::vector<float>(8, -7.0f));
  }
  int status = ST_GOOD();
  float v = 3.0f;
  // Seven y knots are too few. Unlike the grid routine, this one gives only the code and prints no
  // line, and the value keeps what it held.
  MA_CAL_NBCUBSPLINE(10, 10, tx.data(), 10, 7, tx.data(), 36, coef.data(), 0.5f, 0.5f, v, status);
  EXPECT_EQ(status, 20005);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(console.output(), "");
}

TEST(MaSinterpolate, ScatteredSamplesReproduceTheSurfaceOnTheGrid) {
  ConsoleCapture console;
  const int npts = 300;
  // The weights start at 5 so that the check for 1 proves the routine filled them itself when told
  // not to use weights.
  std::vector<float> xp(npts), yp(npts), zp(npts), wp(npts, 5.0f);
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.0f, 40.0f);
  auto surface_fn = [](float x, float y) {
    return 100.0f + 20.0f * std::sin(x / 12.0f) * std::cos(y / 15.0f) + 0.5f * x;
  };
  for (int i = 0; i < npts; ++i) {
    xp[i] = u(gen);
    yp[i] = u(gen);
    zp[i] = surface_fn(xp[i], yp[i]);
  }
  // Two samples are placed on opposite corners, so the data span 0 to 40 in both directions and
  // enclose the pixel centres from 0.5 to 39.5. Their z values are set again below.
  xp[0] = yp[0] = 0.0f;
  xp[1] = yp[1] = 40.0f;
  zp[0] = surface_fn(0, 0);
  zp[1] = surface_fn(40, 40);
  const int xmax = 42, ymax = 42;
  std::vector<float> xaxis(xmax), yaxis(ymax), image(xmax * ymax, -1.0f);
  for (int i = 0; i < xmax; ++i) xaxis[i] = yaxis[i] = i + 0.5f;
  int status = ST_GOOD();
  int rc = -5;
  float residual = -1.0f;
  MA_SINTERPOLATE(0, false, 0.01f, 500, npts, xp.data(), yp.data(), zp.data(), xmax, ymax, 1, 1,
                  40, 40, xaxis.data(), yaxis.data(), wp.data(), rc, residual, image.data(),
                  status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(rc, 0);
  // The bound is the number of points times the squared deviation, 300 * 0.0001 = 0.03, with 1
  // percent to spare.
  EXPECT_LE(residual, npts * 0.01f * 0.01f * 1.01f);
  for (int i = 0; i < npts; ++i) EXPECT_EQ(wp[i], 1.0f);
  for (int y = 1; y <= 40; ++y)
    for (int x = 1; x <= 40; ++x) {
      const float expected = surface_fn(xaxis[x - 1], yaxis[y - 1]);
      EXPECT_NEAR(image[ma_index(x, y, xmax)], expected, 0.002f * expected) << x << "," << y;
    }
  // Column 41 has an axis value but lies outside the region, so it must be left alone in every
  // row.
  for (int y = 1; y <= ymax; ++y) EXPECT_EQ(image[ma_index(41, y, xmax)], -1.0f);
  EXPECT_EQ(console.output(), "");
}

TEST(MaSinterpolate, FailedFitsWarnAndLeaveTheSurface) {
  ConsoleCapture console;
  std::vector<float> xp = {0, 1, 0, 1}, yp = {0, 0, 1, 1}, zp = {1, 2, 3, 4}, wp(4, 2.0f);
  std::vector<float> axis = {0.0f, 0.5f, 1.0f}, image(9, -1.0f);
  int status = ST_GOOD();
  int rc = -5;
  float residual = 0.0f;
  // Four points are fewer than the 16 a bicubic fit needs. The failure is passed on through rc and
  // a warning while status stays good, so a caller has to look at rc before using the surface.
  MA_SINTERPOLATE(0, true, 1.0f, 4, 4, xp.data(), yp.data(), zp.data(), 3, 3, 1, 1, 3, 3,
                  axis.data(), axis.data(), wp.data(), rc, residual, image.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(rc, 1);
  // With the flag true the caller's weights are used as given, whereas the previous test's call
  // with false overwrote its own.
  EXPECT_EQ(wp, std::vector<float>(4, 2.0f));
  EXPECT_EQ(image, std::vector<float>(9, -1.0f));
  EXPECT_EQ(console.output(),
            "SURFIT ERROR: m is too small wrt kx and ky\n"
            "WARNING: Problem fitting coordinates: SURFIT Error status =     10\n");

  struct Case {
    // The last two rows fail on limits: a region ending at column 4 of 3, and 5 points where the
    // arrays hold 4.
    int method, maxp, nump, xe, code;
  } cases[] = {{1, 4, 4, 3, 20017}, {0, 0, 4, 3, 20001}, {0, 4, 4, 4, 20005}, {0, 4, 5, 3, 20005}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    MA_SINTERPOLATE(c.method, false, 1.0f, c.maxp, c.nump, xp.data(), yp.data(), zp.data(), 3, 3,
                    1, 1, c.xe, 3, axis.data(), axis.data(), wp.data(), rc, residual, image.data(),
                    status);
    EXPECT_EQ(status, c.code);
  }
}

}  // namespace
