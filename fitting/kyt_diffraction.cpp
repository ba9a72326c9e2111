// Fibre reflection positions and the DIFFRACTION PATTERN command.

#include "kyt_diffraction.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "gs.h"
#include "io.h"
#include "kyt_arrays.h"
#include "kyt_geometry.h"

namespace {

// The answers of DIFFRACTION PATTERN, kept for the run.
struct DifPatternAnswers {
  // Lengths are in inverse Angstroms and angles in degrees, as the prompts show them;
  // KYT_DIFPATTERN converts the angles to radians in local copies. These initial values are the
  // defaults offered the first time the command is used.
  float a_star = 0.02606f, b_star = 0.03852f, c_star = 0.00148f;
  float theta_a = 88.34f, theta_b = 90.275f, theta_c = 2.8891f;
  float phi_a = 0.0f, phi_b = 74.417f, phi_c = -0.24f;
  int h_min = -1, h_max = 1, k_min = -1, k_max = 1, l_min = -30, l_max = 30;
  bool overlay = true, hardcopy = true;
};
// The command edits this object in place, so each accepted answer becomes the next default until
// kyt_difpattern_new_run replaces the whole set.
DifPatternAnswers g_answers;

// The angle between two reciprocal axes given by their polar angles and
// azimuths about the fibre axis, in degrees.
double axis_angle(double theta_1, double phi_1, double theta_2, double phi_2) {
  // This is the dot product of two unit vectors in spherical form, with arguments in radians. Two
  // axes at 90 degrees to the fibre with azimuths 60 degrees apart give c = 0.5 and so an angle of
  // 60 degrees.
  const double c = std::cos(theta_1) * std::cos(theta_2) +
                   std::sin(theta_1) * std::sin(theta_2) * std::cos(phi_1 - phi_2);
  // Rounding can push the cosine of nearly parallel axes just past 1, where acos would return NaN;
  // the clamp prevents that.
  return std::acos(std::max(-1.0, std::min(1.0, c))) * 180.0 / 3.14159265358979;
}

std::string fmt_1pe(double value, int w, int d) {
  char text[48];
  // The width pads on the left: 90.0 with w = 12 and d = 5 becomes one space followed by
  // 9.00000E+01. Longer text would be cut at the buffer size, not overrun it.
  std::snprintf(text, sizeof text, "%*.*E", w, d, value);
  return text;
}

}  // namespace

void KYT_PEAKRZ(float a_star, float theta_a, float phi_a, float b_star, float theta_b,
                float c_star, float phi_b, float theta_c, float phi_c, int h, int k, int l,
                float& r, float& z, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PEAKRZ V0.1 ";
  if (st_bad_entry(status, kPos)) return;
  // The lattice point is the vector sum h a* + k b* + l c*, built from components with Z along the
  // fibre. Angles are in radians here. X and Y have to be summed separately before the radius is
  // taken, because the azimuths decide how far the three axes reinforce or cancel each other.
  const double x = h * a_star * std::sin(theta_a) * std::cos(phi_a) +
                   k * b_star * std::sin(theta_b) * std::cos(phi_b) +
                   l * c_star * std::sin(theta_c) * std::cos(phi_c);
  const double y = h * a_star * std::sin(theta_a) * std::sin(phi_a) +
                   k * b_star * std::sin(theta_b) * std::sin(phi_b) +
                   l * c_star * std::sin(theta_c) * std::sin(phi_c);
  z = static_cast<float>(h * a_star * std::cos(theta_a) + k * b_star * std::cos(theta_b) +
                         l * c_star * std::cos(theta_c));
  r = static_cast<float>(std::sqrt(x * x + y * y));
}

void KYT_PEAKXY(float x_beam, float y_beam, float distance, float x_pixel_size,
                float y_pixel_size, float wavelength, float detector_rotation, float a_star,
                float theta_a, float phi_a, float b_star, float theta_b, float c_star,
                float phi_b, float theta_c, float phi_c, int h, int k, int l, bool mirror,
                bool& valid, float& x, float& y, int& status) {
  constexpr const char* kPos = "Subroutine KYT_PEAKXY V0.4 ";
  // Cleared ahead of the status check, so a caller that tests only this flag also skips the spot
  // when an earlier call has failed.
  valid = false;
  if (st_bad_entry(status, kPos)) return;
  float big_r = 0.0f, big_z = 0.0f;
  KYT_PEAKRZ(a_star, theta_a, phi_a, b_star, theta_b, c_star, phi_b, theta_c, phi_c, h, k, l,
             big_r, big_z, status);
  // Multiplying by the wavelength expresses the point in units of the Ewald sphere radius, which
  // makes the sphere a unit sphere below. The wavelength must be in Angstroms to match the inverse
  // Angstroms of the cell.
  const double r = static_cast<double>(big_r) * wavelength;
  const double z = static_cast<double>(big_z) * wavelength;
  // z is the component of the scattered unit vector along the fibre, so a magnitude above 1 has no
  // solution.
  if (z > 1.0 || z < -1.0) return;
  // The cosine of 2-theta.  Only forward scattering reaches the detector:
  // 2-theta of 90 degrees or more (c not above 0) is never kept.
  const double c = ((1.0 - z * z) - r * r + 1.0) * 0.5;
  // The expression above equals 1 - (r * r + z * z) / 2, so r = 0.6 with z = 0 gives c = 0.82.
  // Writing the test as a negated comparison also rejects NaN, which a plain c <= 0 would let
  // through.
  if (!(c > 0.0) || c > 1.0) return;
  // What remains of the unit vector after its fibre and forward components is the square of the
  // sideways one. A negative value means that turning the point about the fibre never brings it
  // onto the sphere: r = 0 with z = 0.6 gives 0.64 - 0.6724, so that point near the axis is
  // dropped.
  const double u = (1.0 - z * z) - c * c;
  if (u < 0.0) return;
  // Dividing by the forward component extends the ray to a plane at the given distance. The square
  // root supplies just the positive side; the mirror pass supplies the other. For (0, 0, 0) both
  // offsets are 0 and the spot falls on the beam centre.
  double p = distance * std::sqrt(u) / c;
  double q = distance * z / c;
  // Both signs change together, which is a half turn about the beam centre. Since (-h, -k, -l) has
  // the same r and the opposite z, index ranges symmetric about 0 fill all four quadrants from
  // these two passes.
  if (mirror) {
    p = -p;
    q = -q;
  }
  const double angle = -static_cast<double>(detector_rotation);
  // The rotation is applied while the offsets are still lengths, and each axis is then divided by
  // its own pixel size. Doing it the other way round would distort the pattern when pixels are not
  // square. Distance and pixel sizes must share a unit, and the beam centre is in pixels.
  x = static_cast<float>(x_beam + (p * std::cos(angle) - q * std::sin(angle)) / x_pixel_size);
  y = static_cast<float>(y_beam + (p * std::sin(angle) + q * std::cos(angle)) / y_pixel_size);
  // A zero pixel size or an overflow gives a non-finite coordinate, which is turned into an
  // invalid spot here.
  valid = std::isfinite(x) && std::isfinite(y);
}

void KYT_DIFFRACTION(float x_pixel_size, float y_pixel_size, float a_star, float theta_a,
                     float phi_a, float b_star, float theta_b, float phi_b, float c_star,
                     float theta_c, float phi_c, int h_min, int h_max, int k_min, int k_max,
                     int l_min, int l_max, int max_peaks, int& num_peaks, int& num_equator,
                     float x_peaks[], float y_peaks[], int& status) {
  constexpr const char* kPos = "Subroutine KYT_DIFFRACTION V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  bool defined = false;
  float x_beam = 0.0f, y_beam = 0.0f, distance = 0.0f, wavelength = 0.0f;
  float tilt_rotation = 0.0f, tilt_angle = 0.0f, rotation = 0.0f;
  KYT_INQ_GEOMETRY(defined, x_beam, y_beam, distance, wavelength, tilt_rotation, tilt_angle,
                   rotation, status);
  // Converts metres to Angstroms so that the product with the reciprocal cell lengths in
  // KYT_PEAKXY is a pure number.
  wavelength *= 1.0e10f;
  float x_min = 0.0f, y_min = 0.0f, x_max = 0.0f, y_max = 0.0f;
  GS_INQ_DDDR(x_min, y_min, x_max, y_max, status);
  // Both counts are reset before the status is examined, so a failed inquiry leaves them at 0 and
  // not at whatever the caller passed.
  num_peaks = num_equator = 0;
  if (status != kStatusGood) return;
  // Offset of the second column: with max_peaks = 4 the equator spots start at index 4, and both
  // arrays need 8 elements.
  const std::size_t column = static_cast<std::size_t>(std::max(max_peaks, 0));
  for (int h = h_min; h <= h_max; ++h) {
    for (int k = k_min; k <= k_max; ++k) {
      for (int l = l_min; l <= l_max; ++l) {
        for (const bool mirror : {false, true}) {
          bool valid = false;
          float x = 0.0f, y = 0.0f;
          KYT_PEAKXY(x_beam, y_beam, distance, x_pixel_size, y_pixel_size, wavelength, rotation,
                     a_star, theta_a, phi_a, b_star, theta_b, c_star, phi_b, theta_c, phi_c, h,
                     k, l, mirror, valid, x, y, status);
          // The flag has to be tested first, because x and y are meaningful only for a valid spot.
          // The window edges themselves count as inside.
          if (!valid || x < x_min || x > x_max || y < y_min || y > y_max) continue;
          // Because this skips the equator copy as well, num_equator can never exceed num_peaks,
          // and the second column stays within its own max_peaks elements.
          if (num_peaks >= max_peaks) continue;
          x_peaks[num_peaks] = x;
          y_peaks[num_peaks] = y;
          ++num_peaks;
          if (l == 0) {
            x_peaks[column + static_cast<std::size_t>(num_equator)] = x;
            y_peaks[column + static_cast<std::size_t>(num_equator)] = y;
            ++num_equator;
          }
        }
      }
    }
  }
}

void kyt_difpattern_new_run() { g_answers = DifPatternAnswers{}; }

void KYT_DIFPATTERN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                    int yendelm, const float* data, const float* x_axis, const float* y_axis,
                    std::string_view title, std::string_view xlabel, std::string_view ylabel,
                    std::string_view zlabel, float x_pixel_size, float y_pixel_size,
                    int& status) {
  constexpr const char* kPos = "Subroutine KYT_DIFPATTERN V0.13";
  if (st_bad_entry(status, kPos)) return;
  if (kyt_bad_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos)) return;
  // Working through a reference means that answers given before a failed or cancelled prompt are
  // kept as later defaults.
  DifPatternAnswers& v = g_answers;
  IO_WRITE(" ", status);
  IO_WRITE("NOTE: The reciprocal cell angles are not defined in a standard", status);
  IO_WRITE("      alpha star, beta star, gamma star fashion.", status);
  IO_WRITE(" ", status);

  const std::vector<std::string> range_error = {"Value must be within given range"};
  // The nine cell prompts share one help text, with the line about the particular quantity added
  // at its end. The value is both the default shown and the place the answer goes.
  const auto cell_value = [&](const char* prompt, const char* own, float minimum, float maximum,
                              float& value) {
    const std::vector<std::string> help = {
        "The diffraction pattern is that of a unit cell randomly orientated",
        "about one axis (the fibre axis): a fibre diffraction pattern. The",
        "cell must be entered as the reciprocal cell; the command \"UNIT CELL",
        "PARAMETERS\" converts between real and reciprocal cells. The angles",
        "of each reciprocal axis are its polar angle from the fibre axis (Z)",
        "and its azimuth from the X-ray beam (X) about the fibre axis, as in",
        "the convention of the fibre diffraction literature (see e.g. Fraser",
        "et al., J. Appl. Cryst. 9 (1976) 81-94).",
        "",
        own};
    IO_INPR(true, minimum, maximum, true, prompt, static_cast<int>(help.size()), help, 1,
            range_error, value, status);
  };
  cell_value("A* (INVERSE ANGSTROMS)", "Size of A star axis in reciprocal space.", 0.0f, 100.0f,
             v.a_star);
  cell_value("B* (INVERSE ANGSTROMS)", "Size of B star axis in reciprocal space.", 0.0f, 100.0f,
             v.b_star);
  cell_value("C* (INVERSE ANGSTROMS)", "Size of C star axis in reciprocal space.", 0.0f, 100.0f,
             v.c_star);
  cell_value("THETA A* (degrees)", "Angle from Z-axis (fibre) to A*", 0.0f, 180.0f, v.theta_a);
  cell_value("THETA B* (degrees)", "Angle from Z-axis (fibre) to B*", 0.0f, 180.0f, v.theta_b);
  cell_value("THETA C* (degrees)", "Angle from Z-axis (fibre) to C*", 0.0f, 180.0f, v.theta_c);
  cell_value("PHI A* (degrees)", "Angle from X-axis (beam) to A*", -360.0f, 360.0f, v.phi_a);
  cell_value("PHI B* (degrees)", "Angle from X-axis (beam) to B*", -360.0f, 360.0f, v.phi_b);
  cell_value("PHI C* (degrees)", "Angle from X-axis (beam) to C*", -360.0f, 360.0f, v.phi_c);
  if (status != kStatusGood) return;

  // The stored answers stay in degrees for the next prompt; everything from here on that
  // calculates uses these radian copies.
  constexpr float kRadians = 3.1415925f / 180.0f;
  const float ta = v.theta_a * kRadians, tb = v.theta_b * kRadians, tc = v.theta_c * kRadians;
  const float pa = v.phi_a * kRadians, pb = v.phi_b * kRadians, pc = v.phi_c * kRadians;
  // Each cell angle lies between the two axes other than its namesake: alpha between b* and c*,
  // beta between a* and c*, gamma between a* and b*.
  IO_WRITE("INFO: alpha star = " + fmt_1pe(axis_angle(tb, pb, tc, pc), 12, 5) + " degrees",
           status);
  IO_WRITE("INFO: beta star = " + fmt_1pe(axis_angle(ta, pa, tc, pc), 12, 5) + " degrees",
           status);
  IO_WRITE("INFO: gamma star = " + fmt_1pe(axis_angle(ta, pa, tb, pb), 12, 5) + " degrees",
           status);

  const auto index_range = [&](const char* letter, int& minimum, int& maximum) {
    const std::string l = letter;
    IO_INPI(true, -1000, 1000, true, "MINIMUM " + l + " index", 1,
            {"Lowest index in range of " + l + " indices to calculate"}, 1, range_error, minimum,
            status);
    if (status != kStatusGood) return;
    // A kept maximum may lie below the minimum just entered, which would make the next default
    // fall outside its own bounds. With a kept maximum of 1 and a new minimum of 5, the maximum is
    // raised to 5 before it is offered.
    maximum = std::max(maximum, minimum);
    IO_INPI(true, minimum, 1000, true, "MAXIMUM " + l + " index", 1,
            {"Highest index in range of " + l + " indices to calculate"}, 1, range_error,
            maximum, status);
  };
  index_range("h", v.h_min, v.h_max);
  index_range("k", v.k_min, v.k_max);
  index_range("l", v.l_min, v.l_max);
  if (status != kStatusGood) return;

  // Two spots (both passes) for every index triple, counted in 64 bits.
  const std::int64_t wanted = std::int64_t{2} * (v.h_max - v.h_min + 1) *
                              (v.k_max - v.k_min + 1) * (v.l_max - v.l_min + 1);
  std::vector<float> x_peaks, y_peaks;
  // The initial ranges give 2 x 3 x 3 x 61 = 1098 spots, but limits of -1000 to 1000 allow about
  // 1.6e10, more than an int holds. Halving the limit leaves room for the two columns, so the
  // later cast to int and the doubled size both stay in range.
  bool held = wanted <= std::numeric_limits<int>::max() / 2;
  if (held) {
    try {
      x_peaks.resize(static_cast<std::size_t>(wanted) * 2);
      y_peaks.resize(static_cast<std::size_t>(wanted) * 2);
    } catch (const std::bad_alloc&) {
      held = false;
    } catch (const std::length_error&) {
      held = false;
    }
  }
  if (!held) {
    IO_WRITE("WARNING: Too many reflections in the index ranges (" + std::to_string(wanted) +
                 " spots): choose smaller ranges",
             status);
    return;
  }
  const int max_peaks = static_cast<int>(wanted);

  // The window has to be set before the spots are calculated, since KYT_DIFFRACTION reads it back
  // to decide which of them lie inside the region.
  GS_SET_DDDR(x_axis[xstrelm - 1], y_axis[ystrelm - 1], x_axis[xendelm - 1], y_axis[yendelm - 1],
              status);
  int num_peaks = 0, num_equator = 0;
  KYT_DIFFRACTION(x_pixel_size, y_pixel_size, v.a_star, ta, pa, v.b_star, tb, pb, v.c_star, tc,
                  pc, v.h_min, v.h_max, v.k_min, v.k_max, v.l_min, v.l_max, max_peaks, num_peaks,
                  num_equator, x_peaks.data(), y_peaks.data(), status);
  GS_SET_CURVESTYLE(1, false, true, false, status);
  GS_SET_CURVESTYLE(2, false, true, false, status);
  if (status != kStatusGood || num_peaks == 0) return;

  // Curve 2, the equator, only when it holds spots.
  const int str_elm[2] = {1, 1};
  // The two entries give the last used row of each column. The unused remainder is zero-filled and
  // would appear as false spots if max_peaks were used here.
  const int end_elm[2] = {num_peaks, num_equator};
  const int num_curves = num_equator > 0 ? 2 : 1;
  // Shared by screen and printed output so that both show the same picture. In the overlay the
  // image has to come first, or it would cover the spots.
  const auto draw = [&] {
    if (!v.overlay) {
      GS_XYGRAPH(max_peaks, 2, num_curves, str_elm, end_elm, x_peaks.data(), y_peaks.data(),
                 "Predicted Diffraction Pattern", "X-film", "Y-film", status);
    } else {
      GS_2DIMAGE(xmaxdat, ymaxdat, data, x_axis, y_axis, xstrelm, ystrelm, xendelm, yendelm,
                 title, xlabel, ylabel, zlabel, status);
      GS_XYCURVES(max_peaks, 2, num_curves, str_elm, end_elm, x_peaks.data(), y_peaks.data(),
                  x_peaks.data(), x_peaks.data(), y_peaks.data(), y_peaks.data(), status);
    }
    GS_UPDATE(status);
  };
  IO_INPL(true, 0, 1, true, "OVERLAY PLOT", 1, {"YES for overlay, NO for basic X/Y plot"}, 1,
          range_error, v.overlay, status);
  if (status != kStatusGood) return;
  draw();
  IO_INPL(true, 0, 1, true, "HARDCOPY OUTPUT", 1, {"YES for saving to file, NO for no output"},
          1, {"Answer \"YES\" or \"NO\""}, v.hardcopy, status);
  if (status != kStatusGood || !v.hardcopy) return;
  bool printing = false;
  // The flag tells whether printing was really started; if not, the command ends quietly with the
  // screen picture in place. The second draw then repeats the whole picture for the printed
  // output.
  GS_ON_PRINT(false, printing, status);
  if (!printing || status != kStatusGood) return;
  draw();
  if (gs_end_print(false, status)) IO_WRITE("INFO: Finished writing graphics file", status);
}
