// The check of the calibrant refinement's kept fit before anything is
// stored: its residual against what its rings allow, whether its rings
// determine it, and, where rings predicted well inside the image do not
// join it, whether the image shows a ring the calibrant does not predict
// (read from the image's radial profile).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fio.h"
#include "gs.h"
#include "internal/kyt_band_trend.h"
#include "internal/kyt_calibrant_keep.h"
#include "internal/kyt_calibrant_refinement.h"
#include "internal/kyt_pixel_geometry.h"
#include "internal/kyt_support.h"
#include "io.h"
#include "kyt_calibrant.h"
#include "kyt_calibrants.h"
#include "kyt_tilt.h"

namespace {

// A geometry resting on fewer rings than this is doubted when rings
// predicted well inside the picture do not join its fit.
constexpr int kFewRings = 3;
// No radius: the whole profile.
constexpr double kNoRadius = 3.0e38;

// The calibrant ring numbers RINGS (0-based) as the messages give them.
std::string ring_list(const std::vector<int>& rings) {
  std::string text;
  for (const int k : rings) text.append(text.empty() ? "" : " ").append(std::to_string(k + 1));
  return text;
}

// Whether bin B of PROFILE holds a number that no ring explains (EXPLAINED,
// which may be shorter than the profile).
bool free_bin(const std::vector<double>& profile, const std::vector<bool>& explained, int b) {
  return std::isfinite(profile[static_cast<std::size_t>(b)]) &&
         !(static_cast<std::size_t>(b) < explained.size() &&
           explained[static_cast<std::size_t>(b)]);
}

// The median of STEPS (which it reorders), or 0 for fewer than three.
double median_step(std::vector<double>& steps) {
  if (steps.size() < 3) return 0.0;
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
  return steps[steps.size() / 2];
}

}  // namespace

namespace kyt_internal::calibrant {

void Refinement::warn(const std::string& line, int& status) {
  IO_WRITE(line, status);
  cause.push_back(io_trim(line));
}

void Refinement::undetermined_warning(int& status) {
  if (most_predicted > kept_rings || !kept_unjoined.empty())
    warn("WARNING: The rings the calibrant predicts do not join the fit: the calibrant, "
             "the wavelength or the pixel size is likely wrong",
             status);
  warn("         One ring calibrates with the tilt held, and the distance or the "
           "wavelength",
           status);
}

void Refinement::unjoined_report(double stray, const std::vector<int>& absent, bool well_placed,
                                 int& status) {
  std::vector<int> unjoined;
  for (const int k : kept_unjoined)
    if (std::find(absent.begin(), absent.end(), k) == absent.end()) unjoined.push_back(k);
  if (unjoined.empty()) return;
  std::string rings = (unjoined.size() == 1 ? "Ring " : "Rings ") + ring_list(unjoined);
  rings += unjoined.size() == 1 ? ", predicted well inside the image, does"
                                : ", predicted well inside the image, do";
  rings += " not join the fit";
  if (!(stray > 0.0)) {
    IO_WRITE("INFO: " + rings +
                 (well_placed ? " (weak rings, or too close to a neighbour for the pixels)" : ""),
             status);
    return;
  }
  warn("WARNING: The rings the calibrant predicts do not join the fit: the calibrant, "
           "the wavelength or the pixel size is likely wrong",
           status);
  warn("         " + rings + ", and the image shows a ring " + radius_text(stray) +
               " pixels out (untilted) that the calibrant does not predict",
           status);
}

void Refinement::stray_report(double stray, int& status) {
  // Where the calibrant's lattice puts a reflection (a near lattice's
  // mark); a calibrant of no cell shows only that the ring is there.
  warn("WARNING: The image shows a ring " + radius_text(stray) +
               " pixels out (untilted), among the rings of the fit, that the calibrant does "
               "not predict" +
               (has_cell() ? ": the calibrant, the wavelength or the pixel size is likely wrong"
                           : ""),
           status);
}

std::string Refinement::radius_text(double radius) const {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", radius / mean_pixel());
  return text;
}

std::vector<double> Refinement::radial_profile() const {
  const double step = mean_pixel();
  if (!(step > 0.0) || !(distance > 0.0f)) return {};
  // The profile against D tan(2-theta), the radius the integration bins by.
  const TiltFrame frame(distance, tilt_rotation, tilt_angle);
  // Bins beyond this many are not kept (a beam centre far off the image).
  constexpr double kMostBins = 100000.0;
  // Where small bright clusters (zingers) ruled the rings' sections, the
  // pixels above the threshold mask their remedy names are left out, as
  // that mask would leave them: thousands of them spread a bin so far that
  // the weaker ones stay within its outlier limit below, and their sum
  // makes peaks and heights of its own.
  const double ceiling = zingers() ? kyt_ring_cluster_level(DRAV_KYT_COMRINGS.census, kKytMaxRings)
                                   : std::numeric_limits<double>::infinity();
  // The bin of pixel (IX, IY), or -1 where it is masked, holds no finite
  // value, stands above the zingers' ceiling or lies where no cone of the
  // beam meets the detector.
  const auto bin_of = [&](int ix, int iy, std::size_t pixel) -> long {
    if (picture.mask != nullptr && (picture.mask[pixel] & 1u)) return -1;
    if (!std::isfinite(picture.data[pixel]) || picture.data[pixel] > ceiling) return -1;
    float radius = 0.0f;
    if (!frame.radius(static_cast<float>((ix - 0.5) * x_pixel_size - x_beam),
                      static_cast<float>((iy - 0.5) * y_pixel_size - y_beam), radius))
      return -1;
    const double at = radius / step;
    return at < kMostBins ? static_cast<long>(at) : -1;
  };
  // Twice over the image: the bins' means and spreads, then their means
  // without the pixels lying more than kOutlier spreads off (a hot pixel or
  // a single crystal's spot is no ring).
  constexpr double kOutlier = 3.0;
  // Calls ADD(bin, value) for every pixel of the picture that has a bin.
  const auto each_pixel = [&](const auto& add) {
    for (int iy = picture.ystrelm; iy <= picture.yendelm; ++iy)
      for (int ix = picture.xstrelm; ix <= picture.xendelm; ++ix) {
        const std::size_t pixel = ma_index(ix, iy, picture.xmaxdat);
        const long at = bin_of(ix, iy, pixel);
        if (at >= 0) add(static_cast<std::size_t>(at), static_cast<double>(picture.data[pixel]));
      }
  };
  std::vector<double> sums, squares, counts;
  each_pixel([&](std::size_t b, double value) {
    if (b >= sums.size()) {
      sums.resize(b + 1, 0.0);
      squares.resize(b + 1, 0.0);
      counts.resize(b + 1, 0.0);
    }
    sums[b] += value;
    squares[b] += value * value;
    counts[b] += 1.0;
  });
  std::vector<double> means(sums.size()), spreads(sums.size());
  for (std::size_t b = 0; b < sums.size(); ++b) {
    if (!(counts[b] > 0.0)) continue;
    means[b] = sums[b] / counts[b];
    spreads[b] = std::sqrt(std::max(squares[b] / counts[b] - means[b] * means[b], 0.0));
  }
  std::vector<double> kept_sums(sums.size(), 0.0), kept(sums.size(), 0.0);
  each_pixel([&](std::size_t b, double value) {
    if (std::fabs(value - means[b]) > kOutlier * spreads[b] + 1.0e-6 * std::fabs(means[b])) return;
    kept_sums[b] += value;
    kept[b] += 1.0;
  });
  // A bin of too few pixels (a corner's) gives no mean.
  constexpr double kLeastBinPixels = 16.0;
  std::vector<double> profile(sums.size(), std::nan(""));
  for (std::size_t b = 0; b < sums.size(); ++b)
    if (counts[b] >= kLeastBinPixels)
      profile[b] = kept[b] > 0.0 ? kept_sums[b] / kept[b] : means[b];
  return profile;
}

double Refinement::profile_band(double two_theta) const {
  const double c2 = std::cos(two_theta) * std::cos(two_theta);
  return width_ratio / c2 + (kBandMarginPixels + 1.0) * mean_pixel();
}

namespace {

// The bins of a profile of SIZE bins of STEP metres that the calibrant's
// predictable rings (those of D_SPACINGS at the wavelength and distance of
// R) explain, each with its band either side (R.profile_band), and the
// beam's surroundings; WIDEST and OUTERMOST get the widest band and the
// outer edge of the last ring's.
std::vector<bool> explained_bins(const kyt_internal::calibrant::Refinement& r, std::size_t size,
                                 double step, const std::vector<float>& d_spacings,
                                 double& widest, double& outermost) {
  const double distance = r.distance, wavelength = r.wavelength;
  std::vector<bool> explained(size, false);
  const auto explain = [&](double from, double to) {
    for (double r = std::max(from, 0.0); r <= to; r += step) {
      const auto b = static_cast<std::size_t>(r / step);
      if (b < explained.size()) explained[b] = true;
    }
  };
  explain(0.0, 2.0 * kLeastBandPixels * step);
  widest = outermost = 0.0;
  for (const float d : d_spacings) {
    const double two_theta = two_theta_of(wavelength, d);
    const double radius = distance * std::tan(two_theta);
    const double band = r.profile_band(two_theta);
    widest = std::max(widest, band);
    outermost = std::max(outermost, radius + band);
    explain(radius - band, radius + band);
  }
  return explained;
}

}  // namespace

std::vector<Refinement::StrayRing> Refinement::unpredicted_rings(
    const std::vector<double>& profile) const {
  const double step = mean_pixel();
  const double dist = distance;
  if (profile.empty()) return {};
  // Every predictable ring of the calibrant explains its own width and a
  // margin either side; so does the beam's surroundings.
  std::vector<float> rings;
  for (int k : choose_rings(number, d, wavelength).usable) rings.push_back(d[k]);
  double widest = 0.0, outermost = 0.0;
  std::vector<bool> explained =
      explained_bins(*this, profile.size(), step, rings, widest, outermost);
  // So do the calibrant's own reflections its table leaves out.
  std::vector<float> omitted;
  for (const float spacing : kyt_calibrant_omitted_dspacings(item))
    if (kyt_calibrant_ring_predictable(wavelength, spacing)) omitted.push_back(spacing);
  double unused_widest = 0.0, unused_outermost = 0.0;
  const std::vector<bool> also =
      explained_bins(*this, profile.size(), step, omitted, unused_widest, unused_outermost);
  for (std::size_t b = 0; b < explained.size(); ++b) explained[b] = explained[b] || also[b];
  // Beyond the calibrant's last listed ring its further reflections show:
  // no sign of a wrong calibrant.
  for (auto b = static_cast<std::size_t>(std::max(outermost / step, 0.0));
       b < explained.size(); ++b)
    explained[b] = true;
  const int window = static_cast<int>(std::ceil(2.0 * widest / step));
  // The rings the kept cycle counts set the height that counts.
  std::vector<double> heights;
  for (int k : kept_ring_numbers) {
    const double two_theta = two_theta_of(wavelength, d[k]);
    const double radius = dist * std::tan(two_theta);
    const double band = profile_band(two_theta);
    heights.push_back(
        kyt_calibrant_profile_height(profile, static_cast<int>((radius - band) / step),
                                     static_cast<int>((radius + band) / step), window));
  }
  const double least = kyt_calibrant_stray_height(heights);
  if (!(least > 0.0)) return {};
  // Below that height a ring still counts where it stands far out of its
  // background and the profile's noise (the fit's rings may be strong).
  const double noise =
      kyt_calibrant_profile_noise(profile, explained, 0, static_cast<int>(profile.size()) - 1);
  std::vector<StrayRing> found;
  for (int b : kyt_calibrant_unpredicted_rings(profile, explained, window, 0.0)) {
    const double height = kyt_calibrant_profile_height(profile, b, b, window);
    const double background = profile[static_cast<std::size_t>(b)] - height;
    if (!(height >= least) && !kyt_calibrant_ring_stands(height, background, noise)) continue;
    // A peak, not the noise of the background about it (a smooth falling
    // background's bins, each the mean of a few pixels near the beam, rise
    // and fall by its noise).
    if (!kyt_calibrant_peak_stands(
            height, kyt_calibrant_local_noise(profile, explained, b - 4 * window, b + 4 * window)))
      continue;
    const double radius = (b + 0.5) * step;
    // Its width against the calibrant's own rings' at its angle: a ring
    // several times broader is a halo or a polymer's, however near.
    const double c = std::cos(std::atan2(radius, dist));
    const double own = width_ratio / (c * c);
    const double width =
        kyt_calibrant_profile_width(profile, b, std::max(30, static_cast<int>(50.0 * own / step)));
    const bool broad = own > 0.0 && width * step > kKytBroadRingShare * own &&
                       width * step > own + kKytBroadRingPixels * step;
    found.push_back({radius, height, broad});
  }
  return found;
}

std::vector<double> Refinement::lattice_radii(double outermost) const {
  if (!(distance > 0.0f) || !(outermost > 0.0)) return {};
  const double half = 0.5 * std::atan2(outermost, static_cast<double>(distance));
  std::vector<double> radii;
  for (const double spacing :
       kyt_calibrant_lattice_dspacings(item, wavelength / (2.0 * std::sin(half))))
    if (wavelength < 2.0 * spacing)
      radii.push_back(distance * std::tan(two_theta_of(wavelength, spacing)));
  return radii;
}

Refinement::LatticePlace Refinement::lattice_place(double radius,
                                                    const std::vector<double>& radii) const {
  if (radii.empty()) return LatticePlace::kNoCell;
  const double c = std::cos(std::atan2(radius, static_cast<double>(distance)));
  const double reach = width_ratio / (c * c) + mean_pixel();
  const auto above = std::upper_bound(radii.begin(), radii.end(), radius);
  const bool inner = above != radii.begin(), outer = above != radii.end();
  if (inner && outer && *above - *(above - 1) < 2.0 * reach) return LatticePlace::kCrowded;
  if ((inner && radius - *(above - 1) <= reach) || (outer && *above - radius <= reach))
    return LatticePlace::kReflection;
  return LatticePlace::kElsewhere;
}

std::vector<Refinement::StrayRing> Refinement::stray_rings(const std::vector<double>& profile,
                                                           std::vector<StrayRing>& elsewhere) const {
  const std::vector<StrayRing> found = unpredicted_rings(profile);
  double outermost = 0.0;
  for (const StrayRing& ring : found) outermost = std::max(outermost, ring.radius);
  // The reflection beyond the outermost ring too: the crowding there.
  const std::vector<double> radii = lattice_radii(outermost * 1.5 + 10.0 * mean_pixel());
  std::vector<StrayRing> counted;
  for (const StrayRing& ring : found) {
    // A broad ring is no crystal's of the calibrant's sharpness.
    if (ring.broad) {
      elsewhere.push_back(ring);
      continue;
    }
    const LatticePlace place = lattice_place(ring.radius, radii);
    if (place == LatticePlace::kNoCell || place == LatticePlace::kReflection)
      counted.push_back(ring);
    else if (place == LatticePlace::kElsewhere)
      elsewhere.push_back(ring);
  }
  return counted;
}

bool Refinement::has_cell() const { return !kyt_calibrant_lattice_dspacings(item, 1.0e-10).empty(); }

void Refinement::other_phase_report(const std::vector<StrayRing>& elsewhere, int& status) const {
  if (elsewhere.empty()) return;
  std::string spacings;
  bool any_broad = false;
  for (const StrayRing& ring : elsewhere) {
    const double half = 0.5 * std::atan2(ring.radius, static_cast<double>(distance));
    char text[32];
    std::snprintf(text, sizeof text, " %.4f", wavelength / (2.0 * std::sin(half)) * 1.0e10);
    spacings += text;
    if (ring.broad) spacings += " (broad)";
    any_broad = any_broad || ring.broad;
  }
  // Where the calibrant's lattice has no reflection, for sharp rings of a
  // calibrant of a known cell; a broad ring, or a calibrant of no cell,
  // says only that it does not predict them.
  const std::string where = has_cell() && !any_broad ? ", where its lattice has no reflection," : "";
  // A line of the calibration's result: the window's result box has it.
  gs_result_line(std::string("INFO: ") + (elsewhere.size() == 1 ? "A ring" : "Rings") +
                     " the calibrant does not predict" + where + " at D-spacings (Angstroms)" +
                     spacings + ": another phase?",
                 status);
}

std::vector<Refinement::AbsentRing> Refinement::absent_rings(
    const std::vector<double>& profile) const {
  float intensity[kKytMaxCalibrantRings] = {};
  int known = 0;
  if (profile.empty() ||
      !kyt_calibrant_intensities(item, wavelength, kKytMaxCalibrantRings, known, intensity))
    return {};
  const double step = mean_pixel();
  // One line per ring: entries of one d-spacing (cerium dioxide's 600 and
  // 442) are one ring, of their summed intensity.  The height a ring
  // shows on a flat detector is its intensity per unit area there: the
  // line's intensity times cos^3(2-theta) (the ring's width in 2-theta
  // taken as the first ring's).
  struct Ring {
    int k;  // calibrant ring number; -1 for a reflection its table leaves out
    double spacing, two_theta, radius, band, width;
  };
  std::vector<Ring> rings;
  std::vector<KytCalibrantLine> lines;
  std::vector<float> spacings;
  const auto add = [&](int k, double spacing, double strength_intensity) {
    const double two_theta = two_theta_of(wavelength, spacing);
    const double c = std::cos(two_theta);
    const double expected = strength_intensity * c * c * c;
    for (std::size_t i = 0; i < rings.size(); ++i)
      if (rings[i].spacing == spacing) {
        lines[i].expected += expected;
        return;
      }
    rings.push_back({k, spacing, two_theta, distance * std::tan(two_theta),
                     profile_band(two_theta), width_ratio / (c * c)});
    KytCalibrantLine line;
    line.expected = expected;
    for (int j : kept_ring_numbers) line.joined = line.joined || d[j] == spacing;
    line.omitted = k < 0;
    lines.push_back(line);
    spacings.push_back(static_cast<float>(spacing));
  };
  int first_usable = -1;
  for (int k : choose_rings(std::min(number, known), d, wavelength).usable) {
    if (first_usable < 0) first_usable = k;
    add(k, d[k], intensity[k]);
  }
  // The reflections its table leaves out (rock salt's 111), on the same
  // scale: the intensity of a table line over its strength times its
  // Lorentz-polarisation factor gives the scale.
  float strength[kKytMaxCalibrantRings] = {};
  int strengths = 0;
  const std::vector<float> omitted = kyt_calibrant_omitted_dspacings(item);
  const std::vector<float> omitted_strength = kyt_calibrant_omitted_strengths(item);
  if (first_usable >= 0 &&
      kyt_calibrant_line_strengths(item, kKytMaxCalibrantRings, strengths, strength) &&
      first_usable < strengths && strength[first_usable] > 0.0f) {
    const double per_strength =
        intensity[first_usable] /
        (strength[first_usable] *
         kyt_lorentz_polarisation(two_theta_of(wavelength, d[first_usable])));
    for (std::size_t i = 0; i < omitted.size() && i < omitted_strength.size(); ++i)
      if (kyt_calibrant_ring_predictable(wavelength, omitted[i]))
        add(-1, omitted[i],
            per_strength * omitted_strength[i] *
                kyt_lorentz_polarisation(two_theta_of(wavelength, omitted[i])));
  }
  double widest = 0.0, outermost = 0.0;
  const std::vector<bool> explained =
      explained_bins(*this, profile.size(), step, spacings, widest, outermost);
  const int window = static_cast<int>(std::ceil(2.0 * widest / step));
  for (std::size_t i = 0; i < rings.size(); ++i) {
    const Ring& r = rings[i];
    const int from = static_cast<int>((r.radius - r.band) / step);
    const int to = static_cast<int>((r.radius + r.band) / step);
    KytCalibrantLine& line = lines[i];
    line.measured = kyt_calibrant_profile_height(profile, from, to, window);
    if (line.joined || r.k == first_usable) continue;
    // A ring judged lies well inside the picture, its band mostly in the
    // profile, and apart from every other ring by more than their full
    // widths and kApartPixels: closer, a strong neighbour's flank would
    // leave it a shoulder with no peak of its own.  (A neighbour's peak
    // within its band lends it a height: no ring then is judged absent.)
    constexpr double kApartPixels = 3.0;
    bool clear = true;
    for (std::size_t j = 0; j < rings.size(); ++j)
      if (j != i &&
          std::fabs(rings[j].radius - r.radius) < r.width + rings[j].width + kApartPixels * step)
        clear = false;
    int finite = 0;
    for (int b = std::max(from, 0); b <= std::min(to, static_cast<int>(profile.size()) - 1); ++b)
      if (std::isfinite(profile[static_cast<std::size_t>(b)])) ++finite;
    // A ring left out for a neighbour too close has its verdict already.
    line.checked = clear && 2 * finite > to - from && !left_near_neighbour(r.k) &&
                   well_inside(r.radius, std::tan(r.two_theta), r.two_theta);
    line.noise = kyt_calibrant_local_noise(profile, explained, from - 4 * window,
                                           to + 4 * window);
  }
  const double scale = kyt_calibrant_absent_scale(lines);
  double strongest = 0.0;
  for (const KytCalibrantLine& line : lines)
    if (line.joined) strongest = std::max(strongest, line.measured);
  std::vector<AbsentRing> absent;
  for (const int i : kyt_calibrant_absent(lines)) {
    const Ring& r = rings[static_cast<std::size_t>(i)];
    const KytCalibrantLine& line = lines[static_cast<std::size_t>(i)];
    absent.push_back({r.k, r.spacing, r.radius,
                      strongest > 0.0 ? scale * line.expected / strongest : 0.0,
                      line.noise > 0.0 ? scale * line.expected / line.noise : 0.0});
  }
  return absent;
}

bool Refinement::left_near_neighbour(int k) const {
  if (k < 0) return false;
  if (std::find(named_too_close.begin(), named_too_close.end(), k) != named_too_close.end())
    return true;
  for (int j = 0; j < rings; ++j)
    if (ring_number[j] == k && left_for_neighbour(j)) return true;
  return false;
}

void Refinement::absent_report(const std::vector<AbsentRing>& absent, int& status) {
  std::vector<int> numbered;
  for (const AbsentRing& ring : absent)
    if (ring.k >= 0) numbered.push_back(ring.k);
  warn(std::string("WARNING: The image shows no ring where the calibrant predicts its ring") +
           (numbered.size() == 1 ? " " : "s ") + ring_list(numbered) +
           ", well inside the image and expected well above the noise there: "
           "the calibrant, the wavelength or the pixel size is likely wrong",
       status);
  // Each ring missing: where it lies, and how high the rings of the fit
  // and the calibrant's line strengths make it.
  for (const AbsentRing& ring : absent) {
    char spacing[32], share[32], noise[32];
    std::snprintf(spacing, sizeof spacing, "%.4f", ring.spacing * 1.0e10);
    std::snprintf(share, sizeof share, "%.0f", 100.0 * ring.share);
    if (ring.noise > 0.0)
      std::snprintf(noise, sizeof noise, "%.0f times", ring.noise);
    else
      std::snprintf(noise, sizeof noise, "far above");
    const std::string which =
        ring.k >= 0 ? "Ring " + std::to_string(ring.k + 1) + " (D-spacing " + spacing +
                          " Angstroms)"
                    : std::string("The reflection of D-spacing ") + spacing +
                          " Angstroms that its table leaves out";
    warn("         " + which + ", " + radius_text(ring.radius) +
             " pixels out (untilted): expected at " + share +
             " % of the height of the fit's strongest ring, " + noise +
             " the noise there; the image shows none",
         status);
  }
}

bool Refinement::wavelength_wandered(int& status) {
  if (!control.refine_wavelength || !(entered_wavelength > 0.0f)) return false;
  const double move =
      std::fabs(static_cast<double>(wavelength) / entered_wavelength - 1.0);
  if (!(move > kKytWavelengthMove)) return false;
  const auto angstroms = kyt_calibrant_angstroms;
  char moved[32];
  std::snprintf(moved, sizeof moved, "%.2f", move * 100.0);
  warn("WARNING: The refined wavelength (" + angstroms(wavelength) +
           " Angstroms) is too different from the user estimate of the wavelength (" +
           angstroms(entered_wavelength) + " Angstroms)",
       status);
  warn(std::string("         It moved ") + moved +
           " %, where a right calibrant from a good start moves less than " +
           std::to_string(static_cast<int>(std::lround(kKytWavelengthMove * 100.0))) +
           " %: the calibrant or the wavelength entered is likely wrong",
       status);
  return true;
}

bool Refinement::fit_acceptable(int& status) {
  std::vector<std::string> why;
  std::string reason = kKytCalibrantUndeterminedReason;
  // The refusal blames the calibrant for what it measured (a ring it does
  // not predict, rings it predicts that the image lacks, the wavelength
  // gone astray): zingers, however many, are then no cause to name.
  bool calibrant_blamed = false;
  // The wavelength the fit moved to, whatever else it did.
  const bool wandered = wavelength_wandered(status);
  if (!kept_determined) {
    undetermined_warning(status);
    why = kyt_calibrant_undetermined_lines(kept_rings);
  } else {
    const std::vector<double> profile = radial_profile();
    // The rings the image shows where the calibrant predicts none that
    // count against it: where its own lattice, at the kept geometry, puts a
    // reflection (a near lattice leaves the image's rings it lacks there),
    // or anywhere for a calibrant of no known cell.  Those that stand
    // where its lattice has none, and broad rings, are another phase's:
    // named, not counted.
    std::vector<StrayRing> elsewhere;
    const std::vector<StrayRing> counted = stray_rings(profile, elsewhere);
    // The untilted radius of the highest of them between FROM and TO; 0.0
    // when there is none.
    const auto strongest = [&counted](double from, double to) {
      double highest = 0.0, found = 0.0;
      for (const StrayRing& ring : counted)
        if (ring.height > highest && ring.radius > from && ring.radius < to) {
          highest = ring.height;
          found = ring.radius;
        }
      return found;
    };
    // Rings predicted well inside the image that give nothing, beside a
    // ring the image shows where the calibrant predicts none, are the mark
    // of a wrong calibrant; a geometry resting on so few rings then is
    // doubtful, however well they fit.
    double stray = kept_unjoined.empty() ? 0.0 : strongest(0.0, kNoRadius);
    // A calibrant whose lattice stands as the image's at another scale fits
    // every ring it predicts, and misses the image's rings it lacks: a ring
    // among them that it does not predict is that mark, on few rings or
    // many, whether or not some predicted ring stays out (silicon's rings
    // lie on cerium dioxide's 0.37 % further in, and fit them all at a
    // distance that much too long).
    double found_among = 0.0;
    if (!kept_ring_numbers.empty()) {
      const auto [inner, outer] = std::minmax_element(
          kept_ring_numbers.begin(), kept_ring_numbers.end(),
          [&](int a, int b) { return d[a] > d[b]; });
      found_among = strongest(distance * std::tan(two_theta_of(wavelength, d[*inner])),
                              distance * std::tan(two_theta_of(wavelength, d[*outer])));
    }
    const bool among = found_among > 0.0;
    // A calibrant of no known cell (a user's file, the wax) has no lattice
    // to tell another phase's rings by: those its warnings below do not
    // name are named as another phase's, as a cell calibrant's are.
    if (!has_cell()) {
      for (const StrayRing& ring : counted)
        if (ring.radius != stray && ring.radius != found_among) elsewhere.push_back(ring);
      std::sort(elsewhere.begin(), elsewhere.end(),
                [](const StrayRing& a, const StrayRing& b) { return a.radius < b.radius; });
    }
    // The other phase's rings the first ring's band held beside it, where
    // the profile does not name them already.
    first_ring_neighbours(counted, elsewhere);
    // The kept fit's RMS residual (pixels) and what its rings allow.
    const double figure = kept_rms / mean_pixel();
    const double c = std::cos(two_theta_of(wavelength, d[0]));
    const double allowed = kyt_calibrant_fit_allowance(
        c > 0.0 ? width_ratio / (c * c) / mean_pixel() : 0.0);
    const bool within_allowance = !(kept_rms > 0.0f) || figure <= allowed;
    // A fit beyond what its rings allow is no measure of another phase:
    // its profile smears the calibrant's own rings off the places it
    // predicts for them, and what spoils such a fit (zingers crowding the
    // rings' bands) leaves peaks beside the first ring in many sections of
    // its band, which first_ring_neighbours takes for another phase's
    // rings.  Neither is named.
    if (within_allowance) other_phase_report(elsewhere, status);
    // So is a ring the calibrant predicts, and the rings of the fit say
    // should stand out, where the image shows none: the other direction of
    // a near lattice (silicon named cerium dioxide lacks its 200 ring).  A
    // fit beyond what its rings allow places the rings it did not join too
    // poorly for that: their profile smeared over many bins shows no
    // height, whatever the calibrant (zingers or a poor start leave such a
    // fit), and the residual's refusal says what was measured.
    const std::vector<AbsentRing> absent_found =
        within_allowance ? absent_rings(profile) : std::vector<AbsentRing>{};
    std::vector<int> absent;
    for (const AbsentRing& ring : absent_found)
      if (ring.k >= 0) absent.push_back(ring.k);
    unjoined_report(stray, absent, within_allowance, status);
    if (!absent_found.empty()) absent_report(absent_found, status);
    if (among) {
      stray_report(found_among, status);
      stray = found_among;
    }
    const std::string residual = "RMS residual " + io_trim(fio_field_g(figure, 12, 4)) +
                                 " pixels, allowed " + io_trim(fio_field_g(allowed, 12, 4));
    const bool stray_refusal = stray > 0.0 && (kept_rings < kFewRings || among);
    calibrant_blamed = stray_refusal || !absent.empty() || wandered;
    if (stray_refusal) {
      if (kept_rings <= kFewRings)
        warn("         The geometry rests on " + std::to_string(kept_rings) +
                     " ring(s): too few to tell the calibrant (" + residual + ")",
                 status);
      else if (has_cell())
        warn("         The geometry rests on " + std::to_string(kept_rings) + " rings (" +
                     residual + "), the ring among them on a reflection of the calibrant's "
                     "lattice",
                 status);
      else
        warn("         The geometry rests on " + std::to_string(kept_rings) + " rings (" +
                     residual + "), the ring among them another phase's or the calibrant "
                     "not the sample's",
                 status);
      warn("         What to do: name the right calibrant, or, where the ring is another "
           "phase's (a sample holder's, a window's), mask that phase's rings",
           status);
      // The question names what was seen: predicted rings that give
      // nothing beside few joined, or, with every predicted ring joined or
      // many, the ring among them it does not predict.
      if (kept_rings <= kFewRings && !kept_unjoined.empty()) {
        why = kyt_calibrant_unjoined_lines(kept_rings, static_cast<int>(kept_unjoined.size()));
        reason = kKytCalibrantUnjoinedReason;
      } else {
        why = kyt_calibrant_stray_lines(kept_rings, radius_text(stray), has_cell());
        reason = kKytCalibrantStrayReason;
      }
    } else if (!absent.empty()) {
      why = kyt_calibrant_absent_lines(ring_list(absent));
      reason = kKytCalibrantAbsentReason;
    } else if (wandered) {
      why = kyt_calibrant_wandered_lines(wavelength, entered_wavelength);
      reason = kKytCalibrantWanderedReason;
    } else {
      if (within_allowance) return true;
      warn("WARNING: The RMS residual of the final fit (" +
                   io_trim(fio_field_g(figure, 12, 4)) +
                   " pixels) is beyond what its rings allow (" +
                   io_trim(fio_field_g(allowed, 12, 4)) + " pixels)",
               status);
      reason = kyt_calibrant_poor_fit_reason(figure, allowed);
      if (zingers()) {
        // The zingers' warning below names the cause and the remedy; no
        // sign of the calibrant.
        why = {"The RMS residual of the final fit, " + io_trim(fio_field_g(figure, 12, 4)) +
                   " pixels,",
               "is beyond the " + io_trim(fio_field_g(allowed, 12, 4)) +
                   " pixels its rings allow.",
               "Small bright clusters (zingers) rule many",
               "of the rings' profiles. Remedy: a median",
               "filter, or a threshold mask at " + zinger_threshold() + "."};
      } else {
        // Dead or gap pixels are named only where the image holds some.
        const long dead = dead_pixels();
        if (dead > 0) {
          warn("         Likely causes: the wrong calibrant, a wrong wavelength or pixel size, or",
               status);
          warn("         the " + std::to_string(dead) +
                   " unmasked pixel(s) holding -1 (dead or gap pixels)",
               status);
          warn("         What to do: mask those pixels, name the right calibrant, or check the",
               status);
          warn("         wavelength and pixel sizes", status);
        } else {
          warn("         Likely causes: the wrong calibrant, a wrong wavelength or pixel size",
               status);
          warn("         What to do: name the right calibrant, or check the wavelength and "
               "pixel sizes",
               status);
        }
        why = kyt_calibrant_poor_fit_lines(figure, allowed, dead);
      }
    }
  }
  hot_pixel_warning(!calibrant_blamed, status);
  if (refused_in_script(status)) return false;
  return kyt_calibrant_keep_question(
      reason, why,
      kyt_calibrant_refined_lines(x_beam / x_pixel_size, y_beam / y_pixel_size, distance,
                                  wavelength, tilt_rotation, tilt_angle),
      cause, status);
}

void Refinement::hot_pixel_warning(bool zinger_remedy, int& status) {
  // The rings measured last: where single bright pixels rule their
  // profiles, the coordinates are the hot pixels' more than the rings'.
  bool hot = false;
  for (const KytRingCensus& census : DRAV_KYT_COMRINGS.census)
    hot = hot || kyt_ring_census_hot(census);
  if (hot)
    warn("         Single bright pixels rule the rings' profiles: hot pixels may be the cause; "
         "a median filter or a threshold mask over them is the remedy",
         status);
  if (zinger_remedy && zingers())
    warn("         Small bright clusters (zingers) far above the rings ruled many of their "
         "profiles, left out: " +
             kyt_ring_cluster_remedy(DRAV_KYT_COMRINGS.census, kKytMaxRings),
         status);
}

long Refinement::dead_pixels() const { return gap_pixels(picture, false); }

bool Refinement::zingers() const {
  for (const KytRingCensus& census : DRAV_KYT_COMRINGS.census)
    if (kyt_ring_census_clusters(census)) return true;
  return false;
}

std::string Refinement::zinger_threshold() const {
  return kyt_ring_cluster_threshold(DRAV_KYT_COMRINGS.census, kKytMaxRings);
}

void Refinement::first_ring_neighbours(const std::vector<StrayRing>& counted,
                                       std::vector<StrayRing>& elsewhere) const {
  if (first_ring_others.empty() || !(distance > 0.0f)) return;
  const double first = distance * std::tan(two_theta_of(wavelength, d[0]));
  if (!(first > 0.0)) return;
  const std::vector<double> radii = lattice_radii(2.0 * first);
  bool added = false;
  for (const double ratio : first_ring_others) {
    const double radius = ratio * first;
    // Named already, or counted against the calibrant, when the profile
    // shows it within the ring's own width and a pixel or two.
    const double c = std::cos(std::atan2(radius, static_cast<double>(distance)));
    const double reach = width_ratio / (c * c) + 2.0 * mean_pixel();
    bool known = false;
    for (const StrayRing& ring : counted) known = known || std::fabs(ring.radius - radius) < reach;
    for (const StrayRing& ring : elsewhere)
      known = known || std::fabs(ring.radius - radius) < reach;
    if (known || !(radius > 0.0) || lattice_place(radius, radii) == LatticePlace::kReflection)
      continue;
    elsewhere.push_back({radius, 0.0, false});
    added = true;
  }
  if (added)
    std::sort(elsewhere.begin(), elsewhere.end(),
              [](const StrayRing& a, const StrayRing& b) { return a.radius < b.radius; });
}

bool Refinement::refused_in_script(int& status) const {
  if (!IO_DBDB.MACRO_INPUT) return false;
  gs_result_line("WARNING: The refined geometry is not stored", status);
  IO_DBDB.OUTPUT_FAILED = true;
  return true;
}

}  // namespace kyt_internal::calibrant

double kyt_calibrant_stray_height(const std::vector<double>& heights) {
  // A ring that stands no higher than its surroundings in the profile (on
  // a steep background, or where the profile bins few pixels) says nothing
  // of the height that counts: the others set it.
  double weakest = 0.0, strongest = 0.0;
  for (const double height : heights) {
    if (!(height > 0.0)) continue;
    if (weakest == 0.0 || height < weakest) weakest = height;
    strongest = std::max(strongest, height);
  }
  return std::max(kKytStrayWeakestShare * weakest, kKytStrayStrongestShare * strongest);
}

bool kyt_calibrant_ring_stands(double height, double background, double noise) {
  return background > 0.0 && height >= kKytStandingBackground * background &&
         height >= kKytAbsentNoise * noise;
}

bool kyt_calibrant_peak_stands(double height, double local_noise) {
  return height > kKytPeakNoise * local_noise;
}

double kyt_calibrant_fit_allowance(double first_width) {
  return kKytFitFloor + kKytFitWidthShare * std::max(first_width, 0.0);
}

double kyt_calibrant_profile_height(const std::vector<double>& profile, int from, int to,
                                    int window) {
  const int size = static_cast<int>(profile.size());
  // Above the background's trend across the bins FROM to TO and the window
  // either side, where all of it lies in the profile, every bin of it
  // holds a value and its ends follow the trend: on a steep fall the lowest
  // bins on the inner side (the ring's own foot) stand above the background
  // under the top, and the band's inner end, not the ring, is its highest
  // bin.  The top is the bin standing highest above that trend.
  if (window > 0 && from <= to && from - window >= 0 && to + window < size) {
    const double* band = profile.data() + (from - window);
    const int bins = to - from + 2 * window + 1;
    if (std::all_of(band, band + bins, [](double value) { return std::isfinite(value); })) {
      std::vector<double> trend(static_cast<std::size_t>(bins));
      if (kyt_internal::band_trend(band, bins, 0.0, trend.data())) {
        double height = 0.0;
        for (int b = window; b <= window + (to - from); ++b)
          height = std::max(height, band[b] - trend[static_cast<std::size_t>(b)]);
        return height;
      }
    }
  }
  int top = -1;
  for (int b = std::max(from, 0); b <= std::min(to, size - 1); ++b)
    if (std::isfinite(profile[static_cast<std::size_t>(b)]) &&
        (top < 0 || profile[static_cast<std::size_t>(b)] > profile[static_cast<std::size_t>(top)]))
      top = b;
  if (top < 0) return 0.0;
  const double top_value = profile[static_cast<std::size_t>(top)];
  // Otherwise the lowest either side of it; a ring stands above both, the
  // edge of a shadow above one only.
  const auto lowest_of = [&](int from_bin, int to_bin) {
    double lowest = std::nan("");
    for (int b = std::max(from_bin, 0); b <= std::min(to_bin, size - 1); ++b) {
      const double value = profile[static_cast<std::size_t>(b)];
      if (std::isfinite(value) && !(value >= lowest)) lowest = value;
    }
    return lowest;
  };
  const double below = lowest_of(top - window, top - 1), above = lowest_of(top + 1, top + window);
  const double lowest = std::isnan(below)   ? (std::isnan(above) ? top_value : above)
                        : std::isnan(above) ? below
                                            : std::max(below, above);
  return std::max(top_value - lowest, 0.0);
}

std::vector<int> kyt_calibrant_unpredicted_rings(const std::vector<double>& profile,
                                                 const std::vector<bool>& explained,
                                                 int window, double least) {
  std::vector<int> found;
  const int size = static_cast<int>(profile.size());
  const auto value = [&](int b) { return profile[static_cast<std::size_t>(b)]; };
  for (int b = 1; b + 1 < size; ++b) {
    if (static_cast<std::size_t>(b) < explained.size() && explained[static_cast<std::size_t>(b)])
      continue;
    // A local maximum between finite neighbours: the first bin of a flat top.
    if (!std::isfinite(value(b)) || !std::isfinite(value(b - 1)) || !std::isfinite(value(b + 1)) ||
        !(value(b) > value(b - 1)) || value(b) < value(b + 1))
      continue;
    if (kyt_calibrant_profile_height(profile, b, b, window) >= least) found.push_back(b);
  }
  return found;
}

double kyt_calibrant_profile_width(const std::vector<double>& profile, int top, int reach) {
  const int size = static_cast<int>(profile.size());
  if (top < 0 || top >= size || reach < 1) return 0.0;
  const double peak = profile[static_cast<std::size_t>(top)];
  if (!std::isfinite(peak)) return 0.0;
  const auto value = [&](int b) { return profile[static_cast<std::size_t>(b)]; };
  // The lowest value on the side STEP (-1 or +1) within REACH, up to a
  // bin of no value or the profile's end; WHOLE when it got that far.
  const auto lowest = [&](int step, bool& whole) {
    double low = peak;
    whole = false;
    for (int b = top + step, n = 1; b >= 0 && b < size && std::isfinite(value(b)); b += step, ++n) {
      low = std::min(low, value(b));
      if (n == reach) {
        whole = true;
        break;
      }
    }
    return low;
  };
  // The higher of the sides' lowest, of those seen whole where there are.
  bool whole_below = false, whole_above = false;
  const double low_below = lowest(-1, whole_below), low_above = lowest(1, whole_above);
  const double floor = whole_below == whole_above ? std::max(low_below, low_above)
                       : whole_below              ? low_below
                                                  : low_above;
  const double half = peak - 0.5 * (peak - floor);
  if (!(half < peak)) return 0.0;
  // The half width on the side STEP; negative when that side says nothing.
  const auto side = [&](int step) {
    for (int b = top + step, n = 1; n <= reach && b >= 0 && b < size; b += step, ++n) {
      const double here = value(b);
      if (!std::isfinite(here) || here > peak) return -1.0;
      if (here < half) {
        const double before = value(b - step);
        return (n - 1) + (before - half) / (before - here);
      }
    }
    return -1.0;
  };
  const double below = side(-1), above = side(1);
  if (below < 0.0 && above < 0.0) return 0.0;
  if (below < 0.0) return 2.0 * above;
  if (above < 0.0) return 2.0 * below;
  return 2.0 * std::min(below, above);
}

double kyt_calibrant_absent_scale(const std::vector<KytCalibrantLine>& lines) {
  std::vector<double> ratios;
  for (const KytCalibrantLine& line : lines) {
    if (!line.joined || !(line.expected > 0.0) || !(line.measured > 0.0)) continue;
    ratios.push_back(line.measured / line.expected);
  }
  if (ratios.empty()) return 0.0;
  std::sort(ratios.begin(), ratios.end());
  const std::size_t mid = ratios.size() / 2;
  return ratios.size() % 2 == 1 ? ratios[mid] : 0.5 * (ratios[mid - 1] + ratios[mid]);
}

std::vector<int> kyt_calibrant_absent(const std::vector<KytCalibrantLine>& lines) {
  const double scale = kyt_calibrant_absent_scale(lines);
  if (!(scale > 0.0)) return {};
  std::vector<int> absent;
  bool table_line = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const KytCalibrantLine& line = lines[i];
    if (line.joined || !line.checked) continue;
    const double expected = scale * line.expected;
    if (expected >= kKytAbsentNoise * line.noise && line.measured < kKytAbsentShare * expected) {
      absent.push_back(static_cast<int>(i));
      table_line = table_line || !line.omitted;
    }
  }
  // A line the table leaves out only bears out a line of the table.
  if (!table_line) return {};
  return absent;
}

double kyt_calibrant_profile_noise(const std::vector<double>& profile,
                                   const std::vector<bool>& explained, int from, int to) {
  std::vector<double> steps;
  const int size = static_cast<int>(profile.size());
  for (int b = std::max(from, 0); b + 1 <= std::min(to, size - 1); ++b)
    if (free_bin(profile, explained, b) && free_bin(profile, explained, b + 1))
      steps.push_back(std::fabs(profile[static_cast<std::size_t>(b + 1)] -
                                profile[static_cast<std::size_t>(b)]));
  // For normal noise of deviation sigma the difference of two bins has
  // deviation sqrt(2) sigma, and its absolute value the median 0.6745 of it.
  return median_step(steps) / (0.6745 * std::sqrt(2.0));
}

double kyt_calibrant_local_noise(const std::vector<double>& profile,
                                 const std::vector<bool>& explained, int from, int to) {
  std::vector<double> steps;
  const int size = static_cast<int>(profile.size());
  const auto value = [&](int b) { return profile[static_cast<std::size_t>(b)]; };
  for (int b = std::max(from, 0) + 1; b + 1 <= std::min(to, size - 1); ++b)
    if (free_bin(profile, explained, b - 1) && free_bin(profile, explained, b) &&
        free_bin(profile, explained, b + 1))
      steps.push_back(std::fabs(value(b + 1) - 2.0 * value(b) + value(b - 1)));
  // For normal noise of deviation sigma the second difference has
  // deviation sqrt(6) sigma, and its absolute value the median 0.6745 of it.
  return median_step(steps) / (0.6745 * std::sqrt(6.0));
}
