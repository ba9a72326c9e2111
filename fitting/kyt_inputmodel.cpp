// The "PEAK TYPE:" menu of the graphical model definition.

#include "kyt_inputmodel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "gs.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_services.h"
#include "kyt_chebyshev.h"
#include "kyt_model.h"
#include "ma.h"

namespace {

// Runs a menu loop in which each chosen item adds a feature to a model definition or removes the
// last peak. All items share one Session, which refers to the caller's definition, work array and
// mask. Peaks and the polynomial are first gathered in local variables, then subtracted from the
// work array, and recorded only if that succeeds. This keeps the work array equal to the data
// minus the recorded features, which the next height estimates rely on. An escape within an item
// resets the status and returns to the menu, while any other bad status left by an item ends the
// loop.
constexpr const char* kPos = "Subroutine KYT_INPUTMODEL V0.8 ";
constexpr int kItems = 9;
// The loop compares the chosen item with these texts, so a changed label must be changed there
// too. The help lines below follow the same order.
const std::array<std::string, kItems> kMenu = {
    "EXIT",  "?",       "2-D POLYNOMIAL",   "GAUSSIAN",           "MASK",
    "POLAR GAUSSIAN",   "ROW-LINE",         "REMOVE LAST PEAK",   "TWIN POLAR GAUSSIAN"};
const std::array<std::string, kItems> kHelp = {
    "EXIT: No more peaks to define, exit model defining menu",
    "?: This help text",
    "2-D POLYNOMIAL: Define general \"background\" polynomial",
    "GAUSSIAN: Add 2-D Gaussian peak parameters to fit model",
    "MASK: Mask-off or un-mask regions of the data",
    "POLAR GAUSSIAN: Add 2-D polar Gaussian parameters to model",
    "ROW-LINE: Add a \"row-line\" of peaks to the fit model",
    "REMOVE LAST PEAK: Remove previous peak from model",
    "TWIN POLAR GAUSSIAN: Add symmetric polar Gaussians to model"};
// Used for both subtracting and adding back a peak. The two must agree, or removing a peak would
// leave a remainder in the work array.
constexpr float kCutOff = 4.0f;
constexpr int kTable = 1;
constexpr int kMaxCoefficients = 99;  // two-digit parameter numbers

void warning_box(const std::string& line, int& status) {
  const std::array<std::string, 1> lines = {line};
  GS_FWARNING(1, 1, lines, status);
}

// Everything an item works on.
struct Session {
  // KYT_INPUTMODEL fills these members by position, so their order must match the initialiser
  // there.
  float xpixsize, ypixsize;
  int xmaxdat, ymaxdat, xnumdat, ynumdat;
  const float* x_axis;
  const float* y_axis;
  const float* data;
  const std::string& title;
  const std::string& xlabel;
  const std::string& ylabel;
  const std::string& zlabel;
  int xstrelm, ystrelm, xendelm, yendelm;
  std::uint8_t* mask;
  // The methods marked const still change the pixels behind this pointer; const protects only the
  // pointer itself.
  float* work;
  KytModelDefinition& d;
  // Becomes true once a polar or twin peak with a newly clicked centre passes its checks; from
  // then on twins reuse that centre. Removing a peak does not clear it.
  bool centre_clicked = false;

  // One clicked point; false (the status good again) when the click was
  // cancelled or no point came.
  bool click(const std::string& prompt, const std::string& help, float& x, float& y,
             int& status) const {
    const std::array<std::string, 1> info = {help};
    int num = 1;
    float xs[1] = {0.0f}, ys[1] = {0.0f};
    GS_INPS_FCOORDINATES(kyt_mask_drawn(true, data, mask), true, xmaxdat, ymaxdat, xstrelm, ystrelm,
                         xendelm, yendelm, data, mask, x_axis, y_axis, title, xlabel, ylabel,
                         zlabel, prompt, 1, info, false, 1, num, xs, ys, status);
    if (status == kStatusUserEscape) {
      st_reset(status);
      return false;
    }
    // x and y are written only on success, so a caller's start values survive a cancelled click.
    if (status != kStatusGood || num < 1) return false;
    x = xs[0];
    y = ys[0];
    return true;
  }

  // The mean of WORK over the 3 x 3 pixels about the one holding (X, Y),
  // the box kept within columns 1..XENDELM and rows 1..YENDELM.
  float level(float x, float y) const {
    // The local status keeps a failed coordinate conversion from ending the menu.
    int s = kStatusGood;
    float px = 0.0f, py = 0.0f;
    MA_DC2PIXC(xmaxdat, xnumdat, x_axis, x, px, s);
    MA_DC2PIXC(ymaxdat, ynumdat, y_axis, y, py, s);
    // Pixel coordinates count from 0 at the edge of the first pixel, so 4.3 lies in pixel 5 and
    // the box covers pixels 4 to 6.
    const int cx = kyt_trunc(px) + 1, cy = kyt_trunc(py) + 1;
    double sum = 0.0;
    int n = 0;
    // The box shrinks at the edges: about pixel (1, 1) only four pixels are averaged. If none are
    // left, the result is 0 instead of a division by zero.
    for (int j = std::max(cy - 1, 1); j <= std::min(cy + 1, yendelm); ++j)
      for (int i = std::max(cx - 1, 1); i <= std::min(cx + 1, xendelm); ++i) {
        sum += work[ma_index(i, j, xmaxdat)];
        ++n;
      }
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
  }

  // Adds SIGN times PEAK to WORK over the region, a polar peak about its
  // own symmetry centre.
  void apply(const KytModelPeak& p, float sign, int& status) const {
    const float s1 = kKytHalfHeightToSigma * p.width1, s2 = kKytHalfHeightToSigma * p.width2;
    if (p.kind == kKytPeakGaussian) {
      MA_2DGAUSSIAN(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                    sign * p.height, p.x, p.y, s1, s2, p.angle, kCutOff, kTable, work, status);
      return;
    }
    // Uses the centre saved in the peak, because the definition's centre may have moved since this
    // peak was subtracted.
    const float xc = p.x_centre, yc = p.y_centre;
    const float r = std::hypot(p.x - xc, p.y - yc);
    MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                  sign * p.height, p.x, p.y, xc, yc, s1, s2 / r, kCutOff, kTable, work, status);
    // The twin is the peak reflected through the centre: with centre (100, 100), a peak at (130,
    // 110) has its twin at (70, 90). Both have the same radius, so the same angular width serves
    // for both.
    if (p.kind == kKytPeakTwin)
      MA_2DPOLARGAU(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis,
                    sign * p.twin_height, 2.0f * xc - p.x, 2.0f * yc - p.y, xc, yc, s1, s2 / r,
                    kCutOff, kTable, work, status);
  }

  void polynomial(int& status);
  void peak(int kind, int& status);
  void row_line(int& status);
};

// Asks an order with the house prompt; false (status good) on an escape.
bool ask_order(const std::string& prompt, const std::string& help, int maximum, int& value,
               int& status) {
  const std::array<std::string, 1> lines = {help};
  const std::array<std::string, 1> error = {"Must be within specified bounds"};
  GS_INPI(true, 0, maximum, true, prompt, 1, lines, 1, error, value, status);
  if (status == kStatusUserEscape) {
    st_reset(status);
    return false;
  }
  return status == kStatusGood;
}

void Session::polynomial(int& status) {
  if (d.polynomial) return warning_box("The 2-D polynomial is already defined", status);
  constexpr int kTop = kKytDefinitionCoefficients - 1;
  int x_order = 0, y_order = 0;
  for (;;) {
    if (!ask_order("2-D POLYNOMIAL X ORDER", "Order of polynomial function in X-direction", kTop,
                   x_order, status) ||
        !ask_order("POLYNOMIAL Y ORDER", "Order of polynomial function in Y-direction", kTop,
                   y_order, status))
      return;
    // Orders 9 and 9 give 100 coefficients and are asked again, while 8 and 10 give 99 and pass.
    // The same limit applies in the layout, which would otherwise leave the polynomial out.
    if ((x_order + 1) * (y_order + 1) <= kMaxCoefficients) break;
    warning_box("At most 99 coefficients: (X order + 1) x (Y order + 1) must be 99 or less",
                status);
    if (status != kStatusGood) return;
  }
  // The first fit may use lower orders than the final model, so that a background does not follow
  // the peaks, but never higher ones.
  int init_x = x_order, init_y = y_order;
  if (!ask_order("INITIALISATION POLYNOMIAL X ORDER",
                 "Order of initialisation polynomial function in X-direction", x_order, init_x,
                 status) ||
      !ask_order("INITIALISATION POLYNOMIAL Y ORDER",
                 "Order of initialisation polynomial function in Y-direction", y_order, init_y,
                 status))
    return;

  constexpr int kN = kKytDefinitionCoefficients;
  // Starts at zero with the full 40 x 40 layout, so degrees above the initialisation orders stay
  // zero in the definition and the layout can read them with its fixed stride.
  std::vector<float> c(kN * kN, 0.0f);
  int result = 0;
  float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
  // Must stay alive through the fit, which reads the mask through applied.get().
  const KytAppliedMask applied(mask, xmaxdat, ymaxdat, status);
  KYT_FITCHEBYSHEV(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, work, x_axis, y_axis,
                   applied.get(), kN, kN, init_x, init_y, result, x_min, y_min, x_max, y_max, c.data(),
                   status);
  // A failed fit becomes a warning and the menu goes on. Nothing has been subtracted or recorded
  // yet, so the item can simply be chosen again.
  if (status != kStatusGood || result != 0) {
    st_reset(status);
    std::vector<std::string> lines = {"Failed to fit polynomial coefficients"};
    if (result != 0)
      for (const std::string& line : kyt_chebyshev_shortage(result)) lines.push_back(line);
    const int n = static_cast<int>(lines.size());
    return GS_FWARNING(n, n, lines, status);
  }
  // The surface subtracted from WORK: its coefficients negated and added.
  std::vector<float> negated(c.size());
  std::transform(c.begin(), c.end(), negated.begin(), [](float v) { return -v; });
  const int rows = yendelm - ystrelm + 1;
  // Scratch space for the evaluation: one value per X degree for each row of the region, and one
  // value per X degree.
  std::vector<float> table(static_cast<std::size_t>(x_order + 1) * rows), vector(x_order + 1);
  MA_CAL_2DCHEBYSHEV(true, x_min, y_min, x_max, y_max, kN, kN, negated.data(), x_order, y_order,
                     xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_order + 1, rows,
                     x_axis, y_axis, work, table.data(), vector.data(), status);
  // Recorded only after the surface has been subtracted, so the definition never claims a
  // polynomial that is still in the work array.
  if (status != kStatusGood) return;
  d.polynomial = true;
  d.x_order = x_order;
  d.y_order = y_order;
  // The coefficients have meaning only together with this range, which maps the axes onto the
  // interval of the Chebyshev polynomials.
  d.x_min = x_min;
  d.y_min = y_min;
  d.x_max = x_max;
  d.y_max = y_max;
  d.coefficients = c;
}

// Collects the clicks for one peak and commits it at the end. Each early return comes before the
// work array or the definition is touched, so a cancelled peak leaves no trace.
void Session::peak(int kind, int& status) {
  // With 20 peaks defined, the item returns without a message.
  if (static_cast<int>(d.peaks.size()) >= kKytDefinitionMaxPeaks) return;
  const bool polar = kind != kKytPeakGaussian;
  float xc = d.x_centre, yc = d.y_centre;
  // A polar peak asks for its centre each time, a twin only while none has been clicked. A
  // Gaussian never asks.
  const bool new_centre = kind == kKytPeakPolar || (kind == kKytPeakTwin && !centre_clicked);
  if (new_centre && !click("CLICK ON SYMMETRY CENTRE", "Place cursor on centre of polar symmetry",
                           xc, yc, status))
    return;
  KytModelPeak p;
  p.kind = kind;
  p.x_centre = xc;
  p.y_centre = yc;
  if (!click("CLICK ON PEAK CENTRE", "Place cursor on centre of peak to be defined", p.x, p.y,
             status))
    return;
  // Levels come from the work array, so features already defined do not add to this peak's height.
  const float a0 = level(p.x, p.y);
  const float r = std::hypot(p.x - xc, p.y - yc);
  // The angular width is found by dividing by r, so a polar peak needs a distance above zero.
  if (polar && !(r > 0.0f))
    return warning_box("A polar peak on its symmetry centre has no angular width: not defined",
                       status);
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  if (!click("CLICK ON FIRST (OR RADIAL) HALF HEIGHT COORDINATE",
             "Place cursor on first half height position", x1, y1, status))
    return;
  const float a1 = level(x1, y1);
  p.width1 = std::hypot(x1 - p.x, y1 - p.y);
  // Direction of the first axis in radians. Only the Gaussian uses it; a polar peak takes its
  // orientation from the centre.
  p.angle = std::atan2(y1 - p.y, x1 - p.x);
  if (!click("CLICK ON SECOND (OR ANGULAR) HALF HEIGHT COORDINATE",
             "Place cursor on second half height position", x2, y2, status))
    return;
  const float a2 = level(x2, y2);
  // Only the distance of the second click counts; its direction is not used.
  p.width2 = std::hypot(x2 - p.x, y2 - p.y);
  // A constant background cancels out. With background 10 and a true height of 100 the levels are
  // 110, 60 and 60, and 220 - 60 - 60 gives 100.
  p.height = 2.0f * a0 - a1 - a2;
  if (kind == kKytPeakTwin) {
    float xt = 0.0f, yt = 0.0f;
    if (!click("CLICK ON TWIN PEAK CENTRE", "Place cursor on centre of twin peak", xt, yt,
               status))
      return;
    // The click supplies only the twin's height; its position follows from the reflection in
    // apply().
    p.twin_height = level(xt, yt);
  }
  // Written as a negated comparison so that a width that is not a number is refused as well as a
  // zero one.
  if (!(p.width1 > 0.0f) || !(p.width2 > 0.0f))
    return warning_box("A half height position on the peak centre gives no width: not defined",
                       status);
  // The shared centre changes only now, after the last check, so a peak given up earlier cannot
  // move it.
  if (new_centre) {
    d.x_centre = xc;
    d.y_centre = yc;
    centre_clicked = true;
  }
  apply(p, -1.0f, status);
  if (status == kStatusGood) d.peaks.push_back(p);
}

void Session::row_line(int& status) {
  if (d.row_line) return warning_box("A \"row-line\" is already defined (1 maximum)", status);
  // The prompts fill a copy, so an escape or an error leaves the definition as it was. On success
  // the whole copy is taken over, including any change to the symmetry centre.
  KytModelDefinition r = d;
  KYT_INPUTROWLINE(xpixsize, ypixsize, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm,
                   x_axis, y_axis, data, kKytDefinitionMaxOrder, work, r.low, r.high, r.x_centre,
                   r.y_centre, r.row_x, r.row_y, r.rotation, r.spacing, r.shift, r.ratio,
                   r.radial_sigma, r.azimuthal_sigma, r.intensities.data(), status);
  if (status == kStatusUserEscape) {
    st_reset(status);
    return;
  }
  if (status != kStatusGood) return;
  r.row_line = true;
  d = r;
}

}  // namespace

void KYT_INPUTMODEL(float xpixsize, float ypixsize, int xmaxdat, int ymaxdat, int xnumdat,
                    int ynumdat, const float* x_axis, const float* y_axis, const float* data,
                    const std::string& title, const std::string& xlabel,
                    const std::string& ylabel, const std::string& zlabel, int xstrelm,
                    int ystrelm, int xendelm, int yendelm, std::uint8_t* mask, float* work,
                    KytModelDefinition& definition, int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  KytModelDefinition fresh;
  fresh.x_centre = definition.x_centre;
  fresh.y_centre = definition.y_centre;
  // Done before the Session is made, which holds a reference to this object. Features from an
  // earlier call are dropped, and only the centre survives.
  definition = fresh;
  Session s{xpixsize, ypixsize, xmaxdat, ymaxdat, xnumdat, ynumdat, x_axis, y_axis,
            data,     title,    xlabel,  ylabel,  zlabel,  xstrelm, ystrelm, xendelm,
            yendelm,  mask,     work,    definition};

  int format = 0;
  GS_INQ_WINDOWFORMAT(format, status);
  bool draw_menu = true, replot = false, leave = false;
  const std::array<std::string, 1> menu_title = {"PEAK TYPE:"};
  // A bad status from any item is seen here and ends the loop, leaving it set for the caller.
  while (status == kStatusGood && !leave) {
    // The image is drawn before the menu, so that the menu is not covered by it.
    if (replot)
      GS_2DMIMAGE(kyt_mask_drawn(true, data, mask), xmaxdat, ymaxdat, data, mask, x_axis, y_axis,
                  xstrelm, ystrelm, xendelm, yendelm, title, xlabel, ylabel, zlabel, status);
    if (draw_menu) {
      if (gs_landscape(format))
        GS_SET_MENULAYOUT(1, 1, 12, 20, status);
      else
        GS_SET_MENULAYOUT(0, 3, 12, 20, status);
      GS_FMENU(1, 1, menu_title, kItems, kItems, kMenu, status);
    }
    // The flags last for one pass, so an event that changes nothing leads back to the wait without
    // drawing.
    draw_menu = replot = false;
    int input_type = 0;
    std::string item;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(kItems, kItems, kMenu, 1, input_type, item, x, y, status)) break;
    // An escape at the menu itself is cleared and the wait resumes; it does not count as EXIT.
    if (status == kStatusUserEscape) {
      st_reset(status);
      continue;
    }
    if (status != kStatusGood) break;
    if (input_type == kGsMenuRedraw) {
      draw_menu = replot = true;
      continue;
    }
    if (input_type != kGsMenuChosen) continue;
    // A feature's clicks and prompts draw over the menu: it is drawn again
    // before the next wait, whatever was chosen.
    draw_menu = true;
    if (item == "EXIT") {
      leave = true;
    } else if (item == "?") {
      GS_MESSAGE(kItems, kItems, kHelp, status);
      // The help message covers the picture, so the image is drawn again as well as the menu.
      draw_menu = replot = true;
    } else if (item == "2-D POLYNOMIAL") {
      s.polynomial(status);
      draw_menu = true;
    } else if (item == "GAUSSIAN") {
      s.peak(kKytPeakGaussian, status);
    } else if (item == "POLAR GAUSSIAN") {
      s.peak(kKytPeakPolar, status);
    } else if (item == "TWIN POLAR GAUSSIAN") {
      s.peak(kKytPeakTwin, status);
    } else if (item == "MASK") {
      // The mask menu works on the region given; zooming there leaves the
      // definition's region as it is.
      int xs = xstrelm, ys = ystrelm, xe = xendelm, ye = yendelm;
      kyt_service_mask(true, xmaxdat, ymaxdat, xnumdat, ynumdat, data, x_axis, y_axis, title,
                       xlabel, ylabel, zlabel, xpixsize, ypixsize, xs, ys, xe, ye, mask, status);
      // Shows the new mask on the image. The polynomial fit reads the same mask, so a later fit
      // takes the changes into account.
      draw_menu = replot = true;
    } else if (item == "ROW-LINE") {
      s.row_line(status);
      draw_menu = true;
    } else if (item == "REMOVE LAST PEAK") {
      // Takes back peaks only, the latest first; the polynomial and the row-line are not in this
      // list. With no peaks the item does nothing.
      if (!definition.peaks.empty()) {
        // The peak is added back before pop_back, which would destroy the values needed to restore
        // it.
        s.apply(definition.peaks.back(), 1.0f, status);
        definition.peaks.pop_back();
      }
    }
  }
}
