// The result vectors menu, played from macros on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "help_lines.h"
#include "kyt.h"
#include "macro_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class VectorsMenu : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    kyt_set_services();
    kyt_reset_vectors_menu();
    saved_cwd = fs::current_path();
    fs::create_directories(dir);
    fs::current_path(dir);
    vectors.empty_all();
    work.assign(kMaxVecValues * kMaxVectors, 0.0f);
    // Three vectors from fitting rows 11 to 20: vector k holds k x row.
    vectors.NUM_VECTORS = 3;
    for (std::size_t k = 0; k < 3; ++k) {
      vectors.VEC_START[k] = 11;
      vectors.VEC_END[k] = 20;
      vectors.VEC_TITLES[k] = "Vector " + std::to_string(k + 1);
      for (int row = 11; row <= 20; ++row)
        work[k * kMaxVecValues + static_cast<std::size_t>(row - 1)] = float((k + 1) * row);
    }
  }
  void TearDown() override {
    fs::current_path(saved_cwd);
    fs::remove_all(dir);
    kyt_reset_vectors_menu();
    KYT_SERVICES = KytServices{};
    MacroGraphicsTest::TearDown();
  }
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_VECTORS(kMaxVecValues, kMaxVectors, vectors, work.data(), status);
  }
  // LINES played as the run's start-up macro up to a refusal (the last line
  // read): the macro ends there in the one line of its end, the run counts
  // it, the line after it is never read and the status stays good.
  void refused(const std::vector<std::string>& lines) {
    IO_DBDB.SCRIPT_FAILED = false;
    const std::size_t mark = console.output().size();
    play(lines);
    IO_UNITS.macro_in_startup = true;
    const int terminal = IO_CONSOLE.terminal;
    IO_CONSOLE.terminal = 0;
    KYT_GUI_VECTORS(kMaxVecValues, kMaxVectors, vectors, work.data(), status);
    IO_CONSOLE.terminal = terminal;
    expect_macro_ended_by_refusal(console.output().substr(mark), status, lines.back());
    status = ST_GOOD();
  }
  // How many texts drawn hold TEXT, the lines of the window's result box
  // aside (which give a played macro's refused item again with the
  // macro's end, each after a blank).
  int drawn(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && !c.text.starts_with(" WARNING: ") &&
          c.text.find(text) != std::string::npos)
        ++n;
    return n;
  }

  fs::path dir = test_temp_path("vectors_menu");
  fs::path saved_cwd;
  ResultVectors vectors;
  std::vector<float> work;
};

TEST_F(VectorsMenu, ProposesTheNextVectorAndWraps) {
  for (const char* expected : {"[1]", "[2]", "[3]", "[1]"}) {
    console.clear();
    run({"", "EXIT"});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_NE(console.output().find(std::string("NUMBER OF VECTOR (Range: 1 to 3) ") + expected),
              std::string::npos)
        << console.output();
  }
  EXPECT_GE(drawn("VECTORS MENU"), 1);
  EXPECT_GE(drawn("Vector 1"), 1);
}

TEST_F(VectorsMenu, TheGraphStartsFromItsOwnRange) {
  // An image's intensity scaling left a user range of 200 to 500 for
  // graphs; vector 1 holds 11 to 20.
  GS_SET_AUTODDR(true, false, true, false, status);
  GS_SET_DDR(0.0f, 200.0f, 1.0f, 500.0f, status);
  run({"1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GS_INQ_DDDR(xmin, ymin, xmax, ymax, status);
  EXPECT_LE(ymin, 11.0f);
  EXPECT_GE(ymax, 20.0f);
  EXPECT_LT(ymax, 100.0f);
  // The image's range is there again afterwards.
  bool ax = false, ay = true, bx = false, by = true;
  GS_INQ_AUTODDR(ax, ay, bx, by, status);
  EXPECT_FALSE(ay);
  EXPECT_FALSE(by);
  GS_INQ_DDR(xmin, ymin, xmax, ymax, status);
  EXPECT_EQ(ymin, 200.0f);
  EXPECT_EQ(ymax, 500.0f);
}

TEST_F(VectorsMenu, OutputThenInputReadsTheVectorBackFromValueOne) {
  // The own format proposes "vector.kyt"; NO keeps the menu's name.
  run({"2", "OUTPUT", "KYTRO FORMAT", "NO", (dir / "vector.dat").string(), "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(fs::exists(dir / "vector.dat")) << console.output();
  // Read into vector 3, which then starts at value 1.
  run({"3", "INPUT", (dir / "vector.dat").string(), "KYTRO", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(vectors.VEC_START[2], 1);
  EXPECT_EQ(vectors.VEC_END[2], 10);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(work[2 * kMaxVecValues + i], 2.0f * (11 + i));
  EXPECT_EQ(vectors.NUM_VECTORS, 3);
}

TEST_F(VectorsMenu, NoVectorsOrNoValues) {
  // Each refusal ends the played macro there (the vector's number written
  // for the menu is never read): one macro each.
  vectors.NUM_VECTORS = 0;
  refused({"1", "EXIT"});
  EXPECT_EQ(drawn("No vectors have been defined"), 1);
  EXPECT_EQ(drawn("VECTORS MENU"), 0);
  // A vector without values: nothing to output, print or zoom.
  vectors.NUM_VECTORS = 1;
  vectors.VEC_START[0] = 501;
  vectors.VEC_END[0] = 0;
  for (const char* item : {"OUTPUT", "PRINT", "ZOOM IN"}) refused({"1", item, "EXIT"});
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 3);
  EXPECT_FALSE(fs::exists(dir / "vector.dat"));
}

}  // namespace

namespace {

TEST(VectorsHelp, TextHasItsLengthWidthAndClosingLines) {
  // The text closes with the EXIT line after the dashed lines.
  expect_help_text(console_help_lines(KYT_GUI_VECHELP), "-----", 38, 43,
                   "Welcome to the KYTRO vector operations", 2);
}

}  // namespace
