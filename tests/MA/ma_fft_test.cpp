// Real 1-D and 2-D Fourier transforms and the autocorrelation, checked
// against direct sums in double precision.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

using cd = std::complex<double>;

// Tests the Fourier transforms and the autocorrelation against slow direct sums, by round trips,
// and with small cases that can be worked by hand. The helpers supply the cosine and sine table,
// repeatable random input and the reference sums, whose exponent is positive; the expected
// imaginary signs depend on that. A real transform occupies as many elements as its input, packed
// in natural or bit-reversed order. The one-dimensional pair returns N times the input, the
// two-dimensional pair the input itself. The caller builds the table for the former, while the
// latter fill theirs when the ready flag is false.
std::vector<float> table_for(int n) {
  std::vector<float> t(2 * n);
  int status = ST_GOOD();
  MA_EXPNT(2 * n, 2 * n, 16, t.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  return t;
}

// The fixed seed makes a failure repeatable. Callers that need the input afterwards keep a copy,
// because the transforms work in place.
std::vector<float> random_values(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> v(n);
  for (float& x : v) x = u(gen);
  return v;
}

// X(k) = sum x(n) exp(+2 pi i n k / N).
cd direct_dft(const std::vector<float>& x, int k) {
  cd sum = 0.0;
  const int n = static_cast<int>(x.size());
  // The phase is evaluated from the left in double, so j * k cannot overflow an int and the
  // division by n is not truncated.
  for (int j = 0; j < n; ++j) sum += static_cast<double>(x[j]) * std::polar(1.0, 2 * M_PI * j * k / n);
  return sum;
}

// Reverses the lowest bits of v: reverse(1, 2) = 2 and reverse(3, 3) = 6. Applying it twice gives
// v back, so one function maps storage place to frequency and frequency to place.
int reverse(int v, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b, v >>= 1) r = (r << 1) | (v & 1);
  return r;
}

TEST(MaFft, EightPointSpikeInBothLayouts) {
  ConsoleCapture console;
  auto table = table_for(8);
  int status = ST_GOOD();
  // A spike at index 1 makes X(k) = exp(2 pi i k / 8), so the expected values are points on the
  // unit circle.
  std::vector<float> d = {0, 1, 0, 0, 0, 0, 0, 0};
  MA_FFA8(8, 8, 16, table.data(), true, d.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  const float r = 0.70710678f;
  // X(0) and X(4) are real for real input and share the first two elements. The pairs X(1) = (r,
  // r), X(2) = (0, 1) and X(3) = (-r, r) follow.
  const float natural[] = {1, -1, r, r, 0, 1, -r, r};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[i], natural[i], 1e-6f) << i;
  d = {0, 1, 0, 0, 0, 0, 0, 0};
  MA_FFA8(8, 8, 16, table.data(), false, d.data(), status);
  // Pair p now holds frequency reverse(p, 2), so X(2) comes before X(1). MA_FFS8 must get the same
  // layout flag to read the data correctly.
  const float own[] = {1, -1, 0, 1, r, r, -r, r};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[i], own[i], 1e-6f) << i;
  MA_FFS8(8, 8, 16, table.data(), false, d.data(), status);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(d[i], i == 1 ? 8.0f : 0.0f, 1e-5f) << i;

  std::vector<float> one = {3.5f};
  MA_FFA8(1, 1, 2, table.data(), true, one.data(), status);
  EXPECT_EQ(one[0], 3.5f);
  std::vector<float> two = {3.0f, 5.0f};
  // The table is still the one for eight points, whose second entry is no factor of a two-point
  // transform. The result is just the sum and the difference, 3 + 5 and 3 - 5.
  MA_FFA8(2, 2, 4, table.data(), true, two.data(), status);
  EXPECT_EQ(two, (std::vector<float>{8.0f, -2.0f}));
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MaFft, MatchesDirectSumsAndReturnsNTimesTheInput) {
  ConsoleCapture console;
  for (int n : {4, 16, 64, 512}) {
    auto table = table_for(n);
    for (bool natural : {true, false}) {
      const auto x = random_values(n, n);
      auto d = x;
      int status = ST_GOOD();
      MA_FFA8(n, n, 2 * n, table.data(), natural, d.data(), status);
      ASSERT_EQ(status, ST_GOOD());
      // The tolerance grows with n because the results are sums of n terms.
      const double tol = 1e-5 * n;
      EXPECT_NEAR(d[0], direct_dft(x, 0).real(), tol);
      EXPECT_NEAR(d[1], direct_dft(x, n / 2).real(), tol);
      // bits becomes log2(n / 2), the width of a pair number: n = 16 has pairs 0 to 7 and needs
      // three bits. Pair 0 holds the two real values checked above, so the next loop starts at 1.
      int bits = 0;
      while ((1 << bits) < n / 2) ++bits;
      for (int p = 1; p < n / 2; ++p) {
        const int k = natural ? p : reverse(p, bits);
        const cd expected = direct_dft(x, k);
        EXPECT_NEAR(d[2 * p], expected.real(), tol) << n << " " << k;
        EXPECT_NEAR(d[2 * p + 1], expected.imag(), tol) << n << " " << k;
      }
      MA_FFS8(n, n, 2 * n, table.data(), natural, d.data(), status);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(d[i], n * x[i], 1e-5 * n) << n << " " << i;
    }
  }
}

TEST(MaFft, TableAndArgumentFaults) {
  ConsoleCapture console;
  auto t = table_for(16);  // NREALS 32
  // Cosine and sine alternate, so step k starts at element 2k. With 16 steps to the circle, k = 4,
  // 8 and 12 are the quarter turns (0, 1), (-1, 0) and (0, -1).
  EXPECT_NEAR(t[8], 0.0f, 1e-6f);
  EXPECT_NEAR(t[9], 1.0f, 1e-6f);
  EXPECT_NEAR(t[16], -1.0f, 1e-6f);
  EXPECT_NEAR(t[17], 0.0f, 1e-6f);
  EXPECT_NEAR(t[24], 0.0f, 1e-6f);
  EXPECT_NEAR(t[25], -1.0f, 1e-6f);
  // The recurrence stays close to direct values over a long table.
  auto big = table_for(4096);
  // The odd stride 37 visits steps that are not multiples of a power of two.
  for (int k = 0; k < 4096; k += 37) {
    EXPECT_NEAR(big[2 * k], std::cos(2 * M_PI * k / 4096), 2e-6) << k;
    EXPECT_NEAR(big[2 * k + 1], std::sin(2 * M_PI * k / 4096), 2e-6) << k;
  }
  // Lengths 12 and 0 are not powers of two and give 20025. A table of 31 values is one short of
  // the 2 x 16 needed and gives 20013, and 16 values in space for 8 give 20005.
  struct Case {
    int maxdat, n, ntable, code;
  } cases[] = {{16, 12, 32, 20025}, {16, 16, 31, 20013}, {8, 16, 32, 20005},
               {0, 1, 32, 20001},   {16, 16, 1, 20001},  {16, 0, 32, 20025}};
  for (const auto& c : cases) {
    std::vector<float> d(16, 2.0f);
    int status = ST_GOOD();
    MA_FFA8(c.maxdat, c.n, c.ntable, t.data(), true, d.data(), status);
    EXPECT_EQ(status, c.code) << c.n;
    status = ST_GOOD();
    MA_FFS8(c.maxdat, c.n, c.ntable, t.data(), true, d.data(), status);
    EXPECT_EQ(status, c.code) << c.n;
    // One array goes through both calls, so this comparison shows that neither changed the data.
    EXPECT_EQ(d, std::vector<float>(16, 2.0f));
  }
  int status = ST_GOOD();
  MA_EXPNT(31, 32, 16, t.data(), status);
  EXPECT_EQ(status, 20005);
  status = ST_GOOD();
  MA_EXPNT(32, 32, 0, t.data(), status);
  EXPECT_EQ(status, 20017);
}

// F(kx, ky) = sum d(x, y) exp(+2 pi i (x kx / NX + y ky / NY)).
cd direct_2d(const std::vector<float>& d, int xmax, int nx, int ny, int kx, int ky) {
  cd sum = 0.0;
  // Lines are xmax elements apart although only nx of them take part, so the region may be
  // narrower than the array.
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x)
      sum += static_cast<double>(d[y * xmax + x]) *
             std::polar(1.0, 2 * M_PI * (double(x) * kx / nx + double(y) * ky / ny));
  return sum;
}

TEST(MaFft2d, NaturalLayoutMatchesDirectSums) {
  ConsoleCapture console;
  // The array exceeds the region both ways and NX differs from NY, so confusing stride with size,
  // or x with y, gives wrong values.
  const int xmax = 10, ymax = 20, nx = 8, ny = 16;
  const auto in = random_values(xmax * ymax, 3);
  auto d = in;
  std::vector<float> xt(2 * xmax), yt(2 * ymax);
  bool ready = false;
  int status = ST_GOOD();
  MA_2DFRFFT(xmax, ymax, nx, ny, ny, true, ready, xt.data(), yt.data(), d.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(ready);
  auto D = [&](int x, int y) { return d[(y - 1) * xmax + (x - 1)]; };
  auto F = [&](int kx, int ky) { return direct_2d(in, xmax, nx, ny, kx, ky); };
  const double tol = 1e-4;
  // These four coefficients equal their own conjugates and are therefore real, so single elements
  // of columns 1 and 2 can hold them.
  EXPECT_NEAR(D(1, 1), F(0, 0).real(), tol);
  EXPECT_NEAR(D(2, 1), F(0, ny / 2).real(), tol);
  EXPECT_NEAR(D(1, ny / 2 + 1), F(nx / 2, 0).real(), tol);
  EXPECT_NEAR(D(2, ny / 2 + 1), F(nx / 2, ny / 2).real(), tol);
  for (int ky = 1; ky < ny / 2; ++ky) {
    EXPECT_NEAR(D(1, ky + 1), F(0, ky).real(), tol);
    EXPECT_NEAR(D(2, ky + 1), F(0, ky).imag(), tol);
    EXPECT_NEAR(D(1, ny + 1 - ky), F(nx / 2, ky).real(), tol);
    EXPECT_NEAR(D(2, ny + 1 - ky), F(nx / 2, ky).imag(), tol);
  }
  for (int ky = 0; ky < ny; ++ky)
    for (int kx = 1; kx < nx / 2; ++kx) {
      EXPECT_NEAR(D(2 * kx + 1, ky + 1), F(kx, ky).real(), tol) << kx << " " << ky;
      EXPECT_NEAR(D(2 * kx + 2, ky + 1), F(kx, ky).imag(), tol) << kx << " " << ky;
    }
  // Outside the NX by NY region nothing changes.
  for (int y = 1; y <= ymax; ++y)
    for (int x = 1; x <= xmax; ++x)
      if (x > nx || y > ny) {
        EXPECT_EQ(D(x, y), in[(y - 1) * xmax + x - 1]);
      }

  // The transform's own order: lines and pairs of columns 3.. bit-reversed.
  auto e = in;
  bool ready2 = false;
  MA_2DFRFFT(xmax, ymax, nx, ny, ny, false, ready2, xt.data(), yt.data(), e.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int j = 0; j < ny; ++j) {
    // The layout flag does not affect the first two columns, so they must agree exactly.
    EXPECT_EQ(e[j * xmax], d[j * xmax]);
    EXPECT_EQ(e[j * xmax + 1], d[j * xmax + 1]);
    for (int p = 1; p < nx / 2; ++p) {
      // Three pairs need two bits and 16 lines need four: pair 1 on line index 1 holds kx = 2, ky
      // = 8.
      const int kx = reverse(p, 2), ky = reverse(j, 4);
      EXPECT_NEAR(e[j * xmax + 2 * p], D(2 * kx + 1, ky + 1), 1e-5) << p << " " << j;
      EXPECT_NEAR(e[j * xmax + 2 * p + 1], D(2 * kx + 2, ky + 1), 1e-5) << p << " " << j;
    }
  }
}

TEST(MaFft2d, ConstantSpikeAndZeroLines) {
  ConsoleCapture console;
  std::vector<float> xt(16), yt(16);
  bool ready = false;
  int status = ST_GOOD();
  std::vector<float> c(64, 2.0f);
  MA_2DFRFFT(8, 8, 8, 8, 8, true, ready, xt.data(), yt.data(), c.data(), status);
  EXPECT_NEAR(c[0], 128.0f, 1e-4f);
  for (int i = 1; i < 64; ++i) EXPECT_NEAR(c[i], 0.0f, 1e-5f) << i;
  std::vector<float> s(64, 0.0f);
  s[1] = 1.0f;
  // ready is true from the call before, so its tables serve again; that is valid because the sizes
  // are the same. The spike at x = 1, y = 0 gives exp(2 pi i kx / 8) for any ky, so elements 2 and
  // 3 hold F(1, 0) and element 1 holds F(0, 4) = 1.
  MA_2DFRFFT(8, 8, 8, 8, 8, true, ready, xt.data(), yt.data(), s.data(), status);
  EXPECT_NEAR(s[2], 0.7071068f, 1e-6f);
  EXPECT_NEAR(s[3], 0.7071068f, 1e-6f);
  EXPECT_NEAR(s[1], 1.0f, 1e-6f);

  std::vector<float> xt16(32), yt16(32);
  auto a = random_values(256, 9);
  std::fill(a.begin() + 5 * 16, a.end(), 0.0f);
  auto b = a;
  bool ra = false, rb = false;
  MA_2DFRFFT(16, 16, 16, 16, 5, true, ra, xt16.data(), yt16.data(), a.data(), status);
  MA_2DFRFFT(16, 16, 16, 16, 16, true, rb, xt16.data(), yt16.data(), b.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a, b);
}

TEST(MaFft2d, InverseReturnsTheInput) {
  ConsoleCapture console;
  // Regions of one or two columns or lines are included because the packed pairs shrink or vanish
  // there.
  struct Case {
    int xmax, ymax, nx, ny;
  } cases[] = {{8, 8, 8, 8},   {16, 4, 16, 4}, {4, 16, 4, 16}, {40, 10, 32, 8}, {2, 8, 2, 8},
               {256, 128, 256, 128}, {1, 8, 1, 8}, {3, 8, 1, 8}, {8, 1, 8, 1}, {1, 1, 1, 1},
               {2, 2, 2, 2}};
  for (const auto& c : cases)
    for (bool natural : {true, false}) {
      const auto in = random_values(static_cast<std::size_t>(c.xmax) * c.ymax, c.nx + c.ny);
      auto d = in;
      std::vector<float> xt(2 * c.xmax), yt(2 * c.ymax);
      bool ready = false;
      int status = ST_GOOD();
      MA_2DFRFFT(c.xmax, c.ymax, c.nx, c.ny, c.ny, natural, ready, xt.data(), yt.data(), d.data(),
                 status);
      bool ready_inverse = false;  // the inverse builds its own tables too
      std::vector<float> xi(2 * c.xmax), yi(2 * c.ymax);
      MA_2DIHFFT(c.xmax, c.ymax, c.nx, c.ny, natural, ready_inverse, xi.data(), yi.data(),
                 d.data(), status);
      ASSERT_EQ(status, ST_GOOD()) << c.nx << "x" << c.ny;
      double worst = 0.0, scale = 0.0;
      // The whole array is compared, so a write outside the region would show up too.
      for (std::size_t i = 0; i < in.size(); ++i) {
        worst = std::max(worst, std::fabs(double(d[i]) - in[i]));
        scale = std::max(scale, std::fabs(double(in[i])));
      }
      EXPECT_LE(worst, 1e-5 * scale) << c.nx << "x" << c.ny << " natural " << natural;
    }
}

TEST(MaFft2d, ArgumentFaultsLeaveDataAlone) {
  ConsoleCapture console;
  // With 12 by 6 neither size is a power of two, and 20026 shows that the fault in NY is reported
  // first. Code 20006 covers both NLINES above NY and NY above YMAX.
  struct Case {
    int xmax, ymax, nx, ny, nlines, code;
  } cases[] = {{0, 16, 8, 8, 8, 20001},   {16, 0, 8, 8, 8, 20002},  {16, 16, 17, 8, 8, 20005},
               {16, 16, 0, 8, 0, 20005},  {16, 16, 16, 16, 17, 20006}, {16, 16, 8, 17, 8, 20006},
               {16, 16, 12, 8, 8, 20025}, {16, 16, 12, 6, 6, 20026}, {16, 16, 8, 6, 6, 20026}};
  for (const auto& c : cases) {
    std::vector<float> d(256, 1.5f), xt(64, 7.0f), yt(64, 7.0f);
    bool ready = false;
    int status = ST_GOOD();
    MA_2DFRFFT(c.xmax, c.ymax, c.nx, c.ny, c.nlines, true, ready, xt.data(), yt.data(), d.data(),
               status);
    EXPECT_EQ(status, c.code) << c.nx << "x" << c.ny;
    EXPECT_FALSE(ready);
    EXPECT_EQ(d, std::vector<float>(256, 1.5f));
    // A refused call must neither fill the tables nor set ready, or a later call would take them
    // as built.
    EXPECT_EQ(xt, std::vector<float>(64, 7.0f));
    // This leaves out just the case with NY = 17; the other 20006 case, with NLINES = 17, still
    // runs.
    if (c.code != 20006 || c.ny <= 16) {
      status = ST_GOOD();
      MA_AUTOCORRELATION(true, c.xmax, c.ymax, c.nx, c.ny, c.nlines, d.data(), status);
      EXPECT_EQ(status, c.code) << c.nx << "x" << c.ny;
      EXPECT_EQ(d, std::vector<float>(256, 1.5f));
    }
  }
}

TEST(MaAutocorrelation, SpikeAndDirectCircularSums) {
  ConsoleCapture console;
  int status = ST_GOOD();
  std::vector<float> s(64, 0.0f);
  s[3 * 8 + 5] = 2.0f;
  MA_AUTOCORRELATION(false, 8, 8, 8, 8, 8, s.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  // A lone value correlates only with itself, so its square appears at zero lag wherever it stood:
  // 2 x 2 = 4 in element 0.
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(s[i], i == 0 ? 4.0f : 0.0f, 1e-5f) << i;
  std::fill(s.begin(), s.end(), 0.0f);
  s[7] = 3.0f;
  MA_AUTOCORRELATION(true, 8, 8, 8, 8, 8, s.data(), status);
  // With the flag true, zero lag moves to the middle of the region, column and line index 4.
  for (int i = 0; i < 64; ++i) EXPECT_NEAR(s[i], i == 4 * 8 + 4 ? 9.0f : 0.0f, 1e-5f) << i;

  struct Case {
    int xmax, ymax, nx, ny;
  } cases[] = {{8, 8, 8, 8}, {10, 6, 8, 4}, {1, 16, 1, 16}, {4, 16, 1, 16}, {16, 1, 16, 1},
               {1, 1, 1, 1}, {2, 2, 2, 2}, {4, 2, 4, 2}};
  for (const auto& c : cases) {
    const auto in = random_values(static_cast<std::size_t>(c.xmax) * c.ymax, 77);
    auto d = in;
    MA_AUTOCORRELATION(false, c.xmax, c.ymax, c.nx, c.ny, c.ny, d.data(), status);
    ASSERT_EQ(status, ST_GOOD()) << c.nx << "x" << c.ny;
    for (int dy = 0; dy < c.ny; ++dy)
      for (int dx = 0; dx < c.nx; ++dx) {
        double sum = 0.0;
        // The shift wraps at the region, not at the array: with NX = 8 in lines of 10, x = 7 at
        // lag 1 pairs with x = 0, and columns 8 and 9 stay out.
        for (int y = 0; y < c.ny; ++y)
          for (int x = 0; x < c.nx; ++x)
            sum += double(in[y * c.xmax + x]) *
                   in[((y + dy) % c.ny) * c.xmax + (x + dx) % c.nx];
        EXPECT_NEAR(d[dy * c.xmax + dx], sum, 1e-4 * c.nx * c.ny)
            << c.nx << "x" << c.ny << " lag " << dx << "," << dy;
      }
    // The column beyond a one-column region is never touched.
    if (c.xmax > c.nx) {
      // All YMAX lines are compared, including those below the region.
      for (int y = 0; y < c.ymax; ++y) EXPECT_EQ(d[y * c.xmax + c.nx], in[y * c.xmax + c.nx]);
    }
  }
}

}  // namespace
