// The parameter descriptor: its digits, its checked construction, digit 7
// kept in line with a fixed flag, and the conversion by digit 8.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kyt.h"

namespace {

TEST(Descriptor, FieldsAndValue) {
  struct Case {
    int feature, type, parameter;
    bool fixed;
    KytQuantity kind;
    int value;
  };
  // The value packs decimal fields from the right: two digits each for feature, type and
  // parameter, then one for fixed and one for kind. Feature 4, type 50, parameter 1, fixed, gives
  // 1 01 50 04 = 1015004. The row of 99s fills every two-digit field, so any overlap between
  // fields would show.
  for (const Case& c : std::vector<Case>{
           {2, 6, 3, false, KytQuantity::kPlain, 30602},
           {1, 20, 6, false, KytQuantity::kPlain, 62001},
           {4, 50, 1, true, KytQuantity::kPlain, 1015004},
           {4, 50, 3, false, KytQuantity::kPosition, 20035004},
           {99, 99, 99, true, KytQuantity::kHalf, 61999999}}) {
    const std::optional<KytDescriptor> d =
        KytDescriptor::make(c.feature, c.type, c.parameter, c.fixed, c.kind);
    ASSERT_TRUE(d.has_value()) << c.value;
    EXPECT_EQ(d->value(), c.value);
    EXPECT_EQ(kyt_descriptor_feature(c.value), c.feature);
    EXPECT_EQ(kyt_descriptor_type(c.value), c.type);
    EXPECT_EQ(kyt_descriptor_parameter(c.value), c.parameter);
    EXPECT_EQ(kyt_descriptor_fixed(c.value), c.fixed);
    EXPECT_EQ(kyt_descriptor_kind(c.value), static_cast<int>(c.kind));
  }
  // A field that would spill into the next digit is refused.
  EXPECT_FALSE(KytDescriptor::make(1, 50, 100).has_value());
  // Each two-digit field runs from 1 to 99: feature 100 would carry into the type, and zero is
  // refused for type and parameter.
  EXPECT_FALSE(KytDescriptor::make(100, 6, 1).has_value());
  EXPECT_FALSE(KytDescriptor::make(1, 0, 1).has_value());
  EXPECT_FALSE(KytDescriptor::make(1, 6, 0).has_value());
}

TEST(Descriptor, FixedDigitFollowsTheFlag) {
  EXPECT_EQ(kyt_descriptor_with_fixed(30602, true), 1030602);
  // Setting a flag that is already set must change nothing; blindly adding 1000000 would give
  // 2030602.
  EXPECT_EQ(kyt_descriptor_with_fixed(1030602, true), 1030602);
  EXPECT_EQ(kyt_descriptor_with_fixed(1030602, false), 30602);
  EXPECT_EQ(kyt_descriptor_with_fixed(21035004, false), 20035004);  // kind kept
  EXPECT_EQ(kyt_descriptor_with_fixed(30602, false), 30602);
}

TEST(Descriptor, ConversionToDataUnits) {
  // Axis from 10.0 in steps of 0.5; XSTRELM 3 (X(3) = 11.0).
  const float axis[] = {10.0f, 10.5f, 11.0f, 11.5f, 12.0f};
  // The optional is read unchecked, which holds because 1, 2, 1 are all within range.
  auto make = [](KytQuantity kind) { return KytDescriptor::make(1, 2, 1, false, kind)->value(); };
  EXPECT_FLOAT_EQ(kyt_descriptor_to_data_units(make(KytQuantity::kPlain), 7.0f, axis, 3), 7.0f);
  EXPECT_FLOAT_EQ(kyt_descriptor_to_data_units(make(KytQuantity::kLength), 4.0f, axis, 3), 2.0f);
  // Element 3 has its centre at pixel coordinate 2.5, so 5.5 lies 3 steps further on: 11.0 + 3 *
  // 0.5 = 12.5. That is past the last axis value, 12.0, so the step is extrapolated.
  EXPECT_FLOAT_EQ(kyt_descriptor_to_data_units(make(KytQuantity::kPosition), 5.5f, axis, 3),
                  11.0f + 3.0f * 0.5f);
  // Angles go from radians to degrees and ignore the axis: 0.5 becomes about 28.65.
  EXPECT_NEAR(kyt_descriptor_to_data_units(make(KytQuantity::kAngle), 0.5f, axis, 3),
              0.5 * 180.0 / 3.1415925, 1e-4);
  EXPECT_FLOAT_EQ(kyt_descriptor_to_data_units(make(KytQuantity::kHalf), 3.0f, axis, 3), 1.5f);
}

}  // namespace
