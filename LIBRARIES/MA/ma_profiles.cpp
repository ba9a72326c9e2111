// Radial profile about a centre and projection of a strip onto a line.
#include "ma_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "internal/ma_limits.h"
#include "io.h"
#include "ma_geometry.h"
#include "ma_region.h"

namespace {

// Weighted sums of one profile, in double precision.
struct BinSums {
  std::vector<double> weight, value, square;
  explicit BinSums(int bins) : weight(bins, 0.0), value(bins, 0.0), square(bins, 0.0) {}
  // BIN counts from 0 and is not checked here; the callers keep it in range.
  void add(int bin, double w, double v) {
    weight[bin] += w;
    value[bin] += w * v;
    square[bin] += w * v * v;
  }
};

// The variance of a bin about its mean M: the sample variance for a summed
// weight above 1, the mean itself (a Poisson estimate) for a weight from 0.01
// to 1, and 0 for less.
float bin_variance(double weight, double square, double mean) {
  // Values 2 and 4 of weight 1 give (20 - 9 * 2) / 1 = 2. The floor of 0 absorbs a slightly
  // negative difference caused by rounding when the values are nearly equal.
  if (weight > 1.0)
    return static_cast<float>(std::max(0.0, (square - mean * mean * weight) / (weight - 1.0)));
  if (weight > 0.01) return static_cast<float>(mean);
  return 0.0f;
}

using ma_internal::truncated_within;

}  // namespace

void MA_RADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, const float* data,
               const std::uint8_t* mask, bool variances_exist, float x_centre, float y_centre,
               float spacing, int method, int max_bins, float* radii, float* profile,
               float* bin_variances, float* weights, int& status) {
  constexpr const char* kPos = "Subroutine MA_RADIAL V0.5";
  if (st_bad_entry(status, kPos)) return;
  if (max_bins < 1) return st_set(status, kMaBase + 1, kPos);
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (method != 0 && method != 1) return st_set(status, kMaBase + 17, kPos);
  // Written as a negated comparison so that NaN is refused too.
  if (!(spacing > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  try {
    BinSums sums(max_bins);
    // This limit keeps both methods inside the arrays. With 10 bins a radius of 9.4 goes to bin 10
    // under METHOD 0, and to bins 9 and 10 under METHOD 1.
    const double limit = max_bins - 0.5;
    for (int y = ystrelm; y <= yendelm; ++y) {
      const double dy = double{y_centre} - y_axis[y - 1];
      for (int x = xstrelm; x <= xendelm; ++x) {
        const std::size_t k = ma_index(x, y, xmaxdat);
        if (mask != nullptr && (mask[k] & 1u) != 0) continue;
        const double dx = double{x_centre} - x_axis[x - 1];
        // Radius in units of bins, not of the axes.
        const double r = std::sqrt(dx * dx + dy * dy) / spacing;
        // The negated test also drops elements whose radius is NaN.
        if (!(r < limit)) continue;
        const double v = data[k];
        if (method == 0) {
          sums.add(static_cast<int>(r), 1.0, v);
        } else {
          // Bin b (1-based) has its centre at b - 0.5; the element lies
          // between the centres of bins b - 1 and b, a fraction f past the first.
          const int b = static_cast<int>(r + 0.5) + 1;
          // A radius of 2.3 gives b = 3 and f = 0.8: bin 2, centred at 1.5, takes 0.2 and bin 3,
          // centred at 2.5, takes 0.8.
          const double f = r + 1.5 - b;
          // Within half a bin of the centre there is no earlier bin, so that share is dropped: a
          // radius of 0.2 adds only 0.7 to bin 1.
          if (b > 1) sums.add(b - 2, 1.0 - f, v);
          sums.add(b - 1, f, v);
        }
      }
    }
    for (int b = 0; b < max_bins; ++b) {
      const double w = sums.weight[b];
      // Bins with a summed weight of 0.01 or less report a mean of 0, though their true weight is
      // still returned.
      const double mean = w > 0.01 ? sums.value[b] / w : 0.0;
      profile[b] = static_cast<float>(mean);
      weights[b] = static_cast<float>(w);
      if (variances_exist) bin_variances[b] = bin_variance(w, sums.square[b], mean);
      radii[b] = (b + 1) * spacing - 0.5f * spacing;
    }
  } catch (const std::bad_alloc&) {
    // The sums are allocated before any output is written, so the outputs are unchanged here.
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}

void MA_PROJECTION(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const float* /*variances*/, float x_pixsize, float y_pixsize,
                   const float* x_corners, const float* y_corners, float /*unused*/,
                   bool variances_exist, float bin_size, int max_points, bool& truncated,
                   int& num_points, float* positions, float* profile, float* bin_variances,
                   float* weights, int& status) {
  constexpr const char* kPos = "Subroutine MA_PROJECTION V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || max_points < 1) return st_set(status, kMaBase + 1, kPos);
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (!(bin_size > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  // Five points are needed, because edge k is read as running from point k to point k + 1.
  const float* px = x_corners;
  const float* py = y_corners;

  // Bins along the line from corner 1 to corner 2.
  const double length =
      std::hypot((double{px[1]} - px[0]) * x_pixsize, (double{py[1]} - py[0]) * y_pixsize);
  // A length of 10 with bins of 4 gives 3 bins, the last only partly on the line; a length of 8
  // also gives 3.
  const double wanted = std::floor(length / bin_size) + 1.0;
  // The negated test counts a NaN length as truncated, so only a number that fits is converted to
  // an integer below.
  truncated = !(wanted <= max_points);
  const int bins = truncated ? max_points : static_cast<int>(wanted);
  if (truncated) {
    IO_WRITE("WARNING: There is not enough room for the whole of the required", status);
    IO_WRITE("         projection. The end of the projection will be truncated.", status);
  }

  try {
    BinSums sums(bins);
    const float y_low = std::min({py[0], py[1], py[2], py[3]});
    const float y_high = std::max({py[0], py[1], py[2], py[3]});
    const int first_row = truncated_within(y_low, ystrelm, yendelm + 1);
    const int last_row = truncated_within(std::trunc(y_high) + 1.0, ystrelm - 1, yendelm);
    const int num_rows = last_row - first_row + 1;
    // With corners 1 and 2 equal the row loop is skipped; the length is then 0, and a single bin
    // of weight 0 is returned.
    const bool has_line = px[0] != px[1] || py[0] != py[1];

    // A disc of the area of a pixel of the mean size, and its diameter in bins.
    const double pixel_radius = std::sqrt(0.3183099) * (double{x_pixsize} + y_pixsize) * 0.5;
    // Serves to scale the weights, so that a pixel whose disc lies wholly on the bins contributes
    // a total of 1.
    const double disc_bins = pixel_radius * 2.0 / bin_size;

    // Edge table: gradient and intercept of each edge from point k to k + 1.
    enum class Edge { kUnusable, kVertical, kSloped };
    Edge kind[4];
    double gradient[4] = {}, intercept[4] = {};
    // Sorts out beforehand the edges for which the gradient would divide by zero: those of no
    // length and the vertical ones.
    for (int k = 0; k < 4; ++k) {
      if (px[k] == px[k + 1] && py[k] == py[k + 1]) {
        kind[k] = Edge::kUnusable;
      } else if (px[k] == px[k + 1]) {
        kind[k] = Edge::kVertical;
      } else {
        kind[k] = Edge::kSloped;
        gradient[k] = (double{py[k + 1]} - py[k]) / (double{px[k + 1]} - px[k]);
        intercept[k] = py[k] - gradient[k] * px[k];
      }
    }

    for (int j = first_row; has_line && j <= last_row; ++j) {
      // The span of the quadrilateral on this row.
      const double yr = j - 0.5;
      // Starts as an empty span, with LEFT beyond RIGHT, so a row that no edge crosses is passed
      // over.
      double left = xendelm + 1.0, right = -1.0;
      const auto widen = [&](double x) {
        left = std::min(left, x);
        right = std::max(right, x);
      };
      for (int k = 0; k < 4; ++k) {
        const double ya = py[k], yb = py[k + 1];
        // Accepts edges running in either direction in Y. A corner exactly on the row is found by
        // both its edges, which does no harm because the span only keeps the extremes.
        if (!((ya <= yr && yr <= yb) || (yb <= yr && yr <= ya))) continue;
        const double xa = px[k], xb = px[k + 1];
        double crossing;
        if (kind[k] == Edge::kUnusable) {
          continue;
        } else if (kind[k] == Edge::kVertical) {
          crossing = xa;
        } else if (std::fabs(gradient[k]) > 1.0e-4) {
          // Solves the edge's line for X. Gradients of 1.0E-4 or less do not come here, as
          // dividing by them would magnify rounding errors.
          crossing = (yr - intercept[k]) / gradient[k];
        } else {
          if (std::fabs(yr - intercept[k]) <= 1.0e-4) {  // the edge runs along the row
            widen(xa);
            widen(xb);
          }
          continue;
        }
        if (crossing >= std::min(xa, xb) && crossing <= std::max(xa, xb)) widen(crossing);
      }

      if (left <= right) {
        // Column i has its centre at i - 0.5. A left crossing at 2.3 starts at column 3, centre
        // 2.5, and one at 2.6 starts at column 4, centre 3.5.
        const int first_column = std::max<double>(xstrelm, std::trunc(left + 0.5) + 1.0);
        const int last_column = std::min<double>(xendelm, std::trunc(right + 0.5) + 1.0);
        for (int i = first_column; i <= last_column; ++i) {
          // XF and YF receive the foot of the perpendicular from the pixel's centre to the line
          // through corners 1 and 2.
          float xf = 0.0f, yf = 0.0f;
          MA_PERINTERSECT(px[0], py[0], px[1], py[1], i - 0.5f, static_cast<float>(yr), xf, yf,
                          status);
          const double distance =
              std::hypot((double{xf} - px[0]) * x_pixsize, (double{yf} - py[0]) * y_pixsize);
          // The stretch of the line that the disc covers, in bins from corner 1.
          const double lo = (distance - pixel_radius) / bin_size;
          const double hi = (distance + pixel_radius) / bin_size;
          if (!(lo < bins && hi > 0.0)) continue;  // no bin reached (or NaN)
          // First and last bin, INT() + 1; a start before bin 1 gives 0 (bins
          // below 1 are skipped) and an end beyond the last bin gives bins + 1.
          const int b1 = lo <= -1.0 ? 0 : static_cast<int>(lo) + 1;
          const int b2 = truncated_within(hi, 0, bins) + 1;
          const double v = data[ma_index(i, j, xmaxdat)];
          for (int b = std::max(b1, 1); b <= std::min(b2, bins); ++b) {
            // The weight is the length of the stretch inside the bin. From 1.6 to 3.2, bins 2, 3
            // and 4 get 0.4, 1 and 0.2; divided by the disc's 1.6 bins these become 0.25, 0.625
            // and 0.125, which add up to 1.
            double w = b == b1 ? b - lo : (b == b2 ? hi - (b - 1) : 1.0);
            // The cap handles a disc that fits within one bin: from 1.2 to 1.6 the first-bin rule
            // gives 0.8, which over 0.4 is 2, and the pixel must count once.
            w = std::min(w / disc_bins, 1.0);
            sums.add(b - 1, w, v);
          }
        }
      }

      const int treated = j - first_row + 1;
      if (treated % 200 == 0) {
        char line[80];
        std::snprintf(line, sizeof line, "INFO: Number of rows treated = %6d (%3d%%)", treated,
                      static_cast<int>(treated * 100.0f / num_rows));
        IO_WRITE(line, status);
      }
    }

    num_points = bins;
    for (int b = 0; b < bins; ++b) {
      const double w = sums.weight[b];
      // Any weight above 0 gives a mean here, whereas the variance of a bin stays 0 up to a weight
      // of 0.01.
      const double mean = w > 0.0 ? sums.value[b] / w : 0.0;
      profile[b] = static_cast<float>(mean);
      weights[b] = static_cast<float>(w);
      if (variances_exist) bin_variances[b] = bin_variance(w, sums.square[b], mean);
      // Bin centres in units of bins from corner 1, not in metres: 0.5, 1.5 and so on.
      positions[b] = b + 0.5f;
    }
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}
