// Distortion images (see kyt_distortion_images.h).
#include "kyt_distortion_images.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_arrays.h"
#include "ma.h"

// Each command binds a reference to its own flag here and passes it to the prompt, so the last
// answer is the next proposal and the three commands do not affect each other's defaults.
KytDistortionImagesState KYT_DISTORTION_IMAGES_STATE;

namespace {

const std::vector<std::string> kWhichHelp{
    "Enter \"YES\" for X-distortion, \"NO\" for Y-distortion "};

// True means refused, with the status set. The columns are tested first, so code 1 is reported
// when both sizes are bad.
bool bad_grid(int max_columns, int max_rows, const char* pos, int& status) {
  if (max_columns < 1) st_set(status, kKytBase + 1, pos);
  else if (max_rows < 1) st_set(status, kKytBase + 2, pos);
  else return false;
  return true;
}

std::string distortion_label(bool x) {
  return std::string(x ? "X" : "Y") + "-Distortion in pixels (Ideal - Measured)";
}

}  // namespace

// The arrays are indexed from 0 while holes count from 1: three columns give 0.5, 1.5, 2.5. The
// caller provides at least as many elements as there are columns and rows; a count of 0 writes
// nothing.
void KYT_DISPLAY1(int num_columns, int num_rows, float* x_axis, float* y_axis) {
  for (int i = 1; i <= num_columns; ++i) x_axis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= num_rows; ++j) y_axis[j - 1] = static_cast<float>(j) - 0.5f;
}

// The evaluation step of KYT_CAL_DISTORTION. The region only goes through the check; the pixels
// calculated are x0..x1 and y0..y1, which the caller has already cut down to the part where the
// spline is valid.
void KYT_CAL2_DISTORTION(bool /*unused*/, int xstrelm, int ystrelm, int xendelm, int yendelm,
                         int x0, int y0, int x1, int y1, const KytSplineSurface& surface,
                         int xmaxdat, int ymaxdat, const float* x_axis, const float* y_axis,
                         float* out, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL2_DISTORTION V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  float time0 = 0.0f, cpu0 = 0.0f;
  IO_TIMES(time0, cpu0, status);
  // Four values for each column up to x1, the number of cubic B-splines that can be non-zero at
  // one point. The lengths must agree with the 4 * x1 and 4 * y1 passed below: x1 = 100 needs 400
  // values and 100 intervals. The lower bound of 1 keeps a negative limit from turning into a huge
  // unsigned size.
  std::vector<float> x_work(4 * static_cast<std::size_t>(std::max(x1, 1)));
  std::vector<float> y_work(4 * static_cast<std::size_t>(std::max(y1, 1)));
  std::vector<int> x_intervals(static_cast<std::size_t>(std::max(x1, 1)));
  std::vector<int> y_intervals(static_cast<std::size_t>(std::max(y1, 1)));
  // A cubic spline has four coefficients fewer than knots in each direction: 12 by 10 knots make 8
  // x 6 = 48 coefficients.
  const int coefficients = std::max(1, (surface.num_x_knots - 4) * (surface.num_y_knots - 4));
  MA_CAL_2DNCUBSPLINE(1, surface.num_x_knots, surface.num_x_knots, surface.x_knots,
                      surface.num_y_knots, surface.num_y_knots, surface.y_knots, coefficients,
                      surface.coefficients, xmaxdat, x_axis, ymaxdat, y_axis, x0, y0, x1, y1,
                      4 * x1, 4 * y1, out, x_work.data(), y_work.data(), x_intervals.data(),
                      y_intervals.data(), status);
  if (status != kStatusGood) return;
  float time1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(time1, cpu1, status);
  char text[80];
  // Reports the first of the two times IO_TIMES returns; the second one is collected but not
  // printed.
  std::snprintf(text, sizeof text, "INFO: Time for calculation = %12.2f seconds",
                static_cast<double>(time1 - time0));
  IO_WRITE(text, status);
}

// Asks which distortion to use, cuts the region down to the pixels the spline covers, then
// evaluates the chosen surface into the memory. Both surfaces must be supplied, since the choice
// is made only here.
void KYT_CAL_DISTORTION(bool unused, float x_start, float y_start, float x_end, float y_end,
                        const KytSplineSurface& x_distortion,
                        const KytSplineSurface& y_distortion, int xmaxdat, int ymaxdat,
                        const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                        int xendelm, int yendelm, float* mx_axis, float* my_axis, float* mdata,
                        int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                        std::string& mtitle, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_DISTORTION V0.4 ";
  if (status != kStatusGood) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // A reference, so the choice stays as the next default even when the region is refused further
  // down.
  bool& x = KYT_DISTORTION_IMAGES_STATE.calculate_x;
  IO_INPL(true, 0, 1, true, "CALCULATE X-DISTORTION", 1, kWhichHelp, 1,
          {"Value must be within given range"}, x, status);
  if (status != kStatusGood) return;

  KytPixelRange range;
  kyt_spline_valid_pixels(x_start, y_start, x_end, y_end, xmaxdat, ymaxdat, x_axis, y_axis,
                          xstrelm, ystrelm, xendelm, yendelm, range, status);
  if (status != kStatusGood) return;
  // A region wholly outside the valid region has nothing to evaluate: that
  // is refused (the evaluation's own region fault), the memory left alone.
  if (range.x0 > range.x1 || range.y0 > range.y1) {
    IO_WRITE("WARNING: The region of interest lies wholly outside the valid region of the", status);
    IO_WRITE("         spline: nothing is calculated and the memory is unchanged.", status);
    // An empty range has its start beyond its end. The columns are tested first, so code 5 is
    // given when neither direction has a pixel left.
    return st_set(status, kKytBase + (range.x0 > range.x1 ? 5 : 6), kPos);
  }
  // The memory takes the whole region of interest, not the smaller range evaluated; pixels outside
  // the valid region therefore show whatever the memory held before.
  mxstrelm = xstrelm;
  mystrelm = ystrelm;
  mxendelm = xendelm;
  myendelm = yendelm;
  KYT_CAL2_DISTORTION(unused, xstrelm, ystrelm, xendelm, yendelm, range.x0, range.y0, range.x1,
                      range.y1, x ? x_distortion : y_distortion, xmaxdat, ymaxdat, x_axis, y_axis,
                      mdata, status);
  // Reached whatever the status of the evaluation, so the caller has to look at the status, not at
  // the title, to know whether it succeeded.
  mtitle = x ? "X-Distortion Spline Function" : "Y-Distortion Spline Function";
  // Copied from the first element and not from xstrelm, so that an axis value keeps the same index
  // as its pixel. The memory axes need room for xendelm and yendelm elements.
  std::copy(x_axis, x_axis + xendelm, mx_axis);
  std::copy(y_axis, y_axis + yendelm, my_axis);
}

void KYT_DISPLAY2DDISTORTION(int max_columns, int max_rows, int num_columns, int num_rows,
                             const float* x_distortions, const float* y_distortions,
                             int& status) {
  constexpr const char* kPos = "Subroutine KYT_DISPLAY2DDISTORTION V0.2 ";
  if (status != kStatusGood) return;
  if (bad_grid(max_columns, max_rows, kPos, status)) return;
  bool& x = KYT_DISTORTION_IMAGES_STATE.display_x;
  IO_INPL(true, 0, 1, true, "DISPLAY X-DISTORTION", 1, kWhichHelp, 1,
          {"Value must be within given range"}, x, status);
  if (status != kStatusGood) return;
  // Must come before the axes are allocated: it keeps the vector sizes positive and the image
  // inside the arrays. A missing grid gives a warning and no status code of its own.
  if (num_columns < 1 || num_rows < 1 || num_columns > max_columns || num_rows > max_rows) {
    IO_WRITE("WARNING: No grid of distortions to display", status);
    return;
  }
  // The axes live only for this drawing, so the axes of the current data and of the memory are not
  // disturbed.
  std::vector<float> x_axis(static_cast<std::size_t>(num_columns));
  std::vector<float> y_axis(static_cast<std::size_t>(num_rows));
  KYT_DISPLAY1(num_columns, num_rows, x_axis.data(), y_axis.data());
  GS_2DIMAGE(max_columns, max_rows, x ? x_distortions : y_distortions, x_axis.data(),
             y_axis.data(), 1, 1, num_columns, num_rows, x ? "2-D X-Distortion" : "2-D Y-Distortion",
             "Horizontal Peaks", "Vertical Peaks", distortion_label(x), status);
}

void KYT_DIST2MEM(int max_columns, int max_rows, int num_columns, int num_rows,
                  const float* x_distortions, const float* y_distortions, int xmaxdat,
                  int ymaxdat, int& mxnumdat, int& mynumdat, float* mx_axis, float* my_axis,
                  float* mdata, int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                  std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                  std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DIST2MEM V0.2 ";
  if (status != kStatusGood) return;
  if (bad_grid(max_columns, max_rows, kPos, status)) return;
  bool& x = KYT_DISTORTION_IMAGES_STATE.store_x;
  IO_INPL(true, 0, 1, true, "STORE X-DISTORTION IN MEMORY", 1, kWhichHelp, 1,
          {"Enter \"YES\" or \"NO\""}, x, status);
  if (status != kStatusGood) return;
  // Besides the grid's own arrays, the grid has to fit the memory, which has separate dimensions.
  if (num_columns < 1 || num_rows < 1 || num_columns > max_columns || num_rows > max_rows ||
      num_columns > xmaxdat || num_rows > ymaxdat) {
    IO_WRITE("WARNING: The grid does not fit the memory arrays: nothing is transferred", status);
    return;
  }
  // The distortion arrays and the memory may differ in row width (max_columns against xmaxdat), so
  // the region is copied with both sets of dimensions rather than as one block.
  MA_RCOPY(max_columns, max_rows, x ? x_distortions : y_distortions, 1, 1, num_columns, num_rows,
           xmaxdat, ymaxdat, mdata, status);
  // The title, labels, sizes and axes are changed only after a successful copy, so they do not
  // describe a grid that was not transferred.
  if (status != kStatusGood) return;
  mtitle = x ? "2-D X-Distortion" : "2-D Y-Distortion";
  mzlabel = distortion_label(x);
  mxlabel = "Horizontal Grid Holes";
  mylabel = "Vertical Grid Holes";
  mxnumdat = num_columns;
  mynumdat = num_rows;
  mxstrelm = 1;
  mystrelm = 1;
  mxendelm = num_columns;
  myendelm = num_rows;
  KYT_DISPLAY1(num_columns, num_rows, mx_axis, my_axis);
}
