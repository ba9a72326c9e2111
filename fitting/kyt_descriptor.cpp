// The parameter descriptor and the feature parameter counts.

#include "kyt_descriptor.h"

#include <algorithm>

namespace {

// Packs the fields of a fit parameter into one decimal integer, changes its fixed digit, and uses
// the stored fields to convert fitted values and collect them by feature. The range check at
// construction keeps a field from carrying into its neighbour, and the readers depend on that.
constexpr int kFixedDigit = 1000000;

bool two_digits(int v) { return v >= 1 && v <= 99; }

}  // namespace

std::optional<KytDescriptor> KytDescriptor::make(int feature, int type, int parameter,
                                                 bool fixed, KytQuantity kind) {
  if (!two_digits(feature) || !two_digits(type) || !two_digits(parameter)) return std::nullopt;
  return KytDescriptor(feature, type, parameter, fixed, kind);
}

int KytDescriptor::value() const {
  return static_cast<int>(kind_) * 10000000 + (fixed_ ? kFixedDigit : 0) + parameter_ * 10000 +
         type_ * 100 + feature_;
}

int kyt_descriptor_with_fixed(int descriptor, bool fixed) {
  const bool held = kyt_descriptor_fixed(descriptor);
  // Adding is limited to a digit that is 0, so 30602 becomes 1030602, while a digit from 2 to 9 is
  // left alone.
  if (fixed && !held && descriptor / kFixedDigit % 10 == 0) return descriptor + kFixedDigit;
  if (!fixed && held) return descriptor - kFixedDigit;
  return descriptor;
}

float kyt_descriptor_to_data_units(int descriptor, float value, const float* x_axis,
                                   int xstrelm) {
  const float start = x_axis[xstrelm - 1];
  const float step = x_axis[xstrelm] - start;
  switch (static_cast<KytQuantity>(kyt_descriptor_kind(descriptor))) {
    case KytQuantity::kLength:
      return value * step;
    case KytQuantity::kPosition:
      // Position xstrelm - 0.5 lands exactly on the first axis value: with xstrelm = 1, a value of
      // 0.5 gives start and 1.5 gives start + step.
      return start + (value - static_cast<float>(xstrelm) + 0.5f) * step;
    case KytQuantity::kAngle:
      return value * 180.0f / 3.1415925f;
    case KytQuantity::kHalf:
      return value * 0.5f;
    default:
      return value;
  }
}

int kyt_gather_feature(int feature, const int* descriptors, int num_parameters,
                       const float* values,
                       std::array<float, kKytMaxFeatureParameters + 1>& table) {
  table.fill(0.0f);
  int type = 0;
  for (int i = 0; i < num_parameters; ++i) {
    const int d = descriptors[i];
    if (kyt_descriptor_feature(d) != feature) continue;
    const int p = kyt_descriptor_parameter(d);
    if (p < 1) continue;
    // When two entries share a feature and parameter number, the later one wins. The type is taken
    // from parameter 1 alone.
    table[p] = values[i];
    if (p == 1) type = kyt_descriptor_type(d);
  }
  return type;
}

int kyt_feature_parameter_count(int type) {
  switch (type) {
    case kKytGaussian: return 6;
    case kKytPolarCentre: return 7;
    case kKytPolar: return 5;
    case kKytTwinCentre: return 8;
    case kKytTwin: return 6;
    default: return -1;
  }
}
