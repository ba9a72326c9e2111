// Image colour tables interpolated to N levels, the basic colours bound to
// device indices, and colour names both ways.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fresh_graphics_state.h"
#include "gs.h"

namespace {

// Tests the colour code in three stages: interpolating anchors into a caller's array with no
// graphics open, loading and binding colours through the memory device's table, which the Colours
// fixture opens, and looking names up in both directions. The interpolation tests first fill the
// array with a marker value, so that entries a call leaves alone can be told from those it writes.
// Anchors are red, green, blue triples, running from the lowest level to the highest.
constexpr float kGrey[] = {0, 0, 0, 1, 1, 1};  // black, white

std::vector<float> table_filled(float value) { return std::vector<float>(3 * 256, value); }

TEST(ColourTable, GreyScaleOfTwoLevelsSplitsAtTheMiddle) {
  int status = ST_GOOD();
  // The marker 0.5 is neither black nor white, so an entry the call skipped would fail the
  // comparisons below.
  auto colours = table_filled(0.5f);
  // 247 image indices, 9 to 255: k = 1..123 round to level 0 (123/247 < 1/2).
  GS_CAL_COLOURTABLE(2, 2, kGrey, 9, 255, 2, 256, colours.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int entry = 9; entry <= 255; ++entry) {
    const float want = entry - 8 <= 123 ? 0.0f : 1.0f;
    for (int band = 0; band < 3; ++band)
      ASSERT_EQ(colours[static_cast<std::size_t>(3 * entry + band)], want) << entry;
  }
  EXPECT_EQ(colours[3 * 8], 0.5f);  // below FIRST: untouched
}

TEST(ColourTable, GreyScaleOfAllLevelsStartsOneStepUp) {
  int status = ST_GOOD();
  auto colours = table_filled(-1.0f);
  GS_CAL_COLOURTABLE(2, 2, kGrey, 0, 255, 256, 256, colours.data(), status);
  for (int k = 1; k <= 256; ++k) {
    // Rounds k/256 to the nearest of 256 levels, numbered 0 to 255. For k = 1, 0.996 + 0.5 floors
    // to 1, so level 0 is never reached; k = 128 and k = 129 both give 128; k = 256 gives 255,
    // full white.
    const float want = static_cast<float>(std::floor(255.0 * k / 256.0 + 0.5) / 255.0);
    ASSERT_NEAR(colours[static_cast<std::size_t>(3 * (k - 1))], want, 1e-6f) << k;
  }
  EXPECT_NEAR(colours[0], 1.0f / 255.0f, 1e-7f);
  EXPECT_EQ(colours[3 * 255], 1.0f);
}

TEST(ColourTable, OneLevelIsOneColourThroughout) {
  // Red, green, blue anchors: one level is the first anchor everywhere.
  constexpr float kRgb[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  int status = ST_GOOD();
  auto colours = table_filled(0.5f);
  // With one level, dividing by the number of levels minus one would be 0/0. The resulting NaN
  // equals nothing and would fail the comparisons below.
  GS_CAL_COLOURTABLE(3, 3, kRgb, 9, 255, 1, 256, colours.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  for (int entry = 9; entry <= 255; ++entry) {
    const auto* c = &colours[static_cast<std::size_t>(3 * entry)];
    ASSERT_EQ(c[0], 1.0f) << entry;
    ASSERT_EQ(c[1], 0.0f) << entry;
    ASSERT_EQ(c[2], 0.0f) << entry;
    ASSERT_FALSE(std::isnan(c[0]));
  }
}

TEST(ColourTable, RefusalsLeaveTheTable) {
  struct Case {
    int max_anchors, num_anchors, first, last, levels, max_colours, code;
  } cases[] = {
      {0, 0, 0, 10, 2, 256, 140001},   {2, 3, 0, 10, 2, 256, 140005},
      {2, 0, 0, 10, 2, 256, 140005},   {2, 2, 11, 10, 2, 256, 140013},
      {2, 2, 0, 10, 0, 256, 140017},   {2, 2, 0, 10, -3, 256, 140017},
      {2, 2, 0, 256, 2, 300, 140017},  {2, 2, -1, 10, 2, 256, 140017},
      {2, 2, 0, 100, 2, 100, 140017},
  };
  // The arrays are smaller than some arguments claim, so a refusal has to come before the data is
  // touched: a third anchor would be read past the end of kGrey, and entry 256 would start at
  // float 768, one past the end of the table, although 300 colours are announced.
  for (const auto& c : cases) {
    int status = ST_GOOD();
    auto colours = table_filled(0.25f);
    GS_CAL_COLOURTABLE(c.max_anchors, c.num_anchors, kGrey, c.first, c.last, c.levels,
                       c.max_colours, colours.data(), status);
    EXPECT_EQ(status, c.code) << c.first << " " << c.last << " " << c.levels;
    EXPECT_EQ(colours, table_filled(0.25f));
  }
}

// Opens graphics on the memory device for each test. The device must be chosen before the opening,
// and it goes back to automatic choice only after the closing.
class Colours : public ::testing::Test {
 protected:
  void SetUp() override {
    fresh_graphics_state();
    ov_select_device(OvDeviceKind::kMemory);
    gs_open_graphics({"kytro"}, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void TearDown() override {
    // A separate status keeps an error left by the test from being passed to the closing call.
    int s = ST_GOOD();
    GS_CLOSE_GRAPHICS(s);
    ov_select_device(OvDeviceKind::kAuto);
  }
  // One component is enough for the grey tables, where red, green and blue are equal.
  static float red(int entry) { return OV_DB_COLOURS.TABLE[static_cast<std::size_t>(entry)][0]; }
  ConsoleCapture console;
  int status = ST_GOOD();
};

TEST_F(Colours, ChosenTableIsLoadedIntoTheDevice) {
  int first = 0, last = 0;
  OV_INQ_IMAGERANGE(first, last, status);
  GS_SET_LUTCHOICE(3, 2, status);
  GS_COLOURS(status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(red(first), 0.0f);
  EXPECT_EQ(red(last), 1.0f);
  // The inverse grey scale over all levels ends in black.
  GS_SET_LUTCHOICE(4, last - first + 1, status);
  GS_COLOURS(status);
  EXPECT_EQ(red(last), 0.0f);
  // Choice 0 builds nothing and loads the table built last.
  OV_DB_COLOURS.TABLE[static_cast<std::size_t>(last)] = {0.5f, 0.5f, 0.5f};
  // The 0.5 written by hand must give way to 0.0, the black end of the inverse grey scale built
  // before. A fresh two-level grey scale would have left 1.0 here.
  GS_SET_LUTCHOICE(0, 2, status);
  GS_COLOURS(status);
  EXPECT_EQ(red(last), 0.0f);
  // The drawing colours below the image range are not touched.
  EXPECT_EQ(OV_DB_COLOURS.TABLE[3], (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, BasicColoursFollowTheDeviceTable) {
  // Make index 7 orange: orange is rebound to it, 13 to 15 never move.
  OV_DB_COLOURS.TABLE[7] = {1.0f, 0.749f, 0.0f};
  // The binding is worked out from the device table, so this call must follow the change to index
  // 7.
  GS_CAL_COLOURS(status);
  EXPECT_EQ(gs_colour_index(kGsOrange), 7);
  EXPECT_EQ(gs_colour_index(kGsIndexZero), 0);
  EXPECT_EQ(gs_colour_index(kGsIndexOne), 1);
  EXPECT_EQ(gs_colour_index(kGsInverse), -1);
  // A number outside 1 to 15 is drawn as basic colour 1.
  for (int odd : {0, 16, -3, 1000}) EXPECT_EQ(gs_colour_index(odd), gs_colour_index(kGsBlack));
}

TEST(ColourNames, BothWays) {
  int status = ST_GOOD();
  struct Case {
    const char* name;
    bool found;
    int colour;
  } cases[] = {{"grey", true, 10}, {"GREY ", true, 10}, {"GR", false, -7},
               {"(1 index)", true, 14}, {"Inverse", true, 15}, {"", false, -7}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected answer, so a call that never sets it fails; colour
    // starts at -7 to show that a failed lookup leaves it alone.
    bool found = !c.found;
    int colour = -7;
    GS_GIVE_COLOUR(c.name, found, colour, status);
    EXPECT_EQ(found, c.found) << c.name;
    EXPECT_EQ(colour, c.colour) << c.name;
  }
  bool found = false;
  std::string name = "unchanged";
  GS_GIVE_COLOURNAME(14, found, name, status);
  EXPECT_TRUE(found);
  EXPECT_EQ(name, "(1 INDEX)");
  int colour = 0;
  // Feeds the name just returned back in, so the two lookups must agree on colour 14.
  GS_GIVE_COLOUR(name, found, colour, status);
  EXPECT_EQ(colour, 14);
  name = "unchanged";
  GS_GIVE_COLOURNAME(16, found, name, status);
  EXPECT_FALSE(found);
  EXPECT_EQ(name, "unchanged");
  EXPECT_EQ(gs_colour_table_name(6), "PSYCHOLOGIAL");
  EXPECT_EQ(gs_colour_table_description(1), "COLOUR WHEEL (magenta-red-yellow-green-cyan-blue)");
  EXPECT_EQ(gs_colour_table_name(12), "");
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
