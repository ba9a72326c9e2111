// The calculations behind the integration and cake forms.
#include "kyt_cake_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "internal/kyt_pixel_geometry.h"
#include "io.h"
#include "kyt_cake.h"
#include "ma.h"

using kyt_internal::kPi;
using kyt_internal::kTwoPi;

namespace {

constexpr float kDegrees = 180.0f / kPi;
constexpr std::size_t kTextLength = 80;

// V rounded half away from zero, at least 1 (and at most INT_MAX).
int whole_count(double v) {
  if (!(v >= 1.0)) return 1;
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(v));
}

// V moved by whole turns until LOW <= V <= HIGH (V finite).  Beyond a
// thousand turns a single remainder does the work of the repeated steps.
float by_turns(float v, float low, float high) {
  if (!std::isfinite(v)) return v;
  if (std::fabs(v) > 1000.0f * kTwoPi) v = std::fmod(v, kTwoPi);
  while (v < low) v += kTwoPi;
  while (v > high) v -= kTwoPi;
  return v;
}

}  // namespace

int kyt_cake_azimuth_bins(float start_azimuth, float end_azimuth) {
  float a = start_azimuth;
  if (a < -kPi) {
    a += kTwoPi;
  } else if (a > kPi) {
    a -= kTwoPi;
  }
  float b = end_azimuth;
  if (b < a) b += kTwoPi;
  const float span = b > a ? b - a : b + kTwoPi - a;
  return whole_count(static_cast<double>(span * kDegrees));
}

int kyt_cake_radial_bins(float inner_limit, float outer_limit, float x_pixel_size,
                         float y_pixel_size) {
  return whole_count(static_cast<double>((outer_limit - inner_limit) / std::min(x_pixel_size, y_pixel_size)));
}

void kyt_cake_fold_azimuths(float start_azimuth, float end_azimuth, float& folded_start,
                            float& folded_end) {
  folded_start = by_turns(start_azimuth, -kPi, kPi);
  float end = end_azimuth;
  if (std::isfinite(end) && std::isfinite(folded_start)) {
    end = folded_start + by_turns(end - folded_start, 0.0f, kTwoPi);
    // The sum may round a hair outside the turn.
    while (end - folded_start < 0.0f) end += kTwoPi;
    while (end - folded_start > kTwoPi) end -= kTwoPi;
  }
  folded_end = end;
}

void kyt_correction_flag(int correction_type, bool& apply, int& status) {
  if (correction_type == 0) {
    apply = false;
  } else if (correction_type == 1) {
    apply = true;
  } else {
    IO_WRITE("PANIC: The type of Lorentz/geometrical correction is unknown", status);
  }
}

void kyt_integrate_defaults(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                            float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                            float distance, float& outer_limit, int& num_bins,
                            float& maximum_angle) {
  float largest = 0.0f;
  for (int x : {xstrelm, xendelm})
    for (int y : {ystrelm, yendelm}) {
      const float dx = (static_cast<float>(x) - x_beam) * x_pixel_size;
      const float dy = (static_cast<float>(y) - y_beam) * y_pixel_size;
      largest = std::max(largest, std::sqrt(dx * dx + dy * dy));
    }
  outer_limit = largest;
  num_bins = std::min(whole_count(static_cast<double>(largest / std::min(x_pixel_size, y_pixel_size))),
                      std::max(xmaxdat, 1));
  maximum_angle = std::atan2(largest, distance);
}

void kyt_cake_calculate(const std::string& title, int xmaxdat, int ymaxdat, int xstrelm,
                        int ystrelm, int xendelm, int yendelm, const float* data,
                        const std::uint8_t* mask, const float* x_axis, const float* y_axis,
                        float x_pixel_size, float y_pixel_size, float distance, float wavelength,
                        bool correct_polarisation, float polarisation, int correction_type,
                        float x_beam, float y_beam, float start_azimuth, float end_azimuth,
                        float inner_limit, float outer_limit, float tilt_rotation,
                        float tilt_angle, int scan_type, float maximum_d, bool conserve_intensity,
                        int num_radial, int num_azimuthal, bool& memory_defined, int& memory_xnum,
                        int& memory_ynum, float* memory_x_axis, float* memory_y_axis,
                        float* memory_data, int& memory_xstrelm, int& memory_ystrelm,
                        int& memory_xendelm, int& memory_yendelm, float& azimuth_width,
                        float& radial_width, std::string& memory_title,
                        std::string& memory_x_label, std::string& memory_y_label, int& status) {
  constexpr const char* kPos = "Subroutine KYT_CAL_CAKE V0.16";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_set(status, kKytBase + 6, kPos);

  float start = 0.0f, end = 0.0f;
  kyt_cake_fold_azimuths(start_azimuth, end_azimuth, start, end);

  // The work array of summed fractions, NR x NA.
  const int nr = std::max(num_radial, 1), na = std::max(num_azimuthal, 1);
  void* block = nullptr;
  IO_MALLOC(static_cast<std::size_t>(nr) * static_cast<std::size_t>(na) * sizeof(float), block, status);
  if (status != kStatusGood) return;
  float x_pixel = 0.0f, y_pixel = 0.0f;
  MA_DC2PIXC(xmaxdat, xendelm, x_axis, x_beam, x_pixel, status);
  MA_DC2PIXC(ymaxdat, yendelm, y_axis, y_beam, y_pixel, status);
  float start_value = 0.0f;
  KYT_CAL2_CAKE(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, conserve_intensity,
                scan_type, maximum_d, x_pixel_size, y_pixel_size, distance, wavelength, x_pixel,
                y_pixel, start, end, inner_limit, outer_limit, tilt_rotation, tilt_angle, num_radial,
                num_azimuthal, correct_polarisation, polarisation, correction_type, xmaxdat, ymaxdat,
                nr, na, azimuth_width, radial_width, start_value, static_cast<float*>(block),
                memory_data, status);
  int free_status = kStatusGood;
  IO_FREE(block, free_status);
  if (status != kStatusGood) return;

  for (int j = 1; j <= num_azimuthal; ++j)
    memory_y_axis[j - 1] = ((static_cast<float>(j) - 0.5f) * azimuth_width + start) * kDegrees;
  for (int k = 1; k <= num_radial; ++k) {
    const float centre = (static_cast<float>(k) - 0.5f) * radial_width;
    float value = centre + start_value;
    if (scan_type == kScanRadial) value = (centre + inner_limit) * 1000.0f;
    if (scan_type == kScanTwoTheta) value = (centre + start_value) * kDegrees;
    memory_x_axis[k - 1] = value;
  }
  static const char* const kSuffix[] = {": Azimuth/Radial Distance", ": Azimuth/2-theta", ": Q-Space Scan",
                                        ": D-Spacings Scan"};
  static const char* const kXLabel[] = {"Radial Distance (mm)", "2-Theta Angle (Degrees)",
                                        "Q (Inverse Nanometres)", "D-spacing (Angstroms)"};
  memory_title = io_cut(io_trim(title) + kSuffix[scan_type], kTextLength);
  memory_x_label = kXLabel[scan_type];
  memory_y_label = "Azimuth (Degrees)";
  memory_defined = true;
  memory_xnum = num_radial;
  memory_ynum = num_azimuthal;
  memory_xstrelm = 1;
  memory_ystrelm = 1;
  memory_xendelm = num_radial;
  memory_yendelm = num_azimuthal;
}
