// Rigid moves into the memory and axis scales (see kyt_move.h).
#include "kyt_move.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"

namespace {

// Degrees per radian. Angles are kept and passed on in radians but typed in degrees, so code
// multiplies by this to show an angle and divides by it to store one: 90 typed becomes 90 /
// 57.29578 = 1.5708.
constexpr float kDegrees = 180.0f / 3.1415925f;

// The answers kept for the run.
struct MoveAnswers {
  // Selects which set of questions MOVE asks, and is offered as the default answer next time.
  bool direct = true;
  float angle = 0.0f;  // radians
  // Here the centre and translation are in data coordinates. KYT_MOVE converts them to pixels on
  // each call, since the axes may differ between calls.
  float x_centre = 0.0f, y_centre = 0.0f;
  float x_translation = 0.0f, y_translation = 0.0f;
  // Four x,y pairs in the order asked: first input, second input, first output, second output. The
  // starting values turn a horizontal line of length 100 into a vertical one of the same length.
  std::array<float, 8> points{100.0f, 100.0f, 200.0f, 100.0f, 200.0f, 100.0f, 200.0f, 200.0f};
  // 1 puts each input pixel whole into one output pixel; other values select the exact area
  // overlap.
  int sub_pixels = 0;
};
// Returns a reference to one function-local static, so whatever a caller writes through it is
// still there on the next call.
MoveAnswers& answers() {
  static MoveAnswers kept;
  return kept;
}

// What TRANSFORM keeps for the run: the centre of rotation and the
// translation in pixels, the angle in radians.
struct TransformAnswers {
  // True until TRANSFORM has taken its default centre from a region. Resetting the struct makes
  // the next call derive that centre again.
  bool first_call = true;
  // In pixels, unlike the fields of the same name in MoveAnswers, so the two sets must not be
  // exchanged without conversion.
  float x_centre = 0.0f, y_centre = 0.0f;
  float angle = 0.0f;
  float x_translation = 0.0f, y_translation = 0.0f;
};
// Same arrangement as answers(), but a separate object: a centre or angle given to MOVE does not
// become a default of TRANSFORM.
TransformAnswers& transform_answers() {
  static TransformAnswers kept;
  return kept;
}

// The axis spacing at element START: to the next element, or from the one
// before when START is the last of the array.
float spacing_at(const float* axis, int maxdat, int start) {
  // START counts from 1, so axis[start - 1] is the element itself and axis[start] the one after
  // it. With maxdat 5, start 2 gives axis[2] - axis[1], while start 5 falls through to axis[4] -
  // axis[3]. A one-element array has no neighbour and gives 0, which KYT_MOVE tests for before
  // dividing.
  if (start < maxdat) return axis[start] - axis[start - 1];
  if (start > 1) return axis[start - 1] - axis[start - 2];
  return 0.0f;
}

}  // namespace

// Assigns fresh structs over the kept ones, so references returned by the two accessors stay valid
// and the defaults return, including first_call.
void kyt_move_new_run() {
  answers() = MoveAnswers{};
  transform_answers() = TransformAnswers{};
}

// Works in three stages: obtain centre, angle and translation in data coordinates; convert them to
// pixels; ask for the method and output region, then re-bin. The output arguments for region, axes
// and data are written after the last question, so an escape at any prompt leaves the memory as it
// was.
void KYT_MOVE(int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis, const float* data,
              const float* variances, int xstrelm, int ystrelm, int xendelm, int yendelm,
              bool variances_exist, float x_pixel_size, float y_pixel_size, int& completion,
              float* mxaxis, float* myaxis, float* mdata, float* mvariances, int& mxstrelm,
              int& mystrelm, int& mxendelm, int& myendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_MOVE V0.11";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // Stays 1 through each later return; the last statement clears it once the transforms have left
  // the status good.
  completion = 1;
  MoveAnswers& kept = answers();
  const std::string real_error = "Enter real number";
  // Edited as a local copy and stored after the status test, so an escape does not change the kept
  // choice.
  bool direct = kept.direct;
  kyt_ask_yes_no(false, "DIRECT DEFINITION TRANSLATION/ROTATION",
                 {"Either the centre and angle of rotation, and the translation vector",
                  "may be specified, OR the coordinates of two input points and two",
                  "output points may be entered. If the indirect method is chosen",
                  "the distance between the points should be equal for this to make",
                  "sense. However, the distances are different this cannot be done",
                  "exactly. In this case the rotation angle will bring the two",
                  "lines together, with the two lines sharing the same mid-point.", "",
                  "\"YES\" to specify rotation and translation, \"NO\" to specify two input",
                  "coordinates and two output coordinates"},
                 "Enter \"YES\" or \"NO\"", direct, status);
  if (status != kStatusGood) return;
  kept.direct = direct;
  if (direct) {
    IO_WRITE("INFO: First the data is rotated about a fixed coordinate, THEN a", status);
    IO_WRITE("INFO: translation is applied. (Output in the memory)", status);
    // The kept angle may come from an earlier two-point calculation, so a derived rotation appears
    // here as the default, in degrees.
    float degrees = kept.angle * kDegrees;
    kyt_ask_float(false, true, -360.0f, 360.0f, "ROTATION ANGLE (DEGREES)",
                  {"Angle of rotation in degrees (positive angle is anti-clockwise rotation)"},
                  "Enter angle within given range", degrees, status);
    if (status != kStatusGood) return;
    kept.angle = degrees / kDegrees;
    // With no rotation the centre has no effect on the result, so it is not asked and the kept one
    // stands. Otherwise the middle of the present ROI replaces the kept centre as the default:
    // axis values 0.5 and 9.5 at the two ends offer 5.0.
    if (degrees != 0.0f) {
      kept.x_centre = (xaxis[xstrelm - 1] + xaxis[xendelm - 1]) / 2.0f;
      kept.y_centre = (yaxis[ystrelm - 1] + yaxis[yendelm - 1]) / 2.0f;
      kyt_ask_float(false, false, 0.0f, 0.0f, "X CENTRE ROTATION",
                    {"X-coordinate of centre of rotation"}, real_error, kept.x_centre, status);
      kyt_ask_float(false, false, 0.0f, 0.0f, "Y CENTRE ROTATION",
                    {"Y-coordinate of centre of rotation"}, real_error, kept.y_centre, status);
    }
    kyt_ask_float(false, false, 0.0f, 0.0f, "X TRANSLATION",
                  {"X-component of translation vector (data coordinates)"}, real_error,
                  kept.x_translation, status);
    kyt_ask_float(false, false, 0.0f, 0.0f, "Y TRANSLATION",
                  {"Y-component of translation vector (data coordinates)"}, real_error,
                  kept.y_translation, status);
  } else {
    for (const char* line : {"INFO: Enter two input coordinates followed by their corresponding",
                             "INFO: output coordinates from which a rotation and/or ",
                             "INFO: translation will be automatically calculated.",
                             "INFO: If the distances between the input and output coordinates",
                             "INFO: are different the operation cannot be exact,",
                             "INFO: but the vectors will be aligned with their mid-points equal."})
      IO_WRITE(line, status);
    // Indexed by k / 2, while k % 2 picks the axis. For k = 5 that is entry 2 and 'Y', so the
    // prompt reads FIRST OUTPUT Y-COORDINATE and the answer goes to points[5].
    static const char* const kWhich[4] = {"FIRST INPUT", "SECOND INPUT", "FIRST OUTPUT",
                                          "SECOND OUTPUT"};
    static const char* const kWords[4] = {"first input", "second input", "first output",
                                          "second output"};
    // The eight answers are collected in a copy, and the kept set is replaced only when all the
    // questions ended with a good status.
    std::array<float, 8> points = kept.points;
    for (int k = 0; k < 8; ++k) {
      const char axis = k % 2 == 0 ? 'X' : 'Y';
      kyt_ask_float(
          false, false, 0.0f, 0.0f, std::string(kWhich[k / 2]) + " " + axis + "-COORDINATE",
          {std::string("Enter ") + axis + "-component of " + kWords[k / 2] + " coordinate"},
          real_error, points[k], status);
    }
    if (status != kStatusGood) return;
    kept.points = points;
    float misfit = 0.0f;
    // Writes centre, angle and translation straight into the kept answers, where the code below
    // picks them up just as if they had been typed. For the starting points both lines are 100
    // long, the direction turns by 90 degrees anti-clockwise and the mid-point goes from (150,
    // 100) to (200, 150).
    MA_CAL_2DTRANSFORMATION(points[0], points[1], points[2], points[3], points[4], points[5],
                            points[6], points[7], kept.x_centre, kept.y_centre, kept.angle,
                            kept.x_translation, kept.y_translation, misfit, status);
    char field[32];
    std::snprintf(field, sizeof field, "%8.4f", static_cast<double>(misfit));
    IO_WRITE(std::string("INFO: Estimated distance error at transformation coordinates = ") + field,
             status);
  }
  // Closes both branches: it catches an escape from the centre or translation questions as well as
  // a failed calculation.
  if (status != kStatusGood) return;

  // One spacing, taken at the ROI start, stands for the whole axis in the shift conversion and in
  // the memory's axes below, so the results fit evenly spaced axes.
  const float x_spacing = spacing_at(xaxis, xmaxdat, xstrelm);
  const float y_spacing = spacing_at(yaxis, ymaxdat, ystrelm);
  // Must come before the divisions by the spacing below. An array with a single element along an
  // axis also ends here, because spacing_at gives 0 for it.
  if (x_spacing == 0.0f || y_spacing == 0.0f) {
    IO_WRITE("WARNING: The axis spacing at the start of the ROI is zero: the translation", status);
    IO_WRITE("         cannot be converted to pixels", status);
    return;
  }
  float x_centre = 0.0f, y_centre = 0.0f;
  // The centre is a position, so it is looked up on the axis, which accounts for the axis origin.
  // The translation is a difference and needs only the division by the spacing.
  MA_DC2PIXC(xmaxdat, xendelm, xaxis, kept.x_centre, x_centre, status);
  MA_DC2PIXC(ymaxdat, yendelm, yaxis, kept.y_centre, y_centre, status);
  // A translation of 10 on an axis with spacing 0.5 is a shift of 20 pixels. A decreasing axis has
  // a negative spacing and reverses the sign of the shift, as it should in pixel terms.
  const float x_shift = kept.x_translation / x_spacing;
  const float y_shift = kept.y_translation / y_spacing;

  // Values from 0 to 100 are accepted, but the code below tests only for 1: 0 and 2 to 100 all
  // give the exact area method.
  int sub_pixels = kept.sub_pixels;
  const std::string int_error = "Enter integer within give range";
  kyt_ask_int(false, true, 0, 100, "SUB-PIXELS (0 = TRIANGLE RE-BINNING)",
              {"Two different re-binning methods are available. The fastest just puts",
               "the whole contents of each input pixel into one output pixel,",
               "depending on where the centre of the input pixel is transformed to in",
               "the output array. For this option enter: 1.",
               "   Alternatively exact area overlap calculations are applied and",
               "intensity is distributed amongst the overlapped output pixels in",
               "proportion to covered area.",
               "   Previously, there was the option to sub-divide input pixels into a",
               "defined number of sub-pixels. Since the exact area re-binning takes",
               "the same time as 2*2 sub-pixel re-binning, exact area is now used instead."},
              int_error, sub_pixels, status);
  if (status != kStatusGood) return;
  kept.sub_pixels = sub_pixels;
  // The output region starts as the whole array on each call and is not kept for the run.
  KytRoi out{1, 1, xmaxdat, ymaxdat};
  kyt_ask_int(false, true, 1, xmaxdat, "X-MINIMUM PIXEL",
              {"Pixel in X-direction for start of output region"}, int_error, out.xs, status);
  kyt_ask_int(false, true, 1, ymaxdat, "Y-MINIMUM PIXEL",
              {"Pixel in Y-direction for start of output region"}, int_error, out.ys, status);
  // The start just entered is the lower limit for the end, so the order of the questions matters:
  // asking for the end first would lose the guard against a reversed region.
  kyt_ask_int(false, true, out.xs, xmaxdat, "X-MAXIMUM PIXEL",
              {"Pixel in X-direction for end of output region"}, int_error, out.xe, status);
  kyt_ask_int(false, true, out.ys, ymaxdat, "Y-MAXIMUM PIXEL",
              {"Pixel in Y-direction for end of output region"}, int_error, out.ye, status);
  if (status != kStatusGood) return;

  // First write to the memory's arguments; all the questions are behind this point.
  mxstrelm = out.xs;
  mystrelm = out.ys;
  mxendelm = out.xe;
  myendelm = out.ye;
  // Fills from element 1, not from the start of the output region, by extending the ROI's scale
  // both ways. With xstrelm 3, an axis value of 2.5 there and spacing 1, element 1 becomes 2.5 +
  // (1 - 3) * 1 = 0.5, so on an even axis a pixel number keeps its coordinate.
  for (int i = 1; i <= mxendelm; ++i)
    mxaxis[i - 1] = xaxis[xstrelm - 1] + static_cast<float>(i - xstrelm) * x_spacing;
  for (int j = 1; j <= myendelm; ++j)
    myaxis[j - 1] = yaxis[ystrelm - 1] + static_cast<float>(j - ystrelm) * y_spacing;

  float day0 = 0.0f, cpu0 = 0.0f, day1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(day0, cpu0, status);
  // Shared by data and variances so that both use the same centre, angle, shifts and output
  // region. The variance flag matters only for the area method, where variances go through
  // MA_RTRANSFORM and data through MA_2DTRANSFORM; the whole-pixel method treats both alike.
  auto transform = [&](const float* in, float* result, bool variance) {
    if (sub_pixels == 1)
      MA_RROTATE(xmaxdat, ymaxdat, in, xstrelm, ystrelm, xendelm, yendelm, x_centre, y_centre,
                 kept.angle, x_shift, y_shift, 1, 1, xmaxdat, ymaxdat, out.xs, out.ys, out.xe,
                 out.ye, result, status);
    else if (variance)
      MA_RTRANSFORM(xmaxdat, ymaxdat, in, xstrelm, ystrelm, xendelm, yendelm, x_centre, y_centre,
                    kept.angle, x_shift, y_shift, x_pixel_size, y_pixel_size, xmaxdat, ymaxdat,
                    out.xs, out.ys, out.xe, out.ye, result, status);
    else
      MA_2DTRANSFORM(xmaxdat, ymaxdat, in, xstrelm, ystrelm, xendelm, yendelm, x_centre, y_centre,
                     kept.angle, x_shift, y_shift, x_pixel_size, y_pixel_size, xmaxdat, ymaxdat,
                     out.xs, out.ys, out.xe, out.ye, result, status);
  };
  transform(data, mdata, false);
  // Taken before the variances are transformed, so the reported time covers the data alone.
  IO_TIMES(day1, cpu1, status);
  char field[32];
  std::snprintf(field, sizeof field, "%12.2f", static_cast<double>(day1 - day0));
  IO_WRITE(std::string("INFO: Time for transformation = ") + field + " seconds", status);
  if (variances_exist) transform(variances, mvariances, true);
  // A failure in either transform leaves COMPLETION at 1, even though the memory's axes and region
  // have been changed by then.
  if (status == kStatusGood) completion = 0;
}

// Takes all its parameters from one form and already in pixels, so no axis lookup is needed as in
// KYT_MOVE. The form works on local copies; after it is accepted, the pixel sizes and kept answers
// are stored, the region is checked, and data and variances are transformed. Titles, size and axes
// follow only if that succeeded.
void KYT_TRANSFORM(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                   const float* data, const float* variances, int /*xnumdat*/, int /*ynumdat*/,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel,
                   const std::string& zlabel, bool variances_exist, float& x_pixel_size,
                   float& y_pixel_size, int& completion, bool& memory_defined, float* mxaxis,
                   float* myaxis, float* mdata, float* mvariances, int& mxnumdat, int& mynumdat,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm,
                   std::string& mtitle, std::string& mxlabel, std::string& mylabel,
                   std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TRANSFORM V0.5";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  completion = 1;
  TransformAnswers& kept = transform_answers();
  // The ROI sets the default centre on the first call of a run only; later calls offer the kept
  // centre even if the ROI has changed. The flag is cleared before the form is shown, so a
  // cancelled first form still fixes this default.
  if (kept.first_call) {
    kept.first_call = false;
    // Pixel i spans i - 1 to i in these coordinates, so the middle lies between the outer edges: a
    // ROI of 1 to 10 gives (0 + 10) / 2 = 5.0.
    kept.x_centre = static_cast<float>(xstrelm - 1 + xendelm) / 2.0f;
    kept.y_centre = static_cast<float>(ystrelm - 1 + yendelm) / 2.0f;
  }
  // The caller's sizes are in metres and the form shows microns, so 0.0001 appears as 100. The
  // reverse division follows once the form is accepted.
  float x_microns = x_pixel_size * 1.0e6f, y_microns = y_pixel_size * 1.0e6f;
  float x_centre = kept.x_centre, y_centre = kept.y_centre;
  float degrees = kept.angle * kDegrees;
  float x_translation = kept.x_translation, y_translation = kept.y_translation;
  KytRoi out{1, 1, xmaxdat, ymaxdat};
  GsFormBuilder form({"ROTATION PARAMETER", "CONTROL FORM"},
                     {"Enter rotation centre, angle of rotation,", "and output region limits"});
  form.real("X-PIXEL SIZE", 0.001f, 10000.0f, x_microns,
            "Enter dimension of pixels horizontally, as displayed (micron",
            "SIZE OF HORIZONTAL PIXELS (MICRONS)");
  form.real("Y-PIXEL SIZE", 0.001f, 10000.0f, y_microns,
            "Enter dimension of pixels vertically, as displayed (microns)",
            "SIZE OF VERTICAL PIXELS (MICRONS)");
  form.real("X-CENTRE", x_centre, "X-coordinate of centre of rotation (pixels)",
            "X-CENTRE OF ROTATION (PIXELS)");
  form.real("Y-CENTRE", y_centre, "Y-coordinate of centre of rotation (pixels)",
            "Y-CENTRE OF ROTATION (PIXELS)");
  form.real("ANGLE", -360.0f, 360.0f, degrees, "Angle of rotation anticlockwise (degrees)",
            "ROTATION ANGLE (DEGREES)");
  form.real("X-TRANSLATION", x_translation, "Number of pixels to translate horizontally",
            "X-COMPONENT OF TRANSLATION VECTOR");
  form.real("Y-TRANSLATION", y_translation, "Number of pixels to translate vertically",
            "Y-COMPONENT OF TRANSLATION VECTOR");
  // The four limits are edited together on one form, so each is bounded by the array only and
  // their order has to be checked after the form closes.
  form.integer("X-START OUT", 1, xmaxdat, out.xs, "Minimum pixel of output region (horizontally)",
               "STARTING PIXEL OF OUTPUT REGION (X)");
  form.integer("Y-START OUT", 1, ymaxdat, out.ys, "Minimum pixel of output region (vertically)",
               "STARTING PIXEL OF OUTPUT REGION (Y)");
  form.integer("X-END OUT", 1, xmaxdat, out.xe, "Maximum pixel of output region (horizontally)",
               "END PIXEL OF OUTPUT REGION (X)");
  form.integer("Y-END OUT", 1, ymaxdat, out.ye, "Maximum pixel of output region (vertically)",
               "END PIXEL OF OUTPUT REGION (Y)");
  // Leaves before any local copy is stored, so a cancelled form changes neither the pixel sizes
  // nor the kept answers.
  if (!form.show(status)) return;

  x_pixel_size = x_microns / 1.0e6f;
  y_pixel_size = y_microns / 1.0e6f;
  // Stored ahead of the region check, so after a refused region the next form still shows the
  // values just entered.
  kept.x_centre = x_centre;
  kept.y_centre = y_centre;
  kept.angle = degrees / kDegrees;
  kept.x_translation = x_translation;
  kept.y_translation = y_translation;
  // A start equal to the end is allowed and gives an output one pixel wide or high.
  if (out.xs > out.xe || out.ys > out.ye) {
    kyt_warn(gui || kyt_graphics_window_open(),
             {"The output region starts after its end:", "nothing is transformed"},
             {"WARNING: The output region starts after its end: nothing is transformed"},
             status);
    return;
  }
  // The memory's region is set before the transform, so a later failure leaves it changed; callers
  // must go by COMPLETION.
  mxstrelm = out.xs;
  mystrelm = out.ys;
  mxendelm = out.xe;
  myendelm = out.ye;

  GS_FPROMPT(1, 1, std::vector<std::string>{"TRANSFORMING: Please wait"}, status);
  float day0 = 0.0f, cpu0 = 0.0f, day1 = 0.0f, cpu1 = 0.0f;
  IO_TIMES(day0, cpu0, status);
  // Centre and translation go in unconverted because the form takes them in pixels; the angle is
  // the kept one, in radians.
  MA_2DTRANSFORM(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, x_centre, y_centre,
                 kept.angle, x_translation, y_translation, x_pixel_size, y_pixel_size, xmaxdat,
                 ymaxdat, out.xs, out.ys, out.xe, out.ye, mdata, status);
  IO_TIMES(day1, cpu1, status);
  char field[32];
  std::snprintf(field, sizeof field, "%7.2f", static_cast<double>(cpu1 - cpu0));
  IO_WRITE(std::string("INFO: CPU time (seconds) for transformation = ") + field, status);
  std::snprintf(field, sizeof field, "%7.2f", static_cast<double>(day1 - day0));
  IO_WRITE(std::string("      Elapse time (seconds) for transformation = ") + field, status);
  // The variances go with the data, so that an exchanged result never
  // brings the memory's old variances.
  if (variances_exist)
    MA_RTRANSFORM(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, x_centre,
                  y_centre, kept.angle, x_translation, y_translation, x_pixel_size, y_pixel_size,
                  xmaxdat, ymaxdat, out.xs, out.ys, out.xe, out.ye, mvariances, status);
  if (status != kStatusGood) return;

  // Labels are copied after both transforms have succeeded, so a failed call leaves the memory's
  // old texts.
  mtitle = title;
  mxlabel = xlabel;
  mylabel = ylabel;
  mzlabel = zlabel;
  // The memory's size never passes its arrays.
  mxnumdat = std::min(std::max(mxnumdat, mxendelm), xmaxdat);
  // The size grows to take in the output region but does not shrink to it. With ymaxdat 100 and a
  // region ending at 80, a former size of 50 becomes 80, 90 stays 90 and 120 is cut to 100.
  mynumdat = std::min(std::max(mynumdat, myendelm), ymaxdat);
  // Needs the size settled just above. The scale starts from the input's first element and first
  // spacing, not from those at the ROI start as in KYT_MOVE.
  KYT_AXES(xmaxdat, mxnumdat, xaxis[0], spacing_at(xaxis, xmaxdat, 1), mxaxis, status);
  KYT_AXES(ymaxdat, mynumdat, yaxis[0], spacing_at(yaxis, ymaxdat, 1), myaxis, status);
  if (status != kStatusGood) return;
  // Set last, once data, size and axes are all in place, so that an earlier return does not
  // declare a memory that is only partly filled.
  memory_defined = true;
  completion = 0;
}

// Asks for a first value and increment per axis, then overwrites both axes in place. The ROI
// limits serve the entry check only; the scales cover the elements from 1 to XNUMDAT and YNUMDAT.
void KYT_AXESSCALES(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, float* xaxis, float* yaxis,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_AXESSCALES V0.2";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // Defaults come from the present axes, so accepting all four leaves an evenly spaced axis as it
  // is, but makes an uneven one linear from its first two elements.
  float x_first = xaxis[0], y_first = yaxis[0];
  // With one element there is no second value to subtract, so the increment defaults to 1.0.
  float x_step = xnumdat > 1 ? xaxis[1] - xaxis[0] : 1.0f;
  float y_step = ynumdat > 1 ? yaxis[1] - yaxis[0] : 1.0f;
  const std::string error = "Enter valid real value";
  // One text builder serves both axes, with the axis name as the only difference.
  auto first_help = [](const char* axis) {
    return std::vector<std::string>{
        std::string("Enter the axis value for the first element of the ") + axis + ". This value",
        "corresponds to the axis value for the MIDDLE of the first pixel. All",
        "axis element values refer to the middle of the pixels. The normal",
        "default value is 0.5 for axes which are number 1, 2, 3, etc."};
  };
  auto step_help = [](const char* axis) {
    return std::vector<std::string>{
        std::string("Enter the increment between axis values for the ") + axis + ".",
        "Negative increments may be enetered, BUT they may cuase",
        "problems with some options which have not been designed",
        "with negative axes in mind ! A value of 1.0 corresponds",
        "to a normal 1, 2, 3, scaling per pixel."};
  };
  kyt_ask_float(gui, false, 0.0f, 0.0f, "1ST X-AXIS ELEMENT VALUE", first_help("X-axis"), error,
                x_first, status);
  kyt_ask_float(gui, false, 0.0f, 0.0f, "X-AXIS ELEMENT INCREMENT", step_help("X-axis"), error,
                x_step, status);
  kyt_ask_float(gui, false, 0.0f, 0.0f, "1ST Y-AXIS ELEMENT VALUE", first_help("Y-axis"), error,
                y_first, status);
  kyt_ask_float(gui, false, 0.0f, 0.0f, "Y-AXIS ELEMENT INCREMENT", step_help("Y-axis"), error,
                y_step, status);
  // A single test after the four questions: an escape from any of them leaves both axes untouched,
  // rather than one rescaled and the other not.
  if (status != kStatusGood) return;
  // A first value of 0.5 and an increment of 1.0 give 0.5, 1.5, 2.5 and so on, the middles of
  // pixels one unit wide.
  KYT_AXES(xmaxdat, xnumdat, x_first, x_step, xaxis, status);
  KYT_AXES(ymaxdat, ynumdat, y_first, y_step, yaxis, status);
}
