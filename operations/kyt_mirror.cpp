// The mirror workers (see kyt_mirror.h).
#include "kyt_mirror.h"

#include <array>
#include <cstdio>
#include <span>

#include "gs.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "ma.h"

namespace {

// The answers kept for the run.
struct MirrorAnswers {
  // The last answer to KYT_FLIP's question, offered as the default of the next call.
  bool flip_left_right = true;
  // Used only by the keyboard branch of KYT_REFLECT; clicked points are not stored here. It starts
  // as four zeros.
  std::array<float, 4> line{};  // X1, Y1, X2, Y2 of the keyboard REFLECT
};
// Returns a reference to one static object, so a value assigned through it is seen by every later
// call in the run.
MirrorAnswers& answers() {
  static MirrorAnswers kept;
  return kept;
}

// Cuts a text to at most kLabelLength characters; a shorter one is copied whole.
std::string label_copy(const std::string& text) { return text.substr(0, kLabelLength); }

// Appends the time in a field of at least seven characters with two decimals, so 1.5 becomes "
// 1.50" and the figures of short runs line up.
std::string seconds_line(const char* text, float seconds) {
  char field[32];
  std::snprintf(field, sizeof field, "%7.2f", static_cast<double>(seconds));
  return std::string(text) + field;
}

// What the memory takes from the data with a mirrored result: its texts and
// the axes that become its X and Y axes (the first COUNT values of an array
// of SIZE).
struct MemoryResult {
  // The texts are held as references and the axes as pointers, so an object of this type must not
  // outlive what it was built from. KYT_TRANSPOSE and KYT_REFLECT each build one as a local just
  // before describe_result uses it.
  const std::string& title;
  const std::string& xlabel;
  const std::string& ylabel;
  const std::string& zlabel;
  const float* x_from;
  int x_size, x_count;
  const float* y_from;
  int y_size, y_count;
};

// Gives the memory the texts and axes of RESULT and its defined size (the end
// of its ROI); with the status still good it holds a result.
void describe_result(const MemoryResult& result, int xmaxdat, int ymaxdat, int mxendelm,
                     int myendelm, int& completion, bool& memory_defined, float* mxaxis,
                     float* myaxis, int& mxnumdat, int& mynumdat, std::string& mtitle,
                     std::string& mxlabel, std::string& mylabel, std::string& mzlabel,
                     int& status) {
  // The texts are cut when they are copied, so the caller's own title and labels stay complete.
  mtitle = label_copy(result.title);
  mxlabel = label_copy(result.xlabel);
  mylabel = label_copy(result.ylabel);
  mzlabel = label_copy(result.zlabel);
  // The axis is treated as an array of one row, so the region copier can be used: x_count elements
  // from the start of the source go to the start of the memory's axis. The count must not exceed
  // xmaxdat, the size of the target; KYT_TRANSPOSE checks this before it swaps the axes.
  MA_RCOPY(result.x_size, 1, result.x_from, 1, 1, result.x_count, 1, xmaxdat, 1, mxaxis,
           status);
  MA_RCOPY(result.y_size, 1, result.y_from, 1, 1, result.y_count, 1, ymaxdat, 1, myaxis,
           status);
  // Taken from the end of the memory's ROI, so the caller must have set that before calling.
  mxnumdat = mxendelm;
  mynumdat = myendelm;
  // Marks success only when both axis copies worked. On failure memory_defined and completion keep
  // the values they came in with.
  if (status == kStatusGood) {
    memory_defined = true;
    completion = 0;
  }
}

}  // namespace

// Mirrors the ROI in place, in the data and in its variances, so unlike the other two workers it
// leaves the memory alone and has no texts or axes to pass on.
void KYT_FLIP(bool variances_exist, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
              int yendelm, float* data, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FLIP V0.1";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  bool left_right = answers().flip_left_right;
  kyt_ask_yes_no(false, "FLIP LEFT TO RIGHT (\"NO\" = TOP/BOTTOM)",
                 {"\"YES\" for reflection in vertical plane, \"NO\" for "
                  "reflection in horizontal "},
                 "Enter \"YES\" or \"NO\"", left_right, status);
  if (status != kStatusGood) return;
  // Reached only after a good answer, so an escape from the question does not change the default.
  answers().flip_left_right = left_right;
  MA_RFLIP(left_right, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, status);
  // The same direction and region as for the data, so each variance stays with the pixel it
  // belongs to.
  if (variances_exist)
    MA_RFLIP(left_right, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, variances, status);
}

// Writes the transposed ROI to the memory and swaps the X and Y labels and axes to match. The data
// are only read. A refusal for lack of space sets completion to 1, while describe_result sets it
// to 0 on success.
void KYT_TRANSPOSE(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                   const float* data, const float* variances, int /*xnumdat*/, int /*ynumdat*/,
                   int xstrelm, int ystrelm, int xendelm, int yendelm, const std::string& title,
                   const std::string& xlabel, const std::string& ylabel, const std::string& zlabel,
                   bool variances_exist, int& completion, bool& memory_defined, float* mxaxis,
                   float* myaxis, float* mdata, float* mvariances, int& mxnumdat, int& mynumdat,
                   int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, std::string& mtitle,
                   std::string& mxlabel, std::string& mylabel, std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TRANSPOSE V0.5";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // The memory arrays have the same xmaxdat by ymaxdat size as the data, so after the exchange the
  // Y end must fit in xmaxdat and the X end in ymaxdat. In arrays of 1000 by 500, a region ending
  // at X = 600 is refused, because 600 exceeds 500. The ends are compared, not the widths, so a
  // narrow region far along X is refused as well.
  if (yendelm > xmaxdat || xendelm > ymaxdat) {
    const bool second = yendelm > xmaxdat;
    const std::string which = second ? "second" : "first";
    kyt_warn(gui,
             {"The operation is not possible because the",
              which + " dimension of the work arrays is not",
              "large enough to contain the transposed data"},
             {"WARNING: The operation is not possible because the " + which + " dimension of",
              "         the work arrays is not large enough to contain the "
              "transposed",
              second ? "         X-limit of the ADR" : "         Y-limit of the ADR"},
             status);
    completion = 1;
    return;
  }
  // Besides filling mdata this call returns the memory's ROI, whose end describe_result later uses
  // as the defined size.
  MA_RTRANSPOSE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat, mdata,
                mxstrelm, mystrelm, mxendelm, myendelm, status);
  if (variances_exist) {
    // The ROI of the transposed variances goes into locals that are not used again; the memory's
    // ROI was set by the call for the data.
    int xs = 0, ys = 0, xe = 0, ye = 0;
    MA_RTRANSPOSE(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, xmaxdat, ymaxdat,
                  mvariances, xs, ys, xe, ye, status);
  }
  // Stops before the texts and axes are replaced, so a failed transposition is not described as a
  // result.
  if (status != kStatusGood) return;
  // The memory's X runs along the data's Y.
  const MemoryResult result{title, ylabel, xlabel, zlabel, yaxis, ymaxdat, yendelm,
                            xaxis, xmaxdat, xendelm};
  describe_result(result, xmaxdat, ymaxdat, mxendelm, myendelm, completion, memory_defined,
                  mxaxis, myaxis, mxnumdat, mynumdat, mtitle, mxlabel, mylabel, mzlabel, status);
}

// Gets two points of the mirror line and an output region, turns the points into pixel coordinates
// and has MA_RREFLECT fill the memory. With gui the points are clicked and the output region is
// asked for; from the keyboard the points are typed and the output region is the data's ROI.
void KYT_REFLECT(bool gui, int xmaxdat, int ymaxdat, const float* xaxis, const float* yaxis,
                 const float* data, const float* variances, int /*xnumdat*/, int /*ynumdat*/,
                 int xstrelm, int ystrelm, int xendelm, int yendelm, const std::string& title,
                 const std::string& xlabel, const std::string& ylabel, const std::string& zlabel,
                 bool variances_exist, float /*x_pixel_size*/, float /*y_pixel_size*/,
                 int& completion, bool& memory_defined, float* mxaxis, float* myaxis, float* mdata,
                 float* mvariances, int& mxnumdat, int& mynumdat, int& mxstrelm, int& mystrelm,
                 int& mxendelm, int& myendelm, std::string& mtitle, std::string& mxlabel,
                 std::string& mylabel, std::string& mzlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_REFLECT V0.5";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // Held as X1, Y1, X2, Y2 in data coordinates, whichever way the points were given, so the checks
  // and the conversion below serve both branches.
  std::array<float, 4> line{};
  KytRoi out{xstrelm, ystrelm, xendelm, yendelm};
  // The gui branch does not ask for this and so keeps 0, which the keyboard prompt describes as
  // area re-binning.
  int sub_pixels = 0;
  if (gui) {
    int clicked = 0;
    float xs[2] = {0.0f, 0.0f}, ys[2] = {0.0f, 0.0f};
    const std::array<std::string, 1> info{"Click on two points of line of reflection"};
    GS_INPS_FCOORDINATES(false, true, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data,
                         nullptr, xaxis, yaxis, title, xlabel, ylabel, zlabel, "REFLECTION LINE", 1,
                         info, false, 2, clicked, xs, ys, status);
    if (status != kStatusGood) return;
    // The status can be good with fewer points than were asked for, so the count is tested
    // separately; otherwise the zeros set above would be used as a clicked point.
    if (clicked < 2) {
      kyt_warn(gui, {"Two points are needed to define the line of reflection"},
               {"WARNING: Two points are needed to define the line of reflection"}, status);
      completion = 1;
      return;
    }
    line = {xs[0], ys[0], xs[1], ys[1]};
    // The output region: the whole array offered at every call.
    out = {1, 1, xmaxdat, ymaxdat};
    kyt_ask_int(true, true, 1, xmaxdat, "STARTING PIXEL OF OUTPUT REGION (X)",
                {"Minimum pixel of output region (horizontally)"}, "Enter number in range", out.xs,
                status);
    kyt_ask_int(true, true, 1, ymaxdat, "STARTING PIXEL OF OUTPUT REGION (Y)",
                {"Minimum pixel of output region (vertically)"}, "Enter number in range", out.ys,
                status);
    kyt_ask_int(true, true, 1, xmaxdat, "END PIXEL OF OUTPUT REGION (X)",
                {"Maximum pixel of output region (horizontally)"}, "Enter number in range", out.xe,
                status);
    kyt_ask_int(true, true, 1, ymaxdat, "END PIXEL OF OUTPUT REGION (Y)",
                {"Maximum pixel of output region (vertically)"}, "Enter number in range", out.ye,
                status);
    if (status != kStatusGood) return;
    // Each of the four numbers was checked only against the array size, so a start beyond its end
    // can still get through: 1 to 100 is a valid range for both a start of 80 and an end of 20.
    if (out.xs > out.xe || out.ys > out.ye) {
      kyt_warn(gui, {"The start of the output region passes its end"},
               {"WARNING: The start of the output region passes its end"}, status);
      completion = 1;
      return;
    }
    GS_FPROMPT(1, 1, std::vector<std::string>{"REFLECTING: Please wait"}, status);
  } else {
    // The prompts offer the line of the last keyboard call. They work on a copy, so breaking off
    // halfway does not leave a mixture of old and new points behind.
    line = answers().line;
    const char* prompts[4] = {"X COMPONENT POINT 1", "Y COMPONENT POINT 1", "X COMPONENT POINT 2",
                              "Y COMPONENT POINT 2"};
    const char* helps[4] = {"X-component of first coordinate on line of reflection",
                            "Y-component of first coordinate on line of reflection",
                            "X-component of second coordinate on line of reflection",
                            "Y-component of second coordinate on line of reflection"};
    // Prompt and help text k belong to line[k], so both lists must stay in the order X1, Y1, X2,
    // Y2.
    for (int k = 0; k < 4; ++k)
      IO_INPR(false, 0.0f, 0.0f, false, prompts[k], 1, {helps[k]}, 1, {"Enter real number"},
              line[k], status);
    if (status != kStatusGood) return;
    answers().line = line;
    // The default is 2 at every call; unlike the line, this answer is not kept.
    sub_pixels = 2;
    IO_INPI(true, 0, 100, true, "SUB-PIXELS", 1,
            {"Number of sub-pixels in each direction (0 = area re-binning)"}, 1,
            {"Enter number in range"}, sub_pixels, status);
    if (status != kStatusGood) return;
    // The prompt accepts up to 100, but a number above 4 is replaced by 0: an answer of 4 stays 4,
    // while 5 gives area re-binning.
    if (sub_pixels > 4) sub_pixels = 0;
  }
  // Two equal points give no direction and so no line. This compares the coordinates as given; the
  // test further down repeats it in pixels.
  if (line[0] == line[2] && line[1] == line[3]) {
    kyt_warn(gui, {"The two points of the line of reflection coincide"},
             {"WARNING: The two points of the line of reflection coincide"}, status);
    completion = 1;
    return;
  }
  mxstrelm = out.xs;
  mystrelm = out.ys;
  mxendelm = out.xe;
  myendelm = out.ye;

  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  // The points arrive in the units of the axes, while the region and output limits passed to
  // MA_RREFLECT are pixel numbers, so the line has to be in pixels too. X values are looked up in
  // the X axis and Y values in the Y axis, each up to the end of the ROI.
  MA_DC2PIXC(xmaxdat, xendelm, xaxis, line[0], x1, status);
  MA_DC2PIXC(ymaxdat, yendelm, yaxis, line[1], y1, status);
  MA_DC2PIXC(xmaxdat, xendelm, xaxis, line[2], x2, status);
  MA_DC2PIXC(ymaxdat, yendelm, yaxis, line[3], y2, status);
  if (x1 == x2 && y1 == y2) {
    // Distinct points beyond the same edge of the data meet in pixels.
    kyt_warn(gui, {"The two points of the line of reflection coincide"},
             {"WARNING: The two points of the line of reflection coincide"}, status);
    completion = 1;
    return;
  }
  float day0 = 0.0f, cpu0 = 0.0f, day1 = 0.0f, cpu1 = 0.0f;
  // The clock is read after the last question and the last check, so the times cover only the
  // reflection of the data and, if present, of the variances, not the wait for answers.
  IO_TIMES(day0, cpu0, status);
  MA_RREFLECT(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, x1, y1, x2, y2,
              sub_pixels, sub_pixels, xmaxdat, ymaxdat, out.xs, out.ys, out.xe, out.ye, mdata,
              status);
  // Uses the same line, sub-pixels and output region as the data, so that each variance matches
  // the reflected pixel at the same place.
  if (variances_exist)
    MA_RREFLECT(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, x1, y1, x2, y2,
                sub_pixels, sub_pixels, xmaxdat, ymaxdat, out.xs, out.ys, out.xe, out.ye,
                mvariances, status);
  // After a failed reflection neither times nor a description are written, and memory_defined is
  // not set here.
  if (status != kStatusGood) return;
  IO_TIMES(day1, cpu1, status);
  IO_WRITE(seconds_line("INFO: CPU time (seconds) for transformation = ", cpu1 - cpu0), status);
  IO_WRITE(seconds_line("      Elapse time (seconds) for transformation = ", day1 - day0), status);
  // Labels and axes keep their own directions here, unlike in KYT_TRANSPOSE, where X and Y change
  // places.
  const MemoryResult result{title, xlabel, ylabel, zlabel, xaxis, xmaxdat, xendelm,
                            yaxis, ymaxdat, yendelm};
  describe_result(result, xmaxdat, ymaxdat, mxendelm, myendelm, completion, memory_defined,
                  mxaxis, myaxis, mxnumdat, mynumdat, mtitle, mxlabel, mylabel, mzlabel, status);
}
