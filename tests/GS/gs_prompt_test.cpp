// Prompt boxes, the fitted prompt's splits, the continue box, the warning
// box and the progress bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

using GsPrompt = Widgets;
using Lines = std::vector<std::string>;

TEST(GsSplitPrompt, SplitsByMode) {
  // Blanks at 5, 10 and 13 of 27 characters.
  const std::string words = "abcd efgh ij klmnopqrstuvwx";
  ASSERT_EQ(words.size(), 27u);
  const std::string solid(40, 'x');
  struct Case {
    int n, mode;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {15, 1, words, {"abcd efgh ij", "klmnopqrstuvwx"}},
      {15, 1, solid, {std::string(15, 'x'), std::string(15, 'x'), std::string(10, 'x')}},
      {15, 2, "abcde/fghijk", {"abcde/", "fghijk"}},
      {15, 1, "short", {"short"}},
      {10, 0, std::string(25, 'y'), {std::string(10, 'y'), std::string(10, 'y'), "yyyyy"}},
      // Mode 0: at most five lines, the last takes the rest.
      {2, 0, "aabbccddeeff", {"aa", "bb", "cc", "dd", "eeff"}},
      // Mode 1: the fourth line takes what is left as it is.
      {5, 1, std::string(26, 'z'),
       {"zzzzz", "zzzzz", "zzzzz", std::string(11, 'z')}},
      // Mode 2: a "/" at the end keeps the text in the first part; no "/"
      // puts it all in the second.  Folders break after a "/", a file name
      // stays whole up to twice the length, else breaks after "_", "."
      // or "-"; only a piece without such a place is cut hard.
      {4, 2, "ab/cd/", {"ab/", "cd/"}},
      {4, 2, "abcdefgh", {"abcdefgh"}},
      {4, 2, "abcdefghij", {"abcdefgh", "ij"}},
      {15, 2, "/data/dark_current.bin", {"/data/", "dark_current.bin"}},
      {15, 2, "/data/run/very_long_file_name_with_numbers_00001.tif",
       {"/data/run/", "very_long_file_name_with_", "numbers_00001.tif"}},
      {5, 2, "/a/bcdefgh/ij/k.t", {"/a/", "bcdef", "gh/", "ij/", "k.t"}},
      {4, 2, "", {}},
      {4, 3, "abc", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gs_split_prompt(c.n, c.mode, c.text), c.lines) << c.text << " mode " << c.mode;
}

TEST_F(GsPrompt, BoxesCentreTheirLinesAndRefuseBadArguments) {
  const Lines lines = {"FIRST", "SECOND"};
  GS_PROMPT(false, 2, 2, lines, 0.1f, 0.1f, 0.5f, 0.3f, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(), lines);
  // Plain look: white fill inside, blue outline.
  EXPECT_EQ(screen->at(px(0.12f), py(0.12f)), 0xFFFFFFu);
  screen->wipe();
  GS_PROMPT(true, 2, 0, lines, 0.1f, 0.1f, 0.5f, 0.3f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(texts().empty());  // the empty box only
  EXPECT_EQ(calls("fill_polygon").size(), 1u);
  struct Case {
    int max_lines, num_lines;
    float xmax;
    int code;
  };
  for (const Case& c : {Case{0, 0, 0.5f, 140001}, Case{2, 3, 0.5f, 140005},
                        Case{2, -1, 0.5f, 140005}, Case{2, 2, 0.1f, 140013}}) {
    status = ST_GOOD();
    screen->wipe();
    GS_PROMPT(false, c.max_lines, c.num_lines, lines, 0.1f, 0.1f, c.xmax, 0.3f, status);
    EXPECT_EQ(status, c.code);
    EXPECT_TRUE(screen->calls().empty());
  }
  status = ST_GOOD();
  GS_SPROMPT(false, 6, 15, 1, "text", 0.1f, 0.1f, 0.5f, 0.3f, status);
  EXPECT_EQ(status, 140017);
  status = ST_GOOD();
  GS_SPROMPT(false, 5, 15, 2, "", 0.1f, 0.1f, 0.5f, 0.3f, status);
  EXPECT_EQ(status, 140001);
  status = ST_GOOD();
  GS_SPROMPT(true, 5, 15, 2, "abcde/fghijk", 0.1f, 0.1f, 0.5f, 0.3f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(), (Lines{"abcde/", "fghijk"}));
}

// Every line of a prompt lies inside its box, however wide its letters:
// the height from the character count is made smaller where the measured
// line would run over (the prompts of the coordinate input, the cells of a
// form).
TEST_F(GsPrompt, LinesOfWideLettersAreMadeSmallerToFitTheirBox) {
  struct Case {
    bool button;
    Lines lines;
    float xmin, ymin, xmax, ymax;
  };
  const Case cases[] = {
      // The prompt of the coordinate input beside its side menu.
      {false, {"CLICK ON SECOND (OR ANGULAR) HALF HEIGHT COORDINATE", "(Enter    1 coordinates)"},
       0.15f, 0.0f, 0.557f, 0.15f},
      {true, {"CLICK ON FIRST (OR RADIAL) HALF HEIGHT COORDINATE", "(Click here to finish)"},
       0.15f, 0.0f, 0.557f, 0.15f},
      {false, {"WWWWWWWWWWWWWWWWWWWW"}, 0.1f, 0.5f, 0.3f, 0.6f},
      // Three lines of a form's description cell.
      {false, {"Number of pixels in the", "X-direction of the output", "MAXIMUM AZIMUTHAL ANGLES"},
       0.005f, 0.3f, 0.35f, 0.34f},
  };
  for (const Case& c : cases) {
    screen->wipe();
    const int n = static_cast<int>(c.lines.size());
    GS_PROMPT(c.button, n, n, c.lines, c.xmin, c.ymin, c.xmax, c.ymax, status);
    ASSERT_EQ(status, ST_GOOD());
    // A box high enough for more rows wraps its lines rather than draw
    // letters smaller than their normal size: nothing is lost.
    const auto drawn = calls("text");
    ASSERT_GE(drawn.size(), c.lines.size());
    std::string given, shown;
    for (const auto& line : c.lines) given += line;
    for (const auto& t : drawn) shown += t.text;
    std::erase(given, ' ');
    std::erase(shown, ' ');
    EXPECT_EQ(shown, given);
    for (const auto& t : drawn) {
      int width = 0, cell = 0;
      screen->text_extent(t.text, t.width, width, cell);
      // Centred on its point.
      EXPECT_GE(t.points[0].x - width / 2, px(c.xmin)) << t.text;
      EXPECT_LE(t.points[0].x + width / 2, px(c.xmax)) << t.text;
    }
  }
}

// A warning of 200 characters in the GUI input region (a refusal naming a
// long path) is wrapped over rows in letters of their normal size, the box
// growing upwards to hold them: every row under the title, clear of O.K.,
// nothing lost.  A short warning keeps the box as it is given.
TEST_F(GsPrompt, ALongWarningIsWrappedInLettersOfTheNormalSize) {
  const std::string refusal = long_refusal();
  ASSERT_GE(refusal.size(), 195u);
  const int normal = normal_letter_width();
  ASSERT_GE(normal, 10);
  // The refusal alone, and with two lines more: more rows than the lines
  // the region was laid out for.
  const Lines cases[] = {{refusal},
                         {refusal, "A macro is never recorded into the log file being written:",
                          "choose another name for the macro, or close the log first"}};
  for (const Lines& lines : cases) {
    SCOPED_TRACE(lines.size());
    screen->wipe();
    const int n = static_cast<int>(lines.size());
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    GS_DRAW_WARNING(0.0f, 0.0f, 0.7071f, 0.15f, n, n, lines, x1, y1, x2, y2, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto drawn = calls("text");
    ASSERT_GE(drawn.size(), lines.size() + 3);
    EXPECT_EQ(drawn.front().text, "!!! WARNING !!!");
    EXPECT_EQ(drawn.back().text, "O.K.");
    const std::vector<OvDeviceCall> rows(drawn.begin() + 1, drawn.end() - 1);
    std::string shown, given;
    for (const std::string& line : lines) given += line;
    for (const auto& row : rows) {
      shown += row.text;
      EXPECT_GE(row.width, normal) << row.text;
      int width = 0, cell = 0;
      screen->text_extent(row.text, row.width, width, cell);
      EXPECT_GE(row.points[0].x - width / 2, px(0.0f)) << row.text;
      EXPECT_LE(row.points[0].x + width / 2, px(x1)) << row.text;  // clear of O.K.
      EXPECT_GT(row.points[0].y, drawn.front().points[0].y) << row.text;
      EXPECT_LT(row.points[0].y, py(0.0f)) << row.text;
    }
    std::erase(shown, ' ');
    std::erase(given, ' ');
    EXPECT_EQ(shown, given);
    EXPECT_NEAR(y1, 0.005f, 1e-3f);  // O.K. stays at the bottom
    // On the raster: the letters' ink (dark pixels, left of O.K., whose
    // bevels are black) at least a capital's height for each row, all of
    // it under the title and inside the box.
    int inked_rows = 0;
    for (int r = 0; r < screen->height(); ++r) {
      bool inked = false;
      for (int c = 0; c < px(x1) - 1; ++c) {
        const std::uint32_t rgb = screen->at(c, r);
        if ((rgb & 0xFFu) < 0x80u && ((rgb >> 8) & 0xFFu) < 0x80u && (rgb >> 16) < 0x80u) {
          EXPECT_GT(r, drawn.front().points[0].y) << c;
          EXPECT_LT(r, py(0.0f)) << c;
          inked = true;
        }
      }
      inked_rows += inked ? 1 : 0;
    }
    EXPECT_GE(inked_rows, static_cast<int>(rows.size()) * normal * 1341 / 2268);
  }

  // A short warning: one row in the box as given.
  screen->wipe();
  float sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  GS_DRAW_WARNING(0.0f, 0.0f, 0.7071f, 0.15f, 1, 1, Lines{"DISK FULL"}, sx1, sy1, sx2, sy2,
                  status);
  EXPECT_EQ(texts(), (Lines{"!!! WARNING !!!", "DISK FULL", "O.K."}));
  EXPECT_NEAR(sy2, 0.005f + std::min(0.15f - 0.01f - (0.15f - 0.005f) / 2.0f, 0.7071f / 12.0f),
              1e-5f);
}

// A warning box grown above its region covers the picture there, which no
// menu draws again: O.K. takes the box off and the picture is as before.
TEST_F(GsPrompt, AGrownWarningIsTakenOffThePictureAtOk) {
  std::string path = "/home/experimenter";
  while (path.size() < 120) path += "/beamtime_" + std::to_string(path.size());
  const Lines lines = {"WARNING: Nothing was written to " + path +
                           "/kytro.log: it is the log file being written",
                       "A macro is never recorded into the log file being written:",
                       "choose another name for the macro, or close the log first.",
                       "The macro recorded so far is kept as it was, and the log",
                       "goes on being written in the file it was opened in."};
  GS_SET_GUIREGION(0.0f, 0.0f, 0.7071f, 0.15f, status);
  const auto picture = [&] {
    OV_UNITYTRANSFORM(true, status);
    GS_FILLSTYLE(1, kGsGreen, status);
    GS_LINESTYLE(1, 1.0f, kGsGreen, status);
    GS_RECTANGLE(0.0f, 0.0f, 0.7071f, 1.0f, true, true, status);
    OV_UNITYTRANSFORM(false, status);
    std::vector<std::uint32_t> rgb;
    for (int r = 0; r < screen->height(); ++r)
      for (int c = 0; c < screen->width(); ++c) rgb.push_back(screen->at(c, r));
    return rgb;
  };
  const int region_top = py(0.15f);
  const auto changed_above = [&](const std::vector<std::uint32_t>& before) {
    int changed = 0;
    for (int r = 0; r < region_top - 3; ++r)
      for (int c = 0; c < screen->width(); ++c)
        changed += screen->at(c, r) != before[static_cast<std::size_t>(r * screen->width() + c)];
    return changed;
  };
  // Drawn alone, the box stands above the region; its O.K. is where the
  // warning puts it.
  const auto under = picture();
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_DRAW_WARNING(0.0f, 0.0f, 0.7071f, 0.15f, 5, 5, lines, x1, y1, x2, y2, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_GT(changed_above(under), 1000);
  const auto green = picture();
  click((x1 + x2) / 2, (y1 + y2) / 2);
  GS_FWARNING(5, 5, lines, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("!!! WARNING !!!"));
  EXPECT_EQ(changed_above(green), 0);
}

TEST_F(GsPrompt, ContinueReturnsOnAnyEvent) {
  const Lines lines = {"PRESS ANY KEY"};
  for (int kind = 0; kind < 3; ++kind) {
    if (kind == 0) click(0.1f, 0.9f);
    if (kind == 1) screen->push_key(13);
    if (kind == 2) screen->push_expose();
    GS_CONTINUE(1, 1, lines, status);
    EXPECT_EQ(status, ST_GOOD()) << kind;
  }
  EXPECT_TRUE(drew_text("PRESS ANY KEY"));
}

TEST_F(GsPrompt, WarningLayoutAndItsOkButton) {
  const Lines lines = {"DISK FULL"};
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Wide: 0.7 by 0.15; O.K. beside the text at the right.
  GS_DRAW_WARNING(0.0f, 0.0f, 0.7f, 0.15f, 1, 1, lines, x1, y1, x2, y2, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(x1, 0.7f - 0.7f / 8.0f, 1e-5f);
  EXPECT_NEAR(x2, 0.7f - 0.014f, 1e-5f);
  EXPECT_NEAR(y1, 0.005f, 1e-5f);
  EXPECT_TRUE(drew_text("!!! WARNING !!!"));
  EXPECT_TRUE(drew_text("O.K."));
  // Tall: 0.3 by 0.3; O.K. under the text.
  GS_DRAW_WARNING(0.1f, 0.1f, 0.4f, 0.4f, 1, 1, lines, x1, y1, x2, y2, status);
  EXPECT_NEAR(x1, 0.4f - 0.006f - 0.05f, 1e-5f);
  EXPECT_NEAR(y2, 0.1f + 0.03f, 1e-5f);
}

TEST_F(GsPrompt, WarningWaitsForAClickInsideOkAndLogs) {
  open_log();
  GS_SET_GUIREGION(0.0f, 0.0f, 0.7f, 0.15f, status);
  const Lines lines = {"DISK FULL  ", "TRY AGAIN"};
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  GS_DRAW_WARNING(0.0f, 0.0f, 0.7f, 0.15f, 2, 2, lines, x1, y1, x2, y2, status);
  screen->wipe();
  // On O.K.'s very edge (left, then bottom): no end; an exposure draws
  // again; then a click inside ends it.
  screen->push_click(static_cast<int>(std::floor(x1 * long_side())), py((y1 + y2) / 2));
  screen->push_click(px((x1 + x2) / 2), static_cast<int>(std::ceil(screen->height() - y1 * long_side())));
  screen->push_expose();
  click((x1 + x2) / 2, (y1 + y2) / 2);
  GS_FWARNING(2, 2, lines, status);
  EXPECT_EQ(status, ST_GOOD());
  int titles = 0;
  for (const auto& t : texts()) titles += t == "!!! WARNING !!!";
  EXPECT_EQ(titles, 2);  // drawn, then again on the exposure
  EXPECT_NE(log_text().find(" \nWARNING: GUI WARNING MESSAGE\nDISK FULL\nTRY AGAIN\n"
                            "WARNING: END OF GUI WARNING MESSAGE\n \n"),
            std::string::npos);
  // Had an edge click ended it, the window would still hold events.
  int type = 0;
  float x = 0, y = 0;
  OV_INP_COORDINATE(1, 10, type, x, y, status);
  EXPECT_EQ(type, -1);
}

TEST_F(GsPrompt, WarningDuringPlaybackDoesNotWait) {
  play({"NEXT"});
  const Lines lines = {"NOTHING TO WAIT FOR"};
  GS_FWARNING(1, 1, lines, status);  // an empty script would report the window closed
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("NOTHING TO WAIT FOR"));
}

TEST_F(GsPrompt, ProgressWritesItsPercentage) {
  struct Case {
    float fraction;
    std::string text;
  };
  for (const Case& c : {Case{1.0f, "99 %  COMPLETE"}, Case{0.0f, " 0 %  COMPLETE"},
                        Case{0.255f, "26 %  COMPLETE"}, Case{3.0f, "99 %  COMPLETE"}}) {
    screen->wipe();
    GS_PROGRESS("INTEGRATING", c.fraction, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(drew_text(c.text)) << c.fraction;
    EXPECT_TRUE(drew_text("0 %"));
    EXPECT_TRUE(drew_text("100 %"));
  }
  // With 1.0 the whole bar is red, with 0.0 none of it.
  float xl, yl, xh, yh;
  int reserved;
  GS_INQ_PROGRESS(xl, yl, xh, yh, reserved, status);
  const float xmid = xl + 0.9f * (xh - xl), ymid = yl + 0.6f * (yh - yl);
  screen->wipe();
  GS_PROGRESS("", 1.0f, status);
  const auto red = screen->at(px(xmid), py(ymid));
  screen->wipe();
  GS_PROGRESS("", 0.0f, status);
  EXPECT_NE(screen->at(px(xmid), py(ymid)), red);
  EXPECT_EQ(screen->at(px(xmid), py(ymid)), 0xFFFFFFu);

  // Tenths along the bar's bottom edge, on both sides of it: the two ends
  // one third and the nine between one quarter of the bar's height long.
  const float bar_pixels = 0.3f * (yh - yl) * long_side();
  int large = 0, small = 0;
  for (const auto& c : calls("polyline")) {
    if (c.points.size() != 2 || c.points[0].x != c.points[1].x) continue;
    const float span = static_cast<float>(std::abs(c.points[0].y - c.points[1].y));
    if (std::fabs(span - 2.0f * bar_pixels / 3.0f) <= 2.0f) ++large;
    if (std::fabs(span - bar_pixels / 2.0f) <= 2.0f) ++small;
  }
  EXPECT_EQ(large, 2);
  EXPECT_EQ(small, 9);
}

}  // namespace
