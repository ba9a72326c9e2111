// The message box and the scroll bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "gs_output_rounds.h"
#include "gs_widget_fixture.h"

namespace {

class GsMessage : public Widgets {
 protected:
  // The rows drawn in the panel of the box drawn first among the calls
  // (the texts before its "0.K."), each checked to lie inside the panel.
  std::vector<std::string> rows_inside(const GsMessageLayout& box) {
    std::vector<std::string> rows;
    for (const auto& c : screen->calls()) {
      if (c.op != "text") continue;
      if (c.text == "0.K.") break;
      int width = 0, cell = 0;
      screen->text_extent(c.text, c.width, width, cell);
      // (A pixel either way: the window truncates where the test rounds.)
      EXPECT_GE(c.points[0].x, px(box.TEXT_XMIN) - 1) << c.text;
      EXPECT_LE(c.points[0].x + width, px(box.TEXT_XMAX) + 1) << c.text;
      rows.push_back(c.text);
    }
    return rows;
  }
};
using Lines = std::vector<std::string>;

Lines numbered(int n) {
  Lines lines;
  for (int i = 1; i <= n; ++i) lines.push_back("LINE " + std::to_string(i));
  return lines;
}

// The first line drawn of the box just drawn (the lines are the texts
// before "0.K.").
std::string first_shown(const std::vector<std::string>& texts) {
  return texts.empty() ? std::string() : texts.front();
}

TEST_F(GsMessage, ShortTextHasNoScrollBarAndItsButtonsAreLabelled) {
  const Lines text = {"ONE", "TWO"};
  GsMessageLayout box;
  GS_DRAWN_SCROLLBAR = {};
  GS_DRAW_MESSAGE(2, 2, text, 1, 0.0f, 0.0f, 0.7f, 1.0f, box, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(texts(), (Lines{"ONE", "TWO", "0.K.", "SAVE"}));
  EXPECT_EQ(GS_DRAWN_SCROLLBAR.NUM_ZONES, 0);
  EXPECT_EQ(box.NUM_VISIBLE, 2);  // short lines: a third of the panel high
  EXPECT_LT(box.SAVE_XMAX, box.OK_XMIN);
  struct Case {
    int max_lines, num_lines, code;
  };
  for (const Case& c : {Case{0, 0, 140001}, Case{2, 3, 140005}, Case{2, -1, 140005}}) {
    status = ST_GOOD();
    GS_MESSAGE(c.max_lines, c.num_lines, text, status);
    EXPECT_EQ(status, c.code);
  }
}

std::string joined(const Lines& lines) {
  std::string all;
  for (const auto& l : lines) all += (all.empty() ? "" : " ") + l;
  return all;
}

TEST_F(GsMessage, LinesWiderThanThePanelAreWrapped) {
  // Capitals are wider than the characters the text size is made for.
  const Lines text = {"HELP TEXT TO BE ADDED WHEN OPTION COMPLETE",
                      "(PRESENTLY UNDER DEVELOPMENT)"};
  GsMessageLayout box;
  GS_DRAWN_SCROLLBAR = {};
  GS_DRAW_MESSAGE(2, 2, text, 1, 0.0f, 0.0f, 0.7071f, 1.0f, box, status);
  ASSERT_EQ(status, ST_GOOD());
  const Lines rows = rows_inside(box);
  EXPECT_GT(rows.size(), text.size());
  EXPECT_EQ(box.NUM_ROWS, static_cast<int>(rows.size()));
  EXPECT_EQ(joined(rows), joined(text));  // nothing lost, words whole
  EXPECT_EQ(GS_DRAWN_SCROLLBAR.NUM_ZONES, 0);

  // A long text scrolls by rows: "to the end" shows the last row of the
  // last line, which ends the text.
  Lines long_text;
  for (int i = 1; i <= 30; ++i)
    long_text.push_back(i % 3 ? "LINE " + std::to_string(i)
                              : "LINE " + std::to_string(i) +
                                    " OF CAPITAL LETTERS RUNNING WELL PAST THE PANEL'S EDGE END");
  GS_MESSAGESTYLE.AUTOMATIC_SIZE = false;
  GS_MESSAGESTYLE.HEIGHT = 0.03f;
  screen->wipe();
  GS_DRAW_MESSAGE(30, 30, long_text, 1, 0.0f, 0.0f, 0.7071f, 1.0f, box, status);
  const Lines first_rows = rows_inside(box);
  ASSERT_GT(box.NUM_ROWS, 30);
  ASSERT_EQ(GS_DRAWN_SCROLLBAR.NUM_ZONES, 6);
  EXPECT_EQ(first_rows.front(), "LINE 1");
  const auto& bar = GS_DRAWN_SCROLLBAR;
  click((bar.ZONE_XMIN[0] + bar.ZONE_XMAX[0]) / 2, (bar.ZONE_YMIN[0] + bar.ZONE_YMAX[0]) / 2);
  click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
  screen->wipe();
  GS_MESSAGE(30, 30, long_text, status);
  EXPECT_EQ(status, ST_GOOD());
  // The second box drawn: its rows up to the last one, which is the end.
  auto& calls = screen->calls();
  const auto second = std::find_if(calls.begin(), calls.end(),
                                   [](const OvDeviceCall& c) { return c.text == "SAVE"; });
  ASSERT_NE(second, calls.end());
  calls.erase(calls.begin(), second + 1);
  const Lines last_rows = rows_inside(box);
  ASSERT_FALSE(last_rows.empty());
  EXPECT_TRUE(last_rows.back().ends_with("END")) << last_rows.back();
}

// A refusal of 200 characters (a long path) is wrapped over rows in
// letters of their normal size, broken after a "/", every row inside the
// panel, nothing lost (the box once drew it as one line 4 pixels high).
TEST_F(GsMessage, ALongRefusalIsWrappedInLettersOfTheNormalSize) {
  const std::string refusal = long_refusal();
  ASSERT_GE(refusal.size(), 195u);
  const int normal = normal_letter_width();
  ASSERT_GE(normal, 10);
  ASSERT_LE(refusal.size(), 210u);
  GsMessageLayout box;
  GS_DRAW_MESSAGE(1, 1, Lines{refusal}, 1, 0.0f, 0.0f, 0.7071f, 1.0f, box, status);
  ASSERT_EQ(status, ST_GOOD());
  const Lines rows = rows_inside(box);
  ASSERT_GE(rows.size(), 2u);
  EXPECT_LE(static_cast<int>(rows.size()), box.NUM_VISIBLE);
  const auto without_blanks = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  std::string all;
  for (const std::string& row : rows) all += row;
  EXPECT_EQ(without_blanks(all), without_blanks(refusal));
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end() - 1,
                          [](const std::string& row) { return row.ends_with("/"); }));
  for (const auto& c : screen->calls()) {
    if (c.op != "text") continue;
    if (c.text == "0.K.") break;
    EXPECT_GE(c.width, normal) << c.text;
  }
  // On the raster: the letters' ink (dark pixels, above the buttons, whose
  // bevels are black) lies in the panel, at least a capital's height of it
  // for each row.
  int inked_rows = 0;
  for (int r = 0; r < py(box.OK_YMAX) - 1; ++r) {
    bool inked = false;
    for (int c = 0; c < screen->width(); ++c) {
      const std::uint32_t rgb = screen->at(c, r);
      if ((rgb & 0xFFu) < 0x80u && ((rgb >> 8) & 0xFFu) < 0x80u && (rgb >> 16) < 0x80u) {
        EXPECT_GE(c, px(box.TEXT_XMIN) - 1);
        EXPECT_LE(c, px(box.TEXT_XMAX) + 1);
        EXPECT_GE(r, py(box.TEXT_YMAX) - 1);
        EXPECT_LE(r, py(box.TEXT_YMIN) + 1);
        inked = true;
      }
    }
    inked_rows += inked ? 1 : 0;
  }
  EXPECT_GE(inked_rows, static_cast<int>(rows.size()) * normal * 1341 / 2268);
}

// A word wider than a row is cut between two of its letters: a letter of
// two, three or four bytes (UTF-8, as file names are written) is never
// split over two rows, wherever the row's edge falls in the word.
TEST_F(GsMessage, AWordCutOverRowsKeepsItsLettersWhole) {
  GS_MESSAGESTYLE.AUTOMATIC_SIZE = false;
  GS_MESSAGESTYLE.HEIGHT = 0.03f;
  for (const std::string letter : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"}) {
    for (std::size_t lead = 0; lead < 4; ++lead) {
      std::string word(lead, 'a');
      for (int k = 0; k < 60; ++k) word += letter;
      SCOPED_TRACE(word);
      screen->wipe();
      GsMessageLayout box;
      GS_DRAW_MESSAGE(1, 1, Lines{word}, 1, 0.0f, 0.0f, 0.7071f, 1.0f, box, status);
      ASSERT_EQ(status, ST_GOOD());
      const Lines rows = rows_inside(box);
      ASSERT_GT(rows.size(), 1u);
      std::string all;
      for (const std::string& row : rows) {
        all += row;
        const std::size_t from = row.find_first_not_of('a');
        const std::string letters = from == std::string::npos ? "" : row.substr(from);
        EXPECT_EQ(letters.size() % letter.size(), 0u) << row;
        for (std::size_t k = 0; k + letter.size() <= letters.size(); k += letter.size())
          EXPECT_EQ(letters.substr(k, letter.size()), letter) << row;
      }
      EXPECT_EQ(all, word);
    }
  }
}

TEST_F(GsMessage, ScrollingByZones) {
  // A fixed size: ten lines fit in the panel.
  GS_MESSAGESTYLE.AUTOMATIC_SIZE = false;
  const Lines text = numbered(30);
  GsMessageLayout box;
  GS_DRAW_MESSAGE(30, 30, text, 1, 0.0f, 0.0f, 0.7f, 1.0f, box, status);
  ASSERT_EQ(status, ST_GOOD());
  // Panel height 1 - 0.01 - 0.007 - 0.05 - 0.01 over a spacing of 0.03.
  const float ph = box.TEXT_YMAX - box.TEXT_YMIN;
  GS_MESSAGESTYLE.HEIGHT = ph / 10.5f / 1.8f;
  GS_DRAW_MESSAGE(30, 30, text, 1, 0.0f, 0.0f, 0.7f, 1.0f, box, status);
  ASSERT_EQ(box.NUM_VISIBLE, 10);
  ASSERT_EQ(GS_DRAWN_SCROLLBAR.NUM_ZONES, 6);
  screen->wipe();
  const auto zone_click = [&](int zone) {
    const auto k = static_cast<std::size_t>(zone - 1);
    click((GS_DRAWN_SCROLLBAR.ZONE_XMIN[k] + GS_DRAWN_SCROLLBAR.ZONE_XMAX[k]) / 2,
          (GS_DRAWN_SCROLLBAR.ZONE_YMIN[k] + GS_DRAWN_SCROLLBAR.ZONE_YMAX[k]) / 2);
  };
  // Zones in turn, each followed by the first line then shown; O.K. ends.
  struct Step {
    int zone;
    std::string first;
  };
  const Step steps[] = {{2, "LINE 9"}, {2, "LINE 17"}, {2, "LINE 21"}, {3, "LINE 21"},
                        {4, "LINE 20"}, {5, "LINE 12"}, {6, "LINE 1"},  {4, "LINE 1"},
                        {1, "LINE 21"}};
  for (const Step& s : steps) zone_click(s.zone);
  click((box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);
  GS_MESSAGE(30, 30, text, status);
  EXPECT_EQ(status, ST_GOOD());
  // Split the drawn texts into boxes at each "0.K.".
  std::vector<Lines> boxes(1);
  for (const auto& t : texts()) {
    if (t == "0.K.") boxes.emplace_back();
    else if (t != "SAVE") boxes.back().push_back(t);
  }
  ASSERT_EQ(boxes.size(), std::size(steps) + 2);
  EXPECT_EQ(first_shown(boxes[0]), "LINE 1");
  // Ten full lines and the cut one below them.
  EXPECT_EQ(boxes[0].size(), 11u);
  for (std::size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(first_shown(boxes[i + 1]), steps[i].first) << "step " << i;
}

TEST_F(GsMessage, OkEdgeEndsAndAPressBetweenOnlyRedraws) {
  open_log();
  record_macro();
  const Lines text = {"HELLO", "WORLD  "};
  GsMessageLayout box;
  GS_DRAW_MESSAGE(2, 2, text, 1, 0.0f, 0.0f, 0.7071f, 1.0f, box, status);
  screen->wipe();
  click((box.SAVE_XMAX + box.OK_XMIN) / 2, (box.OK_YMIN + box.OK_YMAX) / 2);  // between
  screen->push_click(static_cast<int>(std::ceil(box.OK_XMIN * long_side())),
                     py((box.OK_YMIN + box.OK_YMAX) / 2));  // O.K.'s left edge
  GS_MESSAGE(2, 2, text, status);
  EXPECT_EQ(status, ST_GOOD());
  int boxes = 0;
  for (const auto& t : texts()) boxes += t == "0.K.";
  EXPECT_EQ(boxes, 2);
  EXPECT_NE(log_text().find("(NOTE: Graphical user interface controlled text output of the "
                            "following text)\nHELLO\nWORLD\n(NOTE: End of GUI controlled text "
                            "output)\n"),
            std::string::npos);
  EXPECT_EQ(recorded(), (Lines{"O.K."}));
}

TEST_F(GsMessage, PlaybackSavesTheTextAndEnds) {
  const auto out = scratch("saved");
  play({"SAVE", out.string(), "O.K."});
  const Lines text = {"FIRST LINE", "SECOND LINE"};
  console.clear();
  GS_MESSAGE(2, 2, text, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(out), "FIRST LINE\nSECOND LINE\n");
  EXPECT_EQ(GS_MESSAGE_FILE, out.string());
  // Said as the save happens, not when a menu next waits.
  EXPECT_NE(console.output().find("INFO: Output written to " + out.string() + "\n"),
            std::string::npos)
      << console.output();
  // A blank name writes nothing and the box goes on.
  play({"SAVE", "''", "O.K."});
  GS_MESSAGE(2, 2, text, status);
  EXPECT_EQ(status, ST_GOOD());
}

// The saved text replaces an old file only whole: a file the disk does not
// take (here a size limit) and a folder that does not exist leave what was
// there, naming the file and the reason, and the box goes on.
TEST_F(GsMessage, ASaveThatFailsKeepsTheOldFileAndNamesIt) {
  const auto out = scratch("kept");
  const Lines text = {"FIRST LINE", "SECOND LINE"};
  std::ofstream(out) << "old\n";
  console.clear();
  play({"SAVE", out.string(), "O.K."});
  {
    FileSizeLimit limit(8);
    GS_MESSAGE(2, 2, text, status);
  }
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(out), "old\n");
  EXPECT_NE(console.output().find("WARNING: Error in writing file " + out.string() +
                                  ": File too large\n"),
            std::string::npos)
      << console.output();

  const std::string missing = (out.parent_path() / "no_such_folder" / "saved").string();
  console.clear();
  play({"SAVE", missing, "O.K."});
  GS_MESSAGE(2, 2, text, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("WARNING: Error in opening file " + missing +
                                  ": No such file or directory\n"),
            std::string::npos)
      << console.output();
}

// The writers' one loop: a name chosen and refused by the replacement rule
// (the open log) is given back for the name offered before it; a name
// written is kept.
TEST_F(GsMessage, TheWritersLoopGivesBackARefusedName) {
  open_log();
  const auto out = scratch("written");
  GsOutputRounds how;
  how.gui = false;
  how.ask = false;
  for (const bool refused : {true, false}) {
    std::string name = "offered.txt";
    const std::string chosen = refused ? log_path.string() : out.string();
    gs_output_rounds(
        how,
        [&](bool, std::string& n, int&) {
          n = chosen;
          return true;
        },
        [](const std::string& n, int& s) {
          IoReplacement file(n);
          IoDirectFile unit;
          if (file.open(unit) && unit.close()) file.commit();
          EXPECT_EQ(s, ST_GOOD());
        },
        name, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(name, refused ? "offered.txt" : chosen);
  }
  EXPECT_TRUE(std::filesystem::exists(out));
  IO_DBDB.OUTPUT_FAILED = false;
}

// A window writer's round whose file the user kept at the keyboard's
// question while a macro is recorded: after a NO the round is given up
// whole (its note too) and the name offered again; after CANCEL the item
// ends, the round noted.  Played back, each macro chooses as many names as
// were recorded and the line after the item answers the next question.
TEST_F(GsMessage, TheWritersLoopPlaysBackAFileKeptAtTheKeyboard) {
  const auto data = scratch("data");
  const auto other = scratch("other");
  std::ofstream(data) << "the data";
  io_set_data_file(data.string());
  GsOutputRounds how;
  how.ask = false;
  int chosen = 0;
  const auto round = [&] {
    std::string name;
    gs_output_rounds(
        how,
        [&](bool, std::string& n, int& s) {
          ++chosen;
          IO_INPC(false, "FILE NAME", 1, {"Name"}, 1, {"Unacceptable"}, 11, n, s);
          return s == kStatusGood;
        },
        [](const std::string& n, int&) {
          IoReplacement file(n);
          IoDirectFile unit;
          if (!file.refused() && file.open(unit) && unit.close()) file.commit();
        },
        name, status);
    EXPECT_EQ(status, ST_GOOD());
  };
  const std::string kept = std::string(kMacroKeptLine) + data.string();
  const struct {
    std::string answer;  // at the question
    std::vector<std::string> recorded;
    int rounds;
  } cases[] = {{"\\\\", {data.string(), kept, "NEXT"}, 1},
               {"NO\n" + other.string(), {other.string(), "NEXT"}, 2}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    std::filesystem::remove(other);
    record_macro();
    console.set_input(data.string() + "\n" + c.answer + "\nNEXT\n");
    chosen = 0;
    round();
    EXPECT_EQ(chosen, c.rounds);
    std::string next;
    IO_INPC(false, "COMMAND", 1, {"Command"}, 1, {"Unacceptable"}, 11, next, status);
    const std::vector<std::string> lines = recorded();
    EXPECT_EQ(lines, c.recorded);
    play(lines);
    chosen = 0;
    round();
    EXPECT_EQ(chosen, 1) << c.answer;  // the round given up is not recorded
    next.clear();
    IO_INPC(false, "COMMAND", 1, {"Command"}, 1, {"Unacceptable"}, 11, next, status);
    EXPECT_EQ(next, "NEXT") << c.answer;
    EXPECT_EQ(read_file(data), "the data");
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
  }
  io_set_data_file("");
  io_take_declined_output();
}

// A name refused (the open log) is said, and the name offered before it
// stays the one offered next time.
TEST_F(GsMessage, ARefusedNameIsNotOfferedAgain) {
  open_log();
  const auto out = scratch("offered");
  GS_MESSAGE_FILE = out.string();
  play({"SAVE", log_path.string(), "O.K."});
  console.clear();
  GS_MESSAGE(1, 1, Lines{"TEXT"}, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(console.output().find("it is the log file being written"), std::string::npos)
      << console.output();
  EXPECT_EQ(GS_MESSAGE_FILE, out.string());
  IO_DBDB.OUTPUT_FAILED = false;
}

TEST_F(GsMessage, ScrollBarZonesAndInput) {
  GS_SCROLLBAR(0.1f, 0.1f, 0.7f, 0.2f, false, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto& bar = GS_DRAWN_SCROLLBAR;
  // Length 0.6, gap 0.004, step 0.1006667; zone 1 at the left.
  EXPECT_NEAR(bar.ZONE_XMIN[0], 0.1f, 1e-6f);
  EXPECT_NEAR(bar.ZONE_XMAX[0], 0.1f + 0.6040f / 6 - 0.004f, 1e-5f);
  EXPECT_NEAR(bar.ZONE_XMAX[5], 0.7f, 1e-5f);
  EXPECT_NEAR(bar.ZONE_YMIN[2], 0.1f, 1e-6f);
  bool inside = false;
  int zone = -1;
  GS_CAL_SCROLLBAR(bar.ZONE_XMAX[0], 0.15f, inside, zone, status);  // an edge
  EXPECT_EQ(zone, 1);
  GS_CAL_SCROLLBAR(bar.ZONE_XMAX[0] + 0.002f, 0.15f, inside, zone, status);  // a gap
  EXPECT_TRUE(inside);
  EXPECT_EQ(zone, 0);
  status = ST_GOOD();
  GS_SCROLLBAR(0.1f, 0.2f, 0.7f, 0.2f, true, status);
  EXPECT_EQ(status, 140014);

  status = ST_GOOD();
  OV_DATAWINDOW(0.0f, 0.0f, 1.0f, 1.0f, status);
  OV_VIEWPORT(0.0f, 0.0f, 1.0f, 1.0f, status);
  int type = -1;
  float x = 0, y = 0;
  click(0.4f, 0.5f);           // mode 0: ignored
  screen->push_expose();       // mode 0: ignored
  click(0.65f, 0.15f);         // zone 6
  GS_INP_SCROLLBAR(0, type, zone, x, y, status);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(zone, 6);
  click(0.4f, 0.5f);
  GS_INP_SCROLLBAR(2, type, zone, x, y, status);
  EXPECT_EQ(type, 0);
  screen->push_expose();
  GS_INP_SCROLLBAR(1, type, zone, x, y, status);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(zone, 0);
}

}  // namespace
