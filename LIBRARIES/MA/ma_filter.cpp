// Median, convolution, top-hat and circularly symmetric function.
#include "ma_filter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "internal/ma_median_kernels.h"
#include "io.h"
#include "ma_region.h"

namespace {

// Regions of at least this many elements are shared among threads.
constexpr std::int64_t kParallelElements = 1 << 14;

std::int64_t region_size(int xstrelm, int ystrelm, int xendelm, int yendelm) {
  return static_cast<std::int64_t>(xendelm - xstrelm + 1) * (yendelm - ystrelm + 1);
}

int max_threads() {
#ifdef _OPENMP
  return omp_get_max_threads();
#else
  return 1;
#endif
}

int thread_number() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

// One output row of the median filter.  The sorted window list (SORTED, with
// XPOS the column of each value) is updated column by column: the column
// leaving the window is removed by closing up the list, the entering column
// is sorted (selection sort) and merged in from the top end.
void median_row(int xmaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                int yendelm, int xsize, int ysize, int y, float* column, float* sorted, int* xpos,
                float* out_row) {
  const int y0 = std::max(ystrelm, y - (ysize - 1) / 2);
  const int y1 = std::min(yendelm, y + ysize / 2);
  const int r = y1 - y0 + 1;
  int n = 0;
  auto load = [&](int col) {
    for (int k = 0; k < r; ++k) column[k] = data[ma_index(col, y0 + k, xmaxdat)];
    for (int i = 0; i < r - 1; ++i) {
      int smallest = i;
      for (int k = i + 1; k < r; ++k)
        if (column[k] < column[smallest]) smallest = k;
      if (smallest != i) std::swap(column[i], column[smallest]);
    }
    // Merge from the top end, the list value winning ties; written without
    // branches on the comparison, which is unpredictable.
    int i = n - 1, j = r - 1, k = n + r - 1;
    while (j >= 0) {
      const int li = i >= 0 ? i : 0;
      const bool from_list = i >= 0 && sorted[li] >= column[j];
      sorted[k] = from_list ? sorted[li] : column[j];
      xpos[k] = from_list ? xpos[li] : col;
      i -= from_list;
      j -= !from_list;
      --k;
    }
    n += r;
  };
  auto remove = [&](int col) {
    int kept = 0;
    for (int i = 0; i < n; ++i) {  // without branches: the test is unpredictable
      sorted[kept] = sorted[i];
      xpos[kept] = xpos[i];
      kept += xpos[i] != col;
    }
    n = kept;
  };
  for (int col = xstrelm; col <= std::min(xendelm, xstrelm + xsize / 2 - 1); ++col) load(col);
  for (int x = xstrelm; x <= xendelm; ++x) {
    const int leaving = x - (xsize - 1) / 2 - 1;
    if (leaving >= xstrelm) remove(leaving);
    const int entering = x + xsize / 2;
    if (entering <= xendelm) load(entering);
    const int h = n / 2;
    out_row[x - 1] = (n % 2 == 0) ? (sorted[h - 1] + sorted[h]) * 0.5f : sorted[h];
  }
}

// The median at (X, Y) of the window clipped to the region, from the
// window's values sorted: what median_row gives there.
float median_at(int xmaxdat, const float* data, int xstrelm, int ystrelm, int xendelm,
                int yendelm, int xsize, int ysize, int x, int y, float* work) {
  int n = 0;
  for (int yy = std::max(ystrelm, y - (ysize - 1) / 2); yy <= std::min(yendelm, y + ysize / 2); ++yy)
    for (int xx = std::max(xstrelm, x - (xsize - 1) / 2); xx <= std::min(xendelm, x + xsize / 2);
         ++xx) {
      const float v = data[ma_index(xx, yy, xmaxdat)];
      int k = n++;
      for (; k > 0 && v < work[k - 1]; --k) work[k] = work[k - 1];
      work[k] = v;
    }
  const int h = n / 2;
  return (n % 2 == 0) ? (work[h - 1] + work[h]) * 0.5f : work[h];
}

// The 3 x 3 or 5 x 5 (SIZE) median of a region at least SIZE by SIZE: the
// interior by the column kernels, the edge rows and columns from their
// clipped windows.
void median_small(int size, int xmaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xmaxout, float* out, bool parallel) {
  const int n = xendelm - xstrelm + 1;
  const int h = size / 2;
#pragma omp parallel if (parallel)
  {
    // Work rows of this thread's own, made once (not per pixel or row).
    std::vector<float> work(static_cast<std::size_t>(size) * static_cast<std::size_t>(n));
    float* s[5];
    for (int r = 0; r < size; ++r) s[r] = work.data() + static_cast<std::size_t>(r) * n;
    float window[25];
    // Rows are handed out a few at a time: a thread that shares its core
    // with other work then holds up no more than a few rows.
#pragma omp for schedule(dynamic, 8)
    for (int y = ystrelm; y <= yendelm; ++y) {
      float* out_row = out + ma_index(1, y, xmaxout);
      auto clipped = [&](int x) {
        out_row[x - 1] = median_at(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, size, size,
                                   x, y, window);
      };
      if (y - h < ystrelm || y + h > yendelm) {
        for (int x = xstrelm; x <= xendelm; ++x) clipped(x);
        continue;
      }
      const float* rows[5];
      for (int r = 0; r < size; ++r) rows[r] = data + ma_index(xstrelm, y - h + r, xmaxdat);
      if (size == 3) {
        ma_median::median3x3_row(rows[0], rows[1], rows[2], n, s[0], s[1], s[2],
                                 out_row + (xstrelm - 1));
      } else if (n >= ma_median::kLanes + 4) {
        ma_median::sort_columns5(rows, n, s);
        ma_median::median5x5_row(s, n, out_row + (xstrelm - 1));
      } else {
        // A run too short for the lanes.
        for (int x = xstrelm + h; x <= xendelm - h; ++x) clipped(x);
      }
      for (int x = xstrelm; x < xstrelm + h; ++x) clipped(x);
      for (int x = xendelm - h + 1; x <= xendelm; ++x) clipped(x);
    }
  }
}

// The checks of the top-hat filters (codes 1, 2, 5, 6, 17, 18).
bool bad_tophat_arguments(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                          int yendelm, int xbox, int ybox, int xmaxout, int ymaxout, int& status,
                          const char* position) {
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm, status,
                     position))
    return true;
  if (xbox < 1 || ybox < 1) {
    st_set(status, kMaBase + (xbox < 1 ? 17 : 18), position);
    return true;
  }
  return false;
}

}  // namespace

void MA_MEDFILTER(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xsize, int ysize, int maxsort, int maxcolumn,
                  int xmaxout, int ymaxout, float* column, float* sorted, int* xpos, float* out,
                  int& status) {
  constexpr const char* kPos = "Subroutine MA_MEDFILTER V0.3";
  if (st_bad_entry(status, "Subroutine MA_MEDIANFILTER V0.3")) return;
  if (maxcolumn < 1 || maxsort < 1) return st_set(status, kMaBase + 1, kPos);
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm, status,
                     kPos))
    return;
  if (xsize < 1) return st_set(status, kMaBase + 17, kPos);
  if (ysize < 1) return st_set(status, kMaBase + 18, kPos);
  const std::int64_t window = static_cast<std::int64_t>(xsize) * ysize;
  if (maxsort < window) return st_set(status, kMaBase + 5, kPos);
  if (maxcolumn < ysize) return st_set(status, kMaBase + 37, kPos);

  // Rows are independent: with several threads each takes work arrays of its
  // own; without them (or without the memory) the caller's serve.
  // Each thread's work arrays start on a cache line of their own: for small
  // windows they are only a few dozen bytes, and shared lines would make the
  // threads stall each other.
  const int threads = max_threads();
  if ((xsize == 3 || xsize == 5) && ysize == xsize && xendelm - xstrelm + 1 >= xsize &&
      yendelm - ystrelm + 1 >= ysize) {
    median_small(xsize, xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xmaxout, out,
                 threads > 1 && region_size(xstrelm, ystrelm, xendelm, yendelm) >= kParallelElements);
    return;
  }
  constexpr std::size_t kLine = 64 / sizeof(float);
  const std::size_t float_stride = (static_cast<std::size_t>(window + ysize) + kLine - 1) / kLine * kLine;
  const std::size_t int_stride = (static_cast<std::size_t>(window) + kLine - 1) / kLine * kLine;
  std::vector<float> thread_floats;
  std::vector<int> thread_ints;
  bool parallel = threads > 1 && region_size(xstrelm, ystrelm, xendelm, yendelm) >= kParallelElements;
  if (parallel) {
    try {
      thread_floats.resize(static_cast<std::size_t>(threads) * float_stride);
      thread_ints.resize(static_cast<std::size_t>(threads) * int_stride);
    } catch (const std::bad_alloc&) {
      parallel = false;
    }
  }
  if (!parallel) {
    for (int y = ystrelm; y <= yendelm; ++y)
      median_row(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xsize, ysize, y, column,
                 sorted, xpos, out + ma_index(1, y, xmaxout));
    return;
  }
#pragma omp parallel for schedule(dynamic, 4)
  for (int y = ystrelm; y <= yendelm; ++y) {
    const std::size_t t = static_cast<std::size_t>(thread_number());
    float* own_sorted = thread_floats.data() + t * float_stride;
    float* own_column = own_sorted + window;
    int* own_xpos = thread_ints.data() + t * int_stride;
    median_row(xmaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xsize, ysize, y, own_column,
               own_sorted, own_xpos, out + ma_index(1, y, xmaxout));
  }
}

void MA_SCONVOLUTION(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                     int xendelm, int yendelm, int xmaxcoeff, int ymaxcoeff, int xnumcoeff,
                     int ynumcoeff, const float* coefficients, int xmaxout, int ymaxout,
                     float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_SCONVOLUTION V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxcoeff < 1 || xmaxdat < 1 || xmaxout < 1) return st_set(status, kMaBase + 1, kPos);
  if (ymaxcoeff < 1 || ymaxdat < 1 || ymaxout < 1) return st_set(status, kMaBase + 2, kPos);
  if (ma_bad_region2(xmaxdat, ymaxdat, xmaxout, ymaxout, xstrelm, ystrelm, xendelm, yendelm, status,
                     kPos))
    return;
  // A kernel larger than its declared array would be read past its end.
  if (xnumcoeff < 1 || xnumcoeff > xmaxcoeff) return st_set(status, kMaBase + 17, kPos);
  if (ynumcoeff < 1 || ynumcoeff > ymaxcoeff) return st_set(status, kMaBase + 18, kPos);
  const int dx = (xnumcoeff - 1) / 2;
  const int dy = (ynumcoeff - 1) / 2;
#pragma omp parallel for schedule(dynamic, 8) \
    if (region_size(xstrelm, ystrelm, xendelm, yendelm) >= kParallelElements)
  for (int y = ystrelm; y <= yendelm; ++y) {
    float* out_row = out + ma_index(1, y, xmaxout);
    for (int x = xstrelm; x <= xendelm; ++x) out_row[x - 1] = 0.0f;
    for (int j = 1; j <= ynumcoeff; ++j) {
      const int yy = y - dy + j - 1;
      if (yy < ystrelm || yy > yendelm) continue;
      const float* in_row = data + ma_index(1, yy, xmaxdat);
      const float* coef_row = coefficients + ma_index(1, j, xmaxcoeff);
      for (int i = 1; i <= xnumcoeff; ++i) {
        const float cij = coef_row[i - 1];
        const int shift = -dx + i - 1;
        // Columns x whose term x + shift lies inside the region.
        const int x0 = std::max(xstrelm, xstrelm - shift);
        const int x1 = std::min(xendelm, xendelm - shift);
        for (int x = x0; x <= x1; ++x) out_row[x - 1] += cij * in_row[x + shift - 1];
      }
    }
  }
}

void MA_TOPHATCON(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int xbox, int ybox, bool average, int xmaxout,
                  int ymaxout, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_TOPHATCON V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_tophat_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox,
                           xmaxout, ymaxout, status, kPos))
    return;
  std::vector<float> work;
  try {
    work.resize(static_cast<std::size_t>(xendelm));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  MA_TOPHAT2CON(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox, average,
                xendelm, xmaxout, ymaxout, work.data(), out, status);
}

void MA_TOPHAT2CON(int xmaxdat, int ymaxdat, const float* data, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, int xbox, int ybox, bool average, int maxwork,
                   int xmaxout, int ymaxout, float* work, float* out, int& status) {
  constexpr const char* kPos = "Subroutine MA_TOPHAT2CON V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (bad_tophat_arguments(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, xbox, ybox,
                           xmaxout, ymaxout, status, kPos))
    return;
  if (maxwork < xendelm) return st_set(status, kMaBase + 37, kPos);
  const int lx = (xbox - 1) / 2, hx = xbox / 2;
  const int ly = (ybox - 1) / 2, hy = ybox / 2;
  auto row = [&](int y) { return data + ma_index(1, y, xmaxdat); };
  // Column sums over the rows YSTRELM .. YSTRELM + hy - 1 (within the region).
  int rows = 0;
  for (int x = xstrelm; x <= xendelm; ++x) work[x - 1] = 0.0f;
  for (int y = ystrelm; y <= std::min(yendelm, ystrelm + hy - 1); ++y) {
    for (int x = xstrelm; x <= xendelm; ++x) work[x - 1] += row(y)[x - 1];
    ++rows;
  }
  for (int y = ystrelm; y <= yendelm; ++y) {
    const int leaving = y - ly - 1;
    if (leaving >= ystrelm) {
      for (int x = xstrelm; x <= xendelm; ++x) work[x - 1] -= row(leaving)[x - 1];
      --rows;
    }
    const int entering = y + hy;
    if (entering <= yendelm) {
      for (int x = xstrelm; x <= xendelm; ++x) work[x - 1] += row(entering)[x - 1];
      ++rows;
    }
    float* out_row = out + ma_index(1, y, xmaxout);
    float sum = 0.0f;
    for (int x = xstrelm; x <= std::min(xendelm, xstrelm + hx); ++x) sum += work[x - 1];
    out_row[xstrelm - 1] = sum;
    for (int x = xstrelm + 1; x <= xendelm; ++x) {
      if (x - lx - 1 >= xstrelm) sum -= work[x - lx - 2];
      if (x + hx <= xendelm) sum += work[x + hx - 1];
      out_row[x - 1] = sum;
    }
    if (average)
      for (int x = xstrelm; x <= xendelm; ++x) {
        const int columns = std::min(x + hx, xendelm) - std::max(x - lx, xstrelm) + 1;
        out_row[x - 1] /= static_cast<float>(rows * columns);
      }
  }
}

void MA_SYMFUN(float step, int maxprofile, int numprofile, const float* profile, float xcentre,
               float ycentre, int mode, float xfactor, float yfactor, int xmaxdat, int ymaxdat,
               int xstrelm, int ystrelm, int xendelm, int yendelm, float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_SYMFUN V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (maxprofile < 1) return st_set(status, kMaBase + 1, kPos);
  if (ma_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  if (mode < 0 || mode > 1) return st_set(status, kMaBase + 17, kPos);
  // The profile values used must lie in the profile array.
  if (numprofile < 1 || numprofile > maxprofile) return st_set(status, kMaBase + 5, kPos);
  auto p = [&](int k) { return profile[k - 1]; };
  const double last = numprofile;
#pragma omp parallel for if (region_size(xstrelm, ystrelm, xendelm, yendelm) >= kParallelElements)
  for (int y = ystrelm; y <= yendelm; ++y) {
    float* data_row = data + ma_index(1, y, xmaxdat);
    const float ddy = (ycentre - (static_cast<float>(y) - 0.5f)) * yfactor;
    for (int x = xstrelm; x <= xendelm; ++x) {
      const float ddx = (xcentre - (static_cast<float>(x) - 0.5f)) * xfactor;
      const float u = std::sqrt(ddx * ddx + ddy * ddy) / step;
      float value;
      if (mode == 0) {
        // k = nint(u) + 1, compared as a real so that huge or undefined
        // distances take the last element instead of overflowing.
        const double k = std::round(static_cast<double>(u)) + 1.0;
        if (k <= 1.0)
          value = p(1);
        else if (!(k < last))
          value = p(numprofile);
        else
          value = p(static_cast<int>(k));
      } else {
        const double k = std::floor(static_cast<double>(u) + 0.5) + 1.0;
        if (k <= 1.0) {
          value = p(1);
        } else if (!(k <= last)) {
          value = p(numprofile);
        } else {
          const int ki = static_cast<int>(k);
          const float f = u + 1.5f - static_cast<float>(ki);
          value = (1.0f - f) * p(ki - 1) + f * p(ki);
        }
      }
      data_row[x - 1] += value;
    }
  }
}
