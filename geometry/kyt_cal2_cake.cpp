// Cake and scan re-binning through a kept pixel-to-bin map.
//
// The azimuth bins are taken in bands of T neighbouring bins (T fixed for
// the map, 1 to 4) and the rows of the region in blocks.  The map is cut
// into segments: segment (g, b) holds, in pixel order, the records of the
// pixels of row block b that reach azimuth band g, so that a pass over a
// band reads the image row by row.  A record is a 16-bit header and the
// weights of F consecutive radial bins of one azimuth bin of the band, F
// fixed for the map (1 to 4, chosen from the pixels' usual spread over
// radial bins; a pixel reaching more bins has several records, the last
// padded with a mark that adds nothing, not even 0 x a value that is not
// finite).  A weight is the fraction fr x fa of the bin divided by the
// pixel's divisor (its polarisation factor, times the flat-plate share of
// its ray with the geometric correction), so that a further image reads
// each pixel value once per azimuth bin and multiplies.  The headers and the weights
// are kept apart, each stream in segment order.  A header has bit 0 set,
// then the step from the segment's previous source element and the azimuth
// bin within the band (its field 2 bits wide when T > 1, else none) in bits
// 1-7, and the step of the first radial bin in bits 8-15 (signed).  A
// header of 0 has the source element, and the first radial bin (counted
// from 0) with, when T > 1, the azimuth bin within the band in its top 4
// bits, in two words before its weights: the first record of every segment
// takes this form, and so does any record whose steps do not fit.
//
// A pass over an image scatters value x weight into double-precision sums
// of the azimuth rows.  The tasks are the bands; when there are too few
// azimuth bins to keep the threads busy, T is 1 and each bin is cut into
// groups of row blocks instead, whose partial sums are then added in group
// order.  Neither the segments nor the order of the additions depend on the
// number of threads, so neither does the result.  The summed fractions of
// each bin are kept with the map.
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
  bool flat_plate = false;
  bool has_mask = false;
  float values[15] = {};

  bool operator==(const MapKey& o) const {
    if (xmaxdat != o.xmaxdat || ymaxdat != o.ymaxdat || xstrelm != o.xstrelm ||
        ystrelm != o.ystrelm || xendelm != o.xendelm || yendelm != o.yendelm ||
        scan_type != o.scan_type || num_radial != o.num_radial ||
        num_azimuthal != o.num_azimuthal || correction_type != o.correction_type ||
        correct_polarisation != o.correct_polarisation || flat_plate != o.flat_plate ||
        has_mask != o.has_mask)
      return false;
    for (int i = 0; i < 15; ++i)
      if (std::bit_cast<std::uint32_t>(values[i]) != std::bit_cast<std::uint32_t>(o.values[i]))
        return false;
    return true;
  }
};

// Row blocks of the map: at most this many, whatever the number of threads.
constexpr int kBlocks = 64;
// Tasks wanted in a pass (azimuth bins times groups of row blocks).
constexpr int kTasks = 64;
// Sums of the azimuth bins of a band (doubles), and the most bins of a band.
constexpr std::size_t kBandSums = 16384;
constexpr int kWidestBand = 4;
// Largest partial sums of the groups (doubles).
constexpr std::size_t kLargestPartials = std::size_t{1} << 21;

// Fields of a record header, and of the bin word of a header of 0.
constexpr int kStepAndBandBits = 7;
constexpr int kBandBits = 2;
static_assert(kWidestBand <= 1 << kBandBits);
constexpr std::int32_t kSmallestBinStep = -128, kLargestBinStep = 127;
constexpr int kBinBits = 28;
constexpr std::uint32_t kBinField = (1u << kBinBits) - 1;
// A band of two bins or more has at most kBandSums / 2 sums a bin, so its
// radial bins fit beside the bin within the band; with bands of one bin the
// whole word is the radial bin.
static_assert(kBandSums / 2 <= kBinField);
// The most weights of a record.
constexpr int kWidest = 4;
// The padding of a record: -0.0, which no weight is (a weight of 0 is kept
// as +0.0), so that a value that is not finite, whose product with 0 is a
// NaN, can leave it out.
constexpr std::uint32_t kPadding = 0x80000000u;

// Where a segment starts in the two streams.
struct Offsets {
  std::uint64_t head = 0, word = 0;
};

// The kept map and the scratch of the per-image pass (sized when built).
struct CakeMap {
  bool valid = false;
  MapKey key;
  int nr = 0, na = 0;
  int width = 1;                     // weights per record
  int band = 1;                      // azimuth bins per band
  std::size_t ahead = 0;             // elements from a record to the image row read ahead
  std::size_t stride = 0;            // sums per azimuth bin: NR and the padding of the last record
  int blocks = 1;                    // row blocks, each with its own segments
  int bands = 1;                     // azimuth bands
  std::vector<int> order;            // the bands, largest first (the order a pass takes them in)
  int groups = 1;                    // groups of row blocks per band in a pass (1 when T > 1)
  std::vector<std::uint8_t> mask;    // the mask bytes of the region, row by row
  std::vector<Offsets> start;        // segment (g, b) at start[g blocks + b]; one more at the end
  std::vector<std::uint16_t> heads;  // the records' headers
  std::vector<std::uint32_t> words;  // their weights (and the source and bin of a header of 0)
  std::vector<float> work;           // the summed fractions of each bin, NR x NA
  std::vector<float> scale;          // per bin: 1 over its fraction, 0 below 0.01
  std::vector<double> partials;      // the groups' sums (when more than one group)
  std::vector<double> rows;          // the sums of a band's azimuth bins, per thread
  float minimum_factor = 1.7e38f;

  // The width of a header's field of the bin within the band.
  int band_bits() const { return band > 1 ? kBandBits : 0; }

  std::size_t bytes() const {
    return heads.size() * sizeof(std::uint16_t) + words.size() * sizeof(std::uint32_t) +
           start.size() * sizeof(Offsets);
  }
};

CakeMap g_cake_map;  // the kept map (the program is single-threaded)
bool g_map_built = false;

// The weight at P.
inline float weight(const std::uint32_t* p) {
  float w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Adds SOURCE's values times the weights of the records from BEGIN to END,
// of F weights each, to the radial sums SUMS of a band's azimuth bins, ROW
// apart; BAND_BITS is the width of the headers' band field (0 or
// kBandBits).  The sums are added one by one: a record's bins overlap the
// next record's at an offset, and two sums stored as one vector would have
// to wait to be read back singly, which costs more than the vector saves.
// CHECKED leaves the padding out, for images with values that are not
// finite.
template <int F, bool Checked, int BandBits>
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void scatter(const CakeMap& map, Offsets begin, Offsets end, const float* source, double* sums,
             std::size_t row) {
  const std::uint16_t* h = map.heads.data() + begin.head;
  const std::uint16_t* const stop = map.heads.data() + end.head;
  const std::uint32_t* p = map.words.data() + begin.word;
  constexpr int step_bits = kStepAndBandBits - BandBits;
  constexpr std::uint32_t step_field = (1u << step_bits) - 1;
  constexpr std::uint32_t band_field = (1u << BandBits) - 1;
  const std::size_t ahead = map.ahead;
  // Kept as wide as an address, so that they index without conversion.
  std::size_t element = 0, within = 0;
  std::ptrdiff_t bin = 0;
  while (h < stop) {
    const std::uint32_t header = *h++;
    if (header != 0) [[likely]] {
      element += (header >> 1) & step_field;
      within = (header >> (1 + step_bits)) & band_field;
      bin += static_cast<std::int8_t>(header >> 8);
    } else {
      element = p[0];
      if constexpr (BandBits == 0) {  // the whole word is the bin
        bin = static_cast<std::ptrdiff_t>(p[1]);
      } else {
        bin = static_cast<std::ptrdiff_t>(p[1] & kBinField);
        within = p[1] >> kBinBits;
      }
      p += 2;
    }
    // A band's records leave each image row for the next after a few
    // pixels, which the processor does not foresee: the rows below are read
    // ahead.  (The address is formed as a number: it may lie past the
    // image.)  A segment of one bin reads whole rows in order.
    if constexpr (BandBits != 0)
      __builtin_prefetch(reinterpret_cast<const void*>(
          reinterpret_cast<std::uintptr_t>(source) + (element + ahead) * sizeof(float)));
    const double value = source[element];
    double* const s = sums + within * row;
    if constexpr (Checked) {
      if (!std::isfinite(value)) {
        for (int i = 0; i < F; ++i)
          if (p[i] != kPadding) s[bin + i] += value * weight(p + i);
        p += F;
        continue;
      }
    }
    for (int i = 0; i < F; ++i) s[bin + i] += value * weight(p + i);
    p += F;
  }
}

template <bool Checked, int BandBits>
void scatter(const CakeMap& map, Offsets begin, Offsets end, const float* source, double* sums,
             std::size_t row) {
  switch (map.width) {
    case 1:
      return scatter<1, Checked, BandBits>(map, begin, end, source, sums, row);
    case 2:
      return scatter<2, Checked, BandBits>(map, begin, end, source, sums, row);
    case 3:
      return scatter<3, Checked, BandBits>(map, begin, end, source, sums, row);
    default:
      return scatter<kWidest, Checked, BandBits>(map, begin, end, source, sums, row);
  }
}

template <bool Checked>
void scatter(const CakeMap& map, Offsets begin, Offsets end, const float* source, double* sums,
             std::size_t row) {
  if (map.band_bits() == 0) return scatter<Checked, 0>(map, begin, end, source, sums, row);
  return scatter<Checked, kBandBits>(map, begin, end, source, sums, row);
}

// Adds the segments FIRST to LAST (indices of MAP.start) into the COUNT
// rows of SUMS, cleared first.  The padding is not left out at first: if a
// sum then is not finite, the image has values that are not finite, and
// the segments are added again leaving it out.
void add_segments(const CakeMap& map, std::size_t first, std::size_t last, int count,
                  const float* source, double* sums) {
  const std::size_t row = map.stride;
  const std::size_t n = row * static_cast<std::size_t>(count);
  std::fill(sums, sums + n, 0.0);
  scatter<false>(map, map.start[first], map.start[last], source, sums, row);
  double spoilt = 0.0;  // 0 x a sum is NaN only when the sum is not finite
  for (std::size_t k = 0; k < n; ++k) spoilt += sums[k] * 0.0;
  if (spoilt == 0.0) return;
  std::fill(sums, sums + n, 0.0);
  scatter<true>(map, map.start[first], map.start[last], source, sums, row);
}

// One pass over the map with SOURCE (elements counted from the region's
// first): FINISH(j, sums) is called once for each azimuth bin j (from 0)
// with its NR sums.
template <typename Finish>
void pass(CakeMap& map, const float* source, Finish&& finish) {
  const int na = map.na, blocks = map.blocks, groups = map.groups, band = map.band;
  const std::size_t row = map.stride;
  const bool parallel = map.heads.size() > 4096;
  if (groups == 1) {
    int threads = 1;
#ifdef _OPENMP
    threads = omp_get_max_threads();
#endif
    const std::size_t own = row * static_cast<std::size_t>(band);
    if (map.rows.size() < own * static_cast<std::size_t>(threads))
      map.rows.resize(own * static_cast<std::size_t>(threads));
#pragma omp parallel for schedule(dynamic, 1) if (parallel)
    for (int task = 0; task < map.bands; ++task) {
      const int g = map.order[static_cast<std::size_t>(task)];
      int thread = 0;
#ifdef _OPENMP
      thread = omp_get_thread_num();
#endif
      const int first = g * band, count = std::min(band, na - first);
      double* sums = map.rows.data() + static_cast<std::size_t>(thread) * own;
      const std::size_t segment = static_cast<std::size_t>(g) * blocks;
      add_segments(map, segment, segment + blocks, count, source, sums);
      for (int i = 0; i < count; ++i) finish(first + i, static_cast<const double*>(sums + row * i));
    }
    return;
  }
  const std::size_t plane = row * static_cast<std::size_t>(na);
  const int tasks = na * groups;
  double* total = map.partials.data();
  const auto bins = static_cast<std::int64_t>(plane);
  // One team for both loops: the groups' sums, then (after the loop's
  // barrier) their totals, in the same order at every thread count.
#pragma omp parallel if (parallel)
  {
#pragma omp for schedule(dynamic, 1)
    for (int task = 0; task < tasks; ++task) {
      const int j = task / groups, group = task % groups;
      const std::size_t first = static_cast<std::size_t>(j) * blocks +
                                static_cast<std::size_t>(blocks) * group / groups;
      const std::size_t last = static_cast<std::size_t>(j) * blocks +
                               static_cast<std::size_t>(blocks) * (group + 1) / groups;
      add_segments(map, first, last, 1, source, total + group * plane + j * row);
    }
#pragma omp for schedule(static)
    for (std::int64_t b = 0; b < bins; ++b)
      for (int group = 1; group < groups; ++group) total[b] += total[group * plane + b];
  }
  for (int j = 0; j < na; ++j) finish(j, static_cast<const double*>(total + j * row));
}

// The per-pixel geometry of one call: constants computed once.
struct CakeGeometry {
  kyt_internal::TiltFrame tilt;
  int scan_type = 0, nr = 0, na = 0;
  float xps = 0, yps = 0, xbeam = 0, ybeam = 0, distance = 0;
  float inner = 0, outer = 0, start_azimuth = 0, span = 0;
  float w = 0, a = 0, r = 0, disc_bins = 0;
  // Azimuth bins to a turn when the span is a whole turn or more (0.0 when
  // less): a footprint beyond either end of the turn comes round to the
  // other end.
  float period = 0;
  float tt_inner = 0, base = 0;  // 2-theta of the inner limit; coordinate of bin 1's start
  float kq = 0, kd = 0;          // Q and D-spacing constants
  bool polarise = false;
  float p = 0;
  bool flat_plate = false;  // divide each pixel by the flat-plate share of its ray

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
  float lo, hi, width, alo, ahi, awidth;
  float factor;   // the polarisation factor (1 without the correction)
  float divisor;  // what the pixel's value is divided by: that and its flat-plate share
};

int footprint(const CakeGeometry& g, int x, int y, Footprint& fp) {
  const float dx = ((static_cast<float>(x) - 0.5f) - g.xbeam) * g.xps;
  const float dy = ((static_cast<float>(y) - 0.5f) - g.ybeam) * g.yps;
  kyt_internal::PixelRay ray;
  if (!g.tilt.ray(dx, dy, ray)) return 0;
  const float radius = ray.radius;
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

  float relative = 0.0f;
  if (!(std::fabs(dx) < 1.0e-8f && std::fabs(dy) < 1.0e-8f)) {
    relative = std::atan2(dy, dx) - g.start_azimuth;
    if (relative < 0.0f) relative += kTwoPi;
  }
  if (relative > g.span && g.period == 0.0f) return 0;
  fp.alo = (relative - g.r / radius) / g.a;
  fp.ahi = (relative + g.r / radius) / g.a;
  fp.awidth = fp.ahi - fp.alo;

  // The bins follow the azimuth in the detector plane; the polarisation
  // follows the ray's azimuth about the beam.
  fp.factor = g.polarise ? ray.polarisation(g.p) : 1.0f;
  fp.divisor = g.flat_plate ? fp.factor * ray.flat_plate() : fp.factor;
  return 1;
}

constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();

// The records of one segment being built, with the source element and first
// bin of the last (ELEMENT kNoSource: none yet).
struct Segment {
  std::vector<std::uint16_t> heads;
  std::vector<std::uint32_t> words;
  std::uint32_t element = kNoSource;
  std::int32_t bin = 0;

  // Starts the record of SOURCE whose weights begin at radial bin FIRST
  // (from 0) of the band's azimuth bin WITHIN, the band field BAND_BITS
  // wide; the weights are pushed after it.
  void record(std::uint32_t source, std::int32_t first, std::uint32_t within, int band_bits) {
    const int step_bits = kStepAndBandBits - band_bits;
    const std::int64_t step = static_cast<std::int64_t>(source) - element;
    const std::int32_t bin_step = first - bin;
    if (element != kNoSource && step >= 0 && step < (std::int64_t{1} << step_bits) &&
        bin_step >= kSmallestBinStep && bin_step <= kLargestBinStep) {
      heads.push_back(static_cast<std::uint16_t>(
          1u | static_cast<std::uint32_t>(step) << 1 | within << (1 + step_bits) |
          (static_cast<std::uint32_t>(bin_step) & 0xFFu) << 8));
    } else {
      heads.push_back(0);
      words.insert(words.end(),
                   {source, static_cast<std::uint32_t>(first) | within << kBinBits});
    }
    element = source;
    bin = first;
  }
};

// The pixel's clipped radial bins KF..KL and azimuth bins JF..JL; false when
// it adds nothing (the footprint FP computed and passed its limits).
inline bool clipped_bins(const CakeGeometry& g, const Footprint& fp, int& kf, int& kl, int& jf,
                         int& jl) {
  if (!(fp.hi < kEndLimit && fp.ahi < kEndLimit)) return false;
  kf = std::max(bin_of(fp.lo), 1);
  kl = std::min(bin_of(fp.hi), g.nr);
  jf = std::max(bin_of(fp.alo), 1);
  jl = std::min(bin_of(fp.ahi), g.na);
  return kf <= kl && jf <= jl;
}

// The azimuthal extent of the footprint FP on a whole turn
// (CakeGeometry::period) in pieces, in azimuth bin units: the extent
// itself, and its parts beyond either end of the turn brought round to the
// other end (each piece counts only within the turn).  Returns how many
// (1 to 3).
inline int turn_pieces(const CakeGeometry& g, const Footprint& fp, float pieces[3][2]) {
  pieces[0][0] = fp.alo;
  pieces[0][1] = fp.ahi;
  int n = 1;
  if (fp.alo < 0.0f) {
    pieces[n][0] = fp.alo + g.period;
    pieces[n++][1] = std::min(fp.ahi, 0.0f) + g.period;
  }
  const float end = static_cast<float>(g.na);
  if (fp.ahi > end) {
    pieces[n][0] = std::max(fp.alo, end) - g.period;
    pieces[n++][1] = fp.ahi - g.period;
  }
  return n;
}

// The weights per record that make the map smallest, from a sample of the
// region's pixels (every 7th of every 7th row): a record costs its header,
// its weights and about a word's worth of work.
int record_width(const CakeGeometry& g, int xstrelm, int ystrelm, int xendelm, int yendelm) {
  std::uint64_t cost[kWidest + 1] = {};
  Footprint fp;
  for (int y = ystrelm; y <= yendelm; y += 7)
    for (int x = xstrelm; x <= xendelm; x += 7) {
      int kf, kl, jf, jl;
      if (footprint(g, x, y, fp) == 0 || !clipped_bins(g, fp, kf, kl, jf, jl)) continue;
      const int n = kl - kf + 1;
      for (int f = 1; f <= kWidest; ++f)
        cost[f] += static_cast<std::uint64_t>((n + f - 1) / f) * static_cast<std::uint64_t>(f + 2) *
                   static_cast<std::uint64_t>(jl - jf + 1);
    }
  int best = 1;
  for (int f = 2; f <= kWidest; ++f)
    if (cost[f] < cost[best]) best = f;
  return best;
}

// Builds MAP for GEOMETRY over the region: the rows are cut into blocks
// handled in parallel, each writing its own segments, which are then laid
// out azimuth band by azimuth band, block by block.  The divisor of every
// contributing element goes to FACTORS (sized for the region), for the
// summed fractions.
void build_map(const CakeGeometry& g, int xmaxdat, int xstrelm, int ystrelm, int xendelm,
               int yendelm, const std::uint8_t* mask, std::vector<float>& factors, CakeMap& map) {
  const int rows = yendelm - ystrelm + 1;
  const int blocks = std::min(rows, kBlocks);
  const int na = g.na, nr = g.nr;
  map.nr = nr;
  map.na = na;
  map.blocks = blocks;
  map.ahead = static_cast<std::size_t>(xmaxdat) * 4;
  const int width = record_width(g, xstrelm, ystrelm, xendelm, yendelm);
  map.width = width;
  map.stride = static_cast<std::size_t>(nr) + static_cast<std::size_t>(width - 1);

  // Passes: enough tasks for the threads, the partial sums kept small; with
  // azimuth bins enough, bands of neighbouring bins.
  const std::size_t plane = map.stride * static_cast<std::size_t>(na);
  int groups = std::clamp((kTasks + na - 1) / std::max(na, 1), 1, blocks);
  while (groups > 1 && plane * static_cast<std::size_t>(groups) > kLargestPartials) --groups;
  map.groups = groups;
  const int band =
      groups > 1 ? 1
                 : static_cast<int>(std::clamp<std::size_t>(
                       kBandSums / std::max<std::size_t>(map.stride, 1), 1, kWidestBand));
  map.band = band;
  map.bands = (na + band - 1) / band;
  const int bands = map.bands, band_bits = map.band_bits();
  std::vector<std::vector<Segment>> segments(static_cast<std::size_t>(blocks));
  std::vector<float> block_minimum(static_cast<std::size_t>(blocks), 1.7e38f);
  std::vector<char> failed(static_cast<std::size_t>(blocks), 0);
  const std::size_t origin = ma_index(xstrelm, ystrelm, xmaxdat);

#pragma omp parallel for schedule(dynamic, 1)
  for (int t = 0; t < blocks; ++t) {
    std::vector<Segment>& own = segments[static_cast<std::size_t>(t)];
    const int first = ystrelm + static_cast<int>(static_cast<std::int64_t>(rows) * t / blocks);
    const int last =
        ystrelm + static_cast<int>(static_cast<std::int64_t>(rows) * (t + 1) / blocks) - 1;
    Footprint fp;
    try {
      own.resize(static_cast<std::size_t>(bands));
      for (int y = first; y <= last; ++y)
        for (int x = xstrelm; x <= xendelm; ++x) {
          if (mask != nullptr && (mask[ma_index(x, y, xmaxdat)] & 1u) != 0) continue;
          if (footprint(g, x, y, fp) == 0) continue;
          if (g.polarise) block_minimum[t] = std::min(fp.factor, block_minimum[t]);
          int kf = 0, kl = 0, jf = 0, jl = 0;
          // On a whole turn the azimuth bins come from the pieces below, of
          // which one may lie within the turn where the extent does not.
          const bool whole_turn = g.period != 0.0f;
          if (!clipped_bins(g, fp, kf, kl, jf, jl) &&
              (!whole_turn || !(fp.hi < kEndLimit && fp.ahi < kEndLimit) || kf > kl))
            continue;
          const int k1 = bin_of(fp.lo), k2 = bin_of(fp.hi);
          const int j1 = bin_of(fp.alo), j2 = bin_of(fp.ahi);
          const auto source = static_cast<std::uint32_t>(ma_index(x, y, xmaxdat) - origin);
          factors[source] = fp.divisor;
          // The radial weights of azimuth bin J, its share FA.
          const auto add = [&](int j, float fa) {
            Segment& s = own[static_cast<std::size_t>((j - 1) / band)];
            const auto within = static_cast<std::uint32_t>((j - 1) % band);
            for (int k = kf; k <= kl; ++k) {
              if ((k - kf) % width == 0) s.record(source, k - 1, within, band_bits);
              const float fr = overlap(k, k1, k2, fp.lo, fp.hi, fp.width);
              const float weight = fr * fa / fp.divisor;
              s.words.push_back(std::bit_cast<std::uint32_t>(weight == 0.0f ? 0.0f : weight));
            }
            for (int k = (kl - kf + 1) % width; k > 0 && k < width; ++k)
              s.words.push_back(kPadding);
          };
          if (!whole_turn) {
            for (int j = jf; j <= jl; ++j) add(j, overlap(j, j1, j2, fp.alo, fp.ahi, fp.awidth));
          } else {
            float pieces[3][2];
            const int n = turn_pieces(g, fp, pieces);
            for (int p = 0; p < n; ++p) {
              const float lo = std::max(pieces[p][0], 0.0f);
              const float hi = std::min(pieces[p][1], static_cast<float>(na));
              if (!(lo < hi)) continue;
              for (int j = std::max(bin_of(lo), 1); j <= std::min(bin_of(hi), na); ++j) {
                const float part =
                    std::min(hi, static_cast<float>(j)) - std::max(lo, static_cast<float>(j - 1));
                if (part > 0.0f) add(j, std::min(part / fp.awidth, 1.0f));
              }
            }
          }
        }
    } catch (const std::bad_alloc&) {
      failed[static_cast<std::size_t>(t)] = 1;  // no exception may leave the parallel loop
    }
  }
  if (std::find(failed.begin(), failed.end(), 1) != failed.end()) throw std::bad_alloc();

  map.start.assign(static_cast<std::size_t>(bands) * blocks + 1, Offsets{});
  const auto segment = [&](int t, int j) -> Segment& {
    return segments[static_cast<std::size_t>(t)][static_cast<std::size_t>(j)];
  };
  const auto place = [blocks](int j, int t) { return static_cast<std::size_t>(j) * blocks + t; };
  for (int j = 0; j < bands; ++j)
    for (int t = 0; t < blocks; ++t) {
      const Offsets& here = map.start[place(j, t)];
      map.start[place(j, t) + 1] = {here.head + segment(t, j).heads.size(),
                                    here.word + segment(t, j).words.size()};
    }
  map.heads.resize(map.start.back().head);
  map.words.resize(map.start.back().word);
#pragma omp parallel for schedule(dynamic, 1)
  for (int t = 0; t < blocks; ++t)
    for (int j = 0; j < bands; ++j) {
      Segment& from = segment(t, j);
      const Offsets& to = map.start[place(j, t)];
      std::copy(from.heads.begin(), from.heads.end(),
                map.heads.begin() + static_cast<std::ptrdiff_t>(to.head));
      std::copy(from.words.begin(), from.words.end(),
                map.words.begin() + static_cast<std::ptrdiff_t>(to.word));
      from = Segment{};
    }
  // The largest bands first, so that the threads finish together.
  map.order.resize(static_cast<std::size_t>(bands));
  for (int j = 0; j < bands; ++j) map.order[static_cast<std::size_t>(j)] = j;
  const auto records = [&](int j) {
    return map.start[place(j + 1, 0)].head - map.start[place(j, 0)].head;
  };
  std::stable_sort(map.order.begin(), map.order.end(),
                   [&records](int a, int b) { return records(a) > records(b); });
  map.minimum_factor = 1.7e38f;
  for (float m : block_minimum) map.minimum_factor = std::min(m, map.minimum_factor);

  map.partials.assign(groups > 1 ? plane * static_cast<std::size_t>(groups) : 0, 0.0);
  map.rows.clear();

  // The summed fractions: the weights times the factors they were divided by.
  map.work.resize(static_cast<std::size_t>(nr) * static_cast<std::size_t>(na));
  pass(map, factors.data(), [&map, nr](int j, const double* sums) {
    float* w = map.work.data() + static_cast<std::size_t>(j) * nr;
    for (int k = 0; k < nr; ++k) w[k] = static_cast<float>(sums[k]);
  });
}

}  // namespace

std::size_t kyt_cake_map_bytes() { return g_cake_map.valid ? g_cake_map.bytes() : 0; }

bool kyt_cake_map_was_built() { return g_map_built; }

void kyt_cake_map_clear() { g_cake_map.valid = false; }

void KYT_CAL2_CAKE(int xmaxdat, int ymaxdat, int xstrelm, int ystrelm, int xendelm, int yendelm,
                   const float* data, const std::uint8_t* mask, bool conserve_intensity,
                   int scan_type, float maximum_d, float x_pixel_size, float y_pixel_size,
                   float distance, float wavelength, float x_beam, float y_beam,
                   float start_azimuth, float end_azimuth, float inner_limit, float outer_limit,
                   float tilt_rotation, float tilt_angle, int num_radial, int num_azimuthal,
                   bool correct_polarisation, float polarisation, int correction_type, int xmaxout,
                   int ymaxout, int xmaxwork, int ymaxwork, float& azimuth_width,
                   float& radial_width, float& start_value, float* work, float* out, int& status) {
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
  // A span a hair short of a turn (the rounding of its limits) is a whole
  // turn too.
  if (g.span >= kTwoPi - kyt_internal::kTurnHair && g.a > 0.0f)
    g.period = std::min(g.span, kTwoPi) / g.a;
  radial_width = g.w;
  azimuth_width = g.a;
  start_value = scan_type == kScanQ || scan_type == kScanD ? g.base : tt_inner;

  g.r = kyt_internal::disc_radius(x_pixel_size, y_pixel_size);
  g.disc_bins = 2.0f * g.r / g.w;
  g.polarise = correct_polarisation;
  g.p = polarisation;
  // The flat-detector to 2-theta-arm correction: each pixel divided by the
  // cos^3 of its own ray's angle to the detector's normal, folded into the
  // map's weights (normalised 2-theta and Q scans only).
  g.flat_plate = correction_type == 1 && !conserve_intensity &&
                 (scan_type == kScanTwoTheta || scan_type == kScanQ);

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
  key.flat_plate = g.flat_plate;
  key.has_mask = mask != nullptr;
  const float values[15] = {maximum_d,    x_pixel_size,
                            y_pixel_size, distance,
                            wavelength,   x_beam,
                            y_beam,       start_azimuth,
                            end_azimuth,  inner_limit,
                            outer_limit,  tilt_rotation,
                            tilt_angle,   correct_polarisation ? polarisation : 0.0f,
                            0.0f};
  std::copy(std::begin(values), std::end(values), key.values);

  const std::size_t width = static_cast<std::size_t>(xendelm - xstrelm + 1);
  const int rows = yendelm - ystrelm + 1;
  CakeMap& map = g_cake_map;
  bool same = map.valid && map.key == key;
  if (same && mask != nullptr) {
    int differs = 0;
#pragma omp parallel for schedule(static) reduction(| : differs) if (width * rows > 65536)
    for (int row = 0; row < rows; ++row)
      differs |= std::memcmp(map.mask.data() + row * width,
                             mask + ma_index(xstrelm, ystrelm + row, xmaxdat), width) != 0;
    same = differs == 0;
  }
  g_map_built = !same;
  if (!same) {
    map.valid = false;
    try {
      const std::size_t elements = static_cast<std::size_t>(rows - 1) * xmaxdat + width;
      std::vector<float> factors(elements, 1.0f);
      build_map(g, xmaxdat, xstrelm, ystrelm, xendelm, yendelm, mask, factors, map);
      map.mask.clear();
      if (mask != nullptr) {
        map.mask.resize(width * static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row)
          std::memcpy(map.mask.data() + row * width,
                      mask + ma_index(xstrelm, ystrelm + row, xmaxdat), width);
      }
      map.scale.resize(map.work.size());
      for (std::size_t b = 0; b < map.work.size(); ++b) {
        const float fraction = map.work[b];
        map.scale[b] = fraction > 0.01f ? 1.0f / fraction : 0.0f;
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
  // Normalised, a bin's sum is divided by its fraction (a bin with less
  // than 0.01 of a pixel gives 0), as one multiplication.
  const bool normalise = !conserve_intensity;
  const auto finish = [&](int j, const double* sums) {
    const std::size_t first = static_cast<std::size_t>(j) * nr;
    const float* scale = map.scale.data() + first;
    float* o = out + ma_index(1, j + 1, xmaxout);
    if (normalise) {
      for (int k = 0; k < nr; ++k)
        o[k] = scale[k] != 0.0f ? static_cast<float>(sums[k] * scale[k]) : 0.0f;
    } else {
      for (int k = 0; k < nr; ++k) o[k] = static_cast<float>(sums[k]);
    }
    std::copy_n(map.work.data() + first, nr, work + ma_index(1, j + 1, xmaxwork));
  };
  try {
    pass(map, source, finish);
  } catch (const std::bad_alloc&) {
    return st_set(status, kKytBase + kCodeNoMemory, kPos);
  }

  kyt_internal::rows_progress(0, rows, rows, status);
  if (correct_polarisation) kyt_internal::polarisation_lines(map.minimum_factor, status);
}
