// Peak and profile shapes added into arrays, their first-use tables, and the
// complex error function behind the Voigt profile.
#include "ma_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "internal/ma_limits.h"
#include "io.h"
#include "ma_coordinates.h"
#include "ma_region.h"

namespace {

// Tables, built once on first use (a function-local static is initialised
// exactly once, also under threads).
constexpr int kGaussianSteps = 250;    // 0 to 5 widths in steps of 0.02
constexpr int kLorentzianSteps = 750;  // 0 to 15 half-widths in steps of 0.02
// The end value 36 is 6 squared: both polar routines that set a cut limit it to 6 widths, so the
// squared distances they admit stay inside this table.
constexpr int kPolarSteps = 720;       // squared distance 0 to 36 in steps of 0.05

const std::array<float, kGaussianSteps + 1>& gaussian_table() {
  static const auto table = [] {
    std::array<float, kGaussianSteps + 1> t{};
    for (int k = 0; k <= kGaussianSteps; ++k) {
      // The 50 here must match the x * 50.0f in ma_gaussian_value: entry 50 is one width,
      // exp(-0.5) = 0.6065, and entry 250 is five widths, exp(-12.5), about 3.7e-6.
      const double x = k / 50.0;
      t[k] = static_cast<float>(std::exp(-x * x / 2.0));
    }
    return t;
  }();
  return table;
}

const std::array<float, kLorentzianSteps + 1>& lorentzian_table() {
  static const auto table = [] {
    std::array<float, kLorentzianSteps + 1> t{};
    // This is 1 / (1 + (k/50)^2) multiplied through by 50^2 = 2500. Entry 50, one half-width from
    // the centre, is therefore 0.5, and entry 750 is 1/226.
    for (int k = 0; k <= kLorentzianSteps; ++k)
      t[k] = static_cast<float>(2500.0 / (static_cast<double>(k) * k + 2500.0));
    return t;
  }();
  return table;
}

const std::array<float, kPolarSteps + 1>& polar_table() {
  static const auto table = [] {
    std::array<float, kPolarSteps + 1> t{};
    // The index runs over the squared distance, not the distance, so the caller needs no square
    // root for the look-up. Entry 20 stands for a squared distance of 1 and holds exp(-0.5).
    for (int k = 0; k <= kPolarSteps; ++k) t[k] = static_cast<float>(std::exp(-0.5 * k / 20.0));
    return t;
  }();
  return table;
}

// Table look-up at S table steps (0 <= S): the nearest entry (mode 0) or
// linear interpolation (mode 1); beyond the last entry the last one serves.
template <std::size_t N>
float look_up(const std::array<float, N>& table, float s, int mode) {
  constexpr int last = static_cast<int>(N) - 1;
  // Position 50.4 takes entry 50 and 50.6 takes entry 51. Any mode other than 0 falls through to
  // interpolation, so callers have to deal with mode 9 before they get here.
  if (mode == 0) return table[std::min<long>(std::lround(s), last)];
  const int k = static_cast<int>(s);
  // Besides serving positions past the end, this return keeps table[k + 1] below within the array.
  // For s = 50.25 the result is 0.75 * table[50] + 0.25 * table[51].
  if (k >= last) return table[last];
  const float f = s - static_cast<float>(k);
  return (1.0f - f) * table[k] + f * table[k + 1];
}

// Mode 0 takes the nearest table entry, 1 interpolates in the table and 9 evaluates the function
// itself.
bool valid_mode(int mode) { return mode == 0 || mode == 1 || mode == 9; }

// The argument checks of the one-dimensional shapes: code 1 or 5.
bool bad_row(int maxdat, int first, int last, int& status, const char* position) {
  if (maxdat < 1) {
    st_set(status, kMaBase + 1, position);
    return true;
  }
  // A FIRST below 1 is not a fault here. The shape routines start their loops at element 1 or
  // later instead, so no element before the array is touched.
  if (last < first || last > maxdat) {
    st_set(status, kMaBase + 5, position);
    return true;
  }
  return false;
}

using ma_internal::truncated_within;

// Element range of the data-coordinate interval LOW..HIGH against an axis
// over elements 1..END, clipped to START..END: INT(pixel coordinate) + 1 of
// each bound.
void element_range(int maxdat, int start, int end, const float* axis, double low, double high,
                   int& first, int& last) {
  // The conversions report into a local status that is dropped, so a fault met here does not reach
  // the caller's STATUS.
  int status = kStatusGood;
  float p_low = 0.0f, p_high = static_cast<float>(end);
  MA_DC2PIXC(maxdat, end, axis, static_cast<float>(low), p_low, status);
  MA_DC2PIXC(maxdat, end, axis, static_cast<float>(high), p_high, status);
  // Element i covers pixel coordinates i - 1 to i, hence the + 1: a bound at 3.4 lies in element
  // 4. An interval outside the region can give FIRST above LAST, which callers must read as "no
  // elements".
  first = std::max({start, 1, truncated_within(p_low, 0, end + 1) + 1});
  last = std::min(end, truncated_within(p_high, 0, end + 1) + 1);
}

// Both single-precision constants lie slightly below the true values, and kTwoPi is twice kPi. The
// box calculation in polar_box takes its quarter turns from std::numbers::pi in double instead.
constexpr float kPi = 3.1415925f;
constexpr float kTwoPi = 6.283185f;

// The elements X_FIRST..X_LAST, Y_FIRST..Y_LAST of the region that hold the
// ring segment of a polar Gaussian cut at CUT widths: its four corners and
// the outer points in the axis directions that the angular range passes.
// R, THETA0 (0..2 pi) and INNER are the ring radius, the peak azimuth and
// the segment's inner radius.
void polar_box(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
               const float* x_axis, const float* y_axis, float x_peak, float y_peak,
               float x_centre, float y_centre, float sigma_r, float sigma_theta, float cut,
               float& r, float& theta0, double& inner, int& x_first, int& x_last, int& y_first,
               int& y_last) {
  r = std::hypot(x_peak - x_centre, y_peak - y_centre);
  theta0 = 0.0f;
  // With the peak on the centre no azimuth is defined, and THETA0 stays 0. Otherwise atan2 gives
  // -pi..pi and negative angles are moved up one turn: a peak straight below the centre goes from
  // -1.571 to 4.712.
  if (r > 0.0f) {
    theta0 = std::atan2(y_peak - y_centre, x_peak - x_centre);
    if (theta0 < 0.0f) theta0 += kTwoPi;
  }
  const double outer = double{r} + double{cut} * sigma_r;
  // INNER turns negative when the cut reaches past the centre. Its two corner points then fall on
  // the opposite side of the centre, so the box still encloses the centre.
  inner = double{r} - double{cut} * sigma_r;
  const double a1 = double{theta0} - double{cut} * sigma_theta;
  const double a2 = double{theta0} + double{cut} * sigma_theta;
  double x_low = 1e300, x_high = -1e300, y_low = 1e300, y_high = -1e300;
  // Widens the box just enough to contain the point at the given radius and angle. The limits
  // start inverted at +-1e300 so that the first point sets all four.
  const auto hold = [&](double radius, double a) {
    const double x = x_centre + radius * std::cos(a), y = y_centre + radius * std::sin(a);
    x_low = std::min(x_low, x);
    x_high = std::max(x_high, x);
    y_low = std::min(y_low, y);
    y_high = std::max(y_high, y);
  };
  hold(outer, a1);
  hold(outer, a2);
  hold(inner, a1);
  hold(inner, a2);
  const double two_pi = 2.0 * std::numbers::pi;
  // An arc can bulge beyond its end points only where it crosses an axis direction, so these four
  // directions are tested as well as the corners.
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double direction = quarter * std::numbers::pi / 2.0;
    // Angle from a1 forward to the next occurrence of the direction.
    const double ahead = std::fmod(std::fmod(direction - a1, two_pi) + two_pi, two_pi);
    // With a1 = -0.2 and a2 = 0.8, direction 0 is 0.2 ahead and within the span of 1.0, so its
    // outer point counts; direction pi/2 is 1.77 ahead and does not. A span of a full turn or more
    // takes in all four.
    if (ahead <= a2 - a1) hold(outer, direction);
  }
  element_range(xmaxdat, xstrelm, xendelm, x_axis, x_low, x_high, x_first, x_last);
  element_range(ymaxdat, ystrelm, yendelm, y_axis, y_low, y_high, y_first, y_last);
}

}  // namespace

// X is a distance in widths and must not be negative, since it becomes a table index; callers pass
// an absolute value or check it first. Every mode except 0 and 1 is evaluated with exp.
float ma_gaussian_value(float x, int mode) {
  if (mode == 0 || mode == 1) {
    // Without this return look_up would serve its last entry for all larger distances and leave a
    // constant 3.7e-6 under the far tails.
    if (x >= 5.0f) return 0.0f;
    return look_up(gaussian_table(), x * 50.0f, mode);
  }
  return static_cast<float>(std::exp(-0.5 * double{x} * x));
}

// Uses the same 6-width limit as MA_2DPOLARGAU, so for equal arguments the box agrees with the one
// that routine fills. Radius, azimuth and inner radius are computed on the way and dropped. The
// arguments are not checked here.
void ma_polar_gaussian_box(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                           int yendelm, const float* x_axis, const float* y_axis, float x_peak,
                           float y_peak, float x_centre, float y_centre, float sigma_r,
                           float sigma_theta, float n, int& x_first, int& x_last, int& y_first,
                           int& y_last) {
  float r = 0.0f, theta0 = 0.0f;
  double inner = 0.0;
  polar_box(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, x_peak, y_peak,
            x_centre, y_centre, sigma_r, sigma_theta, std::min(n, 6.0f), r, theta0, inner,
            x_first, x_last, y_first, y_last);
}

bool ma_bad_shape_region(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                         int yendelm, int& status, const char* position) {
  // The first failing check decides the code. Start limits below 1 pass, because element_range
  // later raises the first element to at least 1.
  int code = 0;
  if (xmaxdat < 1)
    code = 1;
  else if (ymaxdat < 1)
    code = 2;
  else if (xendelm < xstrelm || xendelm > xmaxdat)
    code = 5;
  else if (yendelm < ystrelm || yendelm > ymaxdat)
    code = 6;
  if (code == 0) return false;
  st_set(status, kMaBase + code, position);
  return true;
}

float MA_GAUSSIAN(float x, int mode, int& status) {
  constexpr const char* kPos = "Function Ma_gaussian V0.2";
  if (st_bad_entry(status, kPos)) return -1.0f;
  // Written as a negated comparison so that a NaN is refused too. The -1.0 returned on a fault
  // cannot be mistaken for a result, as the Gaussian is never negative.
  if (!(x >= 0.0f)) {
    st_set(status, kMaBase + 21, kPos);
    return -1.0f;
  }
  // Mode 2 is accepted by this function but not by the array routines; ma_gaussian_value evaluates
  // it exactly as it does mode 9.
  if (!valid_mode(mode) && mode != 2) {
    st_set(status, kMaBase + 17, kPos);
    return -1.0f;
  }
  return ma_gaussian_value(x, mode);
}

void MA_1DGAUSSIAN(int maxdat, int first, int last, float h, float c, float sigma, float n,
                   int mode, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DGAUSSIAN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_row(maxdat, first, last, status, kPos)) return;
  if (!(sigma > 0.0f) || !(n > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  if (!valid_mode(mode)) return st_set(status, kMaBase + 17, kPos);
  const double reach = double{n} * sigma;
  // The window is rounded outwards to whole elements: C = 10, SIGMA = 1 and N = 3 give elements 7
  // to 14. There is no further test against N in the loop, so an element just outside the cut,
  // such as 7 with its centre at 6.5, still receives its value.
  const int lo = std::max({first, 1, truncated_within(std::trunc(c - reach), 0, last + 1)});
  const int hi = std::min(last, truncated_within(std::trunc(c + reach) + 1.0, 0, last + 1));
  for (int i = lo; i <= hi; ++i) {
    // The centre of element i lies at pixel coordinate i - 0.5, which is the coordinate C is
    // measured in. In modes 0 and 1 nothing is added from 5 widths on, however large N is.
    const float u = std::fabs((static_cast<float>(i) - 0.5f) - c) / sigma;
    array[i - 1] += h * ma_gaussian_value(u, mode);
  }
}

void MA_1DLORENTZIAN(int maxdat, int first, int last, float h, float c, float w, int mode,
                     float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DLORENTZIAN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_row(maxdat, first, last, status, kPos)) return;
  if (!(w > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  if (!valid_mode(mode)) return st_set(status, kMaBase + 17, kPos);
  const auto& table = lorentzian_table();
  for (int i = std::max(first, 1); i <= last; ++i) {
    const float d = (static_cast<float>(i) - 0.5f) - c;
    // Mode 9 evaluates the whole range without a cut. The table modes stop at 15 half-widths,
    // where the profile is still 1/226 of H, so the two differ in the far wings.
    if (mode == 9) {
      array[i - 1] += h * w * w / (d * d + w * w);
    } else {
      const float t = std::fabs(d) / w;
      if (t < 15.0f) array[i - 1] += h * look_up(table, t * 50.0f, mode);
    }
  }
}

void MA_1DVOIGTIAN(int maxdat, int first, int last, float h, float c, float sigma, float w,
                   float /*spare*/, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DVOIGTIAN V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_row(maxdat, first, last, status, kPos)) return;
  if (!(sigma >= 0.0f) || !(w >= 0.0f)) return st_set(status, kMaBase + 21, kPos);
  // A vanishing width would end in a division by zero or a needless evaluation, so the pure
  // profile is used, interpolated from its table and with that table's cut. When both widths
  // vanish this branch is taken, and for W = 0 the Lorentzian routine sets code 21 under its own
  // position.
  if (sigma < 1.0e-10f) return MA_1DLORENTZIAN(maxdat, first, last, h, c, w, 1, array, status);
  if (w < 1.0e-10f) return MA_1DGAUSSIAN(maxdat, first, last, h, c, sigma, 5.0f, 1, array, status);
  const double s = std::numbers::sqrt2 * sigma;
  const double y = w / s;
  double re = 0.0, im = 0.0;
  // The real part of the complex error function along x has the Voigt shape. Its value at x = 0 is
  // the peak, so dividing H by it makes the profile reach exactly H at C.
  MA_WERF(0.0, y, re, im, status);
  const double scale = h / re;
  for (int i = std::max(first, 1); i <= last; ++i) {
    const double x = ((i - 0.5) - c) / s;
    MA_WERF(x, y, re, im, status);
    array[i - 1] += static_cast<float>(scale * re);
  }
}

void MA_1DEXPDECAY(int maxdat, int first, int last, float h, float x0, float t, float /*spare*/,
                   float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DEXPDECAY V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_row(maxdat, first, last, status, kPos)) return;
  if (!(t > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  // The factor is ln 2, which makes T a half-life: H at X0, H/2 at X0 + T. There is no cut at X0,
  // so elements before it get more than H, for example 2H at X0 - T.
  for (int i = std::max(first, 1); i <= last; ++i)
    array[i - 1] += h * std::exp(-0.6931472f * ((static_cast<float>(i) - 0.5f) - x0) / t);
}

void MA_1DSINUSOIDAL(int maxdat, int first, int last, float h, float x0, float p, float /*spare*/,
                     float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_1DSINUSOIDAL V0.1";
  if (st_bad_entry(status, kPos)) return;
  if (bad_row(maxdat, first, last, status, kPos)) return;
  if (!(p > 0.0f)) return st_set(status, kMaBase + 21, kPos);
  // The wave has its crest at X0 and period P: with X0 = 0.5 and P = 8, element 1 gains H and
  // element 5 gains -H.
  for (int i = std::max(first, 1); i <= last; ++i)
    array[i - 1] += h * std::cos(2.0f * kPi * ((static_cast<float>(i) - 0.5f) - x0) / p);
}

void MA_2DGAUSSIAN(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float h, float x_centre,
                   float y_centre, float sigma1, float sigma2, float angle, float n, int mode,
                   float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DGAUSSIAN V0.3";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_shape_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;
  if (!(sigma1 > 0.0f) || !(sigma2 > 0.0f) || !(n > 0.0f))
    return st_set(status, kMaBase + 21, kPos);
  if (!valid_mode(mode)) return st_set(status, kMaBase + 17, kPos);
  // The larger width sets the half side of the box in both directions, because ANGLE can turn the
  // longer axis towards either one. The cut at N widths is applied per element in
  // ma_add_gaussian_block.
  const double reach = double{std::max(sigma1, sigma2)} * n;
  int x_first, x_last, y_first, y_last;
  element_range(xmaxdat, xstrelm, xendelm, x_axis, x_centre - reach, x_centre + reach, x_first,
                x_last);
  element_range(ymaxdat, ystrelm, yendelm, y_axis, y_centre - reach, y_centre + reach, y_first,
                y_last);
  ma_add_gaussian_block(xmaxdat, x_axis, y_axis, x_first, x_last, y_first, y_last, h, x_centre,
                        y_centre, sigma1, sigma2, angle, n, mode, array);
}

// Does no checking of its own: the element ranges must lie inside the array and both widths must
// be positive. An empty range adds nothing.
void ma_add_gaussian_block(int xmaxdat, const float* x_coord, const float* y_coord, int x_first,
                           int x_last, int y_first, int y_last, float h, float x_centre,
                           float y_centre, float sigma1, float sigma2, float angle, float n,
                           int mode, float* array) {
  const float c = std::cos(angle), s = std::sin(angle);
  for (int y = y_first; y <= y_last; ++y) {
    const float dy = y_coord[y - 1] - y_centre;
    for (int x = x_first; x <= x_last; ++x) {
      const float dx = x_coord[x - 1] - x_centre;
      // U and V are the distances along the two axes of the Gaussian, turned by ANGLE in radians.
      // At angle 0, SIGMA1 acts along x; at pi/2 it acts along y.
      const float u = std::fabs(c * dx + s * dy) / sigma1;
      const float v = std::fabs(-s * dx + c * dy) / sigma2;
      // The cut is a rectangle in the turned axes, not an ellipse: a point with u = v = N is still
      // included.
      if (std::max(u, v) <= n)
        array[ma_index(x, y, xmaxdat)] +=
            h * ma_gaussian_value(u, mode) * ma_gaussian_value(v, mode);
    }
  }
}

void MA_2DPOLARGAU(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* x_axis, const float* y_axis, float h, float x_peak, float y_peak,
                   float x_centre, float y_centre, float sigma_r, float sigma_theta, float n,
                   int mode, float* array, int& status) {
  constexpr const char* kPos = "Subroutine MA_2DPOLARGAU V0.2";
  if (st_bad_entry(status, kPos)) return;
  if (ma_bad_shape_region(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, status, kPos))
    return;
  if (!(sigma_r >= 0.0f) || !(sigma_theta >= 0.0f)) return st_set(status, kMaBase + 21, kPos);
  if (!valid_mode(mode)) return st_set(status, kMaBase + 17, kPos);
  // A zero width is accepted as a feature without extent: the routine returns with STATUS
  // unchanged, before the widths are used as divisors.
  if (sigma_r == 0.0f || sigma_theta == 0.0f) return;
  const float cut = std::min(n, 6.0f);
  float r = 0.0f, theta0 = 0.0f;
  double inner = 0.0;
  int x_first, x_last, y_first, y_last;
  polar_box(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, x_axis, y_axis, x_peak, y_peak,
            x_centre, y_centre, sigma_r, sigma_theta, cut, r, theta0, inner, x_first, x_last,
            y_first, y_last);
  if (x_first > x_last || y_first > y_last) return;

  // Blocks add to the array, so the calls below must not overlap, or shared elements would be
  // counted twice.
  const auto block = [&](int x0, int y0, int x1, int y1) {
    if (x0 <= x1 && y0 <= y1)
      MA_2GPGCL(xmaxdat, ymaxdat, x_axis, y_axis, x0, y0, x1, y1, h, r, theta0, x_centre, y_centre,
                sigma_r, sigma_theta, cut, mode, array, status);
  };

  // The square inscribed in the inner circle holds no pixel of the feature:
  // the pixels lying wholly inside it (clipped to the box) are skipped.
  int hx0 = 0, hx1 = -1, hy0 = 0, hy1 = -1;
  // A hole exists only when the inner radius is positive. Otherwise the limits keep their empty
  // start values, the size test below fails and the whole box is filled.
  if (inner > 0.0) {
    // Half the side of a square inscribed in a circle is the radius divided by the square root of
    // 2.
    const double half = inner * 0.7071067;
    int status2 = kStatusGood;
    float px0 = 0, px1 = 0, py0 = 0, py1 = 0;
    MA_DC2PIXC(xmaxdat, xendelm, x_axis, static_cast<float>(x_centre - half), px0, status2);
    MA_DC2PIXC(xmaxdat, xendelm, x_axis, static_cast<float>(x_centre + half), px1, status2);
    MA_DC2PIXC(ymaxdat, yendelm, y_axis, static_cast<float>(y_centre - half), py0, status2);
    MA_DC2PIXC(ymaxdat, yendelm, y_axis, static_cast<float>(y_centre + half), py1, status2);
    // Only whole pixels may be skipped. A lower edge at 3.4 cuts through element 4, so the hole
    // starts at 5 = 3 + 2; an upper edge at 9.7 cuts through element 10, so it ends at 9.
    hx0 = std::max(x_first, static_cast<int>(px0) + 2);
    hx1 = std::min(x_last, static_cast<int>(px1));
    hy0 = std::max(y_first, static_cast<int>(py0) + 2);
    hy1 = std::min(y_last, static_cast<int>(py1));
  }
  // The hole must be at least two elements wide and high to be cut out. The strips below and above
  // run the full width of the box, while those at the sides cover only the rows of the hole, so
  // each element outside it is visited once.
  if (hx1 - hx0 >= 1 && hy1 - hy0 >= 1) {
    block(x_first, y_first, x_last, hy0 - 1);  // below the hole
    block(x_first, hy0, hx0 - 1, hy1);         // left of it
    block(hx1 + 1, hy0, x_last, hy1);          // right of it
    block(x_first, hy1 + 1, x_last, y_last);   // above it
  } else {
    block(x_first, y_first, x_last, y_last);
  }
}

// Relies on its caller for valid ranges and non-zero widths; neither is checked here.
void MA_2GPGCL(int xmaxdat, int /*ymaxdat*/, const float* x_axis, const float* y_axis, int x_first,
               int y_first, int x_last, int y_last, float h, float r, float theta0, float x_centre,
               float y_centre, float sigma_r, float sigma_theta, float n, int mode, float* array,
               int& /*status*/) {
  const auto& table = polar_table();
  const float limit = n * n;
  for (int y = y_first; y <= y_last; ++y) {
    const float dy = y_axis[y - 1] - y_centre;
    for (int x = x_first; x <= x_last; ++x) {
      const float dx = x_axis[x - 1] - x_centre;
      const float radius = std::sqrt(dx * dx + dy * dy);
      const float theta = radius > 0.0f ? std::atan2(dy, dx) : 0.0f;
      // THETA lies in -pi..pi and THETA0 in 0..2 pi, so one turn is enough to bring the difference
      // to the short way round. For THETA = -3.0 and THETA0 = 3.0 it goes from -6.0 to 0.283.
      float dtheta = theta - theta0;
      if (dtheta > kPi)
        dtheta -= kTwoPi;
      else if (dtheta < -kPi)
        dtheta += kTwoPi;
      const float er = (radius - r) / sigma_r, et = dtheta / sigma_theta;
      const float d2 = er * er + et * et;
      if (d2 <= limit) {
        // The table has 20 steps per unit of squared distance, so d2 = 2.5 reads entry 50.
        const float e = mode == 9 ? std::exp(-d2 / 2.0f) : look_up(table, d2 * 20.0f, mode);
        array[ma_index(x, y, xmaxdat)] += h * e;
      }
    }
  }
}

void MA_WERF(double x_in, double y_in, double& re, double& im, int& /*status*/) {
  // The work is done for non-negative x and y. The sign of x is restored at the end, while a
  // negative y is treated as its absolute value.
  const double x = std::fabs(x_in), y = std::fabs(y_in);
  double h = 0.0, h2 = 0.0, lambda = 0.0;
  int capn = 0, nu = 8;
  // Near the origin the continued fraction alone converges slowly, so a shifted expansion of more
  // terms is used. S falls from 1 at the origin, giving h = 1.6, capn = 29 and nu = 30, towards 0
  // at the edge. The bound 5.33 squared is 28.4089, just under 28.41, which keeps the square root
  // real.
  if (y < 4.29 && x < 5.33) {
    const double s = (1.0 - y / 4.29) * std::sqrt(1.0 - x * x / 28.41);
    h = 1.6 * s;
    h2 = 2.0 * h;
    capn = 6 + static_cast<int>(23.0 * s);
    nu = 9 + static_cast<int>(21.0 * s);
    lambda = std::pow(h2, capn);
  }
  // LAMBDA can underflow to zero close to the edge of the region even though h is positive; the
  // sum would then be lost, so the continued fraction result is taken.
  const bool continued_fraction_only = h == 0.0 || lambda == 0.0;
  double r1 = 0.0, r2 = 0.0, s1 = 0.0, s2 = 0.0;
  // The recurrence runs backwards from term nu to 0, and r1 and r2 end as the continued fraction's
  // value.
  for (int k = nu; k >= 0; --k) {
    const double t1 = y + h + (k + 1) * r1;
    const double t2 = x - (k + 1) * r2;
    const double c = 0.5 / (t1 * t1 + t2 * t2);
    r1 = c * t1;
    r2 = c * t2;
    if (h > 0.0 && k <= capn) {
      // T keeps the old s1 for the s2 line, since s1 is overwritten first. LAMBDA starts as
      // h2^capn and loses one factor per pass, so it equals h2^k at term k.
      const double t = lambda + s1;
      s1 = r1 * t - r2 * s2;
      s2 = r2 * t + r1 * s2;
      lambda /= h2;
    }
  }
  constexpr double kTwoOverSqrtPi = 1.12837916709551;
  re = kTwoOverSqrtPi * (continued_fraction_only ? r1 : s1);
  im = kTwoOverSqrtPi * (continued_fraction_only ? r2 : s2);
  // On the real axis the real part is exactly exp(-x^2), so it replaces the approximated value.
  if (y == 0.0) re = std::exp(-x * x);
  // The real part is even in x and the imaginary part odd, so only the latter changes sign.
  if (x_in < 0.0) im = -im;
}
