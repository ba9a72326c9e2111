// Every window item that writes a file named by a click: an existing file
// is replaced only on a YES at "FILE EXISTS: REPLACE <name>?", a NO keeps
// it byte for byte (and says so), and a script's name replaces it with no
// question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "kyt.h"

namespace {

namespace fs = std::filesystem;

class GuiWritersReplace : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    fs::create_directories(dir);
    GS_INQ_GUIREGION(xl, yl, xh, yh, status);
  }
  void TearDown() override {
    fs::remove_all(dir);
    Widgets::TearDown();
  }
  // The yes/no box fills the question region: YES at the left, NO at the
  // right of its bottom row.
  void answer(bool yes) { click(xl + (yes ? 0.25f : 0.75f) * (xh - xl), yl + (yh - yl) / 6.0f); }
  // A name typed in the file panel's entry box, its field rubbed out first.
  void type_name(const fs::path& name) {
    for (int k = 0; k < 64; ++k) screen->push_key(8);
    type_line(name.string());
  }
  int said(const std::string& text) {
    int n = 0;
    std::istringstream out(console.output());
    for (std::string line; std::getline(out, line);) n += line.find(text) != std::string::npos;
    return n;
  }
  bool drew_containing(const std::string& text) {
    for (const auto& t : texts())
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  fs::path dir = test_temp_path("gui_writers_replace");
  float xl = 0, yl = 0, xh = 0, yh = 0;
};

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// One window writer: the file it writes, how it is run, how the user gives
// it that name (THEN: after a NO, how the user ends the round without
// writing it), and the lines a script gives it.
struct Writer {
  std::string what;
  std::string file;
  std::function<void(int&)> run;
  std::function<void(const fs::path&)> give_name;
  std::function<void()> then;
  std::function<std::vector<std::string>(const fs::path&)> script;
};

TEST_F(GuiWritersReplace, AnExistingFileIsReplacedOnlyOnYesAndAScriptsNameWithoutAQuestion) {
  std::vector<std::uint8_t> mask(4, 0);
  const fs::path other = dir / "other.out";
  const std::vector<Writer> table = {
      {"PRINT", "graphics.ps",
       [&](int& s) {
         bool printing = false;
         GS_ON_PRINT(true, printing, s);
         if (printing) GS_OFF_PRINT(s);
         GS_CLOSE_PS(s);
       },
       // Offered again after a NO: rubbed out, no file.
       [&](const fs::path& p) { type_line(p.string()); }, [&] { type_name(""); },
       [](const fs::path& p) { return std::vector<std::string>{p.string()}; }},
      {"SAVE MASK", "mask.msk",
       [&](int& s) {
         std::string name = "mask.msk";
         int retstat = 0;
         FIO_OUT_MASK(true, 2, 2, 2, 2, name, retstat, mask.data(), s);
       },
       [&](const fs::path& p) { type_name(p); }, [&] { type_name(other); },
       [](const fs::path& p) { return std::vector<std::string>{p.string()}; }},
      {"CREATE MACRO", "made.mac",
       [&](int& s) {
         std::string name = (dir / "made.mac").string();
         KYT_OPEN_OUTMACRO(name, s);
         int c = ST_GOOD();
         IO_CLOSE_OUTMACRO(c);
       },
       [&](const fs::path&) { answer(true); },
       [&] {
         answer(false);
         type_name(other);
       },
       [](const fs::path&) { return std::vector<std::string>{"YES"}; }},
      {"OPEN LOG FILE", "made.log",
       [&](int& s) {
         KYT_MACROS_STATE.LOG_FILE = (dir / "made.log").string();
         KYT_OPEN_LOG(s);
         int c = ST_GOOD();
         IO_CLOSE_LOGFILE(c);
       },
       [&](const fs::path&) { answer(true); },
       [&] {
         answer(false);
         type_name(other);
       },
       [](const fs::path&) { return std::vector<std::string>{"YES"}; }},
  };
  for (const Writer& w : table) {
    SCOPED_TRACE(w.what);
    const fs::path file = dir / w.file;
    // NO keeps the file byte for byte, says so, and the round ends
    // without it.
    fs::remove(other);
    write_file(file, "old\n");
    screen->wipe();
    console.clear();
    w.give_name(file);
    answer(false);
    w.then();
    status = ST_GOOD();
    w.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_TRUE(drew_containing("FILE EXISTS: REPLACE " + file.string() + "?"));
    EXPECT_EQ(read_file(file), "old\n");
    EXPECT_EQ(said("INFO: Nothing was written: " + file.string() + " is kept as it was"), 1)
        << console.output();
    // YES replaces it.
    screen->wipe();
    console.clear();
    w.give_name(file);
    answer(true);
    status = ST_GOOD();
    w.run(status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_NE(read_file(file), "old\n");
    // A script's name replaces it, nothing asked.
    write_file(file, "old\n");
    screen->wipe();
    console.clear();
    play(w.script(file));
    status = ST_GOOD();
    w.run(status);
    int c = ST_GOOD();
    IO_CLOSE_INMACRO(c);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_FALSE(drew_containing("FILE EXISTS: REPLACE "));
    EXPECT_NE(read_file(file), "old\n");
  }
}

}  // namespace
