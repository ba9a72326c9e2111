// Data creation and pixel editing workers (see kyt_data_creation.h).
#include "kyt_data_creation.h"

#include <algorithm>
#include <cmath>

#include "internal/kyt_worker_support.h"
#include "gs.h"
#include "io.h"
#include "ma.h"

namespace {

constexpr float kPi = 3.1415925f;  // degrees and radians of GAUSSIAN
constexpr float kLeastWidth = 1.0e-30f;  // the least width GAUSSIAN takes

// The answers kept for the run.
struct CreationAnswers {
  // Like the other answers here, this is only the first default; the workers overwrite it as the
  // user replies.
  float height = 1000.0f;
  float angle = 0.0f;  // radians
  float sigma1 = 50.0f, sigma2 = 25.0f;
  float sym_x = 0.0f, sym_y = 0.0f;
  // Refreshed from the #OVERLOAD_VALUE key by each KYT_SELECTPIXEL call that gets past its entry
  // check, then used as the default threshold for a greater-than selection.
  float overload = 0.0f;
  bool greater = true;
  float decision = 16382.5f;
  bool multiply = true;
  float operand = 0.0f;
  // Zero is no valid index and means that no pixel has been chosen yet; KYT_PIXEL_VALUE then
  // offers no default.
  int pixel_x = 0, pixel_y = 0;
  float reference = 1.0f, scaling_point = 100.0f, scaling = 1.02f;
};
// One object shared by the workers below. Some prompts write straight into it, others fill local
// copies first, so that a cancelled dialogue keeps the earlier set.
CreationAnswers kept;

const char* const kRealError = "Must be valid real number";

// Continues AXIS beyond its first N values up to NEW_N with its last step.
void continue_axis(int n, int new_n, float* axis) {
  if (n < 1) return;
  // A single value has no step to continue, so 1.0 is used.
  const float step = n > 1 ? axis[n - 1] - axis[n - 2] : 1.0f;
  // Every new value is counted from the last old one, so rounding does not build up along the
  // axis. An axis 0.5, 1.5, 2.5 extended from 3 to 5 gains 3.5 and 4.5. With NEW_N equal to N
  // nothing is written.
  for (int k = 1; k <= new_n - n; ++k) axis[n - 1 + k] = axis[n - 1] + static_cast<float>(k) * step;
}

}  // namespace

void KYT_CREATEDATA(bool variances_exist, int xmaxdat, int ymaxdat, int& xnumdat, int& ynumdat,
                    int& xstrelm, int& ystrelm, int& xendelm, int& yendelm, float* xaxis,
                    float* yaxis, float* data, float* variances, std::string& title,
                    std::string& xlabel, std::string& ylabel, std::string& zlabel,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_CREATEDATA V0.1";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat)) return;
  // The full array size is the default offered in both directions.
  int nx = xmaxdat, ny = ymaxdat;
  IO_INPI(true, 1, xmaxdat, true, "X DATA SIZE", 1,
          {"Enter number of elements for data region in X-dimension"}, 1,
          {"Must be within specified bounds"}, nx, status);
  IO_INPI(true, 1, ymaxdat, true, "Y DATA SIZE", 1,
          {"Enter number of elements for data region in Y-dimension"}, 1,
          {"Must be within specified bounds"}, ny, status);
  // Up to here only local sizes have changed, so leaving the prompts keeps the current data,
  // region and labels.
  if (status != kStatusGood) return;
  xnumdat = nx;
  ynumdat = ny;
  // The active region is reset to the whole new image, since the old limits could lie outside it.
  xstrelm = 1;
  ystrelm = 1;
  xendelm = nx;
  yendelm = ny;
  // Only the NX by NY corner is cleared. The array keeps its row length of xmaxdat, so elements
  // beyond that corner hold their old contents.
  MA_RVALUE(xmaxdat, ymaxdat, 1, 1, nx, ny, 0.0f, data, status);
  if (variances_exist) MA_RVALUE(xmaxdat, ymaxdat, 1, 1, nx, ny, 0.0f, variances, status);
  // Axis values are pixel centres: pixel 1 covers 0 to 1 and lies at 0.5, so four columns get 0.5,
  // 1.5, 2.5 and 3.5.
  for (int i = 1; i <= nx; ++i) xaxis[i - 1] = static_cast<float>(i) - 0.5f;
  for (int j = 1; j <= ny; ++j) yaxis[j - 1] = static_cast<float>(j) - 0.5f;
  title = "Simulated Data";
  xlabel = "Columns";
  ylabel = "Rows";
  zlabel = "Intensity";
}

void KYT_EXTEND(bool gui, int xmaxdat, int ymaxdat, bool variances_exist, int& xnumdat,
                int& ynumdat, int& xstrelm, int& ystrelm, int& xendelm, int& yendelm,
                float* xaxis, float* yaxis, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_EXTEND V0.1";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // The data size is tested apart from the region, because it is the lower limit of the prompts
  // and the start of the cleared strips.
  if (xnumdat < 1 || xnumdat > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ynumdat < 1 || ynumdat > ymaxdat) return st_set(status, kKytBase + 6, kPos);
  int nx = xmaxdat, ny = ymaxdat;
  const std::string error = "Enter a valid integer within given range";
  // The current size is the lower limit, so this command can enlarge the data or leave them as
  // they are, but not cut them.
  kyt_ask_int(gui, true, xnumdat, xmaxdat, "X-NUMBER OF PIXELS",
              {"Enter size of extended data region horizontally"}, error, nx, status);
  kyt_ask_int(gui, true, ynumdat, ymaxdat, "Y-NUMBER OF PIXELS",
              {"Enter size of extended data region vertically"}, error, ny, status);
  if (status != kStatusGood) return;
  // Clears the added area in two strips that do not overlap: the new columns beside the old rows,
  // then the new rows at full width. From 3 x 2 to 5 x 4 that is 4 pixels and then 10, which with
  // the 6 old ones makes 20.
  auto clear = [&](float* array) {
    if (nx > xnumdat) MA_RVALUE(xmaxdat, ymaxdat, xnumdat + 1, 1, nx, ynumdat, 0.0f, array, status);
    if (ny > ynumdat) MA_RVALUE(xmaxdat, ymaxdat, 1, ynumdat + 1, nx, ny, 0.0f, array, status);
  };
  clear(data);
  if (variances_exist) clear(variances);
  // The axes must be continued before the sizes are updated below, since the old count marks the
  // last valid axis value.
  continue_axis(xnumdat, nx, xaxis);
  continue_axis(ynumdat, ny, yaxis);
  xnumdat = nx;
  // Only the ends of the active region move out to the new edge; its start stays where the user
  // had it.
  xendelm = nx;
  ynumdat = ny;
  yendelm = ny;
}

void KYT_GAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* xaxis, const float* yaxis, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GAUSSIAN V0.1";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // The proposed centre is the middle of the active region in axis coordinates, worked out anew on
  // each call. End values of 0.5 and 99.5 propose 50.
  float xc = (xaxis[r.xs - 1] + xaxis[r.xe - 1]) / 2.0f;
  float yc = (yaxis[r.ys - 1] + yaxis[r.ye - 1]) / 2.0f;
  // The angle is kept in radians for MA_2DGAUSSIAN and shown in degrees, so it passes through a
  // local instead of being asked in place like the height and the widths.
  float degrees = kept.angle * 180.0f / kPi;
  kyt_ask_real(false, false, 0.0f, 0.0f, "PEAK CENTRE X-COORDINATE",
               {"Enter X-coordinate of centre of peak"}, kRealError, xc, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "PEAK CENTRE Y-COORDINATE",
               {"Enter Y-coordinate of centre of peak"}, kRealError, yc, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "PEAK MAXIMUM INTENSITY",
               {"Enter maximum intensity of peak"}, kRealError, kept.height, status);
  kyt_ask_real(false, true, -360.0f, 360.0f, "ORIENTATION OF FIRST AXIS",
               {"Orientation in degrees, anti-clockwise from the X-axis"}, kRealError, degrees,
               status);
  // Converted back only after a good answer; otherwise the kept angle stays exactly as it was.
  if (status == kStatusGood) kept.angle = degrees * kPi / 180.0f;
  // A width of 0 is no Gaussian (the shape divides by it): the range
  // begins above 0, and says so.
  kyt_ask_real(false, true, kLeastWidth, 1.7e38f, "STANDARD DEVIATION WIDTH FOR FIRST AXIS",
               {"Peak width in first axis (standard deviation size)"}, kRealError, kept.sigma1,
               status);
  kyt_ask_real(false, true, kLeastWidth, 1.7e38f, "STANDARD DEVIATION WIDTH FOR SECOND AXIS",
               {"Peak width in second axis (standard deviation size)"}, kRealError,
               kept.sigma2, status);
  MA_2DGAUSSIAN(xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, xaxis, yaxis, kept.height, xc, yc,
                kept.sigma1, kept.sigma2, kept.angle, 5.0f, 1, data, status);
}

void KYT_SYMFUN(float mx_pixel_size, int profile_maxdat, int mxnumdat, const float* mdata,
                float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                int xstrelm, int ystrelm, int xendelm, int yendelm, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SYMFUN V0.2";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  // The negated test refuses a NaN as well as zero and negative steps. The status is left alone,
  // so the user gets a warning and not an error.
  if (!(mx_pixel_size > 0.0f)) {
    IO_WRITE("WARNING: The X pixel size of the memory (the radial profile step) must be", status);
    IO_WRITE("         above 0.0; nothing has been added", status);
    return;
  }
  // The centre is asked into copies and kept only when both coordinates are good, so a
  // half-entered centre does not become the next default.
  float xc = kept.sym_x, yc = kept.sym_y;
  IO_INPR(false, 0.0f, 0.0f, false, "X-COORDINATE OF CIRCULAR SYMMETRY", 1,
          {"X-centre for radial profile"}, 1, {"Must be valid real"}, xc, status);
  IO_INPR(false, 0.0f, 0.0f, false, "Y-COORDINATE OF CIRCULAR SYMMETRY", 1,
          {"Y-centre for radial profile"}, 1, {"Must be valid real"}, yc, status);
  if (status != kStatusGood) return;
  kept.sym_x = xc;
  kept.sym_y = yc;
  MA_SYMFUN(mx_pixel_size, profile_maxdat, mxnumdat, mdata, xc, yc, 1, x_pixel_size,
            y_pixel_size, xmaxdat, ymaxdat, r.xs, r.ys, r.xe, r.ye, data, status);
}

void KYT_SELECTPIXEL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                     int yendelm, float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_SELECTPIXEL V0.4";
  const KytRoi r{xstrelm, ystrelm, xendelm, yendelm};
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, r)) return;
  int retstat = 0;
  IO_INQ_RKEYVALUE("#OVERLOAD_VALUE", kept.overload, retstat, status);
  // Asked before the threshold, because the direction of the comparison decides which default the
  // threshold prompt offers.
  kyt_ask_yes_no(false, "GREATER THAN COMPARISON",
                 {"\"YES\" if pixels are to be selected by a greater than comparison (exclusive),",
                  "\"NO\" if pixels are to be selected by a lesser than comparison (exclusive)."},
                 "Enter \"YES\" or \"NO\"", kept.greater, status);
  if (status != kStatusGood) return;
  // A greater-than selection starts from the overload value on each call, in place of the last
  // threshold entered. A lesser-than selection keeps that last threshold.
  if (kept.greater) kept.decision = kept.overload;
  kyt_ask_real(false, false, 0.0f, 0.0f, "DECISION PIXEL VALUE",
               {"Input pixel value for comparison"}, "Enter real number", kept.decision, status);
  kyt_ask_yes_no(false, "MULTIPLICATION (\"NO\" = ADDITION)",
                 {"\"YES\" if the pixel values are to be multiplied by a constant, \"NO\" if a",
                  "constant is to be added to the selected pixels."},
                 "Enter \"YES\" or \"NO\"", kept.multiply, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "OPERAND VALUE",
               {"Input value to multiply or add to pixel values"}, "Enter real number",
               kept.operand, status);
  if (status != kStatusGood) return;
  const bool greater = kept.greater, multiply = kept.multiply;
  const float decision = kept.decision, operand = kept.operand;
  // Only the active region is visited; pixels outside it keep their values whatever the comparison
  // says.
  kyt_for_roi(r, xmaxdat, [&](std::size_t i) {
    const float x = data[i];
    // Both comparisons are strict, so a pixel equal to the threshold is unchanged, as is a NaN.
    // With greater than 100, an operand of 5 turns 150 into 750 by multiplication or 155 by
    // addition, and 100 stays 100.
    if (greater ? x > decision : x < decision) data[i] = multiply ? x * operand : x + operand;
  });
}

void KYT_PIXEL_VALUE(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, float* data,
                     int& status) {
  constexpr const char* kPos = "Subroutine KYT_PIXEL_VALUE V0.1";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat)) return;
  // The sizes bound the two index prompts and, through them, the array access further down. Here
  // an undefined size gives a warning, not a bad status.
  if (xnumdat < 1 || ynumdat < 1 || xnumdat > xmaxdat || ynumdat > ymaxdat) {
    IO_WRITE("WARNING: The data have no defined size: no pixel can be set", status);
    return;
  }
  const std::string error = "Enter integer within given range";
  int x = kept.pixel_x, y = kept.pixel_y;
  // The last pixel is offered only if it lies inside the present data. After pixel 500, data 400
  // columns wide bring up the prompt without a default.
  IO_INPI(true, 1, xnumdat, x >= 1 && x <= xnumdat, "X-INDICE OF PIXEL", 1,
          {"Enter the X (horizontal) direction indice of the pixel to set"}, 1, {error}, x,
          status);
  IO_INPI(true, 1, ynumdat, y >= 1 && y <= ynumdat, "Y-INDICE OF PIXEL", 1,
          {"Enter the Y (vertical) direction indice of the pixel to set"}, 1, {error}, y,
          status);
  if (status != kStatusGood) return;
  // The position is remembered before the value is asked, so it is kept even if that last prompt
  // is abandoned.
  kept.pixel_x = x;
  kept.pixel_y = y;
  // Read only once both indices are known to be good. The pixel's present value becomes the
  // default, so accepting it changes nothing.
  float value = data[ma_index(x, y, xmaxdat)];
  IO_INPR(false, 0.0f, 0.0f, true, "PIXEL VALUE TO SET", 1, {"Enter value for the pixel to set"},
          1, {"Enter real number"}, value, status);
  if (status == kStatusGood) data[ma_index(x, y, xmaxdat)] = value;
}

void KYT_PIXELREGION(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int& xstrelm,
                     int& ystrelm, int& xendelm, int& yendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PIXELREGION V0.2";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  if (xnumdat < 1 || xnumdat > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ynumdat < 1 || ynumdat > ymaxdat) return st_set(status, kKytBase + 6, kPos);
  const std::string error = "Enter integer within given range";
  // The limits are first brought inside the data so that every default fits its prompt's range: an
  // upper limit of 512 on data 400 wide is offered as 400.
  KytRoi r{std::min(xstrelm, xnumdat), std::min(ystrelm, ynumdat), std::min(xendelm, xnumdat),
           std::min(yendelm, ynumdat)};
  IO_INPI(true, 1, xnumdat, true, "X-LOWER LIMIT", 1,
          {"Enter integer to define lower X-limit of active data region"}, 1, {error}, r.xs,
          status);
  IO_INPI(true, 1, ynumdat, true, "Y-LOWER LIMIT", 1,
          {"Enter integer to define lower Y-limit of active data region"}, 1, {error}, r.ys,
          status);
  // A new lower limit may have passed the old upper one. For a region of 10 to 50 with a new start
  // of 80, the upper default is lifted to 80.
  r.xe = std::max(r.xe, r.xs);
  r.ye = std::max(r.ye, r.ys);
  // The range starts at the lower limit just given, so the region holds at least one column.
  IO_INPI(true, r.xs, xnumdat, true, "X-UPPER LIMIT", 1,
          {"Enter integer to define upper X-limit of active data region"}, 1, {error}, r.xe,
          status);
  IO_INPI(true, r.ys, ynumdat, true, "Y-UPPER LIMIT", 1,
          {"Enter integer to define upper Y-limit of active data region"}, 1, {error}, r.ye,
          status);
  if (status != kStatusGood) return;
  // The caller's four limits change together after the last good answer; an interrupted dialogue
  // leaves the old region whole.
  xstrelm = r.xs;
  ystrelm = r.ys;
  xendelm = r.xe;
  yendelm = r.ye;
}

// Only writes the notice. KYT_1DINTERPOLATE does not call it, so a caller that wants it shown must
// do so itself.
void kyt_1dinterpolate_warning(int& status) {
  IO_WRITE("WARNING: This option has been added as a quick fix. In the future it", status);
  IO_WRITE("         will be thought out more properly and the user questions and", status);
  IO_WRITE("         the action will change.", status);
}

void KYT_1DINTERPOLATE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, const float* xaxis, const float* yaxis, float* data,
                       int& status) {
  constexpr const char* kPos = "Subroutine KYT_1DINTERPOLATE V0.2";
  (void)yaxis;
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // The scaling call below takes an X range but no row, so a region reaching beyond the first row
  // is refused.
  if (yendelm > 1) return st_set(status, kKytBase + 17, kPos);
  // One help text serves all three prompts, since the values only make sense together.
  const std::vector<std::string> help = {
      "Enter the relative scaling to apply at the entered scaling coordinate.",
      "The data are scaled linearly along X: by 1.0 at the reference",
      "X-coordinate and by the relative scaling value at the scaling point",
      "X-coordinate, and in proportion at every other coordinate. e.g. enter",
      "1, 100 and 1.1 to scale linearly from 1.0 at x = 1 to 1.1 at",
      "x = 100."};
  const std::string error = "Enter real number";
  float reference = kept.reference, point = kept.scaling_point, scaling = kept.scaling;
  kyt_ask_real(false, false, 0.0f, 0.0f, "REFERENCE X-COORDINATE", help, error, reference, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "SCALING POINT X-COORDINATE", help, error, point, status);
  kyt_ask_real(false, false, 0.0f, 0.0f, "RELATIVE SCALING VALUE AT SCALING COORDINATE", help,
               error, scaling, status);
  if (status != kStatusGood) return;
  // Kept before the equality test, so a refused pair is offered again for correction.
  kept.reference = reference;
  kept.scaling_point = point;
  kept.scaling = scaling;
  // Two equal coordinates define no straight line, as the slope would need a division by their
  // difference.
  if (reference == point) {
    IO_WRITE("WARNING: The reference and scaling point coordinates must differ;", status);
    IO_WRITE("         the data are unchanged", status);
    return;
  }
  // The factor runs in a straight line through both points. With a reference of 1, a point of 100
  // and a scaling of 1.02, data at x = 50.5 are multiplied by 1.01.
  MA_1DINTERCORR(xmaxdat, xstrelm, xendelm, reference, point, scaling, xaxis, data, status);
}
