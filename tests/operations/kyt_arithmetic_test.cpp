// The arithmetic image-operation workers: the region they change, the
// variances that follow, the warnings and the defaults they keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Runs the arithmetic workers on a small image whose values follow a simple ramp and compares the
// ROI, and often a point outside it, with results worked out by hand. The workers change the
// arrays in place, so a test keeps a copy or builds a fresh Image() as its reference. Answers are
// queued in a ConsoleCapture before the worker asks for them, and the captured output is then
// searched for prompts and warnings. Some workers remember a constant for the next call, so the
// order of calls within a test matters.
constexpr int kX = 6, kY = 5;

// A 6 x 5 image with a ROI of columns 2..4, rows 2..3.
struct Image {
  std::vector<float> data, var;
  // Both ramps rise with the index, so the ROI's smallest value is at (2, 2), index 7: 1 + 0.37 *
  // 7 = 3.59 with variance 2.77. Its largest is at (4, 3), index 15: 6.55 with variance 3.65.
  Image() : data(kX * kY), var(kX * kY) {
    for (int i = 0; i < kX * kY; ++i) {
      data[i] = 1.0f + 0.37f * static_cast<float>(i);
      var[i] = 2.0f + 0.11f * static_cast<float>(i);
    }
  }
  // Coordinates count from 1, as in the workers' region arguments; d(1, 1) is data[0].
  float& d(int x, int y) { return data[ma_index(x, y, kX)]; }
  float& v(int x, int y) { return var[ma_index(x, y, kX)]; }
};
bool in_roi(int x, int y) { return x >= 2 && x <= 4 && y >= 2 && y <= 3; }

// Compares bytes because a NaN is unequal to itself under ==, which would also accept -0.0 for
// 0.0.
bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(Arithmetic, NeutralConstantsLeaveDataAndVariancesBitIdentical) {
  struct Case {
    const char* name;
    void (*run)(Image&, int&);
  } cases[] = {
      {"CADD 0", [](Image& im, int& s) { KYT_CADD(kX, kY, 2, 2, 4, 3, im.data.data(), s); }},
      {"CMULT 1",
       [](Image& im, int& s) {
         KYT_CMULT(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), s);
       }},
      {"CDIV 1",
       [](Image& im, int& s) {
         KYT_CDIV(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), s);
       }},
  };
  // Paired by index with the cases above, so a new case needs its answer at the same position.
  const char* answers[] = {"0.0\n", "1.0\n", "1.0\n"};
  for (int k = 0; k < 3; ++k) {
    Image im;
    im.d(3, 2) = std::nanf("");  // untouched bits survive too
    const Image before = im;
    ConsoleCapture console(answers[k]);
    int status = ST_GOOD();
    cases[k].run(im, status);
    EXPECT_EQ(status, ST_GOOD()) << cases[k].name;
    EXPECT_TRUE(same_bits(im.data, before.data)) << cases[k].name;
    EXPECT_TRUE(same_bits(im.var, before.var)) << cases[k].name;
  }
}

TEST(Arithmetic, ConstantsChangeOnlyTheRoiAndCarryTheVariances) {
  Image im;
  const Image before = im;
  ConsoleCapture console("4.0\n");
  int status = ST_GOOD();
  KYT_CDIV(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int y = 1; y <= kY; ++y)
    for (int x = 1; x <= kX; ++x) {
      // Dividing by 4 scales a value by 0.25 and its variance by the square, 0.0625.
      const float f = in_roi(x, y) ? 0.25f : 1.0f;
      EXPECT_FLOAT_EQ(im.d(x, y), const_cast<Image&>(before).d(x, y) * f);
      EXPECT_FLOAT_EQ(im.v(x, y), const_cast<Image&>(before).v(x, y) * f * f);
    }
  // The reciprocal is offered next.
  console.clear();
  console.feed("\\\\\n");
  KYT_CDIV(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  EXPECT_NE(console.output().find("DIVISION CONSTANT [0.25"), std::string::npos)
      << console.output();
  // The status left by the call above is not checked, so it is reset before the next workers run.
  status = ST_GOOD();

  // Zero multiplies everything in the ROI away; a zero divisor is refused.
  console.feed("0.0\n0.0\n");
  // Takes the first queued 0.0; the second must still be waiting for the KYT_CDIV below, so the
  // clear() in between may drop only the output.
  KYT_CMULT(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  EXPECT_EQ(im.d(2, 2), 0.0f);
  EXPECT_EQ(im.v(4, 3), 0.0f);
  EXPECT_EQ(im.d(1, 1), before.data[0]);
  console.clear();
  KYT_CDIV(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Not possible to divide by zero"), std::string::npos);
}

TEST(Arithmetic, DivideByMemoryMarksZeroDivisorsAndPropagatesVariances) {
  Image im, mem;
  for (float& m : mem.data) m = 2.0f;
  // One zero divisor inside the ROI; the other elements divide by 2 normally in the same call.
  mem.d(3, 3) = 0.0f;
  const Image before = im;
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_DIVIDE(kX, kY, 2, 2, 4, 3, true, mem.data.data(), mem.var.data(), im.data.data(),
             im.var.data(), status);
  EXPECT_EQ(status, 21003);
  Image& b = const_cast<Image&>(before);
  EXPECT_EQ(im.d(3, 3), -1.7014117e38f);
  EXPECT_EQ(im.v(3, 3), -1.7014117e38f);
  const float dn = b.d(2, 2) / 2.0f;
  EXPECT_FLOAT_EQ(im.d(2, 2), dn);
  // The divisor's own variance counts too: dn = 3.59 / 2 = 1.795, giving (2.77 + 1.795^2 * 2.77) /
  // 4, about 2.924.
  EXPECT_FLOAT_EQ(im.v(2, 2), (b.v(2, 2) + dn * dn * mem.v(2, 2)) / 4.0f);
  EXPECT_EQ(im.d(5, 3), b.d(5, 3));
}

TEST(Arithmetic, LogarithmOfZeroAndNegativeAsksTheThreshold) {
  Image im;
  // Row 2 of the ROI gets a zero, a negative value and an exact power of ten, so one call covers
  // both threshold cases and the ordinary one.
  im.d(2, 2) = 0.0f;
  im.d(3, 2) = -5.0f;
  im.v(3, 2) = 100.0f;
  im.d(4, 2) = 100.0f;
  im.v(4, 2) = 400.0f;
  ConsoleCapture console("\n");  // the default threshold, -10.0
  int status = ST_GOOD();
  KYT_LOGARITHM(false, kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("LOWER THRESHOLD"), std::string::npos);
  EXPECT_EQ(im.d(2, 2), -10.0f);
  EXPECT_EQ(im.d(3, 2), -10.0f);
  EXPECT_FLOAT_EQ(im.d(4, 2), 2.0f);
  // Relative variances 38 (capped at 10) and 100 / 25, then times 0.4343^2.
  EXPECT_FLOAT_EQ(im.v(2, 2), 10.0f * 0.18861649f);
  EXPECT_FLOAT_EQ(im.v(3, 2), 4.0f * 0.18861649f);
  // The relative variance is 400 / 100^2 = 0.04, well under the cap.
  EXPECT_FLOAT_EQ(im.v(4, 2), 0.04f * 0.18861649f);

  // Positive data ask nothing.
  Image pos;
  ConsoleCapture quiet;
  // With the variance flag false a null variance array is accepted.
  KYT_LOGARITHM(false, kX, kY, 2, 2, 4, 3, false, pos.data.data(), nullptr, status);
  EXPECT_EQ(quiet.output(), "");
  EXPECT_FLOAT_EQ(pos.d(2, 2), std::log10(Image().d(2, 2)));
}

TEST(Arithmetic, NormaliseRefusesANegativeMaximum) {
  Image im;
  // Negating reverses the order: the ROI's maximum is now -3.59 at (2, 2), while the whole image's
  // is -1.0 at (1, 1). The message expected below therefore also shows that only the ROI is
  // searched.
  for (float& d : im.data) d = -d;
  const Image before = im;
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_NORMALISE(kX, kY, 2, 2, 4, 3, true, im.data.data(), im.var.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(same_bits(im.data, before.data));
  EXPECT_NE(console.output().find("         negative to be used for normalisation"),
            std::string::npos);
  EXPECT_NE(console.output().find("         Maximum element value = -3.59000E+00"),
            std::string::npos)
      << console.output();

  Image up;
  KYT_NORMALISE(kX, kY, 2, 2, 4, 3, true, up.data.data(), up.var.data(), status);
  // The ROI's maximum, 6.55, becomes 1, and variances are divided by its square.
  const float m = Image().d(4, 3);
  EXPECT_FLOAT_EQ(up.d(4, 3), 1.0f);
  EXPECT_FLOAT_EQ(up.v(2, 2), Image().v(2, 2) / (m * m));
}

TEST(Arithmetic, PowersGuardTheirDomainAndCarryTheVariances) {
  // Ordinary variances follow (p * x^(p-1))^2 * v: for power 3 of -2 with variance 1 that is (3 *
  // 4)^2 = 144. Elements outside the power's domain get a fixed value and variance 0.
  struct Case {
    const char* power;
    float x, v;          // value and variance before
    float out, out_var;  // after
    const char* warning; // console line, or ""
  } cases[] = {
      {"0.0", 0.0f, 1.0f, 1.0f, 0.0f, ""},
      {"0.5", -4.0f, 1.0f, 0.0f, 0.0f, "WARNING: Attempt to take square root on one or more"},
      {"0.5", 4.0f, 1.0f, 2.0f, 0.0625f, ""},
      {"1.5", -4.0f, 1.0f, 0.0f, 0.0f, "WARNING: Attempt to take square root on one or more"},
      {"3.0", -2.0f, 1.0f, -8.0f, 144.0f, ""},
      {"-1.0", 0.0f, 1.0f, 1.7e38f, 0.0f, "WARNING: Attempt to divide by zero."},
      {"-2.0", 0.0f, 1.0f, 1.7e38f, 0.0f, "         Values set to 1.7e38"},
      {"-2.0", 2.0f, 4.0f, 0.25f, 0.25f, ""},
      {"2.0", 3.0f, 2.0f, 9.0f, 72.0f, ""},
  };
  for (const Case& c : cases) {
    Image im;
    im.d(2, 2) = c.x;
    im.v(2, 2) = c.v;
    im.d(3, 2) = c.x;  // a second such element gives no second warning
    im.v(3, 2) = c.v;
    ConsoleCapture console(std::string(c.power) + "\n");
    int status = ST_GOOD();
    // The region is just columns 2..3 of row 2, the two elements set above, so (4, 2) must keep
    // its value.
    KYT_POWER(false, kX, kY, 2, 2, 3, 2, true, im.data.data(), im.var.data(), status);
    EXPECT_EQ(status, ST_GOOD()) << c.power;
    EXPECT_FLOAT_EQ(im.d(2, 2), c.out) << c.power << " of " << c.x;
    EXPECT_FLOAT_EQ(im.v(2, 2), c.out_var) << c.power << " of " << c.x;
    EXPECT_EQ(im.d(4, 2), Image().d(4, 2));
    const std::string out = console.output();
    if (*c.warning) {
      const auto at = out.find(c.warning);
      EXPECT_NE(at, std::string::npos) << c.power << "\n" << out;
      EXPECT_EQ(out.find(c.warning, at + 1), std::string::npos) << "one warning only";
    } else {
      EXPECT_EQ(out.find("WARNING"), std::string::npos) << c.power << "\n" << out;
    }
  }
}

TEST(Arithmetic, ThresholdRaisesAMaximumBelowTheNewMinimum) {
  Image im;
  // The first call reads -100 and 3.0, the second 5.0 and an empty line. The remembered maximum
  // 3.0 lies below the new minimum 5.0, so 6.0 is offered instead and the empty line accepts it.
  ConsoleCapture console("-100\n3.0\n5.0\n\n");
  int status = ST_GOOD();
  KYT_THRESHOLD(false, kX, kY, 2, 2, 4, 3, im.data.data(), status);  // max 3.0 kept
  KYT_THRESHOLD(false, kX, kY, 2, 2, 4, 3, im.data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("(Range: 5.000000 to 1.700000E+38)\n [6.000000]"),
            std::string::npos)
      << console.output();
  for (int y = 2; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) {
      EXPECT_GE(im.d(x, y), 5.0f);
      EXPECT_LE(im.d(x, y), 6.0f);
    }
  EXPECT_EQ(im.d(1, 1), Image().d(1, 1));
}

// Codes 110001 and 110002 stand for an empty image in x or y, 110005 and 110006 for a reversed or
// out-of-range region in x or y. In the first two rows the region also exceeds the zero size, yet
// the size code is the one expected, so sizes are checked first.
TEST(Arithmetic, BadArgumentsAreRefusedBeforeAnyQuestion) {
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {
      {0, kY, 1, 1, 1, 1, 110001}, {kX, 0, 1, 1, 1, 1, 110002}, {kX, kY, 4, 1, 3, 2, 110005},
      {kX, kY, 0, 1, 3, 2, 110005}, {kX, kY, 1, 1, 7, 2, 110005}, {kX, kY, 1, 0, 3, 2, 110006},
      {kX, kY, 1, 3, 3, 2, 110006},
  };
  for (const Case& c : cases) {
    Image im;
    // Answers are queued although none should be read; the empty output below proves that no
    // question was put.
    ConsoleCapture console("2\n2\n2\n");
    int status = ST_GOOD();
    KYT_CMULT(c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, true, im.data.data(), im.var.data(),
              status);
    EXPECT_EQ(status, c.code);
    status = ST_GOOD();
    KYT_THRESHOLD(false, c.xmax, c.ymax, c.xs, c.ys, c.xe, c.ye, im.data.data(), status);
    EXPECT_EQ(status, c.code);
    EXPECT_EQ(console.output(), "");
    EXPECT_TRUE(same_bits(im.data, Image().data));
  }
}

}  // namespace
