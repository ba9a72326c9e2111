// Point-in-polygon set-up and queries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// Checks the polygon set-up against hand-worked work arrays and its queries against hand-worked
// distances, then against a separate crossing count. A Polygon owns its vertices and work arrays;
// its constructor runs the set-up, and every query passes those same arrays back. Set-up failures
// are not thrown but left as a positive code in iw[0]. MA_GA05C takes no arrays, so its answer
// depends on which polygon was used last. The closing test covers the sort and root finder on
// their own.
struct Polygon {
  std::vector<float> x, y, w;
  std::vector<std::int16_t> iw;
  int lw, liw;
  // Callers repeat the first vertex at the end. liw counts pairs, hence the doubled size of iw.
  Polygon(std::vector<float> xs, std::vector<float> ys, int lw_ = 400, int liw_ = 100)
      : x(std::move(xs)), y(std::move(ys)), w(lw_), iw(2 * liw_), lw(lw_), liw(liw_) {
    MA_GA05A(n(), 1, w.data(), lw, iw.data(), liw, x.data(), y.data(), nullptr, nullptr, nullptr);
  }
  int n() const { return static_cast<int>(x.size()); }
  float query(float xp, float yp) const {
    // An improbable start value, so a query that leaves r unwritten fails the comparison.
    float r = 12345.0f;
    MA_GA05B(xp, yp, r, n(), 1, w.data(), lw, iw.data(), liw, x.data(), y.data(), nullptr,
             nullptr, nullptr);
    return r;
  }
};

TEST(MaPolygon, ConcaveExampleLayoutAndQueries) {
  ConsoleCapture console;
  Polygon p({0, 6, 4, 0, 0}, {0, 4, 2, 4, 0});
  // w is read as four quarters of lw / 4 = 100: levels, piece ends, rightmost x and leftmost x.
  const int lq = 100;
  EXPECT_EQ(std::vector<float>(p.w.begin(), p.w.begin() + 3), (std::vector<float>{0, 2, 4}));
  // An end is a vertex number plus the fraction along the edge leaving it: 1.5 is halfway from
  // (0,0) to (6,4), where y crosses level 2. Piece k runs from end k-1 to end k, so the third,
  // from 1 to 1.5, spans x 0 to 3.
  const float ends[] = {4.5f, 1, 1.5f, 2, 3, 4};
  const float rights[] = {0, 0, 3, 6, 6, 4};
  const float lefts[] = {0, 0, 0, 3, 4, 0};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(p.w[lq + r], ends[r]) << r;
    EXPECT_EQ(p.w[2 * lq + r], rights[r]) << r;
    EXPECT_EQ(p.w[3 * lq + r], lefts[r]) << r;
  }
  // The first pair holds minus the level count and the piece count. Then comes one list head per
  // band, each pair being a signed piece number and the next pair's number, 0 ending the list.
  // Band 1 reads -2, then 3 through pair 4; the minus marks pieces along which y falls.
  const std::int16_t pairs[] = {-3, 6, -2, 4, -1, 5, 3, 0, 4, 6, -5, 7, 6, 0};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(p.iw[i], pairs[i]) << i;

  // The result is the distance along x to the nearest edge, positive inside. At y = 3 the edges
  // lie at x = 0, 2, 4.5 and 5, so x = 4 gives -0.5 and x = 4.75 gives 0.25. A y beyond the levels
  // gives -1.0e38.
  struct Case {
    float xp, yp, expected;
  } cases[] = {{4, 3, -0.5f}, {4.75f, 3, 0.25f}, {1, 1, 0.5f}, {2, 2, 1.0f},
               {2, 5, -1.0e38f}, {2, -1, -1.0e38f},
               // on a sloping edge, on a vertex, on the notch vertex
               {3, 2, 0.0f}, {6, 4, 0.0f}, {4, 2, 0.0f}, {0, 3, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(p.query(c.xp, c.yp), c.expected) << c.xp << "," << c.yp;
  // The second entry works on the last polygon used.
  float r = 0;
  MA_GA05C(1, 1, r);
  EXPECT_EQ(r, 0.5f);
  EXPECT_EQ(console.output(), "");
}

TEST(MaPolygon, SquareBoundariesAndLevels) {
  ConsoleCapture console;
  Polygon p({0, 4, 4, 0, 0}, {0, 0, 4, 4, 0});
  const std::int16_t pairs[] = {-2, 4, -1, 3, 3, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.iw[i], pairs[i]) << i;
  struct Case {
    float xp, yp, expected;
  } cases[] = {{2, 2, 2.0f}, {5, 2, -1.0f}, {2, 4, 0.0f}, {2, 0, 0.0f}, {0, 2, 0.0f},
               {4, 0, 0.0f}, {5, 0, -1.0f}, {-1, 4, -1.0f}, {3, 1, 1.0f}};
  for (const auto& c : cases) EXPECT_EQ(p.query(c.xp, c.yp), c.expected) << c.xp << "," << c.yp;

  // A flat polygon has one level and no band.
  Polygon flat({0, 4, 2, 0}, {1, 1, 1, 1});
  EXPECT_EQ(flat.query(1, 1), -1.0e38f);
}

TEST(MaPolygon, FailedSetUpsAreReportedAndQueriesReturn) {
  ConsoleCapture console;
  // The last y differs from the first by only 1e-6, which is enough to be refused.
  Polygon open({0, 4, 4, 0, 0}, {0, 0, 4, 4, 1e-6f});
  EXPECT_EQ(open.iw[0], 3);
  EXPECT_EQ(console.output(), std::string(32, ' ') + "THE DATA IS NOT PERIODIC\n" +
                                  " + ERROR RETURN FROM GA05 BECAUSE\n");
  console.clear();
  EXPECT_EQ(open.query(2, 2), -1.0e38f);
  EXPECT_EQ(open.query(1, 1), -1.0e38f);
  EXPECT_NE(console.output().find("set-up failed"), std::string::npos);

  Polygon tiny({0, 4, 4, 0, 0}, {0, 0, 4, 4, 0}, 3, 100);
  EXPECT_EQ(tiny.iw[0], 1);
  EXPECT_EQ(tiny.query(2, 2), -1.0e38f);

  // Ten spikes need more band-list pairs than four.
  std::vector<float> xs, ys;
  for (int k = 0; k < 10; ++k) {
    xs.insert(xs.end(), {2.0f * k, 2.0f * k + 1});
    ys.insert(ys.end(), {0.0f, 5.0f});
  }
  xs.insert(xs.end(), {20, 20, 0, 0});
  ys.insert(ys.end(), {0, -1, -1, 0});
  // By the layout checked above this needs a header, 20 crossings above y = 0 and 2 below: 23
  // pairs against the 12 given.
  Polygon comb(xs, ys, 400, 12);
  EXPECT_EQ(comb.iw[0], 2);
}

// Finite vertices whose differences overflow single precision give a piece
// end that is no position on the polygon: the set-up refuses it with its own
// code, and queries answer "outside" without reading beyond the vertices.
TEST(MaPolygon, OverflowingVertexDifferencesAreRefused) {
  ConsoleCapture console;
  // 3.4e38 - (-1e37) is 3.5e38, above the float maximum of about 3.403e38, though each vertex is
  // finite.
  Polygon huge({0, 1, 2, 3, 0}, {-1e37f, 3.4e38f, -5e36f, 0, -1e37f});
  EXPECT_EQ(huge.iw[0], 4);
  EXPECT_EQ(console.output(), std::string(32, ' ') + "A PIECE END IS NOT FINITE\n" +
                                  " + ERROR RETURN FROM GA05 BECAUSE\n");
  for (float yp : {-1e37f, 0.0f, 1e30f, 3e38f}) EXPECT_EQ(huge.query(1.5f, yp), -1.0e38f);
  float r = 0.0f;
  MA_GA05C(1.5f, 0.0f, r);
  EXPECT_EQ(r, -1.0e38f);

  // Large but not overflowing: still searched as usual.
  Polygon big({0, 4, 4, 0, 0}, {-1e37f, -1e37f, 1e37f, 1e37f, -1e37f});
  EXPECT_LE(big.iw[0], 0);
  EXPECT_GT(big.query(2, 0), 0.0f);
  EXPECT_LT(big.query(5, 0), 0.0f);
}

TEST(MaPolygon, ManyPointsAgreeWithDirectCrossingCount) {
  ConsoleCapture console;
  // A star-shaped polygon with 14 vertices; compare signs with a crossing
  // count written independently.
  std::vector<float> xs, ys;
  for (int k = 0; k < 14; ++k) {
    const double a = 2.0 * M_PI * k / 14.0;
    const double rad = (k % 2 == 0) ? 10.0 : 4.0 + k * 0.1;
    xs.push_back(static_cast<float>(rad * std::cos(a)));
    ys.push_back(static_cast<float>(rad * std::sin(a)));
  }
  xs.push_back(xs[0]);
  ys.push_back(ys[0]);
  Polygon p(xs, ys);
  ASSERT_LT(p.iw[0], 0);
  auto inside = [&](double px, double py) {
    bool in = false;
    // j starts at the last distinct vertex, as the closing copy would only add an empty edge. The
    // strict comparisons on both ends count a shared vertex consistently and keep level edges out
    // of the division.
    for (std::size_t i = 0, j = xs.size() - 2; i < xs.size() - 1; j = i++) {
      if ((ys[i] > py) != (ys[j] > py) &&
          px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
        in = !in;
    }
    return in;
  };
  int checked = 0;
  for (double py = -11.3; py < 11.0; py += 0.37)
    for (double px = -11.1; px < 11.0; px += 0.41) {
      const float r = p.query(static_cast<float>(px), static_cast<float>(py));
      if (std::fabs(r) < 1e-3f) continue;  // too close to an edge to judge
      EXPECT_EQ(r > 0, inside(px, py)) << px << "," << py;
      ++checked;
    }
  // Guards against a pass in which nearly all points were skipped; the grid has over 3000.
  EXPECT_GT(checked, 1000);
}

TEST(MaPolygon, SortAndRootFinder) {
  float a[] = {3, -1, 2, 2, 0};
  KB01A(a, 5);
  EXPECT_EQ(std::vector<float>(a, a + 5), (std::vector<float>{-1, 0, 2, 2, 3}));
  float one[] = {7};
  KB01A(one, 1);
  // Length 0 must leave the array alone.
  KB01A(one, 0);
  EXPECT_EQ(one[0], 7.0f);

  int ifail = 0;
  float x = 99.0f;
  auto f = [](float t) { return t * t - 2.0f; };
  NB01A(ifail, 0.0f, 2.0f, f, x, 1e-6f, 100);
  EXPECT_EQ(ifail, 2);
  EXPECT_NEAR(x, std::sqrt(2.0f), 2e-6f);
  // The returned x must lie on the side where f is not positive, not merely near the root.
  EXPECT_LE(f(x), 0.0f);
  x = 99.0f;
  // f is 2 and 7 at the ends, so there is no sign change: code 1, and x keeps its value.
  NB01A(ifail, 2.0f, 3.0f, f, x, 1e-6f, 100);
  EXPECT_EQ(ifail, 1);
  EXPECT_EQ(x, 99.0f);
  NB01A(ifail, 0.0f, 2.0f, f, x, 1e-6f, 0);
  EXPECT_EQ(ifail, 3);
}

}  // namespace
