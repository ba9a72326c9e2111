// The calculator's number layout and its stack push.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "kyt.h"
#include "kyt_calculator.h"

namespace {

// Checks that a complex number prints as two 14-character parts, in fixed or exponent form by
// magnitude, with asterisks for infinity and NaN, and that pushing onto a full stack drops the
// oldest element.
TEST(CalculatorNumber, FixedOrExponentFormPerPart) {
  const struct {
    float re, im;
    const char* text;
  } cases[] = {
      {3.0f, 0.0f, "  3.000000      0.000000    "},
      {123.456f, -0.5f, "  123.4560    -0.5000000    "},
      {1.0e8f, -0.0025f, " 1.0000000E+08-2.5000000E-03"},
      {9999999.0f, 0.1f, "  9999999.     0.1000000    "},
      {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
       "****************************"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kyt_calculator_number({c.re, c.im}), c.text) << c.re << " " << c.im;
}

TEST(CalculatorStack, FullStackLosesItsOldestElement) {
  KytComplex stack[3];
  int num = 0, status = ST_GOOD();
  // Four pushes into three places leave 2, 3, 4: num stops at 3 and the top is the highest index.
  for (int i = 1; i <= 4; ++i) KYT_PUSHSTACK({static_cast<float>(i), 0.0f}, 3, num, stack, status);
  EXPECT_EQ(num, 3);
  EXPECT_EQ(stack[0].real(), 2.0f);
  EXPECT_EQ(stack[2].real(), 4.0f);
  // The top pushed again from the stack itself (DUPLICATE on a full stack).
  KYT_PUSHSTACK(stack[2], 3, num, stack, status);
  // The stack 2, 3, 4 has become 3, 4, 4.
  EXPECT_EQ(stack[1].real(), 4.0f);
  EXPECT_EQ(stack[2].real(), 4.0f);
}

}  // namespace
