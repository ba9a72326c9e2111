// The image movement menu.

#include "kyt_image.h"

#include <algorithm>

#include "gs.h"
#include "io.h"
#include "kyt_click.h"
#include "kyt_display.h"
#include "kyt_display_options.h"
#include "kyt_gui_frame.h"
#include "kyt_print.h"
#include "kyt_zoom.h"

namespace {

// What a button does to one axis. The "far" values go to the edge of the data, kLow and kHigh step
// by half the region's size, and kNone leaves the axis alone, which is how a purely horizontal or
// vertical move is expressed.
enum class Along { kNone, kFarLow, kLow, kFarHigh, kHigh, kCentre };

// One axis of a move: START..END within 1..NUMDAT.  Low is left or down
// (smaller element numbers), high right or up.
void move_axis(Along along, int numdat, int& start, int& end) {
  // Both ends belong to the region, hence the + 1: 401..600 has size 200. The size is taken before
  // either end changes, because the cases below overwrite them. The examples there use this region
  // in data of 1000 elements.
  const int size = end - start + 1;
  switch (along) {
    case Along::kNone:
      return;
    case Along::kFarLow:
      start = 1;
      // 401..600 becomes 1..201; the limit matters when the region already covers the data, where
      // size + 1 would be 1001.
      end = std::min(numdat, size + 1);
      return;
    case Along::kLow:
      // START is moved first because END is counted from it: 401..600 becomes 301..501. Close to
      // the edge START stops at 1, so 51..250 gives 1..201.
      start = std::max(1, start - size / 2);
      end = std::min(numdat, start + size);
      return;
    case Along::kFarHigh:
      // Here END is fixed first and START counted back from it: 401..600 becomes 801..1000.
      end = numdat;
      start = std::max(1, numdat - size + 1);
      return;
    case Along::kHigh:
      // The mirror case of kLow, with END leading: 401..600 becomes 501..700. If END is stopped by
      // the edge, START is still counted back by the full size, so 751..950 becomes 801..1000 and
      // is not squeezed.
      end = std::min(numdat, end + size / 2);
      start = std::max(1, end - size + 1);
      return;
    case Along::kCentre:
      // 401..600 becomes 400..600. For a region as large as the data, 500 - 500 gives 0, which the
      // lower limit raises to 1.
      start = std::max(1, numdat / 2 - size / 2);
      end = std::min(numdat, start + size);
      return;
  }
}

// Ties the text of a button to its action on X and on Y.
struct Move {
  std::string_view item;
  Along x, y;
};
// The texts must be spelt as in kyt_image_menu, since kyt_image_move finds the row by comparing
// them. A move button missing from this table would match no branch in KYT_IMAGE and merely cause
// a redraw.
constexpr Move kMoves[] = {
    {"FAR-LEFT", Along::kFarLow, Along::kNone},   {"LEFT", Along::kLow, Along::kNone},
    {"FAR-RIGHT", Along::kFarHigh, Along::kNone}, {"RIGHT", Along::kHigh, Along::kNone},
    {"TOP", Along::kNone, Along::kFarHigh},       {"UP", Along::kNone, Along::kHigh},
    {"BOTTOM", Along::kNone, Along::kFarLow},     {"DOWN", Along::kNone, Along::kLow},
    {"L-TOP", Along::kFarLow, Along::kFarHigh},   {"L-UP", Along::kLow, Along::kHigh},
    {"L-DOWN", Along::kLow, Along::kLow},         {"L-BOTTOM", Along::kFarLow, Along::kFarLow},
    {"R-TOP", Along::kFarHigh, Along::kFarHigh},  {"R-UP", Along::kHigh, Along::kHigh},
    {"R-DOWN", Along::kHigh, Along::kLow},        {"R-BOTTOM", Along::kFarHigh, Along::kFarLow},
    {"CENTRE", Along::kCentre, Along::kCentre},
};

}  // namespace

// The order fixes the places of the buttons, and the texts are what KYT_IMAGE compares the choice
// with, so renaming one means changing it there or in kMoves too.
const std::vector<std::string>& kyt_image_menu() {
  static const std::vector<std::string> kItems = {
      "EXIT",   "?",      "FAR-LEFT", "UN-ZOOM", "FULL",    "L-TOP",     "L-UP",
      "LEFT",   "L-DOWN", "L-BOTTOM", "TOP",     "UP",      "CENTRE",    "DOWN",
      "BOTTOM", "R-TOP",  "R-UP",     "RIGHT",   "R-DOWN",  "R-BOTTOM",  "OPTIONS",
      "ZOOM IN", "FAR-RIGHT", "DISPLAY", "PRINT"};
  return kItems;
}

const std::vector<std::string>& kyt_image_menu_help() {
  // Must keep the length of kyt_image_menu, because KYT_IMAGE passes that list's count when it
  // shows these lines; the order is the same as well.
  static const std::vector<std::string> kHelp = {
      "EXIT: Exit from sub-menu",
      "?: Display list of commands with short description",
      "FAR-LEFT: Move to far left of data",
      "UN-ZOOM: Make display region bigger",
      "FULL: Make display region cover all defined data",
      "L-TOP: Move to far left/top of data",
      "L-UP: Move left and up",
      "LEFT: Move to the left",
      "L-DOWN: Move left and down",
      "L-BOTTOM: Move to far left/bottom of data",
      "TOP: Move vertically to top of data",
      "UP: Move up",
      "CENTRE: Move to centre of data",
      "DOWN: Move down",
      "BOTTOM: Move vertically to bottom of data",
      "R-TOP: Move to far right/top of data",
      "R-UP: Move right and up",
      "RIGHT: Move to the right",
      "R-DOWN: Move right and down",
      "R-BOTTOM: Move to far right/bottom of data",
      "OPTIONS: Further display control menu",
      "ZOOM IN: Graphical region definition",
      "FAR-RIGHT: Move horizontally to right edge of data",
      "DISPLAY: Further graphical display possibilities",
      "PRINT: Output current graphics to PostScript file"};
  return kHelp;
}

// Looks the item up in kMoves and treats the two axes independently. The ends passed in should
// satisfy 1 <= start <= end <= defined size. Without a match they are left untouched, so the
// caller can go on to test other commands.
bool kyt_image_move(std::string_view item, int xnumdat, int ynumdat, int& xstrelm, int& ystrelm,
                    int& xendelm, int& yendelm) {
  for (const Move& m : kMoves) {
    if (m.item != item) continue;
    move_axis(m.x, xnumdat, xstrelm, xendelm);
    move_axis(m.y, ynumdat, ystrelm, yendelm);
    return true;
  }
  return false;
}

// Each pass draws what is out of date, waits for a choice and acts on it. The region is changed
// directly in the session's extent, through E, and the next pass draws it from there.
void KYT_IMAGE(bool gui, KytSession& s, std::string& print_type, int& status) {
  constexpr const char* kPos = "Subroutine KYT_IMAGE V0.21";
  if (st_bad_entry(status, kPos)) return;
  KytComArrays& a = KYT_COM_ARRAYS;
  DataExtent& e = s.data.extent;
  if (a.XMAXDAT < 1) return st_set(status, kKytBase + 1, kPos);
  if (a.YMAXDAT < 1) return st_set(status, kKytBase + 2, kPos);
  if (e.XENDELM > a.XMAXDAT || e.XENDELM < e.XSTRELM) return st_set(status, kKytBase + 5, kPos);
  if (e.YENDELM > a.YMAXDAT || e.YENDELM < e.YSTRELM) return st_set(status, kKytBase + 6, kPos);

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // Window formats 1 and 3 count as landscape and alter the menu layout. The format is asked for
  // once, before the loop.
  const bool landscape = format == 1 || format == 3;
  const std::vector<std::string>& items = kyt_image_menu();
  const int n = static_cast<int>(items.size());
  bool go_on = true, update_image = true, update_menu = true;
  while (go_on && status == kStatusGood) {
    // Every pass shows the region reached, unless a click read-out is on it.
    if (update_image) {
      // A new picture makes the menu out of date as well, which is why update_menu is raised after
      // it.
      GS_PLOT(a.XMAXDAT, a.YMAXDAT, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
              e.YENDELM, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, status);
      print_type = "image";
      update_menu = true;
    }
    if (update_menu) {
      GS_SET_MENULAYOUT(1, landscape ? 1 : 5, 12, 9, status);
      GS_FMENU(1, 0, {}, n, n, items, status);
      GS_UPDATE(status);
    }
    // Both flags are raised before the choice, so redrawing is the default and a branch that wants
    // to keep the picture has to lower them itself.
    update_image = update_menu = true;
    int input_type = 0;
    std::string command;
    float x = 0.0f, y = 0.0f;
    // A true result leaves the loop at once, passing by the ST_OUT at its end, with STATUS kept as
    // it is for the caller.
    if (gs_menu_loop_choice(n, n, items, 2, input_type, command, x, y, status)) break;
    if (status == kStatusGood && input_type == kGsMenuBeside) {
      KYT_CLICK(a.XMAXDAT, a.YMAXDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                a.YAXIS, a.DATA, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, x, y,
                s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, update_image, update_menu, status);
    } else if (status == kStatusGood && input_type != kGsMenuRedraw) {
      // A redraw request skips this chain and relies on the raised flags. The moves are carried
      // out inside the condition that tests for them, hence the empty branch below.
      if (command == "EXIT") {
        go_on = false;
      } else if (command == "?") {
        GS_MESSAGE(n, n, kyt_image_menu_help(), status);
      } else if (kyt_image_move(command, e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM,
                                e.YENDELM)) {
      } else if (command == "UN-ZOOM") {
        GS_INP_UNZOOM(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
      } else if (command == "FULL") {
        KYT_FULL(e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
      } else if (command == "ZOOM IN") {
        KYT_ZOOMIN(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA,
                   s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL, e.XSTRELM,
                   e.YSTRELM, e.XENDELM, e.YENDELM, status);
      } else if (command == "PRINT") {
        KYT_PRINT(true, print_type, false, a.XMAXDAT, a.YMAXDAT, a.XAXIS, a.YAXIS, a.DATA,
                  a.VARIANCES, a.MASK, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                  s.flags.VARIANCES_EXIST, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, status);
        // Printing leaves the region as it was, so the picture is kept and the menu alone is drawn
        // again.
        update_image = false;
      } else if (command == "DISPLAY") {
        // This menu and OPTIONS are handed print_type, but the following pass draws the plain
        // image and sets it back to "image".
        KYT_DISPLAY(a.XMAXDAT, a.YMAXDAT, s.flags.VARIANCES_EXIST, s.data, s.memory, print_type,
                    status);
      } else if (command == "OPTIONS") {
        KYT_OPTIONS(a.XMAXDAT, a.YMAXDAT, e.XNUMDAT, e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA,
                    a.VARIANCES, s.data.TITLE, s.data.XLABEL, s.data.YLABEL, s.data.ZLABEL,
                    s.data.X_PIXEL_SIZE, s.data.Y_PIXEL_SIZE, s.flags.VARIANCES_EXIST,
                    e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, print_type, status);
      }
    }
    ST_OUT(status);
  }
  // Skipped when the status is not good, so an escape or an error ends the menu without the
  // message.
  if (!gui && status == kStatusGood) {
    const std::vector<std::string> lines = {"CONTROL RETURNED TO TERMINAL WINDOW"};
    GS_FPROMPT(1, 1, lines, status);
    GS_UPDATE(status);
  }
}
