// The initial model of multiple 1-D fitting, clicked on the graph of one
// row.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_model.h"
#include "kyt_nusk.h"
#include "kyt_services.h"
#include "kyt_subsystem_calls.h"
#include "ma.h"
#include "ov.h"

namespace {

constexpr const char* kPos = "Subroutine KYT_1DINITIALISE V0.7 ";
constexpr int kMenuItems = 11;
constexpr int kBlue = 5;
// Size of the coefficient array in polynomial(), which uses entries 0 to n; the largest order
// allowed there must therefore stay below this number.
constexpr int kMaxCoefficients = 100;

// command() compares these strings letter for letter, so a changed label needs the same change
// there. The number of entries must equal kMenuItems.
const std::vector<std::string> kMenu = {"EXIT",       "?",          "HELP",       "EXP. DECAY",
                                        "GAUSSIAN",   "LORENTZIAN", "POLYNOMIAL", "SINUSOIDAL",
                                        "VOIGTIAN",   "UN-ZOOM",    "ZOOM IN"};
// Shown with kMenuItems as its length, so it needs one line for each menu entry.
const std::vector<std::string> kMenuHelp = {
    "EXIT: No more peaks to define, exit model defining menu",
    "?: This help text",
    "HELP: Advice on defining an initial fit model",
    "EXP. DECAY: Add exponential decay function to fit model",
    "GAUSSIAN: Add Gaussian peak function to fit model",
    "LORENTZIAN: Add Lorentzian peak function to fit model",
    "POLYNOMIAL: Add \"background\" Chebyshev polynomial to fit model",
    "SINUSOIDAL: Add cosine/sine function to fit model",
    "VOIGTIAN: Add (true) Voigtain peak function to fit model",
    "UN-ZOOM: Define larger graphical display region (and ADR)",
    "ZOOM IN: Define smaller graphical display region (and ADR)"};

// Name codes of the feature types, and the parameter codes.
const char* type_code(int type) {
  switch (type) {
    case kKytRowGaussian: return "GAU";
    case kKytRowLorentzian: return "LOR";
    case kKytRowVoigtian: return "VOI";
    case kKytRowExpDecay: return "EXP";
    // Sinusoids take this branch. Polynomial names are built in polynomial() and do not pass
    // through here.
    default: return "TRI";
  }
}

void warning_box(const std::vector<std::string>& lines, int& status) {
  const int n = static_cast<int>(lines.size());
  GS_FWARNING(n, n, lines, status);
}

// One call of the sub-menu: the row, its region and the model being built.
class Initialisation {
 public:
  // The titles, region limits and model are held by reference and the row arrays by pointer, so
  // the caller's objects must outlive this one. Zooming changes the caller's xstrelm and xendelm
  // directly.
  Initialisation(float x_pixel_size, int xmaxdat, int xnumdat, const float* x_axis,
                 const float* row_data, const std::uint8_t* row_mask, const std::string& title,
                 const std::string& xlabel, const std::string& zlabel, int& xstrelm,
                 int& xendelm, KytNuskModel& model, float* residual)
      : xp_(x_pixel_size), xmaxdat_(xmaxdat), xnumdat_(xnumdat), x_axis_(x_axis),
        data_(row_data), mask_(row_mask), title_(title), xlabel_(xlabel), zlabel_(zlabel),
        xs_(xstrelm), xe_(xendelm), model_(model), residual_(residual),
        work_(static_cast<std::size_t>(xmaxdat), 0.0f) {}

  void run(int& status);

 private:
  void draw_graph(int& status);
  void draw_menu(int& status);
  bool command(const std::string& choice, int& status);
  // One click on the row graph: its pixel coordinate and data value; false
  // when cancelled or not given (the feature is abandoned).
  bool click(const std::string& prompt, const std::string& info, float& p, float& y,
             int& status);
  // True when a feature of NUM_PARAMETERS and NUM_RESULTS still fits the
  // model; otherwise a warning box.
  bool room_for(int num_parameters, int num_results, int& status);
  // Appends parameter NUMBER of feature F of TYPE with its name, count
  // COUNT, conversion code and scale.
  void append(int f, int type, int number, int conversion, const char* code, float value,
              float scale);
  void append_result(int type, const char* code);
  void peak(int type, int& status);
  void wave(int type, int& status);
  void polynomial(int& status);
  // Draws feature F on its baseline over elements FIRST..LAST; shown at
  // once, clipped to the graph in a solid blue line.
  void draw_feature(int f, int first, int last, int& status);
  void show_feature(int f, int first, int last, int& status);
  // Numbers features within their own type for the names: a Gaussian, a Lorentzian and a second
  // Gaussian are features 1, 2 and 3 but are named GAU 1, LOR 1 and GAU 2.
  int& count(int type) { return counts_[type]; }

  float xp_;
  int xmaxdat_, xnumdat_;
  const float* x_axis_;
  const float* data_;
  const std::uint8_t* mask_;
  const std::string& title_;
  const std::string& xlabel_;
  const std::string& zlabel_;
  int& xs_;
  int& xe_;
  KytNuskModel& model_;
  // Holds the data less the features defined so far; peak() and wave() update it only within the
  // current region.
  float* residual_;
  // Scratch curve for drawing, as long as the full row so that element i is always at index i - 1.
  // Each drawing overwrites it.
  std::vector<float> work_;
  float y_axis_[1] = {1.0f};
  // Level on which each feature is drawn, indexed by feature number from 1, hence the extra entry.
  // It serves the display only and is not stored in the model.
  std::array<float, KytNuskModel::kMaxFeatures + 1> baseline_{};
  std::array<int, kKytRowSinusoid + 1> counts_{};
  bool polynomial_defined_ = false;
  // Enough to get both drawn on the first pass, because draw_graph() itself asks for the menu.
  bool redraw_graph_ = true;
  bool redraw_menu_ = false;
  int page_format_ = 0;
};

// An empty range draws nothing and is no error, so callers may pass limits that crossed when cut
// to the region.
void Initialisation::draw_feature(int f, int first, int last, int& status) {
  if (status != kStatusGood || first > last) return;
  // The feature is evaluated on top of this level, so the range must be refilled each time or the
  // previous curve would show through.
  for (int i = first; i <= last; ++i) work_[i - 1] = baseline_[f];
  const KytRowModelShape& s = model_.shape;
  KYT_1DFEATURE(xp_, f, KytNuskModel::kMaxParameters, model_.values.data(),
                model_.descriptors.data(), model_.num_parameters, xmaxdat_, first, last, s.order,
                s.x_min_poly, s.x_max_poly, x_axis_, work_.data(), status);
  if (status != kStatusGood) return;
  // Elements count from 1 and pointers from 0: elements 5 to 9 are 5 points starting at offset 4.
  OV_POLYLINE(last - first + 1, x_axis_ + (first - 1), work_.data() + (first - 1), status);
}

void Initialisation::show_feature(int f, int first, int last, int& status) {
  // Clipping is switched on for the curve alone and off again afterwards, so that later drawing
  // outside the data area is not cut.
  kyt_gs_clip_to_data(true, status);
  GS_LINESTYLE(1, 1.0f, kBlue, status);
  draw_feature(f, first, last, status);
  kyt_gs_clip_to_data(false, status);
}

void Initialisation::draw_graph(int& status) {
  GS_MPLOT(true, xmaxdat_, 1, data_, mask_, x_axis_, y_axis_, xs_, 1, xe_, 1, title_, xlabel_,
           "", zlabel_, status);
  kyt_gs_clip_to_data(true, status);
  GS_LINESTYLE(1, 1.0f, kBlue, status);
  // Curves start at element 1 even when the region starts further right; the clipping set above
  // trims them to the graph. Features added before a zoom are drawn again here from their stored
  // parameters.
  for (int f = 1; f <= model_.shape.number_features; ++f) draw_feature(f, 1, xe_, status);
  kyt_gs_clip_to_data(false, status);
  redraw_menu_ = true;
}

void Initialisation::draw_menu(int& status) {
  if (gs_landscape(page_format_))
    GS_SET_MENULAYOUT(1, 1, 20, 10, status);
  else
    GS_SET_MENULAYOUT(1, 3, 20, 10, status);
  GS_FMENU(1, 1, std::vector<std::string>{"ENTER MODEL FEATURE"}, kMenuItems, kMenuItems, kMenu,
           status);
}

bool Initialisation::click(const std::string& prompt, const std::string& info, float& p,
                           float& y, int& status) {
  int n = 0;
  float xc = 0.0f, yc = 0.0f;
  GS_INPS_FCOORDINATES(true, false, xmaxdat_, 1, xs_, 1, xe_, 1, data_, mask_, x_axis_, y_axis_,
                       title_, xlabel_, "", zlabel_, prompt, 1, std::vector<std::string>{info},
                       false, 1, n, &xc, &yc, status);
  // No point given counts as a cancelled click even with a good status, and p and y are then left
  // unset.
  if (status != kStatusGood || n < 1) return false;
  // On a logarithmic axis the click is the logarithm of the value: the
  // model takes data values, whatever the display's scale.
  bool x_linear = true, y_linear = true;
  GS_INQ_DATALOGLIN(x_linear, y_linear, status);
  // A click at 2.0 on a logarithmic axis stands for the value 100.
  if (!x_linear) xc = std::pow(10.0f, xc);
  if (!y_linear) yc = std::pow(10.0f, yc);
  // Turns the axis value into a pixel coordinate, the unit in which the model keeps positions and
  // widths. Element i covers i - 1 to i, so 12.4 lies in element 13.
  MA_DC2PIXC(xmaxdat_, xe_, x_axis_, xc, p, status);
  p = std::clamp(p, 0.0f, static_cast<float>(xe_));
  y = yc;
  return status == kStatusGood;
}

// Must be asked before anything is added, since append() and append_result() write without
// checking bounds. With 198 of 200 parameters used, a Gaussian needing 3 is refused.
bool Initialisation::room_for(int num_parameters, int num_results, int& status) {
  const KytNuskModel& m = model_;
  if (m.shape.number_features + 1 <= KytNuskModel::kMaxFeatures &&
      m.num_parameters + num_parameters <= KytNuskModel::kMaxParameters &&
      m.num_results + num_results <= KytNuskModel::kMaxResults)
    return true;
  warning_box({"The model is full: at most 30 features,",
               "200 parameters and 100 results;", "the feature is not added"},
              status);
  return false;
}

// Expects the feature's type count to be raised already, because the name includes it.
void Initialisation::append(int f, int type, int number, int conversion, const char* code,
                            float value, float scale) {
  const int i = model_.num_parameters++;
  model_.values[i] = value;
  model_.scales[i] = scale;
  model_.constrained[i] = false;
  // Packs four numbers into decimal fields: conversion, parameter number, type in the hundreds and
  // feature in the last two digits. Conversion 1, number 3 and feature 4 give 10030004 plus 100
  // times the type. Feature numbers must stay below 100.
  model_.descriptors[i] = conversion * 10000000 + number * 10000 + type * 100 + f;
  char name[32];
  // Type code, two-digit count and a four-character parameter code make nine characters, as in
  // "GAU 1 POS", which fits the fixed length of 10.
  std::snprintf(name, sizeof name, "%s%2d%s", type_code(type), count(type), code);
  model_.names[i] = kyt_fixed_text(name, 10);
}

void Initialisation::append_result(int type, const char* code) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%2d%s", type_code(type), count(type), code);
  model_.result_names[model_.num_results++] = kyt_fixed_text(name, 10);
}

// The step scale of a maximum or amplitude: the square root of its size, 1.0
// for 0 (a zero scale would leave the parameter unfittable).
float height_scale(float h) { return h == 0.0f ? 1.0f : std::sqrt(std::abs(h)); }

// Derives a peak's starting values from two clicks, then takes the peak off the residual and draws
// it. Both clicks come before the model is touched, so cancelling either one leaves no half-built
// feature.
void Initialisation::peak(int type, int& status) {
  const bool voigt = type == kKytRowVoigtian;
  if (!room_for(voigt ? 4 : 3, voigt ? 2 : 1, status)) return;
  float p1 = 0, y1 = 0, p2 = 0, y2 = 0;
  if (!click("CLICK ON PEAK TOP", "Place cursor on centre and top", p1, y1, status)) return;
  if (!click("CLICK ON PEAK AT HALF HEIGHT", "Place cursor on edge of peak at half its height",
             p2, y2, status))
    return;
  // Distance from centre to half height, so half the full width at half maximum. The absolute
  // value lets the user click on either flank.
  const float d = std::abs(p1 - p2);
  const int f = ++model_.shape.number_features;
  ++count(type);
  append(f, type, 1, 2, " POS", p1, 1.0f);
  append_result(type, " INT");
  if (voigt) append_result(type, "FWHM");
  // The drop from top to half height is half the peak. Clicks at 110 and 60 give a height of 100,
  // standing on a baseline of 10.
  const float h = 2.0f * (y1 - y2);
  append(f, type, 2, 0, " MAX", h, height_scale(h));
  float w = 0.0f;  // half the drawn width
  if (type == kKytRowGaussian) {
    // A Gaussian's full width at half maximum is 2.35482 standard deviations; d = 5 gives a width
    // of 10 and a deviation of about 4.25.
    const float s = 2.0f * d / 2.35482f;
    append(f, type, 3, 1, "  SD", s, 0.5f);
    w = 3.0f * s;
  } else if (type == kKytRowLorentzian) {
    append(f, type, 3, 1, "HWHM", d, 0.5f);
    w = 4.0f * d;
  } else {
    // The width is shared equally between the two components, each starting with a full width of
    // d. For d = 5 the deviation is about 2.12 and the Lorentzian half-width 2.5.
    const float s = d / 2.35482f;
    append(f, type, 3, 1, "  SD", s, 0.5f);
    append(f, type, 4, 1, "HWHM", d / 2.0f, 0.5f);
    w = 6.0f * s;
  }
  baseline_[f] = y1 - h;
  // The width parameters are read back from the end of the list, so they must be the last ones
  // appended: deviation at n - 1, or for a Voigtian deviation at n - 2 and half-width at n - 1.
  const int n = model_.num_parameters;
  if (type == kKytRowGaussian)
    MA_1DGAUSSIAN(xmaxdat_, xs_, xe_, -h, p1, model_.values[n - 1], 5.0f, 1, residual_, status);
  else if (type == kKytRowLorentzian)
    MA_1DLORENTZIAN(xmaxdat_, xs_, xe_, -h, p1, d, 1, residual_, status);
  else
    MA_1DVOIGTIAN(xmaxdat_, xs_, xe_, -h, p1, model_.values[n - 2], model_.values[n - 1], 0.0f,
                  residual_, status);
  // Only the part near the centre is drawn now, cut to the region. With p1 = 12.4 and w = 4,
  // elements 9 to 17 are drawn.
  show_feature(f, std::max(static_cast<int>(p1 - w) + 1, xs_),
               std::min(static_cast<int>(p1 + w) + 1, xe_), status);
}

// EXP. DECAY and SINUSOIDAL: position, height and a length from a click on
// the maximum and one on the slope at half height or the next minimum.
void Initialisation::wave(int type, int& status) {
  if (!room_for(3, 0, status)) return;
  const bool decay = type == kKytRowExpDecay;
  float p1 = 0, y1 = 0, p2 = 0, y2 = 0;
  if (!(decay ? click("CLICK ON MAXIMUM AND START OF DECAY",
                      "Place cursor on decay start and maximum", p1, y1, status)
              : click("CLICK ON MAXIMUM OF SINUSOIDAL FUNCTION",
                      "Place cursor on maximum of sinusoidal function", p1, y1, status)))
    return;
  if (!(decay ? click("CLICK ON DECAY SLOPE AT HALF HEIGHT",
                      "Place cursor on decay slope at half height", p2, y2, status)
              : click("CLICK ON ADJACENT MINIMUM", "Place cursor on adjacent minimum", p2, y2,
                      status)))
    return;
  const int f = ++model_.shape.number_features;
  ++count(type);
  // A decay's maximum and half-life; a sinusoid's amplitude and period.
  const float h = decay ? 2.0f * (y1 - y2) : (y1 - y2) / 2.0f;
  // A maximum and the next minimum are half a period apart: clicks at 10 and 25 give a period of
  // 30, or for a decay a half-life of 15.
  const float length = decay ? std::abs(p2 - p1) : 2.0f * std::abs(p2 - p1);
  append(f, type, 1, 2, " POS", p1, 1.0f);
  append(f, type, 2, 0, decay ? " MAX" : " AMP", h, height_scale(h));
  append(f, type, 3, 1, decay ? " H-L" : " PER", length, 1.0f);
  // For a sinusoid this is the mid-line: a maximum of 90 and a minimum of 30 give amplitude 30 and
  // level 60. For a decay it is the level approached far from the start.
  baseline_[f] = y1 - h;
  if (decay)
    MA_1DEXPDECAY(xmaxdat_, xs_, xe_, -h, p1, length, 0.0f, residual_, status);
  else
    MA_1DSINUSOIDAL(xmaxdat_, xs_, xe_, -h, p1, length, 0.0f, residual_, status);
  // A decay is drawn from its starting element onwards, a sinusoid across the whole region.
  show_feature(f, decay ? std::max(static_cast<int>(p1) + 1, xs_) : xs_, xe_, status);
}

void Initialisation::polynomial(int& status) {
  // The model shape holds a single order and x range, so there can be only one polynomial.
  if (polynomial_defined_) {
    warning_box({"The polynomial is already defined"}, status);
    return;
  }
  const std::vector<std::string> help = {"Must be within specified bounds"};
  int n = 0;
  GS_INPI(true, 0, KytNuskModel::kMaxOrder, true, "POLYNOMIAL ORDER", 1,
          std::vector<std::string>{"Order of polynomial function"}, 1, help, n, status);
  // An order n polynomial has n + 1 coefficients, so order 3 takes four parameters.
  if (status != kStatusGood || !room_for(n + 1, 0, status)) return;
  // The starting fit may use a lower order than the model. With n = 4 and m = 1, a straight line
  // is fitted and the higher coefficients begin from the zeros in c.
  int m = n;
  GS_INPI(true, 0, n, true, "INITIALISATION POLYNOMIAL ORDER", 1,
          std::vector<std::string>{"Order of initialisation polynomial function "}, 1, help, m,
          status);
  if (status != kStatusGood) return;
  std::array<float, kMaxCoefficients> c{};
  float xmin = 0.0f, xmax = 0.0f, rms = 0.0f;
  // The fit gets its own status so that a failure becomes a warning and the menu carries on.
  int result = 0, fit_status = kStatusGood;
  const int points = xe_ - xs_ + 1;
  // Fits the residual, not the raw row, so peaks defined earlier are already removed from what the
  // polynomial has to follow.
  MA_1DCHEBYSHEV(false, true, 0, points, points, x_axis_ + (xs_ - 1), residual_ + (xs_ - 1),
                 nullptr, kMaxCoefficients, m, xmin, xmax, result, c.data(), rms, fit_status);
  if (fit_status != kStatusGood || result != 0) {
    warning_box({"Failed to fit polynomial coefficients"}, status);
    return;
  }
  // Set only after a successful fit, so a failed attempt can be repeated.
  polynomial_defined_ = true;
  const int f = ++model_.shape.number_features;
  model_.shape.order = n;
  // Chebyshev coefficients have meaning only together with the x range they were fitted over, so
  // the range is stored with the model.
  model_.shape.x_min_poly = xmin;
  model_.shape.x_max_poly = xmax;
  baseline_[f] = 0.0f;
  // With the signs reversed, the accumulating call below takes the polynomial off the residual.
  // The second reversal must come before the coefficients are stored.
  for (int k = 0; k <= n; ++k) c[k] = -c[k];
  MA_CAL_POLYNOMIAL(true, xmin, xmax, kMaxCoefficients, n, c.data(), points, points,
                    x_axis_ + (xs_ - 1), residual_ + (xs_ - 1), status);
  for (int k = 0; k <= n; ++k) c[k] = -c[k];
  for (int k = 1; k <= n + 1; ++k) {
    const int i = model_.num_parameters++;
    model_.values[i] = c[k - 1];
    // One fiftieth of the coefficient, but at least 0.1: a value of 20 gives 0.4 and a value of 1
    // gives 0.1.
    model_.scales[i] = std::max(c[k - 1] / 50.0f, 0.1f);
    model_.constrained[i] = false;
    // Same packing as in append(), with 5 as the type and a conversion code on the first
    // coefficient alone. For feature 2, k = 1 gives 60010502 and k = 3 gives 30502.
    model_.descriptors[i] = (k == 1 ? 60000000 : 0) + k * 10000 + 500 + f;
    char name[32];
    // The name shows the order, counted from 0, while the descriptor numbers the same coefficient
    // from 1.
    std::snprintf(name, sizeof name, "POL   %2d", k - 1);
    model_.names[i] = kyt_fixed_text(name, 10);
  }
  MA_CAL_POLYNOMIAL(false, xmin, xmax, kMaxCoefficients, n, c.data(), points, points,
                    x_axis_ + (xs_ - 1), work_.data() + (xs_ - 1), status);
  kyt_gs_clip_to_data(true, status);
  GS_LINESTYLE(1, 1.0f, kBlue, status);
  OV_POLYLINE(points, x_axis_ + (xs_ - 1), work_.data() + (xs_ - 1), status);
  kyt_gs_clip_to_data(false, status);
}

// One menu choice; false ends the sub-menu (EXIT).
bool Initialisation::command(const std::string& choice, int& status) {
  if (choice == "EXIT") return false;
  if (choice == "?") {
    GS_MESSAGE(kMenuItems, kMenuItems, kMenuHelp, status);
    redraw_graph_ = true;
  } else if (choice == "HELP") {
    KYT_1DINITHELP(true, status);
    redraw_graph_ = true;
  } else if (choice == "UN-ZOOM") {
    // The whole row, its graph's ranges automatic again.
    GS_SET_AUTODDR(true, true, true, true, status);
    xs_ = 1;
    xe_ = xnumdat_;
    redraw_graph_ = true;
  } else if (choice == "ZOOM IN") {
    // The zoom service is a pointer that may be unset. The error status set here also makes the
    // caller discard the model built so far.
    if (KYT_SERVICES.zoom_in == nullptr) {
      st_set(status, kKytServiceMissing, kPos);
      return false;
    }
    // A single row has no y range to choose, so these limits are passed in and then ignored.
    int ys = 1, ye = 1;
    KYT_SERVICES.zoom_in(xmaxdat_, 1, xnumdat_, 1, x_axis_, y_axis_, data_, title_, xlabel_, "",
                         zlabel_, xs_, ys, xe_, ye, status);
    redraw_graph_ = true;
  } else {
    // A new feature has already been drawn over the graph, so only the menu needs drawing again.
    redraw_menu_ = true;
    if (choice == "GAUSSIAN") peak(kKytRowGaussian, status);
    else if (choice == "LORENTZIAN") peak(kKytRowLorentzian, status);
    else if (choice == "VOIGTIAN") peak(kKytRowVoigtian, status);
    else if (choice == "EXP. DECAY") wave(kKytRowExpDecay, status);
    else if (choice == "SINUSOIDAL") wave(kKytRowSinusoid, status);
    else if (choice == "POLYNOMIAL") polynomial(status);
  }
  return true;
}

// Draws what is marked as stale, waits for one choice and acts on it, until EXIT or an error.
void Initialisation::run(int& status) {
  GS_INQ_WINDOWFORMAT(page_format_, status);
  bool go_on = status == kStatusGood;
  while (go_on) {
    if (redraw_graph_) draw_graph(status);
    if (redraw_menu_) draw_menu(status);
    // Cleared before the choice is handled, so that requests made by a command survive until the
    // next pass.
    redraw_graph_ = redraw_menu_ = false;
    int type = kGsMenuNothing;
    std::string choice;
    float x = 0.0f, y = 0.0f;
    if (gs_menu_loop_choice(kMenuItems, kMenuItems, kMenu, 2, type, choice, x, y, status)) break;
    if (status == kStatusGood) {
      if (type == kGsMenuRedraw) {
        redraw_graph_ = redraw_menu_ = true;
      } else if (type == kGsMenuBeside) {
        kyt_service_click(xmaxdat_, 1, xs_, 1, xe_, 1, x_axis_, y_axis_, data_, title_, xlabel_,
                          zlabel_, "N.A.", x, y, xp_, xp_, redraw_graph_, redraw_menu_, status);
      } else if (type == kGsMenuChosen) {
        go_on = command(choice, status);
      }
    }
    // A user escape abandons just the current action: the status is reset and the menu returns.
    // Other errors end the loop and are passed to the caller.
    if (status == kStatusUserEscape) {
      st_reset(status);
    } else if (status != kStatusGood) {
      go_on = false;
    }
  }
}

}  // namespace

// Checks the arguments, runs the menu on copies of the region, model and residual, and hands the
// results over only if it ends with a good status.
void KYT_1DINITIALISE(float x_pixel_size, int xmaxdat, int ymaxdat, int xnumdat,
                      const float* x_axis, const float* data, const std::uint8_t* mask,
                      const std::string& title, const std::string& xlabel,
                      const std::string& zlabel, int& xstrelm, int& xendelm, int row,
                      bool& model_defined, KytNuskModel& model, KytNuskMemory memory,
                      int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xendelm > xmaxdat || xstrelm < 1 || xstrelm > xendelm || xnumdat < 1 ||
      xnumdat > xmaxdat)
    return st_set(status, kKytBase + 5, kPos);
  if (row < 1 || row > ymaxdat) return st_set(status, kKytBase + 6, kPos);

  // Reversed limits were rejected above, so this catches a region of exactly one element. It warns
  // and returns with the previous model in place.
  if (xendelm <= xstrelm) {
    warning_box({"The data is only 1 column wide !", "If the data is a vertical column, use",
                 "\"TRANSPOSE\" to create a 1-D row"},
                status);
    return;
  }
  IO_WRITE("", status);
  IO_WRITE("NOTE: Unlike the program NUSK you need to click on \"POLYNOMIAL\"", status);
  IO_WRITE("      for a background polynomial, including a zero order polynomial,", status);
  IO_WRITE("      to be included in the fit model", status);
  IO_WRITE("", status);
  if (status != kStatusGood) return;

  // The model and the running residual (the data less every feature so
  // far) are built apart and replaced together when the sub-menu ends well,
  // so that an abandoned definition leaves the previous model and memory
  // whole.  One call builds one model from nothing.
  const std::size_t offset = static_cast<std::size_t>(row - 1) * xmaxdat;
  // The row is first filled from memory and then overwritten with data up to xnumdat, so elements
  // beyond the data keep their old contents when it is copied back. Row 3 with xmaxdat = 100
  // starts at offset 200.
  std::vector<float> residual(memory.data + offset, memory.data + offset + xmaxdat);
  std::copy(data + offset, data + offset + xnumdat, residual.begin());
  KytNuskModel built;
  // Zooming works on these copies, so the caller's region changes only on success.
  int xs = xstrelm, xe = xendelm;
  Initialisation menu(x_pixel_size, xmaxdat, xnumdat, x_axis, data + offset, mask + offset,
                      title, xlabel, zlabel, xs, xe, built, residual.data());
  {
    // The row's graph starts from its own range, not from one the image's
    // intensity scaling left.
    const KytOwnGraphRange own_range;
    menu.run(status);
  }
  if (status != kStatusGood) return;

  xstrelm = xs;
  xendelm = xe;
  model = built;
  model_defined = true;
  for (int i = 0; i < model.num_parameters; ++i) model.constrained[i] = false;
  std::copy(residual.begin(), residual.end(), memory.data + offset);
  memory.defined = true;
  // The stored row is declared to end at the region's last element, which matches the length of x
  // axis copied below.
  memory.xnumdat = xendelm;
  memory.xstrelm = xstrelm;
  memory.xendelm = xendelm;
  memory.title = "RESIDUALS OF INTITIAL FIT MODEL";
  memory.xlabel = xlabel;
  memory.zlabel = zlabel;
  std::copy(x_axis, x_axis + xendelm, memory.x_axis);
}
