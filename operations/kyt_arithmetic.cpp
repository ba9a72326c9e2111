// The arithmetic image-operation workers (see kyt_arithmetic.h).
#include "kyt_arithmetic.h"

#include <cmath>

#include "internal/kyt_worker_support.h"
#include "io.h"
#include "ma.h"

namespace {

// The answers kept for the run.
struct ArithmeticAnswers {
  float add = 1.0f;
  float divide = 1.0f;
  float multiply = 2.9f;
  float power = 2.0f;
  // The start limits span the full range that the threshold questions accept.
  float minimum = -1.7e38f;
  float maximum = 1.7e38f;
};
// The questions take these fields by reference, so an answer is offered as the default at the next
// use of the same command.
ArithmeticAnswers kept;

// Multiplies the ROI by FACTOR and, where they exist, the variances by its
// square.
void scale_roi(int xmaxdat, int ymaxdat, const KytRoi& r, bool variances_exist, float factor,
               float* data, float* variances, int& status) {
  // Variances scale with the square of the factor: a factor of 3 turns a value of 2 with variance
  // 0.5 into 6 with variance 4.5.
  MA_RCMULT(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, factor, data, status);
  if (variances_exist)
    MA_RCMULT(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, factor * factor, variances, status);
}

}  // namespace

// Takes no variances, because adding a constant leaves them unchanged.
void KYT_CADD(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CADD V0.1";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  IO_INPR(false, 0.0f, 0.0f, true, "ADDITION CONSTANT", 1,
          {"Enter real value to add to active data region"}, 1, {"Enter real value"}, kept.add,
          status);
  // Adding zero would change nothing, so the pass over the data is skipped.
  if (status != kStatusGood || kept.add == 0.0f) return;
  MA_RCADD(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, kept.add, data, status);
}

void KYT_CDIV(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CDIV V0.1";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  IO_INPR(false, 0.0f, 0.0f, true, "DIVISION CONSTANT", 1,
          {"Enter real value to divide the active data region"}, 1, {"Enter real value"},
          kept.divide, status);
  if (status != kStatusGood) return;
  // Checked before the reciprocal is formed. The data stay as they are and no error status is set
  // here.
  if (kept.divide == 0.0f) {
    IO_WRITE("WARNING: Not possible to divide by zero", status);
    return;
  }
  if (kept.divide == 1.0f) return;
  kept.divide = 1.0f / kept.divide;
  scale_roi(xmaxdat, ymaxdat, r, variances_exist, kept.divide, data, variances, status);
}

void KYT_CMULT(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CMULT V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  IO_INPR(false, 0.0f, 0.0f, true, "MULTIPLICATION CONSTANT", 1,
          {"Enter real value to multiply the active data region"}, 1, {"Enter real value"},
          kept.multiply, status);
  // A factor of 1 leaves data and variances as they are.
  if (status != kStatusGood || kept.multiply == 1.0f) return;
  scale_roi(xmaxdat, ymaxdat, r, variances_exist, kept.multiply, data, variances, status);
}

// Divides the region element by element by mdata, in place, and then carries the variances of both
// images into the result. The order matters: the variance formula uses the quotient that the
// division leaves in data.
void KYT_DIVIDE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                bool variances_exist, const float* mdata, const float* mvariances, float* data,
                float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DIVIDE V0.1";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // A division by zero is reported only after the variances have followed.
  int divide_status = kStatusGood;
  MA_RDIVIDE(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, mdata, xmaxdat, ymaxdat, data,
             divide_status);
  // The status for a division by zero is let through so that the variances are still brought up to
  // date; another fault ends the work here.
  if (divide_status != kStatusGood && divide_status != kMaBase + 1003) {
    status = divide_status;
    return;
  }
  if (variances_exist) {
    kyt_for_roi(r, xmaxdat, [&](std::size_t i) {
      const float m = mdata[i];
      if (m == 0.0f) {
        variances[i] = kMaDivideByZeroValue;
      } else {
        // data[i] is already the quotient. For 6 / 2 with variances 0.4 and 0.1 this gives (0.4 +
        // 9 * 0.1) / 4 = 0.325.
        variances[i] = (variances[i] + data[i] * data[i] * mvariances[i]) / (m * m);
      }
    });
  }
  status = divide_status;
}

// The variances are divided by the square of the data first, while the data still hold their
// values from before the logarithm. Then the data are replaced, and values without a logarithm are
// brought up to a threshold that the user gives.
void KYT_LOGARITHM(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, bool variances_exist, float* data, float* variances,
                   int& status) {
  constexpr const char* kPos = "Subroutine KYT_LOGARITHM V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  if (variances_exist) {
    kyt_for_roi(r, xmaxdat, [&](std::size_t i) {
      const float d = data[i];
      // A value of 10 with variance 4 gives 0.04. A zero gets 38 in place of a division by zero.
      variances[i] = d == 0.0f ? 38.0f : variances[i] / (d * d);
    });
  }
  MA_LOGARITHM(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, data, status);
  if (status == kMaBase + 1004) {
    // The fault is handled here by asking for a threshold, so the status must be good again before
    // the question and the calls after it.
    st_reset(status);
    // A local default: this answer starts at -10 each time and is not kept for the run.
    float threshold = -10.0f;
    kyt_ask_real(gui, false, 0.0f, 0.0f, "LOWER THRESHOLD",
                 {"Log(0) or Log(-) has been encountered. Enter value for lower threshold"},
                 "Enter real value", threshold, status);
    if (status != kStatusGood) return;
    // Only the lower limit is in force; the 0.0 for the upper one is a filler.
    MA_THRESHOLD(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, true, false, threshold, 0.0f, data,
                 status);
    // The variances are held between 0 and the size of the threshold, so with -10 the 38 set above
    // for a zero becomes 10.
    if (variances_exist)
      MA_THRESHOLD(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, true, true, 0.0f,
                   std::fabs(threshold), variances, status);
  }
  if (variances_exist && status == kStatusGood)
    MA_RCMULT(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, 0.18861649f, variances, status);
}

// Divides the region by its own maximum, so that its largest value becomes 1; a maximum of 4
// scales data by 0.25 and variances by 0.0625.
void KYT_NORMALISE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_NORMALISE V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  float maximum = -1.7e38f;
  MA_RMAX(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, maximum, status);
  if (status != kStatusGood) return;
  // The bound also keeps the squared factor for the variances within a float: 1 / 1.0e-19 squared
  // is about 1e38. A NaN maximum fails the test and ends in the warning.
  if (maximum > 1.0e-19f) {
    scale_roi(xmaxdat, ymaxdat, r, variances_exist, 1.0f / maximum, data, variances, status);
    return;
  }
  IO_WRITE("WARNING: The maximum value in the ROI is too small (<1.0e-19) or", status);
  IO_WRITE("         negative to be used for normalisation", status);
  IO_WRITE("         Maximum element value = " + kyt_fmt_1pe(maximum, 12, 5), status);
}

// Raises each element to the power and carries the variance along by the slope of the function.
// Elements without a usable result get a fixed value and are counted; the warnings come once,
// after the parallel loop, not from inside it.
void KYT_POWER(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, bool variances_exist, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POWER V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  kyt_ask_real(gui, false, 0.0f, 0.0f, "ENTER POWER",
               {"Enter power by which data elements are to be exponented"}, "Enter real value",
               kept.power, status);
  if (status != kStatusGood) return;
  const float p = kept.power;
  if (p == 1.0f) return;
  const double pd = p;
  // A negative number has a real result for a whole power, as (-2) to the 3 is -8, but not for a
  // fractional one such as 0.5.
  const bool whole = std::floor(pd) == pd;
  int negative_roots = 0, zero_divisions = 0;
  // Per row so that the flags are summed without sharing.
#pragma omp parallel for schedule(static) reduction(+ : negative_roots, zero_divisions) \
    if (static_cast<long>(r.width()) * r.height() > 65536)
  for (int y = r.ys; y <= r.ye; ++y) {
    const std::size_t row = ma_index(r.xs, y, xmaxdat);
    for (int k = 0; k < r.width(); ++k) {
      const std::size_t i = row + static_cast<std::size_t>(k);
      const float x = data[i];
      float out;
      // The order of the cases matters: powers 2 and 0 come first as they need no check of x,
      // while the checks for negative and zero elements must come before the root, the reciprocal
      // and the general case.
      if (p == 2.0f) {
        out = x * x;
      } else if (p == 0.0f) {
        out = 1.0f;
      } else if (x < 0.0f && !whole) {
        out = 0.0f;
        ++negative_roots;
      } else if (x == 0.0f && p < 0.0f) {
        out = 1.7e38f;
        ++zero_divisions;
      } else if (p == 0.5f) {
        out = std::sqrt(x);
      } else if (p == -1.0f) {
        out = 1.0f / x;
      } else {
        const double v = std::pow(static_cast<double>(x), pd);
        // Computed in double and held to the float range: 1e20 to the power 3 is 1e60 and becomes
        // 1.7e38.
        out = kyt_to_float(v);
      }
      if (variances_exist) {
        // Uses x from before the power. With x = 3, power 2 and variance 0.5 the slope is 6 and
        // the new variance 18.
        const double slope = pd * std::pow(static_cast<double>(x), pd - 1.0);
        const double v = variances[i] * slope * slope;
        // Where the slope is infinite or NaN, as for a zero with a negative power, the variance
        // becomes 0.
        variances[i] = std::isfinite(v) && std::fabs(v) <= 3.4e38 ? static_cast<float>(v) : 0.0f;
      }
      data[i] = out;
    }
  }
  if (negative_roots > 0)
    kyt_warn(gui, {"ATTEMPT TO TAKE SQUARE ROOT ON ONE OR MORE", "NEGATIVE NUMBERS. VALUES SET TO 0.0"},
             {"WARNING: Attempt to take square root on one or more",
              "         negative numbers. values set to 0.0"},
             status);
  if (zero_divisions > 0)
    kyt_warn(gui, {"ATTEMPT TO DIVIDE BY ZERO.", "VALUES SET TO 1.7*10**38"},
             {"WARNING: Attempt to divide by zero.", "         Values set to 1.7e38"}, status);
}

// Asks for the lower limit first, because it bounds the question for the upper one, and then clips
// the region to both. If the second question fails, the data are untouched but the new lower limit
// is kept.
void KYT_THRESHOLD(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_THRESHOLD V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  kyt_ask_real(gui, true, -1.7e38f, 1.7e38f, "MINIMUM THRESHOLD VALUE",
               {"Values below this value are set to this threshold value"}, "Enter real value",
               kept.minimum, status);
  if (status != kStatusGood) return;
  // Keeps the default of the next question from lying below its own minimum: a new lower limit of
  // 5 with an old upper limit of 3 offers 6.
  if (kept.maximum < kept.minimum) kept.maximum = kept.minimum + 1.0f;
  kyt_ask_real(gui, true, kept.minimum, 1.7e38f, "MAXIMUM THRESHOLD VALUE",
               {"Values above this value are set to this threshold value"},
               "Must be greater of equal to the lower threshold", kept.maximum, status);
  if (status != kStatusGood) return;
  MA_THRESHOLD(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, true, true, kept.minimum, kept.maximum,
               data, status);
}
