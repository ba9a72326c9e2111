// Uniform generator and Poisson deviates.
#include "ma_random.h"

#include <climits>
#include <cmath>

#include "io.h"
#include "ma_region.h"

namespace {

// Modulus, multiplier and increment of three linear congruential generators. They are small enough
// for multiplier times state plus increment to stay within a 32-bit int; larger values could
// overflow.
constexpr int kM1 = 259200, kIa1 = 7141, kIc1 = 54773;
constexpr int kM2 = 134456, kIa2 = 8121, kIc2 = 28411;
constexpr int kM3 = 243000, kIa3 = 4561, kIc3 = 51349;
// Reciprocals of the first two moduli, to be kept in step with them.
constexpr float kRm1 = 3.8580247e-6f;
constexpr float kRm2 = 7.4373775e-6f;

// The generator state, kept for the whole run.
struct UniformState {
  bool initialised = false;
  int ix1 = 0, ix2 = 0, ix3 = 0;
  float r[97] = {};
};
// Shared by all callers, so a negative seed from one restarts the sequence for every other.
UniformState uniform;

// The seed that MA_POISSON hands to the generator.
int poisson_seed = 1;

// The second generator fills in the digits between the coarse steps of the first.
float combine(int ix1, int ix2) {
  const float fine = static_cast<float>(ix2) * kRm2;
  return (static_cast<float>(ix1) + fine) * kRm1;
}

// Truncates towards zero into 0..INT_MAX (NaN gives 0).
int clamp_count(double n) {
  if (!(n > 0.0)) return 0;
  // Converting a larger value to int would be undefined.
  if (n >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(n);
}

}  // namespace

float MA_RAND1(int& seed, int& status) {
  if (st_bad_entry(status, "Subroutine Ma_rand1 V0.3")) return -1.0f;
  UniformState& u = uniform;
  // Seeds on the first call or on a negative SEED. SEED is then set to 1, so passing the same
  // variable again continues the sequence.
  if (!u.initialised || seed < 0) {
    u.initialised = true;
    u.ix1 = (kIc1 - seed) % kM1;
    u.ix1 = (kIa1 * u.ix1 + kIc1) % kM1;
    u.ix2 = u.ix1 % kM2;
    u.ix1 = (kIa1 * u.ix1 + kIc1) % kM1;
    u.ix3 = u.ix1 % kM3;
    for (int j = 0; j < 97; ++j) {
      u.ix1 = (kIa1 * u.ix1 + kIc1) % kM1;
      u.ix2 = (kIa2 * u.ix2 + kIc2) % kM2;
      u.r[j] = combine(u.ix1, u.ix2);
    }
    seed = 1;
  }
  u.ix1 = (kIa1 * u.ix1 + kIc1) % kM1;
  u.ix2 = (kIa2 * u.ix2 + kIc2) % kM2;
  u.ix3 = (kIa3 * u.ix3 + kIc3) % kM3;
  // The third generator picks the table slot, 0 to 96: a state of 121500 gives 48. The slot is
  // refilled after its value is taken, which breaks up the serial order of the first two.
  const int j = (97 * u.ix3) / kM3;
  const float result = u.r[j];
  u.r[j] = combine(u.ix1, u.ix2);
  return result;
}

int MA_POISSON(float mean, int& status) {
  constexpr const char* kPos = "Function Ma_poisson V0.1";
  if (st_bad_entry(status, kPos)) return -1;
  if (!(mean >= 0.0f)) {
    st_set(status, kMaBase + 21, kPos);
    return -1;
  }
  // An infinite mean would give infinity minus infinity below for half the
  // deviates.
  if (std::isinf(mean)) return INT_MAX;
  auto uniform_deviate = [&]() { return MA_RAND1(poisson_seed, status); };
  // Counts how many further deviates can be multiplied in before the product falls to exp(-MEAN).
  // For a mean of 1 the limit is 0.368, and deviates 0.8, 0.7, 0.5 give products 0.8, 0.56, 0.28
  // and the result 2.
  if (mean < 30.0f) {
    const double limit = std::exp(-static_cast<double>(mean));
    double p = uniform_deviate();
    int n = 0;
    while (p > limit) {
      p *= uniform_deviate();
      ++n;
    }
    return n;
  }
  float z;
  // Both branches yield a standard normal deviate Z: this one by a transformation of two uniforms,
  // the other by rejection on their ratio.
  if (mean < 87.0f || mean >= 500.0f) {
    const float u1 = uniform_deviate();
    const float u2 = uniform_deviate();
    z = std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831855f * u2);
  } else {
    float u, v;
    do {
      u = uniform_deviate();
      v = (2.0f * uniform_deviate() - 1.0f) * 0.8577639f;
    } while (!(-std::log(u) >= v * v / (4.0f * u * u)));
    z = v / u;
  }
  // The square root of a Poisson variable is nearly normal with standard deviation 0.5. With Z = 0
  // a mean of 100 gives 100.17, cut to 100.
  if (mean < 500.0f) {
    const float y = std::sqrt(mean) + 0.5f * z;
    return clamp_count(static_cast<double>(y * y - 0.33f + 0.5f));
  }
  // Normal approximation with variance MEAN; the 0.5 turns truncation into rounding, and negative
  // values become 0.
  return clamp_count(static_cast<double>(std::sqrt(mean) * z + mean + 0.5f));
}

void MA_2DPOISSON(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float control, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DPOISSON V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // Only a negative CONTROL goes on to the deviates; otherwise the array is left as it was.
  if (control >= 0.0f) {
    IO_WRITE("NOT IMPLEMENTED YET", status);
    return;
  }
  // A negative mean anywhere refuses the whole region before anything changes.
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x)
      if (!(array[ma_index(x, y, xmaxdat)] >= 0.0f)) return st_set(status, kMaBase + 21, kPos);
  for (int y = ystrelm; y <= yendelm; ++y)
    for (int x = xstrelm; x <= xendelm; ++x) {
      float& v = array[ma_index(x, y, xmaxdat)];
      // Each element serves as the mean of its own deviate and is overwritten by it.
      v = static_cast<float>(MA_POISSON(v, status));
    }
}
