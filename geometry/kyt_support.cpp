// Helpers shared by the geometry routines.
#include "internal/kyt_support.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "gs.h"
#include "io.h"
#include "ov.h"

// Holds small numeric and display helpers that work on their arguments and keep no state of their
// own. kyt_fit_residuals runs the model fitter on M residuals with no image behind them, and
// kyt_trunc turns a real position into an int. kyt_tilt_normal_form uses kyt_fold_angle to bring a
// rotation back within half a turn, and kyt_show_help prints its text or shows it in a window.
void kyt_fit_residuals(int output_level, const ModelFunction& model_function, int m,
                       int max_calls, int n, const bool* fixed, const float* scales,
                       float* parameters, int& result, int& calls, float& sum_squares,
                       int& status, std::string_view position) {
  std::vector<float> model;
  try {
    model.resize(static_cast<std::size_t>(m));
  } catch (const std::bad_alloc&) {
    return st_set(status, kIoBase + kCodeNoMemory, position);
  }
  const float dummy = 0.0f;
  const std::uint8_t dummy_mask = 0;
  int one = 1, zero = 0, unused = 0, size = n;
  // The data and mask are single elements though the region is 1..M, so MODEL_FUNCTION must form
  // its residuals without reading them.
  MA_MODELFIT(output_level, model_function, false, false, false, m, 1, &dummy, &dummy_mask, &dummy,
              1, 1, m, 1, 1, max_calls, 1.0e-5f, 100.0f, 5.0e-7f, &one, &zero, &unused, &size, n,
              fixed, scales, m, 1, false, parameters, model.data(), result, calls, sum_squares,
              status);
}

int kyt_trunc(double value) {
  // NaN and out-of-range values are caught first because casting them to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kMax = static_cast<double>(std::numeric_limits<int>::max());
  constexpr double kMin = static_cast<double>(std::numeric_limits<int>::min());
  if (value >= kMax) return std::numeric_limits<int>::max();
  if (value <= kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// TURN must not exceed twice LIMIT, or the second loop could end above LIMIT.
double kyt_fold_angle(double angle, double limit, double turn) {
  if (!std::isfinite(angle)) return angle;
  // A value many turns away would take the step-by-step loop for ever (or
  // never change in single precision): take the whole turns off at once.
  if (std::fabs(angle) > 64.0 * turn) angle = std::fmod(angle, turn);
  while (angle > limit) angle -= turn;
  while (angle < -limit) angle += turn;
  return angle;
}

void kyt_tilt_normal_form(float& tilt_rotation, float& tilt_angle) {
  double rotation = tilt_rotation;
  if (tilt_angle < 0.0f) {
    tilt_angle = -tilt_angle;
    rotation += M_PI;
  }
  tilt_rotation = static_cast<float>(kyt_fold_angle(rotation, 3.1415925, 6.283185));
}

void kyt_show_help(bool gui, std::span<const std::string> text, int& status) {
  if (status != kStatusGood) return;
  const int n = static_cast<int>(text.size());
  if (!gui) {
    IO_TEXT(n, std::vector<std::string>(text.begin(), text.end()), status);
    return;
  }
  int font = 1;
  OV_INQ_TEXTFONT(font, status);
  OV_TEXTFONT(2, status);
  GS_MESSAGE(n, n, text, status);
  // A fresh status lets the font be restored even after the message has failed.
  int status2 = kStatusGood;
  OV_TEXTFONT(font, status2);
}
