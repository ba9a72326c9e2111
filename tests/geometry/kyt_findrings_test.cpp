// Ring coordinates: sections, the pixel count and mask rules, the
// background line, the argument checks and the fit of a section's peak.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calibrant_image.h"
#include "console_capture.h"
#include "internal/kyt_peak_fit.h"
#include "kyt.h"

namespace {

constexpr float kPixel = 1.0e-4f;

struct Found {
  int n[kKytMaxRings] = {};
  std::vector<float> x, y, w, a;
  int status = kStatusGood;
  explicit Found(int maxc) : x(maxc * kKytMaxRings), y(x), w(x), a(x) {}
};

// Finds one ring of radius R (pixels) and half-width H (pixels) about
// (XC, YC) (pixels) in the region.
Found find_one(int nx, int ny, const std::vector<float>& data,
               const std::vector<std::uint8_t>& mask, int xs, int ys, int xe, int ye, float xc,
               float yc, float r, float h, int sections, int maxc = 360) {
  Found f(maxc);
  const float radius = r * kPixel;
  KYT_FINDRINGS(false, nx, ny, xs, ys, xe, ye, data.data(), mask.data(), kPixel, kPixel,
                xc * kPixel, yc * kPixel, kKytMaxRings, 1, &radius, h * kPixel, sections, false,
                maxc, f.n, f.x.data(), f.y.data(), f.w.data(), f.a.data(), f.status);
  return f;
}

// A 200 x 200 image of one Gaussian ring of radius R pixels (standard
// deviation 1 pixel) about (XC, YC) on a background of 10.
std::vector<float> ring_image(float xc, float yc, float r) {
  std::vector<float> image(200 * 200);
  for (int y = 1; y <= 200; ++y)
    for (int x = 1; x <= 200; ++x) {
      const float d = std::hypot(x - 0.5f - xc, y - 0.5f - yc) - r;
      image[(y - 1) * 200 + (x - 1)] = 10.0f + 500.0f * std::exp(-0.5f * d * d);
    }
  return image;
}

TEST(KytFindRings, FourSectionsGiveOneCoordinatePerQuadrantOnTheRing) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 40.0f;
  const std::vector<float> image = ring_image(xc, yc, r);
  const std::vector<std::uint8_t> mask(image.size(), 0);
  const Found f = find_one(200, 200, image, mask, 1, 1, 200, 200, xc, yc, r + 1.3f, 8.0f, 4);
  ASSERT_EQ(f.status, kStatusGood);
  ASSERT_EQ(f.n[0], 4);
  for (int i = 0; i < 4; ++i) {
    const double azimuth = (2 * i + 1) * M_PI / 4.0;
    EXPECT_NEAR(f.a[i], azimuth, 1e-6) << i;
    const double dx = f.x[i] / kPixel - xc, dy = f.y[i] / kPixel - yc;
    EXPECT_NEAR(std::atan2(dy, dx) + (i >= 2 ? 2 * M_PI : 0.0), azimuth, 1e-5) << i;
    EXPECT_NEAR(std::hypot(dx, dy), r, 0.05) << i;
    EXPECT_GT(f.w[i], 300.0f);
  }
}

// What masked pixels cost a ring of radius 40 pixels (searched 6 pixels
// either side, 90 sections): each bin is the mean of its unmasked pixels,
// so scattered masked pixels cost nothing; a section is lost where masked
// pixels take over half of a bin about the middle of its band (a gap along
// most of a section), and a mask's edge across the outer or inner bins of
// every section cuts each profile back evenly about the band's middle,
// clear of the bin the edge crosses and its neighbour, as a narrower band
// would be, unless less than a third of it is left.  The census counts the sections the
// mask took, the profiles that gave no peak, and those a single bright
// pixel rules.
TEST(KytFindRings, MaskedPixelsCostASectionOnlyWhereTheyTakeALargeShareOfABin) {
  ConsoleCapture console;
  const float xc = 100.0f, yc = 100.0f, r = 40.0f;
  const std::vector<float> clean = ring_image(xc, yc, r);
  const double section = 2.0 * M_PI / 90.0;
  struct Case {
    const char* name;
    // Whether pixel (X, Y) (1-based) is masked, from its radius and
    // azimuth about the beam centre.
    bool (*masked)(int x, int y, double radius, double azimuth);
    int found;
    KytRingCensus census;
    int lost_section = -1;  // 0-based, the one section lost
    bool hot = false;       // one pixel of 50000 in sections 1 to 60
    // How near the ring (pixels) the coordinates lie: a profile cut to 5
    // of its 13 bins (an edge across bin 3 or 11 cuts it, its neighbour
    // and as many on the other side) places the ring less well on these
    // pixels, as a search of that narrower band does.
    double within = 0.05;
  };
  const Case cases[] = {
      {"one pixel", [](int x, int y, double, double) { return x == 141 && y == 110; }, 90,
       {90, 0, 0, 0}},
      // Dead pixels scattered: every 97th pixel.
      {"scattered", [](int x, int y, double, double) { return (x * 200 + y) % 97 == 0; }, 90,
       {90, 0, 0, 0}},
      // The first 60 % of section 4 (12 to 14.4 degrees): more than half
      // of each bin.
      {"gap along most of a section",
       [](int, int, double, double a) { return a >= 3 * 2.0 * M_PI / 90.0 &&
                                               a < 3.6 * 2.0 * M_PI / 90.0; },
       89, {90, 1, 0, 0}, 3},
      {"edge across the outer bins", [](int, int, double rr, double) { return rr > 43.5; }, 90,
       {90, 0, 0, 0}, -1, false, 0.1},
      {"edge across the inner bins", [](int, int, double rr, double) { return rr < 36.5; }, 90,
       {90, 0, 0, 0}, -1, false, 0.1},
      {"edge leaving too little", [](int, int, double rr, double) { return rr > 41.5; }, 0,
       {90, 90, 0, 0}},
      {"arc over the ring", [](int, int, double rr, double) { return std::fabs(rr - 40.0) < 1.0; },
       0, {90, 90, 0, 0}},
      // Where a hot pixel rules the profile the coordinate is the hot
      // pixel's, found or not: neither is checked.
      {"hot pixels", [](int, int, double, double) { return false; }, -1, {90, 0, -1, 60}, -1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> image = clean;
    std::vector<std::uint8_t> mask(image.size(), 0);
    for (int y = 1; y <= 200; ++y)
      for (int x = 1; x <= 200; ++x) {
        const double dx = x - 0.5 - xc, dy = y - 0.5 - yc;
        double azimuth = std::atan2(dy, dx);
        if (azimuth < 0.0) azimuth += 2.0 * M_PI;
        if (c.masked(x, y, std::hypot(dx, dy), azimuth)) {
          mask[(y - 1) * 200 + (x - 1)] = 1;
          image[(y - 1) * 200 + (x - 1)] = -1.0f;
        }
      }
    if (c.hot)
      for (int k = 0; k < 60; ++k) {
        // Beside the ring, 3 pixels out, in the middle of section K + 1.
        const double azimuth = (k + 0.5) * section;
        const int x = static_cast<int>(xc + 43.0 * std::cos(azimuth)) + 1;
        const int y = static_cast<int>(yc + 43.0 * std::sin(azimuth)) + 1;
        image[(y - 1) * 200 + (x - 1)] = 50000.0f;
      }
    Found f(360);
    KytRingCensus census;
    const float radius = r * kPixel, half_width = 6.0f * kPixel;
    kyt_find_predicted_rings(false, 200, 200, 1, 1, 200, 200, image.data(), mask.data(), kPixel,
                             kPixel, xc * kPixel, yc * kPixel, 0.0f, 0.0f, 1, &radius, nullptr,
                             &half_width, 90, false, 360, f.n, f.x.data(), f.y.data(), f.w.data(),
                             f.a.data(), f.status, false, nullptr, &census);
    ASSERT_EQ(f.status, kStatusGood);
    if (c.found >= 0) {
      EXPECT_EQ(f.n[0], c.found);
    }
    EXPECT_EQ(census.sections, c.census.sections);
    EXPECT_EQ(census.masked, c.census.masked);
    if (c.census.no_peak >= 0) {
      EXPECT_EQ(census.no_peak, c.census.no_peak);
    }
    EXPECT_EQ(census.bright, c.census.bright);
    for (int i = 0; i < f.n[0]; ++i) {
      const int s = static_cast<int>(std::lround(f.a[i] / section - 0.5));
      EXPECT_NE(s, c.lost_section) << i;
      if (c.hot && s < 60) continue;
      EXPECT_NEAR(std::hypot(f.x[i] / kPixel - xc, f.y[i] / kPixel - yc), r, c.within)
          << i << " at " << f.a[i];
    }
  }
}

// Silicon's rings of 0.02 degrees (a tenth of a pixel) on pixels of 200
// microns at 50 mm, searched in 360 sections: a section a pixel or two
// wide holds one pixel on the ring among background pixels, far above
// their spread, but the ring runs on into that pixel's neighbours, so no
// profile counts as ruled by a single bright pixel and no ring's census
// says hot pixels.
TEST(KytFindRings, SharpRingsInNarrowSectionsAreNoHotPixels) {
  ConsoleCapture console;
  const CalibrantSetup s = calibrant_small_detector();
  CalibrantRings rings;
  rings.d = {3.1355e-10, 1.9201e-10, 1.6375e-10, 1.3577e-10};
  rings.fwhm = 0.02;
  rings.height = 1.0e5;
  const std::vector<float> image = calibrant_image(s, rings);
  const std::vector<std::uint8_t> mask(image.size(), 0);
  const int n = static_cast<int>(rings.d.size());
  std::vector<float> radii, half_widths(rings.d.size(), 6.0f * static_cast<float>(s.pixel));
  for (const double d : rings.d)
    radii.push_back(static_cast<float>(s.distance * std::tan(calibrant_ring_angle(s, d))));
  Found f(360);
  KytRingCensus census[kKytMaxRings];
  const auto pixel = static_cast<float>(s.pixel);
  kyt_find_predicted_rings(false, s.nx, s.ny, 1, 1, s.nx, s.ny, image.data(), mask.data(), pixel,
                           pixel, static_cast<float>(s.x_beam * s.pixel),
                           static_cast<float>(s.y_beam * s.pixel), 0.0f, 0.0f, n, radii.data(),
                           nullptr, half_widths.data(), 360, false, 360, f.n, f.x.data(),
                           f.y.data(), f.w.data(), f.a.data(), f.status, false, nullptr, census);
  ASSERT_EQ(f.status, kStatusGood);
  for (int j = 0; j < n; ++j) {
    SCOPED_TRACE(j);
    EXPECT_GT(f.n[j], 300);
    EXPECT_EQ(census[j].sections, 360);
    EXPECT_FALSE(kyt_ring_census_hot(census[j])) << census[j].bright;
  }
}

// The search of the ring 60 pixels out about (XC, YC) (pixels) on the
// unmasked 200 x 200 pixels of IMAGE: 18 pixels either side of 61 pixels,
// in 90 sections, with its census; HAND_PLACED: the band lies about a ring
// the user clicked.
void find_ring_of_60_pixels(const std::vector<float>& image, float xc, float yc, Found& f,
                            KytRingCensus& census, bool hand_placed = false) {
  const std::vector<std::uint8_t> mask(image.size(), 0);
  const float radius = 61.0f * kPixel, half_width = 18.0f * kPixel;
  kyt_find_predicted_rings(false, 200, 200, 1, 1, 200, 200, image.data(), mask.data(), kPixel,
                           kPixel, xc * kPixel, yc * kPixel, 0.0f, 0.0f, 1, &radius, nullptr,
                           &half_width, 90, false, 360, f.n, f.x.data(), f.y.data(), f.w.data(),
                           f.a.data(), f.status, false, nullptr, &census, hand_placed ? 1 : 0);
}

// A ring of radius 60 pixels (standard deviation 1 pixel, 500 over a
// background of 10) about (100.3, 99.6), searched 18 pixels either side of
// 61 pixels in 90 sections.  Another ring in the band, 14 pixels inside
// at half its height or 15 outside at a quarter: every section measures
// the ring searched for (the peak nearest the band's middle), the profile
// cut back clear of the other, and the census counts the sections that
// held the other ring and places it.  Clusters of three or nine pixels at
// 3010 (six times the ring) running out from 6 pixels outside the ring in
// every third section: those sections give no coordinate, and the census
// counts them; ten pixels are no zinger's cluster, and rule no section.
// The ring's own level is the bin of the sections' median profile standing
// highest above the background's trend, and the background beside it that
// trend there.  Lone pixels at 3010 there rule those
// sections as single bright pixels, counted as such alone.  A textured
// ring, ten times as bright in spots of a degree (a pixel or two) in every
// third section, is the ring there: every section gives a coordinate on
// it, placed by the few pixels the spot lights a little less well.  All
// of it holds as well for the band about a ring clicked, whose sections
// are gone through twice: each is counted once, and every section that
// gives no coordinate counts as one without a peak.
TEST(KytFindRings, AnotherRingInTheBandIsLeftOutAndBrightClustersGiveNoCoordinate) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  const double section = 2.0 * M_PI / 90.0;
  struct Case {
    const char* name;
    double other, height;  // the other ring's radius (pixels) and height; 0: none
    int pixels;            // of each bright cluster; 0: none
    bool spots;
    int found, inside, outside, ruled, single;
    double offset;         // of the other ring from the ring (pixels)
  };
  const Case cases[] = {
      {"ring inside", 46.0, 250.0, 0, false, 90, 90, 0, 0, 0, -14.0},
      {"ring outside", 75.0, 125.0, 0, false, 90, 0, 90, 0, 0, 15.0},
      {"clusters", 0.0, 0.0, 3, false, 60, 0, 0, 30, 0, 0.0},
      {"lone pixels", 0.0, 0.0, 1, false, 60, 0, 0, 0, 30, 0.0},
      // The largest cluster a zinger makes rules its section; one pixel
      // more is no zinger's, and rules nothing (a peak beside the ring, or
      // taken for it, as the section's profile has it: not checked).
      {"nine-pixel clusters", 0.0, 0.0, 9, false, 60, 0, 0, 30, 0, 0.0},
      {"ten-pixel clusters", 0.0, 0.0, 10, false, -1, 0, -1, 0, 0, 0.0},
      {"textured", 0.0, 0.0, 0, true, 90, 0, 0, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> image(200 * 200);
    for (int y = 1; y <= 200; ++y)
      for (int x = 1; x <= 200; ++x) {
        const double rr = std::hypot(x - 0.5 - xc, y - 0.5 - yc);
        // The azimuth from the middle of the nearest section of every
        // third (radians), and the ring's texture there.
        double azimuth = std::atan2(y - 0.5 - yc, x - 0.5 - xc);
        if (azimuth < 0.0) azimuth += 2.0 * M_PI;
        const double from = std::remainder(azimuth - 0.5 * section, 3.0 * section);
        const double spot = c.spots ? 9.0 * std::exp(-0.5 * std::pow(from / (M_PI / 360.0), 2))
                                    : 0.0;
        image[(y - 1) * 200 + (x - 1)] = static_cast<float>(
            10.0 + 500.0 * (1.0 + spot) * std::exp(-0.5 * (rr - r) * (rr - r)) +
            c.height * std::exp(-0.5 * (rr - c.other) * (rr - c.other)));
      }
    for (int k = 0; k < 90; k += 3)
      for (int p = 0; p < c.pixels; ++p) {
        // A cluster runs out along the section's middle, a step of one
        // pixel along the image's nearer axis from pixel to pixel.
        const double azimuth = (k + 0.5) * section;
        const double step =
            1.0 / std::max(std::fabs(std::cos(azimuth)), std::fabs(std::sin(azimuth)));
        const double out = c.pixels > 1 ? 65.5 + p * step : 66.5;
        const int x = static_cast<int>(xc + out * std::cos(azimuth)) + 1;
        const int y = static_cast<int>(yc + out * std::sin(azimuth)) + 1;
        image[(y - 1) * 200 + (x - 1)] = 3010.0f;
      }
    for (const bool clicked : {false, true}) {
      SCOPED_TRACE(clicked ? "about a ring clicked" : "about a ring predicted");
      Found f(360);
      KytRingCensus census;
      find_ring_of_60_pixels(image, xc, yc, f, census, clicked);
      ASSERT_EQ(f.status, kStatusGood);
      EXPECT_EQ(census.no_peak, 90 - f.n[0]);
      if (c.found >= 0) {
        EXPECT_EQ(f.n[0], c.found);
      }
      EXPECT_EQ(census.inside, c.inside);
      if (c.outside >= 0) {
        EXPECT_EQ(census.outside, c.outside);
      }
      EXPECT_EQ(census.clusters, c.ruled);
      EXPECT_EQ(census.bright, c.single);
      EXPECT_NEAR(census.background, 10.0f, 1.0f);
      if (c.inside > 0) {
        EXPECT_NEAR(census.inside_offset / kPixel, c.offset, 0.2);
      }
      if (c.outside > 0 && c.other > 0.0) {
        EXPECT_NEAR(census.outside_offset / kPixel, c.offset, 0.2);
      }
      // The highest bin of the median profile: the ring's top (510) in a
      // bin a pixel wide, its pixels' segments reaching the next bins.
      EXPECT_NEAR(census.level, 440.0f, 50.0f);
      for (int i = 0; i < f.n[0]; ++i) {
        const int s = static_cast<int>(std::lround(f.a[i] / section - 0.5));
        if (c.ruled + c.single > 0) {
          EXPECT_NE(s % 3, 0) << i;
        }
        // A cluster too large for a zinger's is a peak the section may take
        // for the ring's.
        if (c.pixels > 1 && s % 3 == 0) continue;
        // A profile cut to the bins about the ring places it a little less
        // well on these pixels, as a search of that narrower band does.
        EXPECT_NEAR(std::hypot(f.x[i] / kPixel - xc, f.y[i] / kPixel - yc), r,
                    c.inside + c.outside > 0 || (c.spots && s % 3 == 0) ? 0.08 : 0.05)
            << i << " at " << f.a[i];
      }
    }
  }
}

// The search of the band HALF pixels either side of RADIUS pixels about
// (100.3, 99.6) on the unmasked 200 x 200 pixels of IMAGE, as a band placed
// by hand about a clicked ring, in 90 sections: every section gives a
// coordinate within WITHIN pixels of the ring of 60 pixels.  The census
// comes back in CENSUS.
void expect_clicked_ring_found(const std::vector<float>& image, float radius, float half,
                               double within, KytRingCensus& census) {
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  const std::vector<std::uint8_t> mask(image.size(), 0);
  const float band_radius = radius * kPixel, half_width = half * kPixel;
  Found f(360);
  kyt_find_predicted_rings(false, 200, 200, 1, 1, 200, 200, image.data(), mask.data(), kPixel,
                           kPixel, xc * kPixel, yc * kPixel, 0.0f, 0.0f, 1, &band_radius, nullptr,
                           &half_width, 90, false, 360, f.n, f.x.data(), f.y.data(), f.w.data(),
                           f.a.data(), f.status, false, nullptr, &census, 1);
  ASSERT_EQ(f.status, kStatusGood);
  EXPECT_EQ(f.n[0], 90);
  for (int i = 0; i < f.n[0]; ++i)
    EXPECT_NEAR(std::hypot(f.x[i] / kPixel - xc, f.y[i] / kPixel - yc), r, within)
        << i << " at " << f.a[i];
}

// A weak ring (3.5 % of the ring's height) 0 to 2 pixels inside either end
// of the band searched about a ring the user clicked (60 pixels out, 18
// pixels either side of 61 pixels), where it lifts the background's trend
// at that end: every section still measures the clicked ring, where it
// lies, and the census places the weak one beside it.  A band about a
// ring predicted keeps the weak ring in its trend (a broad neighbour's
// flank there would cut the ring short): it is not tested here.
TEST(KytFindRings, WeakRingByAnEndOfAClickedRingsBandIsLeftOut) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  constexpr double kInnerEnd = 43.0, kOuterEnd = 79.0;
  for (const double inside : {0.0, 0.5, 1.0, 1.5, 2.0})
    for (const bool outer : {false, true}) {
      const double other = outer ? kOuterEnd - inside : kInnerEnd + inside;
      SCOPED_TRACE(std::to_string(inside) +
                   (outer ? " inside the outer end" : " inside the inner end"));
      std::vector<float> image(200 * 200);
      for (int y = 1; y <= 200; ++y)
        for (int x = 1; x <= 200; ++x) {
          const double rr = std::hypot(x - 0.5 - xc, y - 0.5 - yc);
          image[(y - 1) * 200 + (x - 1)] = static_cast<float>(
              10.0 + 500.0 * std::exp(-0.5 * (rr - r) * (rr - r)) +
              17.5 * std::exp(-0.5 * (rr - other) * (rr - other)));
        }
      KytRingCensus census;
      expect_clicked_ring_found(image, 61.0f, 18.0f, 0.08, census);
      // Where the weak ring's top lies in the band, the census places it
      // (a top in an end bin at the bin's middle).
      if (inside >= 1.0) {
        EXPECT_EQ(census.beside, 90);
        EXPECT_NEAR(census.beside_offset / kPixel, other - r, 1.1);
      }
    }
}

// The ring clicked alone in a narrow band (6 to 8 pixels either side of a
// point up to 1.5 pixels off it): the bins inside each end run up the
// ring's own flank, which is no weaker peak by the end, and no end is cut
// off.  Every section measures the ring where it lies, as the band about a
// predicted ring does (within 0.06 pixels).
TEST(KytFindRings, ClickedRingAloneInANarrowBandIsMeasuredWhereItLies) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  const std::vector<float> image = ring_image(xc, yc, r);
  struct Band {
    float off, half_width;  // pixels
  };
  for (const Band band : {Band{0.0f, 6.0f}, Band{0.3f, 6.0f}, Band{1.0f, 7.0f}, Band{1.5f, 8.0f}}) {
    SCOPED_TRACE(std::to_string(band.half_width) + " pixels either side of " +
                 std::to_string(band.off) + " pixels out of the ring");
    KytRingCensus census;
    expect_clicked_ring_found(image, r + band.off, band.half_width, 0.06, census);
  }
}

// The ring clicked alone on noise (each pixel off its level by the square
// root of that level times a normal deviate), in a band 10 pixels either
// side of it or of a point a pixel off it.  The noise shows a weaker peak
// by an end of the band in a few sections, fewer than a quarter of them:
// no end is cut off, and every section measures the ring as the band about
// a predicted ring does (within 0.2 pixels; a cut in every section places
// some 0.4 pixels off).
TEST(KytFindRings, NoiseByAnEndOfAClickedRingsBandInAFewSectionsCutsNone) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  std::mt19937 random(1217);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<float> image = ring_image(xc, yc, r);
  for (float& value : image)
    value += static_cast<float>(std::sqrt(value) * normal(random));
  for (const float off : {0.0f, 1.0f}) {
    SCOPED_TRACE(std::to_string(off) + " pixels out of the ring");
    KytRingCensus census;
    expect_clicked_ring_found(image, r + off, 10.0f, 0.2, census);
  }
}

// One or two rows of pixels along +X from a beam centre at the corner of
// the first pixel: every counted pixel falls in the first of 4 sections.
// The annulus starts at 14.95 pixels.
struct RowCase {
  const char* name;
  int xstrelm, xendelm, yendelm;
  float width;          // full annulus width in pixels (sets the bins)
  float edge;           // value added at the first and last counted pixels
  bool found;
};

// The ring of the test above (60 pixels out, 500 high, standard deviation
// 1 pixel) on scatter falling from 10000 at the beam centre to 1/e in 40
// pixels: 2231 at the ring, and across the band 18 pixels either side a
// fall of 2075, four times the ring's height, the line through the band's
// ends standing 230 above the curve at the ring.  Measured above the
// curve, every section gives a coordinate near the ring, and the census
// puts the background at the curve under the ring and the ring's level
// its height above it.
TEST(KytFindRings, ARingOnASteepFallIsMeasuredAboveTheCurveUnderIt) {
  ConsoleCapture console;
  const float xc = 100.3f, yc = 99.6f, r = 60.0f;
  std::vector<float> image(200 * 200);
  for (int y = 1; y <= 200; ++y)
    for (int x = 1; x <= 200; ++x) {
      const double rr = std::hypot(x - 0.5 - xc, y - 0.5 - yc);
      image[(y - 1) * 200 + (x - 1)] = static_cast<float>(
          10000.0 * std::exp(-rr / 40.0) + 500.0 * std::exp(-0.5 * (rr - r) * (rr - r)));
    }
  Found f(360);
  KytRingCensus census;
  find_ring_of_60_pixels(image, xc, yc, f, census);
  ASSERT_EQ(f.status, kStatusGood);
  EXPECT_EQ(f.n[0], 90);
  EXPECT_NEAR(census.background, 10000.0 * std::exp(-60.0 / 40.0), 30.0);
  // As on a flat background: the ring's top in a bin a pixel wide.
  EXPECT_NEAR(census.level - census.background, 440.0f, 50.0f);
  // The centre of gravity over so wide a band leans by what of the curve
  // the exponential through the band's ends misses, a few counts a bin
  // over 36 bins: within a pixel, where the line through the ends gave no
  // coordinate; the later cycles' peak fit places the ring.
  for (int i = 0; i < f.n[0]; ++i)
    EXPECT_NEAR(std::hypot(f.x[i] / kPixel - xc, f.y[i] / kPixel - yc), r, 0.6) << i;
}

TEST(KytFindRings, SectionPixelCountAndBackgroundRule) {
  const RowCase cases[] = {
      // 10 pixels in one row are enough, 9 are not.
      {"10 pixels", 16, 25, 1, 10.0f, 0.0f, true},
      {"9 pixels", 17, 25, 1, 10.0f, 0.0f, false},
      // 9 bins: the background ends are means of 3 bins, so bright end
      // pixels raise it by about a third and the peak stands above it.
      {"9 bins, bright ends", 1, 40, 2, 8.6f, 300.0f, true},
      // 8 bins: the ends are the end bins themselves; the same bright end
      // pixels put the background above the peak.
      {"8 bins, bright ends", 1, 40, 2, 7.6f, 300.0f, false},
      {"8 bins, plain ends", 1, 40, 2, 7.6f, 0.0f, true},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    const int nx = 40, ny = 2;
    const float r_in = 14.95f, r_out = r_in + c.width;
    std::vector<float> image(nx * ny, 10.0f);
    int first = 0, last = 0;
    for (int x = 1; x <= nx; ++x) {
      const float r = std::hypot(x - 0.5f, 0.5f);
      if (r >= r_in && r <= r_out) {
        if (first == 0) first = x;
        last = x;
      }
    }
    const int middle = (first + last) / 2;
    for (int y = 1; y <= ny; ++y) {
      for (int x = middle - 1; x <= middle + 1; ++x) image[(y - 1) * nx + x - 1] += 210.0f;
      image[(y - 1) * nx + first - 1] += c.edge;
      image[(y - 1) * nx + last - 1] += c.edge;
    }
    const std::vector<std::uint8_t> mask(image.size(), 0);
    const Found f = find_one(nx, ny, image, mask, c.xstrelm, 1, c.xendelm, c.yendelm, 0.0f, 0.0f,
                             r_in + 0.5f * c.width, 0.5f * c.width, 4);
    ASSERT_EQ(f.status, kStatusGood);
    EXPECT_EQ(f.n[0], c.found ? 1 : 0);
    if (c.found && f.n[0] == 1) {
      EXPECT_NEAR(f.a[0], M_PI / 4, 1e-6);
      EXPECT_NEAR(std::hypot(f.x[0], f.y[0]) / kPixel, middle - 0.5f, 1.0f);
    }
  }
}

TEST(KytFindRings, NothingToFindIsNotAFault) {
  ConsoleCapture console;
  const std::vector<float> flat(200 * 200, 25.0f);
  const std::vector<std::uint8_t> mask(flat.size(), 0);
  Found f = find_one(200, 200, flat, mask, 1, 1, 200, 200, 100.0f, 100.0f, 40.0f, 6.0f, 90);
  EXPECT_EQ(f.status, kStatusGood);
  EXPECT_EQ(f.n[0], 0);
  // A half-width below half a pixel gives a single bin: no peak can lie
  // inside the profile.
  const std::vector<float> ring = ring_image(100.0f, 100.0f, 40.0f);
  f = find_one(200, 200, ring, mask, 1, 1, 200, 200, 100.0f, 100.0f, 40.0f, 0.4f, 90);
  EXPECT_EQ(f.status, kStatusGood);
  EXPECT_EQ(f.n[0], 0);
}

TEST(KytFindRings, ArgumentFaultsLeaveTheTablesAlone) {
  struct Case {
    const char* name;
    int sections, maxc;
    float pixel_x;
    int code;
  };
  const Case cases[] = {{"3 sections", 3, 360, kPixel, 17},
                        {"more sections than room", 361, 360, kPixel, 17},
                        {"maxc below 5", 4, 4, kPixel, 1},
                        {"no X pixel size", 90, 360, 0.0f, 21}};
  const std::vector<float> ring = ring_image(100.0f, 100.0f, 40.0f);
  const std::vector<std::uint8_t> mask(ring.size(), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    Found f(std::max(c.maxc, 1));
    f.n[0] = 77;
    const float radius = 40.0f * kPixel;
    KYT_FINDRINGS(false, 200, 200, 1, 1, 200, 200, ring.data(), mask.data(), c.pixel_x, kPixel,
                  100 * kPixel, 100 * kPixel, kKytMaxRings, 1, &radius, 6 * kPixel, c.sections,
                  false, c.maxc, f.n, f.x.data(), f.y.data(), f.w.data(), f.a.data(), f.status);
    EXPECT_EQ(f.status, kKytBase + c.code);
    EXPECT_EQ(f.n[0], 77);
    EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_FINDRINGS V0.5");
    if (c.code == 17) {
      EXPECT_NE(console.output().find("ERROR: num_sections, max_coordinates = "),
                std::string::npos);
    }
  }
}

constexpr double kUnit = 4.0e-4;  // radians of 2-theta a profile bin

// A section's profile made exactly of the peak fit's model: a ring
// (standard deviation SIGMA bins) C bins from the middle of a band of NB
// bins and a neighbouring ring of the same width and RELATIVE height
// OFFSET bins away.  On a sloping background, with the straight line
// through the three bins at each end taken off as the search takes it off;
// or, BARE, on none.  START: the profile's centre of gravity, where the
// search starts the fit.
struct Profile {
  std::vector<double> x, v;
  double start = 0.0;
};
Profile model_profile(int nb, double sigma, double c, double offset, double relative,
                      bool bare = false) {
  Profile p;
  p.x.assign(static_cast<std::size_t>(nb) + 1, 0.0);
  p.v = p.x;
  for (int b = 1; b <= nb; ++b) {
    const double u = b - 0.5 * (nb + 1);  // bins from the middle
    const double ring = (u - c) / sigma, neighbour = (u - c - offset) / sigma;
    p.x[b] = u * kUnit;
    p.v[b] = (bare ? 0.0 : 10.0 + 6.0 * u / nb) + 1000.0 * std::exp(-0.5 * ring * ring) +
             1000.0 * relative * std::exp(-0.5 * neighbour * neighbour);
  }
  const double low = bare ? 0.0 : (p.v[1] + p.v[2] + p.v[3]) / 3.0;
  const double high = bare ? 0.0 : (p.v[nb - 2] + p.v[nb - 1] + p.v[nb]) / 3.0;
  double sum = 0.0, moment = 0.0;
  for (int b = 1; b <= nb; ++b) {
    p.v[b] -= low + (b - 2.0) * (high - low) / (nb - 3);
    sum += p.v[b];
    moment += p.x[b] * p.v[b];
  }
  p.start = moment / sum;
  return p;
}

// The fit's minimum is the ring's centre.  With the neighbour's Gaussian,
// whose height starts at zero, the fit crawls along a valley of its
// squares for 60 to 200 steps first: a neighbour whose flank hardly
// reaches the band (a narrow ring predicted 2 bins off) leaves its height
// all but free, and a broad ring in a band not much wider fits its width
// and the neighbour's height together.  A fit stopped part of the way lay
// up to 1.7 bins off.  A ring broader than its band, its neighbour
// predicted a band and a half away, leaves the neighbour's height freer
// still: the fit crawls for hundreds of steps, and one that has not
// settled gives no peak (the search then fits the ring alone); where it
// does settle, its peak is the ring's centre.  Stopped at its step limit,
// it lay 0.5 to 0.75 bin off.
TEST(KytFindRings, PeakFitBesideANeighbourGoesOnToItsMinimum) {
  struct Case {
    int nb;
    double sigma, c, offset, relative;
    bool settles;  // within the fit's steps; else no peak is as good
  };
  const Case cases[] = {
      {15, 3.0, -2.0, -22.125, 0.0, true}, {19, 5.0, -2.0, -28.025, 1.0, true},
      {25, 10.0, -0.4, -36.25, 0.3, true}, {25, 12.0, -0.4, -32.5, 1.0, true},
      {9, 6.0, 0.0, 13.05, 0.0, false},    {9, 6.0, 1.5, 13.05, 0.0, false},
      {9, 6.0, -0.4, -13.05, 0.0, false},  {9, 6.0, -1.0, -13.05, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nb);
    SCOPED_TRACE(c.sigma);
    SCOPED_TRACE(c.c);
    const Profile p = model_profile(c.nb, c.sigma, c.c, c.offset, c.relative);
    double refined = 1.0e30;
    const bool found = kyt_internal::fit_peak(p.v.data(), p.x.data(), c.nb, kUnit, p.start,
                                              {c.offset * kUnit}, refined);
    if (c.settles) {
      ASSERT_TRUE(found);
    }
    if (found) {
      EXPECT_NEAR(refined / kUnit, c.c, 0.005);
    }
  }
}

// A ring whose centre lies beyond either end of the band (NB / 2 bins from
// its middle), its flank on a profile whose background is already off: the
// fit follows the flank out to the centre, which is no peak of the band.
// Just inside either end it is.
TEST(KytFindRings, PeakFitBeyondTheBandGivesNoPeak) {
  constexpr int kBins = 15;
  struct Case {
    double sigma, c;
    bool found;
  };
  const Case cases[] = {
      {2.0, 8.0, false}, {2.0, 10.5, false}, {5.0, 9.5, false},
      {2.0, -8.0, false}, {3.0, -9.5, false}, {2.0, 7.0, true},
      {3.0, -6.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigma);
    SCOPED_TRACE(c.c);
    const Profile p = model_profile(kBins, c.sigma, c.c, 0.0, 0.0, true);
    double refined = 1.0e30;
    EXPECT_EQ(kyt_internal::fit_peak(p.v.data(), p.x.data(), kBins, kUnit, p.start, {}, refined),
              c.found)
        << refined / kUnit;
    if (c.found) {
      EXPECT_NEAR(refined / kUnit, c.c, 0.005);
    }
  }
}

TEST(KytFindRings, ReportsProgressWithFullInformation) {
  ConsoleCapture console;
  const std::vector<float> ring = ring_image(100.0f, 100.0f, 40.0f);
  const std::vector<std::uint8_t> mask(ring.size(), 0);
  Found f(360);
  const float radii[2] = {40.0f * kPixel, 70.0f * kPixel};
  int status = kStatusGood;
  KYT_FINDRINGS(true, 200, 200, 1, 1, 200, 200, ring.data(), mask.data(), kPixel, kPixel,
                100 * kPixel, 100 * kPixel, kKytMaxRings, 2, radii, 5 * kPixel, 90, true, 360,
                f.n, f.x.data(), f.y.data(), f.w.data(), f.a.data(), status);
  ASSERT_EQ(status, kStatusGood);
  const std::string out = console.output();
  EXPECT_NE(out.find("INFO: Calculating integrated intensities on powder rings"),
            std::string::npos);
  EXPECT_NE(out.find("INFO: Ring  1, Number of coordinates =  90"), std::string::npos);
  EXPECT_NE(out.find("INFO: Ring  2, Number of coordinates =   0"), std::string::npos);
}

}  // namespace

