// The filled banner letters, seen in the fills the off-screen window
// records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "gs.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"

namespace {

// POINTS within one pixel of EXPECTED (the device truncates to pixels).
void expect_near(const std::vector<OvPoint>& points, const std::vector<OvPoint>& expected) {
  ASSERT_EQ(points.size(), expected.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1) << "vertex " << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1) << "vertex " << i;
  }
}

class BannerLetters : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    // 2000 window pixels per world unit: X 0 to 0.25 over the 500 columns,
    // Y 0 to 0.3535 over the 707 rows (row = 707 - 2000 Y).
    OV_VIEWPORT(0.0f, 0.0f, 500.0f / 707.0f, 1.0f, status);
    OV_DATAWINDOW(0.0f, 0.0f, 0.25f, 0.3535f, status);
    screen->wipe();
  }
  // The letter scales start at zero for the next test in this process.
  void TearDown() override {
    int s = ST_GOOD();
    GS_SET_CHAR_SCALING(0.0f, 0.0f, s);
    OffscreenGraphicsTest::TearDown();
  }
};

TEST_F(BannerLetters, BThenVAdvanceAndStretchWithTheCell) {
  GS_SET_CHAR_SCALING(0.1f, 0.2f, status);
  float x = 0.0f;
  GS_DRAW_CHARACTER("b", x, 0.0f, status);
  EXPECT_FLOAT_EQ(x, 0.045f);
  GS_DRAW_CHARACTER("v   ", x, 0.0f, status);  // blank-padded
  EXPECT_FLOAT_EQ(x, 0.085f);
  ASSERT_EQ(status, ST_GOOD());
  const auto fills = calls("fill_polygon");
  ASSERT_EQ(fills.size(), 3u);
  // "b": vertex (fx, fy) at (2000 * 0.1 fx, 707 - 2000 * 0.2 fy).
  expect_near(fills[0].points, (std::vector<OvPoint>{{0, 707}, {60, 427}, {30, 675}}));
  expect_near(fills[1].points, (std::vector<OvPoint>{{30, 675}, {90, 527}, {20, 627}, {70, 567}}));
  // "v" from X = 0.045, column 90.
  expect_near(fills[2].points, (std::vector<OvPoint>{{90, 547}, {130, 707}, {190, 507}, {130, 647}}));
  EXPECT_EQ(console.output(), "");
}

TEST_F(BannerLetters, EveryGlyphHasItsStrokesAndAdvance) {
  struct Case {
    const char* key;
    std::vector<std::size_t> vertices;  // per polygon, in drawing order
    float advance;
  };
  const std::vector<Case> cases = {
      {"b", {3, 4}, 0.45f}, {"c", {4}, 0.5f},     {"d", {6, 4}, 0.5f},  {"e", {4, 4}, 0.5f},
      {"f", {4, 4}, 0.5f},  {"g", {4, 6}, 0.6f},  {"h", {3, 4}, 0.5f},  {"i", {3, 4}, 0.3f},
      {"l", {4}, 0.3f},     {"n", {3, 4}, 0.5f},  {"o", {4, 4}, 0.4f},  {"p", {4, 4}, 0.6f},
      {"s", {6}, 0.5f},     {"t", {4, 4}, 0.4f},  {"v", {4}, 0.4f},     {"x", {3, 3}, 0.3f},
      {"2", {8}, 0.6f},     {"chi", {8, 4}, 0.6f},
      // The letters of the program's name the table lacked.
      {"k", {3, 4}, 0.45f}, {"y", {4, 4}, 0.5f},  {"r", {3, 4}, 0.4f},
  };
  GS_SET_CHAR_SCALING(0.1f, 0.1f, status);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    screen->wipe();
    float x = 0.05f;
    GS_DRAW_CHARACTER(c.key, x, 0.1f, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_FLOAT_EQ(x, 0.05f + 0.1f * c.advance);
    const auto fills = calls("fill_polygon");
    ASSERT_EQ(fills.size(), c.vertices.size());
    for (std::size_t i = 0; i < fills.size(); ++i) {
      EXPECT_EQ(fills[i].points.size(), c.vertices[i]);
      // Inside the cell: columns 100 to 300, rows 707 - 200 to 707 - 400.
      for (const auto& p : fills[i].points) {
        EXPECT_TRUE(p.x >= 100 && p.x <= 300 && p.y >= 307 && p.y <= 507)
            << p.x << ", " << p.y;
      }
    }
  }
  EXPECT_EQ(console.output(), "");
}

TEST_F(BannerLetters, LettersWithoutAGlyphWarnOtherTextIsIgnored) {
  GS_SET_CHAR_SCALING(0.1f, 0.1f, status);
  for (const char* letter : {"a", "j", "m", "q", "u", "w", "z"}) {
    SCOPED_TRACE(letter);
    console.clear();
    float x = 0.05f;
    GS_DRAW_CHARACTER(letter, x, 0.1f, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(x, 0.05f);
    EXPECT_EQ(console.output(), "WARNING: Letter not available\n");
  }
  for (const char* text : {"B", "K", "3", "", "   ", " b", "bv", "ch", "chix"}) {
    SCOPED_TRACE(text);
    console.clear();
    float x = 0.05f;
    GS_DRAW_CHARACTER(text, x, 0.1f, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(x, 0.05f);
    EXPECT_EQ(console.output(), "");
  }
  EXPECT_TRUE(calls("fill_polygon").empty());
}

}  // namespace
