// Menus: the layout of the buttons, the hit test, the menu choice on the
// off-screen window and from a played macro, and the log and macro lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gs_refusal_box.h"
#include "gs.h"
#include "gs_sequence_menu.h"
#include "gs_widget_fixture.h"
#include "io_start_lines.h"
#include "scoped_env.h"

namespace {

using GsMenu = Widgets;

const std::vector<std::string> kFive = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};

// The centre of recorded button I (from 1).
float centre_x(int i) {
  const auto k = static_cast<std::size_t>(i - 1);
  return (GS_DRAWN_MENU.BUTTON_XMIN[k] + GS_DRAWN_MENU.BUTTON_XMAX[k]) / 2.0f;
}
float centre_y(int i) {
  const auto k = static_cast<std::size_t>(i - 1);
  return (GS_DRAWN_MENU.BUTTON_YMIN[k] + GS_DRAWN_MENU.BUTTON_YMAX[k]) / 2.0f;
}

TEST_F(GsMenu, ThreeItemsInOneColumnFillThePanelFromTheTop) {
  const std::vector<std::string> items = {"A", "B", "C"};
  GS_MENU(1, 0, {}, 3, 3, items, 0.1f, 0.2f, 0.5f, 0.5f, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto& m = GS_DRAWN_MENU;
  EXPECT_EQ(m.NUM_ITEMS, 3);
  const float rh = 0.1f;  // three rows in 0.3
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.BUTTON_XMAX[k] - m.BUTTON_XMIN[k], 0.96f * 0.4f, 1e-5f);
    EXPECT_NEAR(m.BUTTON_YMAX[k] - m.BUTTON_YMIN[k], 0.9f * rh, 1e-5f);
    EXPECT_NEAR(m.BUTTON_XMIN[k], 0.1f + 0.02f * 0.4f, 1e-5f);
    EXPECT_NEAR(m.BUTTON_YMAX[k], 0.5f - 0.05f * rh - static_cast<float>(k) * rh, 1e-5f);
  }
  EXPECT_NEAR(m.BEVEL, 0.01f, 1e-6f);  // min(0.1 * 0.4, 0.1 * 0.1)
  // Panel, three hexagons; labels drawn at the front faces' centres.
  EXPECT_EQ(calls("fill_polygon").size(), 4u);
  EXPECT_EQ(texts(), items);
}

TEST_F(GsMenu, FiveItemsInTwoColumnsFollowTheFillOrder) {
  struct Case {
    int order;
    int column[5], row[5];
  };
  const Case cases[] = {{0, {1, 2, 1, 2, 1}, {1, 1, 2, 2, 3}}, {1, {1, 1, 1, 2, 2}, {1, 2, 3, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    GS_SET_MENULAYOUT(c.order, 2, 40, 20, status);
    GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.3f, status);
    ASSERT_EQ(status, ST_GOOD());
    for (int i = 0; i < 5; ++i) {
      // Cells 0.3 wide and 0.1 high, rows counted from the top.
      EXPECT_NEAR(GS_DRAWN_MENU.BUTTON_XMIN[i], 0.3f * (c.column[i] - 1) + 0.006f, 1e-5f) << i;
      EXPECT_NEAR(GS_DRAWN_MENU.BUTTON_YMIN[i], 0.3f - 0.1f * c.row[i] + 0.005f, 1e-5f) << i;
    }
    EXPECT_EQ(GS_DRAWN_MENU.FILL_ORDER, c.order);
  }
}

TEST_F(GsMenu, RefusalsDrawNothing) {
  const std::vector<std::string> many(101, "X");
  const std::vector<std::string> titles(11, "T");
  struct Case {
    int max_title, num_title, max_menu, num_menu;
    float xmin, xmax, ymin;
    int code;
  };
  const Case cases[] = {
      {1, 0, 101, 101, 0.0f, 0.5f, 0.0f, 140009},  // more buttons than the record holds
      {11, 11, 1, 1, 0.0f, 0.5f, 0.0f, 140009},    // more titles
      {0, 0, 1, 1, 0.0f, 0.5f, 0.0f, 140001},
      {1, 0, 3, 4, 0.0f, 0.5f, 0.0f, 140005},
      {1, 2, 1, 1, 0.0f, 0.5f, 0.0f, 140005},
      {1, 0, 1, 1, 0.6f, 0.5f, 0.0f, 140013},
      {1, 0, 1, 1, 0.0f, 0.5f, 0.9f, 140014},
  };
  for (const Case& c : cases) {
    status = ST_GOOD();
    screen->wipe();
    GS_MENU(c.max_title, c.num_title, titles, c.max_menu, c.num_menu, many, c.xmin, c.ymin, c.xmax,
            0.5f, status);
    EXPECT_EQ(status, c.code);
    EXPECT_TRUE(screen->calls().empty());
  }
  status = ST_GOOD();
  GS_FMENU(1, 0, titles, 101, 101, many, status);
  EXPECT_EQ(status, 140009);
}

TEST_F(GsMenu, TitlesWithoutItemsAndAnEmptyMenu) {
  const std::vector<std::string> titles = {"FIRST TITLE", "SECOND"};
  GS_MENU(2, 2, titles, 1, 0, {}, 0.0f, 0.0f, 0.7f, 0.2f, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(GS_DRAWN_MENU.NUM_ITEMS, 0);
  EXPECT_EQ(GS_DRAWN_MENU.NUM_TITLES, 2);
  EXPECT_EQ(GS_DRAWN_MTITLE[0], "FIRST TITLE" + std::string(69, ' '));
  EXPECT_TRUE(drew_text("FIRST TITLE"));
  // The separator lies on the bottom edge.
  bool bottom_line = false;
  for (const auto& l : calls("polyline"))
    if (l.points.size() == 2 && l.points[0].y == py(0.0f) && l.points[1].y == py(0.0f))
      bottom_line = true;
  EXPECT_TRUE(bottom_line);
  bool inside = false;
  int item = -1;
  GS_CAL_MENUCHOICE(0.35f, 0.1f, inside, item, status);
  EXPECT_TRUE(inside);
  EXPECT_EQ(item, 0);

  // Neither titles nor items: the panel alone, no division by zero rows.
  screen->wipe();
  GS_MENU(1, 0, {}, 1, 0, {}, 0.0f, 0.0f, 0.7f, 0.2f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(calls("fill_polygon").size(), 1u);
  EXPECT_TRUE(texts().empty());
}

TEST_F(GsMenu, HitTestTakesEdgesAndTheLowerNumber) {
  GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
  ASSERT_EQ(status, ST_GOOD());
  auto& m = GS_DRAWN_MENU;
  struct Case {
    float x, y;
    int item;
  };
  const Case cases[] = {
      {m.BUTTON_XMIN[1], m.BUTTON_YMIN[1], 2},   // corner
      {m.BUTTON_XMAX[2], centre_y(3), 3},        // right edge
      {centre_x(1), m.BUTTON_YMAX[0] + 0.001f, 0},  // the gap above button 1
  };
  for (const Case& c : cases) {
    bool inside = false;
    int item = -1;
    GS_CAL_MENUCHOICE(c.x, c.y, inside, item, status);
    EXPECT_TRUE(inside);
    EXPECT_EQ(item, c.item) << c.x << " " << c.y;
  }
  // Overlapping rectangles: the lower number wins.
  m.BUTTON_YMIN[0] = m.BUTTON_YMIN[1];
  bool inside = false;
  int item = 0;
  GS_CAL_MENUCHOICE(centre_x(2), centre_y(2), inside, item, status);
  EXPECT_EQ(item, 1);
  GS_CAL_MENUCHOICE(0.65f, 0.2f, inside, item, status);
  EXPECT_FALSE(inside);
  EXPECT_EQ(item, 0);
}

TEST_F(GsMenu, ChoiceOnTheWindowByMode) {
  GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
  int type = 99;
  std::string command = "junk";
  float x = 0, y = 0;
  // Polling with nothing waiting.
  GS_INP_MENUCHOICE(5, 5, kFive, 10, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, -1);
  EXPECT_EQ(command, "");
  // Mode 2: a click beside the buttons.
  click(0.65f, 0.7f);
  GS_INP_MENUCHOICE(5, 5, kFive, 2, type, command, x, y, status);
  EXPECT_EQ(type, 0);
  EXPECT_NEAR(x, 0.65f, 0.003f);
  EXPECT_EQ(command, "");
  // Mode 1: an exposure asks for a redraw.
  screen->push_expose();
  GS_INP_MENUCHOICE(5, 5, kFive, 1, type, command, x, y, status);
  EXPECT_EQ(type, 2);
  // Mode 0: the exposure and the click beside are passed over; the click
  // on button 4 chooses it, shown pressed then raised.
  screen->push_expose();
  click(0.65f, 0.7f);
  click(centre_x(4), centre_y(4));
  screen->wipe();
  GS_INP_MENUCHOICE(5, 5, kFive, 0, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, 1);
  EXPECT_EQ(command, "FOUR");
  EXPECT_EQ(texts(), (std::vector<std::string>{"FOUR", "FOUR"}));
}

TEST_F(GsMenu, AChosenButtonIsLoggedAndRecorded) {
  open_log();
  record_macro();
  GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
  click(centre_x(3), centre_y(3));
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  GS_INP_MENUCHOICE(5, 5, kFive, 1, type, command, x, y, status);
  ASSERT_EQ(type, 1);
  EXPECT_NE(log_text().find("GRAPHICAL MENU: THREE\n"), std::string::npos);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"THREE"}));
}

TEST_F(GsMenu, MacroPlaybackChoosesByAbbreviationThenHandsBack) {
  const std::vector<std::string> items = {"DISPLAY", "DIFFERENCE", "EXIT"};
  GS_MENU(1, 0, {}, 3, 3, items, 0.0f, 0.0f, 0.6f, 0.5f, status);
  play({"disp"});
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  GS_INP_MENUCHOICE(3, 3, items, 1, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, 1);
  EXPECT_EQ(command, "DISPLAY");
  EXPECT_NE(console.output().find("MENU CHOICE (GRAPHICAL INPUT)"), std::string::npos);
  // The macro ends: nothing chosen, once, with the message.
  GS_INP_MENUCHOICE(3, 3, items, 1, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, -1);
  EXPECT_NE(console.output().find("INFO: Control returned to graphics window"), std::string::npos);
  // Then the window answers again.
  click(centre_x(3), centre_y(3));
  GS_INP_MENUCHOICE(3, 3, items, 1, type, command, x, y, status);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(command, "EXIT");
}

// A running sequence's macro that ends at a menu's choice ends the pass
// only at the menu that runs the sequence (which then starts the next
// pass); at any other menu, or a command's question, the sequence ends with
// one line and the run counts it, so that no menu waits in silence with the
// sequence running.
TEST_F(GsMenu, ASequencesMacroEndsItsPassOnlyAtTheSequencesMenu) {
  const std::vector<std::string> items = {"DISPLAY", "EXIT"};
  GS_MENU(1, 0, {}, 2, 2, items, 0.0f, 0.0f, 0.6f, 0.5f, status);
  struct Case {
    bool sequence_menu, question;
    const char* said;  // the line that ends the sequence, or none
  };
  const Case cases[] = {
      {true, false, nullptr},
      {false, false, "ERROR: The macro ended outside the menu that runs the sequence. Sequence terminated."},
      {false, true, "ERROR: The macro ended before the command was complete. Sequence terminated."},
      // A question asked while the sequence's menu waits (its scope alive)
      // is a command's question all the same.
      {true, true, "ERROR: The macro ended before the command was complete. Sequence terminated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said == nullptr ? "the sequence's menu" : c.said);
    console.clear();
    IO_DBDB.SEQUENCE_RUNNING = true;
    IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
    status = ST_GOOD();
    play({});
    int type = 0;
    std::string command;
    float x = 0, y = 0;
    {
      std::optional<GsSequenceMenu> here;
      if (c.sequence_menu) here.emplace();
      if (c.question)
        gs_answer_choice(2, 2, items, 1, type, command, x, y, status);
      else
        GS_INP_MENUCHOICE(2, 2, items, 1, type, command, x, y, status);
    }
    // A question of a command gives up, its failure said (no report).
    EXPECT_EQ(status, c.question ? kStatusUserEscape : ST_GOOD());
    EXPECT_EQ(IO_DBDB.SCRIPT_MACRO_ENDED, c.question);
    EXPECT_EQ(type, -1);
    const std::string out = console.output();
    EXPECT_EQ(IO_DBDB.SEQUENCE_RUNNING, c.said == nullptr);
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.said != nullptr);
    EXPECT_EQ(out.find("Sequence terminated") == std::string::npos, c.said == nullptr) << out;
    if (c.said != nullptr) {
      EXPECT_NE(out.find(std::string(c.said) + "\n"), std::string::npos);
    }
  }
  IO_DBDB.SEQUENCE_RUNNING = false;
  IO_DBDB.SCRIPT_FAILED = IO_DBDB.SCRIPT_MACRO_ENDED = false;
}

// A line that says what became of a result is written on the terminal as
// any line is and, with the window open, shown when a menu next waits; the
// choice read erases it, the picture under it put back.  Without the window
// only the terminal has it, and no later window shows it.
TEST_F(GsMenu, AResultLineIsShownUntilTheNextChoice) {
  const std::string line = "INFO: The refined geometry is stored";
  const auto shown = [&] {
    int n = 0;
    for (const std::string& t : texts()) n += t.find(line) != std::string::npos;
    return n;
  };
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
  const std::vector<std::uint32_t> picture = screen->pixels();
  gs_result_line(line, status);
  EXPECT_EQ(console.output(), line + "\n");
  EXPECT_EQ(shown(), 0);
  play({"TWO"});
  EXPECT_FALSE(gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status));
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "TWO");
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(screen->pixels(), picture);

  GS_CLOSE_GRAPHICS(status);
  console.clear();
  gs_result_line(line, status);
  EXPECT_EQ(console.output(), line + "\n");
  gs_open_graphics({"kytro"}, status);
  screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
  ASSERT_NE(screen, nullptr);
  play({"TWO"});
  gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(shown(), 0);
}

// The layer beneath the result lines: what a command chosen in a window
// menu writes, through whichever routine, and what the next menu wait
// shows of it (each line shown after a blank).
TEST_F(GsMenu, TheWindowShowsEachWarningOfAWindowCommandOnce) {
  struct Row {
    const char* name;
    std::function<void(int&)> write;
    std::vector<std::string> shown;      // in the result box, once each
    std::vector<std::string> not_shown;  // on the terminal alone
  };
  const std::string warning = "WARNING: The data are unchanged";
  const std::string kMore = "(more lines on the terminal)";
  const std::vector<Row> rows = {
      {"a warning", [&](int& s) { IO_WRITE(warning, s); }, {warning}, {}},
      {"an error and its indented lines, not the line after a blank one",
       [](int& s) {
         IO_WRITE("ERROR: Failed to output ASCII text", s);
         IO_WRITE("       have write permission", s);
         IO_WRITE("", s);
         IO_WRITE("       (This value is system dependent)", s);
       },
       {"ERROR: Failed to output ASCII text", "       have write permission"},
       {"(This value is system dependent)"}},
      {"an INFO line written as any line", [](int& s) { IO_WRITE("INFO: Reading", s); }, {},
       {"INFO: Reading"}},
      {"an INFO result line", [](int& s) { gs_result_line("INFO: The scan is stored", s); },
       {"INFO: The scan is stored"}, {}},
      {"a warning given as a result line too", [&](int& s) { gs_result_line(warning, s); },
       {warning}, {}},
      {"the same warning twice, each with its indented line",
       [&](int& s) {
         IO_WRITE(warning, s);
         IO_WRITE("         as before", s);
         IO_WRITE(warning, s);
         IO_WRITE("         as before", s);
       },
       {warning, "         as before"}, {}},
      {"a warning written to the terminal alone",
       [](int&) { io_console_line("WARNING: Font file f.ttf cannot be opened"); },
       {"WARNING: Font file f.ttf cannot be opened"}, {}},
      {"a warning a warning box showed word for word",
       [&](int& s) {
         IO_WRITE(warning, s);
         const std::vector<std::string> box = {warning};
         GS_FWARNING(1, 1, box, s);
       },
       {}, {warning}},
      // The box waited for no one: the window shows its lines again, the
      // reason for the macro's end.
      {"a refusal's box a played macro said on the terminal too",
       [](int& s) {
         const std::string box[] = {"DATA NEEDED, BUT NONE IS DEFINED", "INPUT AN IMAGE"};
         gs_refusal_box(box, s);
       },
       {"WARNING: DATA NEEDED, BUT NONE IS DEFINED", "         INPUT AN IMAGE"}, {}},
      {"a note about the data and its indented line, not an INFO line",
       [](int& s) {
         IO_WRITE("NOTE: The file's pixel sizes, 50 x 50 microns, replace", s);
         IO_WRITE("      the stored geometry's", s);
         IO_WRITE("INFO: Input done", s);
       },
       {"NOTE: The file's pixel sizes, 50 x 50 microns, replace", "      the stored geometry's"},
       {"INFO: Input done"}},
      {"lines of a window command then a keyboard command's result line",
       [&](int& s) {
         IO_WRITE(warning, s);
         io_script_next_command();  // the keyboard prompt reads a command
         gs_result_line("INFO: No mask applied", s);
       },
       {}, {warning, "INFO: No mask applied"}},
      {"a warning whose second line is indented by a tab",
       [](int& s) {
         IO_WRITE("WARNING: The distance is too different from", s);
         IO_WRITE("\t estimate of  the distance.", s);
         IO_WRITE("         of  both the distance", s);
       },
       {"WARNING: The distance is too different from", "  estimate of  the distance.",
        "         of  both the distance"},
       {}},
      {"a result line's indented line written as any line",
       [](int& s) {
         gs_result_line("INFO: Refined wavelength = 0.7", s);
         IO_WRITE("      Energy (keV) = 17.7", s);
         gs_result_line("INFO: The fit model is stored", s);
         gs_result_line("      to view the fit model.", s);
       },
       {"INFO: Refined wavelength = 0.7", "INFO: The fit model is stored",
        "      to view the fit model."},
       {"Energy (keV) = 17.7"}},
      {"an indented line a warning box showed",
       [](int& s) {
         IO_WRITE("WARNING: The calculated distance", s);
         IO_WRITE("         The pixel sizes are also a likely cause", s);
         const std::vector<std::string> box = {"WARNING: Too poor initial values",
                                               "The pixel sizes are also a likely cause"};
         GS_FWARNING(2, 2, box, s);
       },
       {"WARNING: The calculated distance"}, {"The pixel sizes are also a likely cause"}},
      // The results come first, the warnings in the room they leave.
      {"more lines than the box holds: the results, then a warning's first line",
       [](int& s) {
         IO_WRITE("WARNING: The first", s);
         IO_WRITE("         goes on", s);
         for (int k = 1; k <= 7; ++k) gs_result_line("INFO: Result " + std::to_string(k), s);
       },
       {"INFO: Result 1", "INFO: Result 7", "WARNING: The first", kMore},
       {"goes on"}},
      {"a calibration's results, then its warnings",
       [](int& s) {
         for (const char* line :
              {"INFO: Refined Beam centre = 200.370 199.710 (pixels)",
               "INFO: Refined sample to detector distance = 75.000 mm",
               "INFO: Refined wavelength = 0.70000 Angstroms",
               "INFO: Refined tilt plane rotation angle = 30.000 degrees",
               "INFO: Refined tilt angle = 2.000 degrees"})
           gs_result_line(line, s);
         IO_WRITE("WARNING: The image shows a ring", s);
         IO_WRITE("         another phase?", s);
         IO_WRITE("WARNING: Ring 8 does not join the fit", s);
         IO_WRITE("         the calibrant is likely wrong", s);
         gs_result_line("WARNING: The refined geometry is not stored", s);
       },
       {"INFO: Refined Beam centre = 200.370 199.710 (pixels)",
        "INFO: Refined sample to detector distance = 75.000 mm",
        "INFO: Refined wavelength = 0.70000 Angstroms",
        "INFO: Refined tilt plane rotation angle = 30.000 degrees",
        "INFO: Refined tilt angle = 2.000 degrees",
        "WARNING: The refined geometry is not stored", "WARNING: The image shows a ring",
        "         another phase?", kMore},
       {"Ring 8 does not join", "the calibrant is likely wrong"}},
      {"more results than the box holds: the oldest goes whole",
       [](int& s) {
         IO_WRITE("WARNING: Before", s);
         gs_result_line("INFO: Result 0", s);
         gs_result_line("         with its line", s);
         for (int k = 1; k <= 8; ++k) gs_result_line("INFO: Result " + std::to_string(k), s);
       },
       {"INFO: Result 1", "INFO: Result 8", kMore},
       {"Result 0", "with its line", "WARNING: Before"}},
      // No warning after them: the results alone are more than the box
      // holds, and the box still says that the terminal has the rest.
      {"nine results and nothing else: the newest eight",
       [](int& s) {
         for (int k = 1; k <= 9; ++k) gs_result_line("INFO: Result " + std::to_string(k), s);
       },
       {"INFO: Result 2", "INFO: Result 3", "INFO: Result 4", "INFO: Result 5", "INFO: Result 6",
        "INFO: Result 7", "INFO: Result 8", "INFO: Result 9", kMore},
       {"INFO: Result 1"}},
      // A note written before the results (a mask left unapplied) stands
      // after them, with the warnings in the order written; of more
      // results than the box holds the newest are seen, not the note.
      {"a note, then a calibration's results and a warning",
       [](int& s) {
         gs_note_line("INFO: No mask applied: the mask was made over 1024 by 1024 data", s);
         gs_note_line("      these are 512 by 512", s);
         IO_WRITE("      (left as it was)", s);
         for (const char* line :
              {"INFO: Refined Beam centre = 200.370 199.710 (pixels)",
               "INFO: Refined sample to detector distance = 75.000 mm",
               "INFO: Refined wavelength = 0.70000 Angstroms",
               "INFO: Refined tilt plane rotation angle = 30.000 degrees",
               "INFO: Refined tilt angle = 2.000 degrees"})
           gs_result_line(line, s);
         IO_WRITE("WARNING: Ring 8 does not join the fit", s);
         gs_result_line("INFO: The refined geometry is stored", s);
       },
       {"INFO: Refined Beam centre = 200.370 199.710 (pixels)",
        "INFO: Refined sample to detector distance = 75.000 mm",
        "INFO: Refined wavelength = 0.70000 Angstroms",
        "INFO: Refined tilt plane rotation angle = 30.000 degrees",
        "INFO: Refined tilt angle = 2.000 degrees", "INFO: The refined geometry is stored",
        "INFO: No mask applied: the mask was made over 1024 by 1024 data",
        "      these are 512 by 512", kMore},
       {"(left as it was)", "Ring 8 does not join"}},
      {"a note, then nine results",
       [](int& s) {
         gs_note_line("INFO: No mask applied: the mask was made over 1024 by 1024 data", s);
         for (int k = 1; k <= 9; ++k) gs_result_line("INFO: Result " + std::to_string(k), s);
       },
       {"INFO: Result 2", "INFO: Result 3", "INFO: Result 4", "INFO: Result 5", "INFO: Result 6",
        "INFO: Result 7", "INFO: Result 8", "INFO: Result 9", kMore},
       {"No mask applied", "INFO: Result 1"}},
      // Far more lines than wait for the box: a result written before
      // them is still seen.
      {"a result, then a warning of more lines than wait",
       [](int& s) {
         gs_result_line("INFO: Refined tilt angle = 2.000 degrees", s);
         IO_WRITE("WARNING: A very long one", s);
         for (int k = 1; k <= 70; ++k) IO_WRITE("         line " + std::to_string(k), s);
       },
       {"INFO: Refined tilt angle = 2.000 degrees", "WARNING: A very long one", "         line 1",
        "         line 6", kMore},
       {"line 7", "line 70"}},
      {"a warning longer than the box keeps its first lines",
       [](int& s) {
         IO_WRITE("WARNING: A long one", s);
         for (int k = 1; k <= 9; ++k) IO_WRITE("         line " + std::to_string(k), s);
       },
       {"WARNING: A long one", "         line 7", kMore},
       {"line 8", "line 9"}},
      {"an error of the graphics written to the terminal alone",
       [](int& s) {
         GS_TEXTSTYLE(1, 1, 0.0f, 1.0f, 0.0f, 0.0f, 0, 0, 0.0f, 1.0f, s);
         s = ST_GOOD();
       },
       {"ERROR: GS_TEXTSTYLE: char_height =      0.000"}, {}},
  };
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
    play({"ONE"});  // the command chosen in the window
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    ASSERT_EQ(command, "ONE");
    console.clear();
    screen->wipe();
    r.write(status);
    ASSERT_EQ(status, ST_GOOD());
    play({"TWO"});  // the menu waits again
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    ASSERT_EQ(command, "TWO");
    const auto in_box = [&](const std::string& line) {
      int n = 0;
      for (const std::string& t : texts()) n += t == " " + line;
      return n;
    };
    // In the order given.
    std::vector<std::string> boxed;
    for (const std::string& t : texts())
      if (t.starts_with(" ") && std::find(r.shown.begin(), r.shown.end(), t.substr(1)) !=
                                     r.shown.end())
        boxed.push_back(t.substr(1));
    EXPECT_EQ(boxed, r.shown);
    for (const std::string& line : r.shown) {
      EXPECT_EQ(in_box(line), 1) << line;
      // The terminal has the line as written (the box shows a tab as a blank).
      if (line != kMore) {
        EXPECT_NE(console.output().find(line.substr(line.find_first_not_of(' '))),
                  std::string::npos)
            << line;
      }
    }
    for (const std::string& line : r.not_shown) {
      for (const std::string& t : texts())
        EXPECT_FALSE(t.starts_with(" ") && t.find(line) != std::string::npos) << t;
      EXPECT_NE(console.output().find(line), std::string::npos) << line;
    }
  }
}

// What the run's start writes before its window opens, such as the
// defaults file's warnings, the window shows at its first menu, once; not
// when the start had ended (a command read first at a keyboard prompt, or
// no start being held).
TEST_F(GsMenu, TheStartsWarningsAreShownOnceTheWindowIsUp) {
  const std::filesystem::path home = scratch("home");
  std::filesystem::create_directories(home);
  const ScopedEnv env("HOME", home.c_str());
  {
    std::ofstream out(home / ".kytro.def");
    out << "DATABASE DEFAULT VALUES FILE\n!!! DO NOT ALTER YOURSELF !!!\n";
    for (int i = 1; i <= 205; ++i) out << "K" << i << "\nv\n";
  }
  const std::vector<std::string> warnings = {
      "WARNING: Problem inputting internal database",
      "WARNING: The defaults file ~/.kytro.def was read in part (more than 200 keys); it is "
      "kept as it is and not saved at exit"};
  // The result box drawn since the last wipe, its lines one after another
  // without their blanks (a long line goes on under itself).
  const auto in_box = [&] {
    std::string text;
    for (const std::string& t : texts())
      if (t.starts_with(" ")) text += t;
    std::erase(text, ' ');
    return text;
  };
  std::string both = warnings[0] + warnings[1];
  std::erase(both, ' ');
  const struct {
    const char* name;
    bool held;           // the start's lines are held for the window
    bool command_first;  // a keyboard prompt reads a command before the window opens
  } rows[] = {{"held for the window", true, false},
              {"a command read before the window opened", true, true},
              {"not held", false, false}};
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    GS_CLOSE_GRAPHICS(status);
    console.clear();
    std::optional<IoStartLinesForWindow> start;
    if (r.held) start.emplace();
    io_clear_database(status);
    io_load_defaults_file(status);
    IO_WRITE("INFO: Start-up", status);
    if (r.command_first) (void)io_script_next_command();
    ASSERT_EQ(console.output(), warnings[0] + "\n" + warnings[1] + "\nINFO: Start-up\n");
    gs_open_graphics({"kytro"}, status);
    screen = dynamic_cast<OvMemoryDevice*>(ov_window_device());
    ASSERT_NE(screen, nullptr);
    screen->wipe();
    GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
    play({"ONE", "TWO"});
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(in_box(), r.held && !r.command_first ? both : "");
    // The terminal had them once.
    EXPECT_EQ(console.output().rfind(warnings[0]), 0u) << console.output();
    // The next wait does not show them again.
    screen->wipe();
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    EXPECT_EQ(in_box(), "");
  }
  // The store as at the start of a run, for the tests after this one.
  io_clear_database(status);
  IO_DATABASE.read_in_part.clear();
  IO_DATABASE.not_defaults = false;
  std::filesystem::remove_all(home);
}

// A result line wider than the window goes on in the lines under it,
// broken after a blank or a "/" of a path where it has one: nothing of it
// is cut off at the window's edge, and its pieces read the whole line.
TEST_F(GsMenu, AResultLineWiderThanTheWindowGoesOnUnderIt) {
  const std::string folder = "/data/beamtime_2026_december/sample_holder_three/series_0042";
  struct Row {
    const char* name;
    std::string line;
  };
  const Row rows[] = {
      {"a series summary with a full path",
       "INFO: 240 images integrated, scans written to " + folder + "/scan_0001.chi to " +
           folder + "/scan_0240.chi"},
      {"a long warning", "WARNING: The refined geometry predicts rings that the image does "
                         "not show, and the image shows rings that it does not predict"},
      {"a word longer than the window", "INFO: " + std::string(150, 'x')},
  };
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GS_MENU(1, 0, {}, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
    play({"ONE"});
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    screen->wipe();
    gs_result_line(r.line, status);
    play({"TWO"});
    gs_menu_loop_choice(5, 5, kFive, 1, type, command, x, y, status);
    ASSERT_EQ(status, ST_GOOD());
    std::string read;
    std::vector<std::string> pieces;
    for (const OvDeviceCall& c : screen->calls()) {
      if (c.op != "text" || !c.text.starts_with(" ")) continue;
      int width = 0, cell = 0;
      screen->text_extent(c.text, c.width, width, cell);
      EXPECT_LE(c.points[0].x + width, screen->width()) << c.text;
      pieces.push_back(c.text.substr(c.text.find_first_not_of(' ')));
      read += c.text;
    }
    EXPECT_GT(pieces.size(), 1u);
    std::erase(read, ' ');
    std::string whole = r.line;
    std::erase(whole, ' ');
    EXPECT_EQ(read, whole);
    // Each piece ends where the line may break: before a blank, or after
    // a "/" of a path (the next piece goes on with the name after it); a
    // word wider than the window alone is cut anywhere.
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
      const std::string& p = pieces[k];
      at = r.line.find(p, at);
      ASSERT_NE(at, std::string::npos) << p;
      at += p.size();
      const bool one_word = p.find_first_of(" /", 1) == std::string::npos;
      EXPECT_TRUE(r.line[at] == ' ' || p.back() == '/' || one_word)
          << "\"" << p << "\" then \"" << pieces[k + 1] << "\"";
    }
  }
  // A box drawn as wide as its caller gives (the cause beside a question):
  // its lines stay inside it, the box hanging lower for them.
  screen->wipe();
  OV_UNITYTRANSFORM(true, status);
  const std::vector<std::string> cause = {" " + rows[1].line};
  gs_draw_passing_box(cause, 0.1f, 0.9f, 0.3f, 0.03f, status);
  OV_UNITYTRANSFORM(false, status);
  ASSERT_EQ(status, ST_GOOD());
  const int side = std::max(screen->width(), screen->height());
  int pieces = 0;
  for (const OvDeviceCall& c : calls("text")) {
    int width = 0, cell = 0;
    screen->text_extent(c.text, c.width, width, cell);
    EXPECT_LE(c.points[0].x + width, std::lround(0.4f * static_cast<float>(side))) << c.text;
    ++pieces;
  }
  EXPECT_GT(pieces, 2);
  gs_erase_passing_box();
}

TEST_F(GsMenu, ButtonsRaisedAndPressed) {
  GS_LINESTYLE(1, 1.0f, kGsBlack, status);
  GS_FILLSTYLE(1, kGsYellow, status);
  GS_BUTTON(0.1f, 0.1f, 0.3f, 0.2f, 0.02f, status);
  ASSERT_EQ(status, ST_GOOD());
  const auto hexagon = calls("fill_polygon");
  ASSERT_EQ(hexagon.size(), 1u);
  EXPECT_EQ(hexagon[0].points.size(), 6u);
  // The depth on the upper right: the top right corner is yellow, the
  // bottom right corner (cut off) is not.
  const auto yellow = screen->at(px(0.29f), py(0.195f));
  EXPECT_NE(yellow, OvMemoryDevice::kBackground);
  EXPECT_EQ(screen->at(px(0.299f), py(0.101f)), OvMemoryDevice::kBackground);
  for (float xmax : {0.1f, 0.05f}) {
    status = ST_GOOD();
    GS_BUTTON(0.1f, 0.1f, xmax, 0.2f, 0.02f, status);
    EXPECT_EQ(status, 140013);
  }
  status = ST_GOOD();
  GS_STRINGBUTTON(0.1f, 0.2f, 0.3f, 0.2f, -0.02f, "X", status);
  EXPECT_EQ(status, 140014);
}

}  // namespace

namespace {

TEST_F(GsMenu, DocumentedMenuPrintsOnAClickBetweenButtons) {
  GS_DOC_CONTROL.MENUS = true;
  const std::vector<std::string> title = {"MAIN MENU"};
  GS_MENU(1, 1, title, 5, 5, kFive, 0.0f, 0.0f, 0.6f, 0.5f, status);
  const float gap_y = GS_DRAWN_MENU.BUTTON_YMAX[0] + 0.003f;
  int type = 0;
  std::string command;
  float x = 0, y = 0;
  // Declined (an empty file name typed into the text box): the menu goes on
  // waiting.
  click(centre_x(1), gap_y);
  type_line("");
  click(centre_x(2), centre_y(2));
  GS_INP_MENUCHOICE(5, 5, kFive, 1, type, command, x, y, status);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(command, "TWO");
  // Accepted: the panel with its title goes to the file, and the caller
  // draws again.
  const auto ps = scratch("menu.ps");
  click(centre_x(1), gap_y);
  type_line(ps.string());
  GS_INP_MENUCHOICE(5, 5, kFive, 1, type, command, x, y, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(type, 2);
  const std::string printed = read_file(ps);
  EXPECT_NE(printed.find("MAIN MENU"), std::string::npos);
  EXPECT_NE(printed.find("FIVE"), std::string::npos);
  GS_DOC_CONTROL.MENUS = false;
}

}  // namespace
