// Region entry, un-zoom, the X/Y graph zoom, the live spy-glass and the
// two-click magnified view.
#include "gs_region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "gs_colours.h"
#include "gs_coordinates.h"
#include "gs_display_style.h"
#include "gs_graphics.h"
#include "gs_image.h"
#include "gs_menu.h"
#include "gs_message.h"
#include "gs_print.h"
#include "gs_prompt.h"
#include "gs_shapes.h"
#include "gs_xygraph.h"
#include "internal/gs_coordinate_input.h"
#include "internal/gs_picture.h"
#include "internal/gs_setting.h"
#include "internal/gs_widget.h"
#include "io.h"
#include "ov.h"

namespace {

// Un-zoom widens by at least this many pixels on each side.
constexpr int kUnzoomMinimum = 50;

// Equal zoom limits are widened to LOW, HIGH.
void widen_equal(float& low, float& high) {
  // Limits that already differ pass through untouched, in whatever order they come, so the caller
  // orders them first.
  if (low != high) return;
  // The sign decides which factor lowers a value: 200 becomes 198 to 202, and -200 becomes -202 to
  // -198. With one pair of factors for both signs, a negative pair would come out reversed.
  if (low > 0.0f) {
    low *= 0.99f;
    high *= 1.01f;
  } else {
    low *= 1.01f;
    high *= 0.99f;
  }
  // Zero stays zero under the factors above, so an absolute step is needed: 0 and 0 become -0.01
  // and 0.01.
  if (low == high) {
    low -= 0.01f;
    high += 0.01f;
  }
}

// The data value range and the defaults offered for one axis.
struct AxisRange {
  // The low and high members are the outer edges, half a spacing beyond the end centres. The first
  // and last members are the axis values at the limits of the region now shown.
  float low, high, first, last;
};
AxisRange axis_range(int numdat, const float axis[], int strelm, int endelm) {
  // A single element has no neighbour to take a spacing from, so its own value serves for all
  // four. The first element is read in any case and must exist.
  if (numdat <= 1) return {axis[0], axis[0], axis[0], axis[0]};
  // Element numbers count from 1. One outside the axis reads the nearest existing element instead
  // of running past the array.
  const auto at = [&](int i) { return axis[std::clamp(i, 1, numdat) - 1]; };
  // Each end uses the spacing next to it, so an unevenly spaced axis keeps sensible edges. Centres
  // 1, 2, ... 100 give 0.5 to 100.5.
  return {axis[0] - 0.5f * (axis[1] - axis[0]),
          axis[numdat - 1] + 0.5f * (axis[numdat - 1] - axis[numdat - 2]), at(strelm),
          at(endelm)};
}

}  // namespace

// A region 20 wide and 4 high gives s = min(5, 4) = 4: spy-glass 4 by 4, prompt from 4 to 16,
// buttons from 16 to 20. As s is at most a quarter of the width, the prompt keeps at least half of
// it. The spy-glass box lies inside the view, so the two share page space and cannot be shown
// together.
GsInputLayout gs_input_layout(float x_low, float y_low, float x_high, float y_high) {
  GsInputLayout l;
  const float s = std::min(0.25f * (x_high - x_low), y_high - y_low);
  l.SIDE = s;
  l.SPYGLASS = {x_low, y_low, x_low + s, y_low + s};
  l.VIEW = {x_low, y_low, x_low + s, y_high};
  l.PROMPT = {x_low + s, y_low, x_high - s, y_high};
  l.BUTTONS = {x_high - s, y_low, x_high, y_high};
  return l;
}

// The window is placed about the pixel first, then shifted back inside as a whole, so that it
// keeps its 21 elements where the axis has them. The pixel is therefore off centre near an edge.
void gs_twoclick_window(int pixel, int end, int& start, int& last) {
  constexpr int kHalf = kGsMagnifierSize / 2;
  start = pixel - kHalf;
  last = pixel + kHalf;
  // Pixel 5 would give -5 to 15, and the window becomes 1 to 21.
  if (start <= 0) {
    start = 1;
    last = kGsMagnifierSize;
  } else if (last > end) {
    // With 100 elements, pixel 95 would give 85 to 105, and the window becomes 80 to 100. The
    // lower bound of 1 on the start matters when the axis is shorter than the window: 15 elements
    // and pixel 12 give 1 to 15.
    last = end;
    start = std::max(end - (kGsMagnifierSize - 1), 1);
  }
  // This is for the low-edge branch, which sets 21 without looking at the end: with 12 elements
  // the window is cut to 1 to 12.
  last = std::min(last, end);
}

// For the window 80 to 100 and a click halfway across, 79 + 21 * 0.5 = 89.5, the middle of element
// 90. The last element's high edge, fraction 1, gives 100.
float gs_twoclick_position(int start, int last, float fraction) {
  // The view shows the elements START..LAST across its width, so a click
  // is converted with that many, also when fewer than 21 fit the array.
  return static_cast<float>(start - 1) + static_cast<float>(last - start + 1) * fraction;
}

GsRegion gs_xyzoom_region(float x1, float y1, float x2, float y2, bool x_linear, bool y_linear) {
  GsRegion r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // The widening comes before the powers of ten, so on a logarithmic axis the 1 % applies to the
  // exponent: 2 and 2 become 1.98 and 2.02, which are about 95.5 and 104.7 as data values.
  widen_equal(r.XMIN, r.XMAX);
  widen_equal(r.YMIN, r.YMAX);
  if (!x_linear) {
    r.XMIN = std::pow(10.0f, r.XMIN);
    r.XMAX = std::pow(10.0f, r.XMAX);
  }
  if (!y_linear) {
    // The two floors differ so that a range lying wholly below them does not collapse: exponents
    // -40 and -35 become -31 and -29, which still leaves a low limit under the high one.
    r.YMIN = std::pow(10.0f, std::max(r.YMIN, -31.0f));
    r.YMAX = std::pow(10.0f, std::max(r.YMAX, -29.0f));
  }
  return r;
}

void GS_INP_2DREGION(int xmaxdat, int xnumdat, const float xaxis[], int ymaxdat, int ynumdat,
                     const float yaxis[], int& xstrelm, int& ystrelm, int& xendelm,
                     int& yendelm, int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_2DREGION V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  const AxisRange x = axis_range(xnumdat, xaxis, xstrelm, xendelm);
  const AxisRange y = axis_range(ynumdat, yaxis, ystrelm, yendelm);
  const std::vector<std::string> error = {"Enter a valid real number"};
  // The prompts start from the region now shown, so these values are the defaults the user is
  // offered.
  float xmin = x.first, ymin = y.first, xmax = x.last, ymax = y.last;
  IO_INPR(true, x.low, x.high, true, "X-MINIMUM VALUE", 1,
          {"Enter minimum X-value for displayed region"}, 1, error, xmin, status);
  IO_INPR(true, y.low, y.high, true, "Y-MINIMUM VALUE", 1,
          {"Enter minimum Y-value for displayed region"}, 1, error, ymin, status);
  // The minimum just entered is the lower bound for the maximum, which keeps the pair in order.
  // The minimum prompts must therefore come before the maximum ones.
  IO_INPR(true, xmin, x.high, true, "X-MAXIMUM VALUE", 1,
          {"Enter maximum X-value for displayed region"}, 1, error, xmax, status);
  IO_INPR(true, ymin, y.high, true, "Y-MAXIMUM VALUE", 1,
          {"Enter maximum Y-value for displayed region"}, 1, error, ymax, status);
  if (status != kStatusGood) return;
  // The conversion works on locals, and the caller's four limits are written together at the end,
  // after the status of the prompts has been looked at.
  int xs = 0, ys = 0, xe = 0, ye = 0;
  GS_CAL_WCTOPIX(xmaxdat, xnumdat, xaxis, xmin, xs, status);
  GS_CAL_WCTOPIX(xmaxdat, xnumdat, xaxis, xmax, xe, status);
  GS_CAL_WCTOPIX(ymaxdat, ynumdat, yaxis, ymin, ys, status);
  GS_CAL_WCTOPIX(ymaxdat, ynumdat, yaxis, ymax, ye, status);
  xstrelm = xs;
  xendelm = xe;
  ystrelm = ys;
  yendelm = ye;
}

void GS_INP_UNZOOM(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                   int& yendelm, int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_UNZOOM V0.3 ";
  if (!gs_accepts(kPos, status,
                  {{xnumdat < 1, 1},
                   {ynumdat < 1, 2},
                   {xendelm > xnumdat || xendelm < xstrelm, 5},
                   {yendelm > ynumdat || yendelm < ystrelm, 6}}))
    return;
  // The sequence is two-stage: the first call on a single row or column only switches the flags on
  // and leaves the limits alone. A later call finds all four on and goes on to widen.
  if (xstrelm == xendelm || ystrelm == yendelm) {
    // A row or column is a graph: its automatic ranges come back first.
    GsFlags4 a;
    GS_INQ_AUTODDR(a.A, a.B, a.C, a.D, status);
    if (!(a.A && a.B && a.C && a.D)) return GS_SET_AUTODDR(true, true, true, true, status);
  }
  // The widening is half the present size with a floor: 301 to 500 is 200 elements and grows by
  // 100 each side to 201 to 600, while a single row at 200 grows by 50 to 150 to 250.
  const int dx = std::max((xendelm - xstrelm + 1) / 2, kUnzoomMinimum);
  const int dy = std::max((yendelm - ystrelm + 1) / 2, kUnzoomMinimum);
  // Each side is cut off at the array on its own. A region near one edge grows less there, and the
  // other side does not make up for it.
  xstrelm = std::max(xstrelm - dx, 1);
  ystrelm = std::max(ystrelm - dy, 1);
  xendelm = std::min(xendelm + dx, xnumdat);
  yendelm = std::min(yendelm + dy, ynumdat);
}

void GS_INP_XYREGION(int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_XYREGION V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  GsRegion gui;
  GS_INQ_GUIREGION(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX, status);
  const std::array<std::string, 1> help = {"Click on 2 X/Y coordinates, to define new region"};
  float x[2] = {}, y[2] = {};
  // The count goes in as the number of points wanted and comes back as the number obtained, which
  // is tested after the call.
  int num = 2;
  GS_INP_COORDINATES(gui.XMIN, gui.YMIN, gui.XMAX, gui.YMAX,
                     "CLICK ON OPPOSITE CORNERS OF NEW REGION", 1, help, false, 2, num, x, y,
                     status);
  // Two corners or nothing: a played macro may give fewer.
  if (status != kStatusGood || num != 2) return;
  // On a logarithmic axis the clicks arrive as logarithms, so the region routine needs these flags
  // to know which limits to turn back into data values.
  GsFlags2 linear;
  GS_INQ_DATALOGLIN(linear.A, linear.B, status);
  const GsRegion r = gs_xyzoom_region(x[0], y[0], x[1], y[1], linear.A, linear.B);
  // The flags go off along with the new limits, as automatic ranges and a chosen region exclude
  // each other. FULL UN-ZOOM in the graph menu turns them on again.
  GS_SET_AUTODDR(false, false, false, false, status);
  GS_SET_DDR(r.XMIN, r.YMIN, r.XMAX, r.YMAX, status);
}

void GS_INT_XYEGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                     const int end_elm[], const float x[], const float y[],
                     const float x_err_low[], const float x_err_high[], const float y_err_low[],
                     const float y_err_high[], std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, int& status) {
  constexpr const char* kPos = "Subroutine GS_INT_XYEGRAPH V0.9 ";
  if (st_bad_entry(status, kPos)) return;
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool log_intensity = false;
  OV_INQ_LOGZSCALING(log_intensity, status);
  // These settings are kept for the end of the routine, because the Y flag is overridden while the
  // menu is up.
  GsFlags2 axes;
  GS_INQ_AXESLOGLIN(axes.A, axes.B, status);
  // With logarithmic intensity scaling the Y axis is drawn logarithmic.
  GS_SET_AXESLOGLIN(axes.A, !log_intensity, status);

  const std::array<std::string, 1> menu_title = {"X/Y GRAPH MENU"};
  const std::array<std::string, 5> items = {"EXIT", "?", "PRINT", "ZOOM IN", "FULL UN-ZOOM"};
  const std::array<std::string, 5> help = {
      "EXIT: Exit from current display and continue",
      "?: Display list of commands with short description",
      "PRINT: Output current graphics to PostScript file",
      "ZOOM IN: 2 clicks to define a sub-region of the graph",
      "FULL UN-ZOOM: Automatic full region data display"};
  // The window and the print file are both drawn through this one call, so the printed graph has
  // the same data, labels and current region as the displayed one.
  const auto draw_graph = [&] {
    GS_XYEGRAPH(max_dat, max_curves, num_curves, str_elm, end_elm, x, y, x_err_low, x_err_high,
                y_err_low, y_err_high, title, xlabel, ylabel, status);
  };

  bool keep_going = true, redraw_graph = true, redraw_menu = true;
  while (keep_going) {
    // A new graph always brings a new menu with it, whatever the menu flag said.
    if (redraw_graph) {
      draw_graph();
      redraw_menu = true;
    }
    if (redraw_menu) {
      if (gs_landscape(format))
        GS_SET_MENULAYOUT(1, 1, 16, 12, status);
      else
        GS_SET_MENULAYOUT(0, 3, 16, 12, status);
      GS_FMENU(1, 1, menu_title, 5, 5, items, status);
    }
    // Both flags are raised before the choice is read, and the branches that leave the display
    // intact lower them again. A new command that does neither gets a full redraw.
    redraw_graph = redraw_menu = true;
    int type = kGsMenuNothing;
    std::string command = "null";
    float cx = 0.0f, cy = 0.0f;
    GS_INP_MENUCHOICE(5, 5, items, 2, type, command, cx, cy, status);
    // A bad status from the choice itself skips the commands and reaches the test at the foot of
    // the loop: a user escape there is cleared and the graph and menu are drawn again, and another
    // fault ends the loop.
    if (status == kStatusGood) {
      if (type == kGsMenuBeside) {
        GS_XYCLICK(cx, cy, status);
        redraw_graph = redraw_menu = false;
      } else if (type == kGsMenuChosen || type == kGsMenuNothing) {
        // The command text starts as "null", so a read that chose nothing falls into the first
        // branch and the loop simply waits again.
        if (command == "null") {
          redraw_graph = redraw_menu = false;
        } else if (command == "EXIT") {
          keep_going = false;
          redraw_graph = redraw_menu = false;
        } else if (command == "?") {
          GS_MESSAGE(5, 5, help, status);
        } else if (command == "ZOOM IN") {
          // The new region takes effect through the redraw at the top of the next pass, which is
          // why the redraw flags stay up here.
          GS_INP_XYREGION(status);
        } else if (command == "FULL UN-ZOOM") {
          GS_SET_AUTODDR(true, true, true, true, status);
        } else if (command == "PRINT") {
          bool printing = false;
          GS_ON_PRINT(true, printing, status);
          // The graph is drawn for printing only if output was really switched on.
          if (printing) {
            draw_graph();
            // A file given up (named on the terminal) is never said finished.
            if (gs_end_print(true, status)) {
              const std::array<std::string, 1> finished = {"FINISHED WRITING FILE"};
              GS_FPROMPT(1, 1, finished, status);
              GS_UPDATE(status);
            }
          }
          // The window still holds the graph, so only the menu is drawn again.
          redraw_graph = false;
        }
      }
    }
    // A cancelled command (a file name, two clicks) leaves the menu up.
    if (status == kStatusUserEscape)
      ST_DEF_SYSTEM(status);
    else if (status != kStatusGood)
      keep_going = false;
  }
  GS_SET_AXESLOGLIN(axes.A, axes.B, status);
}

void GS_SPYGLASS(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, const float data[], float x_low, float y_low, float x_high,
                 float y_high, int& status) {
  constexpr const char* kPos = "Subroutine GS_SPYGLASS V0.3 ";
  if (st_bad_entry(status, kPos)) return;
  GsRegion image;
  // The image's place is read from the current page positions, so these must be those of the
  // picture and not of an enlarged view when this is called.
  GS_INQ_DGPP(image.XMIN, image.YMIN, image.XMAX, image.YMAX, status);
  // The box comes in page coordinates, while the rectangle and the magnifier are given world
  // coordinates, hence the conversion of both corners under the current transformation.
  const float wx1 = OV_PC2WC(true, x_low, status), wy1 = OV_PC2WC(false, y_low, status);
  const float wx2 = OV_PC2WC(true, x_high, status), wy2 = OV_PC2WC(false, y_high, status);
  GS_LINESTYLE(1, 1.0f, kGsBlue, status);
  GS_FILLSTYLE(1, kGsWhite, status);
  // The filled rectangle is drawn before the magnifier call, so that the box is emptied of its old
  // contents in either mode.
  GS_RECTANGLE(wx1, wy1, wx2, wy2, true, true, status);
  GS_TEXTSTYLE(1, kGsBlack, 0.3f, 1.0f, 0.0f, 0.0f, 1, 4, 0.0f, 1.0f, status);
  OV_SPYGLASS(mode, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, image.XMIN,
              image.YMIN, image.XMAX, image.YMAX, wx1, wy1, wx2, wy2, kGsMagnifierSize,
              kGsMagnifierSize, status);
}

void gs_redraw_picture(const GsPicture& picture, bool join, int num_accepted,
                       const float x_coordinates[], const float y_coordinates[], int& status) {
  GS_MPLOT(picture.MASK_DATA, picture.XMAXDAT, picture.YMAXDAT, picture.DATA, picture.MASK,
           picture.XAXIS, picture.YAXIS, picture.XSTRELM, picture.YSTRELM, picture.XENDELM,
           picture.YENDELM, picture.TITLE, picture.XLABEL, picture.YLABEL, picture.ZLABEL,
           status);
  // A joining line needs two points; with one, only its mark is drawn. The line comes before the
  // marks, so that the marks lie on top of it.
  if (join && num_accepted > 1) {
    gs_join_style(status);
    OV_POLYLINE(num_accepted, x_coordinates, y_coordinates, status);
  }
  for (int k = 0; k < num_accepted; ++k)
    GS_MARK(x_coordinates[k], y_coordinates[k], 1.0f, status);
}

void gs_picture_spyglass(const GsPicture& picture, int mode, float x_low, float y_low,
                         float x_high, float y_high, int& status) {
  // The box is derived from the same input region as the enlarged view, so callers pass the whole
  // region and not the box.
  const GsRegion box = gs_input_layout(x_low, y_low, x_high, y_high).SPYGLASS;
  GS_SPYGLASS(mode, picture.XMAXDAT, picture.YMAXDAT, picture.XSTRELM, picture.YSTRELM,
              picture.XENDELM, picture.YENDELM, picture.DATA, box.XMIN, box.YMIN, box.XMAX,
              box.YMAX, status);
}

void GS_INP_TWOCLICK(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, const float data[],
                     const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, float x_low, float y_low, float x_high,
                     float y_high, std::string_view prompt, int num_info,
                     std::span<const std::string> info, bool join, float x_click, float y_click,
                     int max_coordinates, int num_coordinates, int& num_accepted,
                     float x_coordinates[], float y_coordinates[], int& status) {
  constexpr const char* kPos = "Subroutine GS_INP_TWOCLICK V0.2 ";
  (void)prompt;
  // The point goes to element NUM_ACCEPTED + 1: there must be room for it.
  if (!gs_accepts(kPos, status,
                  {{!(x_low < x_high), 13},
                   {!(y_low < y_high), 14},
                   {num_info < 1, 17},
                   {num_accepted < 0 || num_accepted >= max_coordinates, 5}}))
    return;
  const GsPicture picture{mask_data, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                          data,      mask,    xaxis,   yaxis,   title,   xlabel,  ylabel,
                          zlabel};
  const GsInputLayout layout = gs_input_layout(x_low, y_low, x_high, y_high);
  const GsRegion& view = layout.VIEW;
  // The live magnifier goes off before the view is drawn, because its box is the lower part of the
  // same area.
  if (spy) gs_picture_spyglass(picture, 0, x_low, y_low, x_high, y_high, status);
  OV_SET_RUBBERBAND(kGsWindowWorkstation, 0, 0.0f, 0.0f, status);

  GsRegion dddr, gpp, dgpp;
  // All three are read before the view is drawn, as drawing it replaces the page positions that
  // the picture was drawn with.
  GS_INQ_DDDR(dddr.XMIN, dddr.YMIN, dddr.XMAX, dddr.YMAX, status);
  GS_INQ_GPP(gpp.XMIN, gpp.YMIN, gpp.XMAX, gpp.YMAX, status);
  GS_INQ_DGPP(dgpp.XMIN, dgpp.YMIN, dgpp.XMAX, dgpp.YMAX, status);

  int px = 1, py = 1;
  // The end of the displayed region is passed as the element count, so the click is matched
  // against elements up to that end only.
  GS_CAL_WCTOPIX(xmaxdat, xendelm, xaxis, x_click, px, status);
  GS_CAL_WCTOPIX(ymaxdat, yendelm, yaxis, y_click, py, status);
  int xs = 1, xe = 1, ys = 1, ye = 1;
  // The window is kept within 1 and the region's end, not its start: in a region from 50 a click
  // on 52 shows 42 to 62.
  gs_twoclick_window(px, xendelm, xs, xe);
  gs_twoclick_window(py, yendelm, ys, ye);

  const std::array<std::string, 2> buttons = {"HELP", "CANCEL"};
  const std::array<std::string, 1> line = {"SECOND CLICK WITHIN \"SPY-GLASS\""};
  const auto draw_view = [&] {
    // The view is laid out in page coordinates, so the picture's transformation is set aside
    // first. This is done at each drawing, since redrawing the picture brings its transformation
    // back.
    OV_UNITYTRANSFORM(true, status);
    GS_LINESTYLE(1, 2.0f, kGsBlue, status);
    GS_FILLSTYLE(1, kGsBlack, status);
    GS_RECTANGLE(view.XMIN, view.YMIN, view.XMAX, view.YMAX, true, true, status);
    GS_SET_DGPP(view.XMIN, view.YMIN, view.XMAX, view.YMAX, status);
    GS_SET_IDR(view.XMIN, view.YMIN, view.XMAX, view.YMAX, status);
    // The window's own minimum and maximum give the intensity range.
    float z_min = 0.0f, z_max = 0.0f;
    GS_2DCELLARRAY(xmaxdat, ymaxdat, data, xs, ys, xe, ye, 0, z_min, z_max, status);
    GS_PROMPT(false, 1, 1, line, layout.PROMPT.XMIN, layout.PROMPT.YMIN, layout.PROMPT.XMAX,
              layout.PROMPT.YMAX, status);
    GS_SET_MENULAYOUT(1, 1, 12, 6, status);
    GS_MENU(1, 0, {}, 2, 2, buttons, layout.BUTTONS.XMIN, layout.BUTTONS.YMIN,
            layout.BUTTONS.XMAX, layout.BUTTONS.YMAX, status);
  };

  // The caller's picture is already on the display, so the first pass draws only the view over it.
  bool redraw_picture = false, redraw_view = true, cancelled = false;
  while (status == kStatusGood) {
    if (redraw_picture) {
      gs_redraw_picture(picture, join, num_accepted, x_coordinates, y_coordinates, status);
      // The redrawn picture may cover the view, so the view has to follow it.
      redraw_view = true;
    }
    if (redraw_view) draw_view();
    // Here the flags are lowered before the choice, unlike in the graph menu: a click outside both
    // the view and the buttons changes nothing and the loop waits again.
    redraw_picture = redraw_view = false;
    int type = kGsMenuNothing;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    GS_INP_MENUCHOICE(2, 2, buttons, 2, type, command, x, y, status);
    if (status != kStatusGood) break;
    if (type == kGsMenuChosen && command == "HELP") {
      if (spy) gs_picture_spyglass(picture, 0, x_low, y_low, x_high, y_high, status);
      GS_MESSAGE(num_info, num_info, info, status);
      redraw_picture = true;
    } else if (type == kGsMenuChosen && command == "CANCEL") {
      // The cancel is remembered apart from the status, which stays good so that the steps after
      // the loop still run.
      cancelled = true;
      break;
    } else if (type == kGsMenuRedraw) {
      redraw_picture = true;
    } else if (type == kGsMenuBeside && view.XMIN <= x && x <= view.XMAX && view.YMIN <= y &&
               y <= view.YMAX) {
      // The count before the increase is the index of the free slot, and the entry check made sure
      // it exists. Both coordinates are stored before the count goes up.
      x_coordinates[num_accepted] =
          gs_twoclick_position(xs, xe, (x - view.XMIN) / (view.XMAX - view.XMIN));
      y_coordinates[num_accepted] =
          gs_twoclick_position(ys, ye, (y - view.YMIN) / (view.YMAX - view.YMIN));
      ++num_accepted;
      break;
    }
  }

  // The picture's page positions and transformation come back whatever
  // happened in the view.
  int status2 = kStatusGood;
  // A separate status that starts good keeps a fault from the loop away from these calls, and
  // keeps theirs from replacing the one the caller gets.
  GS_SET_DDDR(dddr.XMIN, dddr.YMIN, dddr.XMAX, dddr.YMAX, status2);
  GS_SET_GPP(gpp.XMIN, gpp.YMIN, gpp.XMAX, gpp.YMAX, status2);
  GS_SET_DGPP(dgpp.XMIN, dgpp.YMIN, dgpp.XMAX, dgpp.YMAX, status2);
  OV_DATAWINDOW(dddr.XMIN, dddr.YMIN, dddr.XMAX, dddr.YMAX, status2);
  OV_VIEWPORT(dgpp.XMIN, dgpp.YMIN, dgpp.XMAX, dgpp.YMAX, status2);
  if (status != kStatusGood) return;
  // The magnifier comes back only after the page positions are restored, as it reads them to find
  // the image. Before that it would take the enlarged view for the image.
  if (spy) gs_picture_spyglass(picture, 1, x_low, y_low, x_high, y_high, status);
  // After a cancel at the very first point there is no earlier point for the band to start from.
  if (num_accepted > 0)
    gs_band_from_point(join, num_coordinates, x_coordinates[num_accepted - 1],
                       y_coordinates[num_accepted - 1], status);
  // The escape is set last, so that the magnifier and band calls above still see a good status.
  if (cancelled) status = kStatusUserEscape;
}
