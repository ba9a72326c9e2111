// The PostScript workstation: header and prologue, attribute and primitive
// lines, image blocks, and files that Ghostscript renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ov.h"
#include "ov_ps_fixture.h"
#include "ps_render.h"

namespace {

using PostScript = OvPsTest;

// Whole lines are compared, so leading blanks and column padding count. The result is the index of
// the first match at or after from, or -1 when there is none, so it has to be checked before it is
// used as an index.
int find_line(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  for (std::size_t k = from; k < lines.size(); ++k)
    if (lines[k] == text) return static_cast<int>(k);
  return -1;
}

bool contains(const std::vector<std::string>& lines, const std::string& word) {
  // An identifier character on either side rules a match out, so "ct" is not found inside "rect",
  // while a slash is a boundary and "pl_r" also finds "/pl_r". The word goes into the pattern
  // unescaped, so it must hold no regex operators.
  const std::regex whole("(^|[^A-Za-z0-9_])" + word + "($|[^A-Za-z0-9_])");
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return std::regex_search(l, whole); });
}

// Runs of blanks count as one separator, so padded number columns split cleanly. A blank line
// gives an empty vector, which point_lists has to skip before it calls back().
std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

// The point lists of the body: each entry all numbers of one list and its
// operator, joined over lines.
struct PointList {
  // Two entries per point, x then y, kept as text so that tests compare exactly what was written.
  std::vector<std::string> numbers;
  // The count printed in front of the operator, not one derived from numbers. Tests check the two
  // against each other: 200 points must come with 400 numbers.
  int count;
  std::string op;
};
// Numbers gather over lines until a line ends in one of the four operators. Any other line is
// taken as numbers too, so the input should hold point lists alone; numbers after the last
// operator are dropped.
std::vector<PointList> point_lists(const std::vector<std::string>& body) {
  std::vector<PointList> out;
  std::vector<std::string> numbers;
  for (const auto& line : body) {
    auto t = tokens(line);
    if (t.empty()) continue;
    const std::string op = t.back();
    if (op == "pl" || op == "cl" || op == "pm" || op == "fa") {
      // The operator comes off first so that the count is then the last token. "5745 8101 1 pm"
      // loses pm, gives count 1 and leaves the two coordinates.
      t.pop_back();
      const int count = std::stoi(t.back());
      t.pop_back();
      numbers.insert(numbers.end(), t.begin(), t.end());
      out.push_back({numbers, count, op});
      numbers.clear();
    } else {
      numbers.insert(numbers.end(), t.begin(), t.end());
    }
  }
  return out;
}

// World coordinates equal to PostScript units less the area's corner: the
// data window 0..7871 on the unit viewport scales by exactly 1.
void unit_scale(int& status) {
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_DATAWINDOW(0.0f, 0.0f, 7871.0f, 7871.0f, status);
}

TEST_F(PostScript, ColourPortraitHeaderPrologueAndGraphicsState) {
  // Set before open_ps because opening writes the current attributes into the file. 0.02 x 7871 =
  // 157.42, hence the 157 expected in the second font line.
  OV_DB_TEXTATTS.HEIGHT = 0.02f;
  OV_DB_TEXTATTS.PS_FONT_SIZE = 0;  // no PostScript text height yet in this run
  open_ps(21);
  const auto l = lines();
  const std::vector<std::string> head = {
      "%!PS-Adobe-2.0",
      "%%BoundingBox: 18 23 569 810",
      "%%Creator: Produced by the \"Orvane\" system",
      "%%Title: \"Orvane\" V1.5 PostScript Output",
      " ",
      "% Definition of variables",
      "/pl_r 0 def /pl_g 0 def /pl_b 0 def /pl_w    5 def /pl_t 0 def",
      "/pm_r 0 def /pm_g 0 def /pm_b 0 def /pm_t 5 def /pm_s   52 def/pm_w    5 def",
      "/setlinejoin 1 def /dash  78 def /dot   10 def /gap   31 def",
      "/fa_r 1 def /fa_g 1 def /fa_b 1 def"};
  // An ASSERT, since the loop below indexes l by the length of head.
  ASSERT_GT(l.size(), head.size());
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(l[k], head[k]) << k;
  const int scale = find_line(l, "0.1 0.1 scale");
  ASSERT_GT(scale, 0);
  EXPECT_EQ(l[static_cast<std::size_t>(scale) + 1], " 131 1 tf");
  EXPECT_EQ(l[static_cast<std::size_t>(scale) + 2], "% End of prologue");
  const int state = find_line(l, "% Define current graphics state");
  ASSERT_GT(state, scale);
  // Line style, colour (1 black), width; fill colour (2 white); marker type,
  // colour, size, width; font (size 0 before any height), height 0.02 as
  // 157, text colour, alignment and angle; a blank line.
  const std::vector<std::string> graphics = {"1 pt",     "0 0 0 pc", "5 pw",    "1 1 1 fc",
                                             "2 mt",     "1 1 1 mc", "52 ms",   "5 mw",
                                             "0 1 tf",   "157 1 tf", "1 1 1 tc", "0 0 ta",
                                             "0 td",     " "};
  // Takes everything from the marker line to the end of the file, so an extra line after the
  // graphics state fails the comparison as well.
  const std::vector<std::string> written(l.begin() + state + 1, l.end());
  EXPECT_EQ(written, graphics);
  // If both lines were missing the sides would be -1 and -4, so that case cannot pass as equal.
  EXPECT_EQ(find_line(l, "/ca {/ymax exch def /xmax exch def /ymin exch def /xmin exch def"),
            find_line(l, "/cp {/ymax exch def /xmax exch def /ymin exch def /xmin exch def") - 3);
  // Opening does not write the image procedures. The first image does, and sets this flag.
  EXPECT_FALSE(OV_PS_FUNCTIONS.DEFINED);
}

TEST_F(PostScript, ATextHeightNeverSetLeavesThePrologueFont) {
  // With height 0 the state block has one font line, "0 1 tf", and no second one with a size.
  // Opening still succeeds, although 0 is no usable height.
  OV_DB_TEXTATTS.HEIGHT = 0.0f;
  OV_DB_TEXTATTS.PS_FONT_SIZE = 0;
  open_ps(21);
  EXPECT_EQ(status, ST_GOOD());
  const auto l = lines();
  const int state = find_line(l, "% Define current graphics state");
  ASSERT_GT(state, 0);
  // Skips the marker line and the eight line, fill and marker settings after it, which leaves the
  // text settings.
  const std::vector<std::string> written(l.begin() + state + 9, l.end());
  EXPECT_EQ(written, (std::vector<std::string>{"0 1 tf", "1 1 1 tc", "0 0 ta", "0 td", " "}));
}

TEST_F(PostScript, GreyFilesHaveNoColourVariablesAndUseSetgray) {
  open_ps(23);
  const auto l = lines();
  // Grey files keep one variable per primitive, the one ending in _g, and it carries the grey
  // level. The search runs over the whole file, so a leftover use in a procedure is found as well
  // as a definition.
  for (const char* name : {"pl_r", "pl_b", "pm_r", "pm_b", "fa_r", "fa_b", "tx_r", "tx_b",
                           "setrgbcolor"})
    EXPECT_FALSE(contains(l, name)) << name;
  for (const char* line : {"/pl_g 0 def /pl_w    5 def /pl_t 0 def", "/fa_g 1 def",
                           "/pc {/pl_g exch def} def", "pl_w setlinewidth pl_g setgray l_type stroke} bind def",
                           "fa_g setgray fill} bind def", "closepath 1 setgray fill} bind def"})
    EXPECT_GE(find_line(l, line), 0) << line;
}

TEST_F(PostScript, LandscapeTurnsThePageAfterTheFontLineAndEveryPageEnd) {
  open_ps(22);
  int s = ST_GOOD();
  // Two updates end two pages, the second after deactivation, so the body must hold the page end
  // block twice.
  OV_UPDATE(2, 0, s);
  OV_DEACTIVATE_WK(2, s);
  OV_UPDATE(2, 0, s);  // an inactive workstation still ends its page
  EXPECT_EQ(s, ST_GOOD());
  const auto l = lines();
  const int font = find_line(l, " 131 1 tf");
  ASSERT_GT(font, 0);
  EXPECT_EQ(l[static_cast<std::size_t>(font) + 1], "5871 0 translate 90 rotate");
  // showpage resets the graphics state, including the coordinate system. Scale and rotation must
  // therefore follow it each time, in the same order as in the prologue, or the next page would
  // come out unscaled and upright.
  const std::vector<std::string> page_end = {"showpage", "0.1 0.1 scale",
                                             "5871 0 translate 90 rotate"};
  std::vector<std::string> expected = page_end;
  expected.insert(expected.end(), page_end.begin(), page_end.end());
  EXPECT_EQ(body(), expected);
  EXPECT_EQ(OV_DB_SYSTEM.XEXTENT[1], 1.0f);
}

TEST_F(PostScript, ClearClipAndTheTwoTruncationsOfThePointConversion) {
  open_ps(21);
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  // The x scale is 7871 x 0.7071 = 5565.58. World x 1 then lands at 5565.58 + 180 = 5745.58, cut
  // to 5745, and y 1 at 7871 + 230 = 8101, as the marker line shows.
  OV_VIEWPORT(0.0f, 0.0f, 0.7071f, 1.0f, status);
  EXPECT_NEAR(OV_PS_REGION.X_SCALE, 5565.58f, 0.01f);
  EXPECT_EQ(OV_PS_REGION.X_OFFSET, 180.0f);
  EXPECT_EQ(OV_PS_REGION.Y_SCALE, 7871.0f);
  EXPECT_EQ(OV_PS_REGION.Y_OFFSET, 230.0f);
  const float one[] = {1.0f};
  OV_POLYMARKER(1, one, one, status);
  // The cleared area ends at 5690 8100, not at the marker's 5745 8101: its corner does not come
  // from the point conversion, so the two results must not be merged.
  OV_CLEAR(status);
  // Setting the window and switching clipping on give one cp line between them, and switching it
  // off gives initclip.
  OV_CLIPWINDOW(0.5f, 0.5f, 1.0f, 1.0f, status);
  OV_CLIP(true, status);
  OV_CLIP(false, status);
  EXPECT_EQ(status, ST_GOOD());
  // 0.5 x 5565.58 + 180 = 2962.79 in one truncation.
  EXPECT_EQ(body(), (std::vector<std::string>{"5745 8101 1 pm", "180 230 5690 8100 ca",
                                              "2962 4165 5745 8101 cp", "initclip"}));

  const auto mark = lines().size();
  int s = ST_GOOD();
  // A clip window whose x limits are both 1 is refused even with the clip flag false.
  OV_PS_CLIP(false, 1.0f, 0.0f, 1.0f, 1.0f, s);
  EXPECT_EQ(s, 130013);
  s = ST_GOOD();
  // Here the y limits coincide, which would leave no usable scale. The refusal comes before the
  // region is touched, so the scale set earlier is still there and nothing reaches the file.
  OV_PS_TRANSFORM(0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, s);
  EXPECT_EQ(s, 130014);
  EXPECT_NEAR(OV_PS_REGION.X_SCALE, 5565.58f, 0.01f);
  EXPECT_TRUE(since(mark).empty());
}

TEST_F(PostScript, AttributeLinesAndTheirRefusals) {
  open_ps(21);
  // The rows run in order and depend on each other, because a tf line carries both size and font:
  // after height 0.02, font 2 gives "157 2 tf", and height 0.5 then keeps font 2. Sizes and angles
  // are rounded, not cut: 0.5 x 7871 = 3935.5 gives 3936, and -44.5 gives -45.
  struct Case {
    void (*call)(int&);
    const char* line;
  } cases[] = {
      {[](int& s) { OV_PS_LINEWIDTH(1.0f, s); }, "5 pw"},
      {[](int& s) { OV_PS_MARKERWIDTH(2.0f, s); }, "10 mw"},
      {[](int& s) { OV_PS_MARKERSCALE(1.0f, s); }, "52 ms"},
      {[](int& s) { OV_PS_TEXTFONT(1, s); }, nullptr},  // size depends on the run
      {[](int& s) { OV_PS_TEXTHEIGHT(0.02f, s); }, "157 1 tf"},
      {[](int& s) { OV_PS_TEXTFONT(2, s); }, "157 2 tf"},
      {[](int& s) { OV_PS_TEXTHEIGHT(0.5f, s); }, "3936 2 tf"},
      {[](int& s) { OV_PS_TEXTANGLE(-44.5f, s); }, "-45 td"},
      {[](int& s) { OV_PS_TEXTALIGNMENT(2, 5, s); }, "2 5 ta"},
      {[](int& s) { OV_PS_LINESTYLE(4, s); }, "4 pt"},
      {[](int& s) { OV_PS_MARKERTYPE(3, s); }, "3 mt"},
      {[](int& s) { OV_PS_LINECOLOUR(1.0f, 0.0f, 0.0f, s); }, "1 0 0 pc"},
      {[](int& s) { OV_PS_FILLCOLOUR(0.25f, 0.5f, 1.0f, s); }, "0.25 0.5 1 fc"},
      {[](int& s) { OV_PS_TEXTCOLOUR(0.0f, 0.125f, 0.0f, s); }, "0 0.125 0 tc"},
      {[](int& s) { OV_PS_MARKERCOLOUR(0.0f, 0.0f, 1.0f, s); }, "0 0 1 mc"},
  };
  for (const auto& c : cases) {
    const auto mark = lines().size();
    int s = ST_GOOD();
    c.call(s);
    EXPECT_EQ(s, ST_GOOD());
    const auto added = since(mark);
    // Each setter adds exactly one line. The ASSERT also protects the added[0] below.
    ASSERT_EQ(added.size(), 1u);
    if (c.line != nullptr) {
      EXPECT_EQ(added[0], c.line);
    }
  }

  // The primitives need at least 2 points for a line, 1 for a marker and 3 for an area. Null
  // arrays can be passed here because the count is refused before any coordinate is read. Height
  // 1.0e-5 is in range but rounds to size 0 (0.08 units), which has its own code and a warning.
  struct Refusal {
    void (*call)(int&);
    int code;
  } refusals[] = {
      {[](int& s) { OV_PS_LINESTYLE(5, s); }, 130021},
      {[](int& s) { OV_PS_MARKERTYPE(0, s); }, 130021},
      {[](int& s) { OV_PS_LINEWIDTH(0.0f, s); }, 130021},
      {[](int& s) { OV_PS_MARKERSCALE(-1.0f, s); }, 130021},
      {[](int& s) { OV_PS_TEXTHEIGHT(1.5f, s); }, 130021},
      {[](int& s) { OV_PS_LINECOLOUR(0.0f, 1.2f, 0.0f, s); }, 130021},
      {[](int& s) { OV_PS_FILLCOLOUR(0.0f, 0.0f, -0.1f, s); }, 130021},
      {[](int& s) { OV_PS_TEXTHEIGHT(1.0e-5f, s); }, 139999},
      {[](int& s) { OV_PS_PL(1, nullptr, nullptr, s); }, 130017},
      {[](int& s) { OV_PS_PM(0, nullptr, nullptr, s); }, 130017},
      {[](int& s) { OV_PS_FA(2, nullptr, nullptr, s); }, 130017},
  };
  // Taken once before the loop, so the single check after it covers all the refusals together.
  const auto mark = lines().size();
  for (const auto& r : refusals) {
    // Cleared per call, so that a warning belongs to the call being checked. The other refusals
    // must print nothing.
    console.clear();
    int s = ST_GOOD();
    r.call(s);
    EXPECT_EQ(s, r.code);
    EXPECT_EQ(console.output(), r.code == 139999
                                    ? "WARNING: Attempt to set zero or negative height text characters\n"
                                    : "");
  }
  EXPECT_TRUE(since(mark).empty());
}

TEST_F(PostScript, TheFontLineBeforeAnyHeightWritesSizeZero) {
  OV_DB_TEXTATTS.PS_FONT_SIZE = 0;
  open_ps(21);
  const auto mark = lines().size();
  // Opening may set a size from the stored height, so the field is zeroed again right before the
  // call under test.
  OV_DB_TEXTATTS.PS_FONT_SIZE = 0;
  OV_PS_TEXTFONT(2, status);
  EXPECT_EQ(since(mark), std::vector<std::string>{"0 2 tf"});
  // The font number is stored even though no size is known yet, so a later height line can use it.
  EXPECT_EQ(OV_DB_TEXTATTS.FONT, 2);
}

TEST_F(PostScript, GreyColourLinesAndCoreColoursFromTheTable) {
  // Grey is 0.5 red + 0.39 green + 0.11 blue. The weights add up to 1, so white stays 1. The
  // OV_PS_ calls pass colours directly, while OV_LINECOLOUR looks its index up in the table first.
  open_ps(23);
  OV_PS_LINECOLOUR(1.0f, 0.0f, 0.0f, status);  // 0.5 red
  OV_PS_FILLCOLOUR(0.0f, 1.0f, 0.0f, status);  // 0.39 green
  OV_LINECOLOUR(5, status);                    // blue from the table: 0.11
  console.clear();
  // Index 0 ends in a warning, not an error: status stays good and no fourth line appears in the
  // body.
  OV_LINECOLOUR(0, status);
  EXPECT_EQ(console.output(), "WARNING: The PostScript driver does not support inverse video\n");
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(body(), (std::vector<std::string>{"0.5 pc", "0.39 fc", "0.11 pc"}));
}

TEST_F(PostScript, PolylinesGoOutInJoinedBatchesOf200) {
  open_ps(21);
  unit_scale(status);
  // Point i at (i, 2i): written as i + 180, 2i + 230.
  std::vector<float> x(250), y(250);
  for (int i = 1; i <= 250; ++i) {
    x[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
    y[static_cast<std::size_t>(i - 1)] = static_cast<float>(2 * i);
  }
  // The two numbers written for point i. For i = 200 they are 380 and 630.
  auto pair = [](int i) { return std::vector<std::string>{std::to_string(i + 180), std::to_string(2 * i + 230)}; };
  // The second batch starts again at point 200 so that the line has no gap, which makes it 250 -
  // 200 + 1 = 51 points. Inside a batch the points go out last to first, so the lists begin with
  // points 200 and 250.
  OV_POLYLINE(250, x.data(), y.data(), status);
  auto lists = point_lists(body());
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].count, 200);
  EXPECT_EQ(lists[0].op, "pl");
  EXPECT_EQ(lists[1].count, 51);
  ASSERT_EQ(lists[0].numbers.size(), 400u);
  ASSERT_EQ(lists[1].numbers.size(), 102u);
  EXPECT_EQ(std::vector<std::string>(lists[0].numbers.begin(), lists[0].numbers.begin() + 2), pair(200));
  EXPECT_EQ(std::vector<std::string>(lists[0].numbers.end() - 2, lists[0].numbers.end()), pair(1));
  EXPECT_EQ(std::vector<std::string>(lists[1].numbers.begin(), lists[1].numbers.begin() + 2), pair(250));
  EXPECT_EQ(std::vector<std::string>(lists[1].numbers.end() - 2, lists[1].numbers.end()), pair(200));
  // Point lines end once they reach 70 characters, never inside a number.
  for (const auto& line : body()) {
    // The line with the operator closes a list and may be short, so the length limits do not apply
    // to it.
    if (line.find("pl") != std::string::npos) continue;
    EXPECT_GE(line.size(), 69u) << line;
    EXPECT_LE(line.size(), 78u) << line;
  }

  // Closed: 200 points ending on the first give 199 and "cl"; 201 are open.
  for (int n : {200, 201}) {
    const auto mark = lines().size();
    x[static_cast<std::size_t>(n - 1)] = x[0];
    y[static_cast<std::size_t>(n - 1)] = y[0];
    OV_POLYLINE(n, x.data(), y.data(), status);
    lists = point_lists(since(mark));
    if (n == 200) {
      // Point 200 repeats the first, so it is left out and cl closes the outline in its place.
      ASSERT_EQ(lists.size(), 1u);
      EXPECT_EQ(lists[0].count, 199);
      EXPECT_EQ(lists[0].op, "cl");
    } else {
      // One point more no longer fits a single batch, and cl would close only the batch it ends.
      // The line is written open, with points 200 and 201 as the second batch, and still ends
      // where it began.
      ASSERT_EQ(lists.size(), 2u);
      EXPECT_EQ(lists[0].count, 200);
      EXPECT_EQ(lists[1].count, 2);
      EXPECT_EQ(lists[1].op, "pl");
    }
    // Puts point n back, so that in the round for 201 point 200 is no longer a copy of the first.
    x[static_cast<std::size_t>(n - 1)] = static_cast<float>(n);
    y[static_cast<std::size_t>(n - 1)] = static_cast<float>(2 * n);
  }

  // Two points: horizontal (even of length 0), then vertical.
  const auto mark = lines().size();
  // Length first, then the lower end: 30 - 10 = 20, x 10 + 180 = 190, y 5 + 230 = 235. The
  // difference of 0.00001 in y still counts as horizontal.
  const float hx[] = {30.0f, 10.0f}, hy[] = {5.0f, 5.00001f};
  OV_POLYLINE(2, hx, hy, status);
  // Both tests would fit two equal points. The result is hl, so horizontal takes precedence.
  const float zx[] = {10.0f, 10.0f}, zy[] = {5.0f, 5.0f};
  OV_POLYLINE(2, zx, zy, status);
  const float vx[] = {10.0f, 10.0f}, vy[] = {20.0f, 5.0f};
  OV_POLYLINE(2, vx, vy, status);
  EXPECT_EQ(since(mark), (std::vector<std::string>{"20 190 235 hl", "0 190 235 hl", "15 190 235 vl"}));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(PostScript, MarkersInSeparateBatchesAndFillAreasWhole) {
  open_ps(21);
  unit_scale(status);
  std::vector<float> x(500), y(500);
  for (int i = 1; i <= 500; ++i) {
    x[static_cast<std::size_t>(i - 1)] = static_cast<float>(i);
    y[static_cast<std::size_t>(i - 1)] = 7.0f;
  }
  OV_POLYMARKER(450, x.data(), y.data(), status);
  auto lists = point_lists(body());
  ASSERT_EQ(lists.size(), 3u);
  // Markers have nothing to join, so no point is repeated and 450 splits into 200 + 200 + 50. Each
  // batch again runs backwards, so the lists begin with points 200, 400 and 450.
  const int counts[] = {200, 200, 50}, first[] = {200, 400, 450};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(lists[k].op, "pm");
    EXPECT_EQ(lists[k].count, counts[k]);
    EXPECT_EQ(lists[k].numbers.size(), 2u * static_cast<std::size_t>(counts[k]));
    EXPECT_EQ(lists[k].numbers[0], std::to_string(first[k] + 180));
  }
  const auto mark = lines().size();
  // An area is not split, because pieces of an outline would be filled as separate shapes. All 500
  // points form one list, and entry 998 is the x of point 500: 500 + 180 = 680.
  OV_FILLAREA(500, x.data(), y.data(), status);
  lists = point_lists(since(mark));
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].op, "fa");
  EXPECT_EQ(lists[0].count, 500);
  ASSERT_EQ(lists[0].numbers.size(), 1000u);
  EXPECT_EQ(lists[0].numbers[0], "181");  // in order from point 1
  EXPECT_EQ(lists[0].numbers[998], "680");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(PostScript, TextIsEscapedAndContinuedAt77) {
  open_ps(21);
  unit_scale(status);
  // Parentheses and the backslash delimit and escape PostScript strings, so each gets a backslash
  // in front. The position is 10 + 180 and 20 + 230.
  OV_TEXT(10.0f, 20.0f, "a(b)c\\", status);
  // Trailing blanks are dropped before writing. Nothing is left of this text, so neither a string
  // nor a tx line is written.
  OV_TEXT(10.0f, 20.0f, "    ", status);
  EXPECT_EQ(body(), (std::vector<std::string>{"(a\\(b\\)c\\\\)", "190 250 tx"}));
  const auto mark = lines().size();
  // The two blanks go first, then 76 + 24 = 100 characters remain. PostScript ignores a backslash
  // at the end of a line inside a string, so the break adds nothing to the text shown.
  OV_TEXT(0.0f, 0.0f, std::string(100, 'x') + "  ", status);
  EXPECT_EQ(since(mark), (std::vector<std::string>{"(" + std::string(76, 'x') + "\\",
                                                   std::string(24, 'x') + ")", "180 230 tx"}));
  EXPECT_EQ(status, ST_GOOD());
}

// The pixel data of the image block that ends the body: the hex lines after
// the placement line.
std::vector<std::string> pixel_lines(const std::vector<std::string>& body) {
  // Walks back from the end to the last line containing " ci" and returns what follows it. It
  // relies on nothing being written after the image; with no such line the whole body comes back.
  std::size_t k = body.size();
  while (k > 0 && body[k - 1].find(" ci") == std::string::npos) --k;
  return {body.begin() + static_cast<std::ptrdiff_t>(k), body.end()};
}

// Joins the lines so that pixel values can be checked without regard to where the lines break.
std::string hex_of(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l;
  return all;
}

// The high digit comes first, in upper case: 200 is 12 x 16 + 8 and gives "C8". The value must lie
// in 0..255, or the digit lookup runs out of range.
std::string hex_byte(int value) {
  const char* digits = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 15]};
}

// The unit window on the unit viewport puts the image corners at 180 230 and 8051 8101. Setting it
// writes no lines, so body() begins with the image itself.
class PostScriptImages : public OvPsTest {
 protected:
  void SetUp() override {
    OvPsTest::SetUp();
    open_ps(21);
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  }
};

TEST_F(PostScriptImages, LargeRegionsAreAveragedOverBlocks) {
  // Image indices 0..255 over 0..256: the index is the rounded mean.
  OV_SET_IMAGERANGE(0, 255, status);
  // Each 2 x 2 block holds 4k, 4k + 1, 4k + 2, 4k + 3 with k = (p - 1) mod 16:
  // mean 4k + 1.5, index 4k + 2.
  const int n = 1000;
  std::vector<float> data(static_cast<std::size_t>(n) * n);
  for (int y = 1; y <= n; ++y)
    for (int x = 1; x <= n; ++x)
      data[ma_index(x, y, n)] =
          static_cast<float>(4 * (((x - 1) / 2) % 16) + (x - 1) % 2 + 2 * ((y - 1) % 2));
  OV_RMASKCELLARRAY(false, 0.0f, 0.0f, 1.0f, 1.0f, n, n, 1, 1, n, n, data.data(), nullptr, 0.0f,
                    256.0f, 1, status);
  EXPECT_EQ(status, ST_GOOD());
  const auto b = body();
  // A row of 500 pixels needs 500 index bytes, and 3 x 500 = 1500 bytes once each index is turned
  // into red, green and blue.
  EXPECT_GE(find_line(b, "/pixel_string   500 string def  % String to hold line of pixels"), 0);
  EXPECT_GE(find_line(b, "/rgb_string  1500 string def  % String to hold line of rgb values"), 0);
  EXPECT_GE(find_line(b, "   180   230  8051  8101  500  500 ci"), 0);
  const auto pixels = pixel_lines(b);
  const std::string hex = hex_of(pixels);
  ASSERT_EQ(hex.size(), 2u * 500 * 500);
  std::string row;
  // The pattern repeats after 16 pixels: 2, 6, 10 up to 62, then 2 again.
  for (int p = 1; p <= 500; ++p) row += hex_byte(4 * ((p - 1) % 16) + 2);
  EXPECT_EQ(hex.substr(0, 1000), row);
  // A row takes 1000 hex digits, so this is row 500. First and last being equal shows that rows do
  // not drift.
  EXPECT_EQ(hex.substr(1000 * 499), row);
  EXPECT_EQ(pixels[0].size(), 78u);

  // 1201 columns: blocks of 3, 400 pixels, the last column left out.
  const auto mark = lines().size();
  std::vector<float> wide(1201);
  for (int x = 1; x <= 1201; ++x) wide[static_cast<std::size_t>(x - 1)] = static_cast<float>(x % 90);
  OV_RMASKCELLARRAY(false, 0.0f, 0.0f, 1.0f, 0.1f, 1201, 1, 1, 1, 1201, 1, wide.data(), nullptr,
                    0.0f, 256.0f, 1, status);
  const auto wide_body = since(mark);
  // The upper edge is 0.1 x 7871 + 230 = 1017.1, cut to 1017.
  EXPECT_GE(find_line(wide_body, "   180   230  8051  1017  400    1 ci"), 0);
  const std::string wide_hex = hex_of(pixel_lines(wide_body));
  ASSERT_EQ(wide_hex.size(), 800u);
  // Pixel p averages columns 3p - 2 .. 3p (mod 90).
  std::string expected;
  for (int p = 1; p <= 400; ++p) {
    // (2 sum + 3) / 6 is sum / 3 rounded in whole numbers. Pixel 1 has columns 1, 2 and 3: sum 6,
    // 15 / 6 = 2. Pixel 30 has 88, 89 and 0: sum 177, 357 / 6 = 59.
    const int sum = (3 * p - 2) % 90 + (3 * p - 1) % 90 + (3 * p) % 90;
    expected += hex_byte((2 * sum + 3) / 6);
  }
  EXPECT_EQ(wide_hex, expected);
}

TEST_F(PostScriptImages, ProceduresOncePerFileAndTheTableWithEveryImage) {
  // 600 x 600 over the unit square; 40 pixels in all as one line of 78 and one of 2.
  std::vector<std::uint8_t> raster(600 * 600, 7);
  OV_PS_BCA(0.0f, 0.0f, 1.0f, 1.0f, 600, 600, 1, 1, 600, 600, raster.data(), status);
  auto b = body();
  EXPECT_GE(find_line(b, "   180   230  8051  8101  600  600 ci"), 0);
  // The procedures are written in front of the first image, not in the prologue, so the body opens
  // with their string definition.
  EXPECT_EQ(b[0], "/colourtable 768 string def");
  EXPECT_EQ(find_line(b, "% Definition of \"ci\" operator"), 16);
  EXPECT_EQ(find_line(b, "/ci { /yip exch def /xip exch def /ye exch def /xe exch def"), 17);
  EXPECT_TRUE(OV_PS_FUNCTIONS.DEFINED);
  const int ct = find_line(b, "ct");
  ASSERT_GT(ct, 0);
  // The table: 21 lines of 12 entries and one of 4; entry 3 is red.
  for (int k = 1; k <= 21; ++k) EXPECT_EQ(b[static_cast<std::size_t>(ct + k)].size(), 72u);
  EXPECT_EQ(b[static_cast<std::size_t>(ct + 22)].size(), 24u);
  // Skips the six digits of entry 0 and reads entries 1 to 3: black, white and red.
  EXPECT_EQ(b[static_cast<std::size_t>(ct + 1)].substr(6, 18), "000000FFFFFFFF0000");
  EXPECT_EQ(b[static_cast<std::size_t>(ct + 23)], "pop pop  % Remove status return from stack");

  // The page ends here, so the next image shows what carries over: the procedures are not
  // repeated, but the table is.
  OV_UPDATE(2, 0, status);
  const auto mark = lines().size();
  const int cells[40] = {};
  OV_PS_CA(0.0f, 0.0f, 0.5f, 0.5f, 40, 1, 1, 1, 40, 1, cells, status);
  b = since(mark);
  EXPECT_EQ(b[0], "ct");
  EXPECT_FALSE(contains(b, "/colourtable"));
  EXPECT_LT(find_line(b, "/ci { /yip exch def /xip exch def /ye exch def /xe exch def"), 0);
  EXPECT_EQ(pixel_lines(b), (std::vector<std::string>{std::string(78, '0'), "00"}));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(PostScriptImages, LinearAndLogarithmicIndicesAndMasks) {
  // Four indices, 10 to 13. Values outside the data range are held at the ends, so 0.5 gives 10
  // and 2000 gives 13.
  OV_SET_IMAGERANGE(10, 13, status);
  const float values[] = {0.5f, 1.0f, 50.0f, 500.0f, 1000.0f, 2000.0f};
  // Linear over 1..1000, 4 colours: 10 + round((m - 1) x 4 / 999).
  OV_PS_RMCA(false, 0.0f, 0.0f, 1.0f, 1.0f, 6, 1, 1, 1, 6, 1, values, nullptr, 1.0f, 1000.0f, 1,
             status);
  // 500 gives 499 x 4 / 999 = 1.998, rounded to 2, hence 12. 1000 gives 4, which would be 14 and
  // is held at 13.
  EXPECT_EQ(hex_of(pixel_lines(body())), "0A0A0A0C0D0D");
  // Logarithmic: boundaries 1, 10, 100, 1000.
  OV_SET_LOGZSCALING(true, status);
  auto mark = lines().size();
  OV_PS_RMCA(false, 0.0f, 0.0f, 1.0f, 1.0f, 6, 1, 1, 1, 6, 1, values, nullptr, 1.0f, 1000.0f, 1,
             status);
  // Now 50 lies between 10 and 100 and moves up to 11, while 500 lies between 100 and 1000 and
  // stays at 12.
  EXPECT_EQ(hex_of(pixel_lines(since(mark))), "0A0A0B0C0D0D");

  // An unusable logarithmic range writes nothing at all.
  for (float min : {-1.0f, 0.0f, 1000.0f}) {
    mark = lines().size();
    int s = ST_GOOD();
    OV_PS_RMCA(false, 0.0f, 0.0f, 1.0f, 1.0f, 6, 1, 1, 1, 6, 1, values, nullptr, min, 1000.0f, 1, s);
    EXPECT_EQ(s, 131004);
    EXPECT_TRUE(since(mark).empty());
  }
  OV_SET_LOGZSCALING(false, status);

  // Blocks of 2 x 2: one masked element makes its block the mask colour.
  const float grid[] = {1, 1, 1000, 1000, 1, 1, 1000, 1000, 1, 1, 1000, 1000, 1, 1, 1000, 1000};
  std::uint8_t mask[16] = {};
  mask[15] = 3;
  // Allows 2 pixels a side, so the 4 x 4 grid falls into four blocks with means 1, 1000, 1 and
  // 1000. The masked last element turns the fourth into 200, which is C8.
  OV_DB_RESOLUTION.RESOLUTION = 2;
  mark = lines().size();
  OV_PS_RMCA(true, 0.0f, 0.0f, 1.0f, 1.0f, 4, 4, 1, 1, 4, 4, grid, mask, 1.0f, 1000.0f, 200,
             status);
  EXPECT_EQ(hex_of(pixel_lines(since(mark))), "0A0D0AC8");
  // With 1 pixel a side the grid is a single block, and the one masked element decides its colour.
  OV_DB_RESOLUTION.RESOLUTION = 1;
  mark = lines().size();
  OV_PS_RMCA(true, 0.0f, 0.0f, 1.0f, 1.0f, 4, 4, 1, 1, 4, 4, grid, mask, 1.0f, 1000.0f, 200,
             status);
  EXPECT_EQ(hex_of(pixel_lines(since(mark))), "C8");
  EXPECT_EQ(status, ST_GOOD());

  int s = ST_GOOD();
  // With zero columns the call is refused before the null data is read.
  OV_PS_CA(0.0f, 0.0f, 1.0f, 1.0f, 0, 1, 1, 1, 1, 1, nullptr, s);
  EXPECT_EQ(s, 130001);
}

TEST_F(OvPsTest, GreyImagesCarryGreyLevelsWithoutATable) {
  open_ps(23);
  // The colour table outlives the test, so entry 0 is copied here and put back at the end. The
  // checks in between are EXPECTs, because a failed ASSERT would return before the restore.
  const auto saved = OV_DB_COLOURS.TABLE[0];
  const float red[] = {1.0f, 0.0f, 0.0f};
  OV_COLOURS(1, 0, 0, red, status);  // entry 0 red: grey level trunc(127.5)
  const std::uint8_t raster[] = {0, 200};
  OV_PS_BCA(0.0f, 0.0f, 1.0f, 1.0f, 2, 1, 1, 1, 2, 1, raster, status);
  const auto b = body();
  // Each pixel byte is already a grey level, so the file needs no colour table and no conversion
  // from index to colour.
  EXPECT_FALSE(contains(b, "ct"));
  EXPECT_FALSE(contains(b, "rgb_string"));
  EXPECT_FALSE(contains(b, "p2rgb"));
  EXPECT_GE(find_line(b, "image grestore} def"), 0);
  const auto& c = OV_DB_COLOURS.TABLE[200];
  const int grey200 = static_cast<int>(255.0f * (0.5f * c[0] + 0.39f * c[1] + 0.11f * c[2]));
  EXPECT_EQ(hex_of(pixel_lines(b)), "7F" + hex_byte(grey200));
  OV_DB_COLOURS.TABLE[0] = saved;
}

// ---------------------------------------------------------------- rendering

// Paper position (tenths of a point) of page point (U, V) on a portrait page.
struct Paper {
  double u, v;
};
// Adds the lower left corner of the drawing area to the scaled position: paper(0.2, 0.2) is
// 1754.2, 1804.2.
Paper paper(double u, double v) { return {180.0 + 7871.0 * u, 230.0 + 7871.0 * v}; }

// Each channel may differ by the tolerance, which leaves room for rounding in the renderer.
void expect_colour(const PsPage& page, Paper at, std::array<int, 3> rgb, int tolerance = 2) {
  const auto got = page.at(at.u, at.v);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[static_cast<std::size_t>(k)], rgb[static_cast<std::size_t>(k)], tolerance)
        << "channel " << k << " at " << at.u << ", " << at.v;
}

void expect_clean(const PsRender& r, int pages) {
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  EXPECT_EQ(r.png_pages, pages);
  // A failed ASSERT in a helper leaves only the helper, so callers still check the number of pages
  // before they index one.
  ASSERT_EQ(static_cast<int>(r.pages.size()), pages);
}

// A box of page coordinates filled in the current fill colour.
void fill_box(float x1, float y1, float x2, float y2, int& status) {
  // Corners in order around the box, without repeating the first. The values are page positions
  // only after page_coordinates has been called.
  const float x[] = {x1, x2, x2, x1}, y[] = {y1, y1, y2, y2};
  OV_FILLAREA(4, x, y, status);
}

class PostScriptRendering : public OvPsTest {
 protected:
  void page_coordinates() {
    OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
    OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  }
};

TEST_F(PostScriptRendering, ColourFileWithFillCellArrayLinesMarkersAndText) {
  open_ps(21);
  page_coordinates();
  OV_FILLCOLOUR(3, status);  // red
  fill_box(0.1f, 0.1f, 0.3f, 0.3f, status);
  // The first row of cells is the lower one, so red and green lie below blue and yellow.
  const int cells[] = {3, 4, 5, 6};  // red, green / blue, yellow
  OV_CELLARRAY(0.4f, 0.4f, 0.6f, 0.6f, 2, 2, 1, 1, 2, 2, cells, status);
  const float lx[] = {0.1f, 0.6f, 0.2f}, ly[] = {0.8f, 0.9f, 0.7f};
  OV_LINESTYLE(2, status);
  OV_POLYLINE(3, lx, ly, status);
  OV_MARKERTYPE(4, status);
  OV_POLYMARKER(3, lx, ly, status);
  OV_TEXTHEIGHT(0.02f, status);
  OV_TEXTALIGNMENT(2, 3, status);
  OV_TEXTANGLE(30.0f, status);
  // Parentheses and a backslash in the text would break the file if they were written unescaped,
  // and expect_clean would then report the renderer's errors.
  OV_TEXT(0.3f, 0.7f, "Orvane (test) \\ text", status);
  ASSERT_EQ(status, ST_GOOD());
  finish();
  const auto r = ps_render(path);
  expect_clean(r, 1);
  if (r.pages.empty()) return;
  const auto& page = r.pages[0];
  // The samples are the middles of the box and of the four cells, away from edges where the
  // renderer could mix colours.
  expect_colour(page, paper(0.2, 0.2), {255, 0, 0});
  expect_colour(page, paper(0.45, 0.45), {255, 0, 0});
  expect_colour(page, paper(0.55, 0.45), {0, 255, 0});
  expect_colour(page, paper(0.45, 0.55), {0, 0, 255});
  expect_colour(page, paper(0.55, 0.55), {255, 255, 0});
  expect_colour(page, paper(0.05, 0.5), {255, 255, 255});
}

TEST_F(PostScriptRendering, GreyFileShowsRedAsHalfGrey) {
  open_ps(23);
  page_coordinates();
  OV_FILLCOLOUR(3, status);
  fill_box(0.1f, 0.1f, 0.3f, 0.3f, status);
  finish();
  const auto r = ps_render(path);
  expect_clean(r, 1);
  if (r.pages.empty()) return;
  // Red weighs 0.5, and 0.5 x 255 = 127.5, so 128 fits within the tolerance.
  expect_colour(r.pages[0], paper(0.2, 0.2), {128, 128, 128}, 2);
}

TEST_F(PostScriptRendering, APageClearedAfterAnImagePageIsWhite) {
  open_ps(21);
  page_coordinates();
  const int cells[] = {3, 4, 5, 6};
  OV_CELLARRAY(0.1f, 0.1f, 0.6f, 0.6f, 2, 2, 1, 1, 2, 2, cells, status);
  OV_UPDATE(2, 0, status);
  OV_CELLARRAY(0.1f, 0.6f, 0.3f, 0.8f, 2, 2, 1, 1, 2, 2, cells, status);
  // Wipes the second image but not what is drawn later. The samples on page 2 check that page 1
  // left nothing behind, that the image is gone and that the green box remains.
  OV_CLEAR(status);
  OV_FILLCOLOUR(4, status);
  fill_box(0.65f, 0.65f, 0.7f, 0.7f, status);
  ASSERT_EQ(status, ST_GOOD());
  finish();
  const auto r = ps_render(path);
  expect_clean(r, 2);
  if (r.pages.size() < 2) return;
  expect_colour(r.pages[0], paper(0.2, 0.2), {255, 0, 0});
  expect_colour(r.pages[1], paper(0.2, 0.2), {255, 255, 255});
  expect_colour(r.pages[1], paper(0.2, 0.7), {255, 255, 255});
  expect_colour(r.pages[1], paper(0.675, 0.675), {0, 255, 0});
}

TEST_F(PostScriptRendering, LandscapeGreyFileRendersTurned) {
  open_ps(24);
  page_coordinates();
  OV_FILLCOLOUR(1, status);  // black
  fill_box(0.0f, 0.0f, 0.1f, 0.1f, status);
  finish();
  const auto r = ps_render(path);
  expect_clean(r, 1);
  if (r.pages.empty()) return;
  // Page point (u, v) lands at paper (5871 - v', u') with u' = 180 + 7871 u.
  const double u = 180.0 + 7871.0 * 0.05, v = 230.0 + 7871.0 * 0.05;
  expect_colour(r.pages[0], {5871.0 - v, u}, {0, 0, 0});
  // Halfway along the page's x axis at the same height, outside the box. With the page unturned,
  // the black sample above would miss the box.
  expect_colour(r.pages[0], {5871.0 - v, 180.0 + 7871.0 * 0.5}, {255, 255, 255});
}

}  // namespace
