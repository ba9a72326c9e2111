// Tilted radial profile from the beam centre, and the polarisation and
// "Lorentz" corrections of the keyboard powder-diffraction command.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "internal/kyt_radial_profile.h"
#include "internal/kyt_rebin_lines.h"
#include "io.h"
#include "kyt_radial.h"
#include "ma.h"

using kyt_internal::kPi;

// Spreads each unmasked pixel of the region over the profile bins its disc covers, then turns the
// weighted sums into means. RadialProfile does the arithmetic in a fixed order: start once, add
// for each pixel, finish once. The output arrays profile, variances and work serve as its storage,
// so each used one must hold nmax values.
void KYT_TILTRADIAL(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const std::uint8_t* mask, bool estimate_variances,
                    float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                    float x_pixel_size, float y_pixel_size, float distance,
                    bool correct_polarisation, float polarisation, int correction_type,
                    bool equal_angle, float bin_width, int nmax, int& num_filled, float* axis,
                    float* profile, float* variances, float* work, int& status) {
  constexpr const char* kPos = "Subroutine KYT_TILTRADIAL V0.10";
  if (st_bad_entry(status, kPos)) return;
  if (xmaxdat < 1 || nmax < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxdat < 1) return st_set(status, kKytBase + 2, kPos);
  if (xstrelm < 1 || xstrelm > xendelm || xendelm > xmaxdat) return st_set(status, kKytBase + 5, kPos);
  if (ystrelm < 1 || ystrelm > yendelm || yendelm > ymaxdat) return st_set(status, kKytBase + 6, kPos);

  kyt_internal::RadialProfile accumulator;
  // The values are matched to the fields by position, and several neighbours have the same type,
  // so a changed order would still compile. The last one switches on the flat-plate division in
  // add for correction type 1.
  const kyt_internal::RadialProfile::Settings settings{
      nmax,        estimate_variances,   distance,     tilt_rotation, tilt_angle,
      x_pixel_size, y_pixel_size, correct_polarisation, polarisation, equal_angle,
      bin_width, correction_type == 1};
  // start takes work before variances, the reverse of this routine's own parameter list.
  if (!accumulator.start(settings, profile, work, variances))
    return st_set(status, kKytBase + kCodeNoMemory, kPos);
  num_filled = 0;

  IO_WRITE("INFO: Starting to re-bin 2-D data to a 1-D profile, this can take some", status);
  IO_WRITE("      time for large arrays.", status);
  const int num_rows = yendelm - ystrelm + 1;
  for (int y = ystrelm; y <= yendelm; ++y) {
    for (int x = xstrelm; x <= xendelm; ++x) {
      const std::size_t index = ma_index(x, y, xmaxdat);
      // Only the lowest bit masks a pixel, so a mask value of 2 still counts. Without a mask every
      // pixel of the region is used.
      if (mask != nullptr && (mask[index] & 1u) != 0) continue;
      // Pixel x covers x - 1 to x in pixel coordinates, so its centre lies at x - 0.5. With the
      // beam at 512.5 and pixels of 0.0001 m, pixel 600 is 87 pixels away, or 0.0087 m.
      accumulator.add(((static_cast<float>(x) - 0.5f) - x_beam) * x_pixel_size,
                      ((static_cast<float>(y) - 0.5f) - y_beam) * y_pixel_size, data[index]);
    }
    const int treated = y - ystrelm + 1;
    kyt_internal::rows_progress(treated - 1, treated, num_rows, status);
  }
  accumulator.finish(axis, num_filled, status);
}

void KYT_INP_POLARISATION(bool& correct_polarisation, float& polarisation, int& correction_type,
                          int& status) {
  constexpr const char* kPos = "Subroutine KYT_INP_POLARISATION V0.3";
  if (st_bad_entry(status, kPos)) return;
  // Checked first because correction_type is used as an index into the two-entry menu below.
  if (correction_type < 0 || correction_type > 1) return st_set(status, kKytBase + 17, kPos);

  static const std::vector<std::string> polarisation_help{
      "Enter  \"YES\" if you want to correct for the effects of beam polarisation.",
      "KYTRO will take into account the 2-D effects as function of  both 2-theta",
      "angle and azimuth angle.  However,  if  you  correct  for  the effects of",
      "polarisation here it  will  be important to  make  sure that they are not",
      "corrected a second time by subsequent processing software !"};
  IO_INPL(false, 0, 0, true, "CORRECT FOR X-RAY BEAM POLARISATION", 5, polarisation_help, 1,
          {"Enter \"YES\" or \"NO\""}, correct_polarisation, status);
  if (status != kStatusGood) return;

  // When the answer is no, polarisation keeps the value it came with.
  if (correct_polarisation) {
    static const std::vector<std::string> factor_help{
        "Enter the \"polarisation\" of the main beam on the sample. This is defined as",
        "(I_h - I_v) / (I_h + I_v),  where I_h is  the horizontal component  of  the",
        "intensity and I_v is  the vertical.  (The horizontal should correspond with",
        "the X-direction on  an image.  Normally for  a synchrotron the polarisation",
        "is positive and approaches 1.0.  e.g. Station 9.6 at  the SRS Daresbury has",
        "been measured to  have  a polarisation of 0.86.  This  is  a value which is",
        "dependent on the X-ray source, beam-line mirrors, and on the monochromator.",
        "The beam-line scientist should  be  able  to  give  a good estimate of this",
        "number."};
    IO_INPR(true, -1.0f, 1.0f, true, "BEAM POLARISATION (AT SAMPLE)", 9, factor_help, 1,
            {"Must be valid real number within given range"}, polarisation, status);
    if (status != kStatusGood) return;
  }

  if (IO_CONSOLE.out != nullptr) *IO_CONSOLE.out << "Ready for input of Lorentz Geometry\n";

  static const std::vector<std::string> menu{"NONE", "PARTIAL POWDER (2-THETA SCAN)"};
  static const std::vector<std::string> menu_help{
      "Enter the type of \"Lorentz\" correction which you want to apply to the",
      "output intensities. At present the following choices are available:",
      "",
      "   NONE: No correction factors applied",
      "   PARTIAL POWDER (2-THETA SCAN): Correct intensities to be equivalent to",
      "      a 2-theta scan with a single counter. This allows standard powder",
      "      diffraction software to apply their own Lorentz corrections."};
  std::string choice;
  do {
    // The default is set again on each pass, because an answer of "null" has overwritten choice
    // and leads to another round.
    choice = menu[static_cast<std::size_t>(correction_type)];
    IO_MENU(true, "TYPE OF LORENTZIAN CORRECTION TO APPLY", 7, menu_help, 1,
            {"ENTER ONE OF AVAILABLE CHOICES"}, 2, 2, menu, choice, status);
    if (status != kStatusGood) return;
  } while (choice == "null");
  const std::string chosen = io_trim(choice);
  if (chosen == menu[0]) {
    correction_type = 0;
  } else if (chosen == menu[1]) {
    correction_type = 1;
  } else {
    // An unrecognised choice leaves correction_type as it came in.
    IO_WRITE("ERROR: Unknown user choice", status);
  }
}

void KYT_LORENTZ(int correction_type, bool variances_present, int nmax, int num_bins,
                 const float* axis, float* profile, float* variances, int& status) {
  constexpr const char* kPos = "Subroutine KYT_LORENTZ V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (nmax < 1) return st_set(status, kKytBase + 1, kPos);
  if (num_bins < 1 || num_bins > nmax) return st_set(status, kKytBase + 5, kPos);
  // Types other than 1 leave the arrays unchanged, but the size checks above apply to them too.
  if (correction_type != 1) return;
  for (int k = 0; k < num_bins; ++k) {
    // The axis must hold 2-theta in degrees, as finish writes it for equal-angle bins. At 60
    // degrees the cosine is 0.5 and the factor 8, and it grows without limit towards 90 degrees.
    const float c = std::cos(axis[k] * kPi / 180.0f);
    const float factor = 1.0f / (c * c * c);
    profile[k] *= factor;
    // Scaling a value by a factor scales its variance by the square: a factor of 8 multiplies the
    // variance by 64.
    if (variances_present) variances[k] *= factor * factor;
  }
}

namespace kyt_internal {

// Allocates before it touches anything else, so a false return leaves the caller's arrays as they
// were. Otherwise it resets all sums and limits, and the object keeps the caller's pointers until
// finish.
bool RadialProfile::start(const Settings& s, float* profile, float* work, float* variances) {
  // The sums of fraction x I and fraction x I^2 are kept in double
  // precision: the sample variance subtracts two nearly equal sums.
  try {
    sums_.assign(static_cast<std::size_t>(s.nmax), 0.0);
    // Left empty when no variances are wanted, so every access to squares_ and variances_ must
    // stay behind estimate_variances.
    squares_.assign(s.estimate_variances ? static_cast<std::size_t>(s.nmax) : 0, 0.0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  s_ = s;
  profile_ = profile;
  work_ = work;
  variances_ = variances;
  std::fill(profile, profile + s.nmax, 0.0f);
  std::fill(work, work + s.nmax, 0.0f);
  if (s.estimate_variances) std::fill(variances, variances + s.nmax, 0.0f);
  tilt_ = TiltFrame(s.distance, s.tilt_rotation, s.tilt_angle);
  r_ = disc_radius(s.x_pixel_size, s.y_pixel_size);
  // The disc's diameter in units of the bin width: a radius of 0.00006 m with bins of 0.00004 m
  // gives 3.
  disc_bins_ = 2.0f * r_ / s.bin_width;
  // Starts near the largest float so that the first polarisation factor replaces it.
  minimum_factor_ = 1.7e38f;
  last_reached_ = 0;
  return true;
}

// Treats the pixel as a disc reaching from lo to hi on the bin scale and shares its value among
// the bins in between. Corrections are applied to the value first, so both the sum and the sum of
// squares hold corrected intensities.
void RadialProfile::add(float dx, float dy, float value) {
  PixelRay ray;
  if (!tilt_.ray(dx, dy, ray)) return;
  float lo, hi, width;
  disc_interval(s_.equal_angle, ray.radius, r_, s_.distance, s_.bin_width, disc_bins_, lo, hi,
                width);
  // Within a micrometre of the beam centre on both axes the correction is skipped, as the azimuth
  // is undefined at the centre itself.
  if (s_.correct_polarisation && !(std::fabs(dx) <= 1.0e-6f && std::fabs(dy) <= 1.0e-6f)) {
    const float factor = ray.polarisation(s_.polarisation);
    minimum_factor_ = std::min(factor, minimum_factor_);
    value = value / factor;
  }
  if (s_.flat_plate) value = value / ray.flat_plate();
  // The negated test also drops a NaN, and it must come before hi is turned into a bin number.
  if (!(hi < kEndLimit)) return;
  const int first = std::max(bin_of(lo), 1);
  const int last_unclipped = bin_of(hi);
  // Records the bin before it is cut to nmax; finish applies the limit.
  last_reached_ = std::max(last_reached_, last_unclipped);
  const int last = std::min(last_unclipped, s_.nmax);
  // Bin k covers k - 1 to k. For lo 2.25, hi 4.75 and width 2.5, bins 3, 4 and 5 receive 0.3, 0.4
  // and 0.3, together one whole pixel.
  for (int k = first; k <= last; ++k) {
    float fraction;
    if (k == first) {
      // Comparing with last_unclipped matters for a disc running past the end. With nmax 4 in the
      // example above, bin 4 is still an inner bin and gets 0.4, not the share of an end bin.
      fraction = (static_cast<float>(k) - lo) / width;
    } else if (k == last_unclipped) {
      fraction = (hi - static_cast<float>(k - 1)) / width;
    } else {
      fraction = 1.0f / width;
    }
    // A disc inside one bin takes the first branch, which measures to the bin's upper edge: lo 4.2
    // and width 0.6 in bin 5 give 1.33, cut here to 1.
    fraction = std::min(fraction, 1.0f);
    sums_[k - 1] += static_cast<double>(fraction) * value;
    work_[k - 1] += fraction;
    if (s_.estimate_variances) squares_[k - 1] += static_cast<double>(fraction) * value * value;
  }
}

void RadialProfile::finish(float* axis, int& num_filled, int& status) {
  if (s_.correct_polarisation) polarisation_lines(minimum_factor_, status);
  // Bins beyond num_filled keep the zeros from start, and their axis values are not written.
  num_filled = std::min(last_reached_, s_.nmax);
  for (int k = 1; k <= num_filled; ++k) {
    const double w = work_[k - 1];
    double intensity = 0.0, variance = 0.0;
    if (w > 1.0) {
      // Weighted mean and sample variance. Values 4 and 6 with weight 1 each give sums 10 and 52,
      // mean 5 and variance (52 - 50) / 1 = 2. The lower limit of 0 removes small negative results
      // from rounding.
      intensity = sums_[k - 1] / w;
      if (s_.estimate_variances)
        variance = std::max((squares_[k - 1] - intensity * intensity * w) / (w - 1.0), 0.0);
    } else if (w > 0.01) {
      // With a total weight of 1 or less the divisor w - 1 is not positive, so the variance is set
      // to the mean: weight 0.5 and sum 50 give 100 for both. At 0.01 or below both stay 0.
      intensity = sums_[k - 1] / w;
      variance = intensity;
    }
    profile_[k - 1] = static_cast<float>(intensity);
    if (s_.estimate_variances) variances_[k - 1] = static_cast<float>(variance);
    // Bin 3 of width 0.0001 m is centred at 0.00025 m and written as 0.25 mm. Equal-angle bins are
    // in radians and written in degrees.
    const float centre = static_cast<float>(k) * s_.bin_width - s_.bin_width / 2.0f;
    axis[k - 1] = s_.equal_angle ? centre * 180.0f / kPi : centre * 1000.0f;
  }
}

}  // namespace kyt_internal
