// Region operations: argument checks, element rules and what stays untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "console_capture.h"
#include "ma.h"

namespace {

// An XMAX by YMAX array whose element (x, y) holds 10 * y + x.
std::vector<float> ramp(int xmax, int ymax) {
  std::vector<float> a(static_cast<std::size_t>(xmax) * ymax);
  for (int y = 1; y <= ymax; ++y)
    for (int x = 1; x <= xmax; ++x) a[ma_index(x, y, xmax)] = static_cast<float>(10 * y + x);
  return a;
}

float at(const std::vector<float>& a, int x, int y, int xmax) { return a[ma_index(x, y, xmax)]; }

// Runs a table of calls with one fault each. Every case gets a fresh 5 by 4 ramp and must set its
// code, leave the routine's name in ST_DBPOSITION and change no element.
TEST(MaRegionChecks, BadArgumentsSetTheCodeAndTouchNothing) {
  struct Case {
    const char* what;
    // Wraps each call behind one signature, the array and the status, so that routines with
    // different argument lists can share the loop.
    std::function<void(std::vector<float>&, int&)> call;
    // Offset from kMaBase, not the full status value.
    int code;
    const char* position;
  };
  // Codes 1 and 2 stand for an array size below 1, 5 and 6 for bad region limits in X and Y, 9 and
  // 10 for a move target that leaves the output in X or Y, and 13 for crossed thresholds. An empty
  // 1-D range also gives 5.
  const std::vector<Case> cases = {
      {"xmax 0", [](auto& a, int& s) { MA_RCADD(0, 4, 1, 1, 1, 1, 1.0f, a.data(), s); }, 1,
       "Subroutine MA_RCADD V0.1"},
      {"ymax 0", [](auto& a, int& s) { MA_RCMULT(5, 0, 1, 1, 1, 1, 2.0f, a.data(), s); }, 2,
       "Subroutine MA_RCMULT V0.1"},
      {"x end beyond", [](auto& a, int& s) { MA_LOGARITHM(5, 4, 1, 1, 6, 4, a.data(), s); }, 5,
       "Subroutine MA_LOGARITHM V0.1"},
      {"x start after end",
       [](auto& a, int& s) { MA_RFLIP(true, 5, 4, 3, 1, 2, 4, a.data(), s); }, 5,
       "Subroutine MA_RFLIP V0.1"},
      {"y start 0",
       [](auto& a, int& s) {
         // Only there to receive the domain code, which this case does not look at.
         int d = 0;
         MA_POWER(5, 4, 1, 0, 5, 4, 2.0f, a.data(), d, s);
       },
       6, "Subroutine MA_POWER V0.1"},
      // A two-array routine checks the region against both arrays.
      {"out narrower than region",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         // The region fits the 5 by 4 IN, but its X end of 5 exceeds the OUT width of 4. OUT is
         // declared 4 by 5 so that it still describes the same 20 elements.
         MA_RADD(5, 4, 1, 1, 5, 4, in.data(), 4, 5, a.data(), s);
       },
       5, "Subroutine MA_RADD V0.1"},
      {"out lower than region",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         // Here OUT has 3 rows and the region ends at row 4.
         MA_RDIVIDE(5, 4, 1, 1, 5, 4, in.data(), 5, 3, a.data(), s);
       },
       6, "Subroutine MA_RDIVIDE V0.1"},
      {"xmaxout 0",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         // A zero output width shares code 1 with a zero input width.
         MA_RCOPY(5, 4, in.data(), 1, 1, 1, 1, 0, 4, a.data(), s);
       },
       1, "Subroutine MA_RCOPY V0.1"},
      {"threshold bounds crossed",
       [](auto& a, int& s) { MA_THRESHOLD(5, 4, 1, 1, 5, 4, true, true, 10, 5, a.data(), s); },
       13, "Subroutine MA_THRESHOLD V0.1"},
      {"move beyond right edge",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         // A region 3 wide placed at column 4 would end at 4 + 3 - 1 = 6, beyond column 5.
         MA_RMOVE(5, 4, in.data(), 1, 1, 3, 2, 5, 4, 4, 1, a.data(), s);
       },
       9, "Subroutine MA_RMOVE V0.1"},
      {"move beyond top",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         // Two rows placed at row 4 would end at row 5, beyond row 4.
         MA_RMOVE(5, 4, in.data(), 1, 1, 3, 2, 5, 4, 1, 4, a.data(), s);
       },
       10, "Subroutine MA_RMOVE V0.1"},
      // A placement before the first element would write before the array.
      {"move to column 0",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         MA_RMOVE(5, 4, in.data(), 1, 1, 3, 2, 5, 4, 0, 1, a.data(), s);
       },
       9, "Subroutine MA_RMOVE V0.1"},
      {"move to row -3",
       [](auto& a, int& s) {
         std::vector<float> in(20, 1.0f);
         MA_RMOVE(5, 4, in.data(), 1, 1, 3, 2, 5, 4, 1, -3, a.data(), s);
       },
       10, "Subroutine MA_RMOVE V0.1"},
      {"1-D range empty",
       [](auto& a, int& s) { MA_1DINTERCORR(20, 5, 4, 0, 1, 2, a.data(), a.data(), s); }, 5,
       "Subroutine MA_1DINTERCORR V0.1"},
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    std::vector<float> a = ramp(5, 4);
    const std::vector<float> before = a;
    int status = ST_GOOD();
    c.call(a, status);
    EXPECT_EQ(status, kMaBase + c.code) << c.what;
    EXPECT_EQ(ST_DBPOSITION.position, c.position) << c.what;
    EXPECT_EQ(a, before) << c.what;
  }
}

// A status that is already bad passes through a chain of calls: the routine adds its name to the
// trace, keeps the first code and does no work.
TEST(MaRegionChecks, BadStatusOnEntryOnlyRecordsThePosition) {
  ConsoleCapture console;
  std::vector<float> a = ramp(5, 4);
  const std::vector<float> before = a;
  int status = kMaBase + 17;
  // The arguments are all valid, so only the entry status can keep the zeros from being written.
  MA_RVALUE(5, 4, 1, 1, 5, 4, 0.0f, a.data(), status);
  EXPECT_EQ(status, kMaBase + 17);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_RVALUE V0.1");
  EXPECT_EQ(a, before);
}

TEST(MaRvalue, SetsOnlyTheRegion) {
  ConsoleCapture console;
  std::vector<float> a = ramp(5, 4);
  int status = ST_GOOD();
  MA_RVALUE(5, 4, 2, 2, 4, 3, -1.5f, a.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 5; ++x) {
      const bool inside = x >= 2 && x <= 4 && y >= 2 && y <= 3;
      // Outside the region the ramp formula gives the old value; inside, -1.5 is a value the ramp
      // never holds.
      EXPECT_EQ(at(a, x, y, 5), inside ? -1.5f : 10.0f * y + x) << x << "," << y;
    }
}

TEST(MaRvalue, BadRegionWritesTheLimitsLine) {
  ConsoleCapture console;
  std::vector<float> a = ramp(5, 4);
  const std::vector<float> before = a;
  int status = ST_GOOD();
  MA_RVALUE(5, 4, 0, 1, 5, 4, 0.0f, a.data(), status);
  EXPECT_EQ(status, kMaBase + 5);
  // The text is compared exactly: start, end and limit, each right-aligned in eight columns.
  EXPECT_EQ(console.output(), "x_start_element, x_end_element, x_max =        0       5       5\n");
  EXPECT_EQ(a, before);

  // The capture accumulates, so it is emptied to leave only the second message for the next
  // comparison.
  console.clear();
  status = ST_GOOD();
  // The X limits are valid here, so only the Y line may appear.
  MA_RVALUE(5, 4, 1, 2, 5, 9, 0.0f, a.data(), status);
  EXPECT_EQ(status, kMaBase + 6);
  EXPECT_EQ(console.output(), "y_start_element, y_end_element, y_max =        2       9       4\n");
}

TEST(MaL1value, WritesAllOnesOrZeroInTheRegion) {
  ConsoleCapture console;
  // 0x55 differs from both 0xFF and 0x00, so bytes that were not written can be recognised.
  std::vector<std::uint8_t> mask(12, 0x55);
  int status = ST_GOOD();
  // The first call sets columns 2 to 3 of rows 1 to 2; the second clears only (3, 2), which is
  // byte 1 * 4 + 2 = 6 counted from 0.
  MA_L1VALUE(4, 3, 2, 1, 3, 2, true, mask.data(), status);
  MA_L1VALUE(4, 3, 3, 2, 3, 2, false, mask.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  const std::vector<std::uint8_t> expected = {0x55, 0xFF, 0xFF, 0x55, 0x55, 0xFF,
                                              0x00, 0x55, 0x55, 0x55, 0x55, 0x55};
  EXPECT_EQ(mask, expected);
}

TEST(MaRdivide, ZeroDivisorGivesTheReplacementAndFinishesTheRegion) {
  ConsoleCapture console;
  // OUT is 3 x 2, IN is 4 x 2: the region pairs elements by (x, y).
  std::vector<float> out = {6, 8, 10, 12, 14, 99};
  // The -7 values sit in column 4, outside the region. Pairing by plain array index would divide
  // 12 by -7, whereas pairing by position divides it by 4.
  std::vector<float> in = {2, 0, 5, -7, 4, 7, 2, -7};
  int status = ST_GOOD();
  MA_RDIVIDE(4, 2, 1, 1, 3, 2, in.data(), 3, 2, out.data(), status);
  // This code comes with a finished region, so a bad status does not by itself mean that the array
  // is unchanged.
  EXPECT_EQ(status, kMaBase + 1003);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine MA_RDIVIDE V0.1");
  const std::vector<float> expected = {3.0f, -1.7014117e38f, 2.0f, 3.0f, 2.0f, 49.5f};
  EXPECT_EQ(out, expected);
}

TEST(MaCombine, AddSubtractMultiplyPairElementsByPosition) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(4, 3);  // 11..14, 21..24, 31..34
  struct Case {
    // The three routines share one signature, so a plain function pointer is enough.
    void (*fn)(int, int, int, int, int, int, const float*, int, int, float*, int&);
    float expected_22;  // OUT(2,2) = 3.0 combined with IN(2,2) = 22
  } cases[] = {{MA_RADD, 25.0f}, {MA_RSUBTRACT, -19.0f}, {MA_RMULTIPLY, 66.0f}};
  for (const auto& c : cases) {
    std::vector<float> out(6 * 5, 3.0f);  // a wider and taller OUT
    int status = ST_GOOD();
    c.fn(4, 3, 2, 2, 3, 3, in.data(), 6, 5, out.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(at(out, 2, 2, 6), c.expected_22);
    // The neighbours to the left, to the right and in the row before must keep their 3.
    EXPECT_EQ(at(out, 1, 2, 6), 3.0f);
    EXPECT_EQ(at(out, 4, 2, 6), 3.0f);
    EXPECT_EQ(at(out, 2, 1, 6), 3.0f);
    // The far corner of the region combines 3 with 33, giving 36, -30 or 99, so a changed value
    // proves it was reached.
    EXPECT_NE(at(out, 3, 3, 6), 3.0f);
  }
}

TEST(MaConstants, AddAndMultiply) {
  ConsoleCapture console;
  std::vector<float> a = {1, 2, 3, 4};
  int status = ST_GOOD();
  // Adds to row 2 only, giving 3.5 and 4.5. The next call scales column 2 only, so element (2, 2)
  // takes both steps in order: (4 + 0.5) * -2 = -9.
  MA_RCADD(2, 2, 1, 2, 2, 2, 0.5f, a.data(), status);
  MA_RCMULT(2, 2, 2, 1, 2, 2, -2.0f, a.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a, (std::vector<float>{1, -4, 3.5f, -9}));
}

TEST(MaLogarithm, NonPositiveValuesBecomeMinus38) {
  ConsoleCapture console;
  // Logarithms are to base 10. The 1.0e-38 element checks the limit from the positive side, as its
  // own logarithm is already -38.
  std::vector<float> a = {100.0f, 0.0f, -5.0f, 1.0e-38f, 1.0f, 0.001f};
  int status = ST_GOOD();
  MA_LOGARITHM(6, 1, 1, 1, 6, 1, a.data(), status);
  // The code reports that replacements were made; the elements after them are still converted.
  EXPECT_EQ(status, kMaBase + 1004);
  EXPECT_FLOAT_EQ(a[0], 2.0f);
  EXPECT_EQ(a[1], -38.0f);
  EXPECT_EQ(a[2], -38.0f);
  EXPECT_EQ(a[3], -38.0f);
  EXPECT_EQ(a[4], 0.0f);
  EXPECT_FLOAT_EQ(a[5], -3.0f);

  // With positive input only, the status must stay good.
  std::vector<float> b = {10.0f};
  status = ST_GOOD();
  MA_LOGARITHM(1, 1, 1, 1, 1, 1, b.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(b[0], 1.0f);
}

TEST(MaPower, SpecialPowersAndDomainCodes) {
  ConsoleCapture console;
  struct Case {
    float power;
    std::vector<float> in, out;
    // Expected domain code: 1 when a negative element meets the square root and becomes 0, 2 when
    // zero meets the power -1 and becomes 1.7e38, and 0 otherwise. Negative elements are fine with
    // whole powers, as -2 cubed gives -8.
    int domain;
  } cases[] = {
      {1.0f, {-4, 0, 9}, {-4, 0, 9}, 0},
      {2.0f, {-4, 0, 9}, {16, 0, 81}, 0},
      {0.5f, {-4, 0, 9}, {0, 0, 3}, 1},
      {0.0f, {-4, 0, 9}, {1, 1, 1}, 0},
      {-1.0f, {-4, 0, 8}, {-0.25f, 1.7e38f, 0.125f}, 2},
      {3.0f, {-2, 0, 1.5f}, {-8, 0, 3.375f}, 0},
      {-0.5f, {4, 16, 0.25f}, {0.5f, 0.25f, 2}, 0},
  };
  // Not const, because MA_POWER overwrites the input in place.
  for (auto& c : cases) {
    // Starts at a value no case expects, so a 0 must have been written by the call.
    int domain = 99;
    int status = ST_GOOD();
    MA_POWER(3, 1, 1, 1, 3, 1, c.power, c.in.data(), domain, status);
    // Domain faults leave the status good, so a caller has to look at the domain code as well.
    EXPECT_EQ(status, ST_GOOD()) << c.power;
    EXPECT_EQ(domain, c.domain) << c.power;
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.in[i], c.out[i]) << c.power << " " << i;
  }
}

TEST(MaThreshold, BoundsApplyBySwitch) {
  ConsoleCapture console;
  struct Case {
    bool lower_on, upper_on;
    std::vector<float> out;
  } cases[] = {{true, false, {2, 2, 5, 9}}, {false, true, {0, 2, 5, 6}}, {true, true, {2, 2, 5, 6}}};
  for (const auto& c : cases) {
    // With bounds 2 and 6, the 0 rises to 2 and the 9 falls to 6. The 2 equals the lower bound and
    // stays.
    std::vector<float> a = {0, 2, 5, 9};
    int status = ST_GOOD();
    MA_THRESHOLD(4, 1, 1, 1, 4, 1, c.lower_on, c.upper_on, 2.0f, 6.0f, a.data(), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(a, c.out);
  }
  // Crossed bounds are fine while only one of them is on.
  std::vector<float> a = {0, 20};
  int status = ST_GOOD();
  // Only the lower bound acts: 0 becomes 10, and 20 stays although it lies above the unused upper
  // bound of 5.
  MA_THRESHOLD(2, 1, 1, 1, 2, 1, true, false, 10.0f, 5.0f, a.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a, (std::vector<float>{10, 20}));
}

TEST(MaRflip, MirrorsRowsOrColumnsOfTheRegionOnly) {
  ConsoleCapture console;
  // Rows 2..4 of a 4 x 5 array, columns 1..3: row 3 stays.
  std::vector<float> a = ramp(4, 5);
  int status = ST_GOOD();
  // False reverses the order of the rows, so row y swaps with 2 + 4 - y.
  MA_RFLIP(false, 4, 5, 1, 2, 3, 4, a.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  for (int x = 1; x <= 3; ++x) {
    EXPECT_EQ(at(a, x, 2, 4), 40.0f + x);
    EXPECT_EQ(at(a, x, 3, 4), 30.0f + x);
    EXPECT_EQ(at(a, x, 4, 4), 20.0f + x);
  }
  // Column 4 lies outside the region, so its rows must not swap.
  EXPECT_EQ(at(a, 4, 2, 4), 24.0f);
  EXPECT_EQ(at(a, 4, 4, 4), 44.0f);

  std::vector<float> b = ramp(5, 2);
  // True reverses the columns: in row 1, column x swaps with 2 + 5 - x, and row 2 stays.
  MA_RFLIP(true, 5, 2, 2, 1, 5, 1, b.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(b, (std::vector<float>{11, 15, 14, 13, 12, 21, 22, 23, 24, 25}));
}

TEST(MaVariances, ProductVarianceAndWeightedAverage) {
  ConsoleCapture console;
  const std::vector<float> in = {2, 4, 6};
  const std::vector<float> in_var = {1, 0, 0};
  std::vector<float> out = {3, 5, 8};
  std::vector<float> out_var = {4, 2, 0};
  int status = ST_GOOD();
  // The variance of the product is IN squared times the variance of OUT, plus OUT squared times
  // the variance of IN.
  MA_RVARMULT(3, 1, 1, 1, 3, 1, in.data(), in_var.data(), 3, 1, out.data(), out_var.data(),
              status);
  EXPECT_EQ(status, ST_GOOD());
  // 2^2 * 4 + 3^2 * 1, 4^2 * 2 + 0, 0.
  EXPECT_EQ(out_var, (std::vector<float>{25, 32, 0}));
  // Only the variance is updated. The formula needs the factors as they were before the product,
  // so the values have to be multiplied after this call, not before it.
  EXPECT_EQ(out, (std::vector<float>{3, 5, 8}));

  out = {3, 5, 8};
  out_var = {3, 2, 0};
  // Each value is weighted by the other one's variance, and the new variance is 3 * 1 / (3 + 1) =
  // 0.75. With both variances zero that would be 0 / 0, so the third element takes (6 + 8) / 2 =
  // 7.
  MA_WAVERAGE(3, 1, 1, 1, 3, 1, in.data(), in_var.data(), 3, 1, out.data(), out_var.data(),
              status);
  EXPECT_EQ(status, ST_GOOD());
  // (2*3 + 3*1)/4 with variance 3/4; IN has zero variance and wins; both zero: plain mean.
  EXPECT_EQ(out, (std::vector<float>{2.25f, 4.0f, 7.0f}));
  EXPECT_EQ(out_var, (std::vector<float>{0.75f, 0.0f, 0.0f}));
}

TEST(MaRegionStatistics, MeanAndSaturatedCount) {
  ConsoleCapture console;
  const std::vector<float> a = ramp(4, 3);
  float mean = 0;
  // Starts at -1, which no count can be, so the result must come from the call.
  int count = -1;
  int status = ST_GOOD();
  MA_RMEAN(4, 3, a.data(), 2, 2, 3, 3, mean, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(mean, (22 + 23 + 32 + 33) / 4.0f);
  MA_SATURATED(4, 3, a.data(), 1, 1, 4, 3, 24.0f, count, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(count, 5);  // 24 itself and 31..34
}

TEST(MaCopyMoveTranspose, ValuesLandWhereTheRegionSays) {
  ConsoleCapture console;
  const std::vector<float> in = ramp(4, 3);
  int status = ST_GOOD();

  std::vector<float> out(6 * 5, 0.0f);
  // Elements keep their (x, y) although the row length grows from 4 to 6: (4, 3) moves from index
  // 11 to index 15, counted from 0.
  MA_RCOPY(4, 3, in.data(), 2, 2, 4, 3, 6, 5, out.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(at(out, 2, 2, 6), 22.0f);
  EXPECT_EQ(at(out, 4, 3, 6), 34.0f);
  EXPECT_EQ(at(out, 1, 2, 6), 0.0f);
  EXPECT_EQ(at(out, 5, 3, 6), 0.0f);

  std::vector<float> moved(6 * 5, 0.0f);
  // The region's first element (2, 2) lands on (4, 4), a shift of 2 on both axes. The last one,
  // (4, 3), lands on (6, 5), the final element of OUT, so this is the furthest placement that
  // fits.
  MA_RMOVE(4, 3, in.data(), 2, 2, 4, 3, 6, 5, 4, 4, moved.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(at(moved, 4, 4, 6), 22.0f);
  EXPECT_EQ(at(moved, 6, 5, 6), 34.0f);
  // The array started at zero, so the sum shows any element written twice or in a wrong place.
  float total = 0;
  for (float v : moved) total += v;
  EXPECT_EQ(total, 22 + 23 + 24 + 32 + 33 + 34);

  std::vector<float> t(3 * 4, 0.0f);
  int oxs = 0, oys = 0, oxe = 0, oye = 0;
  // Input (x, y) goes to output (y, x), and the region is returned in output terms: columns 1 to 3
  // come from the input rows, rows 2 to 4 from the input columns.
  MA_RTRANSPOSE(4, 3, in.data(), 2, 1, 4, 3, 3, 4, t.data(), oxs, oys, oxe, oye, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(oxs, 1);
  EXPECT_EQ(oys, 2);
  EXPECT_EQ(oxe, 3);
  EXPECT_EQ(oye, 4);
  for (int y = 1; y <= 3; ++y)
    for (int x = 2; x <= 4; ++x) EXPECT_EQ(at(t, y, x, 3), at(in, x, y, 4));
  // Output row 1 belongs to input column 1, which is outside the region.
  EXPECT_EQ(at(t, 1, 1, 3), 0.0f);
}

TEST(MaRtranspose, RegionTooLongForTheOutputIsRefused) {
  ConsoleCapture console;
  // A 10 by 20 region into an array 15 wide: the 20 rows become 20 columns.
  std::vector<float> in(10 * 20, 1.0f);
  std::vector<float> out(15 * 30, 0.0f);
  int oxs = 0, oys = 0, oxe = 0, oye = 0;
  int status = ST_GOOD();
  // The result would need 20 columns and only 15 exist. Its 200 elements would fit the buffer's
  // 450, so the check has to compare widths and not total sizes.
  MA_RTRANSPOSE(10, 20, in.data(), 1, 1, 10, 20, 15, 30, out.data(), oxs, oys, oxe, oye, status);
  EXPECT_EQ(status, kMaBase + 38);
  EXPECT_EQ(out, std::vector<float>(15 * 30, 0.0f));
}

TEST(Ma1dIntercorr, LinearCorrectionBetweenUnityAndFactor) {
  ConsoleCapture console;
  const std::vector<float> axis = {0, 1, 2, 3};
  std::vector<float> data = {10, 10, 10, 10};
  int status = ST_GOOD();
  // Factor 1 at axis 1, factor 3 at axis 3: 1 + (a - 1) / 2 * 2 = a.
  MA_1DINTERCORR(4, 2, 4, 1.0f, 3.0f, 3.0f, axis.data(), data.data(), status);
  EXPECT_EQ(status, ST_GOOD());
  // Element 1 is outside the range 2 to 4 and keeps its 10; the same line extended to axis 0 would
  // have given factor 0. The others are multiplied by 1, 2 and 3.
  EXPECT_EQ(data, (std::vector<float>{10, 10, 20, 30}));
}

}  // namespace
