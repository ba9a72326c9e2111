// Coordinates on powder rings: per azimuthal section a radial profile of the
// unmasked pixels in an annulus, the background's trend across it removed,
// and the centre of gravity of what is left.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "fio.h"
#include "internal/kyt_band_trend.h"
#include "internal/kyt_peak_fit.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_rings.h"
#include "ma.h"

namespace {

constexpr float kTwoPi = 6.283185f;

// A radial bin of a section's profile is the mean of its unmasked pixels;
// scattered masked pixels (dead pixels, a threshold mask over hot ones)
// leave it unbiased.  Where masked pixels take more than this share of a
// bin, they lie along one side of it (a mask's edge, a module gap, a beam
// stop's shadow across the annulus), and its mean would stand for the
// lesser part of the section only, placed at its middle azimuth.  With 1 %
// of the pixels masked at random, a bin of 3 pixels (90 sections about a
// ring 40 pixels out) reaches this share with two of them masked, about
// once in three thousand bins.
constexpr double kMaskedBinShare = 0.5;
// A section with such bins is measured on the bins about the band's
// middle clear of them, as many either side (a mask over a ring of another
// phase beside the ring, a beam stop's edge), as a narrower band would
// be; at least this share of the bins must remain (a band searched is
// several times as wide as a sharp ring).
constexpr double kLeastBinShare = 1.0 / 3.0;
// A section's brightest pixel this many standard deviations of the
// section's other pixels above their mean, with none of its eight
// neighbours above this share of its height over that mean, is a single
// bright pixel (a hot pixel).  A ring sharper than a pixel can light one
// pixel of a narrow section alone, but it runs on into a neighbour, which
// it crosses for about half a pixel or more.
constexpr double kBrightSpreads = 8.0;
constexpr double kBrightNeighbourShare = 0.25;
// A section's brightest pixel this many times the ring's own level there
// above the section's mean, the level being the same height in the
// neighbouring sections (a ring is even over a few sections, a zinger or
// a hot pixel lies in one), and lying in a small cluster: the pixels
// about it (eight-connected) standing above kClusterGrowth times that
// level, and above kBrightNeighbourShare of its own height, number no more
// than kMostClusterPixels, off the ring (its brightest pixel farther from
// the peak of the sections' median profile than half that peak's width at
// half height and a bin: a bright spot on the ring is a grain's, and
// places the ring).  A ring runs on from section to section; such a
// cluster is a zinger's (a cosmic ray's) or a hot pixel's, and rules the
// section's profile: the section gives no coordinate.
constexpr double kClusterLevels = 2.5;
constexpr double kClusterGrowth = 1.5;
constexpr int kMostClusterPixels = 9;
// Another peak in a section's band, apart from the ring's own (another
// phase's ring beside it): a maximum of the profile (smoothed over three
// bins) that stands this many of the smoothed profile's noise above the
// lowest point between it and the ring's peak, at least kOtherPeakShare
// of the ring's peak high, and from which the profile falls to
// kValleyShare of its height or below on the way to the ring's peak.  The
// ring's peak is the one nearest the band's middle (the ring clicked on,
// or predicted); the profile is cut back to the bins about it clear of the
// other peaks' valleys, as many either side.
constexpr double kPeakSpreads = 5.0;
constexpr double kOtherPeakShare = 0.1;
constexpr double kValleyShare = 0.5;
// A weaker peak where the background's trend reads the band's ends (the
// bins kyt_internal::band_trend fits each end's slope over): a maximum of
// the smoothed profile there standing above the valley between it and the
// ring's peak, or an end bin, or the trend's reading of that end, standing
// above the line through the bins before it short of the ring's own flank
// (the top or the near flank of a ring at the band's end; the straight run
// a trend spoilt by the ring itself leaves there stands on that line, and
// the flank of a ring far off, or a steep fall, bends slowly), by
// kPeakSpreads of the noise and by this share of the ring's peak over that
// valley.  Such a peak (another phase's ring, a harmonic's) lifts the
// trend at its end and pulls the ring's centre of gravity, which can leave
// the ring no coordinate in any section.  In a band placed by hand about a
// ring the user clicked, as wide as the ring's search allows, where a
// quarter of the sections or more show such a peak by an end, that end is
// cut off every section's profile, at the valley as of another peak's (at
// the one between the end bin and the ring's peak where a section does
// not show it); in a band about a ring predicted it is left in, since
// there the flank of a broad neighbour the prediction leaves out (a file
// lacking the image's rings) would cut the ring's own peak short.  Either
// way it is counted in the census, so that a refusal of the ring can name
// it instead of the calibrant.
constexpr double kEndPeakShare = 0.01;

// The argument checks both routines share (codes 1, 2, 5, 6, 17, 21, 22).
// Returns the code, 0 when all is well.
int ring_argument_code(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                       int yendelm, int maxc, int sections, float x_pixel_size,
                       float y_pixel_size) {
  if (xmaxdat < 1 || maxc < 5) return 1;
  if (ymaxdat < 1) return 2;
  if (xstrelm < 1 || xendelm > xmaxdat || xendelm < xstrelm) return 5;
  if (ystrelm < 1 || yendelm > ymaxdat || yendelm < ystrelm) return 6;
  if (sections < 4 || sections > maxc) return 17;
  if (!(x_pixel_size > 0.0f)) return 21;
  if (!(y_pixel_size > 0.0f)) return 22;
  return 0;
}

}  // namespace

// A fit whose neighbours' heights start at zero can crawl along a valley
// of the squares (a band not much wider than a broad ring, a neighbour's
// flank) for a hundred steps or more before it reaches its minimum; one
// that has not reached it by this many is not a fit to stand by.
constexpr int kPeakFitSteps = 500;

bool kyt_internal::fit_peak(const double* v, const double* xs, int nb, double unit,
                            double start, const std::vector<double>& offsets,
                            double& refined) {
  const int k = static_cast<int>(offsets.size());
  const int np = 5 + k;
  if (nb < np + 3) return false;
  const double lo = xs[1] - 0.5 * unit;
  const double hi = xs[nb] + 0.5 * unit;
  const double half = 0.5 * (hi - lo);
  auto x_of = [xs](int b) { return xs[b]; };
  // Start: the centre of gravity, the height of the bin nearest it, the
  // width from the second moment.
  double moment = 0.0, weight = 0.0, height = 0.0, nearest = 1.0e300;
  for (int b = 1; b <= nb; ++b) {
    const double x = x_of(b) - start;
    if (v[b] > 0.0) {
      moment += x * x * v[b];
      weight += v[b];
    }
    if (std::fabs(x) < nearest) {
      nearest = std::fabs(x);
      height = v[b];
    }
  }
  if (!(weight > 0.0) || !(height > 0.0)) return false;
  std::vector<double> p(static_cast<std::size_t>(np), 0.0);
  p[0] = height;
  p[1] = start;
  p[2] = std::clamp(std::sqrt(moment / weight), 0.5 * unit, half);
  std::vector<double> jac(static_cast<std::size_t>(nb * np)), normal(static_cast<std::size_t>(np * np)),
      step(static_cast<std::size_t>(np));
  auto residuals = [&](const std::vector<double>& q, std::vector<double>* j) {
    double squares = 0.0;
    const double s2 = q[2] * q[2];
    for (int b = 1; b <= nb; ++b) {
      const double x = x_of(b);
      double model = q[3] + q[4] * x / half;
      double d_centre = 0.0, d_width = 0.0;
      for (int n = -1; n < k; ++n) {
        const double a = n < 0 ? q[0] : q[static_cast<std::size_t>(5 + n)];
        const double u = x - q[1] - (n < 0 ? 0.0 : offsets[static_cast<std::size_t>(n)]);
        const double g = std::exp(-0.5 * u * u / s2);
        model += a * g;
        d_centre += a * g * u / s2;
        d_width += a * g * u * u / (s2 * q[2]);
        if (j != nullptr) (*j)[static_cast<std::size_t>((b - 1) * np + (n < 0 ? 0 : 5 + n))] = g;
      }
      if (j != nullptr) {
        double* row = j->data() + (b - 1) * np;
        row[1] = d_centre;
        row[2] = d_width;
        row[3] = 1.0;
        row[4] = x / half;
      }
      const double r = v[b] - model;
      squares += r * r;
    }
    return squares;
  };
  // Solves the damped normal equations in place; false when singular.
  auto solve = [np](std::vector<double> a, std::vector<double>& rhs) {
    for (int c = 0; c < np; ++c) {
      int pivot = c;
      for (int r = c + 1; r < np; ++r)
        if (std::fabs(a[static_cast<std::size_t>(r * np + c)]) >
            std::fabs(a[static_cast<std::size_t>(pivot * np + c)]))
          pivot = r;
      const double top = a[static_cast<std::size_t>(pivot * np + c)];
      if (!(std::fabs(top) > 0.0)) return false;
      for (int i = 0; i < np; ++i)
        std::swap(a[static_cast<std::size_t>(c * np + i)], a[static_cast<std::size_t>(pivot * np + i)]);
      std::swap(rhs[static_cast<std::size_t>(c)], rhs[static_cast<std::size_t>(pivot)]);
      for (int r = 0; r < np; ++r) {
        if (r == c) continue;
        const double f = a[static_cast<std::size_t>(r * np + c)] / a[static_cast<std::size_t>(c * np + c)];
        if (f == 0.0) continue;
        for (int i = c; i < np; ++i)
          a[static_cast<std::size_t>(r * np + i)] -= f * a[static_cast<std::size_t>(c * np + i)];
        rhs[static_cast<std::size_t>(r)] -= f * rhs[static_cast<std::size_t>(c)];
      }
    }
    for (int c = 0; c < np; ++c) rhs[static_cast<std::size_t>(c)] /= a[static_cast<std::size_t>(c * np + c)];
    return true;
  };
  double squares = residuals(p, &jac);
  double lambda = 1.0e-3;
  bool converged = false;
  for (int iteration = 0; iteration < kPeakFitSteps && !converged; ++iteration) {
    std::fill(normal.begin(), normal.end(), 0.0);
    std::fill(step.begin(), step.end(), 0.0);
    for (int b = 1; b <= nb; ++b) {
      const double* row = jac.data() + (b - 1) * np;
      // The residual of bin b at P, from the model the Jacobian was made at.
      double model = p[3] + p[4] * x_of(b) / half;
      for (int n = -1; n < k; ++n) {
        const double a = n < 0 ? p[0] : p[static_cast<std::size_t>(5 + n)];
        model += a * row[n < 0 ? 0 : 5 + n];
      }
      const double r = v[b] - model;
      for (int i = 0; i < np; ++i) {
        step[static_cast<std::size_t>(i)] += row[i] * r;
        for (int j = 0; j < np; ++j) normal[static_cast<std::size_t>(i * np + j)] += row[i] * row[j];
      }
    }
    bool improved = false;
    for (int attempt = 0; attempt < 12 && !improved; ++attempt) {
      std::vector<double> damped = normal, delta_p = step;
      for (int i = 0; i < np; ++i) damped[static_cast<std::size_t>(i * np + i)] *= 1.0 + lambda;
      if (!solve(damped, delta_p)) return false;
      std::vector<double> trial = p;
      for (int i = 0; i < np; ++i) trial[static_cast<std::size_t>(i)] += delta_p[static_cast<std::size_t>(i)];
      if (!(trial[2] > 0.05 * unit)) {
        lambda *= 10.0;
        continue;
      }
      const double trial_squares = residuals(trial, nullptr);
      if (trial_squares <= squares) {
        // Converged only once the squares stop falling as well: the centre
        // can stand still for a step while a neighbour's height is still
        // on its way up from zero.
        converged = std::fabs(delta_p[1]) < 1.0e-5 * unit &&
                    squares - trial_squares <= 1.0e-9 * squares;
        p = trial;
        squares = residuals(p, &jac);
        lambda = std::max(lambda * 0.1, 1.0e-9);
        improved = true;
      } else {
        lambda *= 10.0;
      }
    }
    if (!improved) converged = true;  // no step lowers the squares: at the minimum
  }
  if (!converged) return false;
  if (!std::isfinite(p[1]) || p[1] < lo || p[1] > hi || !(p[0] > 0.0) || !(p[2] < 2.0 * half))
    return false;
  // The height's standard error from the curvature of the squares.
  std::fill(normal.begin(), normal.end(), 0.0);
  for (int b = 1; b <= nb; ++b) {
    const double* row = jac.data() + (b - 1) * np;
    for (int i = 0; i < np; ++i)
      for (int j = 0; j < np; ++j) normal[static_cast<std::size_t>(i * np + j)] += row[i] * row[j];
  }
  std::vector<double> first(static_cast<std::size_t>(np), 0.0);
  first[0] = 1.0;
  if (!solve(normal, first)) return false;
  const double variance = squares / (nb - np) * first[0];
  if (variance > 0.0 && p[0] * p[0] < 25.0 * variance) return false;
  refined = p[1];
  return true;
}

namespace {

using kyt_internal::fit_peak;

// What the profile fit needs to see a section's profile in 2-theta: the
// sample distance (metres) and tilt (radians) of the prediction, and the
// polarisation factor to divide out, when there is one.
struct SectionGeometry {
  double distance = 0.0;
  double rotation = 0.0;
  double angle = 0.0;
  double tan_two_theta = 0.0;  // of the ring predicted
  bool polarised = false;
  double polarisation = 0.0;
};

// One section's line from the beam centre at AZIMUTH under GEOMETRY: the
// 2-theta of the point R out along it, the relative intensity a ring of
// even strength in 2-theta has there (the solid angle of a small area of
// the detector, 1 / L^3 for a point L from the sample, times the
// polarisation factor when it is set), and the way back from a 2-theta to
// its radius.
class SectionLine {
 public:
  SectionLine(const SectionGeometry& g, double azimuth)
      : g_(g), azimuth_(azimuth), c_(std::cos(azimuth - g.rotation)),
        s_(std::sin(azimuth - g.rotation)), cos_tilt_(std::cos(g.angle)),
        sin_tilt_(std::sin(g.angle)), cos_twice_(std::cos(2.0 * azimuth)) {}
  double two_theta(double r) const {
    const double u = r * c_, v = r * s_;
    return std::atan2(std::sqrt(u * u * cos_tilt_ * cos_tilt_ + v * v),
                      g_.distance + u * sin_tilt_);
  }
  double intensity(double r) const {
    const double d = g_.distance;
    const double l2 = r * r + d * d + 2.0 * d * r * c_ * sin_tilt_;
    double f = 1.0 / (l2 * std::sqrt(l2));
    if (g_.polarised) {
      const double c2 = std::cos(two_theta(r)) * std::cos(two_theta(r));
      f *= 0.5 * ((1.0 + c2) - g_.polarisation * cos_twice_ * (1.0 - c2));
    }
    return f;
  }
  // 0.0 when the cone of that angle does not meet the detector here.
  double radius(double two_theta) const {
    if (!(two_theta > 0.0) || !(two_theta < 0.5 * M_PI)) return 0.0;
    const double t = std::tan(two_theta);
    return g_.distance * t * kyt_ring_scale(azimuth_, g_.rotation, g_.angle, t);
  }

 private:
  SectionGeometry g_;
  double azimuth_, c_, s_, cos_tilt_, sin_tilt_, cos_twice_;
};

// The lower convex hull of VALUE(B), B = 1 .. NB, into UNDER[1 .. NB]: the
// highest curve bending upwards that no bin lies below.  Under the median
// profile of a ring's sections (noise much reduced, zingers gone) it is
// the background's trend under the rings, falling steeply from the beam
// stop or flat, whatever other rings stand over the band's ends.
template <typename Value>
void lower_hull(Value value, int nb, double* under) {
  std::vector<int> corners;
  corners.reserve(static_cast<std::size_t>(nb));
  for (int b = 1; b <= nb; ++b) {
    // Drop the last corner while it lies on or above the line from the one
    // before it to B.
    while (corners.size() >= 2) {
      const int p = corners[corners.size() - 2], q = corners.back();
      if ((value(q) - value(p)) * (b - p) < (value(b) - value(p)) * (q - p)) break;
      corners.pop_back();
    }
    corners.push_back(b);
  }
  for (std::size_t k = 0; k + 1 < corners.size(); ++k) {
    const int p = corners[k], q = corners[k + 1];
    for (int b = p; b <= q; ++b)
      under[b] = value(p) + (value(q) - value(p)) * (b - p) / (q - p);
  }
  if (corners.size() == 1) under[corners[0]] = value(corners[0]);
}

// The profile analysis of one ring.  BANDS, when not empty, gives the
// middle of the annulus for each section (the ring followed round a tilted
// detector; 0.0 for a section the ring cannot reach); otherwise every
// section's annulus lies about RADIUS.  HAND_PLACED: the annulus lies
// about a ring the user clicked (see kEndPeakShare).  A failed allocation comes back as
// the status alone: the rings are measured side by side, so the caller
// records the position once they are done.
void measure_ring(int xmaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                  const float* data, const std::uint8_t* mask, float x_pixel_size,
                  float y_pixel_size, float x_beam, float y_beam, float radius, float half_width,
                  const std::vector<double>& bands, int sections, bool integrated,
                  int profile_dim, int num_bins, float* sums, float* weights, int& number,
                  float* x, float* y, float* w, float* a, int& status,
                  const std::vector<std::vector<double>>* fit_with = nullptr,
                  const SectionGeometry* geometry = nullptr, KytRingCensus* census = nullptr,
                  bool hand_placed = false) {
  const double px = x_pixel_size;
  const double py = y_pixel_size;
  const double xc = x_beam;
  const double yc = y_beam;
  const int nb = num_bins;
  const double section_width = static_cast<double>(kTwoPi) / sections;

  std::vector<int> counted;
  std::vector<char> usable;
  std::vector<double> r_ins, deltas, r_in2s, r_out2s;
  // Per section: the weights masked pixels would have given each bin, the
  // first and last bin of its profile, and the moments and the brightest
  // of its pixels' values.
  std::vector<float> masked_weights;
  std::vector<int> first_bins, last_bins;
  std::vector<double> value_sums, value_squares, brightest, brightest_radii;
  std::vector<std::size_t> brightest_pixels;
  try {
    counted.assign(static_cast<std::size_t>(sections), 0);
    usable.assign(static_cast<std::size_t>(sections), 1);
    masked_weights.assign(static_cast<std::size_t>(sections) * static_cast<std::size_t>(nb), 0.0f);
    first_bins.assign(static_cast<std::size_t>(sections), 1);
    last_bins.assign(static_cast<std::size_t>(sections), nb);
    value_sums.assign(static_cast<std::size_t>(sections), 0.0);
    value_squares.assign(static_cast<std::size_t>(sections), 0.0);
    brightest.assign(static_cast<std::size_t>(sections), -1.0e300);
    brightest_pixels.assign(static_cast<std::size_t>(sections), 0);
    brightest_radii.assign(static_cast<std::size_t>(sections), 0.0);
    r_ins.resize(static_cast<std::size_t>(sections));
    deltas.resize(static_cast<std::size_t>(sections));
    r_in2s.resize(static_cast<std::size_t>(sections));
    r_out2s.resize(static_cast<std::size_t>(sections));
  } catch (const std::bad_alloc&) {
    status = kIoBase + kCodeNoMemory;
    return;
  }
  // Each section's annulus; the box takes in all of them.
  double r_out_max = -1.0e300, r_in_min = 1.0e300;
  double r_in2_min = 1.0e300, r_out2_max = -1.0e300;
  for (std::size_t s = 0; s < static_cast<std::size_t>(sections); ++s) {
    const double middle = bands.empty() ? static_cast<double>(radius) : bands[s];
    if (!bands.empty() && !(middle > 0.0)) {
      usable[s] = 0;
      r_ins[s] = 1.0;
      deltas[s] = 1.0;
      r_in2s[s] = 1.0e300;
      r_out2s[s] = -1.0;
      continue;
    }
    const double r_in = middle - half_width;
    const double r_out = middle + half_width;
    r_ins[s] = r_in;
    deltas[s] = (r_out - r_in) / nb;
    r_in2s[s] = r_in * r_in;
    r_out2s[s] = r_out * r_out;
    r_out_max = std::max(r_out_max, r_out);
    r_in_min = std::min(r_in_min, r_in);
    r_in2_min = std::min(r_in2_min, r_in2s[s]);
    r_out2_max = std::max(r_out2_max, r_out2s[s]);
  }
  number = 0;
  if (census != nullptr) *census = KytRingCensus{sections, 0, 0, 0};
  if (r_out2_max < 0.0) return;

  // With the peak fit along a ring predicted round a tilted detector, each
  // pixel is taken at the radius the predicted ring family gives it at its
  // section's middle azimuth: its radius times the ring's scale there over
  // the scale at its own azimuth.  The ring's radius changes across a
  // section; a section the image cuts holds pixels of one side of it only,
  // and their profile, placed at the middle azimuth, would lie off the ring
  // by as much as the radius changes over half a section.  MIDDLE_SCALES
  // holds each section's scale; the box searched reaches out by the
  // largest ratio of a section's scale to its edges' (at most 1.5).
  const bool follow = fit_with != nullptr && geometry != nullptr && !integrated &&
                      geometry->angle != 0.0 && geometry->tan_two_theta > 0.0;
  std::vector<double> middle_scales;
  double reach = 1.0;
  if (follow) {
    try {
      middle_scales.resize(static_cast<std::size_t>(sections));
    } catch (const std::bad_alloc&) {
      status = kIoBase + kCodeNoMemory;
      return;
    }
    for (std::size_t s = 0; s < static_cast<std::size_t>(sections); ++s) {
      const double from = static_cast<double>(s) * section_width;
      middle_scales[s] = kyt_ring_scale(from + 0.5 * section_width, geometry->rotation,
                                        geometry->angle, geometry->tan_two_theta);
      if (!(middle_scales[s] > 0.0) || !usable[s]) continue;
      for (const double edge : {from, from + section_width}) {
        const double scale =
            kyt_ring_scale(edge, geometry->rotation, geometry->angle, geometry->tan_two_theta);
        if (scale > 0.0)
          reach = std::max({reach, scale / middle_scales[s], middle_scales[s] / scale});
      }
    }
    // A section so wide, or a ring so near the edge of the cone, that its
    // pixels' radii change by more than half is not followed that far.
    reach = std::min(reach, 1.5);
    r_out_max *= reach;
    if (r_in_min > 0.0) r_in_min /= reach;
    r_in2_min /= reach * reach;
    r_out2_max = r_out_max * r_out_max;
  }

  // Box around the outer circle, and the square inside the inner circle
  // (one pixel margin) that holds no annulus pixel.
  const int x1 = std::max(xstrelm, kyt_trunc((xc - r_out_max) / px));
  const int x2 = std::min(xendelm, kyt_trunc((xc + r_out_max) / px) + 1);
  const int y1 = std::max(ystrelm, kyt_trunc((yc - r_out_max) / py));
  const int y2 = std::min(yendelm, kyt_trunc((yc + r_out_max) / py) + 1);
  const int ix1 = std::max(xstrelm, kyt_trunc((xc - 0.7071 * r_in_min) / px) + 1);
  const int ix2 = std::min(xendelm, kyt_trunc((xc + 0.7071 * r_in_min) / px) - 1);
  const int iy1 = std::max(ystrelm, kyt_trunc((yc - 0.7071 * r_in_min) / py) + 1);
  const int iy2 = std::min(yendelm, kyt_trunc((yc + 0.7071 * r_in_min) / py) - 1);

  // Half-length of the radial segment a pixel covers: the radius of a disc
  // of the pixel's area.
  const double h = (px + py) / 2.0 * std::sqrt(1.0 / 3.1415925);

  auto at = [profile_dim](int b, int s) {
    return static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(profile_dim) +
           static_cast<std::size_t>(b - 1);
  };
  auto masked_at = [nb](int b, int s) {
    return static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(nb) +
           static_cast<std::size_t>(b - 1);
  };
  for (int s = 1; s <= sections; ++s) {
    for (int b = 1; b <= nb; ++b) {
      sums[at(b, s)] = 0.0f;
      weights[at(b, s)] = 0.0f;
    }
  }

  // The profiles are summed about the first value met, which leaves every
  // background-subtracted value as it is but keeps an even region exactly
  // even: single-precision rounding of the means would otherwise turn a
  // flat image into small false peaks.
  bool have_reference = false;
  double reference = 0.0;
  for (int iy = y1; iy <= y2; ++iy) {
    const double dy = (iy - 0.5) * py - yc;
    const bool inner_row = iy >= iy1 && iy <= iy2;
    for (int ix = x1; ix <= x2; ++ix) {
      if (inner_row && ix >= ix1 && ix <= ix2) continue;
      const double dx = (ix - 0.5) * px - xc;
      double d2 = dx * dx + dy * dy;
      if (d2 < r_in2_min || d2 > r_out2_max) continue;
      double azimuth = std::atan2(dy, dx);
      if (azimuth < 0.0) azimuth += kTwoPi;
      const int s = std::min(kyt_trunc(azimuth / section_width) + 1, sections);
      const std::size_t section = static_cast<std::size_t>(s - 1);
      double r = std::sqrt(d2);
      if (follow) {
        const double own = kyt_ring_scale(azimuth, geometry->rotation, geometry->angle,
                                          geometry->tan_two_theta);
        if (!(own > 0.0) || !(middle_scales[section] > 0.0)) continue;
        r *= middle_scales[section] / own;
        d2 = r * r;
      }
      if (d2 < r_in2s[section] || d2 > r_out2s[section]) continue;
      const std::size_t pixel = ma_index(ix, iy, xmaxdat);
      const bool masked = mask != nullptr && (mask[pixel] & 1u);
      const double r_in = r_ins[section];
      const double delta = deltas[section];
      const double segment = 2.0 * h / delta;  // segment length in bins
      const double lo = (r - r_in - h) / delta;
      const double hi = (r - r_in + h) / delta;
      const int b1 = kyt_trunc(lo) + 1;
      const int b2 = kyt_trunc(hi) + 1;
      if (!masked && !have_reference) {
        reference = data[pixel];
        have_reference = true;
      }
      const double value = masked ? 0.0 : data[pixel] - reference;
      for (int b = std::max(b1, 1); b <= std::min(b2, nb); ++b) {
        double f = 1.0;
        if (b == b1) {
          f = b1 - lo;
        } else if (b == b2) {
          f = hi - (b2 - 1);
        }
        f = std::min(f / segment, 1.0);
        if (masked) {
          // Nothing of its value: only the share of the bin it covers.
          masked_weights[masked_at(b, s)] += static_cast<float>(f);
          continue;
        }
        sums[at(b, s)] += static_cast<float>(f * value);
        weights[at(b, s)] += static_cast<float>(f);
      }
      if (masked) continue;
      ++counted[section];
      value_sums[section] += value;
      value_squares[section] += value * value;
      if (value > brightest[section]) {
        brightest[section] = value;
        brightest_pixels[section] = pixel;
        brightest_radii[section] = r;
      }
    }
  }
  // Mean profiles.  Bins that masked pixels take a large share of cut the
  // profile back to the bins about the band's middle clear of them and of
  // their neighbours, as many either side; an empty bin among those left
  // makes the section unusable.
  for (int s = 1; s <= sections; ++s) {
    const std::size_t section = static_cast<std::size_t>(s - 1);
    if (!usable[section]) continue;
    int cut = 0;
    for (int b = 1; b <= nb; ++b) {
      const double masked = masked_weights[masked_at(b, s)];
      // The bin and the next one towards the middle, which the pixels
      // across the edge still reach in part (a pixel's segment is longer
      // than a bin is wide), from one side only.
      if (masked > 0.0 && masked > kMaskedBinShare * (masked + weights[at(b, s)]))
        cut = std::max(cut, std::min(b, nb + 1 - b) + 1);
    }
    const int first = 1 + cut, last = nb - cut;
    if (cut > 0 && (last - first + 1 < kLeastBinShare * nb || last - first + 1 < 3)) {
      usable[section] = 0;
      if (census != nullptr) ++census->masked;
      continue;
    }
    first_bins[section] = first;
    last_bins[section] = last;
    for (int b = 1; b <= nb; ++b) {
      if (b < first || b > last) continue;
      if (weights[at(b, s)] <= 0.0f) {
        usable[section] = 0;
        sums[at(b, s)] = -1.7e38f;
      } else {
        sums[at(b, s)] /= weights[at(b, s)];
      }
    }
  }

  number = 0;
  // A peak needs a bin on either side of it: with fewer than 3 bins no
  // section can give a coordinate (and the background line is undefined).
  if (nb < 3) return;
  std::vector<double> v, fitted, abscissae;
  try {
    v.resize(static_cast<std::size_t>(nb) + 1);
    fitted.resize(static_cast<std::size_t>(nb) + 1);
    abscissae.resize(static_cast<std::size_t>(nb) + 1);
  } catch (const std::bad_alloc&) {
    status = kIoBase + kCodeNoMemory;
    return;
  }
  // Each section's brightest pixel above the mean of its pixels (-1 for a
  // section that gives no profile), the ring's own level in it when the
  // section holds the ring.
  std::vector<double> tops, levels, smooth, steps, inside_offsets, outside_offsets,
      beside_offsets, medians;
  std::vector<std::size_t> cluster;
  std::vector<int> peaks;
  try {
    tops.assign(static_cast<std::size_t>(sections), -1.0);
    medians.assign(static_cast<std::size_t>(nb) + 1, 0.0);
    levels.reserve(static_cast<std::size_t>(sections));
    peaks.reserve(static_cast<std::size_t>(nb));
    inside_offsets.reserve(static_cast<std::size_t>(sections));
    outside_offsets.reserve(static_cast<std::size_t>(sections));
    beside_offsets.reserve(static_cast<std::size_t>(sections));
    smooth.resize(static_cast<std::size_t>(nb) + 1);
    steps.reserve(static_cast<std::size_t>(nb));
    cluster.reserve(kMostClusterPixels + 1);
  } catch (const std::bad_alloc&) {
    status = kIoBase + kCodeNoMemory;
    return;
  }
  for (std::size_t section = 0; section < tops.size(); ++section)
    if (usable[section] && counted[section] >= 10)
      tops[section] = brightest[section] - value_sums[section] / counted[section];
  // The ring's place in the bands (a bin, counted from 0 at the inner
  // edge) and how far from it a pixel lies on the ring: the middle of the
  // bin of the median profile standing highest above the background's
  // trend under it (its lower hull), and half the run of bins about it at
  // half that height above the trend, and a bin.
  double ring_place = 0.0, ring_reach = -1.0;
  if (census != nullptr) {
    // The median profile, each bin the median over the sections (zingers
    // lie in a few sections each); a bin no section holds takes its
    // neighbour's value.
    bool any = false;
    for (int b = 1; b <= nb; ++b) {
      levels.clear();
      for (int s = 1; s <= sections; ++s) {
        const std::size_t section = static_cast<std::size_t>(s - 1);
        if (tops[section] >= 0.0 && b >= first_bins[section] && b <= last_bins[section])
          levels.push_back(sums[at(b, s)]);
      }
      if (levels.empty()) {
        medians[static_cast<std::size_t>(b)] = std::nan("");
        continue;
      }
      std::nth_element(levels.begin(), levels.begin() + static_cast<long>(levels.size() / 2),
                       levels.end());
      medians[static_cast<std::size_t>(b)] = levels[levels.size() / 2];
      any = true;
    }
    if (any) {
      for (int b = 2; b <= nb; ++b)
        if (std::isnan(medians[static_cast<std::size_t>(b)]))
          medians[static_cast<std::size_t>(b)] = medians[static_cast<std::size_t>(b - 1)];
      for (int b = nb - 1; b >= 1; --b)
        if (std::isnan(medians[static_cast<std::size_t>(b)]))
          medians[static_cast<std::size_t>(b)] = medians[static_cast<std::size_t>(b + 1)];
      // The ring's level: its bin's; the background beside it: the trend
      // there.
      std::vector<double>& under = fitted;
      lower_hull([&medians](int b) { return medians[static_cast<std::size_t>(b)]; }, nb,
                 under.data());
      const auto excess = [&](int b) {
        return medians[static_cast<std::size_t>(b)] - under[static_cast<std::size_t>(b)];
      };
      int top_bin = 1;
      for (int b = 2; b <= nb; ++b)
        if (excess(b) > excess(top_bin)) top_bin = b;
      census->level = static_cast<float>(medians[static_cast<std::size_t>(top_bin)] + reference);
      census->background =
          static_cast<float>(under[static_cast<std::size_t>(top_bin)] + reference);
      const double half = 0.5 * excess(top_bin);
      int from = top_bin, to = top_bin;
      while (from > 1 && excess(from - 1) >= half) --from;
      while (to < nb && excess(to + 1) >= half) ++to;
      ring_place = top_bin - 0.5;
      ring_reach = 0.5 * (to - from + 1) + 1.0;
    }
  }
  // Whether a small bright cluster far above the ring's own level rules
  // section S (see kClusterLevels).
  const auto ruled_by_cluster = [&](int s) {
    const std::size_t section = static_cast<std::size_t>(s - 1);
    double near[4];
    int known = 0;
    for (const int step : {-2, -1, 1, 2}) {
      const int other = ((s - 1 + step) % sections + sections) % sections;
      if (other != s - 1 && tops[static_cast<std::size_t>(other)] >= 0.0)
        near[known++] = tops[static_cast<std::size_t>(other)];
    }
    if (known < 2) return false;
    // The lower median: a zinger in one neighbour does not raise it.
    std::nth_element(near, near + (known - 1) / 2, near + known);
    const double level = near[(known - 1) / 2];
    const double top = tops[section];
    if (!(level > 0.0) || !(top > kClusterLevels * level)) return false;
    // A bright spot on the ring itself is the ring's (a grain's
    // reflection, the ring textured): it places the ring.
    if (std::fabs((brightest_radii[section] - r_ins[section]) / deltas[section] - ring_place) <=
        ring_reach)
      return false;
    // The cluster about the brightest pixel, grown no further than needed.
    const double mean = value_sums[section] / counted[section];
    const double above =
        reference + mean + std::max(kClusterGrowth * level, kBrightNeighbourShare * top);
    cluster.assign(1, brightest_pixels[section]);
    for (std::size_t next = 0; next < cluster.size(); ++next) {
      const std::size_t pixel = cluster[next];
      const int ix = static_cast<int>(pixel % static_cast<std::size_t>(xmaxdat)) + 1;
      const int iy = static_cast<int>(pixel / static_cast<std::size_t>(xmaxdat)) + 1;
      for (int jy = std::max(iy - 1, ystrelm); jy <= std::min(iy + 1, yendelm); ++jy)
        for (int jx = std::max(ix - 1, xstrelm); jx <= std::min(ix + 1, xendelm); ++jx) {
          const std::size_t neighbour = ma_index(jx, jy, xmaxdat);
          if ((mask != nullptr && (mask[neighbour] & 1u)) || !(data[neighbour] > above) ||
              std::find(cluster.begin(), cluster.end(), neighbour) != cluster.end())
            continue;
          if (static_cast<int>(cluster.size()) >= kMostClusterPixels) return false;
          cluster.push_back(neighbour);
        }
    }
    return true;
  };
  // The background's trend (kyt_internal::band_trend) under the NB bins of
  // PROFILE (the first at R_IN) taken off into V; the sums of V and of R V.
  std::vector<double> trend, values;
  try {
    trend.resize(static_cast<std::size_t>(nb) + 1);
    values.resize(static_cast<std::size_t>(nb));
  } catch (const std::bad_alloc&) {
    status = kIoBase + kCodeNoMemory;
    return;
  }
  const auto subtract = [&v, &trend, &values, reference](const float* profile, int nb,
                                                         double r_in, double delta,
                                                         double& sum_v, double& sum_rv) {
    std::copy(profile, profile + nb, values.begin());
    kyt_internal::band_trend(values.data(), nb, reference, trend.data() + 1);
    sum_v = 0.0;
    sum_rv = 0.0;
    for (int b = 1; b <= nb; ++b) {
      v[b] = profile[b - 1] - trend[static_cast<std::size_t>(b)];
      sum_v += v[b];
      sum_rv += (r_in + (b - 0.5) * delta) * v[b];
    }
  };
  // A band placed by hand is gone through twice: first only to count the
  // sections that show a weaker peak by each end (see kEndPeakShare),
  // then to measure, with that end cut off in every section where a
  // quarter of them or more show it, and in none otherwise.  A cut in the
  // sections that happen to show it alone would move the ring there only,
  // and bend it: a weak peak broader than a bin stands near the threshold
  // in many sections.
  int tried = 0, looked = 0;
  int ends_seen[2] = {0, 0};  // inner end, outer end
  bool cut_end[2] = {false, false};
  for (int pass = hand_placed && census != nullptr ? 0 : 1; pass <= 1; ++pass) {
    const bool measuring = pass == 1;
    for (int end = 0; end < 2; ++end) cut_end[end] = looked > 0 && 4 * ends_seen[end] >= looked;
    for (int s = 1; s <= sections; ++s) {
      const std::size_t section = static_cast<std::size_t>(s - 1);
      if (!usable[section] || counted[section] < 10) continue;
      if (measuring) ++tried;
      if (census != nullptr) {
        // A section a single bright pixel rules is counted once, as such,
        // and gives no coordinate where it stands far above the ring.
        bool single = false;
        // The others' mean and spread: one pixel among few cannot stand
        // more than the square root of their number of spreads above a mean
        // and spread it takes part in.
        const double others = counted[section] - 1;
        const double top = brightest[section];
        const double mean = (value_sums[section] - top) / others;
        const double spread = std::sqrt(
            std::max((value_squares[section] - top * top) / others - mean * mean, 0.0));
        if (spread > 0.0 && top - mean > kBrightSpreads * spread) {
          // Its neighbours in the image (in the region, unmasked), whether or
          // not they lie in the section.
          const std::size_t pixel = brightest_pixels[section];
          const int ix = static_cast<int>(pixel % static_cast<std::size_t>(xmaxdat)) + 1;
          const int iy = static_cast<int>(pixel / static_cast<std::size_t>(xmaxdat)) + 1;
          double neighbour = -1.0e300;
          for (int jy = std::max(iy - 1, ystrelm); jy <= std::min(iy + 1, yendelm); ++jy)
            for (int jx = std::max(ix - 1, xstrelm); jx <= std::min(ix + 1, xendelm); ++jx) {
              const std::size_t next = ma_index(jx, jy, xmaxdat);
              if (next == pixel || (mask != nullptr && (mask[next] & 1u))) continue;
              neighbour = std::max(neighbour, data[next] - reference);
            }
          single = neighbour - mean < kBrightNeighbourShare * (top - mean);
          if (single && measuring) ++census->bright;
        }
        if (ruled_by_cluster(s)) {
          if (!single && measuring) ++census->clusters;
          continue;
        }
      }
      // The profile's bins, the masked ends cut off.
      int first = first_bins[section];
      int nb = last_bins[section] - first + 1;
      const float* profile = sums + at(first, s);
      const double delta = deltas[section];
      double r_in = r_ins[section] + (first - 1) * delta;
      double sum_v = 0.0;
      double sum_rv = 0.0;
      subtract(profile, nb, r_in, delta, sum_v, sum_rv);
      if (census != nullptr && nb >= 9) {
        // Another peak apart from the ring's in the band (see
        // kOtherPeakShare): the profile is cut back to the bins about the
        // ring's peak clear of it.
        for (int b = 1; b <= nb; ++b) {
          const int from = std::max(b - 1, 1), to = std::min(b + 1, nb);
          double sum = 0.0;
          for (int i = from; i <= to; ++i) sum += v[i];
          smooth[static_cast<std::size_t>(b)] = sum / (to - from + 1);
        }
        steps.clear();
        for (int b = 1; b < nb; ++b) steps.push_back(std::fabs(v[b + 1] - v[b]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2),
                         steps.end());
        // The spread of one bin from the differences of neighbours (a
        // Gaussian's median absolute value is 0.6745 of its spread), and of
        // the mean of three.
        const double noise = steps[steps.size() / 2] / 0.6745 / std::sqrt(2.0) / std::sqrt(3.0);
        const auto at_smooth = [&smooth](int b) { return smooth[static_cast<std::size_t>(b)]; };
        int top = 1;
        for (int b = 2; b <= nb; ++b)
          if (at_smooth(b) > at_smooth(top)) top = b;
        const double least =
            std::max(kOtherPeakShare * at_smooth(top), kPeakSpreads * noise);
        peaks.clear();
        for (int b = 2; b < nb; ++b)
          if (at_smooth(b) > at_smooth(b - 1) && at_smooth(b) >= at_smooth(b + 1) &&
              at_smooth(b) >= least)
            peaks.push_back(b);
        // The lowest bin strictly between A and B.
        const auto valley = [&](int a, int b) {
          int low = std::min(a, b) + 1;
          for (int i = low + 1; i < std::max(a, b); ++i)
            if (at_smooth(i) < at_smooth(low)) low = i;
          return low;
        };
        const auto apart = [&](int a, int b) {
          if (std::abs(a - b) < 2) return false;
          const double lower = std::min(at_smooth(a), at_smooth(b));
          const double low = at_smooth(valley(a, b));
          return low <= kValleyShare * lower && lower - low >= kPeakSpreads * noise;
        };
        // Weaker peaks where the trend reads the band's ends (see
        // kEndPeakShare): a maximum of the smoothed profile there, or an end
        // bin that stands above the line through the bins before it.  How
        // far above: over the lowest point between it and bin FROM for a
        // maximum; over that line for an end bin (a straight run into the
        // end, a spoilt trend's, stands on it); below zero for neither.
        const int reach =
            std::max(nb / kyt_internal::kTrendEndShare, kyt_internal::kLeastTrendEndBins);
        const auto end_height = [&](int b, int from) {
          if (b > reach && b <= nb - reach) return -1.0;
          if (b > 1 && b < nb) {
            if (!(at_smooth(b) > at_smooth(b - 1) && at_smooth(b) >= at_smooth(b + 1))) return -1.0;
            return at_smooth(b) - at_smooth(valley(b, from));
          }
          // The line through the bins 3 to REACH + 2 from the end, short of
          // bin FROM's peak: a bin past the lowest point between the end and
          // FROM standing over it by kEndPeakShare of FROM's height is on
          // that peak's flank, which bends fast (in a narrow band the line
          // would run up it and read the ring's own rise as a peak by the
          // end).
          const int step = b == 1 ? 1 : -1;
          const int low = valley(b, from);
          const double flank =
              at_smooth(low) + kEndPeakShare * (at_smooth(from) - at_smooth(low));
          double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
          for (int k = 3; k <= reach + 2; ++k) {
            const int i = b + step * k;
            if (step * (from - i) <= 0 || (step * (i - low) > 0 && at_smooth(i) >= flank)) break;
            n += 1.0;
            sx += k;
            sy += at_smooth(i);
            sxx += static_cast<double>(k) * k;
            sxy += k * at_smooth(i);
          }
          if (n < 2.0) return -1.0;
          const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
          const double line = (sy - slope * sx) / n;  // at the end bin
          double rise = at_smooth(b) > at_smooth(b + step) ? at_smooth(b) - line : -1.0;
          // The trend's reading of this end, the mean of its three end bins
          // (see kyt_internal::band_trend), over the line at their middle: a
          // peak across the end bins lifts it though the smoothed profile,
          // which takes in fewer bins at the end, may show no top there.
          const double reading = (v[b] + v[b + step] + v[b + 2 * step]) / 3.0;
          return std::max(rise, reading - (line + slope));
        };
        if (!peaks.empty()) {
          const double middle = 0.5 * (nb + 1);
          int ring = peaks.front();
          for (const int b : peaks)
            if (std::fabs(b - middle) < std::fabs(ring - middle)) ring = b;
          // The top of the ring's own peak: its highest maximum not apart
          // from it.
          int own = ring;
          for (const int b : peaks)
            if (!apart(b, ring) && at_smooth(b) > at_smooth(own)) own = b;
          // A weaker peak by an end: it rises from its valley towards the
          // ring's peak by kEndPeakShare of the ring's peak over that valley
          // and by kPeakSpreads of the noise.
          const auto end_peak = [&](int b) {
            if (std::abs(b - own) < 2) return false;
            const double rise = end_height(b, own);
            if (rise < 0.0) return false;
            return rise >= kEndPeakShare * (at_smooth(own) - at_smooth(valley(b, own))) &&
                   rise >= kPeakSpreads * noise;
          };
          // The middles of the bands of the other rings searched in this
          // section: a peak nearer one of them than to this band is that
          // ring's, which the peak fit allows for.
          std::vector<double> predicted;
          if (fit_with != nullptr)
            for (const std::vector<double>& other : *fit_with)
              if (&other != &bands && !other.empty() && other[section] > 0.0)
                predicted.push_back(other[section]);
          const double band_middle = r_ins[section] + 0.5 * num_bins * delta;
          const auto predicted_ring = [&](int b) {
            const double r = r_in + (b - 0.5) * delta;
            for (const double m : predicted)
              if (std::fabs(r - m) < std::fabs(r - band_middle)) return true;
            return false;
          };
          // The place of a peak: the parabola through its bin and their
          // neighbours (an end bin's middle).
          const auto place = [&](int b) {
            if (b <= 1 || b >= nb) return r_in + (b - 0.5) * delta;
            const double l = at_smooth(b - 1), m = at_smooth(b), r = at_smooth(b + 1);
            const double curve = l - 2.0 * m + r;
            const double shift = curve < 0.0 ? std::clamp(0.5 * (l - r) / curve, -0.5, 0.5) : 0.0;
            return r_in + (b - 0.5 + shift) * delta;
          };
          int lowest = 0, highest = nb + 1, inner = 0, outer = 0;
          for (const int b : peaks) {
            if (b == own || !apart(b, own) || predicted_ring(b)) continue;
            const int low = valley(b, own);
            if (b < own) {
              lowest = std::max(lowest, low);
              if (inner == 0 || at_smooth(b) > at_smooth(inner)) inner = b;
            } else {
              highest = std::min(highest, low);
              if (outer == 0 || at_smooth(b) > at_smooth(outer)) outer = b;
            }
          }
          // The weaker peaks by the ends: the nearest one's offset for the
          // census, and the nearest one on each side (0 and NB + 1: none).
          int beside = 0, inner_end = 0, outer_end = nb + 1;
          for (int b = 1; b <= nb; ++b) {
            if (b == own || !end_peak(b) || predicted_ring(b)) continue;
            if (beside == 0 || std::abs(b - own) < std::abs(beside - own)) beside = b;
            if (b < own)
              inner_end = b;
            else
              outer_end = std::min(outer_end, b);
          }
          if (!measuring) {
            ++looked;
            if (inner_end > 0) ++ends_seen[0];
            if (outer_end <= nb) ++ends_seen[1];
            continue;
          }
          // An end the ring's sections show a weaker peak by is cut off as a
          // peak apart is, at the valley between that peak (here, or the end
          // bin where this section does not show it) and the ring's.
          if (cut_end[0] && own > 2) lowest = std::max(lowest, valley(std::max(inner_end, 1), own));
          if (cut_end[1] && own < nb - 1)
            highest = std::min(highest, valley(std::min(outer_end, nb), own));
          // Bins left either side of the ring's peak by cuts at LOW and HIGH
          // (0 and NB + 1: none).
          const auto kept = [&](int low, int high) {
            return std::min(low > 0 ? own - low : nb, high <= nb ? high - own : nb);
          };
          if (inner != 0) beside = inner;
          if (outer != 0 && (inner == 0 || outer - own < own - inner)) beside = outer;
          if (beside != 0) beside_offsets.push_back(place(beside) - place(own));
          if (lowest > 0 || highest <= nb) {
            const int half = kept(lowest, highest);
            const int from = std::max(own - half, 1), to = std::min(own + half, nb);
            if (inner != 0) inside_offsets.push_back(place(inner) - place(own));
            if (outer != 0) outside_offsets.push_back(place(outer) - place(own));
            if (to - from + 1 < 5) continue;
            first += from - 1;
            nb = to - from + 1;
            profile += from - 1;
            r_in += (from - 1) * delta;
            subtract(profile, nb, r_in, delta, sum_v, sum_rv);
          }
        }
      }
      if (!measuring) continue;
      if (!(sum_v > 0.0)) continue;
      double r_c = sum_rv / sum_v;
      if (fit_with != nullptr && geometry != nullptr && !integrated) {
        // The profile in 2-theta along the section's middle azimuth, each
        // bin divided by the relative intensity there (taken as 1 at the
        // band's middle): a ring broad in 2-theta is skewed in radius, and
        // its flanks weighted by the solid angle (and the polarisation),
        // which falls outwards; in 2-theta, so divided, it is even.
        const double middle = r_in + 0.5 * nb * delta;
        const SectionLine line(*geometry, (s - 0.5) * section_width);
        const double t_middle = line.two_theta(middle);
        const double at_middle = line.intensity(middle);
        for (int b = 1; b <= nb; ++b) {
          const double r = r_in + (b - 0.5) * delta;
          abscissae[static_cast<std::size_t>(b)] = line.two_theta(r) - t_middle;
          fitted[static_cast<std::size_t>(b)] =
              (static_cast<double>(profile[b - 1]) + reference) * at_middle / line.intensity(r);
        }
        kyt_internal::band_trend(fitted.data() + 1, nb, 0.0, trend.data() + 1);
        for (int b = 1; b <= nb; ++b) fitted[b] -= trend[static_cast<std::size_t>(b)];
        // The middles of the other rings' bands in this section, as offsets
        // from this ring's, for those whose flank can reach the band.
        std::vector<double> offsets;
        for (const std::vector<double>& other : *fit_with) {
          if (&other == &bands || other.empty()) continue;
          const double m = other[static_cast<std::size_t>(s - 1)];
          if (m > 0.0 && std::fabs(m - middle) < 3.0 * half_width && offsets.size() < 4)
            offsets.push_back(line.two_theta(m) - t_middle);
        }
        const double unit = line.two_theta(middle + 0.5 * delta) - line.two_theta(middle - 0.5 * delta);
        if (!(unit > 0.0)) continue;
        // A neighbour predicted near the band whose flank does not reach
        // into it (a sharp ring) leaves its Gaussian nothing to fit and the
        // fit singular, or unable to settle: the ring's peak is then fitted
        // alone.
        const double start = line.two_theta(r_c) - t_middle;
        double refined = 0.0;
        if (!fit_peak(fitted.data(), abscissae.data(), nb, unit, start, offsets, refined) &&
            (offsets.empty() ||
             !fit_peak(fitted.data(), abscissae.data(), nb, unit, start, {}, refined)))
          continue;
        r_c = line.radius(t_middle + refined);
        if (!(r_c > 0.0)) continue;
      }
      const int p = kyt_trunc((r_c - r_in) / delta) + 1;
      const double peak = (p >= 1 && p <= nb) ? v[p] : 0.0;
      if (!(peak > 0.0) || p <= 1 || p >= nb) continue;
      double intensity = 0.0;
      if (integrated) {
        for (int b = 2; b <= nb - 1; ++b) intensity += v[b];
      } else {
        intensity = (v[p - 1] + v[p] + v[p + 1]) / 3.0;
      }
      if (!(intensity > 0.0)) continue;
      const double azimuth = (s - 0.5) * section_width;
      x[number] = static_cast<float>(xc + r_c * std::cos(azimuth));
      y[number] = static_cast<float>(yc + r_c * std::sin(azimuth));
      w[number] = static_cast<float>(intensity);
      a[number] = static_cast<float>(azimuth);
      ++number;
    }
  }
  if (census != nullptr) {
    census->no_peak = tried - number;
    // The median offset of the other peaks on each side.
    const auto median = [](std::vector<double>& offsets) {
      if (offsets.empty()) return 0.0f;
      std::nth_element(offsets.begin(), offsets.begin() + static_cast<long>(offsets.size() / 2),
                       offsets.end());
      return static_cast<float>(offsets[offsets.size() / 2]);
    };
    census->inside = static_cast<int>(inside_offsets.size());
    census->inside_offset = median(inside_offsets);
    census->outside = static_cast<int>(outside_offsets.size());
    census->outside_offset = median(outside_offsets);
    census->beside = static_cast<int>(beside_offsets.size());
    census->beside_offset = median(beside_offsets);
  }
}

}  // namespace

void KYT_RINGCOORDS(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                    const float* data, const std::uint8_t* mask, float x_pixel_size,
                    float y_pixel_size, float x_beam, float y_beam, float radius, float half_width,
                    int sections, bool integrated, int maxc, int profile_dim, int num_bins,
                    float* sums, float* weights, int& number, float* x, float* y, float* w,
                    float* a, int& status) {
  constexpr const char* kPos = "Subroutine KYT_RINGCOORDS V0.8 ";
  if (st_bad_entry(status, kPos)) return;
  const int code = ring_argument_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, maxc,
                                      sections, x_pixel_size, y_pixel_size);
  if (code != 0) return st_set(status, kKytBase + code, kPos);
  // The profile arrays must hold the bins asked for.
  if (num_bins < 1 || num_bins > profile_dim) return st_set(status, kKytBase + 17, kPos);
  measure_ring(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_pixel_size,
               y_pixel_size, x_beam, y_beam, radius, half_width, {}, sections, integrated,
               profile_dim, num_bins, sums, weights, number, x, y, w, a, status);
  if (status != kStatusGood) ST_SAVE(kPos);
}

namespace {

// The driver of both searches: rings 1..NUM_RINGS, ring j in the annulus of
// half-width HALF_WIDTHS[j] about RADII[j], or, with TAN_TWO_THETA given,
// about RADII[j] scaled section by section to the ring predicted under the
// tilt (TILT_ROTATION, TILT_ANGLE).  The rings are measured side by side,
// each in profile arrays of its own; the first HAND_PLACED rings' annuli
// lie about rings the user clicked.
void find_rings(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm,
                int yendelm, const float* data, const std::uint8_t* mask, float x_pixel_size,
                float y_pixel_size, float x_beam, float y_beam, float tilt_rotation,
                float tilt_angle, int num_rings, const float* radii, const float* tan_two_theta,
                const float* half_widths, int sections, bool integrated, int maxc, int* n,
                float* x, float* y, float* w, float* a, int& status, const char* kPos,
                bool fit_peaks = false, const float* polarisation = nullptr,
                KytRingCensus* census = nullptr, int hand_placed = 0) {
  const int code = ring_argument_code(xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, maxc,
                                      sections, x_pixel_size, y_pixel_size);
  if (code != 0) {
    if (code == 17 && IO_CONSOLE.out != nullptr) {
      io_console_line("ERROR: num_sections, max_coordinates = " + fio_field_i(sections, 8) +
                      fio_field_i(maxc, 8));
    }
    return st_set(status, kKytBase + code, kPos);
  }
  const int rings = std::max(num_rings, 0);

  // Bins about one mean pixel wide across each annulus.
  const double pixel = (static_cast<double>(x_pixel_size) + y_pixel_size) / 2.0;
  std::vector<int> bins(static_cast<std::size_t>(rings));
  int nb_max = 1;
  for (int j = 0; j < rings; ++j) {
    const int nb = kyt_trunc(2.0 * static_cast<double>(half_widths[j]) / pixel + 1.0);
    // Two arrays of nb x S reals: a non-positive size is refused as the
    // allocator refuses it, an impossible one is a failed allocation.
    if (nb < 1) return st_set(status, kIoBase + 17, kPos);
    bins[static_cast<std::size_t>(j)] = nb;
    nb_max = std::max(nb_max, nb);
  }
  std::vector<float> sums, weights;
  std::vector<std::vector<double>> bands(static_cast<std::size_t>(rings));
  std::vector<SectionGeometry> lines(static_cast<std::size_t>(rings));
  const std::size_t per_ring = static_cast<std::size_t>(nb_max) * static_cast<std::size_t>(sections);
  try {
    sums.resize(per_ring * static_cast<std::size_t>(rings));
    weights.resize(per_ring * static_cast<std::size_t>(rings));
    if (tan_two_theta != nullptr) {
      const double section_width = static_cast<double>(kTwoPi) / sections;
      for (int j = 0; j < rings; ++j) {
        std::vector<double>& band = bands[static_cast<std::size_t>(j)];
        band.resize(static_cast<std::size_t>(sections));
        // The distance the prediction puts the ring at.
        SectionGeometry& g = lines[static_cast<std::size_t>(j)];
        g.distance = tan_two_theta[j] > 0.0f ? static_cast<double>(radii[j]) / tan_two_theta[j]
                                             : 0.0;
        g.tan_two_theta = tan_two_theta[j];
        g.rotation = tilt_rotation;
        g.angle = tilt_angle;
        g.polarised = polarisation != nullptr;
        if (g.polarised) g.polarisation = *polarisation;
        for (int s = 1; s <= sections; ++s)
          band[static_cast<std::size_t>(s - 1)] =
              static_cast<double>(radii[j]) *
              kyt_ring_scale((s - 0.5) * section_width, tilt_rotation, tilt_angle,
                             tan_two_theta[j]);
      }
    }
  } catch (const std::exception&) {
    return st_set(status, kIoBase + kCodeNoMemory, kPos);
  }

  if (full_info) {
    IO_WRITE(" ", status);
    const char* what = integrated ? "integrated intensities" : "centre of gravity coordinates";
    IO_WRITE(std::string("INFO: Calculating ") + what +
                 (rings == 1 ? " on 1 powder ring" : " on powder rings"),
             status);
  }
  std::vector<int> ring_status(static_cast<std::size_t>(rings), kStatusGood);
#pragma omp parallel for schedule(dynamic, 1)
  for (int j = 0; j < rings; ++j) {
    const std::size_t column = static_cast<std::size_t>(j) * static_cast<std::size_t>(maxc);
    const std::size_t ring = static_cast<std::size_t>(j);
    measure_ring(xmaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask, x_pixel_size,
                 y_pixel_size, x_beam, y_beam, radii[j], half_widths[j], bands[ring], sections,
                 integrated, nb_max, bins[ring], sums.data() + ring * per_ring,
                 weights.data() + ring * per_ring, n[j], x + column, y + column, w + column,
                 a + column, ring_status[ring], fit_peaks ? &bands : nullptr,
                 lines[ring].distance > 0.0 ? &lines[ring] : nullptr,
                 census != nullptr ? census + j : nullptr, j < hand_placed);
  }
  for (int j = 0; j < rings; ++j) {
    if (ring_status[static_cast<std::size_t>(j)] != kStatusGood)
      return st_set(status, ring_status[static_cast<std::size_t>(j)], kPos);
    if (full_info) {
      IO_WRITE("INFO: Ring " + fio_field_i(j + 1, 2) + ", Number of coordinates = " +
                   fio_field_i(n[j], 3),
               status);
    }
  }
}

}  // namespace

void KYT_FINDRINGS(bool full_info, int xmaxdat, int ymaxdat, int xstrelm, int ystrelm,
                   int xendelm, int yendelm, const float* data, const std::uint8_t* mask,
                   float x_pixel_size, float y_pixel_size, float x_beam, float y_beam,
                   int /*max_rings*/, int num_rings, const float* radii, float half_width,
                   int sections, bool integrated, int maxc, int* n, float* x, float* y, float* w,
                   float* a, int& status) {
  constexpr const char* kPos = "Subroutine KYT_FINDRINGS V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  std::vector<float> half_widths(static_cast<std::size_t>(std::max(num_rings, 0)), half_width);
  find_rings(full_info, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
             x_pixel_size, y_pixel_size, x_beam, y_beam, 0.0f, 0.0f, num_rings, radii, nullptr,
             half_widths.data(), sections, integrated, maxc, n, x, y, w, a, status, kPos);
}

void kyt_find_predicted_rings(bool full_info, int xmaxdat, int ymaxdat, int xstrelm,
                              int ystrelm, int xendelm, int yendelm, const float* data,
                              const std::uint8_t* mask, float x_pixel_size, float y_pixel_size,
                              float x_beam, float y_beam, float tilt_rotation, float tilt_angle,
                              int num_rings, const float* radii, const float* tan_two_theta,
                              const float* half_widths, int sections, bool integrated, int maxc,
                              int* n, float* x, float* y, float* w, float* a, int& status,
                              bool fit_peaks, const float* polarisation, KytRingCensus* census,
                              int hand_placed) {
  constexpr const char* kPos = "Subroutine KYT_FINDRINGS V0.5 ";
  if (st_bad_entry(status, kPos)) return;
  find_rings(full_info, xmaxdat, ymaxdat, xstrelm, ystrelm, xendelm, yendelm, data, mask,
             x_pixel_size, y_pixel_size, x_beam, y_beam, tilt_rotation, tilt_angle, num_rings,
             radii, tan_two_theta, half_widths, sections, integrated, maxc, n, x, y, w, a, status,
             kPos, fit_peaks, polarisation, census, hand_placed);
}
