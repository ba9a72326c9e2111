// The graphical MATHS sub-menu and the interactive scaled subtraction.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_support.h"
#include "internal/kyt_worker_support.h"
#include "io.h"
#include "kyt_arithmetic.h"
#include "kyt_arrays.h"
#include "kyt_click.h"
#include "kyt_gstatistics.h"
#include "kyt_gui_image_processing.h"
#include "kyt_subsystem_calls.h"
#include "kyt_zscale.h"
#include "ma.h"

namespace {

// These strings are both the menu labels and the keys that KYT_GUI_MATHS and maths_item compare
// with literally, so a label changed here must be changed in those tests too. An item added here
// without a branch in maths_item does nothing except cause a redraw.
const std::vector<std::string> kMathsItems = {
    "EXIT",     "?",         "HELP",       "SCALAR +", "SCALAR /",  "SCALAR *",
    "ADD",      "DIVIDE",    "LOG(10)",    "MULTIPLY", "NORMALISE", "STATISTICS",
    "SUBTRACT", "THRESHOLD", "X^(n)",      "SCALED SUB"};

// One line for each entry of kMathsItems. The "?" item passes the item count as the number of
// lines to show, so the two lists must stay equal in length.
const std::vector<std::string> kMathsHelp = {
    "EXIT: Exit KYTRO",
    "?: This help on the menu choices",
    "HELP: Help text on this grphical menu",
    "SCALAR +: Add a constant to all active data region elements",
    "SCALAR /: Divide all ADR elements by a constant",
    "SCALAR *: Multiply all ADR elements by a constant",
    "ADD: Add memory data to current image throughout ADR",
    "DIVIDE: Divide current image by memory data throughout ADR",
    "LOG(10): Take logarithm, base 10, of data throughout ADR",
    "MULTIPLY: Multiple image by memory data throughout ADR",
    "NORMALISE: Normalise ADR; divide by maximum value within ADR",
    "STATISTICS: Integration statistics, average, sigma etc.",
    "SUBTRACT: Subtract memory data from current image in ADR",
    "THRESHOLD: Set minimum and/or maximum values in ADR",
    "X^(n): Raise elements to a required power",
    "SCALED SUB: Interactive adjustment of scaled subtraction"};

// The labels double as the keys tested in KYT_GUI_SCALEDSUB. The decreases are named after their
// true size: dividing by 1.1 leaves 0.909 of the factor, about 9% less, and dividing by 1.5 leaves
// 0.667, about 33% less.
const std::vector<std::string> kSubItems = {
    "O.K.",         "CANCEL", "FACTOR",      "Z-SCALING",    "?",           "INCREASE 1%",
    "INCREASE 10%", "INCREASE 50%", "HELP",  "DECREASE 1%", "DECREASE 9%", "DECREASE 33%"};

// Kept equal in length to kSubItems, whose size is used as the line count when this is shown.
const std::vector<std::string> kSubHelp = {
    "O.K.: Apply current scaled subtraction to data",
    "CANCEL: Cncel operation with no subtraction",
    "FACTOR: Enter new scale factor manually",
    "Z-SCALING: Automatic or user control of intensity display range",
    "?: This help text on the available menu choices",
    "INCREASE 1%: Increase scale factor applied to subtracted image",
    "INCREASE 10%: Increase scale factor applied to subtracted image",
    "INCREASE 50%: Increase scale factor applied to subtracted image",
    "HELP: Help text on using this graphical menu",
    "DECREASE 1%: Decrease scale factor applied to subtracted image",
    "DECREASE 9%: Decrease scale factor applied to subtracted image",
    "DECREASE 33%: Decrease scale factor applied to subtracted image"};

const std::vector<std::string> kSubHelpText = {
    "------------------------------------------------",
    "      Interactive Scaled Subtraction Menu",
    "------------------------------------------------",
    "",
    "The commands of this menu adjust a scale factor",
    "which is applied to the memory array before it",
    "is subtracted, element by element, from the",
    "main data array. The result of the subtraction",
    "with the present factor is displayed, so the",
    "factor can be adjusted until the subtraction",
    "looks right. Only the active data region is",
    "changed, and only when O.K. is chosen.",
    "",
    "COMMANDS",
    "--------",
    "",
    "O.K: Apply the scaled subtraction shown to the",
    "data and leave the menu. The factor is kept as",
    "the default of the next use.",
    "",
    "CANCEL: Leave the menu without changing the",
    "data.",
    "",
    "FACTOR: Enter a new scale factor at the",
    "keyboard.",
    "",
    "Z-SCALING: Control of the intensity range of",
    "the display, automatic or set by the user.",
    "",
    "?: A short list of the commands.",
    "",
    "INCREASE 1%: The factor is multiplied by 1.01.",
    "",
    "INCREASE 10%: The factor is multiplied by 1.1.",
    "",
    "INCREASE 50%: The factor is multiplied by 1.5.",
    "",
    "HELP: This text.",
    "",
    "DECREASE 1%: The factor is divided by 1.01:",
    "the inverse of INCREASE 1%.",
    "",
    "DECREASE 9%: The factor is divided by 1.1: the",
    "inverse of INCREASE 10%.",
    "",
    "DECREASE 33%: The factor is divided by 1.5: the",
    "inverse of INCREASE 50%.",
    "",
    "A click in the displayed image shows the value",
    "and position of the pixel clicked.",
    "",
    "The variances of the data are not changed, and",
    "the memory is not changed.",
    "",
    "For more information see the KYTRO reference",
    "manual on the web:",
    "",
    "    https://kytro.example.org/manual/",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "-----------------------",
    "   END OF HELP TEXT",
    "-----------------------"};


// Values kept for the run.
float add_constant = 1.0f;
// Starts as the default of the prompt and then holds the last value entered, as do the constants
// for addition and multiplication.
float divide_constant = 0.5f;
float multiply_constant = 2.0f;
// The factor for the scaled subtraction when no MATHS_SUB_SCALE_FACTOR key is found. It follows
// each change made in that menu, even if the menu is then left by CANCEL, whereas the key is
// written only after O.K.
float scale_factor = 1.0f;

// Carries out the MATHS item COMMAND.
void maths_item(const std::string& command, bool variances_exist, DataDescriptor& d,
                DataDescriptor& memory, int& status) {
  // A reference, not a copy, so the pointers used below are those in KYT_COM_ARRAYS at the moment
  // of each call.
  KytComArrays& a = KYT_COM_ARRAYS;
  const int xmax = a.XMAXDAT, ymax = a.YMAXDAT;
  const DataExtent& e = d.extent;
  const int xs = e.XSTRELM, ys = e.YSTRELM, xe = e.XENDELM, ye = e.YENDELM;
  // The flag alone is not enough: the variance array must exist as well before its pointer is
  // handed to a worker.
  const bool variances = variances_exist && a.VARIANCES != nullptr;
  // The items that read MDATA. They are checked together before any branch runs, so a memory that
  // is undefined or too small is refused before the current data are touched.
  const bool memory_item = command == "ADD" || command == "DIVIDE" || command == "MULTIPLY" ||
                           command == "SUBTRACT" || command == "SCALED SUB";
  if (memory_item) {
    if (const char* fault = kyt_gui_memory_fault(d, memory)) return kyt_gui_refusal(fault, status);
  }
  // Propagating errors from the memory needs both variance arrays. With either one missing, DIVIDE
  // is told so by this flag and MULTIPLY leaves out its variance step.
  const bool memory_variances = variances && a.MVARIANCES != nullptr;
  if (command == "SCALAR +") {
    kyt_ask_float(true, false, 0.0f, 0.0f, "ADDITION CONSTANT",
                  {"Enter value to add to active data region"}, "Enter real number",
                  add_constant, status);
    // Adding zero would change nothing, so the pass over the data is skipped. The variances are
    // left alone because a constant offset does not alter them.
    if (status == kStatusGood && add_constant != 0.0f)
      MA_RCADD(xmax, ymax, xs, ys, xe, ye, add_constant, a.DATA, status);
  } else if (command == "SCALAR /") {
    kyt_ask_float(true, false, 0.0f, 0.0f, "DIVISION CONSTANT",
                  {"Enter value to divide active data region"}, "Enter real number",
                  divide_constant, status);
    // Leaves on a failed or abandoned prompt, and also for a divisor of one, which would change
    // nothing.
    if (status != kStatusGood || divide_constant == 1.0f) return;
    // Must come before the reciprocal below, which would otherwise be infinite and spoil the whole
    // ROI.
    if (divide_constant == 0.0f) return kyt_gui_refusal("NOT POSSIBLE TO DIVIDE BY ZERO", status);
    // Division is done as multiplication by the reciprocal, so the same worker serves both scalar
    // items. A divisor of 4 gives f = 0.25.
    const float f = 1.0f / divide_constant;
    MA_RCMULT(xmax, ymax, xs, ys, xe, ye, f, a.DATA, status);
    // Variances scale with the square of the factor: dividing the data by 4 multiplies them by
    // 0.25 x 0.25 = 0.0625.
    if (variances) MA_RCMULT(xmax, ymax, xs, ys, xe, ye, f * f, a.VARIANCES, status);
  } else if (command == "SCALAR *") {
    kyt_ask_float(true, false, 0.0f, 0.0f, "MULTIPLICATION CONSTANT",
                  {"Enter value to multiple active data region"}, "Enter real number",
                  multiply_constant, status);
    const float f = multiply_constant;
    MA_RCMULT(xmax, ymax, xs, ys, xe, ye, f, a.DATA, status);
    // Squared as for division: a constant of 3 multiplies the data by 3 and the variances by 9.
    if (variances) MA_RCMULT(xmax, ymax, xs, ys, xe, ye, f * f, a.VARIANCES, status);
  } else if (command == "ADD" || command == "SUBTRACT") {
    // The plain flag is passed rather than the local variances, because kyt_gui_memory_sum tests
    // both variance arrays itself.
    kyt_gui_memory_sum(command == "SUBTRACT", variances_exist, e, status);
  } else if (command == "DIVIDE") {
    KYT_DIVIDE(xmax, ymax, xs, ys, xe, ye, memory_variances, a.MDATA, a.MVARIANCES, a.DATA,
               a.VARIANCES, status);
  } else if (command == "LOG(10)") {
    KYT_LOGARITHM(true, xmax, ymax, xs, ys, xe, ye, variances, a.DATA, a.VARIANCES, status);
  } else if (command == "MULTIPLY") {
    // The variances first, from the data before the product.
    if (memory_variances)
      MA_RVARMULT(xmax, ymax, xs, ys, xe, ye, a.MDATA, a.MVARIANCES, xmax, ymax, a.DATA,
                  a.VARIANCES, status);
    MA_RMULTIPLY(xmax, ymax, xs, ys, xe, ye, a.MDATA, xmax, ymax, a.DATA, status);
  } else if (command == "NORMALISE") {
    KYT_NORMALISE(xmax, ymax, xs, ys, xe, ye, variances, a.DATA, a.VARIANCES, status);
  } else if (command == "STATISTICS") {
    KYT_GSTATISTICS(xmax, ymax, xs, ys, xe, ye, a.XAXIS, a.YAXIS, a.DATA, d.TITLE, d.XLABEL,
                    d.YLABEL, d.ZLABEL, status);
  } else if (command == "THRESHOLD") {
    KYT_THRESHOLD(true, xmax, ymax, xs, ys, xe, ye, a.DATA, status);
  } else if (command == "X^(n)") {
    KYT_POWER(true, xmax, ymax, xs, ys, xe, ye, variances, a.DATA, a.VARIANCES, status);
  } else if (command == "SCALED SUB") {
    // No variance array is passed, so this item changes only the data. It runs its own menu loop
    // and returns here once that is left.
    KYT_GUI_SCALEDSUB(d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, xmax, ymax, xs, ys, xe, ye, a.XAXIS,
                      a.YAXIS, a.MDATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, a.DATA, status);
  }
}

// The factor is both the default offered and the place of the answer. Unlike the scalar prompts,
// this one passes limits, which lie inside the range of a float.
void ask_factor(float& factor, int& status) {
  kyt_ask_float(true, true, -1.7e38f, 1.7e38f,
                "SCALE FACTOR APPLIED TO MEMORY PRIOR TO SUBTRACTION",
                {"Enter the scale factor to be applied to the data in the",
                 "memory prior to the result being subtracted from the data",
                 "in the current (displayed) image"},
                "Enter value within given range", factor, status);
}

}  // namespace

// Runs the menu as a loop of redraw, choice and action. Each pass redraws what the previous one
// marked as out of date, waits for a choice, and either deals with it here or hands it to
// maths_item, which works in place on the current data. The loop ends on EXIT or on a bad status
// other than a user escape.
void KYT_GUI_MATHS(const ProgramFlags& flags, DataDescriptor& d, DataDescriptor& memory,
                   int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_MATHS V0.6 ";
  if (st_bad_entry(status, kPos)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const KytMenuLayout layout{{1, 1, 12, 9}, {1, 4, 12, 9}};
  const int n = static_cast<int>(kMathsItems.size());
  // The first pass draws only the menu. The image is plotted from the second pass on, when
  // something may have changed it.
  bool update_image = false, update_menu = true, go_on = true;
  while (go_on && status == kStatusGood) {
    // Taken afresh in each pass, so that the plot, the click and the item use the present ROI.
    const DataExtent& e = d.extent;
    if (update_image) {
      GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
              e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
      update_menu = true;
    }
    if (update_menu) kyt_draw_sub_menu(format, layout, {}, kMathsItems, status);
    // Both redraws are assumed necessary before the choice is known. Branches that leave the
    // display intact clear the flags, so a new item is redrawn unless it says otherwise.
    update_image = update_menu = true;
    const auto [input_type, command, x, y] = kyt_menu_choice(kMathsItems, status);
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == -2) {
      update_image = update_menu = false;
    } else if (input_type == kGsMenuBeside) {
      // A click beside the menu reads pixel values, so it needs defined data. KYT_CLICK receives
      // both flags and can decide what must be redrawn.
      if (d.DEFINED)
        KYT_CLICK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                  a.YAXIS, a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, x, y, d.X_PIXEL_SIZE,
                  d.Y_PIXEL_SIZE, update_image, update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed: both again.
    } else if (command == "EXIT") {
      go_on = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kMathsHelp, status);
    } else if (command == "HELP") {
      const std::vector<std::string> lines = {
          "     Welcome to the KYTRO  Mathematical operations menu.", "",
          "The commands here allow you to perform maths operations."};
      GS_MESSAGE(3, 3, lines, status);
    } else if (std::find(kMathsItems.begin(), kMathsItems.end(), command) != kMathsItems.end()) {
      maths_item(command, flags.VARIANCES_EXIST, d, memory, status);
    } else {
      update_image = update_menu = false;
    }
    // A user escape from a prompt or an item only abandons that item: the status is reset and the
    // menu goes on. Other bad statuses stay set and end the loop.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}

void KYT_GUI_SCALEDSUB(float x_pixel_size, float y_pixel_size, int xmaxdat, int ymaxdat,
                       int xstrelm, int ystrelm, int xendelm, int yendelm, const float* x_axis,
                       const float* y_axis, const float* mdata, std::string_view title,
                       std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                       float* data, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_SCALEDSUB V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  // The ROI is checked too: the preview is made from it.
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  // A start below 1 would put the axis pointers taken below in front of their arrays, and the
  // preview would read outside the data.
  if (xstrelm < 1) return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1) return st_set(status, kKytBase + 6, kPos);

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const KytMenuLayout layout{{1, 1, 24, 14}, {0, 4, 24, 14}};
  float factor = scale_factor;
  int retstat = 0;
  IO_INQ_RKEYVALUE("MATHS_SUB_SCALE_FACTOR", factor, retstat, status);
  // The key takes precedence over the value kept for the run. If the inquiry reports failure, the
  // kept value is put back, whatever the call left in factor.
  if (retstat != 0) factor = scale_factor;

  // Both ends of the ROI are included: elements 11 to 20 give nx = 20 - 11 + 1 = 10.
  const int nx = xendelm - xstrelm + 1, ny = yendelm - ystrelm + 1;
  std::vector<float> output;
  try {
    // The sides are widened before multiplying, since a product such as 50000 x 50000 = 2500000000
    // does not fit a 32-bit int.
    output.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), 0.0f);
  } catch (const std::bad_alloc&) {
    kyt_gui_refusal("Failed to allocate temporary memory", status);
    return;
  }
  ask_factor(factor, status);
  scale_factor = factor;
  // An escape keeps the factor and opens the menu.
  if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);

  // The preview starts at its own element 1, so the axes are shifted to match: with xstrelm = 11
  // its first column takes x_axis[10], the coordinate of data column 11.
  const float* preview_x = x_axis + (xstrelm - 1);
  const float* preview_y = y_axis + (ystrelm - 1);
  const int n = static_cast<int>(kSubItems.size());
  std::vector<std::uint8_t> no_mask;
  bool go_on = true, apply = true, update_image = true, update_menu = true;
  while (go_on && status == kStatusGood) {
    if (update_image) {
      // Computed anew from the unchanged data, so successive factors do not accumulate. Any change
      // of factor leaves update_image set, so the preview is remade before the next choice and
      // O.K. applies exactly the factor shown.
      KYT_SCALEDBIS(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, factor, data, mdata,
                    nx, ny, output.data(), status);
      GS_PLOT(nx, ny, output.data(), preview_x, preview_y, 1, 1, nx, ny, title, xlabel, ylabel,
              zlabel, status);
      update_menu = true;
    }
    if (update_menu)
      kyt_draw_sub_menu(format, layout, {"SCALING = " + kyt_fmt_g(factor, 14, 7)}, kSubItems,
                        status);
    update_image = update_menu = true;
    const auto [input_type, command, x, y] = kyt_menu_choice(kSubItems, status, "CANCEL");
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == -2) {
      update_image = update_menu = false;
    } else if (input_type == kGsMenuBeside) {
      // The click is resolved on the preview with its shifted axes, so it reports subtracted
      // values at the coordinates of the full image.
      KYT_CLICK(nx, ny, 1, 1, nx, ny, preview_x, preview_y, output.data(), title, xlabel, ylabel,
                zlabel, x, y, x_pixel_size, y_pixel_size, update_image, update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed: both again.
    } else if (command == "O.K.") {
      // Leaves apply set, which lets the code after the loop copy the preview into the data.
      go_on = update_image = update_menu = false;
    } else if (command == "CANCEL") {
      go_on = apply = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kSubHelp, status);
    } else if (command == "HELP") {
      KYT_GUI_SCALEDSUBHELP(true, status);
    } else if (command == "FACTOR") {
      ask_factor(factor, status);
    } else if (command == "INCREASE 1%") {
      // Steps multiply, so they compound, and the matching decrease undoes one up to rounding: 2.0
      // becomes 2.02, and dividing by 1.01 returns to 2.0.
      factor *= 1.01f;
    } else if (command == "INCREASE 10%") {
      factor *= 1.1f;
    } else if (command == "INCREASE 50%") {
      factor *= 1.5f;
    } else if (command == "DECREASE 1%") {
      factor /= 1.01f;
    } else if (command == "DECREASE 9%") {
      factor /= 1.1f;
    } else if (command == "DECREASE 33%") {
      factor /= 1.5f;
    } else if (command == "Z-SCALING") {
      // Sized to the preview, with one zero entry for each element, and filled only when this item
      // is chosen.
      no_mask.assign(output.size(), 0);
      KYT_GUI_ZSCALE(false, nx, ny, nx, ny, preview_x, preview_y, output.data(), no_mask.data(),
                     title, xlabel, ylabel, zlabel, 1, 1, nx, ny, x_pixel_size, y_pixel_size,
                     false, 0.0f, 0.0f, status);
      // The factor has not changed, so the preview values still hold and are not computed again;
      // only the menu is redrawn.
      update_image = false;
    } else {
      update_image = update_menu = false;
    }
    scale_factor = factor;
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
  // Up to this point the data have only been read, so CANCEL or a failure leaves them as they
  // were.
  if (!apply || status != kStatusGood) return;
  // Copies the whole preview back to its place in the full array, its element (1, 1) landing on
  // (xstrelm, ystrelm). Elements outside the ROI are not touched.
  MA_RMOVE(nx, ny, output.data(), 1, 1, nx, ny, xmaxdat, ymaxdat, xstrelm, ystrelm, data, status);
  IO_SET_RKEYVALUE("MATHS_SUB_SCALE_FACTOR", factor, retstat, status);
}

// The extent is taken from nx and ny, not from the end elements, so the caller must pass sizes
// that agree with the ROI and an output of at least nx x ny elements.
void KYT_SCALEDBIS(int xmaxdat, int /*ymaxdat*/, int xstrelm, int ystrelm, int /*xendelm*/,
                   int /*yendelm*/, float factor, const float* data, const float* mdata, int nx,
                   int ny, float* output, int& /*status*/) {
  for (int j = 0; j < ny; ++j) {
    // One index serves both arrays, so the memory must have the same row length, xmaxdat, as the
    // data. The output is packed with rows of nx instead.
    const std::size_t row = ma_index(xstrelm, ystrelm + j, xmaxdat);
    float* out = output + static_cast<std::size_t>(j) * static_cast<std::size_t>(nx);
    // With data 10, memory 4 and a factor of 1.5 the element becomes 10 - 6 = 4. Results below
    // zero are kept, not clipped.
    for (int i = 0; i < nx; ++i) out[i] = data[row + i] - factor * mdata[row + i];
  }
}

void KYT_GUI_SCALEDSUBHELP(bool gui, int& status) { kyt_show_help(gui, kSubHelpText, status); }

// Returns a fixed string, which the caller must not free, or nullptr when there is no fault.
const char* kyt_gui_memory_fault(const DataDescriptor& data, const DataDescriptor& memory) {
  if (!memory.DEFINED || KYT_COM_ARRAYS.MDATA == nullptr) return "MEMORY NOT DEFINED";
  // Compares the end of the ROI with the defined size of the memory, not with the size of its
  // array: a ROI ending at column 1024 is refused when the memory holds only 512 columns.
  if (data.extent.XENDELM > memory.extent.XNUMDAT || data.extent.YENDELM > memory.extent.YNUMDAT)
    return "MEMORY DEFINED, BUT NOT IN WHOLE OF ADR";
  return nullptr;
}

// Works in place on the current data and does not test MDATA, hence the check required beforehand.
// Variances add in both cases, as for independent errors: 4 in the data and 9 in the memory give
// 13 whether the memory is added or subtracted. If either variance array is missing, the variances
// stay as they are.
void kyt_gui_memory_sum(bool subtract, bool variances_exist, const DataExtent& roi,
                        int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const int xmax = a.XMAXDAT, ymax = a.YMAXDAT;
  const int xs = roi.XSTRELM, ys = roi.YSTRELM, xe = roi.XENDELM, ye = roi.YENDELM;
  if (subtract)
    MA_RSUBTRACT(xmax, ymax, xs, ys, xe, ye, a.MDATA, xmax, ymax, a.DATA, status);
  else
    MA_RADD(xmax, ymax, xs, ys, xe, ye, a.MDATA, xmax, ymax, a.DATA, status);
  // The variances of a sum and of a difference alike.
  if (variances_exist && a.VARIANCES != nullptr && a.MVARIANCES != nullptr)
    MA_RADD(xmax, ymax, xs, ys, xe, ye, a.MVARIANCES, xmax, ymax, a.VARIANCES, status);
}
