// The mask menu of a one-row or one-column region, drawn as an X/Y graph.

#include <algorithm>
#include <cmath>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_click.h"
#include "kyt_mask.h"
#include "kyt_zoom.h"
#include "ma.h"

namespace {

// KYT_1DMASK compares the chosen command with these strings, so a changed label needs the same
// change in its branch there. A label without a branch reaches the last else, which does nothing
// and redraws nothing.
const std::vector<std::string> kItems = {"EXIT",    "CLEAR MASK",  "ZOOM IN", "?",
                                         "UN-ZOOM", "MASK REGION", "HELP",    "UN-MASK REGION"};

// One line for each entry of kItems, in the same order. The "?" command passes the size of kItems
// as the line count for this list, so an item added to one must be added to the other.
const std::vector<std::string> kHelp = {
    "EXIT: Exit from sub-menu",
    "CLEAR MASK: Un-mask all elements",
    "ZOOM IN: Graphical region definition",
    "?: Display list of commands with short description",
    "UN-ZOOM: Make region displayed bigger",
    "MASK REGION: Define masked off rectangular region",
    "HELP: Explanation of masking menu",
    "UN-MASK REGION: Un-mask rectangular region"};

// Shown by KYT_1DMASKHELP for the HELP command. It describes the commands in words only, so a
// change in what a branch of KYT_1DMASK does has to be carried over here by hand.
const std::vector<std::string> kHelpText = {
    "--------------------------------------------------",
    "                1-D DATA MASKING",
    "                 Graphical Menu",
    "--------------------------------------------------",
    "",
    "Masked-off points of the graph are not used for",
    "model fitting and similar operations. The points",
    "to mask are chosen with rectangles drawn on the",
    "graph: MASK REGION asks for two opposite corners",
    "of a rectangle, and every point whose position and",
    "value both lie inside the rectangle is masked off.",
    "Masked points are drawn in the masking colour (red",
    "by default). UN-MASK REGION does the reverse: the",
    "points inside its rectangle are used again.",
    "",
    "Command Summary",
    "---------------",
    "",
    "EXIT: Leave the menu; the mask is kept.",
    "",
    "CLEAR MASK: Un-mask every point of the row (or",
    "column) shown.",
    "",
    "ZOOM IN: Click two corners to show a smaller part",
    "of the graph.",
    "",
    "?: The list of the commands with a short",
    "description of each.",
    "",
    "UN-ZOOM: Show the whole graph again, with the",
    "ranges chosen automatically.",
    "",
    "MASK REGION: Click two opposite corners of a",
    "rectangle; the points inside it are masked off.",
    "",
    "HELP: This text.",
    "",
    "UN-MASK REGION: Click two opposite corners of a",
    "rectangle; the points inside it are un-masked.",
    "",
    "A click beside the menu shows the position of the",
    "point clicked on the graph.",
    "",
    "The rectangle is taken in the units of the graph's",
    "axes; on a logarithmic axis the limits are turned",
    "back into values before the points are compared.",
    "",
    "---------------------",
    "  END OF HELP TEXT",
    "---------------------",
    ""};

}  // namespace

// Runs a loop that draws what is out of date, waits for one choice and acts on it, until EXIT or a
// bad status. The commands work on the caller's mask directly, so leaving the menu has nothing to
// save and nothing to undo. The ROI is handed on by reference to ZOOM IN, while UN-ZOOM changes
// only the graphics ranges.
void KYT_1DMASK(bool gui, int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* data,
                const float* x_axis, const float* y_axis, std::string_view title,
                std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
                float x_pixel_size, float y_pixel_size, int& xstrelm, int& ystrelm,
                int& xendelm, int& yendelm, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_1DMASK V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;
  // Built once the ROI has been accepted and alive until the function returns, so it spans every
  // command of the menu. Each redraw passes its shown() to GS_MPLOT.
  const KytMaskChangeRecord record(mask, xmaxdat, ymaxdat, xnumdat, ynumdat);

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  const KytMenuLayout layout{{1, 1, 14, 17}, {0, 3, 14, 17}};
  const int n = static_cast<int>(kItems.size());
  // With gui true the first pass draws only the menu and leaves the picture alone; with gui false
  // it draws the graph first.
  bool update_image = !gui, update_menu = true, go_on = true;
  while (go_on && status == kStatusGood) {
    if (update_image) {
      GS_MPLOT(record.shown(), xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm,
               xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
      // A new plot is always followed by the menu, whatever the last command asked for.
      update_menu = true;
    }
    if (update_menu) kyt_draw_sub_menu(format, layout, {}, kItems, status);
    // Both parts are redrawn on the next pass unless a branch below turns a flag off. This is why
    // CLEAR MASK, the zooms and the mask commands need no redraw code of their own.
    update_image = update_menu = true;
    const auto [input_type, command, x, y] = kyt_menu_choice(kItems, status);
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == kGsMenuBeside) {
      // A click beside the menu is no command. Both flags go along with the call, so the click
      // handling has a say in what the next pass redraws.
      KYT_CLICK(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data, title,
                xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size, update_image,
                update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed, or anything else: both again.
    } else if (command == "EXIT") {
      go_on = update_image = update_menu = false;
    } else if (command == "CLEAR MASK") {
      // Writes false over the ROI only, so mask elements of other rows or columns keep their
      // state.
      MA_L1VALUE(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, false, mask, status);
    } else if (command == "ZOOM IN") {
      KYT_ZOOMIN(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, title, xlabel, ylabel,
                 zlabel, xstrelm, ystrelm, xendelm, yendelm, status);
    } else if (command == "?") {
      GS_MESSAGE(n, n, kHelp, status);
    } else if (command == "UN-ZOOM") {
      // Only the graph's ranges widen: the ROI stays the one row (or
      // column) this menu works on.
      GS_SET_AUTODDR(true, true, true, true, status);
    } else if (command == "MASK REGION" || command == "UN-MASK REGION") {
      // One worker serves both commands: the comparison gives true for MASK REGION and false for
      // UN-MASK REGION, and that becomes the value written to the mask.
      KYT_1DMASKREGION(xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis, data, xstrelm,
                       ystrelm, xendelm, yendelm, command == "MASK REGION", title, xlabel,
                       ylabel, zlabel, mask, status);
    } else if (command == "HELP") {
      KYT_1DMASKHELP(true, status);
    } else {
      update_image = update_menu = false;
    }
    // This must come before the loop tests the status again, since any status other than good ends
    // the menu. An escape made in a command or at the menu itself is handled here, and other bad
    // statuses pass through unchanged.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
  if (!gui) {
    const std::vector<std::string> lines = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    GS_FPROMPT(1, 1, lines, status);
    GS_UPDATE(status);
  }
}

// Turns two clicked corners into a range of elements along the row or column and a range of data
// values, then writes the mask where both match. The clicked x is a position and the clicked y a
// data value, for a column as well as for a row, because the graph plots values against position
// in both cases.
void KYT_1DMASKREGION(int xmaxdat, int ymaxdat, int xnumdat, int ynumdat, const float* x_axis,
                      const float* y_axis, const float* data, int xstrelm, int ystrelm,
                      int xendelm, int yendelm, bool mask_value, std::string_view /*title*/,
                      std::string_view /*xlabel*/, std::string_view /*ylabel*/,
                      std::string_view /*zlabel*/, std::uint8_t* mask, int& status) {
  constexpr const char* kPos = "Subroutine KYT_1DMASKREGION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  const std::vector<std::string> info = {"Click on 2 X/Y coordinates, to define rectangle"};
  float x[2] = {}, y[2] = {};
  int num = 2;
  GS_INP_FCOORDINATES("CLICK ON OPPOSITE CORNERS OF THE RECTANGLE", 1, info, false, 2, num, x, y,
                      status);
  if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  // A played macro may give fewer corners than a rectangle needs.
  if (status != kStatusGood || num < 2) return;

  // The corners may be clicked in any order; sorting each coordinate separately gives the same
  // rectangle for either diagonal.
  double x_low = std::min(x[0], x[1]), x_high = std::max(x[0], x[1]);
  double y_low = std::min(y[0], y[1]), y_high = std::max(y[0], y[1]);
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  // On a logarithmic axis the corners are exponents, so a click at 2 stands for the value 100.
  // Raising 10 to a power keeps the order, so low and high need no new sorting afterwards.
  if (!x_linear) {
    x_low = std::pow(10.0, x_low);
    x_high = std::pow(10.0, x_high);
  }
  if (!y_linear) {
    y_low = std::pow(10.0, y_low);
    y_high = std::pow(10.0, y_high);
  }

  // A row runs along the X axis, a column along the Y axis.
  const bool row = xstrelm != xendelm;
  // A region of a single element has equal X limits and is therefore handled as a column.
  const int maxdat = row ? xmaxdat : ymaxdat;
  const int end = row ? xendelm : yendelm;
  const int numdat = row ? xnumdat : ynumdat;
  const float* axis = row ? x_axis : y_axis;
  float p1 = 0.0f, p2 = 0.0f;
  MA_DC2PIXC(maxdat, end, axis, static_cast<float>(x_low), p1, status);
  MA_DC2PIXC(maxdat, end, axis, static_cast<float>(x_high), p2, status);
  // Pixel i covers the coordinates from i - 1 to i, so corners at 2.3 and 5.7 give elements 3 to
  // 6; an element touched in part is included. The limits are cut to 1 and the defined length, and
  // a rectangle wholly beyond the data leaves an empty loop.
  const int first = std::max(kyt_trunc(p1) + 1, 1);
  const int last = std::min(kyt_trunc(p2) + 1, numdat);
  // KYT_MASKSTATS and KYT_MASKMEMORY test only the lowest bit, which 0xFF sets and 0 clears.
  const std::uint8_t value = mask_value ? 0xFF : 0;
  for (int i = first; i <= last; ++i) {
    const std::size_t k = row ? ma_index(i, ystrelm, xmaxdat) : ma_index(xstrelm, i, xmaxdat);
    // Both value limits are inclusive. A NaN fails the comparisons, so its mask element is left as
    // it was.
    if (y_low <= data[k] && data[k] <= y_high) mask[k] = value;
  }
}

void KYT_1DMASKHELP(bool gui, int& status) { kyt_show_help(gui, kHelpText, status); }
