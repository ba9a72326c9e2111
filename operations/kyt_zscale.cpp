// Intensity scaling: the graphical menu and the keyboard commands Z-SCALE
// and DISPLAY LIMITS.

#include "kyt_zscale.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_click.h"
#include "ov.h"

namespace {

// Chooses how intensities map to the display: a scaling mode, its limits and a linear or
// logarithmic flag, plus limits on how many pixels are drawn. The menu and the keyboard command
// both start from the current image scale, gather changes in local variables and hand them to the
// graphics. Each then gives one-row graphs a matching Y range through kyt_zscale_graph_range and
// keeps the settings in internal variables through kyt_zscale_store. The logarithmic flag lives in
// the device graphics while these are open; otherwise log_scaling falls back on the stored value.
constexpr int kItems = 12;

const std::vector<std::string> kMinimumHelp = {"Enter lowest data value in display range"};
const std::vector<std::string> kMaximumHelp = {"Enter highest data value in display range"};
const std::vector<std::string> kEnterReal = {"Enter valid real"};
const std::vector<std::string> kEnterInteger = {"Enter integer in given range"};

// A range fit for logarithms: a minimum near zero raised to a small
// fraction of the maximum, a range wholly at or below zero replaced, an
// empty range widened.
void log_fit(float& minimum, float& maximum) {
  // The replacement minimum depends on the size of the maximum, so the logarithmic range does not
  // stretch towards zero: 0 to 500 becomes 0.001 to 500. The comparisons are strict, so a maximum
  // of exactly 100 falls in the next band and gets 1.0e-4. A minimum of 1.0e-5 or more is kept.
  if (maximum > 0.0f && minimum < 1.0e-5f) {
    if (maximum > 10000.0f) minimum = 0.1f;
    else if (maximum > 1000.0f) minimum = 0.01f;
    else if (maximum > 100.0f) minimum = 0.001f;
    else if (maximum > 10.0f) minimum = 1.0e-4f;
    else if (maximum > 1.0f) minimum = 1.0e-5f;
    else if (maximum > 0.1f) minimum = 1.0e-6f;
    else if (maximum > 0.01f) minimum = 1.0e-7f;
    else minimum = maximum / 10000.0f;
  }
  // No positive value lies in such a range and a logarithm needs one, so one decade of tiny values
  // stands in for it.
  if (maximum <= 0.0f) {
    minimum = 1.0e-10f;
    maximum = 1.0e-9f;
  }
  // Both ends are positive by now, so halving and doubling really separates them: 8 to 8 becomes 4
  // to 16. Without this the logarithmic width would be zero.
  if (minimum == maximum) {
    minimum *= 0.5f;
    maximum *= 2.0f;
  }
}

// The logarithmic flag of the device graphics; with graphics off (the
// keyboard interface) the last one stored stands in for it.
bool log_scaling(int& status) {
  bool log = false;
  if (OV_DB_SYSTEM.OPEN == 1) {
    OV_INQ_LOGZSCALING(log, status);
  } else {
    int retstat = 0;
    IO_INQ_LKEYVALUE("Z_SCALING_LOG", log, retstat, status);
  }
  return log;
}

// With the graphics closed nothing is set here; the choice then lasts only through
// kyt_zscale_store, whose Z_SCALING_LOG value log_scaling reads back.
void set_log_scaling(bool log, int& status) {
  if (OV_DB_SYSTEM.OPEN == 1) OV_SET_LOGZSCALING(log, status);
}

// The Y display of one-row graphs follows the logarithmic flag.
void graph_y_log(bool log, int& status) {
  // The call sets both axes at once, so the X setting is read first and handed back unchanged. The
  // graphics flag means linear, hence the negation.
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  GS_SET_DATALOGLIN(x_linear, !log, status);
}

// The limits a mode needs, asked in entry boxes until they are usable.
void ask_limits(int mode, float& minimum, float& maximum, int& status) {
  for (;;) {
    // Mode 1 needs both limits, mode 2 only the minimum and mode 3 only the maximum; the other
    // modes ask nothing.
    if (mode == 1 || mode == 2)
      GS_INPR(false, 0.0f, 0.0f, true, "MINIMUM DISPLAY VALUE", 1, kMinimumHelp, 1, kEnterReal,
              minimum, status);
    if (mode == 1 || mode == 3)
      GS_INPR(false, 0.0f, 0.0f, true, "MAXIMUM DISPLAY VALUE", 1, kMaximumHelp, 1, kEnterReal,
              maximum, status);
    // A failed or cancelled entry leaves before the limits are compared, so it cannot hold the
    // user in the loop. Only mode 1 compares them, as in modes 2 and 3 the other end is automatic.
    // Equal limits are refused too.
    if (status != kStatusGood || mode != 1 || minimum < maximum) return;
    const std::vector<std::string> lines = {
        "WARNING: The minimum of the range has been set greater than or equal to the",
        "         maximum of the display range. You must reset the values."};
    GS_MESSAGE(2, 2, lines, status);
  }
}

}  // namespace

// Turns two positions along the colour bar into a data range, in whichever order they were
// clicked. The old limits come in by value, so the caller may pass the same variables for the new
// ones. On a bar from 10 to 90, clicks at 70 and 30 lie at fractions 0.75 and 0.25, which cut a
// linear 0 to 1000 down to 250 to 750.
void kyt_zscale_bar_range(bool log, float minimum, float maximum, float low_pc, float high_pc,
                          float bar_xmin, float bar_xmax, float& new_minimum,
                          float& new_maximum) {
  const float low = std::min(low_pc, high_pc);
  const float high = std::max(low_pc, high_pc);
  const float width = bar_xmax - bar_xmin;
  // A bar without width offers nothing to measure against; the fractions 0 and 1 then keep the
  // full range and avoid a division by zero.
  const float f_low = width > 0.0f ? (low - bar_xmin) / width : 0.0f;
  const float f_high = width > 0.0f ? (high - bar_xmin) / width : 1.0f;
  if (!log) {
    new_minimum = minimum + (maximum - minimum) * f_low;
    new_maximum = minimum + (maximum - minimum) * f_high;
    return;
  }
  // The ends must be positive before their logarithms are taken. The fractions then apply to the
  // exponents: 0.25 and 0.75 of 1 to 10000 give 10 to 1000. Only the local copies of the old
  // limits are adjusted.
  log_fit(minimum, maximum);
  const float l1 = std::log10(minimum);
  const float l2 = std::log10(maximum);
  new_minimum = std::pow(10.0f, l1 + (l2 - l1) * f_low);
  new_maximum = std::pow(10.0f, l1 + (l2 - l1) * f_high);
}

// Gives one-row graphs the Y range that matches the image mode. The flags run X minimum, Y
// minimum, X maximum, Y maximum, and false fixes an end by hand. X stays automatic in each mode
// that sets flags, and its present range is passed back because GS_SET_DDR takes all four ends.
// Mode 4 reaches the default branch and leaves the graph ranges as they were.
void kyt_zscale_graph_range(int mode, float minimum, float maximum, int& status) {
  float xmin = 0.0f, ymin = 0.0f, xmax = 0.0f, ymax = 0.0f;
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  switch (mode) {
    case 0:
      GS_SET_AUTODDR(true, true, true, true, status);
      break;
    case 1:
      GS_SET_AUTODDR(true, false, true, false, status);
      GS_SET_DDR(xmin, minimum, xmax, maximum, status);
      break;
    case 2:
      GS_SET_AUTODDR(true, false, true, true, status);
      // The maximum is automatic in this mode, so minimum + 1 merely fills its place with a value
      // above the minimum: 200 gives 200 to 201. Mode 3 does the same below the maximum.
      GS_SET_DDR(xmin, minimum, xmax, minimum + 1.0f, status);
      break;
    case 3:
      GS_SET_AUTODDR(true, true, true, false, status);
      GS_SET_DDR(xmin, maximum - 1.0f, xmax, maximum, status);
      break;
    default:
      break;
  }
}

// Writes nothing after a failure, so the stored settings stay a consistent set. The limits are
// stored in the automatic modes too, with whatever values the caller holds.
void kyt_zscale_store(int mode, float minimum, float maximum, bool log, int& status) {
  if (status != kStatusGood) return;
  int retstat = 0;
  IO_SET_IKEYVALUE("Z_SCALING_MODE", mode, retstat, status);
  IO_SET_RKEYVALUE("Z_SCALING_MINIMUM", minimum, retstat, status);
  IO_SET_RKEYVALUE("Z_SCALING_MAXIMUM", maximum, retstat, status);
  IO_SET_LKEYVALUE("Z_SCALING_LOG", log, retstat, status);
}

// Runs the scaling menu as a loop in which a choice only changes local settings and flags; the
// graphics are updated at the foot of the pass and the picture is redrawn at the top of the next.
// When BAR_CLICK is set, the user has already clicked one point of the colour bar at X_PC, Y_PC,
// and the next click beside the menu finishes the range.
void KYT_GUI_ZSCALE(bool mask_display, int xmaxdat, int ymaxdat, int /*xnumdat*/,
                    int /*ynumdat*/, const float* x_axis, const float* y_axis, const float* data,
                    const std::uint8_t* mask, std::string_view title, std::string_view xlabel,
                    std::string_view ylabel, std::string_view zlabel, int xstrelm, int ystrelm,
                    int xendelm, int yendelm, float x_pixel_size, float y_pixel_size,
                    bool bar_click, float x_pc, float y_pc, int& status) {
  constexpr const char* kPos = "Subroutine KYT_GUI_ZSCALE V0.9 ";
  if (st_bad_entry(status, kPos)) return;

  std::vector<std::uint8_t> no_mask;
  // A missing mask is replaced by zeros so later calls get a real array. The vector belongs to the
  // whole function because the pointer is used until the last redraw, and the size is at least one
  // element even for dimensions below 1.
  if (mask == nullptr) {
    no_mask.assign(static_cast<std::size_t>(std::max(xmaxdat, 1)) *
                       static_cast<std::size_t>(std::max(ymaxdat, 1)),
                   0);
    mask = no_mask.data();
    mask_display = false;
  }
  mask_display = kyt_mask_drawn(mask_display, data, mask);
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // The band starts at the first bar click and stays until a choice is made; the exits below must
  // switch it off.
  if (bar_click) {
    const float wx = OV_PC2WC(true, x_pc, status);
    const float wy = OV_PC2WC(false, y_pc, status);
    OV_SET_RUBBERBAND(kGsWindowWorkstation, 1, wx, wy, status);
  }
  bool log = log_scaling(status);
  // The items and the help lines run in the same order and must both number kItems. The last one
  // names the scale that choosing it would bring, not the present one.
  std::vector<std::string> items = {"EXIT",         "?",           "FULLY AUTOMATIC", "WEAK PEAKS",
                                    "+ MAXIMUM",    "- MAXIMUM",   "+ MINIMUM",       "- MINIMUM",
                                    "USER MIN/MAX", "USER MINIMUM", "USER MAXIMUM",
                                    log ? "LINEAR SCALE" : "LOG SCALE"};
  std::vector<std::string> help = {
      "EXIT: Exit from this sub-menu",
      "?: Display list of commands with short description",
      "FULLY AUTOMATIC: Full range automatic scaling",
      "WEAK PEAKS: Automatic scaling for weak diffraction peaks",
      "+ MAXIMUM: Increase maximum display level by 11% of range",
      "- MAXIMUM: Decrease maximum display level by 10% of range",
      "+ MINIMUM: Increase minimum display level by 11% of range",
      "- MINIMUM: Decrease minimum display level by 10% of range",
      "USER MIN/MAX: User set minimum and maximum limits",
      "USER MINIMUM: User set minimum, automatic full maximum",
      "USER MAXIMUM: User set maximum, automatic full minimum",
      log ? "LINEAR SCALE: Linear (or logarithmic) image intensity scaling"
          : "LOG SCALE: Logarithmic (or linear) image intensity scaling"};

  int mode = 0;
  float minimum = 0.0f, maximum = 0.0f;
  GS_INQ_IMAGESCALE(mode, minimum, maximum, status);
  bool bar = false;
  float bx1 = 0.0f, by1 = 0.0f, bx2 = 0.0f, by2 = 0.0f;
  GS_INQ_DLUTPC(bar, bx1, by1, bx2, by2, status);

  const auto redraw = [&] {
    GS_MPLOT(mask_display, xmaxdat, ymaxdat, data, mask, x_axis, y_axis, xstrelm, ystrelm,
             xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
  };
  // The first pass shows the menu without redrawing the picture.
  bool go_on = true, update_image = false, update_menu = true;
  while (go_on && status == kStatusGood) {
    if (update_image) {
      redraw();
      update_menu = true;
      // Rereading gives the + and - items the limits now in force to step from. It also drops a
      // mode or limit left in the local variables by a cancelled entry. The bar's position is
      // reread as well, because clicks are tested against it.
      GS_INQ_IMAGESCALE(mode, minimum, maximum, status);
      GS_INQ_DLUTPC(bar, bx1, by1, bx2, by2, status);
    }
    if (update_menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 19, 15, status);
      else
        GS_SET_MENULAYOUT(0, 3, 19, 15, status);
      const std::vector<std::string> titles = {"INTENSITY SCALING"};
      GS_FMENU(1, 1, titles, kItems, kItems, items, status);
      GS_UPDATE(status);
    }
    // A redraw is assumed after each choice, and the branches that alter nothing on the picture
    // clear the flags. A new item that changes the scaling needs no flag of its own.
    update_image = update_menu = true;
    bool ask = false;
    std::string command = "null";
    int input_type = 0;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(kItems, kItems, items, 2, input_type, command, x, y, status)) break;
    // Set by the branches that leave the user still choosing, so a bar range already begun
    // survives a help page or a window redraw.
    bool keep_band = false;
    if (status != kStatusGood) {
      // Nothing was chosen.
    } else if (input_type == kGsMenuRedraw) {
      keep_band = true;
    } else if (input_type == kGsMenuBeside) {
      // The bar's corners are held in page coordinates, so the click is converted before it is
      // compared with them.
      const float px = OV_WC2PC(true, x, status);
      const float py = OV_WC2PC(false, y, status);
      if (bar_click) {
        // A second click on the bar makes a range set by hand from both points; a click elsewhere
        // returns to automatic scaling. Either way the menu ends, and the redraw after the loop
        // shows the result.
        if (bar && px >= bx1 && px <= bx2 && py >= by1 && py <= by2) {
          kyt_zscale_bar_range(log, minimum, maximum, x_pc, px, bx1, bx2, minimum, maximum);
          mode = 1;
        } else {
          mode = 0;
        }
        go_on = false;
        update_image = true;
        update_menu = false;
      } else {
        KYT_CLICK(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, data,
                  title, xlabel, ylabel, zlabel, x, y, x_pixel_size, y_pixel_size, update_image,
                  update_menu, status);
      }
    } else if (input_type != kGsMenuChosen || command.empty() || command == "null") {
      // Nothing chosen (the end of a played macro): wait again.
      update_image = update_menu = false;
      keep_band = true;
    } else if (command == "EXIT") {
      // Leaving skips the redraw, but the current settings are still applied below and stored at
      // the end.
      go_on = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(kItems, kItems, help, status);
      update_image = false;
      keep_band = true;
    } else if (command == "FULLY AUTOMATIC") {
      mode = 0;
    } else if (command == "WEAK PEAKS") {
      mode = 4;
    } else if (command == "+ MAXIMUM") {
      // One ninth up undoes one tenth down: from 0 to 100, "- MAXIMUM" gives 90, and a ninth of
      // that range brings it back to about 100.
      maximum += (maximum - minimum) * 0.1111111f;
      mode = 1;
    } else if (command == "- MAXIMUM") {
      maximum -= (maximum - minimum) * 0.1f;
      mode = 1;
    } else if (command == "+ MINIMUM") {
      // The step is a share of the current range, so it shrinks as the range narrows: 0 to 90
      // becomes 10 to 90, and the next step is about 8.9.
      minimum += (maximum - minimum) * 0.1111111f;
      mode = 1;
    } else if (command == "- MINIMUM") {
      minimum -= (maximum - minimum) * 0.1f;
      mode = 1;
    } else if (command == "USER MIN/MAX") {
      mode = 1;
      ask = true;
    } else if (command == "USER MINIMUM") {
      mode = 2;
      ask = true;
    } else if (command == "USER MAXIMUM") {
      mode = 3;
      ask = true;
    } else if (command == "LOG SCALE" || command == "LINEAR SCALE") {
      // The item's text tells which scale is wanted. The mode and limits stay, both the image and
      // the graph flags are switched, and the item is then renamed for the way back.
      log = command == "LOG SCALE";
      set_log_scaling(log, status);
      graph_y_log(log, status);
      items.back() = log ? "LINEAR SCALE" : "LOG SCALE";
      help.back() = log ? "LINEAR SCALE: Logarithmic or linear image intensity scaling"
                        : "LOG SCALE: Logarithmic or linear image intensity scaling";
    }
    if (ask) ask_limits(mode, minimum, maximum, status);
    // Limits reach the graphics only after a complete entry; a cancelled one leaves the scale in
    // force untouched. Passes that changed nothing set the same values again.
    if (status == kStatusGood) {
      GS_SET_IMAGESCALE(mode, minimum, maximum, status);
      kyt_zscale_graph_range(mode, minimum, maximum, status);
    }
    // Cancelling an entry box returns to the menu and does not end it. This must follow the test
    // above, or the half-entered limits would be applied.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
    // Clearing bar_click makes later clicks beside the menu go to KYT_CLICK. A separate status for
    // the band keeps this call's outcome out of the menu's own status.
    if (!keep_band && bar_click) {
      int band = kStatusGood;
      OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band);
      bar_click = false;
    }
  }
  // Reached with the band still showing when the loop was left early, by the break or by a failed
  // status, so it is removed before the status is tested.
  if (bar_click) {
    int band = kStatusGood;
    OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, band);
  }
  if (status != kStatusGood) return;
  // A choice that ended the loop never reached the redraw at its top, so a range taken from the
  // bar is drawn here.
  if (update_image) redraw();
  kyt_zscale_store(mode, minimum, maximum, log, status);
}

// Asks every question before setting anything, so a cancelled answer leaves the display and the
// stored settings as they were. The present scale supplies the starting values.
void KYT_ZSCALE(int& status) {
  constexpr const char* kPos = "Subroutine KYT_ZSCALE V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  int mode = 0;
  float minimum = 0.0f, maximum = 0.0f;
  GS_INQ_IMAGESCALE(mode, minimum, maximum, status);
  // Limits in the wrong order bring the mode question back as well, so the user can switch to an
  // automatic mode and need not correct the numbers.
  for (;;) {
    IO_INPI(true, 0, 4, true, "IMAGE Z-SCALING MODE", 6,
            {"Enter scaling mode for Z-axis (intensity) of 2-D data:",
             " 0 = Automatic full data range", " 1 = User set minimum and maximum",
             " 2 = User set minimum, but automatic maximum",
             " 3 = Automatic minimum, and user set maximum",
             " 4 = Automatic \"weak diffraction peak\" scaling"},
            1, kEnterInteger, mode, status);
    if (mode == 1 || mode == 2)
      IO_INPR(false, 0.0f, 0.0f, true, "MINIMUM DISPLAY VALUE", 1, kMinimumHelp, 1, kEnterReal,
              minimum, status);
    if (mode == 1 || mode == 3)
      IO_INPR(false, 0.0f, 0.0f, true, "MAXIMUM DISPLAY VALUE", 1, kMaximumHelp, 1, kEnterReal,
              maximum, status);
    // Tested before the comparison so that a failed input ends the command and does not start
    // another round.
    if (status != kStatusGood) return;
    if (mode != 1 || minimum < maximum) break;
    IO_WRITE("WARNING: The minimum of the range has been set greater than or equal to the",
             status);
    IO_WRITE("WARNING: maximum of the display range. You must reset the values.", status);
  }
  bool log = log_scaling(status);
  IO_INPL(true, 0, 1, true, "LOGARITHMIC IMAGE SCALING", 4,
          {"The false colour image display may use either linear intensity scaling",
           "(the default), or logarithmic intensity scaling. Here you can choose",
           "which to use. Enter \"YES\" for logarithmic scaling, \"NO\" for linear",
           "scaling."},
          1, {"Enter \"YES\" or \"NO\""}, log, status);
  if (status != kStatusGood) return;
  // These calls come after the last question. With the graphics closed the logarithmic answer is
  // kept only by the store at the end.
  set_log_scaling(log, status);
  graph_y_log(log, status);
  GS_SET_IMAGESCALE(mode, minimum, maximum, status);
  kyt_zscale_graph_range(mode, minimum, maximum, status);
  kyt_zscale_store(mode, minimum, maximum, log, status);
}

// Offers the two present limits for change and sets them in one call after both questions. Unlike
// the scaling settings, they are not written to internal variables here.
void KYT_DISPLAYLIMITS(int& status) {
  constexpr const char* kPos = "Subroutine KYT_DISPLAYLIMITS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  int image_max = 0, surface_max = 0;
  GS_INQ_PIXELLIMITS(image_max, surface_max, status);
  IO_INPI(true, 1, 10000, true, "IMAGE: MAXIMUM PIXEL DIMENSION", 6,
          {"Enter the Maximum number of pixels to display in an image (or contour",
           "plot) in either direction. An image with more pixels than this in X or",
           "Y is displayed re-binned: the pixels are combined by dividing by the",
           "number of pixels, so that the displayed range stays about the same.",
           "A smaller number draws faster, a larger one shows more detail.",
           "(The graphics system takes at most 4000.)"},
          1, kEnterInteger, image_max, status);
  IO_INPI(true, 1, 10000, true, "3-D PLOT: MAXIMUM PIXEL DIMENSION", 6,
          {"Enter the Maximum number of pixels to display in a 3-D surface",
           "plot in either direction. A region with more pixels than this in X or",
           "Y is displayed re-binned: the pixels are combined by dividing by the",
           "number of pixels, so that the displayed range stays about the same.",
           "A smaller number draws faster, a larger one shows more detail.",
           "(The graphics system takes at most 2000.)"},
          1, kEnterInteger, surface_max, status);
  GS_SET_PIXELLIMITS(image_max, surface_max, status);
}
