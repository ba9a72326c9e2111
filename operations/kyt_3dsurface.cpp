// The 3-D surface viewer.

#include "kyt_3dsurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gs.h"
#include "internal/kyt_display_input.h"
#include "io.h"
#include "kyt_print.h"
#include "ov.h"

namespace {

// In radians; 36 of these steps make the full turn of the 360 command.
constexpr float kStep = 0.1745329f;  // 10 degrees
constexpr float kTwoPi = 6.2831852f;
constexpr float kHalfPi = 1.5707963f;

// The viewing angles and the drawing mode, kept for the run.
struct ViewAngles {
  // Start values of 30 degrees in longitude and 60 degrees in elevation, in radians; DEFAULT goes
  // back to the same view.
  float longitude = 0.5236f;
  float elevation = 1.047197f;
  // False after FAST. It selects 10 instead of 30 colours and is passed on to the style menu.
  bool normal = true;
};
ViewAngles view_angles;

// In the order of the menu items, index for index. Entries 17 and 18 are blank here because their
// text depends on the scaling and drawing modes; the viewer fills them in.
const std::vector<std::string> kHelpFixed = {
    "EXIT: Exit 3-D surface viewing graphical menu",
    "+ROT.: Increase longitude angle of viewer",
    "+ELEV.: Increase elevation angle of viewer",
    "+ZOOM: Increase size of object",
    "LEFT: View further to the left of the object",
    "UP: View further above the object",
    "STEEPER: Increase importance of Z-dimension",
    "?: View this help text (explanation of options)",
    "-ROT.: Decrease longitude angle of viewer",
    "-ELEV.: Decrease elevation angle of viewer",
    "-ZOOM: Decrease size of object",
    "RIGHT: View further to the right of the object",
    "DOWN: View further below the object",
    "FLATTER: Decrease importance of Z-dimension",
    "PRINT: Output displayed 3-D surface to graphics file",
    "ANGLE: Keyboard entry of arbitrary viewing angle",
    "DEFAULT: Re-set default view",
    "",
    "",
    "STYLE: Control of 3-D surface display diagram style",
    "360: 360 degree rotation in longitude, in 10 degree steps"};

// The longitude brought back into 0 .. 2 pi.
float wrapped(float longitude) {
  // One turn is added or taken, which is enough for a single step from an angle within the range:
  // 6.2 + 0.1745 = 6.3745 becomes 0.0913.
  if (longitude >= kTwoPi) longitude -= kTwoPi;
  if (longitude < 0.0f) longitude += kTwoPi;
  return longitude;
}

// Colour range and table levels of the viewer's mode.
void limit_colours(int first, int last, int choice, int levels, int most, int& status) {
  // With first 100, last 355 and most 30 the range ends at 129. Callers pass the values read at
  // entry, not the reduced ones, so going from 10 colours back to 30 works.
  OV_SET_IMAGERANGE(first, std::min(last, first + most - 1), status);
  GS_SET_LUTCHOICE(choice, std::min(levels, most), status);
  GS_COLOURS(status);
}

// How much wider than the half size H the view's window must be for the
// whole box of the surface (the ROI's axis ends, heights 0 to HEIGHT) to be
// seen from the view set last, in a window whose X and Y halves are SX and
// SY times the size (the shape of the graph page position): the largest
// projected distance of a corner from the centre, with room for the axis
// numbers round it; at least 1.
float window_factor(float x0, float x1, float y0, float y1, float height, float h, float sx,
                    float sy) {
  // Written as a negation so that a NaN size is also caught before the division below.
  if (!(h > 0.0f)) return 1.0f;
  float reach = 0.0f;
  for (const float x : {x0, x1})
    for (const float y : {y0, y1})
      for (const float z : {0.0f, height}) {
        float px = 0.0f, py = 0.0f;
        // A corner that cannot be projected is left out of the maximum. Dividing by sx and sy
        // expresses both directions in units of the unstretched window.
        if (gs_3d_project(x, y, z, px, py))
          reach = std::max({reach, std::fabs(px) / sx, std::fabs(py) / sy});
      }
  constexpr float kRoom = 1.1f;
  // For example, a reach of 2.4 with h = 2 gives 1.1 * 2.4 / 2 = 1.32. A smaller reach never
  // shrinks the window, as the result is held to at least 1.
  const float factor = kRoom * reach / h;
  return std::isfinite(factor) ? std::max(factor, 1.0f) : 1.0f;
}

}  // namespace

// Integer division rounded up: 1000 columns with 400 cells give 999 / 400 + 1 = 3, while exactly
// 400 columns give 1. A cell limit below 1 counts as 1, which avoids dividing by zero.
int kyt_3d_rebin_factor(int columns, int rows, int max_cells) {
  return (std::max(columns, rows) - 1) / std::max(max_cells, 1) + 1;
}

// With h = 50, linear intensities 0 to 500 give 0.1. Logarithmic intensities 0 to 1000 span
// log10(1000) - log10(0.1) = 4 and give 12.5. The floors keep log10 away from zero and negative
// values.
float kyt_3d_zscale(float h, float z_min, float z_max, bool log) {
  const float range = log ? std::log10(std::max(z_max, 1.0f)) - std::log10(std::max(z_min, 0.1f))
                          : z_max - z_min;
  return range > 0.0f && std::isfinite(range) ? h / range : h;
}

// Keeps the view in local shifts, a half size h and a height factor, and the angles in
// view_angles. Most commands only change these numbers; the next pass of the loop hands them to GS
// through draw. The surface and menu flags decide what that pass has to repeat. Colour settings
// read at entry are put back after the loop, whatever ended it.
void KYT_3DSURFACE(std::string& print_type, int xmaxdat, int ymaxdat, const float* data,
                   const float* x_axis, const float* y_axis, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, std::string_view title, std::string_view xlabel,
                   std::string_view ylabel, std::string_view zlabel, int& status) {
  constexpr const char* kPos = "Subroutine KYT_3DSURFACE V0.9";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_roi_refused(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, kPos, status)) return;

  ViewAngles& v = view_angles;
  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool log = false;
  OV_INQ_LOGZSCALING(log, status);
  int first = 0, last = 0, choice = 0, levels = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  GS_INQ_LUTCHOICE(choice, levels, status);
  // Leaves before the colour settings are touched, so there is nothing to put back yet.
  if (status != kStatusGood) return;
  limit_colours(first, last, choice, levels, v.normal ? 30 : 10, status);

  std::vector<std::string> items = {"EXIT",    "+ROT.",  "+ELEV.", "+ZOOM", "LEFT",  "UP",
                                    "STEEPER", "?",      "-ROT.",  "-ELEV.", "-ZOOM", "RIGHT",
                                    "DOWN",    "FLATTER", "PRINT", "ANGLE", "DEFAULT",
                                    log ? "LINEAR" : "LOG", v.normal ? "FAST" : "NORMAL",
                                    "STYLE",   "360"};
  std::vector<std::string> help = kHelpFixed;
  help[17] = log ? "LINEAR: Linear (or logarithmic) image intensity scaling"
                 : "LOG: Logarithmic (or linear) image intensity scaling";
  help[18] = v.normal ? "FAST: Fast mode updating, low resolution, few colours"
                      : "NORMAL: Normal updating, resolution, and number of colours";

  // The shift is minus the centre of the region, which brings it to the origin: axis ends 10 and
  // 30 give -20. The region is 1-based, hence the - 1 in the indices.
  const float x_entry = -(x_axis[xstrelm - 1] + x_axis[xendelm - 1]) / 2.0f;
  const float y_entry = -(y_axis[ystrelm - 1] + y_axis[yendelm - 1]) / 2.0f;
  const float h_entry = std::max((x_axis[xendelm - 1] - x_axis[xstrelm - 1]) / 2.0f,
                                 (y_axis[yendelm - 1] - y_axis[ystrelm - 1]) / 2.0f);
  float x_shift = x_entry, y_shift = y_entry, z_shift = 0.0f, h = h_entry;
  int mode = 0;
  float z_min = 0.0f, z_max = 0.0f;
  GS_INQ_IMAGESCALE(mode, z_min, z_max, status);
  int l1 = 0, l2 = 0;
  GS_INQ_PIXELLIMITS(l1, l2, status);
  // The height range is taken at the re-binning that follows from the pixel limit at entry; it is
  // not worked out again when FAST lowers that limit.
  const int bin =
      kyt_3d_rebin_factor(xendelm - xstrelm + 1, yendelm - ystrelm + 1, l2);
  GS_CAL_ZRANGE(xmaxdat, ymaxdat, data, xstrelm, ystrelm, xendelm, yendelm, bin, mode, z_min,
                z_max, status);
  float z_scale = kyt_3d_zscale(h, z_min, z_max, log);

  // The window is -h .. h, its longer side stretched to the shape of the
  // graph page position (so that the surface is not distorted), and widened
  // by a factor that lets the whole box of the surface be seen from the
  // view at entry (and after DEFAULT); zooming changes h, so the factor
  // stays as it was set.
  float gx1 = 0.0f, gy1 = 0.0f, gx2 = 1.0f, gy2 = 1.0f;
  GS_INQ_GPP(gx1, gy1, gx2, gy2, status);
  // A page position 0.6 wide and 0.4 high has shape 1.5, so sx = 1.5 and sy = 1. An empty position
  // counts as square.
  const float shape = gy2 > gy1 && gx2 > gx1 ? (gx2 - gx1) / (gy2 - gy1) : 1.0f;
  const float sx = std::max(shape, 1.0f), sy = std::max(1.0f / shape, 1.0f);
  float widen = 1.0f;
  // Window and the 30 * h argument both scale with h, so zooming keeps their proportions. It reads
  // the variables afresh at each call.
  const auto set_view = [&] {
    const float wx = widen * sx * h, wy = widen * sy * h;
    GS_SET_3DVIEW(x_shift, y_shift, z_shift, v.longitude, v.elevation, 30.0f * h, -wx, -wy, wx,
                  wy, z_scale, status);
  };
  const auto fit_window = [&] {
    // Dividing h by the height factor recovers the intensity range itself, or 1 where the range is
    // empty. Times z_scale this gives the height of the box in view units, which is h at entry.
    const float range = h / kyt_3d_zscale(h, z_min, z_max, log);
    widen = 1.0f;
    // window_factor projects through the view set last, so the view must be set with widen at 1
    // first. The new factor takes effect at the next set_view, in draw.
    set_view();
    widen = window_factor(x_axis[xstrelm - 1], x_axis[xendelm - 1], y_axis[ystrelm - 1],
                          y_axis[yendelm - 1], z_scale * range, h, sx, sy);
  };
  fit_window();

  const auto draw = [&] {
    set_view();
    GS_3DSURFACE(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                 title, xlabel, ylabel, zlabel, status);
    print_type = "3-d surface";
  };
  const int n = static_cast<int>(items.size());
  bool surface = true, menu = true;
  while (status == kStatusGood) {
    if (surface) draw();
    if (surface || menu) {
      if (format == 1 || format == 3)
        GS_SET_MENULAYOUT(1, 1, 30, 7, status);
      else
        GS_SET_MENULAYOUT(0, 7, 30, 7, status);
      GS_FMENU(1, 0, {}, n, n, items, status);
      GS_UPDATE(status);
    }
    surface = menu = true;
    int input_type = 0;
    std::string command = "null";
    float x = 0.0f, y = 0.0f;
    GS_INP_MENUCHOICE(n, n, items, 2, input_type, command, x, y, status);
    if (status != kStatusGood) break;
    if (input_type == kGsMenuRedraw) continue;
    if (input_type != kGsMenuChosen || command.empty() || command == "null") {
      // Nothing was chosen, so neither the surface nor the menu needs drawing again.
      surface = menu = false;
      continue;
    }
    if (command == "EXIT") break;
    if (command == "?") {
      GS_MESSAGE(n, n, help, status);
    } else if (command == "+ROT." || command == "-ROT.") {
      v.longitude = wrapped(v.longitude + (command == "+ROT." ? kStep : -kStep));
    } else if (command == "+ELEV.") {
      // Held to 90 degrees up and, in the branch below, 90 degrees down; unlike the longitude it
      // does not wrap round.
      v.elevation = std::min(v.elevation + kStep, kHalfPi);
    } else if (command == "-ELEV.") {
      v.elevation = std::max(v.elevation - kStep, -kHalfPi);
    } else if (command == "+ZOOM") {
      // A smaller h narrows the window and so enlarges the object. z_scale stays as it is, so
      // heights grow along with the sides.
      h /= 1.2f;
    } else if (command == "-ZOOM") {
      h *= 1.2f;
    } else if (command == "LEFT") {
      // The step is a fixed part of h, so a move looks equally large at each zoom.
      x_shift += 0.2f * h;
    } else if (command == "RIGHT") {
      x_shift -= 0.2f * h;
    } else if (command == "UP") {
      z_shift -= 0.2f * h;
    } else if (command == "DOWN") {
      z_shift += 0.2f * h;
    } else if (command == "STEEPER") {
      // The square root of 2: two STEEPER commands double the heights, and one FLATTER undoes one
      // STEEPER.
      z_scale *= 1.414214f;
    } else if (command == "FLATTER") {
      z_scale /= 1.414214f;
    } else if (command == "ANGLE") {
      constexpr float kDegrees = 3.1415925f / 180.0f;
      // Copies in degrees for the questions; the stored angles change only when both answers were
      // good.
      float rotation = v.longitude / kDegrees, elevation = v.elevation / kDegrees;
      const std::vector<std::string> error = {"Enter valid real"};
      GS_INPR(true, -360.0f, 360.0f, true, "VIEW ROTATION ANGLE", 1,
              std::vector<std::string>{"Enter view rotation angle, around image"}, 1, error,
              rotation, status);
      GS_INPR(true, -90.0f, 90.0f, true, "VIEW ELEVATION ANGLE", 1,
              std::vector<std::string>{"Enter view elevation angle"}, 1, error, elevation,
              status);
      if (status == kStatusGood) {
        v.longitude = rotation * kDegrees;
        v.elevation = elevation * kDegrees;
      }
    } else if (command == "DEFAULT") {
      x_shift = x_entry;
      y_shift = y_entry;
      z_shift = 0.0f;
      h = h_entry;
      v.longitude = 0.5235987f;
      v.elevation = 1.0471975f;
      z_scale = kyt_3d_zscale(h, z_min, z_max, log);
      // Must follow the resets, since it uses the shifts, angles, h and z_scale. The scaling and
      // the drawing mode are not reset.
      fit_window();
    } else if (command == "LOG" || command == "LINEAR") {
      // Taken before log changes. z_scale / before is what STEEPER and FLATTER have contributed,
      // and it carries over: with h = 50 and intensities 0 to 1000, 0.1 / 0.05 = 2 turns the
      // logarithmic 12.5 into 25.
      const float before = kyt_3d_zscale(h, z_min, z_max, log);
      log = command == "LOG";
      OV_SET_LOGZSCALING(log, status);
      z_scale = z_scale / before * kyt_3d_zscale(h, z_min, z_max, log);
      items[17] = log ? "LINEAR" : "LOG";
      help[17] = log ? "LINEAR: Linear (or logarithmic) intensity scaling"
                     : "LOG: Logarithmic (or linear) intensity scaling";
    } else if (command == "FAST" || command == "NORMAL") {
      v.normal = command == "NORMAL";
      // FAST limits the second pixel limit to 50; NORMAL goes back to the value read at entry.
      GS_SET_PIXELLIMITS(l1, v.normal ? l2 : 50, status);
      limit_colours(first, last, choice, levels, v.normal ? 30 : 10, status);
      if (v.normal) GS_CAL_COLOURS(status);
      items[18] = v.normal ? "FAST" : "NORMAL";
      help[18] = v.normal ? "FAST: Fast mode updating, low resolution, few colours"
                          : "NORMAL: Normal updating, resolution, and number of colours";
    } else if (command == "PRINT") {
      KYT_PRINT(true, "3-d surface", false, xmaxdat, ymaxdat, x_axis, y_axis, data, nullptr,
                nullptr, title, xlabel, ylabel, zlabel, false, xstrelm, ystrelm, xendelm,
                yendelm, status);
      // The picture is unchanged, so only the menu is drawn again.
      surface = false;
    } else if (command == "STYLE") {
      KYT_3DSTYLE(v.normal, xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm,
                  yendelm, title, xlabel, ylabel, zlabel, status);
      // The style menu has redrawn the surface after its own changes.
      surface = false;
    } else if (command == "360") {
      // 36 steps of 10 degrees bring the longitude back to where it began, apart from rounding. A
      // bad status stops the turn early.
      for (int step = 0; step < 36 && status == kStatusGood; ++step) {
        v.longitude = wrapped(v.longitude + kStep);
        draw();
        GS_UPDATE(status);
      }
    }
    ST_OUT(status);
  }
  // A separate good status lets these calls start even when the loop ended on an error, and keeps
  // that error for the caller.
  int restore = kStatusGood;
  OV_SET_IMAGERANGE(first, last, restore);
  GS_SET_LUTCHOICE(choice, levels, restore);
  GS_COLOURS(restore);
  GS_CAL_COLOURS(restore);
}
