// FIND PEAKS: the grid peak arrays, the search set-up (clicks, parameters,
// templates), the vignetting correction and the beam's nearest hole.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_grid_support.h"
#include "io.h"
#include "kyt_grid.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

// Locates the holes of a grid mask in an image, starting from three clicks, and prepares their
// positions for the distortion calculation. KYT_CALIBRATE2DGRID drives the run: clicks and
// parameters give templates and refined starting holes, the tracking fills the peak arrays in a
// wrapped layout, and KYT_FINDROTATE puts them in natural order. The vignetting correction may
// then shift the positions before KYT_2DDISTORTION takes them. The steps share KYT_GRID_SETTINGS,
// which keeps the answers for the next run, while return_status in the peak arrays tells whether
// the search gave a usable grid. The arrays must be reserved beforehand.
void GridPeakArrays::reserve() {
  // Negative dimensions count as zero, since converting them to size_t would give a huge size.
  // With 100 columns and 80 rows N is 8000.
  const std::size_t n =
      static_cast<std::size_t>(std::max(max_columns, 0)) * static_cast<std::size_t>(std::max(max_rows, 0));
  // The X value alone marks a place as empty, so Y can start at plain zero.
  x.assign(n, kGridMissing);
  y.assign(n, 0.0f);
  x_distortion.assign(n, 0.0f);
  y_distortion.assign(n, 0.0f);
}

// Leaves the dimensions and counts as they are, so with positive dimensions kyt_grid_bad rejects
// the arrays until reserve is called again.
void GridPeakArrays::release() {
  x = {};
  y = {};
  x_distortion = {};
  y_distortion = {};
}

// Lives as long as the program. Its two "first" flags let the defaults be filled in once; later
// searches start from the previous answers.
KytGridSettings KYT_GRID_SETTINGS;

// The stride is max_columns, not num_columns, so the used part of the grid can be set or changed
// without moving elements. Columns and rows count from 1.
std::size_t GridPeakArrays::at(int column, int row) const {
  return ma_index(column, row, max_columns);
}

// Tests capacity first and the used counts second, so a caller that gets false may loop from 1 to
// num_columns and num_rows without leaving the arrays. On true STATUS is already set and the
// caller just returns.
bool kyt_grid_bad(const GridPeakArrays& peaks, const char* pos, int& status) {
  const std::size_t n = static_cast<std::size_t>(std::max(peaks.max_columns, 0)) *
                        static_cast<std::size_t>(std::max(peaks.max_rows, 0));
  // When max_rows is below 1, N is 0 and the size tests pass, which leaves that case to the row
  // test with its own code.
  if (peaks.max_columns < 1 || peaks.x.size() < n || peaks.y.size() < n ||
      peaks.x_distortion.size() < n || peaks.y_distortion.size() < n) {
    st_set(status, kKytBase + 1, pos);
    return true;
  }
  if (peaks.max_rows < 1) {
    st_set(status, kKytBase + 2, pos);
    return true;
  }
  if (peaks.num_columns < 1 || peaks.num_columns > peaks.max_columns) {
    st_set(status, kKytBase + 5, pos);
    return true;
  }
  if (peaks.num_rows < 1 || peaks.num_rows > peaks.max_rows) {
    st_set(status, kKytBase + 6, pos);
    return true;
  }
  return false;
}

namespace {

const std::vector<std::string>& range_error() { return kyt_grid_range_error(); }

std::string input_format() {
  // The query runs on its own status S, so a failed lookup gives "None" and does not disturb the
  // status of the search.
  int length = 0, retstat = 0, s = kStatusGood;
  std::string value;
  IO_INQ_KEYVALUE("#INPUT_FORMAT", length, value, retstat, s);
  if (retstat != 0 || s != kStatusGood) return "None";
  return io_trim(value);
}

// One click on the displayed picture, marked.
void click(int xmaxdat, int ymaxdat, int xs, int ys, int xe, int ye, const float* data,
           const float* x_axis, const float* y_axis, const std::string& title,
           const std::string& xlabel, const std::string& ylabel, const std::string& zlabel,
           const char* prompt, const std::vector<std::string>& help, float& x, float& y,
           int& status) {
  // The request is for a single point, hence arrays of one element. X and Y are written only after
  // a good status, so an escape leaves the caller's values alone.
  int n = 0;
  float cx[1] = {0.0f}, cy[1] = {0.0f};
  GS_INPS_FCOORDINATES(false, false, xmaxdat, ymaxdat, xs, ys, xe, ye, data, nullptr, x_axis,
                       y_axis, title, xlabel, ylabel, zlabel, prompt,
                       static_cast<int>(help.size()), help, false, 1, n, cx, cy, status);
  if (status != kStatusGood) return;
  x = cx[0];
  y = cy[0];
}

// Templates of one search.
struct Templates {
  // Side lengths of the two square templates: P in whole pixels, Q in sub-pixels. They must match
  // the vector sizes P * P and Q * Q.
  int p = 3, q = 3;
  std::vector<float> pixel, sub;
};

// The correlation set-up of a search over REGION with the settings kept.
GridSearchImage search_image(int xmaxdat, int ymaxdat, const int region[4], const float* data,
                             const Templates& t) {
  // The result holds raw pointers into T, so T must outlive it and its vectors must not be resized
  // or emptied while it is in use. Build it after the templates have been calculated.
  const KytGridSettings& g = KYT_GRID_SETTINGS;
  return {xmaxdat, ymaxdat, region[0], region[1], region[2], region[3], data, t.p,
          t.pixel.data(), t.q, g.sub_pixels, t.sub.data(), g.search_distance,
          g.detection_ratio};
}

}  // namespace

// Covers six standard deviations, three on either side of the peak, and makes the side odd so that
// one element lies in the middle. Width 2.63 with one sub-pixel gives 15.78, cut to 15, and a side
// of 15; a span of 16 gives 17. The smallest side is 3.
int kyt_template_side(float width, int sub_pixels) {
  const double span = static_cast<double>(sub_pixels) * 6.0 * static_cast<double>(width);
  // Converting a double beyond the range of int is undefined, so the span is capped first. The cap
  // leaves room for the added 1.
  const int whole = span >= 2.0e9 ? 2000000000 : static_cast<int>(span);
  return std::max(3, 1 + 2 * (whole / 2));
}

// Builds a Gaussian template whose elements sum to zero: it is scaled to a sum of one and then
// lowered by the mean. A uniform background under a hole therefore adds nothing to the
// correlation, whatever its level.
void KYT_CALTEMPLATE(int txmax, int tymax, int nx, int ny, float width, int sub_pixels,
                     float* templ, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALTEMPLATE V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (txmax < 1 || nx < 1 || nx > txmax) return st_set(status, kKytBase + 1, kPos);
  if (tymax < 1 || ny < 1 || ny > tymax) return st_set(status, kKytBase + 2, kPos);
  MA_RVALUE(txmax, tymax, 1, 1, nx, ny, 0.0f, templ, status);
  // WIDTH is in pixels but the template grid is in sub-pixels: a width of 1.3 with 5 sub-pixels
  // gives a sigma of 6.5 elements.
  const float sigma = static_cast<float>(sub_pixels) * width;
  // Element N covers N - 1 to N in pixel coordinates, so half the side is the centre of the middle
  // element: 7.5 for a side of 15, inside element 8.
  MA_2GAUSSIAN(txmax, tymax, 1, 1, nx, ny, 1.0f, static_cast<float>(nx) * 0.5f,
               static_cast<float>(ny) * 0.5f, sigma, sigma, 0.0f, 4.0f, 1, templ, status);
  float mean = 0.0f;
  MA_RMEAN(txmax, tymax, templ, 1, 1, nx, ny, mean, status);
  if (status != kStatusGood) return;
  const float cells = static_cast<float>(nx) * static_cast<float>(ny);
  // CELLS times the mean is the sum of the elements, so this scales the sum to one. A zero mean
  // skips the step to avoid dividing by zero.
  if (mean != 0.0f) MA_RCMULT(txmax, tymax, 1, 1, nx, ny, 1.0f / (cells * mean), templ, status);
  // Taking 1 / CELLS from each of the CELLS elements removes one from the sum; in a 3 by 3
  // template each element loses 1/9.
  MA_RCADD(txmax, tymax, 1, 1, nx, ny, -1.0f / cells, templ, status);
}

// Shows the middle of the region and asks for three holes: the start, its right neighbour and its
// upper neighbour. The six results are written in pixel coordinates after the third click, so an
// escape during the clicks leaves them unchanged and comes back as a bad status for the caller to
// handle.
void KYT_INITGRIDSEARCH(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                        int yendelm, const float* data, const float* x_axis, const float* y_axis,
                        const std::string& title, const std::string& xlabel,
                        const std::string& ylabel, const std::string& zlabel, int display_size,
                        float& x_start, float& y_start, float& x_right, float& y_right,
                        float& x_up, float& y_up, int& status) {
  constexpr const char* kPos = "Subroutine KYT_INITGRIDSEARCH V0.3";
  if (st_bad_entry(status, kPos)) return;
  // The window reaches half of DISPLAY_SIZE to each side of the region's centre and is clipped to
  // the region. For elements 1 to 1000 and a size of 200 it runs from 400 to 600.
  const int h = display_size / 2;
  const int cx = (xstrelm + xendelm) / 2, cy = (ystrelm + yendelm) / 2;
  const int xs = std::max(cx - h, xstrelm), xe = std::min(cx + h, xendelm);
  const int ys = std::max(cy - h, ystrelm), ye = std::min(cy + h, yendelm);
  GS_2DIMAGE(xmaxdat, ymaxdat, data, x_axis, y_axis, xs, ys, xe, ye, title, xlabel, ylabel,
             zlabel, status);
  static const std::vector<std::string> kStartHelp = {
      "Click on peak to define starting point for the", "peak search. It is best to choose a reasonably",
      "central peak, by it must be positioned such", "that the row and column do not contain any",
      "missing peaks, and neither does the row above,", "nor the column to the left."};
  static const std::vector<std::string> kRightHelp = {
      "Click on next peak to the right of the starting", "peak. This defines a horizontal search vector."};
  static const std::vector<std::string> kUpHelp = {"Click on next peak above the starting peak.",
                                                   "This defines a vertical search vector."};
  // The clicks come back in axis coordinates and are used in that form for the marks and arrows.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
  click(xmaxdat, ymaxdat, xs, ys, xe, ye, data, x_axis, y_axis, title, xlabel, ylabel, zlabel,
        "Click on centre of starting peak", kStartHelp, x1, y1, status);
  if (status != kStatusGood) return;
  GS_MARK(x1, y1, 1.0f, status);
  kyt_gs_update(status);
  click(xmaxdat, ymaxdat, xs, ys, xe, ye, data, x_axis, y_axis, title, xlabel, ylabel, zlabel,
        "Click on centre of next peak right horizontally", kRightHelp, x2, y2, status);
  if (status != kStatusGood) return;
  GS_LINESTYLE(1, 1.0f, 2, status);
  GS_ARROW(x2, y2, x1, y1, 1, 1.0f, 1.0f, status);
  click(xmaxdat, ymaxdat, xs, ys, xe, ye, data, x_axis, y_axis, title, xlabel, ylabel, zlabel,
        "Click on next peak vertically upwards (left most)", kUpHelp, x3, y3, status);
  if (status != kStatusGood) return;
  GS_ARROW(x3, y3, x1, y1, 1, 1.0f, 1.0f, status);
  kyt_gs_fprompt({"CONTROL RETURNED TO TERMINAL WINDOW"}, status);
  if (status != kStatusGood) return;
  // The search works in pixel coordinates, so the axis values are converted here, once the drawing
  // that needs them is finished.
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x1, x_start, status);
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y1, y_start, status);
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x2, x_right, status);
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y2, y_right, status);
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x3, x_up, status);
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y3, y_up, status);
}

namespace {

// Steps 3.3 to 3.7 of a search: parameters, templates and the refined
// starting holes.  False when the clicks must be asked again (templates
// released); a bad status ends the search.
bool starting_peaks(const int region[4], int xmaxdat, int ymaxdat, const float* data,
                    Templates& t, float& x1, float& y1, float& x2, float& y2, float& x3,
                    float& y3, float& reference, int& status) {
  // The answers below are written straight into the shared settings, so they survive a repeat of
  // the clicks and serve the next search too.
  KytGridSettings& g = KYT_GRID_SETTINGS;
  IO_INPI(true, 1, 100, true, "MAXIMUM PEAK SEARCH DISTANCE (PIXELS)", 4,
          {"Enter the maximum number of pixels a search for a new peak centre may",
           "continue from the original predicted centre (based on previously found",
           "peaks). (This does not affect the searching for the starting three",
           "peaks, but affects all other peaks)."},
          1, range_error(), g.search_distance, status);
  // The ratio is tested against the last accepted peak, not against the first, in the tracking's
  // refine step.
  IO_INPR(true, 0.0f, 0.99f, true, "PEAK DETECTION RATIO", 6,
          {"Enter the ratio of the maximum cross-correlation value of a new peak",
           "to that of the last found peak: a new peak only counts as found when",
           "its ratio is above this value.  This discriminates against noise:",
           "too low a value counts noise as peaks, too high a value discards",
           "true peaks.  The ratio is tested for every peak after the starting",
           "three."},
          1, range_error(), g.detection_ratio, status);
  IO_INPR(true, 0.0f, 100000.0f, true, "PEAK STANDARD DEVIATION WIDTH (PIXELS)", 9,
          {"Enter the standard deviation width of the grid peaks in pixels.",
           "An approximate value works, but gives peak centres of higher variance.",
           "If no value is known, run \"FIND PEAKS\" once with an approximate",
           "width, then \"LEARN HOLE PROFILE\", which leaves the average hole",
           "profile in the memory.  Exchange it with the current data and fit it",
           "with a two-dimensional Gaussian in the \"FIT\" sub-menu; the fitted",
           "standard deviation (in output pixels, divided by the number of",
           "over-sampling sub-pixels) is the width to enter at the next",
           "\"FIND PEAKS\"."},
          1, range_error(), g.width, status);
  IO_INPI(true, 1, 100, true, "NUMBER OF SUB-PIXELS", 1,
          {"More takes longer, but can give more accurate results"}, 1, range_error(),
          g.sub_pixels, status);
  if (status != kStatusGood) return false;

  // The same physical width is sampled twice: one element per pixel for the coarse search and
  // sub_pixels elements per pixel for the fine one. With width 1.3 and 5 sub-pixels the sides are
  // 7 and 39.
  t.p = kyt_template_side(g.width, 1);
  t.q = kyt_template_side(g.width, g.sub_pixels);
  // The sizes grow with the square of width times sub-pixels, so large answers can exhaust memory.
  // The exception becomes a status, which ends the search instead of asking for the clicks again.
  try {
    t.pixel.assign(static_cast<std::size_t>(t.p) * static_cast<std::size_t>(t.p), 0.0f);
    t.sub.assign(static_cast<std::size_t>(t.q) * static_cast<std::size_t>(t.q), 0.0f);
  } catch (const std::bad_alloc&) {
    st_set(status, kIoBase + 1002, "Subroutine KYT_CALIBRATE2DGRID V0.8");
    return false;
  }
  KYT_CALTEMPLATE(t.p, t.p, t.p, t.p, g.width, 1, t.pixel.data(), status);
  KYT_CALTEMPLATE(t.q, t.q, t.q, t.q, g.width, g.sub_pixels, t.sub.data(), status);
  if (status != kStatusGood) return false;

  // Built after the templates are filled, because it takes their addresses; a later assign could
  // move the data.
  const GridSearchImage image = search_image(xmaxdat, ymaxdat, region, data, t);
  bool f1 = false, f2 = false, f3 = false;
  float v = 0.0f;
  // The starting holes use a fixed distance of 5 pixels, independent of the search distance
  // entered. The peak values of the first two are dropped; the third one's becomes REFERENCE, the
  // value that the first tracked peak is compared with.
  KYT_FINDCENTRE(image, 5, x1, y1, f1, v, status);
  KYT_FINDCENTRE(image, 5, x2, y2, f2, v, status);
  KYT_FINDCENTRE(image, 5, x3, y3, f3, reference, status);
  if (status != kStatusGood) return false;
  // False with a good status tells the caller to repeat the clicks. The templates are emptied
  // because the next pass may enter another width or number of sub-pixels.
  if (!f1 || !f2 || !f3) {
    IO_WRITE("WARNING: Problem finding the starting peaks, please re-enter", status);
    t.pixel = {};
    t.sub = {};
    return false;
  }
  IO_WRITE("INFO: Starting peaks found O.K.", status);
  IO_WRITE(kyt_grid_line("INFO: Starting peak is at position %12.5f%12.5f", x1, y1), status);
  IO_WRITE(kyt_grid_line("INFO: Next first grid axis peak is at position %12.5f%12.5f", x2, y2),
           status);
  IO_WRITE(kyt_grid_line("INFO: Next second grid axis peak is at position %12.5f%12.5f", x3, y3),
           status);
  return true;
}

}  // namespace

// Runs the whole calibration dialogue. The outcome is reported in two ways: STATUS for errors, and
// peaks.return_status for a search that ran but gave no complete central cross. A user escape
// during the clicks counts as a normal end, with return_status left at -1.
void KYT_CALIBRATE2DGRID(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, const float* data, const float* x_axis,
                         const float* y_axis, const std::string& title,
                         const std::string& xlabel, const std::string& ylabel,
                         const std::string& zlabel, int display_size, float& grid_spacing,
                         float& x_pixel_size, float& y_pixel_size, GridPeakArrays& peaks,
                         int& status) {
  constexpr const char* kPos = "Subroutine KYT_CALIBRATE2DGRID V0.8";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // The three starting holes go into places (1,1), (2,1) and (1,2), so at least two columns and
  // two rows are needed.
  if (peaks.max_columns < 2 || !peaks.reserved()) return st_set(status, kKytBase + 1, kPos);
  if (peaks.max_rows < 2) return st_set(status, kKytBase + 2, kPos);

  KytGridSettings& g = KYT_GRID_SETTINGS;
  // The defaults depend on the input format and are set in the first search only; afterwards the
  // user's last answers stand.
  if (g.search_first) {
    const bool image_quant = input_format() == "IMAGEQUANT";
    g.search_distance = image_quant ? 3 : 6;
    g.detection_ratio = image_quant ? 0.2f : 0.3f;
    g.width = image_quant ? 1.3f : 2.63f;
    g.vignetting = !image_quant;
    g.search_first = false;
  }
  // Until the search has run the arrays hold nothing usable.
  peaks.return_status = -1;
  // The tracking decides from the X values which neighbours exist, so positions left from an
  // earlier search would be taken for found holes.
  std::fill(peaks.x.begin(), peaks.x.end(), kGridMissing);

  const int region[4] = {xstrelm, ystrelm, xendelm, yendelm};
  Templates t;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, reference = 0;
  for (;;) {
    KYT_INITGRIDSEARCH(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, x_axis,
                       y_axis, title, xlabel, ylabel, zlabel, display_size, x1, y1, x2, y2, x3,
                       y3, status);
    // The escape is cleared so that the caller does not see it as an error.
    if (status == kStatusUserEscape) {
      st_reset(status);
      return;
    }
    if (status != kStatusGood) return;
    // The tests look at one component of each vector: a start at x 500 with a right neighbour at
    // 495 is refused, while equal values pass. The clicks are then asked again.
    if (x2 < x1 || y3 < y1) {
      IO_WRITE("WARNING: The horizontal peak search vector must point to the right and", status);
      IO_WRITE("         the vertical peak search vector must point upwards", status);
      continue;
    }
    // False leaves two cases, told apart by STATUS: bad ends the search, good goes round the loop
    // for new clicks.
    if (starting_peaks(region, xmaxdat, ymaxdat, data, t, x1, y1, x2, y2, x3, y3, reference,
                       status))
      break;
    if (status != kStatusGood) return;
  }

  IO_INPI(true, 1, 100000, true, "PROGRESS REPORT FREQUENCY (PEAKS)", 1,
          {"Number of peaks between progress report messages"}, 1, range_error(),
          g.progress_frequency, status);
  if (status != kStatusGood) return;
  IO_WRITE(" ", status);
  IO_WRITE("INFO: Starting peak search, this takes some time for big grids", status);
  float start_time = 0.0f, cpu = 0.0f;
  IO_TIMES(start_time, cpu, status);

  // Made here and not in the loop, since a repeated pass can change both the templates and the
  // settings it is built from.
  const GridSearchImage image = search_image(xmaxdat, ymaxdat, region, data, t);
  int left = 0, down = 0;
  // REFERENCE goes in as the third starting hole's peak value and is updated with each accepted
  // peak. LEFT and DOWN return the places on the negative sides, which the re-indexing needs.
  KYT_FIND2DGRID(image, x1, y1, x2, y2, x3, y3, g.progress_frequency, reference, peaks, left,
                 down, status);
  if (status != kStatusGood) return;
  float end_time = 0.0f;
  IO_TIMES(end_time, cpu, status);
  IO_WRITE(kyt_grid_line("INFO: Number of peaks found = %6d", peaks.num_peaks), status);
  IO_WRITE(kyt_grid_line("INFO: Number of grid peaks (X/Y) = %6d%6d (%8d)", peaks.num_columns,
                         peaks.num_rows, peaks.num_columns * peaks.num_rows),
           status);
  IO_WRITE("INFO: Time taken = " + ma_format_g(end_time - start_time, 10, 2) + " seconds",
           status);
  // Must come before the vignetting and distortion steps, which expect columns and rows to run
  // from 1 without wrapping. It also turns the pixel positions into axis coordinates.
  if (peaks.return_status == 0)
    KYT_FINDROTATE(xmaxdat, ymaxdat, xendelm, yendelm, x_axis, y_axis, left, down, peaks,
                   status);
  // IMAGE still points into these vectors and must not be used from here on.
  t.pixel = {};
  t.sub = {};

  IO_INPR(true, 1.0f, 1000000.0f, true, "GRID SPACING (CENTRE TO CENTRE IN microns)", 4,
          {"Enter the distance between the centres of adjacent holes of the grid.",
           "It calibrates the absolute pixel sizes.  Typical grids have 5000",
           "microns for image-intensifier and CCD systems, 4000 or 2000 microns",
           "for image plates."},
          1, range_error(), grid_spacing, status);
  IO_INPL(true, 0, 1, true, "CORRECT OFF-AXIS MASK VIGNETTING", 5,
          {"When a mask hole is off-axis  (non-orthogonal to  the beam)  the width of",
           "the mask casts a shadow which changes the apparent size and centre of the",
           "hole as recorded on  the detector.  This option allows this effect to  be",
           "very largely corrected, assuming that the mask is orthogonal to the beam,",
           "and that the mask hole sizes are perpendicular to the surface of the mask."},
          1, {"Enter YES or NO"}, g.vignetting, status);
  // The grid spacing and the vignetting choice are asked for even after an incomplete search, but
  // the calculations are left out then.
  if (status != kStatusGood || peaks.return_status != 0) return;
  // Comes before the distortion step so that the calculation there works on the shifted hole
  // centres.
  if (g.vignetting) KYT_VIGNETTING(xstrelm, ystrelm, xendelm, yendelm, peaks, status);
  KYT_2DDISTORTION(peaks, grid_spacing, x_pixel_size, y_pixel_size, status);
}

// Scans the found holes for the smallest squared distance to the beam; no square root is needed to
// compare. The beam must be in the same coordinates as the peak arrays. COLUMN and ROW stay
// unchanged when no hole is present, so the caller should preset them.
void KYT_GRIDBEAMCENTRE(float x_beam, float y_beam, const GridPeakArrays& peaks,
                        float& column, float& row, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GRIDBEAMCENTRE V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  float best = 1.7e38f;
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      if (!peaks.present(i, j)) continue;
      const float dx = peaks.x[peaks.at(i, j)] - x_beam, dy = peaks.y[peaks.at(i, j)] - y_beam;
      const float d = dx * dx + dy * dy;
      // The strict comparison gives a tie to the hole met first, that is the lower row and, within
      // it, the lower column.
      if (d < best) {
        best = d;
        column = static_cast<float>(i);
        row = static_cast<float>(j);
      }
    }
}

// Moves hole centres towards the beam centre by a fixed fraction of their offset from it, in
// place. A second call on the same arrays would shift them again. STATUS is tested after the
// prompts, so an abandoned dialogue leaves the positions unchanged.
void KYT_VIGNETTING(int xstrelm, int ystrelm, int xendelm, int yendelm, GridPeakArrays& peaks,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_VIGNETTING V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_grid_bad(peaks, kPos, status)) return;
  KytGridSettings& v = KYT_GRID_SETTINGS;
  // The first default for the beam is the middle of the region, 500.5 for elements 1 to 1000;
  // later calls offer the last beam entered.
  if (v.vignetting_first) {
    v.x_beam = static_cast<float>(xstrelm + xendelm) * 0.5f;
    v.y_beam = static_cast<float>(ystrelm + yendelm) * 0.5f;
    v.vignetting_first = false;
  }
  // Thickness and distance are kept in metres and converted for the prompts, so 0.0005 is shown as
  // 500 microns. The stored value changes only after a good answer.
  float microns = v.mask_thickness * 1.0e6f;
  IO_INPR(true, 1.0f, 100000.0f, true, "MASK THICKNESS (microns)", 10,
          {"Enter the thickness of the grid mask.  An off-axis hole is shadowed",
           "by the walls of the hole, which changes its apparent size and centre.",
           "For counter-sunk holes enter the thickness of the final small hole,",
           "not the whole mask.",
           "Typical values:",
           "  255 microns for thin copper-plated masks,",
           "  500 microns for a solid copper mask.",
           "The correction assumes that the mask is orthogonal to the beam and",
           "that the holes are perpendicular to the surface of the mask.",
           "The value is in microns."},
          1, range_error(), microns, status);
  if (status != kStatusGood) return;
  v.mask_thickness = microns * 1.0e-6f;
  float mm = v.grid_distance * 1000.0f;
  IO_INPR(true, 0.1f, 100000.0f, true, "SAMPLE TO DETECTOR DISTANCE (MILLIMETRES)", 1,
          {"Enter the distance from the sample to the grid in millimetres"}, 1, range_error(), mm,
          status);
  if (status != kStatusGood) return;
  v.grid_distance = mm / 1000.0f;
  IO_WRITE("INFO: The beam centre does not need to be specified accurately. An", status);
  IO_WRITE("      approximate centre is appropriate.", status);
  IO_INPR(false, 0.0f, 0.0f, true, "X-PIXEL COORDINATE OF BEAM CENTRE", 1,
          {"Enter the X-pixel coordinate of the beam centre"}, 1, {"Enter a real number"},
          v.x_beam, status);
  IO_INPR(false, 0.0f, 0.0f, true, "Y-PIXEL COORDINATE OF BEAM CENTRE", 1,
          {"Enter the Y-pixel coordinate of the beam centre"}, 1, {"Enter a real number"},
          v.y_beam, status);
  if (status != kStatusGood) return;
  float c0 = 0.0f, r0 = 0.0f;
  // C0 and R0 are the grid indices of the hole nearest the beam, used below to recognise that
  // hole.
  KYT_GRIDBEAMCENTRE(v.x_beam, v.y_beam, peaks, c0, r0, status);
  // Half the ratio of thickness to distance. With 500 microns and 0.2 m it is 0.00125, so a hole
  // 400 units to the right of the beam moves 0.5 to the left.
  const float shift = v.mask_thickness / (2.0f * v.grid_distance);
  for (int j = 1; j <= peaks.num_rows; ++j)
    for (int i = 1; i <= peaks.num_columns; ++i) {
      if (!peaks.present(i, j)) continue;
      float& x = peaks.x[peaks.at(i, j)];
      float& y = peaks.y[peaks.at(i, j)];
      // The offsets and R are taken before X is changed, because the test for Y uses them as well.
      const float dx = x - v.x_beam, dy = y - v.y_beam;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float gi = static_cast<float>(i) - c0, gj = static_cast<float>(j) - r0;
      const float g = std::sqrt(gi * gi + gj * gj);
      // A hole exactly on the beam has no direction to shift in, and R is a divisor below.
      if (r <= 0.0f) continue;
      // G is zero for the hole nearest the beam, so that hole stays where it is. For the others
      // the test leaves out a component that is practically zero.
      if (std::fabs(g * dx / r) > 1.0e-10f) x -= shift * dx;
      if (std::fabs(g * dy / r) > 1.0e-10f) y -= shift * dy;
    }
}
