// The style menu of the 3-D surface viewer.

#include <algorithm>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_3dsurface.h"
#include "ov.h"

namespace {

// The number of colour levels entered last, 0 before the first entry.
int style_levels = 0;

}  // namespace

// Reads the current style, axes, image and colour settings once into local flags, then loops: draw
// the surface if needed, show the menu, take one command, change the matching flag and hand it to
// the GS setters. The next pass redraws the surface, so the change is seen at once. The loop ends
// on EXIT or on a bad status.
void KYT_3DSTYLE(bool normal_mode, int xmaxdat, int ymaxdat, const float* data,
                 const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                 std::string_view ylabel, std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_3DSTYLE V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool lines = false, fill = false, bands = false;
  int line_colour = 0, fill_colour = 0;
  float line_width = 0.0f;
  GS_INQ_3DSTYLE(lines, line_colour, line_width, fill, bands, fill_colour, status);
  bool ax = false, ay = false, az = false;
  GS_INQ_3DAXES(ax, ay, az, status);
  bool lower = false, upper = false;
  GS_INQ_3DSIMAGE(lower, upper, status);
  int first = 0, last = 0, choice = 0, levels = 0, l1 = 0, l2 = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  GS_INQ_PIXELLIMITS(l1, l2, status);

  std::vector<std::string> items(9), help(9);
  // Captures the flags by reference and rebuilds both lists from their present values. A switch is
  // worded as the action it offers, so with lines on the item reads NO LINES. Both lists must keep
  // the same order and agree with the count of 9 passed to the menu calls.
  const auto label = [&] {
    items = {"EXIT", "?", "HELP", "LIMITS", lines ? "NO LINES" : "LINES",
             fill ? "NO FILL" : "FILL", ay ? "NO AXES" : "AXES", upper ? "NO TOP" : "TOP IMAGE",
             lower ? "NO LOWER" : "LOW IMAGE"};
    help = {"EXIT: Exit 3-D surface viewing graphical menu",
            "?: View this help text (explanation of options)",
            "HELP: Help text",
            "LIMITS: Set output pixel resolution limit and number of colours",
            lines ? "NO LINES: No lines drawn around the re-binned pixels"
                  : "LINES: Draw lines around the re-binned pixels",
            fill ? "NO FILL: No area filling of coloured polygons"
                 : "FILL: Fill areas of surface with colour or Z-colours",
            ay ? "NO AXES: Don't draw enumerated axes around the surface"
               : "AXES: Draw enumerated axis around the surface",
            upper ? "NO TOP: Don't display upper 3-D projected image"
                  : "TOP IMAGE: Add 3-D projected image above 3-D surface",
            lower ? "NO LOWER: Don't display lower 3-D projected image"
                  : "LOW IMAGE: Add 3-D projected image below 3-D surface"};
  };
  label();
  const std::vector<std::string> titles = {"3-D SURFACE STYLE"};
  // The first pass shows only the menu, because KYT_3DSURFACE already has its picture up when it
  // comes here.
  bool surface = false, menu = true;
  while (status == kStatusGood) {
    if (surface)
      GS_3DSURFACE(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                   title, xlabel, ylabel, zlabel, status);
    if (surface || menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 19, 7, status);
      else
        GS_SET_MENULAYOUT(0, 3, 19, 7, status);
      GS_FMENU(1, 1, titles, 9, 9, items, status);
      GS_UPDATE(status);
    }
    // Set before the input, so that a redraw request or a handled command leads to a full redraw.
    // Only the branch for no choice clears them.
    surface = menu = true;
    int input_type = 0;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    GS_INP_MENUCHOICE(9, 9, items, 2, input_type, command, x, y, status);
    if (status != kStatusGood) break;
    if (input_type == kGsMenuRedraw) continue;
    if (input_type != kGsMenuChosen || command.empty() || command == "null") {
      surface = menu = false;
      continue;
    }
    if (command == "EXIT") break;
    if (command == "?" || command == "HELP") {
      GS_MESSAGE(9, 9, help, status);
    } else if (command == "LIMITS") {
      const std::vector<std::string> error = {"Enter valid integer"};
      // A copy, so that l2 keeps its old value if either question fails.
      int cells = l2;
      GS_INPI(true, 10, 1000, true, "MAXIMUM OUTPUT DIMENSION", 1,
              std::vector<std::string>{"Enter maximum number of pixels"}, 1, error, cells,
              status);
      // The upper bound is the number of image values in the range read at entry: 16 to 115 allows
      // 1 to 100 levels.
      GS_INPI(true, 1, last - first + 1, true, "COLOUR LEVELS", 1,
              std::vector<std::string>{"Enter number of colour levels"}, 1, error, style_levels,
              status);
      if (status == kStatusGood) {
        l2 = cells;
        if (normal_mode) {
          GS_SET_PIXELLIMITS(l1, l2, status);
          // With first 16, last 115 and 40 levels the range ends at min(115, 55) = 55. The bounds
          // are those read at entry, so a larger answer later can widen the range again.
          OV_SET_IMAGERANGE(first, std::min(last, first + style_levels - 1), status);
          GS_SET_LUTCHOICE(choice, std::min(style_levels, levels), status);
          GS_COLOURS(status);
        }
      }
    } else if (command == "LINES" || command == "NO LINES" || command == "FILL" ||
               command == "NO FILL") {
      if (command == "LINES" || command == "NO LINES") lines = command == "LINES";
      else fill = command == "FILL";
      // The line colour, line width, bands and fill colour go back as they were read, since the
      // setter takes the whole style at once.
      GS_SET_3DSTYLE(lines, line_colour, line_width, fill, bands, fill_colour, status);
    } else if (command == "AXES" || command == "NO AXES") {
      // One switch serves all three axes. The label follows ay alone, so a mixed state at entry
      // becomes uniform with the first choice.
      ax = ay = az = command == "AXES";
      GS_SET_3DAXES(ax, ay, az, status);
    } else if (command == "TOP IMAGE" || command == "NO TOP" || command == "LOW IMAGE" ||
               command == "NO LOWER") {
      if (command == "TOP IMAGE" || command == "NO TOP") upper = command == "TOP IMAGE";
      else lower = command == "LOW IMAGE";
      GS_SET_3DSIMAGE(lower, upper, status);
    }
    // Commands are matched by their wording, so the items must be rebuilt from the changed flags
    // before the next menu is shown.
    label();
    ST_OUT(status);
  }
}
