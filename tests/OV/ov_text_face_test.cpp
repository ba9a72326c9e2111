// Window text in the proportional face, drawn on the off-screen window and
// checked by its pixels against the face's metrics in font units, and the
// stroke font it falls back to when the font file is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ov_text_face.h"
#include "ov_window_fixture.h"

namespace {

// Liberation Serif in font units: cell (ascent + descent) 1825 + 443, capital
// H 1341 high and advancing 1479.  A cell of h pixels scales them by h / 2268.
int scaled(double units, int cell) { return static_cast<int>(std::lround(units * cell / 2268.0)); }

struct Box {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
};

class TextFace : public OvWindowTest {
 protected:
  void SetUp() override {
    OvWindowTest::SetUp();
    ASSERT_TRUE(ov_text_face_ready()) << "fonts-liberation2 is not installed";
    pixel_world();
    OV_TEXTCOLOUR(1, status);  // black
  }
  Box ink() const {
    Box b;
    for (int r = 0; r < screen->height(); ++r)
      for (int c = 0; c < screen->width(); ++c)
        if (screen->at(c, r) != 0xFFFFFFu) {
          b.left = std::min(b.left, c);
          b.right = std::max(b.right, c);
          b.top = std::min(b.top, r);
          b.bottom = std::max(b.bottom, r);
        }
    return b;
  }
};

TEST_F(TextFace, ALabelIsPlacedByItsAlignmentAndTheFaceMetrics) {
  const int cell = 20;
  const int cap = scaled(1341, cell), advance = scaled(1479, cell);  // 12 and 13 pixels
  const int ascent = scaled(1825, cell), descent = cell - ascent;     // 16 and 4
  OV_TEXTHEIGHT(static_cast<float>(cell), status);
  struct Case {
    int horizontal, vertical;
    int left, baseline;  // where the first H starts and the row below the baseline
  } cases[] = {
      {1, 4, 300, 400},                     // left, on the baseline
      {3, 4, 300 - 2 * advance, 400},       // right: the text ends at its point
      {2, 1, 300 - advance, 400 + ascent},  // centred, the cell's top on the point
      {1, 5, 300, 400 - descent},           // the cell's bottom on the point
  };
  for (const auto& c : cases) {
    screen->wipe();
    OV_TEXTALIGNMENT(c.horizontal, c.vertical, status);
    OV_TEXT(300.0f, 307.0f, "HH", status);  // row 707 - 307 = 400
    const Box b = ink();
    EXPECT_EQ(b.left, c.left) << c.horizontal << " " << c.vertical;
    EXPECT_EQ(b.right, c.left + 2 * advance - 1) << c.horizontal << " " << c.vertical;
    EXPECT_EQ(b.top, c.baseline - cap) << c.horizontal << " " << c.vertical;
    EXPECT_EQ(b.bottom, c.baseline - 1) << c.horizontal << " " << c.vertical;
  }
  // The crossbar of the first H runs dark from stem to stem, half way up.
  const int bar = 400 - 1 - cap / 2;
  screen->wipe();
  OV_TEXTALIGNMENT(1, 4, status);
  OV_TEXT(300.0f, 307.0f, "HH", status);
  int dark = 0;
  for (int c = 300; c < 300 + advance; ++c) dark += (screen->at(c, bar) & 0xFFu) < 128u;
  EXPECT_GE(dark, advance - 4);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(TextFace, EdgesAreAntiAliasedTowardsTheColourBelow) {
  OV_TEXTHEIGHT(24.0f, status);
  // On white, black text leaves greys between; on a red ground, the edges
  // are shades between red and black, never grey.
  OV_TEXT(100.0f, 307.0f, "Kytro", status);
  std::set<std::uint32_t> shades;
  for (auto p : screen->pixels()) shades.insert(p);
  EXPECT_GT(shades.size(), 20u);
  for (auto p : shades) {
    const auto r = (p >> 16) & 0xFFu, g = (p >> 8) & 0xFFu, b = p & 0xFFu;
    EXPECT_TRUE(r == g && g == b) << std::hex << p;
  }
  screen->wipe();
  OV_FILLCOLOUR(3, status);  // the fixed red
  const float x[] = {50.0f, 400.0f, 400.0f, 50.0f}, y[] = {250.0f, 250.0f, 350.0f, 350.0f};
  OV_FILLAREA(4, x, y, status);
  OV_TEXT(100.0f, 307.0f, "Kytro", status);
  int edges = 0;
  for (auto p : screen->pixels()) {
    if (p == 0xFFFFFFu || p == 0xFF0000u || p == 0x000000u) continue;
    EXPECT_EQ(p & 0x00FFFFu, 0u) << std::hex << p;
    ++edges;
  }
  EXPECT_GT(edges, 20);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(TextFace, TurnedAQuarterItIsTheSameLabelOnItsSide) {
  OV_TEXTHEIGHT(16.0f, status);
  OV_TEXT(100.0f, 607.0f, "Kytro 12", status);  // baseline along the top of row 100
  const std::vector<std::uint32_t> flat = screen->pixels();
  screen->wipe();
  OV_TEXTANGLE(90.0f, status);
  OV_TEXT(300.0f, 207.0f, "Kytro 12", status);  // running up from row 500, column 300
  // A pixel (100 + a, 100 + b) of the flat label is pixel (300 + b, 500 - a - 1)
  // of the turned one, up to a few levels of grey the rasteriser rounds
  // apart; nothing is drawn outside it.
  int far_apart = 0, inked_flat = 0, inked_turned = 0;
  for (int a = -2; a < 120; ++a)
    for (int b = -30; b < 10; ++b) {
      const auto at = static_cast<std::size_t>(100 + b) * 500 + static_cast<std::size_t>(100 + a);
      const int want = static_cast<int>(flat[at] & 0xFFu);
      const int got = static_cast<int>(screen->at(300 + b, 500 - a - 1) & 0xFFu);
      inked_flat += want != 0xFF;
      inked_turned += got != 0xFF;
      far_apart += std::abs(got - want) > 3;
    }
  EXPECT_GT(inked_flat, 100);
  EXPECT_EQ(far_apart, 0);
  EXPECT_EQ(inked(), inked_turned);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(TextFace, WidthsFollowTheFace) {
  // The reference text at the window's default height (1/60 of 707 pixels:
  // the 10-pixel font).  Its advances i 569, . 512, M 1821, W 1933 font
  // units of 2048 at an em of 10 * 2048 / 2268 pixels are 2.51, 2.26, 8.03
  // and 8.52 pixels, whole pixels 3, 2, 8 and 9: 4*3 + 2*2 + 2*8 + 2*9 = 50.
  float width = 0.0f;
  OV_TEXTHEIGHT(707.0f / 60.0f, status);
  OV_INQ_TEXTWIDTH(10, "iiii..MMWWxyz", width, status);
  EXPECT_FLOAT_EQ(width, 50.0f / 707.0f);
  OV_TEXTHEIGHT(20.0f, status);
  OV_INQ_TEXTWIDTH(2, "HH", width, status);
  EXPECT_FLOAT_EQ(width, 2.0f * scaled(1479, 20) / 707.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(TextFace, HugeTextIsCutToTheWindow) {
  // Turned text has a font of its exact size: a cell of 1500 pixels is
  // rendered only where it meets the window, one of 3000 in strokes.
  OV_TEXTANGLE(45.0f, status);
  for (float cell : {1500.0f, 3000.0f}) {
    screen->wipe();
    OV_TEXTHEIGHT(cell, status);
    OV_TEXT(-200.0f, 100.0f, "WWWW", status);
    EXPECT_GT(inked(), cell < 2000.0f ? 1000 : 20) << cell;  // filled glyphs, or thin strokes
  }
  EXPECT_EQ(status, ST_GOOD());
}

// Names are UTF-8: each character of two, three or four bytes is one glyph,
// the glyph the face has for it (the Latin-1 byte of the same letter draws
// the same pixels); a byte that begins no whole character is read as its
// Latin-1 letter, as before.
TEST_F(TextFace, UnicodeLettersInUtf8AreDrawnAsTheLettersTheyAre) {
  const auto render = [](std::string_view text) {
    OvCoverage coverage;
    ov_text_face_render(text, 20, 0.0, 100.0, 300.0, 0, 0, 700, 707, coverage);
    return coverage;
  };
  const auto same = [](const OvCoverage& a, const OvCoverage& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
           a.alpha == b.alpha;
  };
  // ring_calibrants_und_mas with u umlaut and a acute, as UTF-8 and Latin-1.
  const std::string utf8 = "r_\xC3\xBCnd_m\xC3\xA1s", latin1 = "r_\xFCnd_m\xE1s";
  EXPECT_TRUE(same(render(utf8), render(latin1)));
  EXPECT_EQ(ov_text_face_width(utf8, 20), ov_text_face_width(latin1, 20));
  // Read as Latin-1 the bytes would be two letters each, wider.
  EXPECT_GT(ov_text_face_width("\xC3", 20) + ov_text_face_width("\xBC", 20),
            ov_text_face_width("\xFC", 20));
  // A letter beyond Latin-1 (Greek alpha) has a glyph of its own.
  const OvCoverage alpha = render("\xCE\xB1");
  EXPECT_GT(alpha.alpha.size(), 20u);
  EXPECT_FALSE(same(alpha, render("\xCE")));
  EXPECT_FALSE(same(alpha, render("a")));
  // One glyph for each whole UTF-8 character (narrower than its bytes read
  // one by one), each byte its Latin-1 letter where no whole character
  // begins.
  const auto bytes_width = [](const std::string& text) {
    int width = 0;
    for (char c : text) width += ov_text_face_width(std::string(1, c), 20);
    return width;
  };
  struct Case {
    std::string text;
    bool one_glyph;
  } cases[] = {
      {"\xC3\xBC", true},           // u umlaut
      {"\xE2\x82\xAC", true},       // the euro sign
      {"\xE2\x80\x94", true},       // a long dash
      {"\xC3", false},              // cut at the end
      {"\xE2\x82", false},          // cut short
      {"\xC3(", false},             // no continuation byte
      {"\xC0\xAF", false},          // a longer form of '/'
      {"\xE0\x80\xAF", false},      // the same in three bytes
      {"\xF0\x80\x80\xAF", false},  // and in four
      {"\xF4\x90\x80\x80", false},  // beyond the last letter, U+10FFFF
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xBC\xFC", false},          // Latin-1 text
  };
  for (const auto& c : cases) {
    if (c.one_glyph)
      EXPECT_LT(ov_text_face_width(c.text, 20), bytes_width(c.text)) << c.text;
    else
      EXPECT_EQ(ov_text_face_width(c.text, 20), bytes_width(c.text)) << c.text;
  }
}

// A letter the face has not is never blank: a Chinese letter is drawn
// from an installed font that has it, or as a box where none has; a code
// point no font has (U+0378 is unassigned) is a hollow box, whatever the
// turn, as wide as its advance says.
TEST_F(TextFace, LettersTheFaceHasNotAreDrawnWithInk) {
  const auto render = [](std::string_view text, double angle) {
    OvCoverage coverage;
    ov_text_face_render(text, 20, angle, 200.0, 300.0, 0, 0, 500, 707, coverage);
    return coverage;
  };
  const auto inked = [](const OvCoverage& c) {
    return std::count_if(c.alpha.begin(), c.alpha.end(), [](std::uint8_t a) { return a > 128; });
  };
  const std::string chinese = "\xE6\xB8\xAC\xE5\xAE\x9A";  // two letters
  for (const double angle : {0.0, 0.5, 3.1415926 / 2.0}) {
    SCOPED_TRACE(angle);
    EXPECT_GT(inked(render(chinese, angle)), 20);
    EXPECT_GT(inked(render("\xCD\xB8", angle)), 20);
  }
  EXPECT_GT(ov_text_face_width(chinese, 20), ov_text_face_width("\xE6\xB8\xAC", 20));
  // The box, upright: from the baseline up to a capital's height (12 of 20
  // pixels here), inside the advance (12); ink on its four sides, none in
  // its middle.
  const int advance = ov_text_face_width("\xCD\xB8", 20);
  EXPECT_EQ(advance, 12);
  const OvCoverage box = render("\xCD\xB8", 0.0);
  ASSERT_GT(box.width, 0);
  const auto alpha = [&](int column, int row) {
    const int c = column - box.left, r = row - box.top;
    if (c < 0 || r < 0 || c >= box.width || r >= box.height) return 0;
    return static_cast<int>(box.alpha[static_cast<std::size_t>(r * box.width + c)]);
  };
  EXPECT_GE(box.left, 200);
  EXPECT_LE(box.left + box.width, 200 + advance);
  EXPECT_LE(box.top + box.height, 301);
  const OvCoverage capital = render("H", 0.0);
  EXPECT_NEAR(box.top, capital.top, 1);
  const int mid_column = 200 + advance / 2, mid_row = 300 - 7;
  EXPECT_EQ(alpha(mid_column, mid_row), 0);
  int left_side = 0, right_side = 0, top_side = 0, bottom_side = 0;
  for (int k = -2; k <= 2; ++k)
    for (int in = 0; in <= 1; ++in) {
      left_side = std::max(left_side, alpha(box.left + in, mid_row + k));
      right_side = std::max(right_side, alpha(box.left + box.width - 1 - in, mid_row + k));
      top_side = std::max(top_side, alpha(mid_column + k, box.top + in));
      bottom_side = std::max(bottom_side, alpha(mid_column + k, box.top + box.height - 1 - in));
    }
  EXPECT_GT(left_side, 128);
  EXPECT_GT(right_side, 128);
  EXPECT_GT(top_side, 128);
  EXPECT_GT(bottom_side, 128);
}

// Glyphs are kept once rendered: a text drawn again, moved by a fraction of
// a pixel, turned or at another height has the coverage a face opened
// afresh gives it, whatever was drawn before.
TEST_F(TextFace, KeptGlyphsAreThoseOfTheTextsOwnPlaceTurnAndHeight) {
  struct Case {
    int height;
    double angle, x, y;
  } cases[] = {{20, 0.0, 100.0, 300.0},  {20, 0.0, 100.5, 300.0}, {20, 0.0, 100.0, 300.25},
               {20, 0.5, 100.0, 300.0},  {24, 0.0, 100.0, 300.0}, {20, -0.5, 100.75, 300.5}};
  auto render = [](const Case& c) {
    OvCoverage coverage;
    ov_text_face_render("Kytro 12", c.height, c.angle, c.x, c.y, 0, 0, 500, 707, coverage);
    return coverage;
  };
  // All drawn in turn, each after the others' glyphs were kept ...
  std::vector<OvCoverage> kept;
  for (const auto& c : cases) kept.push_back(render(c));
  for (const auto& c : cases) render(c);
  // ... and each alone on a face opened afresh.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_FALSE(ov_open_text_face("/nonexistent/kytro/NoSuchFace.ttf"));
    ASSERT_TRUE(ov_open_text_face());
    const OvCoverage fresh = render(cases[i]);
    ASSERT_GT(fresh.alpha.size(), 100u) << i;
    EXPECT_EQ(kept[i].left, fresh.left) << i;
    EXPECT_EQ(kept[i].top, fresh.top) << i;
    EXPECT_EQ(kept[i].width, fresh.width) << i;
    EXPECT_EQ(kept[i].height, fresh.height) << i;
    EXPECT_TRUE(kept[i].alpha == fresh.alpha) << i;
  }
}

// Tries a missing font file for one test and puts the face back after it.
class MissingFontFile : public OvWindowTest {
 protected:
  void TearDown() override {
    ov_open_text_face();
    OvWindowTest::TearDown();
  }
  static constexpr const char* kMissing = "/nonexistent/kytro/NoSuchFace.ttf";
};

TEST_F(MissingFontFile, OneWarningThenTheStrokeFont) {
  EXPECT_FALSE(ov_open_text_face(kMissing));
  EXPECT_EQ(console.output(),
            "WARNING: Font file /nonexistent/kytro/NoSuchFace.ttf cannot be opened: text is "
            "drawn with the built-in stroke font\n");
  // Asked again, and at the next start-up of the window, it says nothing more.
  console.clear();
  EXPECT_FALSE(ov_open_text_face(kMissing));
  OV_CLOSE_WK(1, status);
  OV_OPEN_WK(1, 0, 11, status);
  OV_ACTIVATE_WK(1, status);
  screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  ASSERT_NE(screen, nullptr);
  screen->wipe();
  EXPECT_EQ(console.output(), "");

  pixel_world();
  OV_TEXTHEIGHT(14.0f, status);  // 14 pixels: 1.4 pixels per stroke unit
  OV_TEXTCOLOUR(1, status);
  // Right-aligned "HH" ends at its point: its strokes lie left of column 300.
  OV_TEXTALIGNMENT(3, 4, status);
  OV_TEXT(300.0f, 307.0f, "HH", status);
  int leftmost = 707, rightmost = -1, lowest = -1;
  std::set<std::uint32_t> shades;
  for (int r = 0; r < 707; ++r)
    for (int c = 0; c < 500; ++c)
      if (screen->at(c, r) != 0xFFFFFFu) {
        leftmost = std::min(leftmost, c);
        rightmost = std::max(rightmost, c);
        lowest = std::max(lowest, r);
        shades.insert(screen->at(c, r));
      }
  // The text is 2 * 8 * 1.4 = 22.4 -> 22 pixels wide, each H 6 units wide.
  EXPECT_EQ(leftmost, 300 - 22);
  EXPECT_EQ(rightmost, 298);  // second H: origin 11.2, right stem at 278 + 11.2 + 8.4, rounded
  EXPECT_EQ(lowest, 400);     // on the baseline
  EXPECT_EQ(shades, std::set<std::uint32_t>{0x000000u});  // strokes, not anti-aliased
  float width = 0.0f;
  OV_TEXTHEIGHT(0.02f * 707.0f, status);
  OV_INQ_TEXTWIDTH(10, "iiii..MMWWxyz", width, status);
  EXPECT_FLOAT_EQ(width, 112.0f / 707.0f);  // 10 characters of 11.2 pixels
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
