// Cake and scan re-binning: the fast pass against the straightforward
// per-pixel loop, the physics of the four scan types and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cake_reference.h"
#include "console_capture.h"
#include "detector_images.h"
#include "kyt.h"

#ifdef _OPENMP
#include <omp.h>
#endif

namespace {

// All the inputs of one re-binning.
struct Cake {
  int nx = 40, ny = 36;
  int xs = 1, ys = 1, xe = 40, ye = 36;
  std::vector<float> data;
  std::vector<std::uint8_t> mask;
  bool conserve = false;
  int scan = 1;
  float max_d = 20.0f;
  float xps = 1.0e-4f, yps = 1.0e-4f, distance = 0.05f, wavelength = 1.0e-10f;
  float xbeam = 18.3f, ybeam = 17.6f;
  float start = 0.0f, end = 360.0f, inner = 0.0f, outer = 0.003f;
  float rotation = 0.0f, tilt = 0.0f;
  int nr = 30, na = 1;
  bool polarise = false;
  float p = 0.0f;
  int correction = 0;

  Cake() {
    data.resize(static_cast<std::size_t>(nx) * ny);
    mask.assign(data.size(), 0);
    for (std::size_t i = 0; i < data.size(); ++i)
      data[i] = 50.0f + static_cast<float>((i * 7919u) % 97u) * 1.37f;
  }
};

struct Result {
  std::vector<float> out, work;
  float azimuth_width = -1.0f, radial_width = -1.0f, start_value = -1.0f;
  int status = ST_GOOD();
};

Result run_fast(const Cake& c) {
  Result r;
  r.out.assign(static_cast<std::size_t>(c.nx) * c.ny, -7.0f);
  r.work.assign(static_cast<std::size_t>(c.nr) * c.na, -7.0f);
  KYT_CAL2_CAKE(c.nx, c.ny, c.xs, c.ys, c.xe, c.ye, c.data.data(), c.mask.data(), c.conserve, c.scan,
                c.max_d, c.xps, c.yps, c.distance, c.wavelength, c.xbeam, c.ybeam, c.start, c.end,
                c.inner, c.outer, c.rotation, c.tilt, c.nr, c.na, c.polarise, c.p, c.correction, c.nx,
                c.ny, c.nr, c.na, r.azimuth_width, r.radial_width, r.start_value, r.work.data(),
                r.out.data(), r.status);
  return r;
}

Result run_reference(const Cake& c) {
  Result r;
  r.out.assign(static_cast<std::size_t>(c.nx) * c.ny, -7.0f);
  r.work.assign(static_cast<std::size_t>(c.nr) * c.na, -7.0f);
  reference_cal2_cake(c.nx, c.ny, c.xs, c.ys, c.xe, c.ye, c.data.data(), c.mask.data(), c.conserve,
                      c.scan, c.max_d, c.xps, c.yps, c.distance, c.wavelength, c.xbeam, c.ybeam,
                      c.start, c.end, c.inner, c.outer, c.rotation, c.tilt, c.nr, c.na, c.polarise,
                      c.p, c.correction, c.nx, c.nr, r.azimuth_width, r.radial_width,
                      r.start_value, r.work.data(), r.out.data());
  return r;
}

// Every bin of A within 1e-6 of B relative, or, for bins near zero, within
// 1e-6 of B's largest bin; out and work arrays, and the same widths.
bool agrees(const Result& a, const Result& b, const Cake& c) {
  const auto check = [&](const std::vector<float>& x, const std::vector<float>& y, int first,
                         const char* what) {
    double largest = 0.0;  // of the finite bins
    for (int j = 1; j <= c.na; ++j)
      for (int k = 1; k <= c.nr; ++k) {
        const double v = std::fabs(y[static_cast<std::size_t>(j - 1) * first + (k - 1)]);
        if (std::isfinite(v)) largest = std::max(largest, v);
      }
    for (int j = 1; j <= c.na; ++j)
      for (int k = 1; k <= c.nr; ++k) {
        const std::size_t i = static_cast<std::size_t>(j - 1) * first + (k - 1);
        const double expected = y[i], difference = std::fabs(x[i] - expected);
        if (x[i] == expected || (std::isnan(expected) && std::isnan(x[i]))) continue;
        const bool near_zero = std::fabs(expected) <= 1e-3 * largest;
        if (difference <= 1e-6 * std::fabs(expected) || (near_zero && difference <= 1e-6 * largest)) continue;
        ADD_FAILURE() << what << " bin " << k << ", " << j << ": " << x[i] << " against " << expected;
        return false;
      }
    return true;
  };
  return check(a.out, b.out, c.nx, "out") && check(a.work, b.work, c.nr, "work") &&
         std::memcmp(&a.radial_width, &b.radial_width, 4) == 0 &&
         std::memcmp(&a.azimuth_width, &b.azimuth_width, 4) == 0 &&
         std::memcmp(&a.start_value, &b.start_value, 4) == 0;
}

// Runs later passes on THREADS threads (0: all); the count in force before
// is restored on leaving.
class Threads {
 public:
  explicit Threads(int threads) {
#ifdef _OPENMP
    saved_ = omp_get_max_threads();
    omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
#else
    (void)threads;
#endif
  }
  ~Threads() {
#ifdef _OPENMP
    omp_set_num_threads(saved_);
#endif
  }

 private:
  int saved_ = 1;
};

struct BitCase {
  const char* name;
  int scan, nr, na;
  float start, end, inner, outer, rotation, tilt;
  bool conserve, polarise, masked;
  int correction;
  bool masked_runs = false;  // a run of 15 to 30 elements masked in every row
};

// The table's geometry on pixels of a quarter of the size: enough pixels
// that the pass runs in parallel.
TEST(KytCal2Cake, FastPassAgreesWithThePerPixelLoopAtAnyThreadCount) {
  const BitCase cases[] = {
      {"2-theta scan", 1, 30, 1, 0.0f, 360.0f, 0.0f, 0.003f, 0.0f, 0.0f, false, false, false, 0},
      {"radial cake", 0, 25, 12, -1.0f, 2.5f, 0.0005f, 0.0025f, 0.0f, 0.0f, false, false, false, 0},
      {"tilted Q cake, masked", 2, 28, 9, -3.0f, 3.0f, 0.0f, 0.0028f, 0.52f, 0.06f, false, false, true, 0},
      {"D scan, tilt", 3, 35, 1, 0.0f, 360.0f, 0.0003f, 0.0029f, 1.1f, 0.1f, false, false, false, 0},
      {"polarised 2-theta cake", 1, 20, 16, -3.1415925f, 3.1415925f, 0.0f, 0.0026f, 0.3f, 0.05f, false,
       true, true, 1},
      {"conserved Q scan", 2, 30, 1, 0.0f, 360.0f, 0.0f, 0.003f, 0.0f, 0.0f, true, true, false, 1},
      {"corrected Q scan", 2, 33, 1, 0.0f, 360.0f, 0.0002f, 0.0027f, 0.7f, 0.04f, false, false, true, 1},
      {"conserved radial cake, masked", 0, 31, 7, 0.5f, 2.0f, 0.0f, 0.002f, 0.0f, 0.2f, true, false,
       true, 0},
      {"radial bins narrower than a pixel", 0, 60, 3, -2.0f, 2.0f, 0.0f, 0.0004f, 0.0f, 0.0f, false,
       true, true, 0},
      {"zero-width azimuths", 1, 10, 4, 1.0f, 1.0f, 0.0f, 0.002f, 0.0f, 0.0f, false, false, false, 0},
      // Enough azimuth bins that the pass takes them in bands, the last one short.
      {"polarised cake of 70 azimuths, masked", 1, 20, 70, -3.1415925f, 3.1415925f, 0.0f, 0.0028f,
       0.3f, 0.05f, false, true, true, 1},
      {"radial cake of 96 azimuths", 0, 40, 96, -3.0f, 3.0f, 0.0003f, 0.0026f, 0.0f, 0.0f, false,
       false, false, 0},
      // A band's pixels in a row step over a masked run: element steps of 16
      // to 31, the most a header holds beside the bin within the band.
      {"2-theta cake of 81 azimuths, masked in runs", 1, 24, 81, -3.0f, 3.0f, 0.0f, 0.0028f, 0.0f,
       0.0f, false, false, false, 0, true},
  };
  ConsoleCapture console;
  for (const BitCase& bc : cases) {
    SCOPED_TRACE(bc.name);
    Cake c;
    c.nx = c.xe = 160;
    c.ny = c.ye = 144;
    c.data.resize(static_cast<std::size_t>(c.nx) * c.ny);
    for (std::size_t i = 0; i < c.data.size(); ++i)
      c.data[i] = 50.0f + static_cast<float>((i * 7919u) % 97u) * 1.37f;
    c.mask.assign(c.data.size(), 0);
    c.xps = c.yps = 2.5e-5f;
    c.xbeam = 73.2f;
    c.ybeam = 70.4f;
    c.scan = bc.scan;
    c.nr = bc.nr;
    c.na = bc.na;
    c.start = bc.start;
    c.end = bc.end;
    c.inner = bc.inner;
    c.outer = bc.outer;
    c.rotation = bc.rotation;
    c.tilt = bc.tilt;
    c.conserve = bc.conserve;
    c.polarise = bc.polarise;
    c.p = 0.8f;
    c.correction = bc.correction;
    if (bc.masked)
      for (std::size_t i = 0; i < c.mask.size(); i += 5) c.mask[i] = 0xFF;
    if (bc.masked_runs)
      for (int y = 1; y <= c.ny; ++y) {
        const int x0 = 10 + (y * 37) % 100, length = 15 + y % 16;
        for (int x = x0; x < x0 + length; ++x) c.mask[ma_index(x, y, c.nx)] = 0x01;
      }
    const Result reference = run_reference(c);
    const Result fast = run_fast(c);
    EXPECT_EQ(fast.status, ST_GOOD());
    EXPECT_TRUE(kyt_cake_map_was_built());
    EXPECT_TRUE(agrees(fast, reference, c));

    // A further image with the same geometry reuses the map, on any number
    // of threads, and gives the same sums whatever that number.
    for (std::size_t i = 0; i < c.data.size(); ++i) c.data[i] = c.data[i] * 0.37f + static_cast<float>(i % 13);
    const Result further = run_reference(c);
    std::vector<float> first_out;
    for (int threads : {1, 2, 0}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      Threads use(threads);
      const Result again = run_fast(c);
      EXPECT_FALSE(kyt_cake_map_was_built());
      EXPECT_TRUE(agrees(again, further, c));
      if (first_out.empty()) first_out = again.out;
      EXPECT_TRUE(again.out == first_out);
    }

    // One changed mask byte rebuilds the map; one built on 2 threads agrees too.
    c.mask[c.mask.size() / 2] ^= 0x01;
    const Result remasked = run_reference(c);
    EXPECT_TRUE(agrees(run_fast(c), remasked, c));
    EXPECT_TRUE(kyt_cake_map_was_built());
    kyt_cake_map_clear();
    Threads two(2);
    EXPECT_TRUE(agrees(run_fast(c), remasked, c));
  }
}

// A pixel that is not a number, or infinite, spoils only the bins its disc
// reaches, as in the per-pixel loop: every other bin keeps its sum.
TEST(KytCal2Cake, ANonFiniteValueReachesOnlyItsOwnBins) {
  ConsoleCapture console;
  for (int na : {1, 6, 72}) {
    for (int nr : {9, 17, 25}) {  // bins from 1.5 to 0.5 of a pixel's disc
      SCOPED_TRACE("azimuth bins " + std::to_string(na) + ", radial " + std::to_string(nr));
      Cake c;
      if (na > c.ny) {  // more azimuth bins than rows: the arrays take more rows
        c.ny = c.ye = na;
        c.data.assign(static_cast<std::size_t>(c.nx) * c.ny, 50.0f);
        c.mask.assign(c.data.size(), 0);
      }
      c.na = na;
      c.start = na == 1 ? 0.0f : -3.0f;
      c.end = na == 1 ? 360.0f : 3.0f;
      c.nr = nr;
      c.outer = 0.0015f;
      c.conserve = true;
      c.data[ma_index(25, 20, c.nx)] = std::numeric_limits<float>::quiet_NaN();
      c.data[ma_index(12, 10, c.nx)] = std::numeric_limits<float>::infinity();
      const Result fast = run_fast(c), reference = run_reference(c);
      EXPECT_TRUE(agrees(fast, reference, c));
      int spoilt = 0;
      for (float v : reference.out) spoilt += std::isfinite(v) ? 0 : 1;
      EXPECT_GT(spoilt, 1);
      EXPECT_LT(spoilt, 2 * 4 * (na == 72 ? 4 : 2));
    }
  }
}

// A region narrower than the array with the beam at one side: from the end
// of one row to the start of the next the first radial bin falls by far
// more than a record's header can step, while the source steps by little.
TEST(KytCal2Cake, LargeBinStepsBetweenRows) {
  ConsoleCapture console;
  Cake c;
  c.nx = 160;
  c.ny = 200;  // several rows to a row block
  c.xs = 20;
  c.xe = 119;
  c.ye = 200;
  c.data.resize(static_cast<std::size_t>(c.nx) * c.ny);
  for (std::size_t i = 0; i < c.data.size(); ++i) c.data[i] = 10.0f + static_cast<float>(i % 89);
  c.mask.assign(c.data.size(), 0);
  c.xps = c.yps = 2.5e-5f;
  c.xbeam = 20.5f;
  c.ybeam = 100.3f;
  c.scan = 0;
  c.outer = 0.0026f;
  c.nr = 150;  // 1.5 bins a pixel: some 150 bins between a row's ends
  EXPECT_TRUE(agrees(run_fast(c), run_reference(c), c));
}

// Rows far apart in a wide array: a bin's consecutive pixels lie more than
// 65535 elements apart, so the map jumps between them.
TEST(KytCal2Cake, WideArraysWithFarApartRows) {
  ConsoleCapture console;
  Cake c;
  c.nx = 70001;
  c.ny = 7;
  c.xs = 3;
  c.xe = 14;
  c.ys = 2;
  c.ye = 7;
  c.data.assign(static_cast<std::size_t>(c.nx) * c.ny, 0.0f);
  c.mask.assign(c.data.size(), 0);
  for (int y = 1; y <= c.ny; ++y)
    for (int x = 1; x <= 20; ++x) c.data[ma_index(x, y, c.nx)] = static_cast<float>(x * 3 + y * y);
  c.xbeam = 8.3f;
  c.ybeam = 4.6f;
  c.outer = 0.0008f;
  c.nr = 6;
  c.polarise = true;
  c.p = 0.5f;
  EXPECT_TRUE(agrees(run_fast(c), run_reference(c), c));
  c.na = 3;
  c.start = -3.0f;
  c.end = 3.0f;
  c.polarise = false;
  EXPECT_TRUE(agrees(run_fast(c), run_reference(c), c));
}

TEST(KytCal2Cake, AnyChangedInputRebuildsTheMap) {
  ConsoleCapture console;
  Cake c;
  run_fast(c);
  run_fast(c);
  EXPECT_FALSE(kyt_cake_map_was_built());
  Cake d = c;
  d.wavelength = 1.1e-10f;
  run_fast(d);
  EXPECT_TRUE(kyt_cake_map_was_built());
  d = c;
  d.ye = 30;
  run_fast(d);
  EXPECT_TRUE(kyt_cake_map_was_built());
  d = c;
  d.nr = 29;
  run_fast(d);
  EXPECT_TRUE(kyt_cake_map_was_built());
  d = c;
  d.polarise = true;
  run_fast(d);
  EXPECT_TRUE(kyt_cake_map_was_built());
  d.p = 0.5f;
  run_fast(d);
  EXPECT_TRUE(kyt_cake_map_was_built());
  run_fast(d);
  EXPECT_FALSE(kyt_cake_map_was_built());
}

// Every setting a pixel's weight depends on, changed for a second image
// after a first has built the map, gives the second image's own result (the
// per-pixel loop's), never the first's weights: a tilted, polarised 2-theta
// cake with the geometric correction, and each setting changed in turn.
TEST(KytCal2Cake, ASecondImageWithAChangedSettingGetsItsOwnWeights) {
  ConsoleCapture console;
  Cake base;
  base.na = 4;
  base.start = -3.0f;
  base.end = 3.0f;
  base.tilt = 0.3f;
  base.rotation = 0.4f;
  base.polarise = true;
  base.p = 0.6f;
  base.correction = 1;
  base.distance = 0.004f;  // 2-theta up to about 37 degrees
  struct Change {
    const char* name;
    void (*apply)(Cake&);
  };
  const Change changes[] = {
      {"intensity conserved", [](Cake& c) { c.conserve = true; }},
      {"no geometric correction", [](Cake& c) { c.correction = 0; }},
      {"tilt angle", [](Cake& c) { c.tilt = 0.2f; }},
      {"tilt angle of the other sign", [](Cake& c) { c.tilt = -0.3f; }},
      {"tilt rotation", [](Cake& c) { c.rotation = 1.2f; }},
      {"polarisation factor", [](Cake& c) { c.p = -0.3f; }},
      {"no polarisation correction", [](Cake& c) { c.polarise = false; }},
      {"distance", [](Cake& c) { c.distance = 0.005f; }},
      {"beam centre", [](Cake& c) { c.xbeam = 20.1f; }},
      {"Q scan", [](Cake& c) { c.scan = 2; }},
      {"radial scan", [](Cake& c) { c.scan = 0; }},
      {"pixel size", [](Cake& c) { c.yps = 1.1e-4f; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    kyt_cake_map_clear();
    run_fast(base);
    Cake second = base;
    change.apply(second);
    for (std::size_t i = 0; i < second.data.size(); ++i)
      second.data[i] = second.data[i] * 0.5f + static_cast<float>(i % 11);
    EXPECT_TRUE(agrees(run_fast(second), run_reference(second), second));
  }
}

// Uniform image: every bin with summed fraction above 0.01 equals the pixel
// value, in the four scan types, with and without tilt.
TEST(KytCal2Cake, UniformImageGivesAFlatNormalisedScan) {
  ConsoleCapture console;
  for (int scan = 0; scan <= 3; ++scan)
    for (float tilt : {0.0f, 0.07f})
      for (int na : {1, 8}) {
        SCOPED_TRACE("scan " + std::to_string(scan) + " tilt " + std::to_string(tilt) + " na " +
                     std::to_string(na));
        Cake c;
        std::fill(c.data.begin(), c.data.end(), 3.25f);
        c.scan = scan;
        c.tilt = tilt;
        c.rotation = 0.5236f;
        c.na = na;
        c.end = na == 1 ? 360.0f : 3.0f;
        c.start = na == 1 ? 0.0f : -3.0f;
        c.inner = 0.0002f;
        const Result r = run_fast(c);
        ASSERT_EQ(r.status, ST_GOOD());
        int filled = 0;
        for (int j = 1; j <= c.na; ++j)
          for (int k = 1; k <= c.nr; ++k) {
            const float w = r.work[static_cast<std::size_t>(j - 1) * c.nr + (k - 1)];
            const float v = r.out[static_cast<std::size_t>(j - 1) * c.nx + (k - 1)];
            if (w > 0.01f) {
              EXPECT_NEAR(v, 3.25f, 3.25f * 2e-6f) << k << ", " << j;
              ++filled;
            } else {
              EXPECT_EQ(v, 0.0f);
            }
          }
        EXPECT_GE(filled, c.na * 3);
      }
}

// With conservation one pixel's value is shared among the bins its disc
// overlaps in proportion to the overlaps, and the total is kept.
TEST(KytCal2Cake, ConservationSharesOnePixelByItsOverlaps) {
  ConsoleCapture console;
  Cake c;
  std::fill(c.data.begin(), c.data.end(), 0.0f);
  c.mask.assign(c.data.size(), 0xFF);
  const int x = 30, y = 20;
  c.mask[static_cast<std::size_t>(y - 1) * c.nx + (x - 1)] = 0;
  c.data[static_cast<std::size_t>(y - 1) * c.nx + (x - 1)] = 100.0f;
  c.conserve = true;
  c.scan = 0;
  c.nr = 40;
  c.outer = 0.002f;  // bins of 50 microns; the disc is 112.8 microns across
  const Result r = run_fast(c);
  ASSERT_EQ(r.status, ST_GOOD());
  const double radius = std::hypot((x - 0.5 - c.xbeam) * 1e-4, (y - 0.5 - c.ybeam) * 1e-4);
  const double disc = std::sqrt(1.0 / M_PI) * 1e-4;
  const double lo = (radius - disc) / 5e-5, hi = (radius + disc) / 5e-5;
  double total = 0.0;
  for (int k = 1; k <= c.nr; ++k) {
    const double overlap = std::max(0.0, std::min<double>(hi, k) - std::max<double>(lo, k - 1));
    EXPECT_NEAR(r.out[k - 1], 100.0 * overlap / (hi - lo), 1e-3) << k;
    EXPECT_NEAR(r.work[k - 1], overlap / (hi - lo), 1e-5) << k;
    total += r.out[k - 1];
  }
  EXPECT_NEAR(total, 100.0, 1e-3);
}

// Rings of known d at known distance and wavelength, off-grid centre, tilt
// of 3 degrees at rotation 30 degrees: peak centroids within 0.1 bin of the
// ring's 2-theta, Q, D-spacing and radius, with and without both corrections.
TEST(KytCal2Cake, RingCentroidsLieOnTheRingsInEveryScanType) {
  ConsoleCapture console;
  DetectorSetup s;
  s.nx = 320;
  s.ny = 300;
  s.x_beam = 151.37;
  s.y_beam = 143.81;
  s.tilt_rotation = 30.0 * M_PI / 180.0;
  s.tilt = 3.0 * M_PI / 180.0;
  const std::vector<double> d{4.0e-10, 5.0e-10};
  const double sigma = 0.0008;  // radians of 2-theta
  Cake c;
  c.nx = s.nx;
  c.ny = s.ny;
  c.xe = s.nx;
  c.ye = s.ny;
  c.data = s.rings(d, sigma);
  c.mask.assign(c.data.size(), 0);
  c.xbeam = static_cast<float>(s.x_beam);
  c.ybeam = static_cast<float>(s.y_beam);
  c.xps = c.yps = static_cast<float>(s.pixel);
  c.distance = static_cast<float>(s.distance);
  c.wavelength = static_cast<float>(s.wavelength);
  c.rotation = static_cast<float>(s.tilt_rotation);
  c.tilt = static_cast<float>(s.tilt);
  c.inner = 0.0f;
  c.outer = 0.0135f;
  c.max_d = 6.0f;
  c.nr = 250;
  for (int scan = 0; scan <= 3; ++scan)
    for (bool corrections : {false, true}) {
      SCOPED_TRACE("scan " + std::to_string(scan) + (corrections ? " corrected" : ""));
      c.scan = scan;
      // Coarser D-spacing bins: a ring symmetric in 2-theta is skewed in
      // D-spacing, its centroid lying off the ring by a fixed fraction of Å.
      c.nr = scan == 3 ? 120 : 250;
      c.polarise = corrections;
      c.p = 0.9f;
      c.correction = corrections ? 1 : 0;
      const Result r = run_fast(c);
      ASSERT_EQ(r.status, ST_GOOD());
      const std::vector<float> scanline(r.out.begin(), r.out.begin() + c.nr);
      // The coordinate of a 2-theta in this scan's unit.
      const auto coordinate = [&](double tt) {
        if (scan == 0) return s.distance * std::tan(tt);
        if (scan == 2) return 12.56637 * std::sin(tt / 2.0) / (s.wavelength * 1.0e9);
        if (scan == 3) return s.wavelength * 1.0e10 / (2.0 * std::sin(tt / 2.0));
        return tt;
      };
      for (double ring : d) {
        const double tt = 2.0 * std::asin(s.wavelength / (2.0 * ring));
        const double value = scan == 3 ? ring * 1.0e10 : coordinate(tt);
        const double expected = (value - r.start_value) / r.radial_width + 0.5;
        // Sum over five standard deviations of the ring either side.
        const double spread = std::fabs(coordinate(tt + sigma) - coordinate(tt - sigma)) / 2.0;
        const int half = static_cast<int>(5.0 * spread / r.radial_width) + 3;
        EXPECT_NEAR(peak_centroid(scanline, c.nr, expected, half), expected, 0.1) << ring;
      }
    }
}

// An image equal to the polarisation factor, corrected with the same P,
// integrates to a flat scan.
TEST(KytCal2Cake, PolarisationFactorImageIntegratesFlat) {
  ConsoleCapture console;
  Cake c;
  c.polarise = true;
  c.p = 0.86f;
  c.distance = 0.01f;  // large angles, so the factor varies strongly
  for (int y = 1; y <= c.ny; ++y)
    for (int x = 1; x <= c.nx; ++x) {
      const double dx = (x - 0.5 - c.xbeam) * 1e-4, dy = (y - 0.5 - c.ybeam) * 1e-4;
      const double cos2 = 0.01 * 0.01 / (dx * dx + dy * dy + 0.01 * 0.01);
      const double psi = std::atan2(dy, dx);
      c.data[static_cast<std::size_t>(y - 1) * c.nx + (x - 1)] =
          static_cast<float>(0.5 * (1.0 + cos2 - 0.86 * std::cos(2.0 * psi) * (1.0 - cos2)));
    }
  for (int scan = 0; scan <= 2; ++scan) {
    c.scan = scan;
    const Result r = run_fast(c);
    ASSERT_EQ(r.status, ST_GOOD());
    for (int k = 1; k <= c.nr; ++k)
      if (r.work[k - 1] > 0.01f) {
        EXPECT_NEAR(r.out[k - 1], 1.0f, 1e-3f) << scan << " bin " << k;
      }
  }
}

// The geometric correction of a uniform image gives 1 / cos^3 of each
// bin's lower-edge 2-theta, in 2-theta and in Q scans.
// The geometric correction divides each pixel by cos^3 of its own 2-theta
// (untilted): an image of cos^3(2-theta) at each pixel centre comes out 1.0
// in every bin of a 2-theta or Q scan, however wide the bins.
TEST(KytCal2Cake, GeometricCorrectionDividesEachPixelByItsOwnCos3) {
  ConsoleCapture console;
  Cake c;
  c.correction = 1;
  c.distance = 0.004f;  // up to about 37 degrees
  c.inner = 0.0004f;
  for (int y = 1; y <= c.ny; ++y)
    for (int x = 1; x <= c.nx; ++x) {
      const double r = std::hypot((x - 0.5 - c.xbeam) * 1e-4, (y - 0.5 - c.ybeam) * 1e-4);
      c.data[static_cast<std::size_t>(y - 1) * c.nx + (x - 1)] =
          static_cast<float>(std::pow(c.distance / std::hypot(r, double(c.distance)), 3));
    }
  for (int scan : {1, 2}) {
    c.scan = scan;
    const Result r = run_fast(c);
    ASSERT_EQ(r.status, ST_GOOD());
    for (int k = 1; k <= c.nr; ++k) {
      if (!(r.work[k - 1] > 0.01f)) continue;
      EXPECT_NEAR(r.out[k - 1], 1.0, 2e-6) << scan << " bin " << k;
    }
  }
  std::fill(c.data.begin(), c.data.end(), 1.0f);
  // Never for radial or D-spacing scans, nor with conservation.
  for (int scan : {0, 3}) {
    c.scan = scan;
    const Result r = run_fast(c);
    for (int k = 1; k <= c.nr; ++k)
      if (r.work[k - 1] > 0.01f) {
        EXPECT_NEAR(r.out[k - 1], 1.0f, 1e-5f) << scan << " bin " << k;
      }
  }
}

TEST(KytCal2Cake, WidthsAndStartValues) {
  ConsoleCapture console;
  Cake c;
  c.inner = 0.001f;
  c.outer = 0.003f;
  c.nr = 20;
  c.na = 4;
  c.start = -1.0f;
  c.end = 1.0f;
  const double tti = std::atan2(0.001, 0.05), tto = std::atan2(0.003, 0.05);
  const double kq = 4.0 * M_PI / 0.1;
  struct Expect {
    int scan;
    double width, start;
  } table[] = {
      {0, 0.0001, tti},
      {1, (tto - tti) / 20, tti},
      {2, kq * (std::sin(tto / 2) - std::sin(tti / 2)) / 20, kq * std::sin(tti / 2)},
      {3, (20.0 - 1.0 / (2 * std::sin(tto / 2))) / 20, 1.0 / (2 * std::sin(tto / 2))},
  };
  for (const Expect& e : table) {
    c.scan = e.scan;
    const Result r = run_fast(c);
    ASSERT_EQ(r.status, ST_GOOD());
    EXPECT_NEAR(r.radial_width, e.width, std::fabs(e.width) * 1e-5) << e.scan;
    EXPECT_NEAR(r.start_value, e.start, std::fabs(e.start) * 1e-5) << e.scan;
    EXPECT_FLOAT_EQ(r.azimuth_width, 0.5f);
  }
  // An inner limit of 0 ends a D-spacing scan at the maximum D-spacing.
  c.scan = 3;
  c.inner = 0.0f;
  c.max_d = 8.0f;
  const Result r = run_fast(c);
  EXPECT_NEAR(r.start_value + 20 * r.radial_width, 8.0f, 1e-4f);
}

TEST(KytCal2Cake, EqualAzimuthsGiveAnEmptyCake) {
  ConsoleCapture console;
  Cake c;
  c.start = c.end = 0.7f;
  c.na = 5;
  const Result r = run_fast(c);
  ASSERT_EQ(r.status, ST_GOOD());
  for (int j = 1; j <= c.na; ++j)
    for (int k = 1; k <= c.nr; ++k) {
      EXPECT_EQ(r.out[static_cast<std::size_t>(j - 1) * c.nx + (k - 1)], 0.0f);
      EXPECT_EQ(r.work[static_cast<std::size_t>(j - 1) * c.nr + (k - 1)], 0.0f);
    }
  // Nothing outside the requested bins is touched.
  EXPECT_EQ(r.out[static_cast<std::size_t>(c.na) * c.nx], -7.0f);
  EXPECT_EQ(r.out[c.nr], -7.0f);
}

TEST(KytCal2Cake, ProgressAndPolarisationLines) {
  ConsoleCapture console;
  Cake c;
  c.nx = 4;
  c.ny = 900;
  c.xe = 4;
  c.ye = 900;
  c.data.assign(3600, 1.0f);
  c.mask.assign(3600, 0);
  c.xbeam = 2.0f;
  c.ybeam = 450.0f;
  c.nr = 4;
  c.polarise = true;
  c.p = 0.0f;
  c.outer = 0.1f;
  c.distance = 0.1f;
  for (int pass = 0; pass < 2; ++pass) {  // the same lines when the map is reused
    console.clear();
    const Result r = run_fast(c);
    ASSERT_EQ(r.status, ST_GOOD());
    // P = 0: the factor is 0.5 (1 + c), smallest at the largest angle met.
    const double dy = 449.5e-4, dx = 1.5e-4;
    const double cos2 = 0.01 / (0.01 + dx * dx + dy * dy);
    char expected_factor[16];
    std::snprintf(expected_factor, sizeof expected_factor, "%7.4f", 0.5 * (1.0 + cos2));
    EXPECT_EQ(console.output(),
              "INFO: Starting to transform active data region (this may take some time)\n"
              "INFO: Number of rows treated =    300 ( 33%)\n"
              "INFO: Number of rows treated =    600 ( 66%)\n"
              "INFO: Number of rows treated =    900 (100%)\n"
              " \n"
              "INFO: Minimum fractional intensity decrease owing to polarisation = " +
                  std::string(expected_factor) +
                  "\n"
                  "INFO: (The reciprocal value is applied to the data.)\n");
  }
  // No pixel met: the initial 1.7e38 does not fit its field.
  c.inner = 0.09f;
  console.clear();
  run_fast(c);
  EXPECT_NE(console.output().find("polarisation = *******"), std::string::npos);
}

TEST(KytCal2Cake, ArgumentFaults) {
  struct Fault {
    const char* name;
    void (*change)(Cake&, int&, int&);
    int code;
  } faults[] = {
      {"work first dimension", [](Cake&, int& wx, int&) { wx = 0; }, 1},
      {"data second dimension", [](Cake& c, int&, int&) { c.ny = 0; }, 2},
      {"X region", [](Cake& c, int&, int&) { c.xe = 41; }, 5},
      {"Y region reversed", [](Cake& c, int&, int&) { c.ys = 20, c.ye = 19; }, 6},
      {"radial bins beyond the work array", [](Cake& c, int&, int&) { c.nr = 31; }, 5},
      {"start azimuth beyond pi", [](Cake& c, int&, int&) { c.start = 3.2f; }, 45},
      {"start after end", [](Cake& c, int&, int&) { c.start = 1.0f, c.end = 0.5f; }, 13},
      {"azimuth bins beyond the work array", [](Cake& c, int&, int&) { c.na = 2; }, 6},
      {"scan type", [](Cake& c, int&, int&) { c.scan = 4; }, 17},
      {"NaN start azimuth", [](Cake& c, int&, int&) { c.start = std::nanf(""); }, 45},
  };
  ConsoleCapture console;
  for (const Fault& f : faults) {
    Cake c;
    int wx = 30, wy = 1;
    f.change(c, wx, wy);
    std::vector<float> out(static_cast<std::size_t>(40) * 36, -7.0f), work(30, -7.0f);
    float aw = -1.0f, rw = -1.0f, sv = -1.0f;
    int status = ST_GOOD();
    ST_DEF_SYSTEM(status);
    KYT_CAL2_CAKE(c.nx, c.ny, c.xs, c.ys, c.xe, c.ye, c.data.data(), c.mask.data(), false, c.scan,
                  20.0f, 1e-4f, 1e-4f, 0.05f, 1e-10f, c.xbeam, c.ybeam, c.start, c.end, 0.0f, 0.003f,
                  0.0f, 0.0f, c.nr, c.na, false, 0.0f, 0, 40, 36, wx, wy, aw, rw, sv, work.data(),
                  out.data(), status);
    EXPECT_EQ(status, kKytBase + f.code) << f.name;
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_CAL2_CAKE V0.13") << f.name;
    EXPECT_EQ(rw, -1.0f) << f.name;
    EXPECT_EQ(out[0], -7.0f) << f.name;
  }
  // An output array too small for the bins: codes 5 and 6.
  Cake c;
  std::vector<float> out(40 * 36), work(30 * 5);
  float aw, rw, sv;
  int status = ST_GOOD();
  KYT_CAL2_CAKE(c.nx, c.ny, 1, 1, 40, 36, c.data.data(), c.mask.data(), false, 1, 20.0f, 1e-4f, 1e-4f,
                0.05f, 1e-10f, 18.0f, 18.0f, 0.0f, 1.0f, 0.0f, 0.003f, 0.0f, 0.0f, 30, 5, false, 0.0f, 0,
                29, 40, 30, 5, aw, rw, sv, work.data(), out.data(), status);
  EXPECT_EQ(status, kKytBase + 5);
  status = ST_GOOD();
  KYT_CAL2_CAKE(c.nx, c.ny, 1, 1, 40, 36, c.data.data(), c.mask.data(), false, 1, 20.0f, 1e-4f, 1e-4f,
                0.05f, 1e-10f, 18.0f, 18.0f, 0.0f, 1.0f, 0.0f, 0.003f, 0.0f, 0.0f, 30, 5, false, 0.0f, 0,
                40, 4, 30, 5, aw, rw, sv, work.data(), out.data(), status);
  EXPECT_EQ(status, kKytBase + 6);
  // A bad status on entry only records the position.
  status = kKytBase + 99;
  ST_DEF_SYSTEM(status);
  status = kKytBase + 99;
  KYT_CAL2_CAKE(c.nx, c.ny, 1, 1, 40, 36, c.data.data(), c.mask.data(), false, 1, 20.0f, 1e-4f, 1e-4f,
                0.05f, 1e-10f, 18.0f, 18.0f, 0.0f, 1.0f, 0.0f, 0.003f, 0.0f, 0.0f, 30, 5, false, 0.0f, 0,
                40, 36, 30, 5, aw, rw, sv, work.data(), out.data(), status);
  EXPECT_EQ(status, kKytBase + 99);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_CAL2_CAKE V0.13");
}

// A pixel behind the sample's horizon (D + X' sin t not above 0) adds
// nothing, where the squared denominator would fold it to a wrong angle.
TEST(KytCal2Cake, PixelsBeyondTheTiltHorizonAddNothing) {
  ConsoleCapture console;
  Cake c;
  std::fill(c.data.begin(), c.data.end(), 1.0f);
  c.distance = 0.001f;
  c.tilt = -1.2f;  // X' beyond D / sin(1.2) = 1.07 mm (about 11 pixels) is behind
  c.outer = 1.0f;
  c.nr = 30;
  c.conserve = true;
  const Result r = run_fast(c);
  ASSERT_EQ(r.status, ST_GOOD());
  double total = 0.0;
  for (int k = 1; k <= c.nr; ++k) total += r.work[k - 1];
  int in_front = 0;
  for (int y = 1; y <= c.ny; ++y)
    for (int x = 1; x <= c.nx; ++x) {
      const float dx = ((static_cast<float>(x) - 0.5f) - c.xbeam) * c.xps;
      if (c.distance + dx * std::sin(-1.2f) > 0.0f) ++in_front;
    }
  // Pixels in front keep (almost) all their fraction in range; none behind counts.
  EXPECT_LE(total, in_front + 1e-3);
  EXPECT_LT(in_front, c.nx * c.ny);
  EXPECT_TRUE(agrees(r, run_reference(c), c));
}

}  // namespace
