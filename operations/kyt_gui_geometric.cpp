// The graphical FILTER and GEOMETRIC sub-menus, whose results become the
// current data at once (the data from before wait in the memory), and the
// help text of the image-processing menu.

#include <algorithm>
#include <array>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "internal/kyt_worker_support.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_move.h"
#include "kyt_arrays.h"
#include "kyt_click.h"
#include "kyt_data_creation.h"
#include "kyt_filters.h"
#include "kyt_gui_image_processing.h"
#include "kyt_integrate.h"
#include "kyt_mirror.h"
#include "kyt_rebin.h"
#include "kyt_subsystem_calls.h"
#include "kyt_zoom.h"
#include "ma.h"

namespace {

// Runs the FILTER and GEOMETRIC sub-menus through one shared loop, which draws what the previous
// pass asked for, reads a choice, hands it to a handler and then carries out any swap the handler
// requested. Filters, re-binning, transposing, reflecting and transforming write their result into
// the memory arrays, and the swap makes that result current. EXTEND and FLIP change the current
// arrays in place and need no swap. The handlers share the arrays of KYT_COM_ARRAYS and report
// back through a Pass, while status decides whether the loop continues.
const std::vector<std::string> kFilterItems = {"EXIT",     "?",    "HELP",   "EXCHANGE",
                                               "FULL",     "MEDIAN", "SMOOTH", "ZOOM IN"};

// The number of lines shown for "?" is taken from the size of this vector, so a new item only
// needs its line added here.
const std::vector<std::string> kFilterHelp = {
    "EXIT: Exit KYTRO",
    "?: This help on the menu choices",
    "HELP: Help text on this graphical menu",
    "EXCHANGE: Swap current data with the \"memory\"",
    "FULL: View image of full data",
    "MEDIAN: Apply median filter of specified size",
    "SMOOTH: (Blur) using top-hat convolution of specified size",
    "ZOOM IN: Define smaller graphical display region"};

// The labels are also the commands: the handlers compare the chosen text with the same literals. A
// label changed only here would match no handler, and choosing it would do nothing.
const std::vector<std::string> kGeometricItems = {
    "EXIT",      "EXCHANGE", "EXTEND", "FLIP",      "?",      "FULL",
    "REFLECT",   "TRANSPOSE", "HELP",  "RE-BIN",    "TRANSFORM", "ZOOM IN"};

const std::vector<std::string> kGeometricHelp = {
    "EXIT: Exit KYTRO",
    "EXCHANGE: Swap current data with the \"memory\"",
    "EXTEND: Make the defined data region larger",
    "FLIP: Top to bottom, and/or left to right element exchange",
    "?: This help on the menu choices",
    "FULL: View image of full data",
    "REFLECT: Mirror Reflection about line defined by 2 points",
    "TRANSPOSE: Active data region element tranposition",
    "HELP: Help text on this graphical menu",
    "RE-BIN: Re-bin pixels by integer or non-integer factors",
    "TRANSFORM: Rotate about a fixed point and translate",
    "ZOOM IN: Define smaller graphical display region"};

// The FLIP answers, kept for the run.
bool flip_left_right = true;
bool flip_top_bottom = true;

// What one pass of a sub-menu asks of the loop after its item.
struct Pass {
  // True by default, so a handler that changes the data or the region gets both redrawn without
  // doing anything. Only choices that leave the page as it was need to clear these flags.
  bool update_image = true;
  bool update_menu = true;
  bool go_on = true;
  // A request, not the swap itself: run_sub_menu acts on it once the handler has returned. The
  // EXCHANGE button and the operations that leave a result in the memory share this one route.
  bool exchange = false;
};

// The memory takes the current data's ROI end as its size, the ROI, the
// texts and the axes: the descriptor of a filter result.
void memory_like_roi(const DataDescriptor& d, DataDescriptor& memory) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = d.extent;
  memory.DEFINED = true;
  // The size ends where the region ends, as nothing beyond it belongs to the result. For a region
  // of columns 11 to 50 in data 100 wide, the memory becomes 50 wide with its region still at 11
  // to 50, so elements keep their positions and the copied axes still fit.
  memory.extent = DataExtent{e.XENDELM, e.YENDELM, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM};
  memory.TITLE = d.TITLE;
  memory.XLABEL = d.XLABEL;
  memory.YLABEL = d.YLABEL;
  memory.ZLABEL = d.ZLABEL;
  std::copy(a.XAXIS, a.XAXIS + e.XNUMDAT, a.MXAXIS);
  std::copy(a.YAXIS, a.YAXIS + e.YNUMDAT, a.MYAXIS);
}

// The items both menus share; false for any other.
bool common_item(const std::string& command, const std::vector<std::string>& help,
                 const std::vector<std::string>& welcome, DataDescriptor& d, Pass& pass,
                 int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = d.extent;
  const int n = static_cast<int>(help.size());
  if (command == "EXIT") {
    // Clears every flag: the loop ends without another redraw, and no swap follows.
    pass = Pass{false, false, false, false};
  } else if (command == "?") {
    GS_MESSAGE(n, n, help, status);
  } else if (command == "HELP") {
    // The fixed count needs a welcome text of at least three lines; both menus supply exactly
    // three.
    GS_MESSAGE(3, 3, welcome, status);
  } else if (command == "EXCHANGE") {
    // The swap is requested only when the check finds the memory arrays available. Whether the
    // memory holds defined data is not asked here, so an exchange can leave the current data
    // undefined, a case run_sub_menu provides for.
    if (!kyt_gui_memory_missing(status)) pass.exchange = true;
  } else if (command == "FULL") {
    KYT_FULL(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
  } else if (command == "ZOOM IN") {
    // The region is reached through e, a reference into the descriptor, so the next GS_PLOT in the
    // loop uses whatever region the descriptor then holds.
    KYT_ZOOMIN(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, d.TITLE,
               d.XLABEL, d.YLABEL, d.ZLABEL, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
  } else {
    // Tells run_sub_menu to go on to the items belonging to one menu only.
    return false;
  }
  return true;
}

// Filters the region of the current data into the memory arrays, describes that result in the
// memory's descriptor and requests the swap. After the swap the filtered data are current and the
// unfiltered data are in the memory, replacing what was there before.
void filter_item(const std::string& command, bool variances_exist, DataDescriptor& d,
                 DataDescriptor& memory, Pass& pass, int& status) {
  if (kyt_gui_memory_missing(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = d.extent;
  // The filter reads one variance array and writes the other, so the flag alone is not enough:
  // both arrays must exist.
  const bool variances = variances_exist && a.VARIANCES != nullptr && a.MVARIANCES != nullptr;
  // The caller lets only MEDIAN and SMOOTH through, so the else branch is SMOOTH. A third filter
  // would need its own test here as well as in run_sub_menu.
  if (command == "MEDIAN")
    KYT_MEDIANFILTER(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
                     variances, a.DATA, a.VARIANCES, a.MDATA, a.MVARIANCES, status);
  else
    KYT_BLUR(true, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, variances,
             a.DATA, a.VARIANCES, a.MDATA, a.MVARIANCES, status);
  // A cancelled or failed filter leaves no result to make current.
  if (status != kStatusGood) return;
  // Must come before the swap, which exchanges the descriptors along with the data. Without it the
  // result would carry the size, region and titles of whatever the memory held earlier.
  memory_like_roi(d, memory);
  pass.exchange = true;
}

// Reverses the region in place, horizontally, vertically or both. Both questions are put before
// any element moves, so a cancel at either one leaves the data as they were. Elements outside the
// region are not part of the flip.
void flip(bool variances_exist, DataDescriptor& d, int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = d.extent;
  const std::string error = "\"YES\" or \"NO\"";
  // The questions work on copies, so a cancelled question does not alter the answer kept for next
  // time.
  bool left_right = flip_left_right, top_bottom = flip_top_bottom;
  kyt_ask_yes_no(true, "FLIP LEFT / RIGHT", {"Click \"YES\" to reverse the elements horizontally"},
                 error, left_right, status);
  if (status != kStatusGood) return;
  // Stored straight away: a cancel at the second question still keeps this answer as the next
  // default.
  flip_left_right = left_right;
  kyt_ask_yes_no(true, "FLIP TOP / BOTTOM", {"Click \"YES\" to reverse the elements vertically"},
                 error, top_bottom, status);
  if (status != kStatusGood) return;
  flip_top_bottom = top_bottom;
  const bool variances = variances_exist && a.VARIANCES != nullptr;
  // The true pass reverses left to right, the false pass top to bottom. With both chosen, rows 1 2
  // / 3 4 become 2 1 / 4 3 and then 4 3 / 2 1, a half turn; the opposite order would give the
  // same. With neither chosen nothing moves.
  for (const bool x_flip : {true, false}) {
    if (!(x_flip ? left_right : top_bottom)) continue;
    MA_RFLIP(x_flip, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA,
             status);
    // The variances get the same reversal, so each one stays with its data element.
    if (variances)
      MA_RFLIP(x_flip, a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM,
               a.VARIANCES, status);
  }
}

// The items of the GEOMETRIC menu that write into the memory.
void geometric_memory_item(const std::string& command, const ProgramFlags& flags,
                           DataDescriptor& d, DataDescriptor& memory, Pass& pass, int& status) {
  if (kyt_gui_memory_missing(status)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = d.extent;
  DataExtent& me = memory.extent;
  const bool variances = flags.VARIANCES_EXIST && a.VARIANCES != nullptr &&
                         a.MVARIANCES != nullptr;
  // The operations below, RE-BIN apart, are handed memory.DEFINED itself and may change it. The
  // earlier value is kept so that a failure can put it back.
  const bool defined_before = memory.DEFINED;
  // Starts as not completed, so the swap happens only if an operation sets this to zero.
  int aborted = 1;
  if (command == "RE-BIN") {
    // RE-BIN works out new axes, sizes and pixel sizes and is given the memory's own fields for
    // them. The titles are not among its arguments, so they are copied separately below.
    KYT_REBIN(true, d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS,
              a.DATA, a.VARIANCES, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, variances, aborted,
              a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XSTRELM, me.YSTRELM, me.XENDELM,
              me.YENDELM, me.XNUMDAT, me.YNUMDAT, memory.X_PIXEL_SIZE, memory.Y_PIXEL_SIZE,
              status);
    memory.TITLE = d.TITLE;
    memory.XLABEL = d.XLABEL;
    memory.YLABEL = d.YLABEL;
    memory.ZLABEL = d.ZLABEL;
    // KYT_REBIN is not given the defined flag, so a completed result has to be marked here. The
    // swap would otherwise make current a set of data marked as undefined.
    if (aborted == 0 && status == kStatusGood) memory.DEFINED = true;
  } else {
    if (command == "TRANSPOSE")
      KYT_TRANSPOSE(true, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT,
                    e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, d.TITLE, d.XLABEL,
                    d.YLABEL, d.ZLABEL, variances, aborted, memory.DEFINED, a.MXAXIS, a.MYAXIS,
                    a.MDATA, a.MVARIANCES, me.XNUMDAT, me.YNUMDAT, me.XSTRELM, me.YSTRELM,
                    me.XENDELM, me.YENDELM, memory.TITLE, memory.XLABEL, memory.YLABEL,
                    memory.ZLABEL, status);
    else if (command == "REFLECT")
      KYT_REFLECT(true, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT,
                  e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, d.TITLE, d.XLABEL,
                  d.YLABEL, d.ZLABEL, variances, d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, aborted,
                  memory.DEFINED, a.MXAXIS, a.MYAXIS, a.MDATA, a.MVARIANCES, me.XNUMDAT,
                  me.YNUMDAT, me.XSTRELM, me.YSTRELM, me.XENDELM, me.YENDELM, memory.TITLE,
                  memory.XLABEL, memory.YLABEL, memory.ZLABEL, status);
    else
      aborted = kyt_gui_transform(flags, d, memory, status);
    memory.X_PIXEL_SIZE = d.X_PIXEL_SIZE;
    memory.Y_PIXEL_SIZE = d.Y_PIXEL_SIZE;
  }
  // A cancelled or failed operation leaves the memory as no result.
  if (status != kStatusGood) memory.DEFINED = defined_before;
  // Both tests are needed, as an operation can stop without an error or fail with one. In either
  // case the current data must stay current.
  pass.exchange = aborted == 0 && status == kStatusGood;
}

// The loop both sub-menus run.
struct SubMenu {
  const char* position;
  // References, not copies: the vectors must outlive the menu. The two menus here are static and
  // refer to constants at file level, which meet that.
  const std::vector<std::string>& items;
  const std::vector<std::string>& help;
  std::vector<std::string> welcome;  // HELP
  KytMenuLayout layout;
  // Selects which items run_sub_menu accepts beyond the common ones, and what the page shows when
  // no data are defined.
  bool geometric;
};

// Repeats draw, choose, act and swap until EXIT or an error. The chain of tests is ordered: input
// that is no menu choice is dealt with first, then items refused for lack of data, then the common
// items, then those of one menu. The handlers after the refusal can therefore rely on defined
// data, except for the four common commands it lets through.
void run_sub_menu(const SubMenu& m, const ProgramFlags& flags, DataDescriptor& d,
                  DataDescriptor& memory, int& status) {
  if (st_bad_entry(status, m.position)) return;
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, m.position);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, m.position);

  int format = 0;
  // Asked once before the loop, so a window format that changes while the menu is open is not
  // picked up until the menu is entered again.
  GS_INQ_WINDOWFORMAT(format, status);
  // The first pass draws only the menu, leaving the picture already on the page.
  Pass pass{false, true, true, false};
  while (pass.go_on && status == kStatusGood) {
    const DataExtent& e = d.extent;
    if (pass.update_image) {
      // The data can become undefined while the menu runs, through an exchange with an undefined
      // memory, so this is tested at each redraw.
      if (d.DEFINED) {
        GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
                e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
      } else if (!m.geometric) {
        // No picture of data no longer defined stays on the page.
        GS_BACKGROUND(status);
      } else {
        const std::vector<std::string> lines = {"", "WELCOME TO THE GENERAL", "",
                                                "IMAGE PROCESSING GUI", "", "GEOMETRIC SUB-MENU",
                                                "", "", "", ""};
        GS_PPROMPT(10, 10, lines, status);
      }
      // A new picture always brings the buttons back with it, so a pass that clears only
      // update_menu still gets them redrawn.
      pass.update_menu = true;
    }
    if (pass.update_menu) kyt_draw_sub_menu(format, m.layout, {}, m.items, status);
    // Reset after the drawing and before the choice. A swap request left over from the previous
    // pass would otherwise exchange the data again.
    pass = Pass{};
    const auto [input_type, command, x, y] = kyt_menu_choice(m.items, status);
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == -2) {
      // Nothing on the page has changed, so the loop goes straight back to waiting for input.
      pass.update_image = pass.update_menu = false;
    } else if (input_type == kGsMenuBeside) {
      // A click off the buttons goes to KYT_CLICK, which is handed both redraw flags and can
      // decide what needs drawing again. Without data the flags keep their defaults and everything
      // is redrawn.
      if (d.DEFINED)
        KYT_CLICK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                  a.YAXIS, a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, x, y, d.X_PIXEL_SIZE,
                  d.Y_PIXEL_SIZE, pass.update_image, pass.update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed: both again.
    } else if (!d.DEFINED && command != "EXIT" && command != "?" && command != "HELP" &&
               command != "EXCHANGE" &&
               std::find(m.items.begin(), m.items.end(), command) != m.items.end()) {
      // An exchange with an undefined memory leaves no data to work on.
      kyt_gui_refusal("DATA NEEDED, BUT NONE IS DEFINED", status);
    } else if (common_item(command, m.help, m.welcome, d, pass, status)) {
      // Done.
    } else if (!m.geometric && (command == "MEDIAN" || command == "SMOOTH")) {
      filter_item(command, flags.VARIANCES_EXIST, d, memory, pass, status);
    } else if (m.geometric && command == "EXTEND") {
      // A second, writable name for the same extent as e, because extending changes the size and
      // region of the current data. The work is done in place, so no swap is requested.
      DataExtent& ex = d.extent;
      KYT_EXTEND(true, a.XMAXDAT, a.YMAXDAT, flags.VARIANCES_EXIST && a.VARIANCES != nullptr,
                 ex.XNUMDAT, ex.YNUMDAT, ex.XSTRELM, ex.YSTRELM, ex.XENDELM, ex.YENDELM, a.XAXIS,
                 a.YAXIS, a.DATA, a.VARIANCES, status);
    } else if (m.geometric && command == "FLIP") {
      flip(flags.VARIANCES_EXIST, d, status);
    } else if (m.geometric && (command == "REFLECT" || command == "TRANSPOSE" ||
                               command == "RE-BIN" || command == "TRANSFORM")) {
      geometric_memory_item(command, flags, d, memory, pass, status);
    } else {
      // Text that matches no item of this menu changes nothing, so nothing is redrawn.
      pass.update_image = pass.update_menu = false;
    }
    // The only place where the swap is made, after the handler has finished with both descriptors.
    // The next pass then draws the new current data.
    if (pass.exchange) KYT_EXCHANGE(a.XMAXDAT, a.YMAXDAT, d, memory, status);
    // The loop goes on only with a good status, so a cancel in a question box is dealt with here
    // and returns the user to the menu. Other errors are left in status, end the loop and reach
    // the caller.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}

// Written by hand and not built from the menu vectors above. An operation added to either sub-menu
// needs a mention here too, since the FILTER and GEOMETRIC entries list what those menus offer.
const std::vector<std::string> kIpHelpText = {
    "",
    "-------------------------------------------------",
    "      Welcome to the KYTRO Image Processing",
    "                 Graphical Menu",
    "-------------------------------------------------",
    "",
    "The commands of this menu input data (INPUT),",
    "view them in different ways (DISPLAY), perform",
    "mathematics on them (MATHS), apply geometric",
    "transforms (GEOMETRIC) and filters (FILTER), and",
    "output the results (OUTPUT).",
    "",
    "Work usually starts with INPUT, which reads an",
    "image from a file into the current data.",
    "",
    "Operations that work on two images, such as",
    "adding or subtracting one from the other, need",
    "the second image in the \"memory\". To put an",
    "image into the memory, input it as the current",
    "data and then use EXCHANGE: the memory and the",
    "current data swap places. Then input the other",
    "image.",
    "",
    "All commands except EXCHANGE work on the current",
    "region of interest (ROI), the part of the data",
    "that is displayed. ZOOM-IN makes it smaller,",
    "UN-ZOOM and FULL larger.",
    "",
    "COMMANDS",
    "--------",
    "",
    "EXIT: Leave this menu and go back to the main",
    "menu of the program.",
    "",
    "DISPLAY: A sub-menu of ways of looking at the",
    "data: contour plots, 3-D views, slices,",
    "projections, statistics and pixel values.",
    "",
    "EXCHANGE: Swap the current data with the data",
    "in the memory, with their sizes, regions and",
    "titles. The results of the FILTER and GEOMETRIC",
    "commands become the current data at once; the",
    "data from before wait in the memory, and",
    "EXCHANGE brings them back.",
    "",
    "FILTER: A sub-menu of filters: the median filter",
    "and top-hat smoothing of a chosen size.",
    "",
    "?: A short list of the commands of this menu.",
    "",
    "FULL: The region of interest becomes the whole",
    "of the defined data.",
    "",
    "GEOMETRIC: A sub-menu of geometric transforms:",
    "extending the data, flipping, reflecting about",
    "a line, transposing, re-binning and rotating",
    "and translating.",
    "",
    "INPUT: Read data from a file. The file format",
    "is recognised from the file where possible.",
    "",
    "HELP: This text.",
    "",
    "OPTIONS: Control of the appearance of the",
    "display: colours, labels, scales and fonts.",
    "",
    "OUTPUT: Write the current data to a file in one",
    "of the formats offered.",
    "",
    "MATHS: A sub-menu of mathematical operations:",
    "arithmetic with constants and with the memory,",
    "logarithms, normalisation, thresholds, powers,",
    "statistics and an interactive scaled",
    "subtraction of the memory from the data.",
    "",
    "PRINT: Write the picture shown to a PostScript",
    "file for printing.",
    "",
    "MOVEMENT: Move the region of interest over the",
    "data in steps, keeping its size.",
    "",
    "UN-ZOOM: Make the region of interest larger,",
    "within the defined data.",
    "",
    "ZOOM-IN: Click two corners of a smaller region",
    "of interest on the image.",
    "",
    "Z-SCALING: Control of the range of values shown",
    "by the colours of the image: automatic, or set",
    "by the user, on a linear or logarithmic scale.",
    "",
    "A click on the image, off the menu buttons,",
    "shows the position and value of the pixel",
    "clicked.",
    "",
    "Most commands that change the data ask for",
    "their values in boxes drawn in the window; the",
    "value offered is the one given last. CANCEL in",
    "such a box leaves the data as they were.",
    "",
    "Results that do not fit the arrays are refused",
    "with a warning; the data are then unchanged.",
    "",
    "The variances, where the data have them, are",
    "carried through the operations that allow it.",
    "",
    "The mask of the data is not changed by these",
    "commands: it stays with the positions of the",
    "elements, not with the data.",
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
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "-------------------------------------------------",
    "                END OF HELP TEXT",
    "-------------------------------------------------"};

}  // namespace

// Supplies the filter menu's texts and layout and leaves the rest to run_sub_menu. Results come
// back through data and memory, which may have changed places any number of times by the return.
void KYT_GUI_FILTER(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                    int& status) {
  static const SubMenu menu{"Subroutine KYT_GUI_FILTER V0.2 ",
                            kFilterItems,
                            kFilterHelp,
                            {"     Welcome to the KYTRO  Filteral operations menu.", "",
                             "The commands here allow you to perform filter operations."},
                            {{1, 1, 12, 9}, {1, 3, 12, 9}},
                            false};
  run_sub_menu(menu, flags, data, memory, status);
}

void KYT_GUI_GEOMETRIC(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                       int& status) {
  // Built on the first call and then reused. That is possible because the loop keeps its changing
  // state in a Pass and never writes to the menu.
  static const SubMenu menu{"Subroutine KYT_GUI_GEOMETRIC V0.8 ",
                            kGeometricItems,
                            kGeometricHelp,
                            {"     Welcome to the KYTRO  Geometrical operations menu.", "",
                             "The commands here allow you to perform geometric operations."},
                            {{1, 1, 12, 9}, {0, 4, 12, 9}},
                            true};
  run_sub_menu(menu, flags, data, memory, status);
}

// Transforms the current data into the memory arrays and fills in the memory's extent and titles,
// but makes no swap: the caller does that when the result is zero. The memory arrays must exist
// beforehand, which geometric_memory_item checks before it calls this.
int kyt_gui_transform(const ProgramFlags& flags, DataDescriptor& data, DataDescriptor& memory,
                      int& status) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent& e = data.extent;
  DataExtent& m = memory.extent;
  // Starts nonzero, so a transform that returns early without setting it is taken as not
  // completed.
  int completion = 1;
  KYT_TRANSFORM(true, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, e.XNUMDAT,
                e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, data.TITLE, data.XLABEL,
                data.YLABEL, data.ZLABEL, flags.VARIANCES_EXIST, data.X_PIXEL_SIZE,
                data.Y_PIXEL_SIZE, completion, memory.DEFINED, a.MXAXIS, a.MYAXIS, a.MDATA,
                a.MVARIANCES, m.XNUMDAT, m.YNUMDAT, m.XSTRELM, m.YSTRELM, m.XENDELM, m.YENDELM,
                memory.TITLE, memory.XLABEL, memory.YLABEL, memory.ZLABEL, status);
  return completion;
}

void KYT_GUI_IPHELP(bool gui, int& status) { kyt_show_help(gui, kIpHelpText, status); }
