// What a ring's search saw, and the words it gives: the census of its
// sections (how many the mask took, how many gave no peak, how many a
// single bright pixel rules) as the refusal's lines, and the census taken
// of a section whose masked pixels lie beside a hot one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console_capture.h"
#include "kyt.h"

namespace {

// The lines of a census, and whether it says hot pixels: single bright
// pixels rule a quarter or more of the profiles of the sections the mask
// left (sections - masked).
TEST(KytRingCensus, HotPixelsAreNamedWhereTheyRuleAQuarterOfTheSectionsTheMaskLeft) {
  struct Row {
    const char* name;
    KytRingCensus census;
    bool hot;
  };
  const Row rows[] = {
      {"no sections", {0, 0, 0, 0}, false},
      {"no bright pixels", {90, 0, 3, 0}, false},
      // 4 x 22 = 88 of 90 sections: short of a quarter.
      {"just short of a quarter", {90, 0, 0, 22}, false},
      {"a quarter", {90, 0, 0, 23}, true},
      // The mask took 60 of 90: 8 of the 30 left are over a quarter, 7
      // short of it (and of every 90 both are far short).
      {"a quarter of those the mask left", {90, 60, 2, 8}, true},
      {"short of a quarter of those the mask left", {90, 60, 2, 7}, false},
      // 10 of the 40 the mask left: a quarter exactly.
      {"exactly a quarter of those the mask left", {100, 60, 1, 10}, true},
      {"every section masked", {90, 90, 0, 0}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const KytRingCensus& c = row.census;
    EXPECT_EQ(kyt_ring_census_hot(c), row.hot);
    const std::vector<std::string> lines = kyt_ring_census_lines(c);
    if (c.sections == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    std::vector<std::string> expected = {
        "Of its " + std::to_string(c.sections) + " sections masked pixels took " +
        std::to_string(c.masked) + ", and " + std::to_string(c.no_peak) +
        " profile(s) gave no peak."};
    if (row.hot) {
      expected.push_back("Single bright pixels rule " + std::to_string(c.bright) +
                         " profile(s): hot pixels may be the cause;");
      expected.push_back("a median filter or a threshold mask over them is the remedy.");
    }
    EXPECT_EQ(lines, expected);
  }
}

// Another peak beside the ring in a quarter or more of the sections the
// mask left is named, with its offset from the ring and its radius (the
// ring's plus that offset, in pixels), and what to do; in fewer, nothing.
TEST(KytRingCensus, APeakBesideTheRingIsNamedWhereAQuarterOfTheSectionsHeldIt) {
  struct Row {
    const char* name;
    KytRingCensus census;
    double radius, pixel;
    const char* words;
  };
  KytRingCensus outside{90, 0, 90, 0};
  outside.beside = 90;
  outside.beside_offset = 2.6e-3f;  // 26 pixels of 100 microns
  KytRingCensus inside{90, 10, 80, 0};
  inside.beside = 20;
  inside.beside_offset = -3.05e-3f;
  KytRingCensus few = inside;
  few.beside = 19;
  const Row rows[] = {
      {"outside in every section", outside, 21.83e-3, 100.0e-6,
       "another peak stands in the band searched about the ring in 90 of its sections, a median "
       "26.0 pixels outside it, 244.3 pixels from the beam centre: mask the ring of that peak, "
       "or click the ring again"},
      // 20 of the 80 the mask left: a quarter.
      {"inside in a quarter of those the mask left", inside, 29.1e-3, 100.0e-6,
       "another peak stands in the band searched about the ring in 20 of its sections, a median "
       "30.5 pixels inside it, 260.5 pixels from the beam centre: mask the ring of that peak, "
       "or click the ring again"},
      {"short of a quarter", few, 29.1e-3, 100.0e-6, ""},
      {"none", KytRingCensus{90, 0, 90, 0}, 29.1e-3, 100.0e-6, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(kyt_ring_census_beside(row.census, row.radius, row.pixel), row.words);
  }
}

// A hot pixel (200 over a background of 1000) beside a bad column that the
// mask takes, in a section of a ring searched on a detector whose lower
// rows lie in a shadow (10).  The column takes a seventh of each bin of the
// section, which is kept; the masked pixels are no part of the section's
// pixels, whatever the program puts in their place: the others' spread is
// the background's (2 at most), and the hot pixel, which no unmasked
// neighbour comes near, rules the section's profile.  It is the one such
// section of the 36.
TEST(KytRingCensus, MaskedPixelsBesideAHotPixelAreNoPartOfItsSection) {
  ConsoleCapture console;
  constexpr int kSize = 200;
  constexpr float kPixel = 1.0e-4f;
  const float xc = 100.0f, yc = 100.0f;
  // The hot pixel at (98, 140): 93.6 degrees, 39.6 pixels out, in section
  // 10 (90 to 100 degrees); the column X = 99 crosses the band there at
  // about 92 degrees.
  const int hot_x = 98, hot_y = 140, column = 99;
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "column masked" : "nothing masked");
    std::vector<float> image(kSize * kSize);
    std::vector<std::uint8_t> mask(image.size(), 0);
    for (int y = 1; y <= kSize; ++y)
      for (int x = 1; x <= kSize; ++x) {
        const std::size_t k = static_cast<std::size_t>(y - 1) * kSize + (x - 1);
        image[k] = (y <= 70 ? 10.0f : 1000.0f) + static_cast<float>((x * 7 + y * 13) % 5 - 2);
        if (x == column) {
          // A bad column reads nothing useful.
          image[k] = 0.0f;
          mask[k] = masked ? 1 : 0;
        }
      }
    image[static_cast<std::size_t>(hot_y - 1) * kSize + (hot_x - 1)] += 200.0f;
    int found[kKytMaxRings] = {};
    std::vector<float> fx(360), fy(360), fw(360), fa(360);
    int status = kStatusGood;
    KytRingCensus census;
    const float radius = 40.0f * kPixel, half_width = 6.0f * kPixel;
    kyt_find_predicted_rings(false, kSize, kSize, 1, 1, kSize, kSize, image.data(), mask.data(),
                             kPixel, kPixel, xc * kPixel, yc * kPixel, 0.0f, 0.0f, 1, &radius,
                             nullptr, &half_width, 36, false, 360, found, fx.data(), fy.data(),
                             fw.data(), fa.data(), status, false, nullptr, &census);
    ASSERT_EQ(status, kStatusGood);
    EXPECT_EQ(census.sections, 36);
    EXPECT_EQ(census.masked, 0);
    // Unmasked, the column's zeros stand 1000 below the section's others
    // and no pixel rules its profile.
    EXPECT_EQ(census.bright, masked ? 1 : 0);
  }
}

}  // namespace
