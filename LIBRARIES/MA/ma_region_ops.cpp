// Region operations: set, copy, move, transpose, combine, constants,
// logarithm, power, threshold, flip, variances, mean and saturated count.
#include "ma_region_ops.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "io.h"
#include "ma_region.h"

namespace {

// Calls F(element) for every element of the region of a single array, row by
// row.
template <class T, class F>
void for_elements(T* array, int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  F f) {
  // Both ends are inclusive, so the width is end minus start plus 1. The callers in these routines
  // run their region check first, so N is at least 1 and no row is empty.
  const int n = xendelm - xstrelm + 1;
  for (int y = ystrelm; y <= yendelm; ++y) {
    // T is deduced from the pointer, so the read-only routines pass const float data and the mask
    // routine passes bytes through the same loop.
    T* row = array + ma_index(xstrelm, y, xmaxdat);
    for (int k = 0; k < n; ++k) f(row[k]);
  }
}

// Calls F(i, j) for every element of the region, i indexing an array of first
// dimension XMAXDAT and j one of first dimension XMAXOUT.
template <class F>
void for_pairs(int xmaxdat, int xmaxout, int xstrelm, int ystrelm, int xendelm, int yendelm, F f) {
  for (int y = ystrelm; y <= yendelm; ++y) {
    // The two offsets are worked out afresh for each row because the arrays may have different
    // first dimensions. Element (3, 2) lies at offset 102 in an array 100 wide but at offset 52 in
    // one 50 wide, so one running offset cannot serve both.
    std::size_t i = ma_index(xstrelm, y, xmaxdat);
    std::size_t j = ma_index(xstrelm, y, xmaxout);
    for (int x = xstrelm; x <= xendelm; ++x, ++i, ++j) f(i, j);
  }
}

// The diagnostic line of MA_RVALUE: TEXT and three numbers in 8 characters.
void write_limits_line(const char* text, int a, int b, int c) {
  // Both texts are 40 characters long. %8d is a minimum width, so a full-range 32-bit integer can
  // take 11 characters; 40 + 33 plus the terminator still fits.
  char line[96];
  std::snprintf(line, sizeof line, "%s%8d%8d%8d", text, a, b, c);
  *IO_CONSOLE.out << line << '\n';
  IO_CONSOLE.out->flush();
}

}  // namespace

// Besides plain filling, this is how the re-binning and rotation routines clear their output
// region and have its limits checked. They test the status straight afterwards and stop if the
// region was refused, so a bad region must leave the status set and the array untouched.
void MA_RVALUE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float value, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_RVALUE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) {
    // The status tells which limit was refused: codes 5 and 6 print the offending limits, while
    // codes 1 and 2 (a bad dimension) return without a line.
    if (status == kMaBase + 5)
      write_limits_line("x_start_element, x_end_element, x_max = ", xstrelm, xendelm, xmaxdat);
    else if (status == kMaBase + 6)
      write_limits_line("y_start_element, y_end_element, y_max = ", ystrelm, yendelm, ymaxdat);
    return;
  }
  for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) { v = value; });
}

void MA_L1VALUE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool value, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine MA_L1VALUE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // True is stored with all eight bits set, not as 1, so code that reads the mask should test for
  // non-zero and not compare with 1.
  const std::uint8_t byte = value ? 0xFF : 0x00;
  for_elements(mask, xmaxdat, xstrelm, ystrelm, xendelm, yendelm,
               [&](std::uint8_t& b) { b = byte; });
}

void MA_RCADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float constant, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_RCADD V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm,
               [&](float& v) { v += constant; });
}

void MA_RCMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               float factor, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_RCMULT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) { v *= factor; });
}

void MA_LOGARITHM(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_LOGARITHM V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The fault is only noted inside the loop, so one bad element does not stop the others from
  // being converted.
  bool non_positive = false;
  for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) {
    // The test catches zero, negative values and positive values up to 1.0e-37. The substitute -38
    // lies below the logarithm of any value that passes, which is about -37 at the least. A NaN
    // fails the comparison, goes through log10 and stays NaN without raising the flag.
    if (v <= 1.0e-37f) {
      v = -38.0f;
      non_positive = true;
    } else {
      v = std::log10(v);
    }
  });
  // By now the whole region has been converted, so this code means a finished result with
  // substitutes in it, unlike the argument codes, which leave the array unchanged.
  if (non_positive) st_set(status, kMaBase + kCodeLogNonPositive, kPos);
}

void MA_POWER(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float power, float* array, int& domain_code, int& status) {
  constexpr const char* kPos = "Subroutine MA_POWER V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // Cleared only once the arguments have passed, so after an argument fault it still holds the
  // caller's old value. Domain faults are reported here alone and the status stays good, so a
  // caller has to look at both.
  domain_code = 0;
  if (power == 1.0f) return;
  // The rule is chosen once, outside the loop, and each branch passes its own lambda, so no
  // element pays for testing the power again.
  auto apply = [&](auto rule) {
    for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm,
                 [&](float& v) { v = rule(v); });
  };
  if (power == 2.0f) {
    apply([](float v) { return v * v; });
  } else if (power == 0.5f) {
    apply([&](float v) {
      // Negative elements become 0 and are reported as domain code 1; the remaining elements are
      // still converted.
      if (v < 0.0f) {
        domain_code = 1;
        return 0.0f;
      }
      return std::sqrt(v);
    });
  } else if (power == 0.0f) {
    // Every element becomes 1, zeros and NaN included, which agrees with pow for an exponent of 0.
    apply([](float) { return 1.0f; });
  } else if (power == -1.0f) {
    apply([&](float v) {
      if (v == 0.0f) {
        domain_code = 2;
        // A large finite value, about half the largest float, takes the place of an infinite
        // reciprocal; domain code 2 reports that it was used.
        return 1.7e38f;
      }
      return 1.0f / v;
    });
  } else {
    // This general branch leaves the domain code at 0; only the square root and reciprocal
    // branches set it.
    apply([&](float v) { return std::pow(v, power); });
  }
}

void MA_THRESHOLD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  bool lower_on, bool upper_on, float lower, float upper, float* array,
                  int& status) {
  constexpr const char* kPos = "Subroutine MA_THRESHOLD V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The limits can conflict only when both are in use. Equal limits are accepted and bring every
  // ordinary number in the region to that one value.
  if (lower_on && upper_on && lower > upper) return st_set(status, kMaBase + 13, kPos);
  for_elements(array, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float& v) {
    // Elements equal to a limit are left as they are, and a NaN passes both comparisons unchanged.
    if (lower_on && v < lower) v = lower;
    if (upper_on && v > upper) v = upper;
  });
}

void MA_RFLIP(bool x_flip, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_RFLIP V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  const int n = xendelm - xstrelm + 1;
  if (x_flip) {
    for (int y = ystrelm; y <= yendelm; ++y) {
      float* row = array + ma_index(xstrelm, y, xmaxdat);
      // Swapping stops at the middle so that no pair is exchanged twice. With n = 5 the pairs are
      // 0-4 and 1-3, and element 2 stays in place.
      for (int k = 0; k < n / 2; ++k) std::swap(row[k], row[n - 1 - k]);
    }
    return;
  }
  const int m = yendelm - ystrelm + 1;
  // Rows are paired from the two ends inwards in the same way, and an odd middle row is not
  // touched. Only the columns of the region are exchanged, so the rest of each row keeps its
  // place.
  for (int k = 0; k < m / 2; ++k) {
    float* low = array + ma_index(xstrelm, ystrelm + k, xmaxdat);
    float* high = array + ma_index(xstrelm, yendelm - k, xmaxdat);
    for (int i = 0; i < n; ++i) std::swap(low[i], high[i]);
  }
}

void MA_RMEAN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float& mean, int& status) {
  constexpr const char* kPos = "Subroutine MA_RMEAN V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The sum is held in double because a float running total stops growing by ones at 16777216,
  // which a large image can easily pass.
  double sum = 0.0;
  for_elements(data, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float v) { sum += v; });
  // Each width is converted before multiplying: a region of 50000 by 50000 has 2.5e9 elements,
  // more than a 32-bit integer can hold.
  const double count = static_cast<double>(xendelm - xstrelm + 1) *
                       static_cast<double>(yendelm - ystrelm + 1);
  mean = static_cast<float>(sum / count);
}

void MA_SATURATED(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, float saturation, int& count, int& status) {
  constexpr const char* kPos = "Subroutine MA_SATURATED V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // Counting in a local leaves the caller's COUNT unchanged when the arguments are refused. An
  // element exactly at the saturation level counts; a NaN does not.
  int found = 0;
  for_elements(data, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, [&](float v) {
    if (v >= saturation) ++found;
  });
  count = found;
}

void MA_RCOPY(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm, int xendelm,
              int yendelm, int xmaxout, int ymaxout, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_RCOPY V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The region keeps its coordinates in the output, so it must fit within the smaller of each pair
  // of dimensions.
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                     status, kPos))
    return;
  for_pairs(xmaxdat, xmaxout, xstrelm, ystrelm, xendelm, yendelm,
            [&](std::size_t i, std::size_t j) { out[j] = in[i]; });
}

void MA_RMOVE(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm, int xendelm,
              int yendelm, int xmaxout, int ymaxout, int xoutstart, int youtstart, float* out,
              int& status) {
  constexpr const char* kPos = "Subroutine MA_RMOVE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // Only the input side is checked here; the output position has its own limits and its own codes,
  // 9 and 10, below.
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  // Work in 64 bits: a start near INT_MAX must not wrap round into range.
  const long long xlast = static_cast<long long>(xoutstart) + (xendelm - xstrelm);
  const long long ylast = static_cast<long long>(youtstart) + (yendelm - ystrelm);
  // The last element counts as well as the start: moving columns 1 to 10 to start at 5 ends at 14,
  // so XMAXOUT must be at least 14. Both directions are checked before anything is written.
  if (xoutstart < 1 || xlast > xmaxout) return st_set(status, kMaBase + 9, kPos);
  if (youtstart < 1 || ylast > ymaxout) return st_set(status, kMaBase + 10, kPos);
  const int n = xendelm - xstrelm + 1;
  for (int y = ystrelm; y <= yendelm; ++y) {
    const float* src = in + ma_index(xstrelm, y, xmaxdat);
    float* dst = out + ma_index(xoutstart, youtstart + (y - ystrelm), xmaxout);
    // Elements are copied in ascending order. If IN and OUT are the same array and the regions
    // overlap, only a move towards lower offsets reads every element before it is overwritten.
    for (int k = 0; k < n; ++k) dst[k] = src[k];
  }
}

void MA_RTRANSPOSE(int xmaxdat, int ymaxdat, const float* in, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int xmaxout, int ymaxout, float* out,
                   int& out_xstrelm, int& out_ystrelm, int& out_xendelm, int& out_yendelm,
                   int& status) {
  constexpr const char* kPos = "Subroutine MA_RTRANSPOSE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region_in(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                       status, kPos))
    return;
  // The limits are compared crosswise because element (x, y) goes to (y, x): a region reaching x =
  // 100, y = 50 needs an output at least 50 wide and 100 high. The lower limits are already known
  // to be 1 or more.
  if (yendelm > xmaxout || xendelm > ymaxout) return st_set(status, kMaBase + 38, kPos);
  for (int y = ystrelm; y <= yendelm; ++y) {
    const float* src = in + ma_index(xstrelm, y, xmaxdat);
    // OUT must not share storage with IN: writing row 1 fills column 1 of the output, whose
    // elements would still be needed as input for the later rows.
    for (int x = xstrelm; x <= xendelm; ++x) out[ma_index(y, x, xmaxout)] = src[x - xstrelm];
  }
  // The output limits are the input limits with X and Y exchanged, and are returned only on
  // success.
  out_xstrelm = ystrelm;
  out_ystrelm = xstrelm;
  out_xendelm = yendelm;
  out_yendelm = xendelm;
}

namespace {

// The shared body of the four element-wise combinations of two arrays.
template <class Op>
bool combine(const char* position, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
             int xendelm, int yendelm, const float* in, int xmaxout, int ymaxout, float* out,
             int& status, Op op) {
  if (st_bad_entry(status, position)) return false;
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                     status, position))
    return false;
  // The output element is passed first and is the left operand, which matters for subtraction and
  // division: the results are OUT - IN and OUT / IN.
  for_pairs(xmaxdat, xmaxout, xstrelm, ystrelm, xendelm, yendelm,
            [&](std::size_t i, std::size_t j) { op(out[j], in[i]); });
  // True means that OP has run over the whole region; after false, OUT is unchanged and the status
  // holds the reason.
  return true;
}

}  // namespace

void MA_RADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
             const float* in, int xmaxout, int ymaxout, float* out, int& status) {
  // The returned flag is not needed here, as the status already tells the caller of a failure.
  combine("Subroutine MA_RADD V0.1 ", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, in,
          xmaxout, ymaxout, out, status, [](float& o, float i) { o += i; });
}

void MA_RSUBTRACT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* in, int xmaxout, int ymaxout, float* out, int& status) {
  combine("Subroutine MA_RSUBTRACT V0.1 ", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
          in, xmaxout, ymaxout, out, status, [](float& o, float i) { o -= i; });
}

void MA_RMULTIPLY(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* in, int xmaxout, int ymaxout, float* out, int& status) {
  combine("Subroutine MA_RMULTIPLY V0.1 ", xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
          in, xmaxout, ymaxout, out, status, [](float& o, float i) { o *= i; });
}

void MA_RDIVIDE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                const float* in, int xmaxout, int ymaxout, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_RDIVIDE V0.1 ";
  // Captured by reference so that the element rule can report a zero divisor while the remaining
  // elements are still divided.
  bool divide_by_zero = false;
  const bool done = combine(kPos, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, in,
                            xmaxout, ymaxout, out, status, [&](float& o, float i) {
                              if (i == 0.0f) {
                                // The old output value plays no part, so 0 / 0 gives the same
                                // substitute as any other division by zero.
                                o = kMaDivideByZeroValue;
                                divide_by_zero = true;
                              } else {
                                o /= i;
                              }
                            });
  // Set after the loop, so with this code the other elements hold their proper quotients.
  if (done && divide_by_zero) st_set(status, kMaBase + kCodeDivideByZero, kPos);
}

void MA_RVARMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* in, const float* in_variance, int xmaxout, int ymaxout,
                 const float* out, float* out_variance, int& status) {
  constexpr const char* kPos = "Subroutine MA_RVARMULT V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                     status, kPos))
    return;
  for_pairs(xmaxdat, xmaxout, xstrelm, ystrelm, xendelm, yendelm,
            [&](std::size_t i, std::size_t j) {
              // Variance of a product of independent factors: each variance is scaled by the
              // square of the other factor. With IN = 3 (variance 0.5) and OUT = 2 (variance 0.1)
              // the result is 9 x 0.1 + 4 x 0.5 = 2.9. OUT must still hold the factor and not the
              // product, so this belongs before MA_RMULTIPLY on the same arrays.
              out_variance[j] = in[i] * in[i] * out_variance[j] + out[j] * out[j] * in_variance[i];
            });
}

void MA_WAVERAGE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* in, const float* in_variance, int xmaxout, int ymaxout, float* out,
                 float* out_variance, int& status) {
  constexpr const char* kPos = "Subroutine MA_WAVERAGE V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm,
                     status, kPos))
    return;
  for_pairs(xmaxdat, xmaxout, xstrelm, ystrelm, xendelm, yendelm,
            [&](std::size_t i, std::size_t j) {
              const float sum = in_variance[i] + out_variance[j];
              // With two zero variances the weights would be 0 / 0, so both values count equally
              // and the result keeps variance 0.
              if (sum <= 0.0f) {
                out_variance[j] = 0.0f;
                out[j] = (out[j] + in[i]) * 0.5f;
              } else {
                // Each value is weighted by the other's variance, which equals weighting by
                // inverse variance. IN = 10 (variance 1) and OUT = 20 (variance 3) give (30 + 20)
                // / 4 = 12.5 with variance 3 / 4 = 0.75. The value must be computed before the
                // next line replaces the variance it uses.
                out[j] = (in[i] * out_variance[j] + out[j] * in_variance[i]) / sum;
                out_variance[j] = in_variance[i] * out_variance[j] / sum;
              }
            });
}

void MA_1DINTERCORR(int maxdat, int strelm, int endelm, float x_unity, float x_factor,
                    float factor, const float* axis, float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DINTERCORR V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_range(maxdat, strelm, endelm, status, kPos)) return;
  // The 1-based inclusive range becomes offsets STRELM - 1 to ENDELM - 1. The multiplier is a
  // straight line in the axis value: 1 at X_UNITY, FACTOR at X_FACTOR, and extended unchanged
  // beyond them. With X_UNITY = 0, X_FACTOR = 10 and FACTOR = 3, an element at 5 is multiplied by
  // 1 + 0.5 x 2 = 2. The two positions must differ, since their difference is the divisor.
  for (int i = strelm - 1; i < endelm; ++i)
    data[i] = data[i] * (1.0f + (axis[i] - x_unity) / (x_factor - x_unity) * (factor - 1.0f));
}
