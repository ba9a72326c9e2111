// Autocorrelation and power spectrum (see kyt_fourier.h).
#include "kyt_fourier.h"

#include <utility>
#include <vector>

#include "internal/kyt_worker_support.h"
#include "io.h"
#include "ma.h"

namespace {

// n & (n - 1) clears the lowest set bit: 8 & 7 = 0 passes, 6 & 5 = 4 does not. Zero would pass
// that test, hence n > 0. A size of 1 is accepted, so the code below must handle single rows and
// columns.
bool power_of_two(int n) { return n > 0 && (n & (n - 1)) == 0; }

bool centre_answer = true;  // AUTOCORRELATION's "CENTRE OUTPUT", kept for the run

void write_size(int nx, int ny, int& status) {
  IO_WRITE("INFO: Number of elements in the ADR = " + kyt_fmt_i(nx, 10) + ", " +
               kyt_fmt_i(ny, 10),
           status);
}

// The memory's description after a result of NX by NY.
struct MemoryResult {
  // References to the caller's variables, filled by position in a braced list: the order of these
  // members must match the lists in both commands.
  bool& defined;
  int &nx, &ny, &xs, &ys, &xe, &ye;
  float *xaxis, *yaxis;
  std::string &title, &xlabel, &ylabel, &zlabel;
  // Describes the result but computes none of it, so it is called after the data are complete. The
  // axis arrays must have room for N_X and N_Y values.
  void describe(int n_x, int n_y, const char* t, const char* xl, const char* yl,
                const char* zl) {
    nx = xe = n_x;
    ny = ye = n_y;
    xs = ys = 1;
    // The centre of element i lies at i - 0.5: element 1 at 0.5, element 8 at 7.5.
    for (int i = 1; i <= n_x; ++i) xaxis[i - 1] = static_cast<float>(i) - 0.5f;
    for (int j = 1; j <= n_y; ++j) yaxis[j - 1] = static_cast<float>(j) - 0.5f;
    title = t;
    xlabel = xl;
    ylabel = yl;
    zlabel = zl;
    defined = true;
  }
};

// Moves the zero shift of an NX by NY result at (1, 1) of DATA to
// (NX div 2 + 1, NY div 2 + 1): a circular shift by half of each size, its
// own inverse for sizes that are powers of two, done by exchanges.
void centre_result(int xmaxdat, int nx, int ny, float* data) {
  const int hx = nx / 2, hy = ny / 2;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The partner half a size away in each direction, wrapped round; for a size of 1 the half is
      // 0 and that coordinate stays.
      const int pi = (i + hx) % nx, pj = (j + hy) % ny;
      // Each pair is met twice, once from either end. Swapping only towards the higher index does
      // it once; a second swap would undo the first. In a 4 x 4 result index 0 swaps with 10, and
      // at 10 nothing happens.
      if (pj * nx + pi > j * nx + i)
        std::swap(data[ma_index(i + 1, j + 1, xmaxdat)], data[ma_index(pi + 1, pj + 1, xmaxdat)]);
    }
}

float power(float re, float im) { return re * re + im * im; }

// Turns the half-complex 2-D spectrum left by MA_2DFRFFT in the first NX by
// NY elements of DATA into |F(kx, ky)|^2 at (kx + 1, ky + 1), in place.
// WORK holds 2 NY reals.
void spectrum_to_power(int xmaxdat, int nx, int ny, float* data, float* work) {
  auto at = [&](int x, int y) -> float& { return data[ma_index(x, y, xmaxdat)]; };
  // The column is copied first because the powers are written over the values still to be read.
  if (nx == 1) {
    // One column: the 1-D layout down the column.
    for (int j = 0; j < ny; ++j) work[j] = at(1, j + 1);
    // With a single element there is no work[1], so the half-frequency term must not be read.
    if (ny == 1) {
      at(1, 1) = work[0] * work[0];
      return;
    }
    // The zero and half frequencies are purely real and share the first two places; the others
    // follow as real and imaginary pairs.
    at(1, 1) = work[0] * work[0];
    at(1, ny / 2 + 1) = work[1] * work[1];
    // The input was real, so frequencies k and -k have the same power. For ny = 8, k = 1 reads
    // work[2] and work[3] and fills rows 2 and 8.
    for (int k = 1; k < ny / 2; ++k) {
      const float p = power(work[2 * k], work[2 * k + 1]);
      at(1, k + 1) = p;
      at(1, ny - k + 1) = p;
    }
    return;
  }
  const int hx = nx / 2;
  // Columns 1 and 2 hold kx = 0 and kx = NX/2 packed together. They are saved before the loops
  // below overwrite column 2.
  float* c1 = work;
  float* c2 = work + ny;
  for (int j = 1; j <= ny; ++j) {
    // Once these are saved, the rows can be packed in place with kx ascending: kx writes column kx
    // + 1 and reads 2 kx + 1 and 2 kx + 2, always further right. For nx = 8, columns 3 to 8 become
    // 2 to 4.
    c1[j - 1] = at(1, j);
    c2[j - 1] = at(2, j);
  }
  // The positive X frequencies to the front of every row.
  for (int j = 1; j <= ny; ++j)
    for (int kx = 1; kx < hx; ++kx) at(kx + 1, j) = power(at(2 * kx + 1, j), at(2 * kx + 2, j));
  // The negative ones from the row of the opposite Y frequency.
  for (int j = 1; j <= ny; ++j) {
    // Row 1 (ky = 0) is its own opposite; for ny = 8, row 2 pairs with row 8 and row 5 with
    // itself.
    const int opposite = (ny - (j - 1)) % ny + 1;
    // For real input F(-kx, ky) is the conjugate of F(kx, -ky), so the powers are equal. Sources
    // end at column hx and targets begin at hx + 2, so no source is overwritten.
    for (int m = 1; m < hx; ++m) at(nx - m + 1, j) = at(m + 1, opposite);
  }
  // kx = 0 and kx = NX/2 from the first two columns.
  if (ny == 1) {
    // A single row has no Y packing: c1[0] is the zero frequency and c2[0] the half frequency,
    // both real.
    at(1, 1) = c1[0] * c1[0];
    at(hx + 1, 1) = c2[0] * c2[0];
    return;
  }
  const int hy = ny / 2;
  // The four points where each frequency is zero or half the size are real, so one square is
  // enough.
  at(1, 1) = c1[0] * c1[0];
  at(1, hy + 1) = c2[0] * c2[0];
  at(hx + 1, 1) = c1[hy] * c1[hy];
  at(hx + 1, hy + 1) = c2[hy] * c2[hy];
  // For kx = 0 the real and imaginary parts lie in rows ky + 1 of the saved columns, for kx = NX/2
  // in the rows counted from the far end. With ny = 8 these are rows 2 to 4 and 8 to 6.
  for (int ky = 1; ky < hy; ++ky) {
    const float p0 = power(c1[ky], c2[ky]);
    const float ph = power(c1[ny - ky], c2[ny - ky]);
    at(1, ky + 1) = p0;
    at(1, ny - ky + 1) = p0;
    at(hx + 1, ky + 1) = ph;
    at(hx + 1, ny - ky + 1) = ph;
  }
}

}  // namespace

void KYT_AUTOCORRELATION(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                         int xendelm, int yendelm, const float* xaxis, const float* yaxis,
                         const float* data, bool& memory_defined, int& mxnumdat, int& mynumdat,
                         int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                         float* mxaxis, float* myaxis, float* mdata, std::string& mtitle,
                         std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                         int& status) {
  constexpr const char* kPos = "Subroutine KYT_AUTOCORRELATION V0.1";
  (void)gui, (void)xaxis, (void)yaxis;
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  IO_WRITE("", status);
  IO_WRITE("NOTE: At present only circular autocorrelation is offered, and", status);
  IO_WRITE("      this is restricted to numbers of elements which are powers", status);
  IO_WRITE("      of two in length. This restriction may be removed in a", status);
  IO_WRITE("      future version.", status);
  const int nx = r.width(), ny = r.height();
  // Refused before anything is copied, so the memory keeps its contents.
  if (!power_of_two(nx) || !power_of_two(ny)) {
    IO_WRITE("WARNING: The array sizes must be powers of two in size.", status);
    write_size(nx, ny, status);
    return;
  }
  kyt_ask_yes_no(false, "CENTRE OUTPUT", {"\"YES\" to move zero point to centre of output"},
                 "Enter \"YES\" or \"NO\"", centre_answer, status);
  // The ROI is moved to element (1, 1) of the memory, where the transform and the centring expect
  // it; the current data are only read.
  MA_RMOVE(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, xmaxdat, ymaxdat, 1, 1, mdata,
           status);
  MA_AUTOCORRELATION(false, xmaxdat, ymaxdat, nx, ny, ny, mdata, status);
  if (status != kStatusGood) return;
  // For 8 elements the zero shift moves from element 1 to element 5.
  if (centre_answer) centre_result(xmaxdat, nx, ny, mdata);
  MemoryResult{memory_defined, mxnumdat, mynumdat, mxstrelm, mystrelm, mxendelm, myendelm,
               mxaxis,         myaxis,   mtitle,   mxlabel,  mylabel,  mzlabel}
      .describe(nx, ny, "Autocorrelation Function", "X-direction", "Y-direction",
                "Autocorrelation");
}

void KYT_POWERSPEC(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                   int yendelm, const float* xaxis, const float* yaxis, const float* data,
                   bool& memory_defined, int& mxnumdat, int& mynumdat, int& mxstrelm,
                   int& mystrelm, int& mxendelm, int& myendelm, float* mxaxis, float* myaxis,
                   float* mdata, std::string& mtitle, std::string& mxlabel,
                   std::string& mylabel, std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_POWERSPEC V0.1";
  (void)gui, (void)xaxis, (void)yaxis;
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  const int nx = r.width(), ny = r.height();
  if (!power_of_two(nx) || !power_of_two(ny)) {
    for (const char* direction : {"X", "Y"}) {
      // A direction whose size is suitable gets no warning; with both unsuitable, two are written.
      if (power_of_two(direction[0] == 'X' ? nx : ny)) continue;
      IO_WRITE(std::string("WARNING: The number of elements in the ADR in the ") + direction +
                   "-direction",
               status);
      IO_WRITE("         is not a power of two, which is a requirement of the", status);
      IO_WRITE("         Radix-2 FFT", status);
    }
    write_size(nx, ny, status);
    return;
  }
  MA_RMOVE(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, xmaxdat, ymaxdat, 1, 1, mdata,
           status);
  // The two exponent tables, then the work columns, in one block.
  void* block = nullptr;
  // Counted in reals: 2 NX and 2 NY for the tables, 2 NY for the work columns. The three pointers
  // below divide the block in that order.
  IO_MALLOC(static_cast<std::size_t>(2 * nx + 2 * ny + 2 * ny) * sizeof(float), block, status);
  if (status != kStatusGood) return;
  float* xtable = static_cast<float*>(block);
  float* ytable = xtable + 2 * nx;
  float* work = ytable + 2 * ny;
  // The block is new and holds no tables yet.
  bool tables_ready = false;
  MA_2DFRFFT(xmaxdat, ymaxdat, nx, ny, ny, true, tables_ready, xtable, ytable, mdata, status);
  if (status == kStatusGood) spectrum_to_power(xmaxdat, nx, ny, mdata, work);
  // A status of its own, so the release neither hides nor is affected by a failed transform. The
  // block is freed before the status test, whichever way the command ends.
  int free_status = kStatusGood;
  IO_FREE(block, free_status);
  if (status != kStatusGood) return;
  MemoryResult{memory_defined, mxnumdat, mynumdat, mxstrelm, mystrelm, mxendelm, myendelm,
               mxaxis,         myaxis,   mtitle,   mxlabel,  mylabel,  mzlabel}
      .describe(nx, ny, "Power Spectrum", "Frequencies (X)", "Frequencies (Y)", "Power");
}
