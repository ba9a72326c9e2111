// File selection: the panel's lists and scroll bars, typed names with Tab
// completion, the modes, confirmation, remembered directories and the name
// read from a played macro, on the off-screen window in a scratch folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gs_widget_fixture.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const Lines kPrompt = {"SELECT A FILE"};
const Lines kHelp = {"ANY FILE WILL DO"};

// A packed list of NAMES, all selected, in the given order.
struct Packed {
  explicit Packed(const Lines& names) {
    for (const auto& n : names) {
      text += n;
      starts.push_back(static_cast<int>(text.size()));
      order.push_back(static_cast<int>(order.size()));
    }
  }
  std::string text;
  std::vector<int> starts{0};
  std::vector<int> order;
  int size() const { return static_cast<int>(order.size()); }
};

class FileSelection : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    GS_FILESELECTION_MEMORY = {};
    root = test_temp_path("fsel");
    fs::remove_all(root);
    fs::create_directories(root / "imports");
    for (const char* f : {"image1", "image2", "notes.txt"}) touch(root / f);
    touch(root / "imports" / "inner.dat");
    // Where the warning box puts its O.K.
    const Lines one = {"X"};
    float xl, yl, xh, yh, a, b, c, d;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    GS_DRAW_WARNING(xl, yl, xh, yh, 1, 1, one, a, b, c, d, status);
    warning_ok = {(a + c) / 2, (b + d) / 2};
    predraw(root.string());
  }
  void TearDown() override {
    fs::remove_all(root);
    GS_FILESELECTION_MEMORY = {};
    Widgets::TearDown();
  }
  static void touch(const fs::path& p) { std::ofstream(p) << "x\n"; }

  // Draws the panel the selection will draw for DIRECTORY, so that its
  // geometry (buttons, list rows, scroll bars) is known, then wipes it.
  void predraw(const std::string& directory) {
    std::string dnames(65535, ' '), fnames(262143, ' ');
    std::vector<int> dstarts, fstarts, dorder, forder;
    std::vector<bool> dflags, fflags;
    int error = 0, nd = 0, nf = 0, sel = 0;
    IO_DIRECTORY(false, directory, 2000, error, nd, dstarts, dnames, status);
    dflags.assign(static_cast<std::size_t>(nd), true);
    IO_FILESORDER(2000, nd, dstarts, dnames, nd, dflags, dorder, status);
    IO_LISTFILES(directory, 20000, 1, 0, {}, "", error, nf, fflags, sel, forder, fstarts, fnames,
                 status);
    OV_DATAWINDOW(0, 0, 1, 1, status);
    OV_VIEWPORT(0, 0, 1, 1, status);
    GS_SET_MENULAYOUT(1, 1, 12, 6, status);
    const Lines buttons = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
    const Lines desc(6, "D");
    float xl, yl, xh, yh;
    GS_INQ_MESSAGE(xl, yl, xh, yh, status);
    GS_DB_FILESELECTION.FILE_COLUMN = GS_DB_FILESELECTION.DIRECTORY_COLUMN = 1;
    GS_DRAW_SELECTION(xl, yl, xh, yh, 1, 1, kPrompt, directory, 20000,
                      static_cast<int>(forder.size()), fstarts, fnames, forder, 1, 2000,
                      static_cast<int>(dorder.size()), dstarts, dnames, dorder, 1, 6, 6, buttons,
                      6, 6, desc, status);
    ASSERT_EQ(status, ST_GOOD());
    const auto& m = GS_DRAWN_MENU;
    for (std::size_t i = 0; i < 6; ++i)
      button[i] = {(m.BUTTON_XMIN[i] + m.BUTTON_XMAX[i]) / 2,
                   (m.BUTTON_YMIN[i] + m.BUTTON_YMAX[i]) / 2};
    cancel = button[0];
    const auto& up = GS_DB_FILESELECTION.UP_DIR_BUTTON;
    up_dir = {(up.XMIN + up.XMAX) / 2, (up.YMIN + up.YMAX) / 2};
    screen->wipe();
  }
  struct Point {
    float x = 0, y = 0;
  };
  void press(Point p) { click(p.x, p.y); }
  void tab(const std::string& text) {
    screen->push_text(text);
    screen->push_key(9);
  }
  // The page point of row ROW (0 the top) of a drawn list.
  static Point row_of(const GsDrawnList& list, int row) {
    const float top = list.TEXT_AREA.YMAX - GS_DB_FILESELECTION.VERTICAL_MARGIN;
    return {(list.TEXT_AREA.XMIN + list.TEXT_AREA.XMAX) / 2,
            top - (static_cast<float>(row) + 0.5f) * list.LINE_HEIGHT};
  }

  int select(int mode, std::string& name, bool confirm = false) {
    int retstat = -1;
    GS_FILESELECTION(1, 1, kPrompt, 1, 1, kHelp, mode, confirm, retstat, name, status);
    return retstat;
  }
  // A default name that starts the panel in ROOT (or a folder under it).
  std::string in_root(const std::string& under = "") const {
    return (under.empty() ? root : root / under).string() + "/";
  }
  // The texts drawn since the panel was last drawn whole.
  Lines texts_of_last_panel() {
    const auto t = texts();
    auto it = std::find_if(t.rbegin(), t.rend(),
                           [](const std::string& s) { return s.starts_with("DIRECTORY: "); });
    return it == t.rend() ? Lines{} : Lines(it.base(), t.end());
  }

  // O.K. of the message box.
  Point message_ok() {
    GsMessageLayout box;
    const Lines one = {"X"};
    float xl, yl, xh, yh;
    GS_INQ_MESSAGE(xl, yl, xh, yh, status);
    GS_DRAW_MESSAGE(1, 1, one, 1, xl, yl, xh, yh, box, status);
    screen->wipe();
    return {(box.OK_XMIN + box.OK_XMAX) / 2, (box.OK_YMIN + box.OK_YMAX) / 2};
  }

  // YES and NO of the confirmation box (a menu of CANCEL, HELP, YES, NO in
  // the window's region, as the panel lays it out).
  struct YesNo {
    Point yes, no;
  };
  YesNo yes_no() {
    float xl, yl, xh, yh;
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
    GS_SET_MENULAYOUT(0, 2, 40, 6, status);
    const Lines title = {"T"}, items = {"CANCEL", "HELP", "YES", "NO"};
    GS_MENU(1, 1, title, 4, 4, items, xl, yl, xh, yh, status);
    const auto& m = GS_DRAWN_MENU;
    const auto middle = [&](int k) {
      return Point{(m.BUTTON_XMIN[k] + m.BUTTON_XMAX[k]) / 2,
                   (m.BUTTON_YMIN[k] + m.BUTTON_YMAX[k]) / 2};
    };
    return {middle(2), middle(3)};
  }

  fs::path root;
  Point cancel, up_dir, warning_ok;
  std::array<Point, 6> button;  // CANCEL, ?, HELP, INFO, TYPES, FILTER
};

TEST_F(FileSelection, TabCompletesTypedNames) {
  struct Case {
    std::string typed, then_typed, expect;
  };
  const std::vector<Case> cases = {
      {"ima", "", "image"},               // image1 and image2 agree on "image"
      {"im", "", "im"},                   // imports agrees on no more
      {"image1", "", "image1"},           // the only match stays as typed
      {"imp", "new.dat", "imports/new.dat"},  // the only match, a folder, is entered
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    tab(c.typed);
    type_line(c.then_typed);
    std::string name = in_root();
    EXPECT_EQ(select(3, name), 0);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(name, (root / c.expect).string());
    GS_FILESELECTION_MEMORY = {};
  }
  // Tab never chooses: the panel waits until CANCEL.
  tab("image1");
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(3, name), 1);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(FileSelection, SecondTabListsOnlyTheMatchedFiles) {
  tab("ima");
  screen->push_key(9);
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 1);
  const Lines shown = texts_of_last_panel();
  const auto has = [&](const std::string& s) {
    return std::find(shown.begin(), shown.end(), s) != shown.end();
  };
  EXPECT_TRUE(has("image1"));
  EXPECT_TRUE(has("image2"));
  EXPECT_FALSE(has("notes.txt"));
  EXPECT_TRUE(has("imports"));  // the folder list keeps its names
}

TEST_F(FileSelection, ModesCheckTypedNames) {
  // Mode 3: a new name in the folder shown, and in "/" without a doubled
  // separator.
  type_line("new.dat");
  std::string name = in_root();
  EXPECT_EQ(select(3, name), 0);
  EXPECT_EQ(name, (root / "new.dat").string());
  type_line("new.dat");
  name = "/";
  EXPECT_EQ(select(3, name), 0);
  EXPECT_EQ(name, "/new.dat");

  // Mode 4: an existing file is refused and the typed text cleared.
  GS_FILESELECTION_MEMORY = {};
  type_line("image1");
  press(warning_ok);
  type_line("fresh.dat");
  name = in_root();
  EXPECT_EQ(select(4, name), 0);
  EXPECT_TRUE(drew_text(" !!! FILE MUST NOT ALREADY EXIST !!!"));
  EXPECT_EQ(name, (root / "fresh.dat").string());

  // Mode 1: a name that does not exist keeps the typed text; a file hidden
  // by the filter is still accepted.
  screen->wipe();
  GS_FILESELECTION_MEMORY = {};
  GS_FILESELECTION_MEMORY.PATTERN = "*.txt";
  type_line("imag");
  press(warning_ok);
  type_line("e1");
  name = in_root();
  EXPECT_EQ(select(1, name), 0);
  EXPECT_TRUE(drew_text(" !!! FILE DOES NOT EXIST, OR WRONG PATH !!!"));
  EXPECT_EQ(name, (root / "image1").string());
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(FileSelection, ClicksMoveThroughFoldersAndChooseFiles) {
  // Row 0 of the folder list is imports; then UP DIR comes back.
  const auto dirs = GS_DB_FILESELECTION.DIRECTORIES;
  const auto files = GS_DB_FILESELECTION.FILES;
  press(row_of(dirs, 0));
  press(up_dir);
  press(row_of(files, 1));  // image2
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, (root / "image2").string());
  // The input folder is remembered, a relative default starts there.
  EXPECT_EQ(GS_FILESELECTION_MEMORY.INPUT_DIRECTORY, root.string());
  press(row_of(dirs, 0));
  press(cancel);
  name = "anything";
  EXPECT_EQ(select(1, name), 1);
  EXPECT_EQ(name, "anything");
  name.clear();
  type_line("inner.dat");
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, (root / "imports" / "inner.dat").string());
}

TEST_F(FileSelection, AListedNameBeginningWithTildeOrDotsKeepsItsFolder) {
  // Files named "..old" and "~draft" lie in the folder shown: clicked or
  // typed, they come back with it, not as a bare name that means another
  // file (the parent folder, or the home folder).
  touch(root / "..old");
  touch(root / "~draft");
  predraw(root.string());
  const auto files = GS_DB_FILESELECTION.FILES;
  // Byte order: ..old image1 image2 notes.txt ~draft.
  press(row_of(files, 4));
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, (root / "~draft").string());
  press(row_of(files, 0));
  name = in_root();
  EXPECT_EQ(select(3, name), 0);
  EXPECT_EQ(name, (root / "..old").string());
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(FileSelection, TypesAndFilterNarrowTheFileList) {
  // TYPES "txt": only notes.txt; then FILTER "image*" with all types.
  press(button[4]);
  type_line("txt");
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 1);
  Lines shown = texts_of_last_panel();
  const auto has = [&](const std::string& s) {
    return std::find(shown.begin(), shown.end(), s) != shown.end();
  };
  EXPECT_TRUE(has("notes.txt"));
  EXPECT_FALSE(has("image1"));
  EXPECT_TRUE(has(".txt"));
  EXPECT_EQ(GS_FILESELECTION_MEMORY.NUM_TYPES, 1);

  // The settings stay for the next call; emptied, they show all again.
  screen->wipe();
  press(button[4]);
  for (int i = 0; i < 3; ++i) screen->push_key(8);
  type_line("");
  press(button[5]);
  type_line("image*");
  press(cancel);
  EXPECT_EQ(select(1, name), 1);
  shown = texts_of_last_panel();
  EXPECT_TRUE(has("image1"));
  EXPECT_TRUE(has("image2"));
  EXPECT_FALSE(has("notes.txt"));
  EXPECT_TRUE(has("<ALL PERMITTED>"));
  EXPECT_TRUE(has("image*"));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(FileSelection, VerticalScrollingAndTheGeneralHelp) {
  for (int i = 10; i < 50; ++i) touch(root / ("file" + std::to_string(i)));
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 1);
  const GsDrawnList files = GS_DB_FILESELECTION.FILES;
  ASSERT_TRUE(files.VERTICAL_BAR);
  const int n = 43, p = files.LINES_SHOWN;
  const auto& bar = files.VERTICAL_BAR_REGION;
  const auto zone = [&](int z) {
    click((bar.XMIN + bar.XMAX) / 2, bar.YMIN + (static_cast<float>(z) - 0.5f) * (bar.YMAX - bar.YMIN) / 6);
  };
  // Zone 1 shows the last page: its first name is number N - P + 1 of
  // file10 .. file49, image1, image2, notes.txt; the next call starts
  // there.
  zone(1);
  press(cancel);
  screen->wipe();
  EXPECT_EQ(select(1, name), 1);
  EXPECT_EQ(GS_FILESELECTION_MEMORY.INPUT_FIRST_FILE, n - p + 1);
  const Lines all = [] {
    Lines v;
    for (int i = 10; i < 50; ++i) v.push_back("file" + std::to_string(i));
    v.insert(v.end(), {"image1", "image2", "notes.txt"});
    return v;
  }();
  const Lines t = texts();
  const auto first_shown = std::find(t.begin(), t.end(), all[static_cast<std::size_t>(n - p)]);
  ASSERT_LT(first_shown - t.begin() + p - 1, static_cast<long>(t.size()));
  EXPECT_EQ(*(first_shown + (p - 1)), all.back());
  EXPECT_EQ(std::find(t.begin(), t.end(), all[static_cast<std::size_t>(n - p - 1)]), t.end());

  // INFO shows the general help in the message box.
  const Point ok = message_ok();
  press(button[3]);
  press(ok);
  press(cancel);
  EXPECT_EQ(select(1, name), 1);
  EXPECT_TRUE(drew_text("        INTERACTIVE FILE SELECTION GRAPHICS MENU"));
  EXPECT_EQ(status, ST_GOOD());
  const auto& help = gs_file_selection_help_text();
  EXPECT_EQ(help.size(), 116u);
  for (const auto& line : help) EXPECT_LE(line.size(), 60u) << line;
}

TEST_F(FileSelection, StartsInTheDefaultNamesFolderOrClimbsOutOfAMissingOne) {
  // The default's name part is typed already.
  type_line("");
  std::string name = (root / "image2").string();
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, (root / "image2").string());
  // A folder that is not there: one level up.
  console.clear();
  type_line("");
  name = (root / "gone" / "image1").string();
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, (root / "image1").string());
  EXPECT_NE(console.output().find("NOTE: Automatically climbing one directory level"),
            std::string::npos);
}

TEST_F(FileSelection, UpDirAtTheRootWarns) {
  press(up_dir);
  press(warning_ok);
  press(cancel);
  std::string name = "/";
  EXPECT_EQ(select(2, name), 1);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("WARNING: You can't go above the \"root\" directory"));
}

TEST_F(FileSelection, EmptyFolderShowsBothEmptyTexts) {
  fs::create_directories(root / "empty");
  press(cancel);
  std::string name = in_root("empty");
  EXPECT_EQ(select(1, name), 1);
  EXPECT_TRUE(drew_text("NO SELECTED FILES"));
  EXPECT_TRUE(drew_text("NO SUB-DIRECTORIES"));
}

TEST_F(FileSelection, LongNamesScrollSideways) {
  const std::string long_name(40, 'L');
  touch(root / long_name);
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 1);
  const GsDrawnList files = GS_DB_FILESELECTION.FILES;
  EXPECT_EQ(files.LONGEST, 40);
  ASSERT_TRUE(files.HORIZONTAL_BAR);
  EXPECT_FALSE(GS_DB_FILESELECTION.DIRECTORIES.HORIZONTAL_BAR);
  // Zone 4 (one column right) pressed 35 times stops at column 30.
  const auto& bar = files.HORIZONTAL_BAR_REGION;
  const float zone4 = bar.XMIN + 3.5f * (bar.XMAX - bar.XMIN) / 6;
  for (int i = 0; i < 35; ++i) click(zone4, (bar.YMIN + bar.YMAX) / 2);
  press(cancel);
  screen->wipe();
  EXPECT_EQ(select(1, name), 1);
  EXPECT_EQ(GS_DB_FILESELECTION.FILE_COLUMN, 30);
  EXPECT_TRUE(drew_text(std::string(11, 'L')));   // from column 30 on
  EXPECT_FALSE(drew_text(std::string(10, 'L')));  // never past it
  // A new selection lists the names from their first letters again.
  press(cancel);
  screen->wipe();
  EXPECT_EQ(select(1, name), 1);
  EXPECT_EQ(GS_DB_FILESELECTION.FILE_COLUMN, 1);
  EXPECT_FALSE(drew_text(std::string(11, 'L')));
}

TEST_F(FileSelection, APathTooLongForAFileNameIsRefusedAsSuch) {
  // A folder whose path with a 60-character name passes 256 characters.
  fs::path deep = root;
  while (deep.string().size() < 220) deep /= std::string(50, 'd');
  fs::create_directories(deep);
  // The name typed, in the folder shown; the one warning line expected.
  // (The line editor takes 257 characters of the 304 typed: a name too
  // long to translate at all.)
  const struct {
    std::string typed;
    fs::path folder;
    std::string warning;
  } cases[] = {{std::string(60, 'n'), deep, " !!! FILE PATH TOO LONG !!!"},
               {std::string(304, 'n'), root, " !!! FILE PATH TOO LONG !!!"},
               {"~/" + std::string(300, 'n'), root, " !!! FILE PATH TOO LONG !!!"},
               {"..x", root, " BAD FILE PATH SYNTAX"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.size());
    screen->wipe();
    type_line(c.typed);
    press(warning_ok);
    press(cancel);
    std::string name = c.folder.string() + "/";
    EXPECT_EQ(select(3, name), 1);
    EXPECT_EQ(status, ST_GOOD());
    for (const char* warning : {" !!! FILE PATH TOO LONG !!!", " BAD FILE PATH SYNTAX"})
      EXPECT_EQ(drew_text(warning), c.warning == warning) << warning;
    // The limit counts bytes, and says so.
    EXPECT_EQ(drew_text("(at most 256 bytes with its directory)"),
              c.warning == " !!! FILE PATH TOO LONG !!!");
    EXPECT_EQ(name, c.folder.string() + "/");
  }
}

TEST_F(FileSelection, ALongTypedNameStaysInsideItsBox) {
  const std::string typed = "/tmp/" + std::string(200, 'n') + ".dat";
  screen->push_text(typed);
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(3, name), 1);
  // The entry box as the panel drew it last, and the texts drawn in it.
  const GsRegion& box = GS_DB_FILESELECTION.ENTRY_BOX;
  const int left = px(box.XMIN), right = px(box.XMAX);
  std::string shown;
  for (const auto& c : screen->calls()) {
    if (c.op != "text" || c.points[0].y < py(box.YMAX) || c.points[0].y > py(box.YMIN)) continue;
    if (c.text == "File Name (Optional)") {
      shown.clear();  // the box drawn again
      continue;
    }
    int width = 0, cell = 0;
    screen->text_extent(c.text, c.width, width, cell);
    EXPECT_GE(c.points[0].x, left) << c.text;
    EXPECT_LE(c.points[0].x + width, right) << c.text;
    shown += c.text;
  }
  // The end of the name and the cursor after it are in view.
  ASSERT_GT(shown.size(), 10u);
  EXPECT_TRUE(shown.ends_with("nnn.dat_")) << shown;
}

TEST_F(FileSelection, ConfirmationNoKeepsThePanel) {
  // Where the YES/NO box puts NO.
  const auto [yes, no] = yes_no();
  predraw(root.string());
  type_line("new.dat");
  press(no);
  press(cancel);
  std::string name = in_root();
  EXPECT_EQ(select(3, name, true), 1);
  EXPECT_TRUE(drew_text("File Selection O.K. ? :   new.dat"));
  type_line("new.dat");
  press(yes);
  EXPECT_EQ(select(3, name, true), 0);
  EXPECT_EQ(name, (root / "new.dat").string());
}

// However the panel closes (a file clicked, with its row highlighted, a
// name typed, a choice confirmed, CANCEL), the window shows again the
// picture it stood over: no row of a list is left highlighted and no box
// drawn next stands over a file list.
TEST_F(FileSelection, ThePictureUnderThePanelComesBackWhenItCloses) {
  const Point yes = yes_no().yes;
  predraw(root.string());
  const auto files = GS_DB_FILESELECTION.FILES;
  struct Row {
    const char* how;
    std::function<void()> events;
    int mode;
    bool confirm;
    int retstat;
  };
  // (A new name is typed where the panel takes one: mode 2 wants an
  // existing file.)
  const std::vector<Row> rows = {
      {"a file clicked", [&] { press(row_of(files, 1)); }, 2, false, 0},
      {"a new name typed", [&] { type_line("typed.dat"); }, 3, false, 0},
      {"a click confirmed", [&] { press(row_of(files, 1)); press(yes); }, 2, true, 0},
      {"cancelled", [&] { press(cancel); }, 2, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    // A picture of two colours under the panel.
    OV_DATAWINDOW(0, 0, 1, 1, status);
    OV_VIEWPORT(0, 0, 1, 1, status);
    GS_FILLSTYLE(1, kGsRed, status);
    GS_RECTANGLE(0.0f, 0.0f, 0.7f, 0.5f, false, true, status);
    GS_FILLSTYLE(1, kGsGreen, status);
    GS_RECTANGLE(0.0f, 0.5f, 0.7f, 1.0f, false, true, status);
    GS_UPDATE(status);
    OvSavedWindow before, after;
    ov_save_window(before);
    ASSERT_FALSE(before.rgb.empty());
    row.events();
    std::string name = in_root();
    EXPECT_EQ(select(row.mode, name, row.confirm), row.retstat);
    ASSERT_EQ(status, ST_GOOD());
    ov_save_window(after);
    EXPECT_TRUE(after.rgb == before.rgb);
  }
}

TEST_F(FileSelection, OutcomesAreLoggedAndRecorded) {
  open_log();
  record_macro();
  press(cancel);
  type_line("new.dat");
  std::string name = in_root();
  EXPECT_EQ(select(3, name), 1);
  EXPECT_EQ(select(3, name), 0);
  EXPECT_EQ(recorded(), (Lines{"\\\\", (root / "new.dat").string()}));
  const std::string log = log_text();
  EXPECT_NE(log.find("GUI: FILE SELECTION\n<CANCEL>"), std::string::npos);
  EXPECT_NE(log.find("GUI: FILE SELECTION\nFILE = " + (root / "new.dat").string()),
            std::string::npos);
}

TEST_F(FileSelection, APlayedMacroGivesTheName) {
  record_macro();
  play({"\\\\", "/some/file.dat"});
  std::string name = in_root();
  EXPECT_EQ(select(1, name), 1);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(select(1, name), 0);
  EXPECT_EQ(name, "/some/file.dat");
  EXPECT_TRUE(screen->calls().empty());  // no panel
  EXPECT_EQ(recorded(), (Lines{"\\\\", "/some/file.dat"}));
}

// A script's answer at the panel's place: "?" or "help" shows the help of
// the file asked for (the caller's HELP lines) and the name is asked again;
// an empty line names no file: one line, counted, and the selection ends as
// cancelled.  A name given straight is taken with nothing said.
TEST_F(FileSelection, AScriptsHelpRequestAndEmptyLine) {
  struct Case {
    Lines lines;
    bool stream;
    int retstat;
    std::string name, said;
    bool counted;
  };
  const std::string refusal = "ERROR: No file name was given (an empty line at FILE NAME)";
  const Case cases[] = {
      {{"/some/file.dat"}, false, 0, "/some/file.dat", "", false},
      {{"?", "/some/file.dat"}, false, 0, "/some/file.dat", kHelp[0], false},
      {{"help", "/some/file.dat"}, true, 0, "/some/file.dat", kHelp[0], false},
      {{"", "NEXT"}, false, 1, "", refusal + ". Macro automatically terminated.", true},
      {{"", "NEXT"}, true, 1, "", refusal + "; the command is cancelled.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front() + (c.stream ? " (stream)" : " (macro)"));
    console.clear();
    IO_DBDB.SCRIPT_FAILED = false;
    status = ST_GOOD();
    if (c.stream) {
      std::string text;
      for (const auto& l : c.lines) text += l + "\n";
      console.feed(text);
      IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    } else {
      play(c.lines);
    }
    std::string name = in_root();
    EXPECT_EQ(select(3, name), c.retstat);
    EXPECT_EQ(status, ST_GOOD());
    if (c.retstat == 0) {
      EXPECT_EQ(name, c.name);
    }
    const std::string out = console.output();
    if (!c.said.empty()) {
      EXPECT_NE(out.find(c.said + "\n"), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("No file name") != std::string::npos, c.counted) << out;
    EXPECT_EQ(IO_DBDB.SCRIPT_FAILED, c.counted);
    EXPECT_TRUE(screen->calls().empty());  // no panel
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
    IO_DBDB.SCRIPT_COMMAND_CANCELLED = false;
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
  }
  IO_DBDB.SCRIPT_FAILED = false;
}

// "?" or "help" typed in the panel's entry box shows the help of the file
// asked for, as the keyboard does, and is no name: even where any new name
// is taken (mode 3) the panel stays until a real choice.
TEST_F(FileSelection, TypedHelpRequestShowsTheHelpNotAFile) {
  const Point ok = message_ok();
  for (const char* request : {"?", "help"}) {
    SCOPED_TRACE(request);
    screen->wipe();
    type_line(request);
    press(ok);
    type_line("new.dat");
    std::string name = in_root();
    EXPECT_EQ(select(3, name), 0);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(name, (root / "new.dat").string());
    const Lines t = texts();
    EXPECT_NE(std::find(t.begin(), t.end(), kHelp[0]), t.end());
    EXPECT_FALSE(fs::exists(root / request));
  }
}

TEST_F(FileSelection, ArgumentFaults) {
  std::string name;
  int retstat = -1;
  const struct {
    int max_prompt, num_prompt, max_help, num_help, code;
  } cases[] = {{0, 0, 1, 1, 140001}, {1, 1, 0, 0, 140001}, {1, 2, 1, 1, 140005},
               {1, 1, 1, -1, 140005}};
  for (const auto& c : cases) {
    status = ST_GOOD();
    GS_FILESELECTION(c.max_prompt, c.num_prompt, kPrompt, c.max_help, c.num_help, kHelp, 1, false,
                     retstat, name, status);
    EXPECT_EQ(status, c.code);
  }
  EXPECT_EQ(retstat, -1);
  EXPECT_TRUE(screen->calls().empty());
}

TEST(GsSubfile, LongestCommonBeginningOfTheFlaggedNames) {
  const Packed files({"image1", "image2", "Image3", "notes"});
  const Packed dirs({"imports", "old"});
  struct Case {
    std::vector<bool> file_flags, dir_flags;
    std::string expect;
  } cases[] = {
      {{true, true, false, false}, {false, false}, "image"},
      {{true, true, false, false}, {true, false}, "im"},
      {{true, false, true, false}, {false, false}, " "},  // case counts: nothing shared
      {{false, false, false, false}, {false, true}, "old"},
      {{false, false, false, false}, {false, false}, "unchanged"},
  };
  for (const auto& c : cases) {
    int status = ST_GOOD();
    std::string text = "unchanged";
    GS_SUBFILE(20000, files.size(), files.starts, files.text, c.file_flags, 0, 2000, dirs.size(),
               dirs.starts, dirs.text, c.dir_flags, 0, text, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(SLEN(text) == 0 ? std::string(" ") : text, c.expect);
  }
  int status = ST_GOOD();
  std::string text;
  GS_SUBFILE(1, files.size(), files.starts, files.text, {}, 0, 2000, dirs.size(), dirs.starts,
             dirs.text, {}, 0, text, status);
  EXPECT_EQ(status, 140005);
}

class FilePanel : public Widgets {};

// The directory line of the panel: a short path whole; a long one by its
// end after "...", never written smaller than half the short one's
// height (a path of 300 characters was once a line 4 pixels high).
TEST_F(FilePanel, ALongFolderPathKeepsItsLineReadableByItsEnd) {
  OV_DATAWINDOW(0, 0, 1, 1, status);
  OV_VIEWPORT(0, 0, 1, 1, status);
  GS_SET_MENULAYOUT(1, 1, 12, 6, status);
  std::string deep;
  for (int k = 0; k < 12; ++k) deep += "/folder_of_run_number_" + std::to_string(k);
  deep += "/last";
  ASSERT_GT(deep.size(), 250u);
  const Lines buttons = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
  const Lines desc(6, "D");
  const Packed none(Lines{});
  // The drawn directory line for DIRECTORY and its text height in pixels.
  const auto line_of = [&](const std::string& directory) {
    screen->wipe();
    float xl, yl, xh, yh;
    GS_INQ_MESSAGE(xl, yl, xh, yh, status);
    GS_DRAW_SELECTION(xl, yl, xh, yh, 1, 1, Lines{"SELECT"}, directory, 10, 0, none.starts,
                      none.text, none.order, 1, 10, 0, none.starts, none.text, none.order, 1, 6,
                      6, buttons, 6, 6, desc, status);
    EXPECT_EQ(status, ST_GOOD());
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.starts_with("DIRECTORY: ")) return std::pair(c.text, c.width);
    return std::pair(std::string(), 0);
  };
  const auto [short_line, short_height] = line_of("/data");
  EXPECT_EQ(short_line, "DIRECTORY: /data");
  ASSERT_GT(short_height, 0);
  for (const std::size_t length : std::vector<std::size_t>{40, 80, 160, deep.size()}) {
    const std::string path = deep.substr(deep.size() - length);
    SCOPED_TRACE(path);
    const auto [line, height] = line_of(path);
    EXPECT_GE(height, short_height / 2);
    EXPECT_TRUE(line.ends_with("/last")) << line;
    if (line != "DIRECTORY: " + path) {
      EXPECT_TRUE(line.starts_with("DIRECTORY: ...")) << line;
      EXPECT_NE(path.find(line.substr(14)), std::string::npos) << line;
    }
  }
  // The short paths are whole.
  EXPECT_EQ(line_of(deep.substr(deep.size() - 40)).first,
            "DIRECTORY: " + deep.substr(deep.size() - 40));
  EXPECT_NE(line_of(deep).first, "DIRECTORY: " + deep);
  // Folder names of two- and three-byte letters: the shortened line keeps
  // whole characters, whichever byte the cut would fall on.
  for (const std::size_t extra : {0u, 1u, 2u}) {
    std::string wide;
    for (int k = 0; k < 30; ++k) wide += "/\xC3\xA4\xC3\xB6\xE2\x82\xAC\xC3\xBC\xE2\x82\xAC";
    wide += std::string(extra, 'x');
    const std::string line = line_of(wide).first;
    SCOPED_TRACE(line);
    ASSERT_TRUE(line.starts_with("DIRECTORY: ..."));
    EXPECT_NE(static_cast<unsigned char>(line[14]) & 0xC0, 0x80) << "cut inside a character";
  }
}

// Letters the window's face has not (Chinese, in a folder's and a file's
// name) are drawn with ink in the DIRECTORY line and in the lists, never
// as blank space.
TEST_F(FilePanel, ChineseLettersOfNamesAreDrawnWithInk) {
  OV_DATAWINDOW(0, 0, 1, 1, status);
  OV_VIEWPORT(0, 0, 1, 1, status);
  GS_SET_MENULAYOUT(1, 1, 12, 6, status);
  const std::string chinese = "\xE6\xB8\xAC\xE5\xAE\x9A";  // two letters
  const std::string directory = "/data/" + chinese;
  const Packed files({"run_" + chinese + "_01.tif"}), dirs({"..", "sub_" + chinese + "_x"});
  const Lines buttons = {"CANCEL", "?", "HELP", "INFO", "TYPES", "FILTER"};
  const Lines desc(6, "D");
  float xl, yl, xh, yh;
  GS_INQ_MESSAGE(xl, yl, xh, yh, status);
  GS_DRAW_SELECTION(xl, yl, xh, yh, 1, 1, Lines{"SELECT"}, directory, 10, files.size(),
                    files.starts, files.text, files.order, 1, 10, dirs.size(), dirs.starts,
                    dirs.text, dirs.order, 1, 6, 6, buttons, 6, 6, desc, status);
  ASSERT_EQ(status, ST_GOOD());
  // The pixels of the Chinese letters of each text that holds them: where
  // they stand in the text as measured, over the rows the text can take
  // (its cell above and below its point), those unlike the most usual
  // colour there.
  int texts_with_letters = 0;
  for (const auto& c : screen->calls()) {
    const std::size_t at = c.text.find(chinese);
    if (c.op != "text" || at == std::string::npos) continue;
    ++texts_with_letters;
    SCOPED_TRACE(c.text);
    int whole = 0, before = 0, upto = 0, cell = 0;
    screen->text_extent(c.text, c.width, whole, cell);
    screen->text_extent(c.text.substr(0, at), c.width, before, cell);
    screen->text_extent(c.text.substr(0, at + chinese.size()), c.width, upto, cell);
    ASSERT_GT(upto - before, c.width / 2);  // room for the letters
    // Left-aligned in the lists, centred in the DIRECTORY line.
    const int left = c.text.starts_with("DIRECTORY") ? c.points[0].x - whole / 2 : c.points[0].x;
    std::map<std::uint32_t, int> colours;
    std::vector<std::uint32_t> seen;
    for (int r = c.points[0].y - cell; r < c.points[0].y + cell; ++r)
      for (int x = left + before + 1; x < left + upto - 1; ++x) {
        ++colours[screen->at(x, r)];
        seen.push_back(screen->at(x, r));
      }
    const auto usual = std::max_element(colours.begin(), colours.end(), [](auto& a, auto& b) {
                         return a.second < b.second;
                       })->first;
    EXPECT_GT(std::count_if(seen.begin(), seen.end(), [&](auto rgb) { return rgb != usual; }),
              2 * cell);
  }
  EXPECT_EQ(texts_with_letters, 3);
}

TEST_F(FilePanel, ListsAreSizedAndScrolled) {
  OV_DATAWINDOW(0, 0, 1, 1, status);
  OV_VIEWPORT(0, 0, 1, 1, status);
  const float x1 = 0.1f, y1 = 0.1f, x2 = 0.4f, y2 = 0.5f, gx = 0.001f, gy = 0.002f;
  GsDrawnList list;
  // Ten characters: sized for 20, no bars, spacing 1.1.
  const Packed short_names({"abcdefghij", "b"});
  GS_DRAW_SLIST(x1, y1, x2, y2, 25, 20, gx, gy, 10, 2, short_names.starts, short_names.text,
                short_names.order, 1, 1, "EMPTY", list, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(list.LONGEST, 10);
  EXPECT_FALSE(list.HORIZONTAL_BAR);
  EXPECT_FALSE(list.VERTICAL_BAR);
  EXPECT_FLOAT_EQ(list.TEXT_HEIGHT, 1.7f * 0.3f / 20);
  EXPECT_FLOAT_EQ(list.LINE_HEIGHT, 1.1f * list.TEXT_HEIGHT);
  EXPECT_EQ(list.LINES_SHOWN, static_cast<int>(0.4f / (1.1f * 1.7f * 0.3f / 20)));

  // Forty characters: sized for 25, a horizontal bar along the bottom.
  const Packed long_names({std::string(40, 'x')});
  GS_DRAW_SLIST(x1, y1, x2, y2, 25, 20, gx, gy, 10, 1, long_names.starts, long_names.text,
                long_names.order, 1, 1, "EMPTY", list, status);
  EXPECT_TRUE(list.HORIZONTAL_BAR);
  EXPECT_FLOAT_EQ(list.HORIZONTAL_BAR_REGION.YMAX, y1 + 0.4f / 15);
  EXPECT_FLOAT_EQ(list.TEXT_AREA.YMIN, y1 + 0.4f / 15 + gy);
  EXPECT_FLOAT_EQ(list.TEXT_HEIGHT, 1.7f * 0.3f / 25);

  // More names than fit: a vertical bar, the text narrower, spacing 1.2.
  Lines many;
  for (int i = 0; i < 40; ++i) many.push_back("name" + std::to_string(i));
  const Packed lots(many);
  GS_DRAW_SLIST(x1, y1, x2, y2, 25, 20, gx, gy, 100, 40, lots.starts, lots.text, lots.order, 1,
                1, "EMPTY", list, status);
  ASSERT_TRUE(list.VERTICAL_BAR);
  const float width = 0.3f - 0.3f / 15 - gx;
  EXPECT_FLOAT_EQ(list.TEXT_AREA.XMAX, x2 - 0.3f / 15 - gx);
  EXPECT_FLOAT_EQ(list.TEXT_HEIGHT, 1.7f * width / 20);
  EXPECT_FLOAT_EQ(list.LINE_HEIGHT, 1.2f * list.TEXT_HEIGHT);
  EXPECT_EQ(list.LINES_SHOWN, static_cast<int>(0.4f / list.LINE_HEIGHT));

  // From column 5 a name of three characters leaves its row empty.
  screen->wipe();
  const Packed mixed({"abc", "abcdefg"});
  GS_DRAW_LIST(x1, y1, x2, y2, 0.02f, 0.024f, gx, gy, 5, 10, 2, mixed.starts, mixed.text,
               mixed.order, 1, 10, status);
  EXPECT_EQ(texts(), (Lines{"efg"}));

  // An empty list shows its text; a flat box is refused.
  const Packed none(Lines{});
  GS_DRAW_SLIST(x1, y1, x2, y2, 25, 20, gx, gy, 10, 0, none.starts, none.text, none.order, 1, 1,
                "NO SUB-DIRECTORIES", list, status);
  EXPECT_TRUE(drew_text("NO SUB-DIRECTORIES"));
  EXPECT_EQ(list.LINES_SHOWN, 0);
  GS_DRAW_SLIST(x1, y1, x1, y2, 25, 20, gx, gy, 10, 0, none.starts, none.text, none.order, 1, 1,
                "E", list, status);
  EXPECT_EQ(status, 140013);
  status = ST_GOOD();
  GS_DRAW_LIST(x1, y1, x2, y2, 0.02f, 0.024f, gx, gy, 1, 10, 3, mixed.starts, mixed.text,
               mixed.order, 1, 10, status);
  EXPECT_EQ(status, 140005);  // more names claimed than given
}

}  // namespace
