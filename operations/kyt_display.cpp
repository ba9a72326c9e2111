// The DISPLAY MENU, its wait menu and its help text.

#include "kyt_display.h"

#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "kyt_3dsurface.h"
#include "io.h"
#include "kyt_click.h"
#include "kyt_gstatistics.h"
#include "kyt_pixel_tools.h"
#include "kyt_print.h"
#include "kyt_slice.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "ov.h"

namespace {

// The command chosen is compared with these texts in KYT_DISPLAY, so a label changed here must be
// changed there too, or its button does nothing but redraw.
const std::vector<std::string> kItems = {
    "EXIT",     "ARC SLICE", "CONTOUR PLOT", "DISTANCE",   "?",     "NUMBERS",
    "PIXEL (X/Y)", "PROJECTION", "HELP",     "SATURATED",  "SLICE", "STATISTICS",
    "PRINT",    "3-D SURFACE", "3-D LINES"};

// Shown with the item count of kItems, so the two lists must have the same length. Their order may
// differ, since nothing pairs them by index.
const std::vector<std::string> kHelp = {
    "EXIT: Exit from sub-menu",
    "ARC SLICE: 1-D slice through a curved arc",
    "CONTOUR PLOT: Data displayed with contour lines",
    "DISTANCE: Measure distance between two points",
    "?: Display list of commands with short description",
    "NUMBERS: Print intensity values around a clicked coordinate",
    "PIXEL (X/Y): Details of cursor defined coordinate",
    "PROJECTION: Re-binning of a region onto an arbitrary line",
    "HELP: Text explaining menu choices",
    "SATURATED: Number of pixels equal or above a threshold value",
    "SLICE: 1-D slice of line between two cursor input points",
    "PRINT: Output current graphics to PostScript file",
    "STATISTICS: Integration statistics, average, sigma etc.",
    "3-D SURFACE: Data displayed as 3-D surface",
    "3-D LINES: Simple 3-d line plot of data"};

// Passed on as a whole vector, so lines can be added or removed without changing a count
// elsewhere.
const std::vector<std::string> kHelpText = {
    "-------------------------------------------------------",
    "         Welcome to the KYTRO DISPLAY",
    "              Graphical Menu",
    "-------------------------------------------------------",
    "",
    "The commands of this menu display the data in different",
    "forms, output pixel values and measure distances. The",
    "region shown is the current region of interest.",
    "",
    "ARC SLICE: Click the start, the end and one further",
    "coordinate on the arc; the values along the arc through",
    "the three points become a 1-D scan in the memory.",
    "",
    "CONTOUR PLOT: The region is drawn with contour lines.",
    "There is no control of the number of lines or of their",
    "intensity values. EXIT from the wait menu to go on.",
    "",
    "DISTANCE: Click two points; the distance between them",
    "is output in pixels and in millimetres.",
    "",
    "NUMBERS: Click a pixel; the values of the 11 by 11",
    "pixels around it are printed to the terminal window.",
    "",
    "PIXEL (X/Y): Click a pixel; its position, intensity,",
    "local averages and (with the geometry defined)",
    "d-spacings are shown.",
    "",
    "PROJECTION: Define a line and a region on either side;",
    "the region is re-binned onto the line as a 1-D scan in",
    "the memory.",
    "",
    "SATURATED: The number of pixels of the region equal to",
    "or above a threshold value.",
    "",
    "SLICE: Click two points; the values along the line",
    "between them become a 1-D scan in the memory.",
    "",
    "STATISTICS: Click a polygon; the number of pixels",
    "inside, their total, average, sigma and more are",
    "shown.",
    "",
    "PRINT: The picture drawn last is output to a",
    "PostScript file.",
    "",
    "3-D SURFACE: The region drawn as a 3-D surface; the",
    "viewing angle and the output style are set by",
    "sub-menus.",
    "",
    "3-D LINES: The rows of the region drawn as lines in",
    "3-D with hidden lines removed.",
    "",
    "-------------------------------------------------------",
    "               END OF HELP TEXT",
    "-------------------------------------------------------",
    "",
    "",
    "",
    "",
    "",
    ""};

}  // namespace

void KYT_DISPLAYHELP(bool gui, int& status) { kyt_show_help_text(gui, kHelpText, status); }

// Holds a drawing on the screen until EXIT or a bad status. It draws only its own menu, never the
// picture, so restoring the previous display is left to the caller. The print type tells KYT_PRINT
// which kind of picture is being held.
void KYT_CONTINUE(const std::string& print_type, int xmaxdat, int ymaxdat, const float* x_axis,
                  const float* y_axis, const float* data, const float* variances,
                  std::string_view title, std::string_view xlabel, std::string_view ylabel,
                  std::string_view zlabel, bool variances_exist, int xstrelm, int ystrelm,
                  int xendelm, int yendelm, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CONTINUE V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  // The number 3 in the menu calls below is the length of this list, and in the message call that
  // of the help list. All must be changed together when an item is added.
  const std::vector<std::string> items = {"EXIT", "?", "PRINT"};
  const std::vector<std::string> help = {"EXIT: Exit from current display and continue",
                                         "?: Display list of commands with short description",
                                         "PRINT: Output current graphics to PostScript file"};
  const std::vector<std::string> titles = {"DISPLAY WAIT MENU"};
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // Starts true so that the first pass draws the menu. Afterwards it is drawn again only when a
  // branch below asks for it, not after each empty input.
  bool update_menu = true;
  while (status == kStatusGood) {
    if (update_menu) {
      // The window format is asked once before the loop and picks one of two places for the menu;
      // the size arguments, 17 and 8, are the same for both.
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 17, 8, status);
      else
        GS_SET_MENULAYOUT(0, 3, 17, 8, status);
      GS_FMENU(1, 1, titles, 3, 3, items, status);
      GS_UPDATE(status);
      update_menu = false;
    }
    int input_type = 0;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    GS_INP_MENUCHOICE(3, 3, items, 1, input_type, command, x, y, status);
    // Tested before the command is looked at, since a failed input call may not have set it.
    if (status != kStatusGood) break;
    // A redraw request restores the menu alone.
    if (input_type == kGsMenuRedraw) {
      update_menu = true;
    } else if (input_type != kGsMenuChosen || command.empty() || command == "null") {
      // Nothing chosen.
    } else if (command == "EXIT") {
      break;
    } else if (command == "?") {
      // The message takes over the display, so the menu has to be drawn again afterwards.
      GS_MESSAGE(3, 3, help, status);
      update_menu = true;
    } else if (command == "PRINT") {
      KYT_PRINT(true, print_type, false, xmaxdat, ymaxdat, x_axis, y_axis, data, variances,
                nullptr, title, xlabel, ylabel, zlabel, variances_exist, xstrelm, ystrelm,
                xendelm, yendelm, status);
      update_menu = true;
    }
  }
}

// Runs a loop of redraw, choice and command. Two flags carry what the next pass must draw: both
// are set before each choice, and a command clears those it does not need. The commands work on
// the arrays and ROI of D; the slice and projection commands are also given the memory.
void KYT_DISPLAY(int xmaxdat, int ymaxdat, bool variances_exist, DataDescriptor& d,
                 DataDescriptor& memory, std::string& print_type, int& status) {
  constexpr const char* kPos = "Subroutine KYT_DISPLAY V0.14 ";
  if (st_bad_entry(status, kPos)) return;
  DataExtent& e = d.extent;
  // Checked once before anything is drawn, because the limits are used below to index the data
  // without further tests.
  if (kyt_roi_refused(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, kPos, status))
    return;

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  // The caller's string is kept in step with the picture on the screen, so that PRINT outputs the
  // right kind.
  print_type = "image";
  // A reference and not a copy, so each use below reads the array pointers as they are at that
  // moment.
  const KytComArrays& a = KYT_COM_ARRAYS;
  const int n = static_cast<int>(kItems.size());
  const std::vector<std::string> titles = {"DISPLAY MENU"};
  // The first row of the ROI as a graph, for views that need more rows.
  const auto row_graph = [&] {
    GS_XYSGRAPH(xmaxdat, e.XSTRELM, e.XENDELM, a.XAXIS, a.DATA + ma_index(1, e.YSTRELM, xmaxdat),
                d.TITLE, d.XLABEL, d.ZLABEL, status);
  };
  // The image flag starts false: the first pass draws only the menu and leaves the picture already
  // shown in place.
  bool go_on = true, update_image = false, update_menu = true;
  while (go_on && status == kStatusGood) {
    if (update_image) {
      GS_PLOT(xmaxdat, ymaxdat, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
              e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
      // A redrawn image replaces any contour, graph or line plot, so the print type must go back
      // with it.
      print_type = "image";
      // The menu has to follow each new image, even if the last command had cleared its flag.
      update_menu = true;
    }
    if (update_menu)
      kyt_draw_sub_menu(format, {{1, 1, 12, 12}, {0, 4, 12, 12}}, titles, kItems, status);
    // Redrawing both is the default, so a new command that sets nothing still leaves a complete
    // display.
    update_image = update_menu = true;
    const auto [input_type, command, x, y] = kyt_menu_choice(kItems, status);
    if (status != kStatusGood) {
      // Nothing chosen.
    } else if (input_type == kGsMenuBeside) {
      // The position clicked beside the menu is handed on with both flags, which are true at this
      // point.
      KYT_CLICK(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS,
                a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, x, y, d.X_PIXEL_SIZE,
                d.Y_PIXEL_SIZE, update_image, update_menu, status);
    } else if (input_type != kGsMenuChosen) {
      // Exposed, or anything else: both again.
    } else if (command.empty() || command == "null") {
      // No command was given, so the screen is left as it is and the loop waits again.
      update_image = update_menu = false;
    } else if (command == "EXIT") {
      // Clearing the flags as well has no further effect on the drawing, as the loop ends here.
      go_on = update_image = update_menu = false;
    } else if (command == "?") {
      GS_MESSAGE(n, n, kHelp, status);
    } else if (command == "HELP") {
      KYT_DISPLAYHELP(true, status);
    } else if (command == "DISTANCE") {
      // Both flags stay true, so the image is drawn afresh after the measurement.
      KYT_DISTANCE(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, e.XNUMDAT,
                   e.YNUMDAT, a.XAXIS, a.YAXIS, a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL,
                   d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, status);
    } else if (command == "NUMBERS") {
      KYT_NUMBERS(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS,
                  a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
      // The image is kept on the screen and only the menu is drawn again; the same holds for PIXEL
      // (X/Y) and SATURATED.
      update_image = false;
    } else if (command == "PIXEL (X/Y)") {
      KYT_PIXELXY(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS,
                  a.DATA, a.VARIANCES, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, variances_exist,
                  d.X_PIXEL_SIZE, d.Y_PIXEL_SIZE, status);
      update_image = false;
    } else if (command == "SATURATED") {
      KYT_SATURATED(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.DATA, status);
      update_image = false;
    } else if (command == "STATISTICS") {
      KYT_GSTATISTICS(xmaxdat, ymaxdat, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS,
                      a.YAXIS, a.DATA, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
    } else if (command == "CONTOUR PLOT") {
      // A contour plot needs at least three rows: limits 1 and 3 differ by 2 and pass, while 1 and
      // 2 differ by 1 and give the graph of the first row.
      if (e.YENDELM - e.YSTRELM > 1) {
        GS_2DCONTOUR(xmaxdat, ymaxdat, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM, e.XENDELM,
                     e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
        print_type = "contour";
      } else {
        row_graph();
        // Set before the wait menu opens, so that its PRINT outputs the graph and not a contour
        // plot.
        print_type = "x/y graph";
      }
      // Waits here until the user leaves the plot. The image flag is still true, so the next pass
      // brings back the image and resets the print type.
      KYT_CONTINUE(print_type, xmaxdat, ymaxdat, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES, d.TITLE,
                   d.XLABEL, d.YLABEL, d.ZLABEL, variances_exist, e.XSTRELM, e.YSTRELM,
                   e.XENDELM, e.YENDELM, status);
    } else if (command == "3-D LINES") {
      // Two rows are enough here, one fewer than for the contour plot and the surface: limits 1
      // and 2 pass, and a single row gives the graph.
      if (e.YENDELM - e.YSTRELM >= 1) {
        GS_3DLINES(true, xmaxdat, ymaxdat, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM, e.YSTRELM,
                   e.XENDELM, e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, status);
        // There is no wait menu for this view. The type stays set while the lines are on the
        // screen, so a PRINT chosen next from the main menu outputs them.
        print_type = "3-d lines";
      } else {
        row_graph();
      }
      // Without this the next pass would draw the image over the plot at once.
      update_image = false;
    } else if (command == "PRINT") {
      // Takes the print type left by the last drawing, for example "image" after a redraw or "3-d
      // lines" while that plot is shown. The picture stays in place afterwards.
      KYT_PRINT(true, print_type, false, xmaxdat, ymaxdat, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES,
                nullptr, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL, variances_exist, e.XSTRELM,
                e.YSTRELM, e.XENDELM, e.YENDELM, status);
      update_image = false;
    } else if (command == "SLICE") {
      // Given both descriptors, since the source is the current data and the scan goes to the
      // memory. The image is redrawn afterwards, as for the arc slice and the projection.
      KYT_SLICE(xmaxdat, ymaxdat, variances_exist, d, memory, status);
    } else if (command == "ARC SLICE") {
      KYT_ARCSLICE(xmaxdat, ymaxdat, variances_exist, d, memory, status);
    } else if (command == "PROJECTION") {
      KYT_PROJECTION(xmaxdat, ymaxdat, variances_exist, d, memory, status);
    } else if (command == "3-D SURFACE") {
      // Needs three rows like the contour plot. The print type is passed along with the data, and
      // fewer rows give the graph of the first row.
      if (e.YENDELM - e.YSTRELM > 1)
        KYT_3DSURFACE(print_type, xmaxdat, ymaxdat, a.DATA, a.XAXIS, a.YAXIS, e.XSTRELM,
                      e.YSTRELM, e.XENDELM, e.YENDELM, d.TITLE, d.XLABEL, d.YLABEL, d.ZLABEL,
                      status);
      else
        row_graph();
    }
    // A user escape is the one bad status handled inside the loop. The menu goes on only if the
    // status is good after this call; with another bad status the loop condition ends it.
    if (status == kStatusUserEscape) ST_DEF_SYSTEM(status);
  }
}
