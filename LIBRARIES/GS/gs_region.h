// What part of the data is shown, and positions finer than a screen pixel.
//
// GS_INP_2DREGION asks on the terminal for the displayed region of an image
// as four data values and turns them into pixel limits (the pixel whose
// centre is nearest, GS_CAL_WCTOPIX).  GS_INP_UNZOOM widens a pixel region
// by half its size on each side (at least 50 pixels), or first gives a graph
// of one row or column back its automatic ranges.  GS_INP_XYREGION is the
// zoom of an X/Y graph: two clicks on opposite corners become the user data
// display region; GS_INT_XYEGRAPH keeps a graph up with its own small menu
// (zoom, full un-zoom, print) until the user leaves it.  GS_SPYGLASS switches the live magnifier beside the
// prompt on and off; GS_INP_TWOCLICK is the second stage of two-click entry
// in the coordinate dialogue: a 21 x 21 neighbourhood of the first click is
// shown enlarged and a click in it gives the position to a fraction of a
// pixel.
//
// The GUI input region (X low, Y low, X high, Y high, page coordinates) is
// laid out with s = min(0.25 (X high - X low), Y high - Y low): the
// magnifier at the left (the live spy-glass s by s at the bottom, the
// two-click view the whole height), the prompt box in the middle, the
// buttons in a column of width s at the right (gs_input_layout).
//
//   int xs = 100, ys = 100, xe = 109, ye = 109;
//   GS_INP_UNZOOM(1000, 1000, xs, ys, xe, ye, status);   // 50 .. 159
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "gs_graph_style.h"

// The elements each side of the magnifiers: 21 x 21.
inline constexpr int kGsMagnifierSize = 21;

// The parts of the GUI input region.
struct GsInputLayout {
  float SIDE = 0.0f;        // s
  GsRegion SPYGLASS;        // the live spy-glass box
  GsRegion VIEW;            // the two-click view, whole height
  GsRegion PROMPT;          // the prompt box beside the magnifier
  GsRegion BUTTONS;         // the button column
};
GsInputLayout gs_input_layout(float x_low, float y_low, float x_high, float y_high);

// One axis of the two-click window: START..LAST, 21 elements about PIXEL
// (the element under the first click) moved inside 1..END, fewer when END
// is below 21.
void gs_twoclick_window(int pixel, int end, int& start, int& last);
// The position of a second click at FRACTION (0 at the view's low edge, 1
// at its high edge) across the window START..LAST, in pixel units in which
// element i covers i - 1 to i.
float gs_twoclick_position(int start, int last, float fraction);

// The new user data region from two corner points of an X/Y graph (data
// coordinates as plotted: logarithms where the data are logarithmic):
// ordered, equal limits widened by 1 % (or 0.01 about zero), logarithmic
// limits turned back into data values (Y raised to at least 1.0E-31 and
// 1.0E-29 first).
GsRegion gs_xyzoom_region(float x1, float y1, float x2, float y2, bool x_linear, bool y_linear);

// Asks "X-MINIMUM VALUE", "Y-MINIMUM VALUE", "X-MAXIMUM VALUE", "Y-MAXIMUM
// VALUE" within the outer edges of the first and last pixels and sets the
// four pixel limits to the nearest pixels of columns 1..XNUMDAT and rows
// 1..YNUMDAT.  A bad status at any prompt (the user escape) leaves all four
// unchanged.  No argument checks.
void GS_INP_2DREGION(int xmaxdat, int xnumdat, const float xaxis[], int ymaxdat, int ynumdat,
                     const float yaxis[], int& xstrelm, int& ystrelm, int& xendelm,
                     int& yendelm, int& status);

// Widens the region (or, for one row or column with an automatic flag off,
// switches all four automatic flags on and leaves it).  140001 XNUMDAT
// below 1; 140002 YNUMDAT below 1; 140005 XENDELM above XNUMDAT or below
// XSTRELM; 140006 Y likewise.
void GS_INP_UNZOOM(int xnumdat, int ynumdat, int& xstrelm, int& ystrelm, int& xendelm,
                   int& yendelm, int& status);

// The X/Y graph with its own menu ("X/Y GRAPH MENU": EXIT, ?, PRINT, ZOOM
// IN, FULL UN-ZOOM) until EXIT; a click beside the menu shows its data
// coordinates (GS_XYCLICK).  The arguments are those of GS_XYEGRAPH,
// passed on unchanged.  While the menu is up the Y axis is logarithmic
// exactly when the intensity scaling is.  A user escape inside a command
// is set good again and the menu goes on; any other fault ends it.
void GS_INT_XYEGRAPH(int max_dat, int max_curves, int num_curves, const int str_elm[],
                     const int end_elm[], const float x[], const float y[],
                     const float x_err_low[], const float x_err_high[], const float y_err_low[],
                     const float y_err_high[], std::string_view title, std::string_view xlabel,
                     std::string_view ylabel, int& status);

// Two clicks on the graph drawn last (in the GUI input region's prompt)
// set the user data display region and switch the automatic ranges off.  A
// bad status, or fewer than two points from a played macro, changes
// nothing.
void GS_INP_XYREGION(int& status);

// MODE 1 switches the live spy-glass on for the region of DATA in the box
// X_LOW..Y_HIGH (page coordinates) beside the image drawn last; 0 off.
// Both draw the empty box (white, blue edge).
void GS_SPYGLASS(int mode, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                 int yendelm, const float data[], float x_low, float y_low, float x_high,
                 float y_high, int& status);

// The second stage of two-click entry: the 21 x 21 neighbourhood of the
// first click (X_CLICK, Y_CLICK, data coordinates) is drawn enlarged in
// the view of the GUI input region X_LOW..Y_HIGH with HELP and CANCEL; a
// click in the view raises NUM_ACCEPTED by one and stores the point there.
// The picture arguments are those of the coordinate dialogue (the masked
// image display), which redraws it after a message.  CANCEL gives the user
// escape with no point.  The transformation and page positions are put
// back; the display is not updated.  140013 X_LOW not below X_HIGH; 140014
// Y likewise; 140017 NUM_INFO below 1; 140005 NUM_ACCEPTED not below
// MAX_COORDINATES (no room for a point).
void GS_INP_TWOCLICK(bool mask_data, bool spy, int xmaxdat, int ymaxdat, int xstrelm,
                     int ystrelm, int xendelm, int yendelm, const float data[],
                     const std::uint8_t mask[], const float xaxis[], const float yaxis[],
                     std::string_view title, std::string_view xlabel, std::string_view ylabel,
                     std::string_view zlabel, float x_low, float y_low, float x_high,
                     float y_high, std::string_view prompt, int num_info,
                     std::span<const std::string> info, bool join, float x_click, float y_click,
                     int max_coordinates, int num_coordinates, int& num_accepted,
                     float x_coordinates[], float y_coordinates[], int& status);
