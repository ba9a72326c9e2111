// The background's trend across a band of a radial profile: the
// exponential through the band's ends wherever the ends follow it, however
// steep the fall; the line through them where they do not (a shadow's
// step, a neighbouring ring's flank over one end).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "internal/kyt_band_trend.h"

namespace {

// A ring WIDTH bins wide at half maximum, of height HEIGHT, at bin CENTRE.
double ring(double b, double centre, double height, double width = 3.0) {
  return height * std::exp(-4.0 * std::log(2.0) * (b - centre) * (b - centre) / (width * width));
}

TEST(KytBandTrend, TheExponentialWhereTheEndsFollowItTheLineWhereTheyDoNot) {
  struct Row {
    const char* name;
    int nb;
    double offset;
    // The band's background (its level, OFFSET included) and what lies over it.
    std::function<double(double)> background, over;
    double noise;  // a standard deviation of each bin's level, as a share of it
    bool curved;
  };
  const double middle = 60.0;
  const auto fall = [](double reach) {
    return [reach](double b) { return 1000.0 * std::exp(-(b - 60.0) / reach); };
  };
  const auto flat = [](double) { return 1000.0; };
  const auto weak = [middle](double b) { return ring(b, middle, 100.0); };
  const Row rows[] = {
      // A fall by a factor 3.3 (1/e in 100 bins) and by a factor 55 (1/e in
      // 30 bins) across 121 bins; a ring a tenth of the background in the
      // middle.
      {"fall 1/e in 100 bins", 121, 0.0, fall(100.0), weak, 0.0, true},
      {"fall 1/e in 30 bins", 121, 0.0, fall(30.0), weak, 0.0, true},
      // The same measured from a reference level of 500 (the band's values
      // less it; their levels over OFFSET).
      {"fall from a reference", 121, 500.0, fall(100.0), weak, 0.0, true},
      // Counting noise of 1 % a bin over the fall.
      {"fall under noise", 121, 0.0, fall(100.0), weak, 0.01, true},
      {"flat", 121, 0.0, flat, weak, 0.0, true},
      // A shadow's edge: 1000 inside, 3000 outside.
      {"step", 121, 0.0, [](double b) { return b < 60.0 ? 1000.0 : 3000.0; },
       [](double) { return 0.0; }, 0.0, false},
      // A neighbouring ring 10 times as high, 12 bins wide, 10 bins beyond
      // the outer end: its flank 500 at the end.
      {"neighbour's flank", 121, 0.0, fall(100.0),
       [middle](double b) { return ring(b, middle, 100.0) + ring(b, 130.0, 1000.0, 12.0); },
       0.0, false},
  };
  std::mt19937 random(1217);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> values(static_cast<std::size_t>(row.nb)), trend(values.size());
    for (int b = 0; b < row.nb; ++b) {
      const double level = row.background(b) * (1.0 + row.noise * normal(random));
      values[static_cast<std::size_t>(b)] = level + row.over(b) - row.offset;
    }
    EXPECT_EQ(kyt_internal::band_trend(values.data(), row.nb, row.offset, trend.data()),
              row.curved);
    const auto at = static_cast<std::size_t>(middle);
    if (row.curved) {
      // The background under the ring within 0.5 % of the ring's height
      // (the ends' noise, 0.6 % of their level, carries to the middle as
      // about 0.4 %: within 15); the line through the ends of the steeper
      // fall stands 26 times the ring's height above it.
      EXPECT_NEAR(trend[at] + row.offset, row.background(middle), row.noise > 0.0 ? 15.0 : 0.5);
    } else {
      // The line through the ends' means of three bins (at bins 1 and NB - 2).
      const double first = (values[0] + values[1] + values[2]) / 3.0;
      const double last = (values[118] + values[119] + values[120]) / 3.0;
      EXPECT_NEAR(trend[at], first + (middle - 1.0) / 118.0 * (last - first), 1.0e-9);
    }
  }
}

// A shadow's step between flat ends under noise: each end's slope is 0
// within its standard error (1 % noise over 7 bins: 0.19 % of the level a
// bin), the chord's log(1.3) / 58 = 0.45 % a bin.  However the noise
// falls, the step is never taken for the trend, while a fall of the same
// span steeper than the noise can hide (1/e in 30 bins, 3.3 % a bin)
// always is.
TEST(KytBandTrend, AStepUnderNoiseIsNeverTakenForTheTrend) {
  std::mt19937 random(4051);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> values(61), trend(values.size());
  int steps = 0, falls = 0;
  for (int draw = 0; draw < 200; ++draw) {
    for (int b = 0; b < 61; ++b)
      values[static_cast<std::size_t>(b)] =
          (b < 30 ? 1000.0 : 1300.0) * (1.0 + 0.01 * normal(random));
    steps += kyt_internal::band_trend(values.data(), 61, 0.0, trend.data());
    for (int b = 0; b < 61; ++b)
      values[static_cast<std::size_t>(b)] =
          1000.0 * std::exp(-b / 30.0) * (1.0 + 0.01 * normal(random));
    falls += kyt_internal::band_trend(values.data(), 61, 0.0, trend.data());
  }
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(falls, 200);
}

// A band too narrow to judge its ends by (fewer than six bins) takes the
// line; so does a band whose end stands at or below zero.
TEST(KytBandTrend, ABandTooNarrowOrNotAboveZeroTakesTheLine) {
  const double narrow[] = {400.0, 300.0, 250.0, 200.0, 150.0};
  double trend[5];
  EXPECT_FALSE(kyt_internal::band_trend(narrow, 5, 0.0, trend));
  EXPECT_NEAR(trend[2], 275.0, 1.0e-9);
  std::vector<double> below(20), under(20);
  for (int b = 0; b < 20; ++b) below[static_cast<std::size_t>(b)] = 10.0 - b;
  EXPECT_FALSE(kyt_internal::band_trend(below.data(), 20, 0.0, under.data()));
  EXPECT_NEAR(under[10], 0.0, 1.0e-9);
}

}  // namespace
