// Two-dimensional real Fourier transform pair and circular autocorrelation.
//
// Forward: real transforms along X of every line (HalfComplexSpectrum per
// line), then complex transforms along Y of the column pairs, all columns of a
// line moving together so the Y pass streams whole lines.  The first pair
// (X frequencies 0 and NX/2, both real along each line) goes through the Y
// pass as one complex sequence and is separated afterwards.
#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "internal/ma_fft_kernels.h"
#include "io.h"
#include "ma_fft.h"
#include "ma_region.h"

namespace {

// Work of at least this many floats is shared among threads.
constexpr std::int64_t kParallelFloats = 1 << 15;

// The checks shared by the public 2-D routines (NLINES aside).
bool bad_2d_arguments(int xmaxdat, int ymaxdat, int nx, int ny, int nlines, bool check_lines,
                      int& status, const char* position) {
  int code = 0;
  int m = 0;
  if (xmaxdat < 1)
    code = 1;
  else if (ymaxdat < 1)
    code = 2;
  else if (nx < 1 || nx > xmaxdat)
    code = 5;
  else if (check_lines && (nlines < 0 || nlines > ny))
    code = 6;
  else if (ny < 1 || ny > ymaxdat)
    code = 6;
  else {
    if (!ma_fft::is_power_of_two(nx, m)) code = 25;
    if (!ma_fft::is_power_of_two(ny, m)) code = 26;
  }
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

// The table for N points (MAXDAT the array's dimension along it), given the
// OTHER table already built for N_OTHER points: when N_OTHER is at least N,
// entry j is entry j * N_OTHER / N of OTHER; otherwise it is built.
void derived_table(int maxdat, int n, float* table, const float* other, int n_other,
                   int& status) {
  if (n_other < n) return MA_EXPNT(2 * maxdat, 2 * n, 16, table, status);
  const int ratio = n_other / n;
  for (int j = 0; j < n; ++j) {
    table[2 * j] = other[2 * j * ratio];
    table[2 * j + 1] = other[2 * j * ratio + 1];
  }
}

float& at(float* data, int x, int y, int xmaxdat) { return data[ma_index(x, y, xmaxdat)]; }

// A region one column wide: one real transform down the column.
void column_transform(int xmaxdat, int ny, bool natural, bool forward, const float* ytable,
                      float* data) {
  std::vector<float> column(ny);
  for (int y = 1; y <= ny; ++y) column[y - 1] = at(data, 1, y, xmaxdat);
  if (forward) {
    ma_fft::real_forward(column.data(), ny, ytable);
    if (!natural) ma_fft::reorder_pairs(column.data(), ny);
  } else {
    if (!natural) ma_fft::reorder_pairs(column.data(), ny);
    ma_fft::real_inverse(column.data(), ny, ytable);
  }
  for (int y = 1; y <= ny; ++y) at(data, 1, y, xmaxdat) = column[y - 1];
}

// The complex transforms along Y of the column pairs.  Whole lines move
// together, so each butterfly streams a run of columns; threads share the
// columns in fixed strips, each doing every stage for its strip, so the
// arithmetic of every value is the same whatever the number of threads.
// Lines are put in bit-reversed order after the forward pass (all columns
// when NATURAL, else columns 1 and 2 only) and back before the inverse.
void column_pass(int xmaxdat, int nx, int ny, bool natural, const float* ytable, float* data,
                 bool forward) {
  const int pairs = nx / 2;
  if (pairs < 1) return;
  const std::size_t stride = static_cast<std::size_t>(xmaxdat);
  constexpr int kStrip = 64;  // complex values per strip
  const int strips = (pairs + kStrip - 1) / kStrip;
  const bool parallel = static_cast<std::int64_t>(nx) * ny >= kParallelFloats;
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
  for (int strip = 0; strip < strips; ++strip) {
    const int first = strip * kStrip;
    const int width = std::min(kStrip, pairs - first);
    float* base = data + 2 * static_cast<std::size_t>(first);
    // Only the strip holding columns 1 and 2 is reordered when not natural.
    const int reorder = natural ? width : (first == 0 ? 1 : 0);
    if (forward) {
      ma_fft::complex_dif(base, ny, stride, width, ytable, 1, 1);
      if (reorder > 0) ma_fft::bit_reverse_points(base, ny, stride, 0, reorder);
    } else {
      if (reorder > 0) ma_fft::bit_reverse_points(base, ny, stride, 0, reorder);
      ma_fft::complex_dit(base, ny, stride, width, ytable, 1, -1);
    }
  }
}

}  // namespace

void MA_FRCLFFT(int xmaxdat, int /*ymaxdat*/, int nx, int nlines, bool natural,
                const float* xtable, float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_FRCLFFT V0.2";
  if (!ma_fft::halves_to_one(nx)) return st_set(status, kMaBase + 25, kPos);
#pragma omp parallel for if (static_cast<std::int64_t>(nx) * nlines >= kParallelFloats)
  for (int y = 1; y <= nlines; ++y) {
    float* line = data + ma_index(1, y, xmaxdat);
    ma_fft::real_forward(line, nx, xtable);
    if (!natural) ma_fft::reorder_pairs(line, nx);
  }
}

void MA_IHCLFFT(int xmaxdat, int /*ymaxdat*/, int nx, int ny, bool natural, const float* xtable,
                float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_IHCLFFT V0.2";
  if (!ma_fft::halves_to_one(nx)) return st_set(status, kMaBase + 25, kPos);
#pragma omp parallel for if (static_cast<std::int64_t>(nx) * ny >= kParallelFloats)
  for (int y = 1; y <= ny; ++y) {
    float* line = data + ma_index(1, y, xmaxdat);
    if (!natural) ma_fft::reorder_pairs(line, nx);
    ma_fft::real_inverse(line, nx, xtable);
  }
}

void MA_FROWFFT(int xmaxdat, int /*ymaxdat*/, int nx, int ny, bool natural, const float* ytable,
                float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_FROWFFT V0.1";
  if (!ma_fft::halves_to_one(nx)) return st_set(status, kMaBase + 25, kPos);
  if (!ma_fft::halves_to_one(ny)) return st_set(status, kMaBase + 26, kPos);
  column_pass(xmaxdat, nx, ny, natural, ytable, data, true);
}

void MA_IROWFFT(int xmaxdat, int /*ymaxdat*/, int nx, int ny, bool natural, const float* ytable,
                float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_IROWFFT V0.1";
  if (!ma_fft::halves_to_one(nx)) return st_set(status, kMaBase + 25, kPos);
  if (!ma_fft::halves_to_one(ny)) return st_set(status, kMaBase + 26, kPos);
  column_pass(xmaxdat, nx, ny, natural, ytable, data, false);
}

void MA_2DFRFFT(int xmaxdat, int ymaxdat, int nx, int ny, int nlines, bool natural,
                bool& tables_ready, float* xtable, float* ytable, float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DFRFFT V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_2d_arguments(xmaxdat, ymaxdat, nx, ny, nlines, true, status, kPos)) return;
  if (!tables_ready) MA_EXPNT(2 * xmaxdat, 2 * nx, 16, xtable, status);
  if (nx == 1) {
    if (ny > 1) {
      if (!tables_ready) MA_EXPNT(2 * ymaxdat, 2 * ny, 16, ytable, status);
      if (status != kStatusGood) return;
      try {
        column_transform(xmaxdat, ny, natural, true, ytable, data);
      } catch (const std::bad_alloc&) {
        return st_set(status, kMaBase + kCodeNoMemory, kPos);
      }
    }
    tables_ready = true;
    return;
  }
  MA_FRCLFFT(xmaxdat, ymaxdat, nx, nlines, natural, xtable, data, status);
  if (status != kStatusGood) return;
  if (ny > 1) {
    if (!tables_ready) derived_table(ymaxdat, ny, ytable, xtable, nx, status);
    MA_FROWFFT(xmaxdat, ymaxdat, nx, ny, natural, ytable, data, status);
    if (status != kStatusGood) return;
    // Separate the spectra of the two real columns of X frequency 0 and NX/2.
    std::swap(at(data, 1, ny / 2 + 1, xmaxdat), at(data, 2, 1, xmaxdat));
    for (int j = 1; j <= ny / 2 - 1; ++j) {
      float& ar = at(data, 1, j + 1, xmaxdat);
      float& ai = at(data, 2, j + 1, xmaxdat);
      float& br = at(data, 1, ny + 1 - j, xmaxdat);
      float& bi = at(data, 2, ny + 1 - j, xmaxdat);
      const float a_re = ar, a_im = ai, b_re = br, b_im = bi;
      ar = (a_re + b_re) * 0.5f;
      ai = (a_im - b_im) * 0.5f;
      br = (a_im + b_im) * 0.5f;
      bi = (b_re - a_re) * 0.5f;
    }
  }
  tables_ready = true;
}

void MA_2DIHFFT(int xmaxdat, int ymaxdat, int nx, int ny, bool natural, bool& tables_ready,
                float* xtable, float* ytable, float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DIHFFT V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_2d_arguments(xmaxdat, ymaxdat, nx, ny, 0, false, status, kPos)) return;
  const float scale = static_cast<float>(nx) * static_cast<float>(ny);
  if (!tables_ready) MA_EXPNT(2 * ymaxdat, 2 * ny, 16, ytable, status);
  if (status != kStatusGood) return;
  if (nx == 1) {
    if (ny > 1) {
      try {
        column_transform(xmaxdat, ny, natural, false, ytable, data);
      } catch (const std::bad_alloc&) {
        return st_set(status, kMaBase + kCodeNoMemory, kPos);
      }
      for (int y = 1; y <= ny; ++y) at(data, 1, y, xmaxdat) /= scale;
    }
    tables_ready = true;
    return;
  }
  if (ny > 1) {
    // Recombine the two real columns into one complex sequence.
    std::swap(at(data, 1, ny / 2 + 1, xmaxdat), at(data, 2, 1, xmaxdat));
    for (int j = 1; j <= ny / 2 - 1; ++j) {
      float& ar = at(data, 1, j + 1, xmaxdat);
      float& ai = at(data, 2, j + 1, xmaxdat);
      float& br = at(data, 1, ny + 1 - j, xmaxdat);
      float& bi = at(data, 2, ny + 1 - j, xmaxdat);
      const float a_re = ar, a_im = ai, b_re = br, b_im = bi;
      ar = a_re - b_im;
      ai = b_re + a_im;
      br = b_im + a_re;
      bi = b_re - a_im;
    }
    MA_IROWFFT(xmaxdat, ymaxdat, nx, ny, natural, ytable, data, status);
    if (status != kStatusGood) return;
  }
  if (!tables_ready) derived_table(xmaxdat, nx, xtable, ytable, ny, status);
  MA_IHCLFFT(xmaxdat, ymaxdat, nx, ny, natural, xtable, data, status);
  if (status != kStatusGood) return;
#pragma omp parallel for if (static_cast<std::int64_t>(nx) * ny >= kParallelFloats)
  for (int y = 1; y <= ny; ++y) {
    float* line = data + ma_index(1, y, xmaxdat);
    for (int x = 0; x < nx; ++x) line[x] /= scale;
  }
  tables_ready = true;
}

void MA_AUTOCORRELATION(bool centre, int xmaxdat, int ymaxdat, int nx, int ny, int nlines,
                        float* data, int& status) {
  constexpr const char* kPos = "Subroutine MA_AUTOCORRELATION V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (bad_2d_arguments(xmaxdat, ymaxdat, nx, ny, 0, false, status, kPos)) return;
  std::vector<float> xtable, ytable;
  try {
    xtable.resize(2 * static_cast<std::size_t>(nx));
    ytable.resize(2 * static_cast<std::size_t>(ny));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }
  bool ready = false;
  MA_2DFRFFT(xmaxdat, ymaxdat, nx, ny, nlines, true, ready, xtable.data(), ytable.data(), data,
             status);
  if (status != kStatusGood) return;

  // Squared modulus.  The purely real values are squared; every complex pair
  // becomes (re^2 + im^2, 0).
  auto square = [&](int x, int y) {
    float& v = at(data, x, y, xmaxdat);
    v = v * v;
  };
  auto modulus = [&](int x, int y) {
    float& re = at(data, x, y, xmaxdat);
    float& im = at(data, x + 1, y, xmaxdat);
    re = re * re + im * im;
    im = 0.0f;
  };
  if (nx == 1) {
    square(1, 1);
    if (ny > 1) square(1, 2);
    for (int k = 1; k < ny / 2; ++k) {
      float& re = at(data, 1, 2 * k + 1, xmaxdat);
      float& im = at(data, 1, 2 * k + 2, xmaxdat);
      re = re * re + im * im;
      im = 0.0f;
    }
  } else {
    const int half_row = ny > 1 ? ny / 2 + 1 : 1;
    square(1, 1);
    square(2, 1);
    if (ny > 1) {
      square(1, half_row);
      square(2, half_row);
    }
#pragma omp parallel for if (static_cast<std::int64_t>(nx) * ny >= kParallelFloats)
    for (int y = 1; y <= ny; ++y)
      for (int k = 1; k <= nx / 2; ++k)
        if (k > 1 || (y != 1 && y != half_row)) modulus(2 * k - 1, y);
  }
  MA_2DIHFFT(xmaxdat, ymaxdat, nx, ny, true, ready, xtable.data(), ytable.data(), data, status);
  if (status != kStatusGood) return;
  if (centre && nx > 1 && ny > 1) {
    const int hx = nx / 2, hy = ny / 2;
    for (int j = 1; j <= hy; ++j)
      for (int i = 1; i <= hx; ++i) {
        std::swap(at(data, i, j, xmaxdat), at(data, hx + i, hy + j, xmaxdat));
        std::swap(at(data, i, hy + j, xmaxdat), at(data, hx + i, j, xmaxdat));
      }
  }
}
