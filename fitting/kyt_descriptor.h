// The parameter descriptor of the fit models: one integer per parameter
// whose decimal digits, counted from the units end, say
//
//   2-1  feature number within the model (1 to 99)
//   4-3  feature type (2 to 99)
//   6-5  parameter number within the feature (1 to 99)
//   7    held fixed in a saved parameter file (1) or free (0)
//   8    kind of quantity: 0 plain, 1 length, 2 position, 5 angle,
//        6 half-value (how the row fit turns a value into data units)
//
// value = kind x 10000000 + fixed x 1000000 + parameter x 10000 + type x 100
// + feature.  KytDescriptor is that value as a checked type: made only from
// fields in range, so no field spills into the next digit.
//
//   std::optional<KytDescriptor> d = KytDescriptor::make(2, 6, 3);  // 30602
//   int value = d->value();
#pragma once

#include <array>
#include <optional>

inline constexpr int kKytMaxFeatureParameters = 99;  // parameter numbers 1..99

// Descriptor fields of a stored value.
inline int kyt_descriptor_feature(int d) { return d % 100; }
inline int kyt_descriptor_type(int d) { return d / 100 % 100; }
inline int kyt_descriptor_parameter(int d) { return d / 10000 % 100; }
inline bool kyt_descriptor_fixed(int d) { return d / 1000000 % 10 == 1; }
inline int kyt_descriptor_kind(int d) { return d / 10000000 % 10; }

// Quantity kinds (digit 8).
enum class KytQuantity : int { kPlain = 0, kLength = 1, kPosition = 2, kAngle = 5, kHalf = 6 };

class KytDescriptor {
 public:
  // The descriptor of the fields given, or nothing when one is out of its
  // range (feature 1..99, type 1..99, parameter 1..99).
  static std::optional<KytDescriptor> make(int feature, int type, int parameter,
                                           bool fixed = false,
                                           KytQuantity kind = KytQuantity::kPlain);
  int value() const;
  int feature() const { return feature_; }
  int type() const { return type_; }
  int parameter() const { return parameter_; }
  bool fixed() const { return fixed_; }
  KytQuantity kind() const { return kind_; }

 private:
  KytDescriptor(int feature, int type, int parameter, bool fixed, KytQuantity kind)
      : feature_(feature), type_(type), parameter_(parameter), fixed_(fixed), kind_(kind) {}
  int feature_, type_, parameter_;
  bool fixed_;
  KytQuantity kind_;
};

// DESCRIPTOR with digit 7 brought into line with FIXED (1000000 added or
// taken away as needed; the other digits kept).
int kyt_descriptor_with_fixed(int descriptor, bool fixed);

// The fitted VALUE in data units by digit 8, with the axis step
// s = X_AXIS(XSTRELM + 1) - X_AXIS(XSTRELM) (X_AXIS 1-based, holding at
// least XSTRELM + 1 values): plain unchanged, length v s, position
// X_AXIS(XSTRELM) + (v - XSTRELM + 0.5) s, angle degrees from radians, half
// v / 2.  Any other kind leaves VALUE unchanged.
float kyt_descriptor_to_data_units(int descriptor, float value, const float* x_axis,
                                   int xstrelm);

// The parameters of feature FEATURE gathered by parameter number: TABLE[p]
// is the value of parameter p (0.0 where no position carries it).  The
// feature's type (that of its parameter 1), or 0 when it has none.
int kyt_gather_feature(int feature, const int* descriptors, int num_parameters,
                       const float* values,
                       std::array<float, kKytMaxFeatureParameters + 1>& table);

// Two-dimensional feature types.
inline constexpr int kKytGaussian = 6;
inline constexpr int kKytPolarCentre = 7;   // carries the symmetry centre
inline constexpr int kKytPolar = 8;         // uses an earlier centre
inline constexpr int kKytTwinCentre = 10;   // carries the symmetry centre
inline constexpr int kKytTwin = 11;         // uses an earlier centre
inline constexpr int kKytPolynomial = 20;
inline constexpr int kKytRowLine = 50;

// The number of parameters of a peak feature of TYPE (6, 7, 8, 10, 11), -1
// for a type whose count depends on orders (20, 50) or an unknown one.
int kyt_feature_parameter_count(int type);
