// Radial profiles corrected for spatial distortion (see kyt_sradial.h).
#include "kyt_sradial.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "internal/kyt_radial_profile.h"
#include "internal/kyt_rebin_lines.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_services.h"
#include "ma.h"

// Builds a radial profile in which each pixel is first moved to its position corrected for spatial
// distortion. KYT_SRADIAL reads the distortion splines through a service, limits the region to the
// pixels they cover, asks for the remaining values and calls KYT_CORR2_RADIAL. That function
// evaluates the X and Y displacements in blocks of rows and feeds each unmasked pixel to an
// accumulator, whose finish step supplies the axis and the number of filled bins.
// KYT_SRADIAL_STATE carries the file name and the answers from one call to the next.
KytSradialState KYT_SRADIAL_STATE;

namespace {

constexpr int kMaxKnots = 100;
// A cubic spline has four fewer coefficients than knots in each direction, so 100 by 100 knots
// need at most 96 * 96 = 9216.
constexpr int kMaxCoefficients = (kMaxKnots - 4) * (kMaxKnots - 4);

// Pads on the left to the given width: 50.0 with width 12 and 4 decimals becomes five blanks and
// "50.0000". Output longer than the buffer is cut by snprintf.
std::string fixed(double v, int width, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
  return text;
}

// One distortion spline as read from its file.
struct SplineStore {
  float x_start = 0, y_start = 0, x_end = 0, y_end = 0, spacing = 0;
  float x_pixel_size = 0, y_pixel_size = 0;
  // Numbers of knots actually read, in X and Y, first for the X displacement and then for the Y
  // displacement; the arrays below keep their full size whatever these are.
  int xnx = 0, xny = 0, ynx = 0, yny = 0;
  std::vector<float> xxk, xyk, xc, yxk, yyk, yc;
  // The arrays get their full size at once, because the reading service is handed raw pointers and
  // cannot enlarge them.
  SplineStore()
      : xxk(kMaxKnots), xyk(kMaxKnots), xc(kMaxCoefficients), yxk(kMaxKnots), yyk(kMaxKnots),
        yc(kMaxCoefficients) {}
  // The surface only points into this store, so the store has to outlive every use of it;
  // KYT_SRADIAL holds it until after the profile is made.
  KytSplineSurface x_surface() const { return {xnx, xny, xxk.data(), xyk.data(), xc.data()}; }
  KytSplineSurface y_surface() const { return {ynx, yny, yxk.data(), yyk.data(), yc.data()}; }
};

}  // namespace

void KYT_SRADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* x_axis, const float* y_axis, const float* data,
                 const std::uint8_t* mask, bool estimate_variances, float x_beam, float y_beam,
                 float tilt_rotation, float tilt_angle, float /*x_pixel_size*/,
                 float /*y_pixel_size*/, float distance, bool correct_polarisation,
                 float polarisation, int correction_type, bool equal_angle, float bin_width,
                 int nmax, int& num_filled, float* axis, float* profile, float* variances,
                 float* work, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SRADIAL V0.7";
  if (st_bad_entry(status, kPos)) return;
  if (nmax < 1) return st_set(status, kKytBase + 1, kPos);
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (KYT_SERVICES.in_spatial == nullptr) return st_set(status, kKytServiceMissing, kPos);
  // From here on an early return reports an empty profile; the refusals above leave the caller's
  // count as it was.
  num_filled = 0;

  KytSradialState& state = KYT_SRADIAL_STATE;
  std::unique_ptr<SplineStore> spline;
  try {
    spline = std::make_unique<SplineStore>();
  } catch (const std::bad_alloc&) {
    return st_set(status, kKytBase + kCodeNoMemory, kPos);
  }
  SplineStore& s = *spline;
  int return_code = 0;
  KYT_SERVICES.in_spatial(false, kMaxKnots, kMaxKnots, state.file_name, return_code, s.x_start,
                          s.y_start, s.x_end, s.y_end, s.spacing, s.x_pixel_size, s.y_pixel_size,
                          s.xnx, s.xny, s.xxk.data(), s.xyk.data(), s.xc.data(), s.ynx, s.yny,
                          s.yxk.data(), s.yyk.data(), s.yc.data(), status);
  if (status != kStatusGood) return;
  // The service can end with a good status and still have read no coefficients. That case is
  // turned into a fault here, since the knots and coefficients could not be evaluated.
  if (return_code != 0) {
    IO_WRITE("WARNING: Interpolation function coefficients have not been input", status);
    return st_set(status, kKytBase + 1005, kPos);
  }

  // These sizes come from the spline file and are the ones used for the profile; the pixel sizes
  // passed by the caller play no part. A size of 5.0e-5 m is written as 50.0000 microns.
  IO_WRITE("INFO: The corrected pixel dimension in X is " +
               fixed(s.x_pixel_size * 1.0e6, 12, 4) + " microns",
           status);
  IO_WRITE("INFO: The corrected pixel dimension in Y is " +
               fixed(s.y_pixel_size * 1.0e6, 12, 4) + " microns",
           status);
  IO_WRITE("", status);

  KytPixelRange range;
  kyt_spline_valid_pixels(s.x_start, s.y_start, s.x_end, s.y_end, xmaxdat, ymaxdat, x_axis,
                          y_axis, xstrelm, ystrelm, xendelm, yendelm, range, status);
  if (status != kStatusGood) return;

  IO_INPR(true, 0.0f, 1.7e38f, true, "OVER-LOADED PIXEL VALUE", 7,
          {"In order to avoid over-loaded pixels being re-binned and their intensity",
           "spread out to an undetermined value, you can enter a \"over-loaded\" pixel",
           "value. All input pixels which have this value or more, will cause one or",
           "more output pixels to be incremented by the value regardless of the normal",
           "proportional are re-binning algorithm. Thus over-loaded pixels in the",
           "output image can be easily identified and ignored.",
           "(This can be turned-off by entering a very large value.)"},
          1, {"Enter a real value within given range"}, state.overload_value, status);
  if (status != kStatusGood) return;
  // One more than the number of rows in the region, so a region of a single row still gives an
  // upper limit of 2. std::clamp needs its lower limit not to exceed the upper one, and a block
  // must have at least 2 rows. The clamp also brings a value kept from a taller region back into
  // the range of the prompt.
  const int most_rows = yendelm - ystrelm + 2;
  state.block_rows = std::clamp(state.block_rows, 2, most_rows);
  IO_INPI(true, 2, most_rows, true,
          "NUMBER OF ROWS OF DISTORTION FUNCTIONS TO CALCULATED IN A BLOCK", 13,
          {"For efficiencies sake many rows of the distortion functions can be calculated",
           "in one call to the NAG subroutine which performs the task. However, to store",
           "the results extra memory is required. (The memory is allocated automatically",
           "from the machines virtual memory and is de-allocated after the spatial",
           "distortion correction is finished and the storage is no longer necessary.)",
           "Thus, the value entered here choses a compromise between using more memory",
           "and taking longer to calculate all the necessary distortion values. If the",
           "machine has plenty of available memory (virtual) a larger number such as 100",
           "may be more efficient. However, if the machine is short of virtual memory",
           "e.g. you have already received an error message that memory allocated has",
           "failed, then a smaler value will be appropriate.",
           "   NOTE: Too big a number may be counter-productive as it may cause",
           "excessive page faulting."},
          1, {"Enter an integer within given range"}, state.block_rows, status);
  if (status != kStatusGood) return;
  // An empty range ends with a warning, a good status and num_filled at 0. Passed on, it would be
  // refused as a fault by the order checks in KYT_CORR2_RADIAL.
  if (range.x0 > range.x1 || range.y0 > range.y1) {
    IO_WRITE("WARNING: No pixel of the region lies inside the valid region of the spline", status);
    return;
  }

  KYT_CORR2_RADIAL(range.x0, range.y0, range.x1, range.y1, s.x_pixel_size, s.y_pixel_size,
                   s.x_surface(), s.y_surface(), xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm,
                   yendelm, x_axis, y_axis, data, mask, state.overload_value, estimate_variances,
                   x_beam, y_beam, tilt_rotation, tilt_angle, distance, correct_polarisation,
                   polarisation, correction_type, equal_angle, bin_width, nmax, num_filled,
                   state.block_rows, axis, profile, variances, work, status);
}

void KYT_CORR2_RADIAL(int xs, int ys, int xe, int ye, float spline_x_pixel_size,
                      float spline_y_pixel_size, const KytSplineSurface& x_distortion,
                      const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                      int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis,
                      const float* y_axis, const float* data, const std::uint8_t* mask,
                      float /*overload_value*/, bool estimate_variances, float x_beam,
                      float y_beam, float tilt_rotation, float tilt_angle, float distance,
                      bool correct_polarisation, float polarisation, int correction_type,
                      bool equal_angle, float bin_width, int nmax, int& num_filled,
                      int block_rows, float* axis, float* profile, float* variances,
                      float* work, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CORR2_RADIAL V0.8";
  if (st_bad_entry(status, kPos)) return;
  if (nmax < 1) return st_set(status, kKytBase + 1, kPos);
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The range to be treated must be ordered and lie inside the region; the buffer sizes and the
  // offsets below rely on this.
  if (xs < xstrelm || xs > xe || xe > xendelm) return st_set(status, kKytBase + 5, kPos);
  if (ys < ystrelm || ys > ye || ye > yendelm) return st_set(status, kKytBase + 6, kPos);
  // Consecutive blocks share a row, so a block of one row would never advance: block_last would
  // stay at y, the next row would not match it, and the offsets would run past the buffers.
  if (block_rows < 2) return st_set(status, kKytBase + 5, kPos);

  const int width = xe - xs + 1;
  // No block holds more rows than this, because n below is also limited by both block_rows and the
  // rows that are left.
  const int rows = std::min(block_rows, ye - ys + 1);
  kyt_internal::RadialProfile accumulator;
  std::vector<float> dx_block, dy_block, x_work, y_work;
  std::vector<int> x_intervals, y_intervals;
  try {
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
    dx_block.resize(cells);
    dy_block.resize(cells);
    // Four values for each column, and below for each row, as four cubic basis functions are
    // non-zero at any one point.
    x_work.resize(4 * static_cast<std::size_t>(width));
    y_work.resize(4 * static_cast<std::size_t>(rows));
    x_intervals.resize(static_cast<std::size_t>(width));
    y_intervals.resize(static_cast<std::size_t>(rows));
  } catch (const std::bad_alloc&) {
    return st_set(status, kKytBase + kCodeNoMemory, kPos);
  }
  const kyt_internal::RadialProfile::Settings settings{
      nmax,        estimate_variances,  distance,
      tilt_rotation, tilt_angle,        spline_x_pixel_size,
      spline_y_pixel_size, correct_polarisation, polarisation,
      equal_angle, bin_width, correction_type == 1};
  if (!accumulator.start(settings, profile, work, variances))
    return st_set(status, kKytBase + kCodeNoMemory, kPos);
  num_filled = 0;

  IO_WRITE("INFO: Starting to re-bin 2-D data to a 1-D profile, with correction", status);
  IO_WRITE("      for spatial distortion, this can take some time for large arrays.", status);
  float time0 = 0.0f, cpu0 = 0.0f;
  IO_TIMES(time0, cpu0, status);

  // The axis arrays start at pixel 1, so pixel xs is element xs - 1.
  const float* column_axis = x_axis + (xs - 1);
  const int num_rows = yendelm - ystrelm + 1;
  // Setting block_last to the first row makes the loop evaluate a block on its first pass.
  int block_start = ys, block_last = ys;
  for (int y = ys; y <= ye; ++y) {
    // With rows 1 to 10 and block_rows = 4 the blocks are 1-4, 4-7, 7-10 and finally 10 alone. The
    // shared row is read from the new block, at offset 0.
    if (y == block_last) {
      // A new block from this row: its first row is the last of the block
      // before, evaluated again.
      const int n = std::min(ye - y + 1, block_rows);
      const float* row_axis = y_axis + (y - 1);
      // The X and Y displacements share the work arrays, so they are evaluated one after the
      // other; a fault in the first skips the second.
      for (int which = 0; which < 2 && status == kStatusGood; ++which) {
        const KytSplineSurface& f = which == 0 ? x_distortion : y_distortion;
        // The product is 0 when a direction has just 4 knots; the minimum of 1 keeps the array
        // dimension passed on positive.
        const int coefficients = std::max(1, (f.num_x_knots - 4) * (f.num_y_knots - 4));
        MA_CAL_2DNCUBSPLINE(0, f.num_x_knots, f.num_x_knots, f.x_knots, f.num_y_knots,
                            f.num_y_knots, f.y_knots, coefficients, f.coefficients, width,
                            column_axis, rows, row_axis, 1, 1, width, n, 4 * width, 4 * rows,
                            which == 0 ? dx_block.data() : dy_block.data(), x_work.data(),
                            y_work.data(), x_intervals.data(), y_intervals.data(), status);
      }
      if (status != kStatusGood) return;
      block_start = y;
      block_last = y + n - 1;
    }
    const std::size_t row_offset =
        static_cast<std::size_t>(y - block_start) * static_cast<std::size_t>(width);
    for (int x = xs; x <= xe; ++x) {
      const std::size_t index = ma_index(x, y, xmaxdat);
      // Only the lowest bit of the mask byte excludes a pixel, and a null mask excludes none.
      if (mask != nullptr && (mask[index] & 1u) != 0) continue;
      const std::size_t cell = row_offset + static_cast<std::size_t>(x - xs);
      // The displacement is in pixels and is added to the pixel centre. For x = 101 and a
      // displacement of 0.3 the corrected position is 100.8; with the beam at 50.8 and pixels of
      // 5.0e-5 m, the accumulator gets an X distance of 0.0025 m.
      const float cx = static_cast<float>(x) - 0.5f + dx_block[cell];
      const float cy = static_cast<float>(y) - 0.5f + dy_block[cell];
      accumulator.add((cx - x_beam) * spline_x_pixel_size, (cy - y_beam) * spline_y_pixel_size,
                      data[index]);
    }
    // Progress is counted over the whole region and not just the valid range: for region rows 1 to
    // 100 and valid rows 11 to 90 it begins at 11 and ends at 90 of 100.
    const int treated = y - ystrelm + 1;
    kyt_internal::rows_progress(treated - 1, treated, num_rows, status);
  }

  float time1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(time1, cpu1, status);
  IO_WRITE("INFO: Time for operation = " + fixed(time1 - time0, 12, 2) + " seconds", status);
  // With polarisation the line on its smallest factor brings its own empty
  // line.
  if (!correct_polarisation) IO_WRITE("", status);
  // The number of filled bins is set only here, so a fault during a spline evaluation returns with
  // num_filled still 0.
  accumulator.finish(axis, num_filled, status);
}
