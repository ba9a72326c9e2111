// The distortion look-up table: its build from a distortion spline.
#include "kyt_sdlut.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "internal/kyt_correction_common.h"
#include "internal/kyt_triangle_area.h"
#include "io.h"
#include "ma.h"

using kyt_correction::fixed_text;
using kyt_correction::int_text;
using kyt_correction::Point;
using kyt_correction::triangle_area;

// Builds a table that says, for each detector pixel, where its content lands after distortion: a
// whole-pixel shift in X and Y and nine byte fractions over a 3 x 3 block of output pixels.
// KYT_SDLUT sizes the corner buffers and calls KYT_SDLUTSUB, which evaluates both splines at the
// pixel corners, one block of rows at a time. For each pixel, build_row splits the displaced
// outline into two triangles, re-bins them, has kyt_lut_fractions turn the shares into bytes and
// lets tighten trim the block. The table counts as defined only after a whole build with good
// status; reserve replaces the storage and leaves it undefined.
void SpatialDistortionLut::reserve(int xmax_lut, int ymax_lut, int& status) {
  constexpr const char* kPos = "Subroutine SpatialDistortionLut V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xmax_lut < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymax_lut < 1) return st_set(status, kKytBase + 2, kPos);
  try {
    const std::size_t n = static_cast<std::size_t>(xmax_lut) * static_cast<std::size_t>(ymax_lut);
    // The new arrays are complete before the swaps, so running out of memory leaves the old table
    // and its sizes as they were.
    std::vector<std::int8_t> xs(n, 0), ys(n, 0);
    std::vector<std::uint8_t> fr(9 * n, 0);
    x_shifts.swap(xs);
    y_shifts.swap(ys);
    fractions.swap(fr);
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  xmax = xmax_lut;
  ymax = ymax_lut;
  // The used size is kept within 1 and the new capacity: 2048 columns in use become 1024 when only
  // 1024 are reserved.
  xnum = std::min(std::max(xnum, 1), xmax);
  ynum = std::min(std::max(ynum, 1), ymax);
  defined = false;
}

// Both steps wrap at the ends of a byte: adding to 255 gives 0, and subtracting from 0 gives 255.
// The caller has to choose elements with room for the step.
void KYT_SDADD1(std::uint8_t& byte) { byte = static_cast<std::uint8_t>(byte + 1u); }
void KYT_SDSUB1(std::uint8_t& byte) { byte = static_cast<std::uint8_t>(byte - 1u); }

// Rounds each share to a 255th, then spreads the rounding error so that the bytes add up to 255
// again. Nine equal shares of 1/9 round to 28 each, sum 252, and the first three become 29.
void kyt_lut_fractions(const float shares[9], std::uint8_t f[9]) {
  int sum = 0;
  for (int k = 0; k < 9; ++k) {
    const float scaled = 255.0f * shares[k];
    // A negative or NaN share fails the comparison and counts as 0; one above 1 is capped, so the
    // value fits a byte.
    const long v = scaled > 0.0f ? std::lround(std::min(scaled, 255.0f)) : 0;
    f[k] = static_cast<std::uint8_t>(v);
    sum += static_cast<int>(v);
  }
  if (sum == 255) return;
  // The fractions by their real shares, largest first, the earlier first
  // among equals.
  int order[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  // The stable sort makes the choice among equal shares repeatable, so the same corners give the
  // same table.
  std::stable_sort(order, order + 9, [&](int a, int b) { return shares[a] > shares[b]; });
  const auto add = [&](std::initializer_list<int> which) {
    for (int k : which) KYT_SDADD1(f[k]);
  };
  switch (sum) {
    case 254: return add({order[0]});
    case 253: return add({order[0], order[1]});
    case 252: return add({order[0], order[1], order[2]});
    case 256: return KYT_SDSUB1(f[order[0]]);
    case 257: KYT_SDSUB1(f[order[0]]); return KYT_SDSUB1(f[order[1]]);
    case 258:
      KYT_SDSUB1(f[order[0]]);
      KYT_SDSUB1(f[order[1]]);
      return KYT_SDSUB1(f[order[2]]);
    // Larger shortfalls go to fixed places whatever their shares, so a fraction that was 0 can
    // become 1 here.
    case 251: return add({0, 1, 3, 4});
    case 250: return add({0, 1, 3, 4, 5});
    default: break;
  }
  if (sum >= 246 && sum < 255) {
    // Only sums 246 to 249 get this far, as 250 to 254 returned above: a sum of 247 adds one to
    // the first eight fractions.
    for (int k = 0; k < 255 - sum; ++k) KYT_SDADD1(f[k]);
  } else if (sum > 255) {
    // One from each non-zero fraction in order until the excess is gone.
    for (int excess = sum - 255; excess > 0;)
      for (int k = 0; k < 9 && excess > 0; ++k)
        if (f[k] != 0) KYT_SDSUB1(f[k]), --excess;
  } else if (sum == 0) {
    // Nothing was re-binned: stored as a collapsed pixel.
    std::fill(f, f + 9, std::uint8_t{0});
    f[4] = 255;
  } else {
    // Triangles were dropped: the rest goes to the largest fraction.
    f[order[0]] = static_cast<std::uint8_t>(f[order[0]] + (255 - sum));
  }
}

namespace {

constexpr const char* kBuildPos = "Subroutine KYT_SDLUTSUB V0.4";

// INT(V) less 1 for negative V (so -2.0 gives -3), saturated far outside
// the byte range so that an extreme or non-finite value never overflows.
int block_origin(float v) {
  constexpr float kFar = 1.0e9f;
  // The negated comparison also catches NaN, which would otherwise reach the conversion to int.
  if (!(v > -kFar)) return -1000000000;
  if (!(v < kFar)) return 1000000000;
  const int t = static_cast<int>(v);
  // The conversion truncates towards zero, so 2.7 gives 2 and -0.4 needs the extra step to -1. A
  // whole negative value starts one column early, and tighten can take the empty column off again.
  return v < 0.0f ? t - 1 : t;
}

// The limits are symmetric, so -128 is not stored: 130 becomes 127 and -128 becomes -127. CLAMPED
// is set but never cleared here, so one flag can serve a whole row of pixels.
std::int8_t clamp_shift(int shift, bool& clamped) {
  if (shift > 127) return clamped = true, std::int8_t{127};
  if (shift < -127) return clamped = true, std::int8_t{-127};
  return static_cast<std::int8_t>(shift);
}

// Moves the block one column left (X) or one row down (Y) while its first
// column or row is empty.
void tighten(std::int8_t& x_shift, std::int8_t& y_shift, std::uint8_t f[9]) {
  // The fractions run along X first, three to a row, so 0, 3 and 6 are the first column. At a
  // shift of 127 the block stays put, since one more would overflow the byte.
  if (f[0] == 0 && f[3] == 0 && f[6] == 0 && x_shift < 127) {
    ++x_shift;
    for (int r = 0; r < 9; r += 3) f[r] = f[r + 1], f[r + 1] = f[r + 2], f[r + 2] = 0;
  }
  if (f[0] == 0 && f[1] == 0 && f[2] == 0 && y_shift < 127) {
    ++y_shift;
    for (int c = 0; c < 3; ++c) f[c] = f[c + 3], f[c + 3] = f[c + 6], f[c + 6] = 0;
  }
}

// What one row of the build gathers for the closing messages.
struct RowTally {
  // Each row has a tally of its own, so rows built in parallel share no counter.
  int x_ignored = 0, y_ignored = 0;
  bool x_clamped = false, y_clamped = false;
  int status = kStatusGood;
};

// Builds pixel row Y from corner rows L (lower edge) and L + 1 of the block.
void build_row(int y, int l, int w, int xmax_lut, int xnum_lut, const float* corner_dx,
               const float* corner_dy, std::int8_t* x_shifts, std::int8_t* y_shifts,
               std::uint8_t* fractions, RowTally& tally) {
  // Corner rows are W elements apart, although the table needs only XNUM_LUT + 1 of them.
  const float* dx0 = corner_dx + static_cast<std::size_t>(l - 1) * w;
  const float* dy0 = corner_dy + static_cast<std::size_t>(l - 1) * w;
  const float* dx1 = dx0 + w;
  const float* dy1 = dy0 + w;
  for (int x = 1; x <= xnum_lut; ++x) {
    // The corners are measured from the pixel's own undistorted lower left corner, so without
    // distortion they are (0,0), (1,0), (0,1) and (1,1). Neighbouring pixels read the same stored
    // corners, so their outlines meet without gaps.
    const Point bl{dx0[x - 1], dy0[x - 1]};
    const Point br{1.0f + dx0[x], dy0[x]};
    const Point tl{dx1[x - 1], 1.0f + dy1[x - 1]};
    const Point tr{1.0f + dx1[x], 1.0f + dy1[x]};
    // The two triangles share the diagonal from BR to TL and together make up the displaced pixel.
    const float a1 = triangle_area(bl, br, tl);
    const float a2 = triangle_area(tr, br, tl);
    // The block starts at the smallest corner: a uniform X displacement of 2.25 gives IX = 2, and
    // the pixel then covers 0.25 to 1.25 inside the block.
    const int ix = block_origin(std::min({bl.x, br.x, tl.x, tr.x}));
    const int iy = block_origin(std::min({bl.y, br.y, tl.y, tr.y}));
    const std::size_t at = ma_index(x, y, xmax_lut);
    std::int8_t x_shift = clamp_shift(ix, tally.x_clamped);
    std::int8_t y_shift = clamp_shift(iy, tally.y_clamped);
    std::uint8_t* f = fractions + 9 * at;
    // An outline with almost no area would make the division below blow up. Its full weight goes
    // to the centre, which tighten then moves to element 0 while raising both shifts by one, so
    // the target pixel stays the same unless a shift is already at 127.
    if (a1 + a2 <= 1.0e-6f) {
      std::fill(f, f + 9, std::uint8_t{0});
      f[4] = 255;
    } else {
      float shares[9] = {};
      // The offsets use the unclamped origin, so the fractions stay right within the block even
      // where the stored shift was limited.
      const float ox = static_cast<float>(ix), oy = static_cast<float>(iy);
      // Dividing by the joint area makes the shares of both triangles add up to about 1 when
      // neither is ignored.
      const float value = 1.0f / (a1 + a2);
      MA_TRIREBIN(bl.x - ox, bl.y - oy, br.x - ox, br.y - oy, tl.x - ox, tl.y - oy, value, a1,
                  3, 3, 1, 1, 3, 3, tally.x_ignored, tally.y_ignored, shares, tally.status);
      MA_TRIREBIN(tr.x - ox, tr.y - oy, br.x - ox, br.y - oy, tl.x - ox, tl.y - oy, value, a2,
                  3, 3, 1, 1, 3, 3, tally.x_ignored, tally.y_ignored, shares, tally.status);
      kyt_lut_fractions(shares, f);
    }
    tighten(x_shift, y_shift, f);
    x_shifts[at] = x_shift;
    y_shifts[at] = y_shift;
  }
}

void clamp_warning(const char* axis, int& status) {
  IO_WRITE(std::string("WARNING: At one or more positions the ") + axis +
               "-distortion was too large to be",
           status);
  IO_WRITE("         stored in the look-up table (+-127 pixels). At these points", status);
  IO_WRITE("         the distortion is set to the maximum storable value. If this", status);
  IO_WRITE("         only affects the extremes of the detector it is probably not", status);
  IO_WRITE("         important.", status);
}

bool check_sizes(const char* pos, int xmaxdat, int ymaxdat, int xmax_lut, int ymax_lut,
                 int xnum_lut, int ynum_lut, int& status) {
  // The comma sets the status first and then returns false. The sizes are checked here before they
  // are used for allocation or indexing.
  if (xmaxdat < 1 || xmax_lut < 1) return st_set(status, kKytBase + 1, pos), false;
  if (ymaxdat < 1 || ymax_lut < 1) return st_set(status, kKytBase + 2, pos), false;
  // The axes give one value per pixel of the table.
  if (xnum_lut < 1 || xnum_lut > xmax_lut || xnum_lut > xmaxdat)
    return st_set(status, kKytBase + 5, pos), false;
  if (ynum_lut < 1 || ynum_lut > ymax_lut || ynum_lut > ymaxdat)
    return st_set(status, kKytBase + 6, pos), false;
  return true;
}

}  // namespace

// Works through the table in blocks of up to B corner rows, which keeps the corner buffers small
// whatever the height. The corner arrays are the caller's: W elements for CORNER_X, B for CORNER_Y
// and W x B for each displacement.
void KYT_SDLUTSUB(float x_start, float y_start, float x_end, float y_end,
                  const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
                  int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis, int w,
                  int b, int xmax_lut, int ymax_lut, int xnum_lut, int ynum_lut,
                  float* corner_x, float* corner_y, float* corner_dx, float* corner_dy,
                  std::int8_t* x_shifts, std::int8_t* y_shifts, std::uint8_t* fractions,
                  bool& defined, int& status) {
  (void)x_start, (void)y_start, (void)x_end, (void)y_end;
  if (st_bad_entry(status, kBuildPos)) return;
  if (!check_sizes(kBuildPos, xmaxdat, ymaxdat, xmax_lut, ymax_lut, xnum_lut, ynum_lut, status))
    return;
  if (w < xnum_lut + 1) return st_set(status, kKytBase + 5, kBuildPos);
  // Each block advances by B - 1 rows, so with B = 1 the loop would never move on.
  if (b < 2) return st_set(status, kKytBase + 6, kBuildPos);
  // From here on, every early return leaves the table marked as undefined.
  defined = false;

  // Half pixel steps; 0.5 for a table one pixel wide or high.
  const float hx = xnum_lut > 1 ? (x_axis[xnum_lut - 1] - x_axis[0]) /
                                      (2.0f * static_cast<float>(xnum_lut - 1))
                                : 0.5f;
  const float hy = ynum_lut > 1 ? (y_axis[ynum_lut - 1] - y_axis[0]) /
                                      (2.0f * static_cast<float>(ynum_lut - 1))
                                : 0.5f;
  std::vector<float> x_work, y_work;
  std::vector<int> x_intervals, y_intervals;
  std::vector<RowTally> tallies;
  try {
    // The evaluation is given four work elements for each corner position in a direction, matching
    // the 4 * (XNUM_LUT + 1) and 4 * B passed below.
    x_work.resize(4 * static_cast<std::size_t>(xnum_lut + 1));
    x_intervals.resize(static_cast<std::size_t>(xnum_lut + 1));
    y_work.resize(4 * static_cast<std::size_t>(b));
    y_intervals.resize(static_cast<std::size_t>(b));
    tallies.resize(static_cast<std::size_t>(b));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kBuildPos);
  }
  // XNUM_LUT pixels have one corner more: centres 0.5, 1.5 and 2.5 give HX = 0.5 and corners 0, 1,
  // 2 and 3.
  for (int i = 1; i <= xnum_lut; ++i) corner_x[i - 1] = x_axis[i - 1] - hx;
  corner_x[xnum_lut] = x_axis[xnum_lut - 1] + hx;

  IO_WRITE("INFO: Starting to create spatial distortion look-up table", status);
  float time0 = 0.0f, cpu0 = 0.0f;
  IO_TIMES(time0, cpu0, status);
  long long x_ignored = 0, y_ignored = 0;
  bool x_clamped = false, y_clamped = false;

  // N corner rows bound N - 1 pixel rows, and the next block computes the shared corner row again.
  // With 100 rows and B = 40 the blocks build rows 1 to 39, 40 to 78 and 79 to 100.
  for (int s = 1; s <= ynum_lut; s += b - 1) {
    const int n = std::min(ynum_lut - s + 2, b);
    for (int k = 1; k <= n - 1; ++k) corner_y[k - 1] = y_axis[s + k - 2] - hy;
    corner_y[n - 1] = y_axis[s + n - 3] + hy;
    for (int which = 0; which < 2 && status == kStatusGood; ++which) {
      const KytSplineSurface& f = which == 0 ? x_distortion : y_distortion;
      // A bicubic spline has four fewer coefficients than knots in each direction: 100 x 100 knots
      // give 96 x 96. The lower bound of 1 keeps the size passed on positive.
      const int coefficients = std::max(1, (f.num_x_knots - 4) * (f.num_y_knots - 4));
      MA_CAL_2DNCUBSPLINE(0, f.num_x_knots, f.num_x_knots, f.x_knots, f.num_y_knots,
                          f.num_y_knots, f.y_knots, coefficients, f.coefficients, w, corner_x,
                          b, corner_y, 1, 1, xnum_lut + 1, n, 4 * (xnum_lut + 1), 4 * b,
                          which == 0 ? corner_dx : corner_dy, x_work.data(), y_work.data(),
                          x_intervals.data(), y_intervals.data(), status);
    }
    if (status != kStatusGood) return;
    const int rows = n - 1;
    for (int r = 0; r < rows; ++r) tallies[static_cast<std::size_t>(r)] = RowTally{};
#pragma omp parallel for schedule(dynamic, 1) if (static_cast<long long>(rows) * xnum_lut > 20000)
    // Each row writes only its own table entries and tally and reads the corners unchanged, so the
    // rows can run in any order.
    for (int r = 0; r < rows; ++r)
      build_row(s + r, r + 1, w, xmax_lut, xnum_lut, corner_dx, corner_dy, x_shifts, y_shifts,
                fractions, tallies[static_cast<std::size_t>(r)]);
    // The tallies are merged one after the other, so the messages come in row order and a failure
    // reports the lowest failing row of the block.
    for (int r = 0; r < rows; ++r) {
      const RowTally& t = tallies[static_cast<std::size_t>(r)];
      if (t.status != kStatusGood) return st_set(status, t.status, kBuildPos);
      x_ignored += t.x_ignored;
      y_ignored += t.y_ignored;
      x_clamped = x_clamped || t.x_clamped;
      y_clamped = y_clamped || t.y_clamped;
      const int y = s + r;
      if (y % 200 == 0)
        IO_WRITE("INFO: Number of rows calculated = " + int_text(y, 6) + " (" +
                     int_text(static_cast<int>(100.0 * y / ynum_lut), 3) + "%)",
                 status);
    }
  }

  float time1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(time1, cpu1, status);
  IO_WRITE("INFO: Time for creation of LUT = " + fixed_text(time1 - time0, 12, 2) + " seconds",
           status);
  IO_WRITE("INFO: CPU Time for creation of LUT = " + fixed_text(cpu1 - cpu0, 12, 2) +
               " seconds",
           status);
  if (x_clamped) clamp_warning("X", status);
  if (y_clamped) clamp_warning("Y", status);
  const long long counts[2] = {x_ignored, y_ignored};
  for (int k = 0; k < 2; ++k) {
    if (counts[k] <= 0) continue;
    IO_WRITE("WARNING: " + int_text(counts[k], 10) +
                 " triangles have been ignored, because they require",
             status);
    IO_WRITE(std::string("         re-binning into more than three output pixels (") +
                 (k == 0 ? "X" : "Y") + "-direction).",
             status);
  }
  // Set last, and only while the status is still good after the closing messages.
  if (status == kStatusGood) defined = true;
}

void KYT_SDLUT(float x_start, float y_start, float x_end, float y_end,
               const KytSplineSurface& x_distortion, const KytSplineSurface& y_distortion,
               int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis, int xmax_lut,
               int ymax_lut, int xnum_lut, int ynum_lut, std::int8_t* x_shifts,
               std::int8_t* y_shifts, std::uint8_t* fractions, bool& defined, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SDLUT V0.4";
  if (st_bad_entry(status, kPos)) return;
  if (!check_sizes(kPos, xmaxdat, ymaxdat, xmax_lut, ymax_lut, xnum_lut, ynum_lut, status))
    return;
  constexpr int kBlockRows = 40;
  // Corner columns from the spline's valid region, never fewer than the
  // table needs (a table reserved by a load may be wider).
  const double from_region = std::isfinite(x_end) ? std::floor(x_end - 1.0e-5) + 1.0 : 1.0;
  // The limits are applied in double before the conversion, so an X_END beyond the int range
  // cannot overflow it. The small subtraction above keeps a whole number from adding a column:
  // 2048.0 gives 2048, not 2049.
  const int region_columns =
      static_cast<int>(std::min(std::max(from_region, 1.0), static_cast<double>(xmaxdat)));
  const int w = std::max(region_columns, xnum_lut) + 1;
  std::vector<float> corner_x, corner_y, corner_dx, corner_dy;
  try {
    corner_x.resize(static_cast<std::size_t>(w));
    corner_y.resize(kBlockRows);
    corner_dx.resize(static_cast<std::size_t>(w) * kBlockRows);
    corner_dy.resize(static_cast<std::size_t>(w) * kBlockRows);
  } catch (const std::bad_alloc&) {
    // KYT_SDLUTSUB, which otherwise clears the flag, is not reached on this path.
    defined = false;
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  KYT_SDLUTSUB(x_start, y_start, x_end, y_end, x_distortion, y_distortion, xmaxdat, ymaxdat,
               x_axis, y_axis, w, kBlockRows, xmax_lut, ymax_lut, xnum_lut, ynum_lut,
               corner_x.data(), corner_y.data(), corner_dx.data(), corner_dy.data(), x_shifts,
               y_shifts, fractions, defined, status);
}
