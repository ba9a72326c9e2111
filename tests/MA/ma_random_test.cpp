// Uniform generator and Poisson noise.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

TEST(MaRandom, UniformDeviatesRestartReproducibly) {
  ConsoleCapture console;
  int status = ST_GOOD();
  std::vector<float> first, second;
  int seed = -7;
  for (int i = 0; i < 1000; ++i) first.push_back(MA_RAND1(seed, status));
  EXPECT_EQ(seed, 1);
  seed = -7;
  for (int i = 0; i < 1000; ++i) second.push_back(MA_RAND1(seed, status));
  EXPECT_EQ(first, second);
  // The first deviates after a restart from seed -7, worked out apart from
  // the code (the three congruential generators and the 97-entry shuffle
  // table, in a script with single-precision rounding).
  const float expected[] = {0.509894371f, 0.966016889f, 0.511723399f, 0.171538129f,
                            0.348723441f, 0.181505784f, 0.928633928f, 0.366378039f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(first[i], expected[i]) << i;
  double sum = 0.0;
  for (float u : first) {
    EXPECT_GE(u, 0.0f);
    EXPECT_LT(u, 1.0f);
    sum += u;
  }
  EXPECT_NEAR(sum / 1000.0, 0.5, 0.04);  // 4.4 standard errors
  status = 20001;
  EXPECT_EQ(MA_RAND1(seed, status), -1.0f);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine Ma_rand1 V0.3");
}

TEST(MaRandom, PoissonMomentsMatchTheMeanInEveryMethod) {
  ConsoleCapture console;
  int status = ST_GOOD();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(MA_POISSON(0.0f, status), 0);
  // Direct, Box-Muller square root, ratio of uniforms, plain normal.
  for (float mean : {3.0f, 29.9f, 30.0f, 60.0f, 87.0f, 300.0f, 500.0f, 5000.0f}) {
    const int n = 20000;
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i) {
      const double k = MA_POISSON(mean, status);
      s1 += k;
      s2 += k * k;
    }
    ASSERT_EQ(status, ST_GOOD());
    const double m = s1 / n;
    const double var = s2 / n - m * m;
    // Mean within 5 standard errors (plus the 0.1 bias of the transforms).
    EXPECT_NEAR(m, mean, 5.0 * std::sqrt(mean / n) + 0.1) << mean;
    EXPECT_NEAR(var, mean, 0.1 * mean + 0.1) << mean;
  }
}

TEST(MaRandom, PoissonLimits) {
  ConsoleCapture console;
  int status = ST_GOOD();
  EXPECT_EQ(MA_POISSON(3.0e38f, status), INT_MAX);
  // Whatever the generator's state, not only for the deviates that happen
  // to come next.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(MA_POISSON(INFINITY, status), INT_MAX) << i;
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(MA_POISSON(-0.5f, status), -1);
  EXPECT_EQ(status, 20021);
  EXPECT_EQ(ST_DBPOSITION.position, "Function Ma_poisson V0.1");
  status = ST_GOOD();
  EXPECT_EQ(MA_POISSON(NAN, status), -1);
  EXPECT_EQ(status, 20021);
}

TEST(MaRandom, NoiseOverARegion) {
  ConsoleCapture console;
  int status = ST_GOOD();
  auto image = [] {
    std::vector<float> a(6 * 5);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i % 7) * 40.0f;
    return a;
  };
  // Restarting the generator repeats the noise exactly.
  std::vector<float> a = image(), b = image();
  int seed = -1;
  MA_RAND1(seed, status);
  MA_2DPOISSON(6, 5, 2, 2, 5, 4, -1.0f, a.data(), status);
  seed = -1;
  MA_RAND1(seed, status);
  MA_2DPOISSON(6, 5, 2, 2, 5, 4, -1.0f, b.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(a, b);
  const std::vector<float> original = image();
  int changed = 0;
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 6; ++x) {
      const float v = a[ma_index(x, y, 6)], o = original[ma_index(x, y, 6)];
      const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 4;
      if (!inside) {
        EXPECT_EQ(v, o);
      }
      if (inside && o == 0.0f) {
        EXPECT_EQ(v, 0.0f);
      }
      EXPECT_EQ(v, std::floor(v));
      changed += v != o;
    }
  EXPECT_GT(changed, 0);

  // CONTROL 0 or above: a message and nothing else.
  std::vector<float> c = original;
  MA_2DPOISSON(6, 5, 1, 1, 6, 5, 0.0f, c.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(c, original);
  EXPECT_EQ(console.output(), "NOT IMPLEMENTED YET\n");

  // One negative element refuses the whole region and changes nothing.
  c[ma_index(6, 5, 6)] = -1.0f;
  std::vector<float> before = c;
  MA_2DPOISSON(6, 5, 1, 1, 6, 5, -1.0f, c.data(), status);
  EXPECT_EQ(status, 20021);
  EXPECT_EQ(c, before);
  status = ST_GOOD();
  MA_2DPOISSON(6, 5, 1, 1, 7, 5, -1.0f, c.data(), status);
  EXPECT_EQ(status, 20005);
}

}  // namespace
