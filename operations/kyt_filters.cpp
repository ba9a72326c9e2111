// Smoothing and interpolation filters (see kyt_filters.h).
#include "kyt_filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "gs.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

// The answers kept for the run.
struct FilterAnswers {
  // Window sizes offered at the next MEDIAN FILTER; they are replaced once both prompts have
  // succeeded.
  int median_x = 3, median_y = 3;
  int blur_x = 2, blur_y = 2;
  bool low_pass = true;
  int type = 3;
  // Row by row, X running fastest. Types 1 to 3 write their kernel here too, so a later type 4 is
  // offered the coefficients of the last filter run.
  std::array<float, 9> coefficients{1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9,
                                    1.0f / 9, 1.0f / 9, 1.0f / 9, 1.0f / 9};
  // Unlike the other answers this one is handed to its prompt directly, without a local copy.
  float rms = 100.0f;
};
FilterAnswers kept;

// The median of ARRAY over the clipped XSIZE by YSIZE windows into OUT.
void median(int xmaxdat, int ymaxdat, const KytRoi& r, int xsize, int ysize, const float* array,
            float* out, int& status) {
  // The scratch arrays are sized for the full window; a window clipped at the ROI border needs
  // less.
  const int window = xsize * ysize;
  std::vector<float> column(static_cast<std::size_t>(ysize)),
      sorted(static_cast<std::size_t>(window));
  std::vector<int> xpos(static_cast<std::size_t>(window));
  MA_MEDFILTER(xmaxdat, ymaxdat, array, r.xs, r.ys, r.xe, r.ye, xsize, ysize, window, ysize,
               xmaxdat, ymaxdat, column.data(), sorted.data(), xpos.data(), out, status);
}

// The 3 x 3 kernels of types 1 to 3: centre, edges, corners.
void fill_kernel(bool low_pass, int type, std::array<float, 9>& c) {
  // Row type - 1, column the distance class found below. Each kernel sums to 1 over its nine
  // places, so a flat area keeps its level: type 1 gives 0.25 + 4 * 0.125 + 4 * 0.0625 = 1.
  static constexpr float kLow[3][3] = {
      {0.25f, 0.125f, 0.0625f}, {0.2f, 0.1f, 0.1f}, {1.0f / 9, 1.0f / 9, 1.0f / 9}};
  // The negative weights sharpen, yet these sums are 1 as well: 5 - 4 * 2 + 4 * 1 = 1 for type 1,
  // (19 - 8 - 4) / 7 = 1 for type 2 and 5 - 4 = 1 for type 3.
  static constexpr float kHigh[3][3] = {
      {5.0f, -2.0f, 1.0f}, {19.0f / 7, -2.0f / 7, -1.0f / 7}, {5.0f, -1.0f, 0.0f}};
  // TYPE must be 1 to 3 here; the caller sends type 4 down its own branch, as there is no fourth
  // row.
  const float* k = low_pass ? kLow[type - 1] : kHigh[type - 1];
  for (int l = 0; l < 3; ++l)
    for (int m = 0; m < 3; ++m) {
      // Counts the axes on which the place is off centre: l = 1, m = 2 gives 1 (edge), l = 0, m =
      // 2 gives 2 (corner).
      const int off = (l != 1) + (m != 1);  // 0 centre, 1 edge, 2 corner
      c[static_cast<std::size_t>(l * 3 + m)] = k[off];
    }
}

}  // namespace

void KYT_MEDIANFILTER(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, bool variances_exist, const float* data,
                      const float* variances, float* mdata, float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MEDIANFILTER V0.3";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // A kept size may come from a larger ROI, so it is cut to the range the prompt accepts: kept 9
  // with a ROI 5 wide offers 5. The cut value is what is kept afterwards if the user accepts it.
  int xsize = std::min(kept.median_x, r.width()), ysize = std::min(kept.median_y, r.height());
  const std::string error = "Enter integer within given range";
  kyt_ask_int(gui, true, 1, r.width(), "MEDIAN FILTER X-SIZE",
              {"Size of filter window in X-direction"}, error, xsize, status);
  kyt_ask_int(gui, true, 1, r.height(), "MEDIAN FILTER Y-SIZE",
              {"Size of filter window in Y-direction"}, error, ysize, status);
  // One check covers both prompts, so a failure at the second keeps neither size.
  if (status != kStatusGood) return;
  kept.median_x = xsize;
  kept.median_y = ysize;
  median(xmaxdat, ymaxdat, r, xsize, ysize, data, mdata, status);
  if (variances_exist) median(xmaxdat, ymaxdat, r, xsize, ysize, variances, mvariances, status);
}

void KYT_BLUR(bool gui, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, bool variances_exist, const float* data, const float* variances,
              float* mdata, float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_BLUR V0.3";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // The limits asked below are the array dimensions, not the ROI, so a kept size needs no cutting
  // and a window may be wider than the ROI.
  int xsize = kept.blur_x, ysize = kept.blur_y;
  const std::string error = "Number of pixels must be postive";
  kyt_ask_int(gui, true, 1, xmaxdat, "X BLUR SIZE",
              {"Number of pixels in \"top-hat\" in X-direction"}, error, xsize, status);
  kyt_ask_int(gui, true, 1, ymaxdat, "Y BLUR SIZE",
              {"Number of pixels in \"top-hat\" in Y-direction"}, error, ysize, status);
  if (status != kStatusGood) return;
  kept.blur_x = xsize;
  kept.blur_y = ysize;
  MA_TOPHATCON(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, xsize, ysize, true, xmaxdat,
               ymaxdat, mdata, status);
  if (!variances_exist) return;
  // The variance of a mean of N values is the sum of their variances over N squared. This call
  // gives the sum over N; the multiplication that follows supplies the second division. With a 2 x
  // 2 window and variances of 4 the mean is 4, and 4 * 1/4 = 1.
  MA_TOPHATCON(xmaxdat, ymaxdat, variances, r.xs, r.ys, r.xe, r.ye, xsize, ysize, true, xmaxdat,
               ymaxdat, mvariances, status);
  // The product is formed in double, so two large sizes can't overflow an int.
  MA_RCMULT(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye,
            static_cast<float>(1.0 / (static_cast<double>(xsize) * ysize)), mvariances, status);
}

void KYT_SPATIALFILTER(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, bool variances_exist, const float* data,
                       const float* variances, float* mdata, float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SPATIALFILTER V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // The prompts work on a copy; an early return leaves the kept answers as they were.
  FilterAnswers a = kept;
  kyt_ask_yes_no(false, "LOW-PASS FILTER",
                 {"\"YES\" for low-pass filtering, \"NO\" for high-pass filtering"},
                 "Enter \"YES\" or \"NO\"", a.low_pass, status);
  kyt_ask_int(false, true, 1, 4, "FILTER TYPE",
              {"Type 1 filters the least, type 3 the most: (4 =user defined)"},
              "Enter integer within given range", a.type, status);
  if (status != kStatusGood) return;
  if (a.type <= 3) {
    fill_kernel(a.low_pass, a.type, a.coefficients);
  } else {
    for (int l = 1; l <= 3; ++l)
      for (int k = 1; k <= 3; ++k) {
        // K is the X position and L the row, shown in that order: "2 3" is stored at index (3 - 1)
        // * 3 + 2 - 1 = 7.
        char kl[8];
        std::snprintf(kl, sizeof kl, "%2d%2d", k, l);
        kyt_ask_real(false, false, 0.0f, 0.0f, std::string("ENTER COEFFICIENT ") + kl,
                     {std::string("Enter value of convolution coefficient ") + kl},
                     "Enter real value", a.coefficients[static_cast<std::size_t>((l - 1) * 3 + k - 1)],
                     status);
      }
    if (status != kStatusGood) return;
  }
  // Reached only when every answer is in, so a half-entered kernel is never kept.
  kept = a;
  MA_SCONVOLUTION(xmaxdat, ymaxdat, data, r.xs, r.ys, r.xe, r.ye, 3, 3, 3, 3,
                  a.coefficients.data(), xmaxdat, ymaxdat, mdata, status);
  if (!variances_exist) return;
  // Independent errors add as the square of each coefficient times the variance. For high-pass
  // type 1 a uniform variance v becomes (25 + 4 * 4 + 4 * 1) v = 45 v.
  std::array<float, 9> squares;
  for (std::size_t i = 0; i < 9; ++i) squares[i] = a.coefficients[i] * a.coefficients[i];
  MA_SCONVOLUTION(xmaxdat, ymaxdat, variances, r.xs, r.ys, r.xe, r.ye, 3, 3, 3, 3,
                  squares.data(), xmaxdat, ymaxdat, mvariances, status);
}

void KYT_SURFACE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                 const float* data, const float* xaxis, const float* yaxis,
                 const std::string& title, const std::string& xlabel,
                 const std::string& ylabel, const std::string& zlabel, bool variances_exist,
                 bool& memory_defined, float* mdata, float* mvariances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SURFACE V0.5";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  IO_WRITE("", status);
  IO_WRITE("NOTE: The surface fitting method has been changed since Version 8.*", status);
  IO_WRITE("      (Previously polynomials were used, and now bi-cubic splines are", status);
  IO_WRITE("      used. Please examine results carefully.)", status);
  IO_WRITE("", status);
  // Tested before any drawing or asking, so that the memory is untouched when the command ends
  // here.
  if (!kyt_graphics_window_open()) {
    IO_WRITE("WARNING: The points of the surface are clicked in the graphics window,", status);
    IO_WRITE("         which is not open", status);
    // A played macro's next lines are the clicks: it ends here.
    kyt_item_refused();
    return;
  }
  GS_2DIMAGE(xmaxdat, ymaxdat, data, xaxis, yaxis, r.xs, r.ys, r.xe, r.ye, title, xlabel, ylabel,
             zlabel, status);
  IO_WRITE("INFO: Control passed to graphics window", status);
  // The capacity of the four arrays below, and the limit given to the coordinate input and the
  // spline fit; they must agree.
  constexpr int kMaxPoints = 500;
  std::vector<float> x(kMaxPoints), y(kMaxPoints), z(kMaxPoints), weights(kMaxPoints);
  int n = 0;
  const std::vector<std::string> info{"Click on X/Y coordinates, defining the surface"};
  GS_INPS_FCOORDINATES(false, true, xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, data, nullptr,
                       xaxis, yaxis, title, xlabel, ylabel, zlabel,
                       "CLICK ON COORDINATES, DEFINING THE SURFACE", 1, info, false, kMaxPoints,
                       n, x.data(), y.data(), status);
  kyt_gs_fprompt({"CONTROL RETURNED TO TERMINAL WINDOW"}, status);
  if (status != kStatusGood) return;
  for (int p = 0; p < n; ++p) {
    float px = 0.0f, py = 0.0f;
    // The clicks come in axis units and are converted to pixel coordinates to find the element
    // under them.
    MA_DC2PIXC(xmaxdat, r.xe, xaxis, x[p], px, status);
    MA_DC2PIXC(ymaxdat, r.ye, yaxis, y[p], py, status);
    // Element i spans pixel coordinates i - 1 to i, so 2.7 truncates to 2 and gives element 3.
    const int i = static_cast<int>(px) + 1, j = static_cast<int>(py) + 1;
    double sum = 0.0;
    int count = 0;
    // The block is cut at element 1 and at the upper end of the ROI; a click on element (1, 1)
    // averages four elements.
    for (int jj = std::max(j - 1, 1); jj <= std::min(j + 1, r.ye); ++jj)
      for (int ii = std::max(i - 1, 1); ii <= std::min(i + 1, r.xe); ++ii) {
        sum += data[ma_index(ii, jj, xmaxdat)];
        ++count;
      }
    // A point two or more elements past the upper end has an empty block; it gets 0.0 instead of a
    // division by zero.
    z[p] = count > 0 ? static_cast<float>(sum / count) : 0.0f;
  }
  kyt_ask_real(false, true, 0.0f, 1.7e38f, "RMS CLOSENESS OF FIT",
               {"Enter required maximum RMS discrepancy between data and fit"},
               "Enter real number", kept.rms, status);
  if (status != kStatusGood) return;
  // Starts as a failure, so the result counts only if the fit sets it to 0.
  int return_code = 1;
  float residual_sum = 0.0f;
  MA_SINTERPOLATE(0, false, kept.rms, kMaxPoints, n, x.data(), y.data(), z.data(), xmaxdat,
                  ymaxdat, r.xs, r.ys, r.xe, r.ye, xaxis, yaxis, weights.data(), return_code,
                  residual_sum, mdata, status);
  // The memory is marked defined only past this test, which also ensures that N is not zero in the
  // division below.
  if (status != kStatusGood || return_code != 0 || n < 1) return;
  memory_defined = true;
  if (variances_exist) MA_RVALUE(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, 0.0f, mvariances, status);
  // Four points with a residual sum of 36 give sqrt(36 / 4) = 3.
  IO_WRITE("INFO: Achieved RMS closeness of fit = " +
               kyt_fmt_g(std::sqrt(residual_sum / static_cast<double>(n)), 14, 7),
           status);
}
