// Cake and scan re-binning through a kept pixel-to-bin map.
//
// The map is in compressed-row form over the output bins: bin b (radial bin
// k, azimuth bin j, b = (j - 1) NR + k - 1) owns the slots start[b] ..
// start[b + 1] - 1, in pixel order.  A slot is six bytes: the step from the
// bin's previous source element (16 bits) and the bits of the pixel's
// fraction fr x fa of the bin.  A step of 0 marks a jump: its second field
// holds the new source element minus 1, and the next slot steps on by 1.  Every bin's run
// from one row block starts with a jump, so that the blocks are encoded
// independently.  A pass over an image is then one gather per bin, which
// parallelises over bins without changing any bin's order of summation.
#include "kyt_cake.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "internal/kyt_pixel_geometry.h"
#include "internal/kyt_rebin_lines.h"
#include "io.h"
#include "ma.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

constexpr const char* kPos = "Subroutine KYT_CAL2_CAKE V0.13";

using kyt_internal::bin_of;
using kyt_internal::kEndLimit;
using kyt_internal::kFourPi;
using kyt_internal::kPi;
using kyt_internal::kTwoPi;

// Overlap fraction of bin K with the range LO..HI (in bin units) of width
// WIDTH whose unclipped first and last bins are FIRST and LAST; capped at 1.
inline float overlap(int k, int first, int last, float lo, float hi, float width) {
  float f;
  if (k == first) {
    f = (static_cast<float>(k) - lo) / width;
  } else if (k == last) {
    f = (hi - static_cast<float>(k - 1)) / width;
  } else {
    f = 1.0f / width;
  }
  return std::min(f, 1.0f);
}

// Everything the map depends on.  Floats are compared by their bits, so a
// NaN argument never matches and a changed sign of zero rebuilds.
struct MapKey {
  int xmaxdat = 0, ymaxdat = 0, xstrelm = 0, ystrelm = 0, xendelm = 0, yendelm = 0;
  int scan_type = -1, num_radial = 0, num_azimuthal = 0, correction_type = 0;
  bool correct_polarisation = false;
  bool has_mask = false;
  float values[15] = {};

  bool operator==(const MapKey& o) const {
    if (xmaxdat != o.xmaxdat || ymaxdat != o.ymaxdat || xstrelm != o.xstrelm ||
        ystrelm != o.ystrelm || xendelm != o.xendelm || yendelm != o.yendelm ||
        scan_type != o.scan_type || num_radial != o.num_radial ||
        num_azimuthal != o.num_azimuthal || correction_type != o.correction_type ||
        correct_polarisation != o.correct_polarisation || has_mask != o.has_mask)
      return false;
    for (int i = 0; i < 15; ++i)
      if (std::bit_cast<std::uint32_t>(values[i]) != std::bit_cast<std::uint32_t>(o.values[i]))
        return false;
    return true;
  }
};

// Sources are elements counted from the region's first element with the
// data's row length.  The largest step a slot holds:
constexpr std::uint32_t kLargestStep = 65535;
constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();

// Slots of the entry SOURCE after the bin's previous source PREVIOUS.
inline std::uint32_t slots(std::uint32_t previous, std::uint32_t source) {
  return previous != kNoSource && source > previous && source - previous <= kLargestStep ? 1 : 2;
}

// The kept map and the scratch of the per-image pass (sized when built).
struct CakeMap {
  bool valid = false;
  MapKey key;
  std::vector<std::uint8_t> mask;    // the mask bytes of the region, row by row
  std::vector<std::uint64_t> start;  // NR x NA + 1 entry offsets
  std::vector<std::uint16_t> steps;  // the slots: steps ...
  std::vector<std::uint32_t> words;  // ... and the bits of the fractions (or of a jump's element)
  std::vector<float> geometric;      // 1 / cos^3 per radial bin (correction type 1)
  std::vector<float> factors;        // with polarisation: the factor of each element
  std::vector<float> corrected;      // ... and the corrected values of one image
  float minimum_factor = 1.7e38f;
};

CakeMap g_cake_map;     // the kept map (the program is single-threaded)
bool g_map_built = false;

// The running value and summed fraction of one bin in the per-image pass.
struct BinSum {
  std::uint64_t next = 0, end = 0;  // the next slot and the end of the bin's slots
  std::uint32_t element = 0;        // the source element last added
  float sum = 0.0f, fraction = 0.0f;
};

// Reads the slots of the map against one image's source elements.
struct MapReader {
  const std::uint16_t* steps;
  const std::uint32_t* words;
  const float* source;

  // Takes the next slot of BIN: a jump, or a pixel added in single precision.
  void add(BinSum& bin) const {
    const std::uint64_t e = bin.next++;
    const std::uint32_t step = steps[e];
    if (step == 0) {
      bin.element = words[e];
      return;
    }
    bin.element += step;
    const float f = std::bit_cast<float>(words[e]);
    bin.sum += source[bin.element] * f;
    bin.fraction += f;
  }
};

// The per-pixel geometry of one call: constants computed once.
struct CakeGeometry {
  kyt_internal::TiltFrame tilt;
  int scan_type = 0, nr = 0, na = 0;
  float xps = 0, yps = 0, xbeam = 0, ybeam = 0, distance = 0;
  float inner = 0, outer = 0, start_azimuth = 0, span = 0;
  float w = 0, a = 0, r = 0, disc_bins = 0;
  float tt_inner = 0, base = 0;  // 2-theta of the inner limit; coordinate of bin 1's start
  float kq = 0, kd = 0;          // Q and D-spacing constants
  bool polarise = false;
  float p = 0;

  float coordinate(float radius) const {
    const float tt = std::atan2(radius, distance);
    switch (scan_type) {
      case kScanTwoTheta:
        return tt;
      case kScanQ:
        return kq * std::sin(tt / 2.0f);
      default:
        return kd / (2.0f * std::sin(tt / 2.0f));
    }
  }
};

// The footprint of pixel (x, y): ranges in bin units and the intensity
// divisor.  Returns 0 when the pixel is outside the limits (not counted in
// the smallest polarisation factor), 1 when it passed them.
struct Footprint {
  float lo, hi, width, alo, ahi, awidth, factor;
};

int footprint(const CakeGeometry& g, int x, int y, Footprint& fp) {
  const float dx = ((static_cast<float>(x) - 0.5f) - g.xbeam) * g.xps;
  const float dy = ((static_cast<float>(y) - 0.5f) - g.ybeam) * g.yps;
  float radius;
  if (!g.tilt.radius(dx, dy, radius)) return 0;
  if (!(radius >= g.inner && radius <= g.outer)) return 0;

  if (g.scan_type == kScanRadial) {
    fp.lo = (radius - g.r - g.inner) / g.w;
    fp.hi = (radius + g.r - g.inner) / g.w;
    fp.width = g.disc_bins;
  } else if (g.scan_type == kScanD) {
    fp.lo = (g.coordinate(radius + g.r) - g.base) / g.w;
    fp.hi = (g.coordinate(radius - g.r) - g.base) / g.w;
    fp.width = fp.hi - fp.lo;
  } else {
    fp.lo = (g.coordinate(radius - g.r) - g.base) / g.w;
    fp.hi = (g.coordinate(radius + g.r) - g.base) / g.w;
    fp.width = fp.hi - fp.lo;
  }

  float azimuth = 0.0f;
  float relative = 0.0f;
  if (!(std::fabs(dx) < 1.0e-8f && std::fabs(dy) < 1.0e-8f)) {
    azimuth = std::atan2(dy, dx);
    relative = azimuth - g.start_azimuth;
    if (relative < 0.0f) relative += kTwoPi;
  }
  if (relative > g.span) return 0;
  fp.alo = (relative - g.r / radius) / g.a;
  fp.ahi = (relative + g.r / radius) / g.a;
  fp.awidth = fp.ahi - fp.alo;

  fp.factor = 1.0f;
  if (g.polarise) {
    const float c = g.distance * g.distance / (radius * radius + g.distance * g.distance);
    fp.factor = 0.5f * ((1.0f + c) - g.p * std::cos(2.0f * azimuth) * (1.0f - c));
  }
  return 1;
}

// Visits the entries of row Y in pixel order: ADD(bin, source, fraction)
// for each, bins counted from 0 and sources from the region's first element.
// The polarisation factors of the contributing pixels go to FACTORS (when
// not null) and the smallest factor met to MINIMUM_FACTOR.
template <typename Add>
void row_entries(const CakeGeometry& g, int y, int xstrelm, int ystrelm, int xendelm, int xmaxdat,
                 const std::uint8_t* mask, float* factors, float& minimum_factor, Add&& add) {
  Footprint fp;
  const std::size_t origin = ma_index(xstrelm, ystrelm, xmaxdat);
  for (int x = xstrelm; x <= xendelm; ++x) {
    if (mask != nullptr && (mask[ma_index(x, y, xmaxdat)] & 1u) != 0) continue;
    if (footprint(g, x, y, fp) == 0) continue;
    if (g.polarise) minimum_factor = std::min(fp.factor, minimum_factor);
    if (!(fp.hi < kEndLimit && fp.ahi < kEndLimit)) continue;
    const int k1 = bin_of(fp.lo), k2 = bin_of(fp.hi);
    const int j1 = bin_of(fp.alo), j2 = bin_of(fp.ahi);
    const int kf = std::max(k1, 1), kl = std::min(k2, g.nr);
    const int jf = std::max(j1, 1), jl = std::min(j2, g.na);
    if (kf > kl || jf > jl) continue;
    const auto source = static_cast<std::uint32_t>(ma_index(x, y, xmaxdat) - origin);
    if (factors != nullptr) factors[source] = fp.factor;
    for (int j = jf; j <= jl; ++j) {
      const float fa = overlap(j, j1, j2, fp.alo, fp.ahi, fp.awidth);
      const std::size_t row_start = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(g.nr);
      for (int k = kf; k <= kl; ++k) {
        const float fr = overlap(k, k1, k2, fp.lo, fp.hi, fp.width);
        add(row_start + static_cast<std::size_t>(k - 1), source, fr * fa);
      }
    }
  }
}

// Builds MAP for GEOMETRY over the region.  The rows are cut into blocks
// handled in parallel: a first pass counts each block's entries per bin, a
// second computes them again and writes each straight to its place, bin b
// holding the entries of block 1, block 2, ... in turn, so in pixel order.
// Returns false when the map cannot be held in memory.
bool build_map(const CakeGeometry& g, int xmaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, const std::uint8_t* mask, CakeMap& map) {
  const int rows = yendelm - ystrelm + 1;
  const std::size_t nbins = static_cast<std::size_t>(g.nr) * static_cast<std::size_t>(g.na);
  int blocks = 1;
#ifdef _OPENMP
  blocks = std::min(omp_get_max_threads(), rows);
#endif
  // The per-block bin counts are limited to about 64 MB.
  while (blocks > 1 && nbins * static_cast<std::size_t>(blocks) > (std::size_t{1} << 24)) --blocks;
  const auto block_rows = [&](int t, int& first, int& last) {
    first = ystrelm + static_cast<int>(static_cast<std::int64_t>(rows) * t / blocks);
    last = ystrelm + static_cast<int>(static_cast<std::int64_t>(rows) * (t + 1) / blocks) - 1;
  };

  const std::size_t elements = static_cast<std::size_t>(rows - 1) * xmaxdat + (xendelm - xstrelm + 1);
  map.factors.assign(g.polarise ? elements : 0, 1.0f);
  map.corrected.resize(g.polarise ? elements : 0);
  std::vector<std::uint32_t> counts(nbins * static_cast<std::size_t>(blocks), 0);
  std::vector<std::uint32_t> previous(nbins * static_cast<std::size_t>(blocks), kNoSource);
  std::vector<float> block_minimum(static_cast<std::size_t>(blocks), 1.7e38f);

#pragma omp parallel for schedule(dynamic, 1)
  for (int t = 0; t < blocks; ++t) {
    std::uint32_t* count = counts.data() + static_cast<std::size_t>(t) * nbins;
    std::uint32_t* last_source = previous.data() + static_cast<std::size_t>(t) * nbins;
    int first, last;
    block_rows(t, first, last);
    for (int y = first; y <= last; ++y)
      row_entries(g, y, xstrelm, ystrelm, xendelm, xmaxdat, mask, g.polarise ? map.factors.data() : nullptr,
                  block_minimum[t],
                  [count, last_source](std::size_t bin, std::uint32_t source, float) {
                    count[bin] += slots(last_source[bin], source);
                    last_source[bin] = source;
                  });
    std::fill(last_source, last_source + nbins, kNoSource);
  }

  // Offsets: bin b starts after all earlier bins; within it, block t after
  // blocks 0 .. t - 1.  The counts become each block's next place.
  map.start.resize(nbins + 1);
  map.start[0] = 0;
  const auto nb = static_cast<std::int64_t>(nbins);
#pragma omp parallel for schedule(static)
  for (std::int64_t b = 0; b < nb; ++b) {
    std::uint32_t offset = 0;
    for (int t = 0; t < blocks; ++t) {
      std::uint32_t& n = counts[static_cast<std::size_t>(t) * nbins + static_cast<std::size_t>(b)];
      const std::uint32_t here = n;
      n = offset;
      offset += here;
    }
    map.start[b + 1] = offset;
  }
  for (std::size_t b = 0; b < nbins; ++b) map.start[b + 1] += map.start[b];
  map.steps.resize(map.start[nbins]);
  map.words.resize(map.start[nbins]);

#pragma omp parallel for schedule(dynamic, 1)
  for (int t = 0; t < blocks; ++t) {
    std::uint32_t* next = counts.data() + static_cast<std::size_t>(t) * nbins;
    std::uint32_t* last_source = previous.data() + static_cast<std::size_t>(t) * nbins;
    std::uint16_t* steps = map.steps.data();
    std::uint32_t* words = map.words.data();
    const std::uint64_t* start = map.start.data();
    float unused = 0.0f;
    int first, last;
    block_rows(t, first, last);
    for (int y = first; y <= last; ++y)
      row_entries(g, y, xstrelm, ystrelm, xendelm, xmaxdat, mask, nullptr, unused,
                  [&](std::size_t bin, std::uint32_t source, float fraction) {
                    std::uint64_t slot = start[bin] + next[bin];
                    if (slots(last_source[bin], source) == 1) {
                      steps[slot] = static_cast<std::uint16_t>(source - last_source[bin]);
                    } else {
                      steps[slot] = 0;
                      words[slot++] = source - 1;
                      steps[slot] = 1;
                      ++next[bin];
                    }
                    words[slot] = std::bit_cast<std::uint32_t>(fraction);
                    ++next[bin];
                    last_source[bin] = source;
                  });
  }
  map.minimum_factor = 1.7e38f;
  for (float m : block_minimum) map.minimum_factor = std::min(m, map.minimum_factor);
  return true;
}

}  // namespace

bool kyt_cake_map_was_built() { return g_map_built; }

void kyt_cake_map_clear() { g_cake_map.valid = false; }

void KYT_CAL2_CAKE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const std::uint8_t* mask, bool conserve_intensity,
                   int scan_type, float maximum_d, float x_pixel_size, float y_pixel_size,
                   float distance, float wavelength, float x_beam, float y_beam,
                   float start_azimuth, float end_azimuth, float inner_limit, float outer_limit,
                   float tilt_rotation, float tilt_angle, int num_radial, int num_azimuthal,
                   bool correct_polarisation, float polarisation, int correction_type,
                   int xmaxout, int ymaxout, int xmaxwork, int ymaxwork, float& azimuth_width,
                   float& radial_width, float& start_value, float* work, float* out,
                   int& status) {
  if (st_bad_entry(status, kPos)) return;
  if (xmaxwork < 1 || xmaxdat < 1 || xmaxout < 1) return st_set(status, kKytBase + 1, kPos);
  if (ymaxwork < 1 || ymaxdat < 1 || ymaxout < 1) return st_set(status, kKytBase + 2, kPos);
  if (xstrelm > xendelm || xstrelm < 1 || xendelm > xmaxdat)
    return st_set(status, kKytBase + 5, kPos);
  if (ystrelm > yendelm || ystrelm < 1 || yendelm > ymaxdat)
    return st_set(status, kKytBase + 6, kPos);
  if (num_radial > xmaxwork || num_radial > xmaxdat || num_radial > xmaxout)
    return st_set(status, kKytBase + 5, kPos);
  if (!(start_azimuth >= -kPi && start_azimuth <= kPi)) return st_set(status, kKytBase + 45, kPos);
  if (start_azimuth > end_azimuth) return st_set(status, kKytBase + 13, kPos);
  if (num_azimuthal > ymaxwork || num_azimuthal > ymaxdat || num_azimuthal > ymaxout)
    return st_set(status, kKytBase + 6, kPos);
  if (scan_type < kScanRadial || scan_type > kScanD) return st_set(status, kKytBase + 17, kPos);
  // Element indices are kept in 32 bits.
  if (ma_index(xendelm, yendelm, xmaxdat) - ma_index(xstrelm, ystrelm, xmaxdat) >=
      std::numeric_limits<std::uint32_t>::max())
    return st_set(status, kKytBase + kCodeNoMemory, kPos);

  const int nr = std::max(num_radial, 0);
  const int na = std::max(num_azimuthal, 0);

  // Limits and widths of the radial coordinate.
  CakeGeometry g{kyt_internal::TiltFrame(distance, tilt_rotation, tilt_angle)};
  g.scan_type = scan_type;
  g.nr = nr;
  g.na = na;
  g.xps = x_pixel_size;
  g.yps = y_pixel_size;
  g.xbeam = x_beam;
  g.ybeam = y_beam;
  g.distance = distance;
  g.inner = inner_limit;
  g.outer = outer_limit;
  g.start_azimuth = start_azimuth;
  g.span = end_azimuth - start_azimuth;
  const float tt_inner = std::atan2(inner_limit, distance);
  const float tt_outer = std::atan2(outer_limit, distance);
  const float d2t = (tt_outer - tt_inner) / static_cast<float>(num_radial);
  g.tt_inner = tt_inner;
  g.kq = kFourPi / (wavelength * 1.0e9f);
  g.kd = wavelength * 1.0e10f;
  float qs = 0.0f;
  switch (scan_type) {
    case kScanRadial:
      g.w = (outer_limit - inner_limit) / static_cast<float>(num_radial);
      g.base = inner_limit;
      break;
    case kScanTwoTheta:
      g.w = d2t;
      g.base = tt_inner;
      break;
    case kScanQ: {
      qs = g.kq * std::sin(tt_inner / 2.0f);
      const float qe = g.kq * std::sin(tt_outer / 2.0f);
      g.w = (qe - qs) / static_cast<float>(num_radial);
      g.base = qs;
      break;
    }
    default: {
      const float ds = g.kd / (2.0f * std::sin(tt_outer / 2.0f));
      const float de = std::min(g.kd / (2.0f * std::sin(tt_inner / 2.0f)), maximum_d);
      g.w = (de - ds) / static_cast<float>(num_radial);
      g.base = ds;
      break;
    }
  }
  g.a = (end_azimuth - start_azimuth) / static_cast<float>(num_azimuthal);
  radial_width = g.w;
  azimuth_width = g.a;
  start_value = scan_type == kScanQ || scan_type == kScanD ? g.base : tt_inner;

  g.r = kyt_internal::disc_radius(x_pixel_size, y_pixel_size);
  g.disc_bins = 2.0f * g.r / g.w;
  g.polarise = correct_polarisation;
  g.p = polarisation;

  IO_WRITE("INFO: Starting to transform active data region (this may take some time)", status);

  // The kept map, or a new one.
  MapKey key;
  key.xmaxdat = xmaxdat;
  key.ymaxdat = ymaxdat;
  key.xstrelm = xstrelm;
  key.ystrelm = ystrelm;
  key.xendelm = xendelm;
  key.yendelm = yendelm;
  key.scan_type = scan_type;
  key.num_radial = num_radial;
  key.num_azimuthal = num_azimuthal;
  key.correction_type = correction_type;
  key.correct_polarisation = correct_polarisation;
  key.has_mask = mask != nullptr;
  const float values[15] = {maximum_d,     x_pixel_size,  y_pixel_size,  distance,
                            wavelength,    x_beam,        y_beam,        start_azimuth,
                            end_azimuth,   inner_limit,   outer_limit,   tilt_rotation,
                            tilt_angle,    correct_polarisation ? polarisation : 0.0f, 0.0f};
  std::copy(std::begin(values), std::end(values), key.values);

  const std::size_t width = static_cast<std::size_t>(xendelm - xstrelm + 1);
  const int rows = yendelm - ystrelm + 1;
  CakeMap& map = g_cake_map;
  bool same = map.valid && map.key == key;
  if (same && mask != nullptr) {
    for (int row = 0; row < rows && same; ++row)
      same = std::memcmp(map.mask.data() + row * width, mask + ma_index(xstrelm, ystrelm + row, xmaxdat),
                         width) == 0;
  }
  g_map_built = !same;
  if (!same) {
    map.valid = false;
    try {
      if (!build_map(g, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, mask, map))
        return st_set(status, kKytBase + kCodeNoMemory, kPos);
      map.mask.clear();
      if (mask != nullptr) {
        map.mask.resize(width * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
          std::memcpy(map.mask.data() + row * width, mask + ma_index(xstrelm, ystrelm + row, xmaxdat),
                      width);
      }
      // The flat-detector to 2-theta-arm correction of each radial bin, at
      // the 2-theta of the bin's lower edge.
      map.geometric.assign(static_cast<std::size_t>(nr), 1.0f);
      if (correction_type == 1 && (scan_type == kScanTwoTheta || scan_type == kScanQ)) {
        for (int k = 1; k <= nr; ++k) {
          float tt;
          if (scan_type == kScanTwoTheta) {
            tt = tt_inner + static_cast<float>(k - 1) * d2t;
          } else {
            const float q = qs + static_cast<float>(k - 1) * g.w;
            tt = 2.0f * std::asin(q * wavelength * 1.0e9f / kFourPi);
          }
          const float c = std::cos(tt);
          map.geometric[static_cast<std::size_t>(k - 1)] = 1.0f / (c * c * c);
        }
      }
    } catch (const std::bad_alloc&) {
      map = CakeMap{};
      return st_set(status, kKytBase + kCodeNoMemory, kPos);
    }
    map.key = key;
    map.valid = true;
  }

  // The pass over this image.
  const float* source = data + ma_index(xstrelm, ystrelm, xmaxdat);
  if (correct_polarisation) {
    float* corrected = map.corrected.data();
    const float* factors = map.factors.data();
#pragma omp parallel for schedule(static) if (width * rows > 65536)
    for (int row = 0; row < rows; ++row) {
      const std::size_t o = static_cast<std::size_t>(row) * xmaxdat;
      for (std::size_t i = 0; i < width; ++i) corrected[o + i] = source[o + i] / factors[o + i];
    }
    source = corrected;
  }
  const bool geometric = !conserve_intensity && correction_type == 1 &&
                         (scan_type == kScanTwoTheta || scan_type == kScanQ);
  const std::int64_t nbins = static_cast<std::int64_t>(nr) * na;
  const MapReader reader{map.steps.data(), map.words.data(), source};
  const std::uint64_t* start = map.start.data();
  // Bins go in groups of four whose sums advance side by side: each bin
  // still adds its own pixels in pixel order, but four chains of additions
  // keep the processor busy where one would wait on each addition.
  const std::int64_t groups = (nbins + 3) / 4;
#pragma omp parallel for schedule(dynamic, 16) if (map.steps.size() > 65536)
  for (std::int64_t group = 0; group < groups; ++group) {
    const std::int64_t first = group * 4;
    const int count = static_cast<int>(std::min<std::int64_t>(4, nbins - first));
    BinSum bins[4];
    for (int i = 0; i < 4; ++i) {
      const std::int64_t b = std::min(first + i, nbins - 1);
      bins[i].next = start[b];
      bins[i].end = i < count ? start[b + 1] : start[b];
    }
    std::uint64_t common = bins[0].end - bins[0].next;
    for (int i = 1; i < 4; ++i) common = std::min(common, bins[i].end - bins[i].next);
    for (std::uint64_t n = 0; n < common; ++n) {
      reader.add(bins[0]);
      reader.add(bins[1]);
      reader.add(bins[2]);
      reader.add(bins[3]);
    }
    for (int i = 0; i < count; ++i) {
      BinSum& bin = bins[i];
      while (bin.next < bin.end) reader.add(bin);
      const std::int64_t b = first + i;
      const int k = static_cast<int>(b % nr) + 1;
      const int j = static_cast<int>(b / nr) + 1;
      float value = bin.sum;
      if (!conserve_intensity) {
        value = bin.fraction > 0.01f ? value / bin.fraction : 0.0f;
        if (geometric) value *= map.geometric[k - 1];
      }
      out[ma_index(k, j, xmaxout)] = value;
      work[ma_index(k, j, xmaxwork)] = bin.fraction;
    }
  }

  kyt_internal::rows_progress(0, rows, rows, status);
  if (correct_polarisation) kyt_internal::polarisation_lines(map.minimum_factor, status);
}
