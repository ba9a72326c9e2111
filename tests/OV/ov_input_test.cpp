// Graphical input on the off-screen window: clicks, polling, resizes, the
// line editor and its history, the rubber band and the spy-glass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ov_window_fixture.h"

namespace {

using Input = OvWindowTest;

TEST_F(Input, ClickInWorldCoordinates) {
  screen->push_motion(100, 100);
  screen->push_click(250, 354);
  int type = -5;
  float x = 0, y = 0;
  OV_INP_COORDINATE(1, 0, type, x, y, status);
  EXPECT_EQ(type, 0);
  EXPECT_FLOAT_EQ(x, 250.0f / 707.0f);  // 0.3536
  EXPECT_FLOAT_EQ(y, 353.0f / 707.0f);  // (707 - 354) / 707 = 0.4993
  // Through a data window of 0 to 100 on the viewport 0.1 to 0.6.
  OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 100.0f, status);
  OV_VIEWPORT(0.1f, 0.1f, 0.6f, 0.6f, status);
  screen->push_click(424, 353);  // page (0.6, 0.5)
  OV_INP_COORDINATE(1, 0, type, x, y, status);
  EXPECT_NEAR(x, 100.0f * (424.0f / 707.0f - 0.1f) / 0.5f, 1e-3);
  EXPECT_NEAR(y, 100.0f * (354.0f / 707.0f - 0.1f) / 0.5f, 1e-3);
  EXPECT_EQ(inked(), 0);  // the cross-hair of the move is gone again
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, PollingAndTheGoneWindow) {
  int type = 7;
  float x = 1.5f, y = 2.5f;
  OV_INP_COORDINATE(1, 10, type, x, y, status);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, 2.5f);
  // A blocking wait on a window that is gone warns and keeps TYPE.
  type = 7;
  OV_INP_COORDINATE(1, 0, type, x, y, status);
  EXPECT_EQ(type, 7);
  EXPECT_EQ(console.output(), "WARNING: Coordinate not successfully input from X-11 workstation\n");
  console.clear();
  OV_INP_COORDINATE(4, 0, type, x, y, status);
  EXPECT_EQ(console.output(), "ERROR: Workstation ID is unknown (OV_INP_COORDINATE)\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, ResizeComesBackAtThePageRatioWithAttributesAppliedAgain) {
  bool resized = true;
  OV_INP_RESIZE(1, resized, status);
  EXPECT_FALSE(resized);
  OV_LINEWIDTH(5.0f, status);  // 2 pixels on 707
  screen->user_resize(600, 600);
  OV_INP_RESIZE(1, resized, status);
  EXPECT_TRUE(resized);
  EXPECT_EQ(screen->width(), 424);  // truncate(600 * 0.7071065623731627 + 0.5)
  EXPECT_EQ(screen->height(), 600);
  int w = 0, h = 0, code = 0;
  OV_X11_INQ_SIZE(w, h, code);
  EXPECT_EQ(w, 424);
  EXPECT_EQ(h, 600);
  OV_INP_RESIZE(1, resized, status);
  EXPECT_FALSE(resized);
  // Pixels now follow the new size: 600 pixels to the page's long side ...
  OV_MARKERTYPE(1, status);
  const float px[] = {0.7071f}, py[] = {1.0f};
  OV_POLYMARKER(1, px, py, status);
  EXPECT_EQ(screen->calls().back().points[0], (OvPoint{424, 0}));  // truncate(600 * 0.7071)
  // ... and the line width in pixels too: truncate(600 * 5 / 1500 + 0.5) = 2,
  // while a larger window widens it: truncate(1414 * 5 / 1500 + 0.5) = 5.
  screen->user_resize(1000, 1414);
  OV_INP_RESIZE(1, resized, status);
  EXPECT_EQ(screen->count("resize"), 1);  // 1000 by 1414 is the page's shape: kept
  const float x[] = {0.1f, 0.5f}, y[] = {0.5f, 0.5f};
  OV_POLYLINE(2, x, y, status);
  EXPECT_EQ(screen->calls().back().width, 5);
  // Landscape: 600 by 600 becomes 600 by 424.
  OV_X11_STATE.format = 2;
  screen->user_resize(600, 600);
  OV_INP_RESIZE(1, resized, status);
  EXPECT_EQ(screen->width(), 600);
  EXPECT_EQ(screen->height(), 424);
  EXPECT_EQ(status, ST_GOOD());
}

// Runs one line input with the scripted KEYS; returns the event.
int type_line(OvMemoryDevice& screen, const std::vector<int>& keys, std::string& line,
              bool keep, int& status) {
  for (int k : keys) screen.push_key(k);
  int event = -9, wkid = 0;
  float x = 0, y = 0;
  OV_INP_EVENT(1, 1, false, "", keep, 0, 0, 0, 0, event, wkid, line, x, y, status);
  EXPECT_EQ(wkid, 1);
  return event;
}

std::vector<int> keys_of(const std::string& text, int end = 13) {
  std::vector<int> keys(text.begin(), text.end());
  keys.push_back(end);
  return keys;
}

TEST_F(Input, LineEditing) {
  std::string line = "abc";
  EXPECT_EQ(type_line(*screen, {13}, line, true, status), 2);
  EXPECT_EQ(line, "abc");
  EXPECT_EQ(type_line(*screen, keys_of("xyz", 9), line, false, status), 3);
  EXPECT_EQ(line, "xyz");
  // Editing inside the line: left twice, insert, backspace, right.
  line = "kytro";
  EXPECT_EQ(type_line(*screen, {kOvKeyLeft, kOvKeyLeft, 'X', 8, 8, kOvKeyRight, '!', 13}, line,
                      true, status),
            2);
  EXPECT_EQ(line, "kyr!o");
  EXPECT_EQ(screen->beeps(), 0);
  // Backspace at the start and right at the end beep.
  line = "";
  type_line(*screen, {8, kOvKeyRight, kOvKeyLeft, 13}, line, false, status);
  EXPECT_EQ(screen->beeps(), 3);
  // A full line takes no more.
  line.assign(257, 'a');
  type_line(*screen, {'b', 13}, line, true, status);
  EXPECT_EQ(line, std::string(257, 'a'));
  EXPECT_EQ(screen->beeps(), 4);
  // Other control codes (Ctrl-A, Ctrl-B) do nothing, and say nothing.
  line = "";
  type_line(*screen, {1, 'q', 2, 13}, line, false, status);
  EXPECT_EQ(line, "q");
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(screen->beeps(), 4);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, HistoryOfEnteredLines) {
  std::string line;
  type_line(*screen, {kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(screen->beeps(), 1);  // nothing to recall yet
  for (const char* text : {"one", "two", "three", "three"})
    type_line(*screen, keys_of(text), line, false, status);
  EXPECT_EQ(OV_X11_STATE.num_history, 3);  // the repeated line once
  type_line(*screen, {kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(line, "three");
  type_line(*screen, {kOvKeyUp, kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(line, "two");  // entered again: now the newest, after "three"
  type_line(*screen, {kOvKeyUp, kOvKeyUp, kOvKeyUp, kOvKeyDown, 13}, line, false, status);
  EXPECT_EQ(line, "three");
  // Down from the newest empties the line but keeps the place: up then
  // goes on to the line before the newest.
  type_line(*screen, {kOvKeyUp, kOvKeyDown, 13}, line, false, status);
  EXPECT_EQ(line, "");
  type_line(*screen, {kOvKeyUp, kOvKeyDown, kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(line, "two");
  // A line that begins like the newest one is a line of its own.
  type_line(*screen, keys_of("thr"), line, false, status);
  type_line(*screen, {kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(line, "thr");
  EXPECT_EQ(screen->beeps(), 1);
  // What stood in the box when a poll ended the wait is not a line entered.
  line = "half";
  int event = 0, wkid = 0;
  float x = 0, y = 0;
  OV_INP_EVENT(1, 10, false, "", true, 0, 0, 0, 0, event, wkid, line, x, y, status);
  EXPECT_EQ(event, -1);
  EXPECT_EQ(line, "half");
  type_line(*screen, {kOvKeyUp, 13}, line, false, status);
  EXPECT_EQ(line, "thr");
  // The history keeps the last 40 lines.
  for (int i = 0; i < 45; ++i) type_line(*screen, keys_of("l" + std::to_string(i)), line, false, status);
  EXPECT_EQ(OV_X11_STATE.num_history, 40);
  std::vector<int> up(40, kOvKeyUp);
  up.push_back(13);
  type_line(*screen, up, line, false, status);
  EXPECT_EQ(line, "l5");
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, PromptBoxShowsPromptLineAndCursor) {
  OV_UNITYTRANSFORM(true, status);
  OV_TEXTCOLOUR(1, status);
  std::string line = "abc";
  screen->push_key(kOvKeyLeft);
  screen->push_key(13);
  int event = 0, wkid = 0;
  float x = 0, y = 0;
  OV_INP_EVENT(1, 1, true, "File name:   ", true, 0.1f, 0.1f, 0.6f, 0.2f, event, wkid, line, x,
               y, status);
  EXPECT_EQ(event, 2);
  std::vector<std::string> texts;
  for (const auto& c : screen->calls())
    if (c.op == "text") texts.push_back(c.text);
  // Drawn before the first key and again after it.
  EXPECT_EQ(texts, (std::vector<std::string>{"File name:", "abc", "_", "File name:", "ab", "c"}));
  EXPECT_EQ(screen->count("fill_polygon"), 2);  // the box, drawn twice
  // A box reaching far beyond the window is drawn as far as it shows.
  screen->wipe();
  screen->push_key(13);
  OV_INP_EVENT(1, 1, true, "Far", false, 0.1f, -1.0e6f, 0.6f, 1.0e6f, event, wkid, line, x, y,
               status);
  EXPECT_EQ(event, 2);
  EXPECT_EQ(screen->count("fill_polygon"), 1);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, ALineWiderThanItsBoxScrollsWithTheCursor) {
  OV_UNITYTRANSFORM(true, status);
  OV_TEXTCOLOUR(1, status);
  std::string full;
  for (int i = 0; i < 200; ++i) full += static_cast<char>('a' + i % 26);
  // The cursor moved back from the end by 0 (after the line), 100 and 200
  // (on its first character) places: the box shows a piece of the line
  // that holds the cursor, the piece before the cursor, the character under
  // it (an underscore after the line) and the piece after it.
  for (const int lefts : {0, 100, 200}) {
    SCOPED_TRACE(lefts);
    screen->wipe();
    for (int i = 0; i < lefts; ++i) screen->push_key(kOvKeyLeft);
    screen->push_key(13);
    std::string line = full;
    int event = 0, wkid = 0;
    float x = 0, y = 0;
    OV_INP_EVENT(1, 1, true, "Name:", true, 0.1f, 0.1f, 0.4f, 0.2f, event, wkid, line, x, y,
                 status);
    ASSERT_EQ(event, 2);
    // The box drawn last (its fill) and the line's texts after it.
    const auto& calls = screen->calls();
    std::size_t box = calls.size();
    for (std::size_t i = 0; i < calls.size(); ++i)
      if (calls[i].op == "fill_polygon") box = i;
    ASSERT_LT(box, calls.size());
    int left = 1 << 20, right = -1;
    for (const auto& p : calls[box].points) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
    std::vector<std::string> pieces;
    for (std::size_t i = box + 1; i < calls.size(); ++i) {
      const auto& t = calls[i];
      if (t.op != "text" || t.text == "Name:") continue;
      int width = 0, cell = 0;
      screen->text_extent(t.text, t.width, width, cell);
      EXPECT_GE(t.points[0].x, left) << t.text;
      EXPECT_LE(t.points[0].x + width, right) << t.text;
      pieces.push_back(t.text);
    }
    const std::size_t cursor = full.size() - static_cast<std::size_t>(lefts);
    const std::size_t under = cursor > 0 ? 1 : 0;
    ASSERT_GT(pieces.size(), under);
    if (cursor > 0) {
      EXPECT_TRUE(full.substr(0, cursor).ends_with(pieces[0])) << pieces[0];
    }
    EXPECT_EQ(pieces[under], cursor < full.size() ? full.substr(cursor, 1) : "_");
    if (pieces.size() > under + 1) {
      EXPECT_TRUE(full.substr(cursor + 1).starts_with(pieces[under + 1])) << pieces[under + 1];
    }
    std::size_t shown = 0;
    for (const auto& p : pieces) shown += p.size();
    EXPECT_GT(shown, 10u);
    EXPECT_LT(shown, full.size());
  }
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, RubberBandLeavesNoMarks) {
  pixel_world();
  OV_SET_RUBBERBAND(1, 2, 100.0f, 300.0f, status);
  screen->push_motion(200, 300);
  screen->push_motion(250, 350);
  screen->push_click(250, 350);
  int type = -1;
  float x = 0, y = 0;
  OV_INP_COORDINATE(1, 0, type, x, y, status);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(inked(), 0);
  // Each move: erase (after the first), then cross-hair and two band sides;
  // the last marks erased on leaving.
  EXPECT_EQ(screen->count("invert"), 4 + 4 + 4 + 4);
  const auto& band = screen->calls()[2].points;  // first band side, from the anchor
  EXPECT_EQ(band.front(), (OvPoint{100, 407}));
  // Polling also takes its marks away.
  screen->push_motion(20, 30);
  OV_INP_COORDINATE(1, 10, type, x, y, status);
  EXPECT_EQ(type, -1);
  EXPECT_EQ(inked(), 0);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Input, SpyGlassShowsTheElementUnderThePointer) {
  pixel_world();
  OV_TEXTCOLOUR(1, status);
  // A 20 by 10 image shown in page 0 .. 200/707 by 0 .. 100/707; element
  // (12, 7) holds 3.5.
  std::vector<float> data(20 * 10, 1.0f);
  data[ma_index(12, 7, 20)] = 3.5f;
  OV_SPYGLASS(1, 20, 10, 1, 1, 20, 10, data.data(), 0.0f, 0.0f, 200.0f / 707.0f, 100.0f / 707.0f,
              300.0f, 300.0f, 400.0f, 400.0f, 5, 5, status);
  // Column 115 is element 1 + truncate(115 / 200 * 20) = 12; row 707 - 65
  // is element 1 + truncate(65 / 100 * 10) = 7.
  screen->push_motion(115, 707 - 65);
  int type = 0;
  float x = 0, y = 0;
  OV_INP_COORDINATE(1, 10, type, x, y, status);
  std::vector<std::string> texts;
  for (const auto& c : screen->calls())
    if (c.op == "text") texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"X=   12, Y=    7, I=3.5"}));
  EXPECT_EQ(screen->count("blit"), 1);
  // The magnifier shows elements 10..14 by 5..9 in the box: its middle is
  // the highest colour, the rest the lowest.
  EXPECT_EQ(screen->at(350 + 3, 707 - 350 + 3), OV_X11_STATE.colours[255]);
  EXPECT_EQ(screen->at(305, 707 - 305), OV_X11_STATE.colours[9]);
  // Outside the displayed image nothing is drawn.
  screen->wipe();
  screen->push_motion(300, 100);
  OV_INP_COORDINATE(1, 10, type, x, y, status);
  EXPECT_EQ(screen->count("blit"), 0);
  OV_SPYGLASS(0, 20, 10, 1, 1, 20, 10, data.data(), 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, status);
  EXPECT_EQ(status, ST_GOOD());
}

// Switched off, the spy-glass takes its position line from the top left
// corner and puts back what was under it; a picture drawn over the line
// since is left as it is.
TEST_F(Input, SpyGlassOffTakesItsPositionLineAway) {
  pixel_world();
  std::vector<float> data(20 * 10, 1.0f);
  const OvPoint corner[] = {{0, 0}, {400, 0}, {400, 60}, {0, 60}};
  for (const bool drawn_over : {false, true}) {
    screen->fill_polygon(corner, 0xFF0000u);
    OV_SPYGLASS(1, 20, 10, 1, 1, 20, 10, data.data(), 0.0f, 0.0f, 200.0f / 707.0f,
                100.0f / 707.0f, 300.0f, 300.0f, 400.0f, 400.0f, 5, 5, status);
    const std::vector<std::uint32_t> before = screen->pixels();
    screen->push_motion(115, 707 - 65);
    int type = 0;
    float x = 0, y = 0;
    OV_INP_COORDINATE(1, 10, type, x, y, status);
    ASSERT_NE(screen->at(2, 2), 0xFF0000u) << drawn_over;  // the line's box
    if (drawn_over) screen->fill_polygon(corner, 0x00FF00u);
    const std::vector<std::uint32_t> shown = screen->pixels();
    OV_SPYGLASS(0, 20, 10, 1, 1, 20, 10, data.data(), 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, status);
    ASSERT_EQ(status, ST_GOOD());
    int changed = 0, restored = 0;
    for (int r = 0; r < 60; ++r)
      for (int c = 0; c < 400; ++c) {
        const std::size_t k = std::size_t(r) * std::size_t(screen->width()) + std::size_t(c);
        changed += screen->pixels()[k] != shown[k];
        restored += screen->pixels()[k] == before[k];
      }
    if (drawn_over) {
      EXPECT_EQ(changed, 0);
    } else {
      EXPECT_EQ(restored, 400 * 60);
    }
  }
}

TEST_F(Input, SpyGlassBoxShrinksWhereTheRegionIsCut) {
  pixel_world();
  // The 20 by 10 image of the test above; 5 by 5 elements magnified into
  // the box 300..400 by 300..400.  At an image corner two of the five
  // columns and rows fall outside the region, and the box gives up 2/5 of
  // its width and height on that side.
  std::vector<float> data(20 * 10, 1.0f);
  data[0] = 2.0f;
  OV_SPYGLASS(1, 20, 10, 1, 1, 20, 10, data.data(), 0.0f, 0.0f, 200.0f / 707.0f, 100.0f / 707.0f,
              300.0f, 300.0f, 400.0f, 400.0f, 5, 5, status);
  struct Case {
    int column, row;            // pointer
    OvPoint corner;             // top left of the picture
  } cases[] = {
      {5, 707 - 5, {340, 707 - 400}},      // element (1, 1): box 340..400 by 340..400
      {199, 707 - 99, {300, 707 - 360}},   // element (20, 10): box 300..360 by 300..360
  };
  for (const auto& c : cases) {
    screen->wipe();
    screen->push_motion(c.column, c.row);
    int type = 0;
    float x = 0, y = 0;
    OV_INP_COORDINATE(1, 10, type, x, y, status);
    const OvDeviceCall* blit = nullptr;
    for (const auto& call : screen->calls())
      if (call.op == "blit") blit = &call;
    ASSERT_NE(blit, nullptr) << c.column;
    EXPECT_EQ(blit->points[0], c.corner) << c.column;
    EXPECT_EQ(blit->width, 61) << c.column;   // 60 columns + 1
    EXPECT_EQ(blit->height, 59) << c.column;  // 60 rows - 1
    // The whole magnifier box is cleared first.
    EXPECT_EQ(screen->calls().front().op, "fill_polygon") << c.column;
  }
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
