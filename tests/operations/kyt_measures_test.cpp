// STATISTICS, HISTOGRAM and OFFSET/SCALE, and the number fields of their
// lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "internal/kyt_worker_support.h"
#include "kyt.h"
#include "variable_probe.h"

namespace {

// Runs the statistics, histogram and offset/scale commands on small arrays whose results can be
// worked out by hand, and checks the number formatting their printed lines rely on. Prompts are
// answered from a string held by a ConsoleCapture, which also collects the printed text for
// searching. Results come back by three routes: printed lines, output arguments and named program
// variables. The answers must stand in the order the command asks for them, and the capture must
// exist before the command runs.
TEST(NumberFields, FollowTheLetterCodes) {
  struct Case {
    std::string got, expected;
  } cases[] = {
      {kyt_fmt_g(2.0, 12, 5), "  2.0000    "},
      {kyt_fmt_g(0.0, 12, 5), "  0.0000    "},
      {kyt_fmt_g(157079.6, 12, 5), " 0.15708E+06"},
      {kyt_fmt_g(-0.05, 12, 5), "-0.50000E-01"},
      {kyt_fmt_g(3.0, 14, 5), "    3.0000    "},
      {kyt_fmt_g(99999.5, 12, 5), " 0.10000E+06"},  // rounds out of the fixed range
      {kyt_fmt_g(0.5, 10, 2, true), "  0.50    "},
      {kyt_fmt_g(63.5, 10, 2, true), "   64.    "},
      {kyt_fmt_g(635.0, 10, 2, true), "  6.35E+02"},
      {kyt_fmt_1pe(-3.59, 12, 5), "-3.59000E+00"},
      {kyt_fmt_i(42, 5), "   42"},
      {kyt_fmt_i(123456, 5), "*****"},
  };
  // Whole strings are compared, so padding counts: 2.0 in width 12 keeps four trailing blanks, the
  // room an exponent would take.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// A wrong type is reported with the variable's name but does not stop the test; rvalue is returned
// regardless.
float variable(const char* name) {
  const VariableValue v = inquire_variable(name);
  EXPECT_EQ(v.type, 'r') << name;
  return v.rvalue;
}

TEST(Statistics, ConstantRoiAndOnePixel) {
  // The background of 9 exposes a wrong ROI: one pixel read from outside columns 2 to 4, rows 2 to
  // 3 would move the mean away from 2 and the sum away from 6 x 2 = 12.
  std::vector<float> data(16, 9.0f), axis(4);
  for (int i = 0; i < 4; ++i) axis[i] = static_cast<float>(i) + 0.5f;
  for (int y = 2; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) data[ma_index(x, y, 4)] = 2.0f;
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_STATISTICS(4, 4, 2, 2, 4, 3, axis.data(), axis.data(), data.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  for (const char* line :
       {"INFO:  Data Coordinate limits: Min (    1.5     ,    1.5    )",
        "INFO:  Pixel number limits: Min (     2 ,     2) Max (    4 ,     3)",
        "INFO:  Total number of data values =      3 *      2 =          6",
        "INFO:  Average (mean) data value =   2.0000\n", "INFO:  Root mean square (RMS) value =   2.0000\n",
        "INFO:  Standard deviation value =   0.0000\n", "INFO:  Skewness parameter =   0.0000\n",
        "INFO:  Sum of data values =   12.000\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(variable("##MEAN"), 2.0f);
  EXPECT_EQ(variable("##TOTAL"), 12.0f);
  EXPECT_EQ(variable("##SIGMA"), 0.0f);

  // A second run with another ROI replaces every value; one pixel has no spread.
  data[ma_index(1, 1, 4)] = 5.0f;
  // A one-pixel ROI at (1, 1) must give 5 for minimum, maximum, mean, RMS and total alike, so a
  // value left from the first run, such as the total of 12, would show.
  KYT_STATISTICS(4, 4, 1, 1, 1, 1, axis.data(), axis.data(), data.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(variable("##MINIMUM"), 5.0f);
  EXPECT_EQ(variable("##MAXIMUM"), 5.0f);
  EXPECT_EQ(variable("##MEAN"), 5.0f);
  EXPECT_EQ(variable("##RMS"), 5.0f);
  EXPECT_EQ(variable("##TOTAL"), 5.0f);
  EXPECT_EQ(variable("##SIGMA"), 0.0f);
  EXPECT_EQ(variable("##SKEWNESS"), 0.0f);
}

struct Histogram {
  // Prefilled with -1, which no count can be, so a bin the command never wrote differs from an
  // empty bin.
  std::vector<float> mdata = std::vector<float>(16 * 2, -1.0f), mx = std::vector<float>(16),
                     my = std::vector<float>(2);
  int xs = 0, ys = 0, xe = 0, ye = 0;
  std::string title, xl, yl, zl;
  int run(const std::vector<float>& data, const std::string& answers, std::string* out = nullptr) {
    // The capture lives only for this call, so the output has to be copied out before returning.
    ConsoleCapture console(answers);
    int status = ST_GOOD();
    KYT_HISTOGRAM(false, 16, 2, 1, 1, static_cast<int>(data.size()), 1, data.data(), "Ramp  ",
                  xs, ys, xe, ye, mdata.data(), mx.data(), my.data(), title, xl, yl, zl,
                  status);
    if (out) *out = console.output();
    return status;
  }
};

// Answers are minimum, maximum and number of bins; an empty line takes the default. With 0 to 3 in
// three bins the width is 1, so 0 and 1 fall in bins 1 and 2 while 2 and 3 share bin 3. In the
// last case the limits default to 0.1 and 0.7, two bins meet at 0.4, and three values lie below
// it.
TEST(HistogramCommand, CountsEveryValueFromTheMinimumToTheMaximum) {
  struct Case {
    std::vector<float> data;
    const char* answers;
    std::vector<float> counts;
  } cases[] = {
      {{0, 1, 2, 3}, "0\n3\n3\n", {1, 1, 2}},            // the maximum in the last bin
      {{0, 1, 2, 3, 0.3f}, "0\n3\n3\n", {2, 1, 2}},
      {{0, 1, 2, 3}, "1\n2\n2\n", {1, 1}},               // outside the range: not counted
      {{4, 4, 4, 4}, "\n\n\n", {4}},                     // one value: bin 1, one bin offered
      {{0.1f, 0.2f, 0.7f, 0.3f}, "\n\n2\n", {3, 1}},
  };
  for (const Case& c : cases) {
    Histogram h;
    ASSERT_EQ(h.run(c.data, c.answers), ST_GOOD()) << c.answers;
    const int n = static_cast<int>(c.counts.size());
    EXPECT_EQ(std::vector<float>(h.mdata.begin(), h.mdata.begin() + n), c.counts) << c.answers;
    // The region handed back is one row of n bins, although the arrays have room for 16 x 2.
    EXPECT_EQ(std::vector<int>({h.xs, h.ys, h.xe, h.ye}), std::vector<int>({1, 1, n, 1}));
  }
  Histogram h;
  h.run({0, 1, 2, 3}, "0\n3\n3\n");
  // The x axis holds bin centres: bins of width 1 from 0 give 0.5, 1.5 and 2.5.
  EXPECT_EQ(h.mx[0], 0.5f);
  EXPECT_EQ(h.mx[1], 1.5f);
  EXPECT_EQ(h.mx[2], 2.5f);
  EXPECT_EQ(h.my[0], 1.0f);
  // The trailing blanks of the "Ramp  " passed in are dropped before the suffix is joined on.
  EXPECT_EQ(h.title, "Ramp: Frequency Histogram");
  EXPECT_EQ(h.xl + "|" + h.yl + "|" + h.zl, "Pixel Values||Frequency");
}

TEST(HistogramCommand, OffersOneBinPerUnitUpToTheArrayWidth) {
  Histogram h;
  std::string out;
  // The range 0 to 1000 would call for 1000 bins, but the array is 16 wide, so 16 is offered. The
  // two backslashes escape at that prompt, after its text has been written.
  EXPECT_EQ(h.run({0.0f, 1000.0f}, "\n\n\\\\\n", &out), kStatusUserEscape);
  EXPECT_NE(out.find("NUMBER OF HISTOGRAM BINS (Range: 1 to 16) [16]"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\n      Active data region maximum value =   1000.000\n"), std::string::npos);
}

TEST(OffsetScale, RecoversTheCommonOffset) {
  // d = 3 m - 20: d - 10 = 3 (m - 10).
  std::vector<float> m(20), d(20);
  for (int i = 0; i < 20; ++i) {
    m[i] = 20.0f + 10.0f * static_cast<float>(i);
    d[i] = 3.0f * m[i] - 20.0f;
  }
  struct Case {
    const char* answers;
    const char* lines[2];
  } cases[] = {
      // Unknown scale: split at 300, every memory value below 1000.
      {"NO\n300\n0\n1e6\n0\n1000\n", {"INFO: Scaling factor =     3.0000", "INFO: Offset =     10.000"}},
      // Known scale 3.0, all within the limits.
      {"YES\n3\n0\n1e6\n0\n1e6\n", {"INFO: Scaling factor =     3.0000", "INFO: Offset =     10.000"}},
      {"YES\n1\n0\n1e6\n0\n1e6\n", {"", "WARNING: Offset undefined for a scale factor of 1.0"}},
      {"YES\n3\n1e5\n1e6\n0\n1e6\n", {"", "WARNING: Range contains no values"}},
      {"NO\n1e5\n0\n1e6\n0\n1e6\n", {"", "WARNING: Not possible, try different separation value"}},
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.answers);
    int status = ST_GOOD();
    KYT_OFFSET(20, 1, 1, 1, 20, 1, false, d.data(), nullptr, m.data(), nullptr, status);
    // The warning cases also end with a good status; only the printed text tells them apart.
    EXPECT_EQ(status, ST_GOOD());
    for (const char* line : c.lines)
      if (*line) {
        EXPECT_NE(console.output().find(line), std::string::npos) << line << "\n"
                                                                  << console.output();
      }
  }
  // The scale found is the next default.
  ConsoleCapture console("NO\n300\n0\n1e6\n0\n1000\nYES\n\\\\\n");
  int status = ST_GOOD();
  KYT_OFFSET(20, 1, 1, 1, 20, 1, false, d.data(), nullptr, m.data(), nullptr, status);
  // Both calls read from the one capture: the first uses six answers, the second gets YES and then
  // escapes at the scale prompt, once the default is on show.
  KYT_OFFSET(20, 1, 1, 1, 20, 1, false, d.data(), nullptr, m.data(), nullptr, status);
  EXPECT_NE(console.output().find("SCALE FACTOR [3.0"), std::string::npos) << console.output();
}

// The number written after LABEL in OUT (NaN when there is none).
double value_after(const std::string& out, const std::string& label) {
  const auto at = out.find(label);
  // NaN makes a later EXPECT_NEAR fail, so a missing label cannot pass unnoticed. std::stod skips
  // the blanks before the number and stops at the first character after it.
  return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size()));
}

TEST(OffsetScale, ValuesOnTheLimitsFallOnTheSideTheRulesSay) {
  // m = 20, 30 .. 210 and d = 3 m - 20 = 40, 70 .. 610; pixel 10 (index 9)
  // has d = 310 exactly but its memory value moved from 110 to 150.
  std::vector<float> m(20), d(20);
  for (int i = 0; i < 20; ++i) {
    m[i] = 20.0f + 10.0f * static_cast<float>(i);
    d[i] = 3.0f * m[i] - 20.0f;
  }
  // With every point on the line, either grouping would give a scale of 3; moving this one off it
  // makes the result depend on its side.
  m[9] = 150.0f;
  const auto run = [&](const char* answers) {
    ConsoleCapture console(answers);
    int status = ST_GOOD();
    KYT_OFFSET(20, 1, 1, 1, 20, 1, false, d.data(), nullptr, m.data(), nullptr, status);
    EXPECT_EQ(status, ST_GOOD());
    return console.output();
  };
  // Unknown scale, separation limit 310: d = 310 joins the upper group
  // (lower is d < limit).
  {
    // Reference fit: the slope through the two group means, then the offset o solving d - o =
    // scale (m - o). With strict, the means are (60, 160) and (163.64, 460) as (m, d), giving
    // scale 2.8947 and offset 7.222.
    const auto fit = [&](bool strict) {
      double dl = 0, ml = 0, du = 0, mu = 0;
      int nl = 0, nu = 0;
      for (int i = 0; i < 20; ++i)
        if (strict ? d[i] < 310.0f : d[i] <= 310.0f) {
          dl += d[i], ml += m[i], ++nl;
        } else {
          du += d[i], mu += m[i], ++nu;
        }
      dl /= nl, ml /= nl, du /= nu, mu /= nu;
      const double scale = (dl - du) / (ml - mu);
      return std::pair<double, double>(scale, (du - scale * mu) / (1.0 - scale));
    };
    const auto [scale, offset] = fit(true);
    // Guards the test data itself: the other grouping gives 300 / 96 = 3.125, far enough away for
    // the check below to tell them apart.
    ASSERT_GT(std::abs(fit(false).first - scale), 1e-2);  // the side matters
    const std::string out = run("NO\n310\n0\n1e6\n0\n1000\n");
    EXPECT_NEAR(value_after(out, "INFO: Scaling factor ="), scale, 1e-4 * scale) << out;
    EXPECT_NEAR(value_after(out, "INFO: Offset ="), offset, 1e-4 * std::abs(offset)) << out;
  }
  // Known scale 3, first saturation value 310: d = 310 takes part (the
  // limits are inclusive).  Pixels 1 to 10 give the offset common to both,
  // d - offset = 3 (m - offset): the mean of d - 3 m over 1 - 3.  Pixels 1
  // to 9 give -20 each, pixel 10 gives 310 - 450: offset (-320 / 10) / -2.
  {
    // An exclusive limit would leave pixels 1 to 9 alone and give -20 / -2 = 10 in place of 16.
    const std::string out = run("YES\n3\n0\n310\n0\n1e6\n");
    EXPECT_NEAR(value_after(out, "INFO: Offset ="), 16.0, 1e-3) << out;
  }
}

}  // namespace
