// Calibration-grid holes: the store of the found holes and the routines that
// find them, measure their distortion, edit and list them, average their
// profile and fit the distortion spline to them.
//
// A grid image shows every hole of a calibration mask as a small bright
// peak.  FIND PEAKS (KYT_CALIBRATE2DGRID) takes three clicked holes, tracks
// the grid outwards from them by template correlation (KYT_FIND2DGRID) and
// measures each hole's distortion, ideal minus measured position on a
// perfect rotated lattice (KYT_2DDISTORTION).  KYT_KYTROGRID fits the two
// distortion surfaces of a spline (kyt_spline_file.h) to them.
//
// GridPeakArrays: four real arrays of MAX_COLUMNS x MAX_ROWS (column
// fastest); a hole is missing when its X position is at or below
// kGridMissing (its Y is then never read).  During a search the positions
// are pixel coordinates in a wrapped layout (the starting hole at (1, 1),
// the k-th column to its right at k + 1, the k-th to its left at
// MAX_COLUMNS - k + 1, rows likewise); afterwards, and for every other
// routine, natural order (column 1 the left-most, row 1 the lowest) and data
// coordinates.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kyt_corr_spatial.h"

// The missing-hole marker (the single-precision value FEFFC99E).
inline constexpr float kGridMissing = -1.7e38f;
inline bool kyt_grid_present(float x_position) { return x_position > kGridMissing; }

struct GridPeakArrays {
  int max_columns = 400;
  int max_rows = 400;
  int num_columns = 21;  // extent of the grid found
  int num_rows = 21;
  int num_peaks = 0;      // holes accepted by the last search
  int return_status = 0;  // of the last search: 0 complete, 1 too big, 2 cross incomplete
  std::vector<float> x, y, x_distortion, y_distortion;

  // Reserves the four arrays at the maxima (positions undefined).
  void reserve();
  void release();
  bool reserved() const { return !x.empty(); }
  std::size_t at(int column, int row) const;
  bool present(int column, int row) const { return kyt_grid_present(x[at(column, row)]); }
};

// The answers the grid routines keep for the run (first values before the
// first call): the search parameters of FIND PEAKS (chosen from
// `#INPUT_FORMAT` on its first call), the vignetting values, the viewing
// choice, the peak list's file name, the hole profile's size and
// over-sampling, and the residual direction.
struct KytGridSettings {
  bool search_first = true;
  int search_distance = 6;
  float detection_ratio = 0.3f;
  float width = 2.63f;
  int sub_pixels = 9;
  int progress_frequency = 200;
  bool vignetting = true;
  bool vignetting_first = true;
  float mask_thickness = 0.000255f;  // metres
  float grid_distance = 0.14f;       // metres
  float x_beam = 0.0f, y_beam = 0.0f;
  bool row_of_peaks = false;
  std::string peaks_file = "peaks.dat";
  int profile_size = 11;
  int profile_sub_pixels = 5;
  bool x_residuals = false;
};
extern KytGridSettings KYT_GRID_SETTINGS;

// The argument checks every routine given the arrays makes: code 1 maximum
// columns below 1 (or arrays not reserved at the maxima), 2 maximum rows
// below 1, 5 number of columns outside 1..maximum, 6 number of rows likewise
// (KYT base, position POS).  True when a fault was set.
bool kyt_grid_bad(const GridPeakArrays& peaks, const char* pos, int& status);

// ------------------------------------------------------------ the search

// FIND PEAKS on the data (region of interest XSTRELM..YENDELM, axes giving
// pixel centres or any increasing coordinates): clicks, search parameters,
// templates, tracking, vignetting and the distortion measurement.  The
// grid spacing (microns) and pixel sizes (metres) are asked and returned.
// PEAKS.return_status 0 means the arrays hold a complete search in natural
// order with distortions; anything else (including the user's escape at a
// click, returned as a good status) means they must not be used.
void KYT_CALIBRATE2DGRID(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, const float* data, const float* x_axis,
                         const float* y_axis, const std::string& title,
                         const std::string& xlabel, const std::string& ylabel,
                         const std::string& zlabel, int display_size, float& grid_spacing,
                         float& x_pixel_size, float& y_pixel_size, GridPeakArrays& peaks,
                         int& status);

// The three clicks (starting hole, its right and upper neighbours) on the
// middle DISPLAY_SIZE square of the region, converted to pixel coordinates.
void KYT_INITGRIDSEARCH(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, const float* data, const float* x_axis, const float* y_axis,
                        const std::string& title, const std::string& xlabel,
                        const std::string& ylabel, const std::string& zlabel, int display_size,
                        float& x_start, float& y_start, float& x_right, float& y_right,
                        float& x_up, float& y_up, int& status);

// Side of a correlation template for width W pixels and S sub-pixels:
// 1 + 2 (trunc(6 S W) / 2), at least 3.
int kyt_template_side(float width, int sub_pixels);

// A zero-sum circular Gaussian template of NX x NY (declared TXMAX x TYMAX):
// standard deviation S x W elements, centred on the middle element.
void KYT_CALTEMPLATE(int txmax, int tymax, int nx, int ny, float width, int sub_pixels,
                     float* templ, int& status);

// Corrects the found positions (pixel coordinates, natural order) for the
// shadow of off-axis mask holes; asks the mask thickness, distance and beam
// centre.
void KYT_VIGNETTING(int xstrelm, int ystrelm, int xendelm, int yendelm, GridPeakArrays& peaks,
                    int& status);

// Column and row of the found hole nearest to (X_BEAM, Y_BEAM): the first
// of the strictly smallest distance, rows outer.  Untouched when none found.
void KYT_GRIDBEAMCENTRE(float x_beam, float y_beam, const GridPeakArrays& peaks,
                        float& column, float& row, int& status);

// ------------------------------------------------------------ the tracking

// The correlation set-up shared by the tracking routines: the data with its
// region and the pixel and sub-pixel templates.
struct GridSearchImage {
  int xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm;
  const float* data;
  int pixel_side;
  const float* pixel_template;
  int sub_side;
  int sub_pixels;
  const float* sub_template;
  int search_distance;
  float detection_ratio;
};

// A full search near (X, Y) (pixel coordinates, refined in place): the best
// pixel within D, then the sub-pixel hill climb.
void KYT_FINDCENTRE(const GridSearchImage& image, int search_distance, float& x, float& y,
                    bool& found, float& max_value, int& status);

// The tracking from the three refined starting holes (pixel coordinates):
// the arms of the central cross, then the four quadrants, into PEAKS in the
// wrapped layout.  Sets return_status, num_columns, num_rows, num_peaks;
// LEFT and DOWN receive the numbers of columns left of and rows below the
// starting hole.
void KYT_FIND2DGRID(const GridSearchImage& image, float x_start, float y_start, float x_right,
                    float y_right, float x_up, float y_up, int progress_frequency,
                    float& reference, GridPeakArrays& peaks, int& left, int& down,
                    int& status);

// Re-indexes the wrapped layout into natural order and converts the
// positions to data coordinates (the distortion arrays serve as scratch).
void KYT_FINDROTATE(int xmaxdat, int ymaxdat, int xendelm, int yendelm, const float* x_axis,
                    const float* y_axis, int left, int down, GridPeakArrays& peaks,
                    int& status);

// ------------------------------------------------------ distortion measurement

// Pixel sizes (metres, out), rotation and distortions from the grid spacing
// (microns); asks the ideal pixel sizes, rotation and undistorted hole.
// With no usable row, column or adjacent pair a warning ends it with the
// pixel sizes and distortions unchanged.
void KYT_2DDISTORTION(GridPeakArrays& peaks, float grid_spacing, float& x_pixel_size,
                      float& y_pixel_size, int& status);

// Swaps measured and ideal positions: every found position moves by its
// distortion, which then changes sign.  Twice restores the arrays.
void KYT_IDEALSPACE(GridPeakArrays& peaks, int& status);

// ------------------------------------------------------------ editing

void KYT_VIEW2DPEAKS(const GridPeakArrays& peaks, int& status);
void KYT_DESTROYPEAKS(GridPeakArrays& peaks, int& status);
// Writes every grid position to a text file ("peaks.dat" first offered).
void KYT_SAVE2DPEAKS(const GridPeakArrays& peaks, int& status);
// Paints a copy of a clicked neighbouring hole, less the background, where
// a hole is missing.  Clicks are converted to pixel coordinates; nothing
// outside the region of interest is read or written.
void KYT_FALSEPEAK(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel,
                   const std::string& zlabel, float* data, int& status);

// The memory a routine fills: its extent, arrays and descriptor texts.
struct GridMemoryOut {
  int& xnumdat;
  int& ynumdat;
  float* x_axis;
  float* y_axis;
  float* data;
  int& xstrelm;
  int& ystrelm;
  int& xendelm;
  int& yendelm;
  std::string& title;
  std::string& xlabel;
  std::string& ylabel;
  std::string& zlabel;
  bool& defined;
};

// The hole profile averaged over every found hole at sub-pixel resolution,
// into the memory (which shares the data's declared dimensions).  No found
// hole: a warning and the memory unchanged.
void KYT_LEARNPROFILE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                      int yendelm, const float* x_axis, const float* y_axis, const float* data,
                      const GridPeakArrays& peaks, GridMemoryOut memory, int& status);

// ------------------------------------------------------------ spline fit

// One fitted surface held by its owner (knots MAX_X_KNOTS / MAX_Y_KNOTS,
// coefficients (MAX-4)^2).
struct GridSplineSurface {
  int num_x_knots = 0;
  int num_y_knots = 0;
  std::vector<float> x_knots, y_knots, coefficients;
  KytSplineSurface view() const {
    return {num_x_knots, num_y_knots, x_knots.data(), y_knots.data(), coefficients.data()};
  }
};

// The knot estimate of a fit over N columns (or rows): at least 8, at most
// N / 2 + 8, N and MAX_KNOTS.
int kyt_grid_knot_estimate(int n, int max_knots);

// The smoothing fits of both distortions over the present holes with
// average discrepancy D (pixels) on the valid region; SUCCESS true and the
// surfaces copied only when both fits succeed.  MAX_X_KNOTS, MAX_Y_KNOTS
// size the surfaces' arrays.
void KYT_KYTROGRID(const GridPeakArrays& peaks, float discrepancy, float x_start, float y_start,
                   float x_end, float y_end, int max_x_knots, int max_y_knots, bool& success,
                   GridSplineSurface& x_surface, GridSplineSurface& y_surface, int& status);

// The worst-case fit discrepancies over the present holes.
void KYT_KYTROTEST(const GridPeakArrays& peaks, const KytSplineSurface& x_surface,
                   const KytSplineSurface& y_surface, int max_x_knots, int max_y_knots,
                   int& status);

// Spline minus measured distortion (X or Y, asked) of every hole into the
// output image (0.0 where missing), region 1..columns x 1..rows, axes the
// grid numbers.  A grid larger than XMAXDAT x YMAXDAT: code 5 / 6, output
// unchanged.
void KYT_RESIDUALS(const GridPeakArrays& peaks, const KytSplineSurface& x_surface,
                   const KytSplineSurface& y_surface, int max_x_knots, int max_y_knots,
                   int xmaxdat, int ymaxdat, float* x_axis, float* y_axis, float* data,
                   int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, std::string& title,
                   int& status);
