// Template Gaussians, whole-pixel correlation search and fine-grid hill climb.
#include "ma_centre.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "internal/ma_limits.h"
#include "io.h"
#include "ma_region.h"
#include "ma_shapes.h"

namespace {

using ma_internal::truncated_within;

// The checks shared by the two searches: codes 1, 2, 5, 6.
bool bad_search(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                int txmax, int tymax, int nx, int ny, int& status, const char* position) {
  if (ma_bad_region_in(xmaxdat, ymaxdat, txmax, tymax, xstrelm, ystrelm, xendelm, yendelm, status,
                       position))
    return true;
  // The upper limit keeps the template offsets 0 to NX - 1 within one declared row, so a row walk
  // cannot run on into the next row.
  if (nx < 1 || nx > txmax) {
    st_set(status, kMaBase + 5, position);
    return true;
  }
  if (ny < 1 || ny > tymax) {
    st_set(status, kMaBase + 6, position);
    return true;
  }
  return false;
}

// Pixel holding the fine-grid cell Q (1-based, may be 0 or negative).
int pixel_of_cell(long q, int s) {
  // C++ division truncates towards zero, so negative values are rounded away from zero by hand to
  // give a floor. With S = 3, cells 1 to 3 give pixel 1, cells -2 to 0 give pixel 0 and cell -3
  // gives pixel -1. Plain division would put cell 0 in pixel 1.
  const long zero_based = q - 1;
  return static_cast<int>((zero_based >= 0 ? zero_based / s : -((-zero_based + s - 1) / s)) + 1);
}

}  // namespace

void MA_2GAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  float h, float x_centre, float y_centre, float sigma1, float sigma2, float angle,
                  float n, int mode, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_2GAUSSIAN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_shape_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;
  // The negated comparisons also reject NaN.
  if (!(sigma1 > 0.0f) || !(sigma2 > 0.0f) || !(n > 0.0f))
    return st_set(status, kMaBase + 21, kPos);
  if (mode != 0 && mode != 1 && mode != 9) return st_set(status, kMaBase + 17, kPos);
  const double reach = double{std::max(sigma1, sigma2)} * n;
  // The pixel INT(c) + 1 holding pixel coordinate c, limited to 0..END + 1.
  const auto pixel = [](double c, int end) { return truncated_within(c, -1, end) + 1; };
  // The limits of 0 and END + 1 make a shape wholly outside the region come out as an empty span,
  // first above last, which returns below without touching ARRAY. With centre 10 and reach 3 the
  // columns are 8 to 14.
  const int x_first = std::max({xstrelm, 1, pixel(x_centre - reach, xendelm)});
  const int x_last = std::min(xendelm, pixel(x_centre + reach, xendelm));
  const int y_first = std::max({ystrelm, 1, pixel(y_centre - reach, yendelm)});
  const int y_last = std::min(yendelm, pixel(y_centre + reach, yendelm));
  if (x_first > x_last || y_first > y_last) return;
  try {
    // Pixel-centre coordinates of the columns and rows.
    std::vector<float> xs(x_last), ys(y_last);
    // Entry i belongs to pixel i + 1, so pixel 8 has coordinate 7.5. The tables start at pixel 1
    // even when the block starts further in.
    for (int i = 0; i < x_last; ++i) xs[i] = static_cast<float>(i) + 0.5f;
    for (int j = 0; j < y_last; ++j) ys[j] = static_cast<float>(j) + 0.5f;
    ma_add_gaussian_block(xmaxdat, xs.data(), ys.data(), x_first, x_last, y_first, y_last, h,
                          x_centre, y_centre, sigma1, sigma2, angle, n, mode, array);
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
}

void MA_CENTRE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* data, int txmax, int tymax, int nx, int ny, const float* templ,
               int x_from, int y_from, int x_to, int y_to, int& best_x, int& best_y, int& status) {
  constexpr const char* kPos = "Subroutine MA_CENTRE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_search(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, txmax, tymax, nx, ny, status,
                 kPos))
    return;
  // The low start lets a negative sum win. A position whose template misses the region entirely
  // sums to 0 and so beats negative sums.
  double best = -1.7e38;
  for (int y0 = y_from; y0 <= y_to; ++y0) {
    const long top = static_cast<long>(y0) - ny / 2;  // image row of template row 1
    // Clipping the rows here, and the columns below, keeps both the image and the template indices
    // in range without a test per element. With NY = 7 and Y0 = 10, TOP is 7 and the rows are 7 to
    // 13.
    const int row_first = static_cast<int>(std::max<long>(top, ystrelm));
    const int row_last = static_cast<int>(std::min<long>(top + ny - 1, yendelm));
    for (int x0 = x_from; x0 <= x_to; ++x0) {
      const long left = static_cast<long>(x0) - nx / 2;
      const int column_first = static_cast<int>(std::max<long>(left, xstrelm));
      const int column_last = static_cast<int>(std::min<long>(left + nx - 1, xendelm));
      double sum = 0.0;
      for (int yy = row_first; yy <= row_last; ++yy) {
        const float* image = &data[ma_index(1, yy, xmaxdat)];
        const float* t = &templ[ma_index(1, static_cast<int>(yy - top + 1), txmax)];
        for (int xx = column_first; xx <= column_last; ++xx)
          sum += double{t[xx - left]} * image[xx - 1];
      }
      // A NaN sum fails this comparison, so its position is never chosen.
      if (sum > best) {
        best = sum;
        best_x = x0;
        best_y = y0;
      }
    }
  }
}

void MA_BESTCENTRE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, int txmax, int tymax, int nx, int ny, int sx, int sy,
                   const float* templ, int max_x_shift, int max_y_shift, int& x, int& y,
                   bool& found, float& best_value, int& status) {
  constexpr const char* kPos = "Subroutine MA_BESTCENTRE V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (bad_search(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, txmax, tymax, nx, ny, status,
                 kPos))
    return;
  // SX and SY are divisors in pixel_of_cell, so they are checked before any correlation is formed.
  if (sx < 1) return st_set(status, kMaBase + 17, kPos);
  if (sy < 1) return st_set(status, kMaBase + 18, kPos);

  std::vector<int> column_pixel;
  try {
    column_pixel.resize(nx);
  } catch (const std::bad_alloc&) {
    return st_set(status, kMaBase + kCodeNoMemory, kPos);
  }
  // Correlation with the template's centre element on cell (cx, cy).
  const auto correlation = [&](long cx, long cy) {
    // The column pixels depend only on CX, so they are worked out once for all template rows.
    // Neighbouring elements often share a pixel: with SX = 3 and NX = 3, CX = 5 reads pixel 2
    // three times, and CX = 6 reads pixels 2, 2 and 3.
    for (int i = 0; i < nx; ++i) column_pixel[i] = pixel_of_cell(cx - nx / 2 + i, sx);
    double sum = 0.0;
    for (int j = 0; j < ny; ++j) {
      const int py = pixel_of_cell(cy - ny / 2 + j, sy);
      // This test comes before the image pointer is formed because PY can be zero or negative near
      // the border.
      if (py < ystrelm || py > yendelm) continue;
      const float* t = &templ[ma_index(1, j + 1, txmax)];
      const float* image = &data[ma_index(1, py, xmaxdat)];
      for (int i = 0; i < nx; ++i) {
        const int px = column_pixel[i];
        if (px >= xstrelm && px <= xendelm) sum += double{t[i]} * image[px - 1];
      }
    }
    return sum;
  };

  // The shift limits are measured from this starting cell, not along the path taken.
  const int x0 = x, y0 = y;
  found = true;
  double best = -1.7e38;
  // Offsets 0, 1, 2 stand for a shift of -1, 0, +1 cell.
  int x_low = 0, x_high = 2, y_low = 0, y_high = 2;
  for (;;) {
    // Offset 1, 1 means no move, and it stands unless a neighbour beats BEST. BEST carries over
    // between passes, so every move raises it and the climb cannot circle. It ends on a local
    // maximum, which need not be the largest sum within the shift limits.
    int chosen_x = 1, chosen_y = 1;
    for (int dy = y_low; dy <= y_high; ++dy)
      for (int dx = x_low; dx <= x_high; ++dx) {
        const double sum =
            correlation(static_cast<long>(x) + dx - 1, static_cast<long>(y) + dy - 1);
        if (sum > best) {
          best = sum;
          chosen_x = dx;
          chosen_y = dy;
        }
      }
    best_value = static_cast<float>(best);
    if (chosen_x == 1 && chosen_y == 1) break;
    x += chosen_x - 1;
    y += chosen_y - 1;
    // A shift equal to the limit is still allowed. With a limit of 2 the third cell away ends the
    // climb, and X, Y and BEST_VALUE then describe that cell.
    if (std::abs(x - x0) > max_x_shift || std::abs(y - y0) > max_y_shift) {
      found = false;
      break;
    }
    // After a step along X only, the cells of the column left behind and of
    // the one stepped into have been seen: only the next column is new.
    x_low = 0, x_high = 2, y_low = 0, y_high = 2;
    // Leaving out cells already seen cannot change the choice, since none of their sums exceeds
    // BEST. After a step from (5, 5) to (6, 5), columns 5 and 6 are known for rows 4 to 6 and only
    // column 7 is evaluated. A step that changes Y goes back to all nine cells.
    if (chosen_y == 1) {
      if (chosen_x == 2) x_low = 2;
      if (chosen_x == 0) x_high = 0;
    }
  }
}
