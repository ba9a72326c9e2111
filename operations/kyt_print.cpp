// Printing, the PostScript colour option and X/Y graphs of rows.

#include "kyt_print.h"

#include <functional>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_services.h"
#include "ma.h"

// Draws image rows as X/Y graphs and sends pictures to a graphics output file. KYT_PRINT picks the
// drawing call from a type name and hands it as a callback to kyt_print_picture, which opens the
// output, runs the callback, ends the page and reports the outcome. The "x/y graph" type goes
// through KYT_XYGRAPH in its non-interactive form, so the question between rows is then asked
// while the output is open. KYT_POSTSCRIPT stands apart and only flips the colour setting that GS
// holds.
void KYT_XYGRAPH(bool interactive, int xmaxdat, int /*ymaxdat*/, int xstrelm, int ystrelm,
                 int xendelm, int yendelm, bool /*variances_exist*/, const float* data,
                 const float* /*variances*/, const float* x_axis, const float* /*y_axis*/,
                 std::string_view title, std::string_view xlabel, std::string_view /*ylabel*/,
                 std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_XYGRAPH V0.4 ";
  if (st_bad_entry(status, kPos)) return;
  bool x_bars = false, y_bars = false;
  // Both error-bar switches are read before they are turned off, because the end of the function
  // needs the old values to put them back.
  GS_INQ_ERRORBARS(x_bars, y_bars, status);
  GS_SET_ERRORBARS(false, false, status);
  for (int row = ystrelm; row <= yendelm && status == kStatusGood; ++row) {
    // Y points at the first pixel of the row, not at XSTRELM, so that the same 1-based limits
    // XSTRELM..XENDELM index both Y and X_AXIS.
    const float* y = data + ma_index(1, row, xmaxdat);
    if (interactive) {
      const int start[1] = {xstrelm}, end[1] = {xendelm};
      // The row itself fills the four error arguments, which carry no information here since both
      // error-bar switches are off.
      GS_INT_XYEGRAPH(xmaxdat, 1, 1, start, end, x_axis, y, y, y, y, y, title, xlabel, zlabel,
                      status);
    } else {
      GS_XYSGRAPH(xmaxdat, xstrelm, xendelm, x_axis, y, title, xlabel, zlabel, status);
    }
    // Nothing is asked after the last row: rows 5 to 7 bring the question after 5 and after 6.
    if (row < yendelm && status == kStatusGood) {
      bool more = true;
      IO_INPL(true, 0, 1, true, "CONTINUE", 1, {"\"YES\" for further 1-D graphs, \"NO\" to exit"},
              1, {"Enter \"YES\" or \"NO\""}, more, status);
      // Leaving the loop instead of the function matters, since the error-bar settings still have
      // to be restored below.
      if (!more) break;
    }
  }
  // A fresh status lets the settings be restored even when a graph or the prompt left STATUS bad,
  // and keeps that first error for the caller.
  int restore = kStatusGood;
  GS_SET_ERRORBARS(x_bars, y_bars, restore);
}

void KYT_PRINT(bool gui, std::string_view print_type, bool mask_display, int xmaxdat,
               int ymaxdat, const float* x_axis, const float* y_axis, const float* data,
               const float* variances, const std::uint8_t* mask, std::string_view title,
               std::string_view xlabel, std::string_view ylabel, std::string_view zlabel,
               bool variances_exist, int xstrelm, int ystrelm, int xendelm, int yendelm,
               int& status) {
  constexpr const char* kPos = "Subroutine KYT_PRINT V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  // Trailing blanks are dropped so that a padded name such as "image   " still matches; a name of
  // blanks alone becomes empty and ends at the warning.
  std::string type(print_type);
  while (!type.empty() && type.back() == ' ') type.pop_back();
  // The callback captures by reference, which holds because kyt_print_picture runs it before
  // returning, while TYPE and the arguments still exist.
  kyt_print_picture(gui, [&](int& draw_status) {
    if (type == "3-d lines") {
      GS_3DLINES(true, xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm,
                 yendelm, title, xlabel, ylabel, zlabel, draw_status);
    } else if (type == "3-d surface") {
      GS_3DSURFACE(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                   title, xlabel, ylabel, zlabel, draw_status);
    } else if (type == "banner") {
      kyt_service_draw_banner("V*.**", true, draw_status);
    } else if (type == "image") {
      GS_PLOT(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm, title,
              xlabel, ylabel, zlabel, draw_status);
    } else if (type == "masked_image") {
      // Declared outside the test for a null MASK because MASK may point into it until GS_MPLOT
      // has returned.
      std::vector<std::uint8_t> no_mask;
      if (mask == nullptr) {
        // The substitute covers the full array, not just the ROI, as it is passed with the same
        // dimensions as DATA. Widening before the product avoids int overflow: 50000 x 50000 is
        // 2.5e9, beyond a 32-bit int.
        no_mask.assign(static_cast<std::size_t>(xmaxdat) * static_cast<std::size_t>(ymaxdat), 0);
        mask = no_mask.data();
        mask_display = false;
      }
      GS_MPLOT(kyt_mask_drawn(mask_display, data, mask), xmaxdat, ymaxdat, data, mask, x_axis,
               y_axis, xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel,
               draw_status);
    } else if (type == "contour") {
      GS_2DCONTOUR(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                   title, xlabel, ylabel, zlabel, draw_status);
    } else if (type == "x/y graph") {
      KYT_XYGRAPH(false, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, variances_exist,
                  data, variances, x_axis, y_axis, title, xlabel, ylabel, zlabel, draw_status);
    } else {
      IO_WRITE("WARNING: Unknown type of graphics to output", draw_status);
    }
  }, status);
}

void kyt_print_picture(bool gui, const std::function<void(int&)>& draw, int& status) {
  if (status != kStatusGood) return;
  bool printing = false;
  GS_ON_PRINT(gui, printing, status);
  // When PRINTING comes back false with a good status, nothing is drawn and no message appears.
  if (printing && status == kStatusGood) {
    draw(status);
    // The page ends and the window takes the drawing back whatever the
    // drawing left; a file that could not be written is given up at once
    // (said in one line, counted), and the menu goes on.
    const bool written = gs_end_print(gui, status);
    // Success needs both a good status and WRITTEN; a file that failed while being written can
    // leave the status good, which is why the second branch exists.
    if (status == kStatusGood && written) {
      if (gui) {
        const std::vector<std::string> lines = {"FINISHED WRITING FILE"};
        GS_FPROMPT(1, 1, lines, status);
        GS_UPDATE(status);
      }
      IO_WRITE("INFO: Finished writing graphics file", status);
    } else if (status == kStatusGood && gui) {
      const std::vector<std::string> lines = {"PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)"};
      GS_FWARNING(1, 1, lines, status);
    }
  }
  // Standing outside the printing block, this test catches the code whether opening, drawing or
  // ending the page set it. Other bad codes go on to the caller unchanged.
  if (status == kIoBase + 1000) {
    ST_DEF_SYSTEM(status);
    if (gui) {
      const std::vector<std::string> lines = {"PROBLEM WRITING FILE: (SEE TERMINAL WINDOW)"};
      GS_FWARNING(1, 1, lines, status);
    }
  }
}

void KYT_POSTSCRIPT(int& status) {
  constexpr const char* kPos = "Subroutine KYT_POSTSCRIPT V0.2 ";
  if (st_bad_entry(status, kPos)) return;
  IO_WRITE("WARNING: The user input may change for this option", status);
  bool colour = true;
  int reserved_1 = 0, reserved_2 = 0;
  GS_INQ_POSTSCRIPT(colour, reserved_1, reserved_2, status);
  // The current setting is inverted, so calls alternate: colour on gives the black and white
  // message and turns colour off.
  colour = !colour;
  IO_WRITE(colour ? "INFO: Colour PostScript output will be produced"
                  : "INFO: Black and white PostScript output will be produced",
           status);
  GS_SET_POSTSCRIPT(colour, 0, 0, status);
}
