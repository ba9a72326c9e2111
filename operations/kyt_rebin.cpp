// Re-binning of the data into the memory (see kyt_rebin.h).
#include "kyt_rebin.h"

#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "ma.h"

namespace {

// The answers kept for the run.
struct RebinAnswers {
  // Both defaults are whole, so accepting them on the first run selects block summing of 2 x 2
  // input pixels.
  float x_number = 2.0f;
  float y_number = 2.0f;
  // The reference position is asked for, and so updated, only when a re-bin number is not whole.
  float x_reference = 0.0f;
  float y_reference = 0.0f;
};
RebinAnswers& answers() {
  // Built at the first call and returned by reference, so what KYT_REBIN writes through it is
  // offered again at the next call.
  static RebinAnswers kept;
  return kept;
}

std::vector<std::string> number_help(const char* direction) {
  return {std::string("Enter number of input pixels (in the ") + direction + ") to be rebinned",
          "(scaled) into 1 output pixel. (If whole numbers are specified for both",
          "the X and the Y-directions the operation will be much faster.",
          "Values smaller than one make one input pixel expand to cover more than",
          "one output pixel."};
}

// The tolerance takes 2.000004 as whole but not 2.5. Since the prompts allow nothing below 0.1, a
// number that passes here rounds to 1 or more, never to a bin of 0.
bool whole(float number) { return std::fabs(std::nearbyint(number) - number) < 1.0e-5f; }

}  // namespace

void KYT_REBIN(bool gui, float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
               const float* xaxis, const float* yaxis, const float* data, const float* variances,
               int xstrelm, int ystrelm, int xendelm, int yendelm, bool variances_exist,
               int& completion, float* mxaxis, float* myaxis, float* mdata, float* mvariances,
               int& mxstrelm, int& mystrelm, int& mxendelm, int& myendelm, int& mxnumdat,
               int& mynumdat, float& mx_pixel_size, float& my_pixel_size, int& status) {
  constexpr const char* kPos = "Subroutine KYT_REBIN V0.3";
  if (!kyt_worker_entry(status, kPos, xmaxdat, ymaxdat, {xstrelm, ystrelm, xendelm, yendelm}))
    return;
  // Failure is assumed from here on; the last statement alone turns it into success.
  completion = 1;
  RebinAnswers& kept = answers();
  const std::string range_error = "Enter value within given range";
  // The prompts work on copies, so an escape or an error does not disturb the kept answers.
  float x_number = kept.x_number, y_number = kept.y_number;
  // The upper limit is the ROI width, at which the whole region falls into one output pixel:
  // columns 10 to 109 allow up to 100. At the lower limit of 0.1 one input pixel spreads over ten.
  kyt_ask_float(gui, true, 0.1f, static_cast<float>(xendelm - xstrelm + 1),
                "X REBIN NUMBER (NUMBER INPUT TO 1 OUTPUT)", number_help("X-direction"),
                range_error, x_number, status);
  kyt_ask_float(gui, true, 0.1f, static_cast<float>(yendelm - ystrelm + 1),
                "Y REBIN NUMBER (NUMBER INPUT TO 1 OUTPUT)", number_help("Y-direction"),
                range_error, y_number, status);
  // The two numbers are kept as soon as both are accepted, even if the user escapes at a later
  // prompt.
  if (status == kStatusGood) {
    kept.x_number = x_number;
    kept.y_number = y_number;
  }
  // Both directions must be whole for the block route; 2 with 2.5 sends both through scaling.
  const bool block = whole(x_number) && whole(y_number);
  const std::string positive = "Must be postive";
  // The output region starts as the full memory array. The block route asks only for its start, as
  // MA_RREBIN returns where the result ends.
  KytRoi out{1, 1, xmaxdat, ymaxdat};
  float x_reference = kept.x_reference, y_reference = kept.y_reference;
  if (block) {
    kyt_ask_int(gui, true, 1, xmaxdat, "X START OUTPUT", {"X Starting pixel for output"}, positive,
                out.xs, status);
    kyt_ask_int(gui, true, 1, ymaxdat, "Y START OUTPUT", {"Y Starting pixel for output"}, positive,
                out.ys, status);
  } else {
    kyt_ask_float(gui, true, 0.0f, static_cast<float>(xendelm), "X-REFERENCE POSITION FOR SCALING",
                  {"Enter X-data coordinate for reference origin of scaling"}, positive,
                  x_reference, status);
    kyt_ask_float(gui, true, 0.0f, static_cast<float>(yendelm), "Y-REFERENCE POSITION FOR SCALING",
                  {"Enter Y-data coordinate for reference origin of scaling"}, positive,
                  y_reference, status);
    if (status == kStatusGood) {
      kept.x_reference = x_reference;
      kept.y_reference = y_reference;
    }
    kyt_ask_int(gui, true, 1, xmaxdat, "LOWER X-LIMIT FOR OUTPUT",
                {"X lower pixel limit for output"}, positive, out.xs, status);
    kyt_ask_int(gui, true, 1, ymaxdat, "LOWER Y-LIMIT FOR OUTPUT",
                {"Y lower pixel limit for output"}, positive, out.ys, status);
    // The lower limit just answered is the minimum for the upper one, which keeps the output
    // region from being reversed.
    kyt_ask_int(gui, true, out.xs, xmaxdat, "UPPER X-LIMIT FOR OUTPUT",
                {"X upper pixel limit for output"}, positive, out.xe, status);
    kyt_ask_int(gui, true, out.ys, ymaxdat, "UPPER Y-LIMIT FOR OUTPUT",
                {"Y upper pixel limit for output"}, positive, out.ye, status);
  }
  // An escape does nothing: the status is good again and nothing is written.
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != kStatusGood) return;
  // These are the first result arguments to be set apart from COMPLETION, which is why an escape
  // above leaves the memory description alone.
  mxstrelm = out.xs;
  mystrelm = out.ys;
  if (block) {
    // Rounding is needed because whole() also accepts values just below an integer: a plain cast
    // would turn 2.999995 into 2.
    const int xbin = static_cast<int>(std::nearbyint(x_number));
    const int ybin = static_cast<int>(std::nearbyint(y_number));
    MA_RREBIN(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, false, out.xs,
              out.ys, xmaxdat, ymaxdat, mdata, mxendelm, myendelm, status);
    if (variances_exist) {
      // The variances give their own end limits, received here so that MXENDELM and MYENDELM stay
      // those of the data.
      int xe = 0, ye = 0;
      MA_RREBIN(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, xbin, ybin, false,
                out.xs, out.ys, xmaxdat, ymaxdat, mvariances, xe, ye, status);
    }
    int end = 0;
    // Each axis is re-binned as an image one row high, with a bin of 1 in the other direction, and
    // END takes the limit of that row. The flag is true for the axes and false for the data and
    // variances, whose blocks are summed.
    MA_RREBIN(xmaxdat, 1, xaxis, xstrelm, 1, xendelm, 1, xbin, 1, true, out.xs, 1, xmaxdat, 1,
              mxaxis, mxendelm, end, status);
    MA_RREBIN(ymaxdat, 1, yaxis, ystrelm, 1, yendelm, 1, ybin, 1, true, out.ys, 1, ymaxdat, 1,
              myaxis, myendelm, end, status);
  } else {
    mxendelm = out.xe;
    myendelm = out.ye;
    // MA_RSCALE takes output pixels per input pixel, the inverse of the number asked for: 2.5
    // becomes 0.4.
    MA_RSCALE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, 1.0f / x_number,
              1.0f / y_number, x_reference, y_reference, out.xs, out.ys, out.xe, out.ye, xmaxdat,
              ymaxdat, mdata, status);
    if (variances_exist)
      MA_RSCALE(xmaxdat, ymaxdat, variances, xstrelm, ystrelm, xendelm, yendelm, 1.0f / x_number,
                1.0f / y_number, x_reference, y_reference, out.xs, out.ys, out.xe, out.ye, xmaxdat,
                ymaxdat, mvariances, status);
    if (status == kStatusGood) {
      // This route does not carry over the input axes; it numbers output pixels by their centres,
      // 0.5, 1.5 and so on. Counting starts at 1 instead of at the output start, so the elements
      // before the region get values too.
      for (int i = 1; i <= mxendelm; ++i) mxaxis[i - 1] = static_cast<float>(i) - 0.5f;
      for (int j = 1; j <= myendelm; ++j) myaxis[j - 1] = static_cast<float>(j) - 0.5f;
    }
  }
  if (status != kStatusGood) return;
  // An output pixel spans X_NUMBER input pixels, so a size of 50 becomes 100 for 2 and 25 for 0.5.
  mx_pixel_size = x_pixel_size * x_number;
  my_pixel_size = y_pixel_size * y_number;
  // The defined part of the memory is counted from element 1, so its size equals the end limit
  // even when the region starts later.
  mxnumdat = mxendelm;
  mynumdat = myendelm;
  completion = 0;
}
