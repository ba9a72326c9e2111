// Region statistics, extreme values, display ranges, sort and digit helpers.
#include "ma_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "io.h"
#include "ma_region.h"

namespace {

// Start value of the running extremes, positive for a minimum and negative for a maximum, and the
// starting bound of the search in MA_SORT. Elements replace it only through strict comparisons,
// which NaN always fails, so NaN never becomes an extreme; a region of nothing but NaN returns the
// start values.
constexpr float kBig = 1.7e38f;

// Regions of at least this many elements are scanned by several threads.
constexpr std::int64_t kParallelElements = 1 << 16;

// Running extremes of a region with the strict comparisons of the library.
// Minimum and maximum are each independent of the order of the scan, so rows
// may be shared among threads.
void region_extremes(int xmaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, float& minimum, float& maximum) {
  float low = kBig;
  float high = -kBig;
  const std::int64_t elements =
      static_cast<std::int64_t>(xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
#pragma omp parallel for reduction(min : low) reduction(max : high) if (elements >= kParallelElements)
  for (int y = ystrelm; y <= yendelm; ++y) {
    const float* row = data + ma_index(1, y, xmaxdat);
    for (int x = xstrelm; x <= xendelm; ++x) {
      const float v = row[x - 1];
      // Two separate tests, because the first element has to set both extremes. With an else, the
      // falling row 5, 3, 1 would lower the minimum each time and leave the maximum at -1.7e38.
      if (v < low) low = v;
      if (v > high) high = v;
    }
  }
  minimum = low;
  maximum = high;
}

// Extremes of the block means; false (status set) on a bad block size.
bool block_extremes(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int xbin, int ybin, float& minimum, float& maximum,
                    int& status, const char* position) {
  // The region is checked before the block sizes, since nx and ny are meaningful only for a valid
  // region. Each fault returns before the outputs are written.
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, position))
    return false;
  const int nx = xendelm - xstrelm + 1;
  const int ny = yendelm - ystrelm + 1;
  // A block may not exceed the region, so at least one complete block exists and the extremes come
  // from real means. Code 17 marks the x size and 18 the y size.
  if (xbin < 1 || xbin > nx) {
    st_set(status, kMaBase + 17, position);
    return false;
  }
  if (ybin < 1 || ybin > ny) {
    st_set(status, kMaBase + 18, position);
    return false;
  }
  // Incomplete blocks at the high end are dropped: 10 columns in blocks of 3 give 3 blocks, and
  // the tenth column is ignored.
  const int xblocks = nx / xbin;
  const int yblocks = ny / ybin;
  // Widened before multiplying, so that large block sizes do not overflow an int.
  const double divisor = static_cast<double>(xbin) * ybin;
  float low = kBig;
  float high = -kBig;
#pragma omp parallel for reduction(min : low) reduction(max : high) \
    if (static_cast<std::int64_t>(nx) * ny >= kParallelElements)
  // One thread sums a block completely, so its mean does not depend on how the rows of blocks are
  // shared out; only the extremes are combined between threads.
  for (int j = 0; j < yblocks; ++j) {
    for (int i = 0; i < xblocks; ++i) {
      const int x0 = xstrelm + i * xbin;
      const int y0 = ystrelm + j * ybin;
      double sum = 0.0;
      for (int y = y0; y < y0 + ybin; ++y) {
        const float* row = data + ma_index(1, y, xmaxdat);
        for (int x = x0; x < x0 + xbin; ++x) sum += row[x - 1];
      }
      // Rounded to float before the comparison, so the extremes returned are exactly the float
      // means that were compared.
      const float mean = static_cast<float>(sum / divisor);
      if (mean < low) low = mean;
      if (mean > high) high = mean;
    }
  }
  minimum = low;
  maximum = high;
  return true;
}

}  // namespace

void MA_RMINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                int xendelm, int yendelm, float& minimum, float& maximum, int& status) {
  constexpr const char* kPos = "Subroutine MA_RMINMAX V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  region_extremes(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

void MA_RMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
             int yendelm, float& maximum, int& status) {
  constexpr const char* kPos = "Subroutine MA_RMAX V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // Required by the shared scan and then discarded.
  float minimum;
  region_extremes(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

void MA_RMIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
             int yendelm, float& minimum, int& status) {
  constexpr const char* kPos = "Subroutine MA_RMIN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  float maximum;
  region_extremes(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, minimum, maximum);
}

// Makes two passes over the region, the second needing the mean from the first, and accumulates in
// double precision. The outputs are assigned together at the end, so a fault in the entry checks
// leaves them unchanged.
void MA_STATISTICS(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, float& maximum, float& minimum, float& mean,
                   float& total, float& rms, float& sigma, float& skewness, float& spare1,
                   float& spare2, float& spare3, float& spare4, int& status) {
  constexpr const char* kPos = "Subroutine MA_STATISTICS V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  float high = -kBig;
  float low = kBig;
  // First pass: extremes, total and sum of squares (for the rms).
  double s1 = 0.0, s2 = 0.0;
  for (int y = ystrelm; y <= yendelm; ++y) {
    const float* row = data + ma_index(1, y, xmaxdat);
    for (int x = xstrelm; x <= xendelm; ++x) {
      const double v = row[x - 1];
      s1 += v;
      s2 += v * v;
      if (row[x - 1] < low) low = row[x - 1];
      if (row[x - 1] > high) high = row[x - 1];
    }
  }
  // The element count is kept as a double, which avoids integer overflow for large regions and
  // makes the divisions below floating-point.
  const double n = static_cast<double>(xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
  const double m = s1 / n;
  // Second pass: the central moments as sums about the first mean, so that
  // a large offset (a pedestal under a small spread) does not cancel them.
  // The sum of the deviations corrects for the rounding of that mean.
  double d1 = 0.0, d2 = 0.0, d3 = 0.0;
  if (std::isfinite(m)) {
    for (int y = ystrelm; y <= yendelm; ++y) {
      const float* row = data + ma_index(1, y, xmaxdat);
      for (int x = xstrelm; x <= xendelm; ++x) {
        const double d = static_cast<double>(row[x - 1]) - m;
        d1 += d;
        d2 += d * d;
        d3 += d * d * d;
      }
    }
  } else {
    d1 = d2 = d3 = m;  // infinities or NaN among the values
  }
  const double c = d1 / n;
  // c is the small error left in the first mean, so d2 - d1 * c equals the sum of (d - c)^2.
  // Rounding can make it slightly negative for nearly constant data, hence the limit at 0 before
  // the square root.
  double variance_sum = d2 - d1 * c;
  if (variance_sum < 0.0) variance_sum = 0.0;
  // A single value has no spread: report 0.0 rather than 0/0.
  const double sd = n > 1.0 ? std::sqrt(variance_sum / (n - 1.0)) : 0.0;
  double skew = 0.0;
  // The numerator is the sum of (d - c)^3 expanded with d1 = n c. For the values 0, 0, 3 the mean
  // is 1, d2 = 6, d3 = 6 and sd = sqrt(6 / 2) = 1.732, giving 6 / (3 * 5.196) = 0.385. Constant
  // data would divide by zero, so the skewness stays 0.0; a NaN deviation fails the test as well.
  if (sd >= 1e-30) skew = (d3 - 3.0 * c * d2 + 2.0 * n * c * c * c) / (n * sd * sd * sd);
  maximum = high;
  minimum = low;
  mean = static_cast<float>(m);
  total = static_cast<float>(s1);
  // Taken about zero, not about the mean, so it includes any offset in the data; sigma is the
  // spread about the mean.
  rms = static_cast<float>(std::sqrt(s2 / n));
  sigma = static_cast<float>(sd);
  skewness = static_cast<float>(skew);
  spare1 = spare2 = spare3 = spare4 = 0.0f;
}

// Samples a few windows instead of the whole region, derives a clipped range from the statistics
// of each, and returns the range that spans them all.
void MA_DIFZSCALE(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, float& minimum, float& maximum, int& status) {
  constexpr const char* kPos = "Subroutine MA_DIFZSCALE V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  const int nx = xendelm - xstrelm + 1;
  const int ny = yendelm - ystrelm + 1;
  const int xc = (xstrelm + xendelm) / 2;
  const int yc = (ystrelm + yendelm) / 2;
  struct Window {
    int x0, x1, y0, y1;
  };
  // Nine slots hold the largest case: 1 central window, 2 pairs of diagonal ones and 4 corners.
  // Another window needs a larger array.
  Window windows[9];
  int count = 0;
  // The central window reaches a fifth of the region to each side, but at least 60 elements: 1000
  // columns give 200 each way, 200 columns give 60.
  const int hx = std::max(60, nx / 5);
  const int hy = std::max(60, ny / 5);
  windows[count++] = {xc - hx, xc + hx, yc - hy, yc + hy};
  // These windows reach 120 elements from the centre, which fits inside a region of at least 241
  // each way: for columns 1 to 241 the centre is 121 and the reach is 1 to 241.
  if (nx > 240 && ny > 240) {
    windows[count++] = {xc - 120, xc - 60, yc - 120, yc - 60};
    windows[count++] = {xc + 60, xc + 120, yc + 60, yc + 120};
  }
  // The second pair lies on the other diagonal and further out, so that together the pairs sample
  // all four directions from the centre.
  if (nx > 999 && ny > 999) {
    windows[count++] = {xc - 260, xc - 200, yc + 200, yc + 260};
    windows[count++] = {xc + 200, xc + 260, yc - 260, yc - 200};
  }
  // Corner windows of 60 by 60 elements. Below 120 elements across they overlap, which is harmless
  // since only the extremes of the window limits are kept.
  if (nx > 90 && ny > 90) {
    windows[count++] = {xstrelm, xstrelm + 59, ystrelm, ystrelm + 59};
    windows[count++] = {xendelm - 59, xendelm, ystrelm, ystrelm + 59};
    windows[count++] = {xstrelm, xstrelm + 59, yendelm - 59, yendelm};
    windows[count++] = {xendelm - 59, xendelm, yendelm - 59, yendelm};
  }
  float low = kBig;
  float high = -kBig;
  for (int w = 0; w < count; ++w) {
    // The central window can be larger than the region: with 50 columns its half-width of 60 is
    // cut back to the full width. Without clipping, the region check in MA_STATISTICS would reject
    // it.
    const int x0 = std::max(windows[w].x0, xstrelm);
    const int x1 = std::min(windows[w].x1, xendelm);
    const int y0 = std::max(windows[w].y0, ystrelm);
    const int y1 = std::min(windows[w].y1, yendelm);
    float wmax, wmin, wmean, wtotal, wrms, wsigma, wskew, s1, s2, s3, s4;
    MA_STATISTICS(xmaxdat, ymaxdat, data, x0, y0, x1, y1, wmax, wmin, wmean, wtotal, wrms, wsigma,
                  wskew, s1, s2, s3, s4, status);
    // The outputs are still untouched here, so a fault in any window leaves the caller's range as
    // it was.
    if (status != kStatusGood) return;
    // Strong skewness, such as a few very bright elements produce, narrows the range, while values
    // below 1 never widen it. With mean 100, sigma 20, skewness 4 and extremes 90 and 900, s = 4:
    // the low limit is max(85, 90) = 90 and the high one min(125, 900) = 125.
    const float s = std::max(1.0f, std::fabs(wskew));
    const float wlow = std::max(wmean - 3.0f * wsigma / s, wmin);
    const float whigh = std::min(wmean + 5.0f * wsigma / s, wmax);
    low = std::min(low, wlow);
    high = std::max(high, whigh);
  }
  minimum = low;
  maximum = high;
}

void MA_REBINMINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, int xbin, int ybin, float& minimum, float& maximum,
                    int& status) {
  constexpr const char* kPos = "Subroutine MA_REBINMINMAX V0.1";
  if (st_bad_entry(status, kPos)) return;
  // Local results keep the caller's minimum and maximum unchanged when block_extremes reports a
  // fault.
  float low, high;
  if (!block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, low,
                      high, status, kPos))
    return;
  minimum = low;
  maximum = high;
}

void MA_REBINMAX(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int xbin, int ybin, float& maximum, int& status) {
  constexpr const char* kPos = "Subroutine MA_REBINMAX V0.1";
  if (st_bad_entry(status, kPos)) return;
  float low, high;
  if (!block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, low,
                      high, status, kPos))
    return;
  maximum = high;
}

void MA_REBINMIN(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, int xbin, int ybin, float& minimum, int& status) {
  constexpr const char* kPos = "Subroutine MA_REBINMIN V0.1";
  if (st_bad_entry(status, kPos)) return;
  float low, high;
  if (!block_extremes(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, low,
                      high, status, kPos))
    return;
  minimum = low;
}

// Selection sort into ascending order, moving each companion with its value. The number of
// comparisons grows with the square of NUMVAL, so it suits short lists. Equal values may change
// their relative order: 2a, 2b, 1 becomes 1, 2b, 2a.
void MA_SORT(int /*maxdat*/, int numval, float* values, float* companion, int& status) {
  constexpr const char* kPos = "Subroutine MA_SORT V0.1";
  if (st_bad_entry(status, kPos)) return;
  // After pass i the elements up to i are final, so the last one needs no pass, and counts of 0 or
  // 1 do nothing.
  for (int i = 0; i < numval - 1; ++i) {
    float smallest = kBig;
    // Stays -1 when no remaining value is below kBig, and the test after the search then leaves
    // the elements in place.
    int chosen = -1;
    for (int k = i; k < numval; ++k) {
      if (values[k] < smallest) {
        smallest = values[k];
        chosen = k;
      }
    }
    if (chosen > i) {
      std::swap(values[i], values[chosen]);
      std::swap(companion[i], companion[chosen]);
    }
  }
}

// Digits count from 1 at the units, up to the 10 that an int can have. Digit 3 of 12345 is 12345 /
// 100 = 123, then 123 % 10 = 3. Positions beyond the number's length give 0, and -1 is returned
// only on a fault.
int MA_EXDIGIT(int number, int digit, int& status) {
  constexpr const char* kPos = "Function Ma_exdigit V0.2";
  if (st_bad_entry(status, kPos)) return -1;
  if (digit < 1 || digit > 10) {
    st_set(status, kMaBase + 17, kPos);
    return -1;
  }
  std::int64_t power = 1;
  for (int d = 1; d < digit; ++d) power *= 10;
  const std::int64_t shifted = static_cast<std::int64_t>(number) / power;
  // The sign is dropped in 64 bits because the most negative int has no positive counterpart in 32
  // bits.
  return static_cast<int>((shifted < 0 ? -shifted : shifted) % 10);
}

double MA_DMULTIPLIER(double value) {
  double a = std::fabs(value);
  double m = 1.0;
  // Zero never reaches 1 by scaling and infinity never drops below 10.
  if (a == 0.0 || !std::isfinite(a)) return 1.0;
  if (a < 1.0) {
    while (a < 1.0) {
      a *= 10.0;
      m /= 10.0;
    }
  } else {
    // The comparison includes 10 itself, so exact powers scale down to 1: the value 10 gives m =
    // 10, not 1.
    while (a >= 10.0) {
      a /= 10.0;
      m *= 10.0;
    }
  }
  return m;
}
