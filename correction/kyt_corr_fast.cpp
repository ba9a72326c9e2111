// Distortion correction with a look-up table.
#include "kyt_corr_fast.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "internal/kyt_correction_common.h"
#include "io.h"
#include "ma.h"

using kyt_correction::fixed_text;
using kyt_correction::int_text;

namespace {

// Adds the contributions of input row Y to the output rows J0..J1.
inline void add_row(int y, int xs, int xe, int j0, int j1, int oxs, int oxe, int xmax_lut,
                    const std::int8_t* x_shifts, const std::int8_t* y_shifts,
                    const std::uint8_t* fractions, float overload_value, const float* row,
                    int xmaxdat, float* data_out) {
  // Each input pixel is spread over a 3 x 3 output block whose first corner is the pixel's
  // position plus its two shifts: x = 10 with a shift of -2 feeds columns 8 to 10. The nine
  // weights are in 255ths, so the sums built here are 255 times too large until the caller scales
  // them.
  for (int x = xs; x <= xe; ++x) {
    const std::size_t at = ma_index(x, y, xmax_lut);
    const int oy = y + y_shifts[at];
    // Rows outside J0..J1 must stay untouched, because another thread may be adding to them at the
    // same time.
    if (oy > j1 || oy + 2 < j0) continue;
    const int ox = x + x_shifts[at];
    const std::uint8_t* f = fractions + 9 * at;
    const float v = row[x - 1];
    // An overloaded pixel is not shared out: every output pixel it touches gets its full value.
    // With v = 65535 and a weight of 51, an ordinary share would end as 13107, but here 65535 is
    // added.
    const bool full = v >= overload_value;
    if (!full && oy >= j0 && oy + 2 <= j1 && ox >= oxs && ox + 2 <= oxe && std::isfinite(v)) {
      // A whole block inside: a zero fraction adds exactly nothing to a
      // finite value, so the nine sums need no test.
      float* out = data_out + ma_index(ox, oy, xmaxdat);
      for (int r = 0; r < 3; ++r, out += xmaxdat)
        for (int c = 0; c < 3; ++c) out[c] += static_cast<float>(f[3 * r + c]) * v;
      continue;
    }
    const float v255 = v * 255.0f;
    // The block is clipped to the band and the output region. With oy = 15 and j0 = 16 the loop
    // starts at row 16, which uses the second row of weights.
    const int r0 = std::max(oy, j0), r1 = std::min(oy + 2, j1);
    const int c0 = std::max(ox, oxs), c1 = std::min(ox + 2, oxe);
    for (int j = r0; j <= r1; ++j) {
      const std::uint8_t* fr = f + 3 * (j - oy);
      float* out = data_out + ma_index(1, j, xmaxdat);
      for (int i = c0; i <= c1; ++i) {
        const std::uint8_t w = fr[i - ox];
        // This test is needed for overloaded pixels, which would otherwise be added in full where
        // they have no share, and for infinities, since zero times infinity is NaN.
        if (w == 0) continue;
        out[i - 1] += full ? v255 : static_cast<float>(w) * v;
      }
    }
  }
}

}  // namespace

// Adds to data_out without clearing or scaling it, so the caller must zero the array beforehand
// and divide by 255 afterwards. Input and output share the row length xmaxdat.
void KYT_CORR_FASTC(int xmax_lut, int ymax_lut, const std::int8_t* x_shifts,
                    const std::int8_t* y_shifts, const std::uint8_t* fractions,
                    float overload_value, int xmaxdat, int ymaxdat, int xs, int ys, int xe,
                    int ye, const float* data, int oxs, int oys, int oxe, int oye,
                    float* data_out) {
  // The table's arrays are never read outside their dimensions.
  xs = std::max(xs, 1), ys = std::max(ys, 1);
  xe = std::min({xe, xmax_lut, xmaxdat}), ye = std::min({ye, ymax_lut, ymaxdat});
  oxs = std::max(oxs, 1), oys = std::max(oys, 1);
  oxe = std::min(oxe, xmaxdat), oye = std::min(oye, ymaxdat);
  if (xs > xe || ys > ye || oxs > oxe || oys > oye) return;
  // The product is formed in 64 bits so that large regions cannot overflow an int. Regions up to
  // 256 x 256 pixels run on one thread.
  const bool parallel = static_cast<long long>(xe - xs + 1) * (ye - ys + 1) > 65536;
  int threads = 1;
#ifdef _OPENMP
  if (parallel) threads = omp_get_max_threads();
#endif
  // Input row y reaches the output rows from y + its smallest Y shift to y
  // + its largest + 2.  Each band of output rows takes, in the sequential
  // order, the rows whose reach meets it; one band when there is one thread.
  std::vector<int> reach;
  if (threads > 1) {
    try {
      reach.resize(2 * static_cast<std::size_t>(ye - ys + 1));
    } catch (const std::bad_alloc&) {
      // Without room for the reach table the work falls back to a single band, which never reads
      // it.
      threads = 1;
    }
  }
  if (threads > 1) {
#pragma omp parallel for schedule(static)
    for (int y = ys; y <= ye; ++y) {
      const std::int8_t* row = y_shifts + ma_index(xs, y, xmax_lut);
      const auto [low, high] = std::minmax_element(row, row + (xe - xs + 1));
      // For y = 10 with shifts from -1 to 2 the pair is 9 and 14.
      reach[2 * static_cast<std::size_t>(y - ys)] = y + *low;
      reach[2 * static_cast<std::size_t>(y - ys) + 1] = y + *high + 2;
    }
  }
  const int rows = oye - oys + 1;
  // Several bands per thread even out the load, with at least 16 rows in each. For 2048 rows and 8
  // threads, 2048 / 64 + 1 gives 33 rows a band and 63 bands, the last one shorter.
  const int band_rows = threads > 1 ? std::max(16, rows / (8 * threads) + 1) : rows;
  const int bands = (rows + band_rows - 1) / band_rows;
#pragma omp parallel for schedule(dynamic, 1) if (threads > 1)
  // Bands own disjoint output rows, so no locking is needed. Each band takes the input rows in
  // ascending order, so the additions to an output pixel keep the same order whatever the number
  // of threads.
  for (int band = 0; band < bands; ++band) {
    const int j0 = oys + band * band_rows;
    const int j1 = std::min(j0 + band_rows - 1, oye);
    for (int y = ys; y <= ye; ++y) {
      if (threads > 1 && (reach[2 * static_cast<std::size_t>(y - ys) + 1] < j0 ||
                          reach[2 * static_cast<std::size_t>(y - ys)] > j1))
        continue;
      add_row(y, xs, xe, j0, j1, oxs, oxe, xmax_lut, x_shifts, y_shifts, fractions,
              overload_value, data + ma_index(1, y, xmaxdat), xmaxdat, data_out);
    }
  }
}

void KYT_CORR_FAST(bool graphical, float x_pixel_size, float y_pixel_size, int xmax_lut,
                   int ymax_lut, int xnum_lut, int ynum_lut, const std::int8_t* x_shifts,
                   const std::int8_t* y_shifts, const std::uint8_t* fractions, int xmaxdat,
                   int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, float& overload_value,
                   float* x_axis_out, float* y_axis_out, float* data_out, int& xstrout,
                   int& ystrout, int& xendout, int& yendout, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CORR_FAST V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || xmax_lut < 1) {
    *IO_CONSOLE.out << "xmaxdat, xmax_lut = " << int_text(xmaxdat, 6) << int_text(xmax_lut, 6)
                    << '\n';
    return st_set(status, kKytBase + 1, kPos);
  }
  if (ymaxdat < 1 || ymax_lut < 1) return st_set(status, kKytBase + 2, kPos);
  // The region must be non-empty and lie inside the data arrays; reaching beyond the look-up table
  // is only warned about further down.
  if (xendelm > xmaxdat || xstrelm < 1 || xstrelm > xendelm)
    return st_set(status, kKytBase + 5, kPos);
  if (yendelm > ymaxdat || ystrelm < 1 || ystrelm > yendelm)
    return st_set(status, kKytBase + 6, kPos);

  kyt_correction::write_pixel_dimensions(x_pixel_size, y_pixel_size, status);
  kyt_correction::ask_overload_value(!graphical, overload_value, status);
  // A failure up to here returns before the output arrays and output region are written.
  if (status != kStatusGood) return;

  // The table covers pixels 1..XNUM_LUT by 1..YNUM_LUT (within its arrays).
  const int x_table = std::min(xnum_lut, xmax_lut), y_table = std::min(ynum_lut, ymax_lut);
  if (xendelm > x_table || yendelm > y_table) {
    IO_WRITE("WARNING: The region of interest extends beyond the look-up table; the", status);
    IO_WRITE("         pixels outside the table are ignored.", status);
  }

  // The output region is the whole array, since shifts can carry pixels outside the input region.
  xstrout = 1;
  ystrout = 1;
  xendout = xmaxdat;
  yendout = ymaxdat;
  // Clearing must come first because the correction accumulates into data_out; pixels that nothing
  // reaches stay 0.
  MA_RVALUE(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 0.0f, data_out, status);
  float time0 = 0.0f, cpu0 = 0.0f, time1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(time0, cpu0, status);
  KYT_CORR_FASTC(xmax_lut, ymax_lut, x_shifts, y_shifts, fractions, overload_value, xmaxdat,
                 ymaxdat, xstrelm, ystrelm, std::min(xendelm, x_table),
                 std::min(yendelm, y_table), data, 1, 1, xmaxdat, ymaxdat, data_out);
  IO_TIMES(time1, cpu1, status);
  // Brings the weights back to fractions: a pixel of 100 with weights 51 and 204 has added 5100
  // and 20400, which become 20 and 80.
  MA_RCMULT(xmaxdat, ymaxdat, 1, 1, xmaxdat, ymaxdat, 1.0f / 255.0f, data_out, status);
  IO_WRITE("INFO: Time for correction = " + fixed_text(time1 - time0, 12, 2) + " seconds",
           status);
  IO_WRITE("INFO: CPU Time for correction = " + fixed_text(cpu1 - cpu0, 12, 2) + " seconds",
           status);
  kyt_correction::extend_axis(x_axis, xendelm, xmaxdat, x_axis_out);
  kyt_correction::extend_axis(y_axis, yendelm, ymaxdat, y_axis_out);
  if (!graphical) kyt_correction::write_memory_note(status);
}
