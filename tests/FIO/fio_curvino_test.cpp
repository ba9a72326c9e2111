// The CURVINO X/Y curve file: writer and reader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// A 12 x 5 image: X axis(i) i + 0.5, Y axis(j) j - 0.5, data 10 x row + column,
// variances 4.
struct Image {
  static constexpr int kX = 12, kY = 5;
  std::vector<float> x, y, data, var;
  // Data is laid out row by row with the column running fastest, so each value names its pixel:
  // column 10 of row 3 holds 40.
  Image() {
    for (int i = 0; i < kX; ++i) x.push_back(1.5f + static_cast<float>(i));
    for (int j = 0; j < kY; ++j) y.push_back(0.5f + static_cast<float>(j));
    for (int j = 1; j <= kY; ++j)
      for (int i = 1; i <= kX; ++i) data.push_back(static_cast<float>(10 * j + i));
    var.assign(data.size(), 4.0f);
  }
  // Writes the region at the keyboard with ANSWERS after the file name.
  std::string write(const std::string& path, int xs, int ys, int xe, int ye, bool variances,
                    const std::string& answers, int& retstat, int& status) {
    // The file name comes first, then the answers in the order of the prompts. An empty line in
    // the answers accepts what is proposed.
    ConsoleCapture console(path + "\n" + answers);
    std::string output;
    FIO_OUT_CURVINO(false, "in.kyt", false, kX, kY, xs, ys, xe, ye, x.data(), y.data(),
                    data.data(), var.data(), "My title  ", "X-label", "Y-label", "Counts",
                    variances, output, retstat, status);
    return console.output();
  }
};

class Curvino : public ::testing::Test {
 protected:
  // The writer remembers the direction and the next row between calls, so each test must begin
  // from the default state.
  void SetUp() override { FIO_CURVINO_STATE = {}; }
  // Removing a file that does not exist is no error, so tests that write elsewhere need nothing
  // special.
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_ = test_temp_path("curve.cvn").string();
};

TEST_F(Curvino, RowWithAndWithoutErrors) {
  Image image;
  int retstat = -1, status = kStatusGood;
  // YES chooses rows and 3 the row. Of the region only columns 10 to 12 are written, at the axis
  // positions 10.5 to 12.5, with the values 10 * 3 + column. The blanks that end the title given
  // to the writer are not in the file.
  image.write(path_, 10, 1, 12, 5, false, "YES\n3\n", retstat, status);
  ASSERT_EQ(status, kStatusGood);
  ASSERT_EQ(retstat, 0);
  EXPECT_EQ(read_file(path_),
            "My title\nX-label\nCounts\n          3\n"
            " 1.0500000E+01  4.0000000E+01\n"
            " 1.1500000E+01  4.1000000E+01\n"
            " 1.2500000E+01  4.2000000E+01\n");
  // With errors the count line gains a word and each point two numbers: 0 for X and the square
  // root of the variance, here 2, for the value. The shorter questions and answers stay the same,
  // and the file is replaced, not added to.
  image.write(path_, 10, 1, 12, 5, true, "YES\n2\n", retstat, status);
  EXPECT_EQ(read_file(path_),
            "My title\nX-label\nCounts\n          3 Errors\n"
            " 1.0500000E+01  3.0000000E+01  0.0000000E+00  2.0000000E+00\n"
            " 1.1500000E+01  3.1000000E+01  0.0000000E+00  2.0000000E+00\n"
            " 1.2500000E+01  3.2000000E+01  0.0000000E+00  2.0000000E+00\n");
}

TEST_F(Curvino, RegionShapeForcesTheDirectionAndTheNumberWrapsAround) {
  Image image;
  int retstat = -1, status = kStatusGood;
  // A region one column wide writes a column, whatever was remembered.
  image.write(path_, 4, 2, 4, 3, false, "\n\n", retstat, status);
  // The direction forced by the shape is also remembered. The points now take their positions from
  // the Y axis and the file its label from Y-label; column 4 gives 10 * 2 + 4 = 24 for row 2.
  EXPECT_FALSE(FIO_CURVINO_STATE.output_rows);
  EXPECT_EQ(read_file(path_),
            "My title\nY-label\nCounts\n          2\n"
            " 1.5000000E+00  2.4000000E+01\n"
            " 2.5000000E+00  3.4000000E+01\n");
  // After the last row the first is proposed.
  FIO_CURVINO_STATE = {};
  status = kStatusGood;
  const std::string out = image.write(path_, 1, 1, 12, 5, false, "YES\n5\n", retstat, status);
  // The remembered row is simply one more than the row written, even when that lies outside the
  // region. The wrap to 1 happens when the next call makes its proposal, which then leaves 2
  // behind.
  EXPECT_EQ(FIO_CURVINO_STATE.row, 6);
  const std::string next = image.write(path_, 1, 1, 12, 5, false, "YES\n\n", retstat, status);
  EXPECT_NE(next.find("[1]"), std::string::npos) << next;
  EXPECT_EQ(FIO_CURVINO_STATE.row, 2);
}

TEST_F(Curvino, ReadsBackWhatWasWritten) {
  Image image;
  int retstat = -1, status = kStatusGood;
  image.write(path_, 2, 1, 6, 5, true, "YES\n2\n", retstat, status);
  // No keyboard input is supplied, because the reader takes the file name from its argument.
  ConsoleCapture console;
  std::vector<float> x(10, -9), v(10, -9), var(10, -9);
  std::string name = path_, title, xl, zl;
  int n = 0;
  float xp = -1;
  FIO_IN_CURVINO(true, 10, true, name, retstat, n, x.data(), v.data(), var.data(), title, xl, zl,
                 xp, status);
  ASSERT_EQ(retstat, 0);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(x[0], 2.5f);
  EXPECT_EQ(v[4], 26.0f);
  // Variance 4 was written as error 2, yet the reader sets each variance to the value read, 26.
  EXPECT_EQ(var[4], 26.0f);  // the errors are not read
  // The pixel size is worked out from the positions of the points, which lie 1 apart.
  EXPECT_EQ(xp, 1.0f);
  EXPECT_EQ(title, "My title");
  EXPECT_EQ(xl, "X-label");
  EXPECT_EQ(zl, "Counts");
}

// One damaged or unusual file with what the reader must return. An n of -1 is the value set before
// the call, so it means that a refused read left the count alone.
struct ReadCase {
  const char* text;
  int max_points, retstat, n;
  const char* message;
};

TEST_F(Curvino, CountsAndDamagedFiles) {
  // These two strings must outlive the cases, which keep only pointers to their characters.
  std::string many = "t\nx\nz\n500\n";
  for (int i = 0; i < 500; ++i) many += std::to_string(i) + " 1\n";
  std::string seven = "t\nx\nz\n10\n";
  for (int i = 0; i < 7; ++i) seven += std::to_string(i) + " 1\n";
  const ReadCase cases[] = {
      {many.c_str(), 200, 0, 200, "WARNING: Too many coordinates, the end ones will not be input"},
      {seven.c_str(), 200, 0, 7, "WARNING: Only        7 X/Y coordinates have been found"},
      {"t\nx\nz\n3\n1 2\n5\nq 4\n", 10, 0, 1, "WARNING: Data items missing from file"},
      // Refused: the one line names the file with the reason.
      {"t\nx\nz\n", 10, 1, -1,
       "could not be read: it ends before its fourth line, the number of data points\n"},
      {"t\nx\nz\n  \n", 10, 1, -1,
       "could not be read: its fourth line gives no number of data points\n"},
      {"t\nx\nz\nten\n1 2\n", 10, 1, -1,
       "could not be read: its number of data points \"ten\" is not an integer\n"},
      {"t\nx\nz\n4\n", 10, 1, -1, "could not be read: it holds no X/Y coordinates, where it says 4\n"},
      // More than the arrays hold, and none: no warning of a part read.
      {"t\nx\nz\n20\n", 10, 1, -1,
       "could not be read: it holds no X/Y coordinates, where it says 20\n"},
  };
  for (const ReadCase& c : cases) {
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // reader opens the file.
    std::ofstream(path_) << c.text;
    ConsoleCapture console;
    std::vector<float> x(500, -9), v(500, -9), var(500, -9);
    std::string name = path_, title = "<unset>", xl, zl;
    int retstat = -1, n = -1, status = kStatusGood;
    float xp = -1;
    FIO_IN_CURVINO(true, c.max_points, false, name, retstat, n, x.data(), v.data(), var.data(),
                   title, xl, zl, xp, status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(retstat, c.retstat) << c.message;
    EXPECT_EQ(n, c.n) << c.message;
    EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
    // Holds for refused files as well as for those read: a stream left open would stay in the
    // shared FIO_STREAMS for later calls.
    EXPECT_FALSE(FIO_STREAMS.in_open);
    if (c.retstat != 0) {
      // A refusal gives exactly one warning and changes neither title nor pixel size. For the file
      // that claims 20 points with room for 10, this also rules out a warning about too many
      // coordinates.
      EXPECT_EQ(warning_lines(console.output()), "WARNING: The file " + path_ + " " + c.message);
      EXPECT_EQ(title, "<unset>");
      EXPECT_EQ(xp, -1.0f);
    }
  }
  // One point keeps the pixel size.
  std::ofstream(path_) << "t\nx\nz\n1\n1 2\n";
  // A spacing needs two points, so the pixel size keeps its earlier value. The variance pointer
  // may be null here because no variances are asked for.
  ConsoleCapture console;
  std::vector<float> x(5, -9), v(5, -9);
  std::string name = path_, title, xl, zl;
  int retstat = -1, n = -1, status = kStatusGood;
  float xp = -1;
  FIO_IN_CURVINO(true, 5, false, name, retstat, n, x.data(), v.data(), nullptr, title, xl, zl, xp,
                 status);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(xp, -1.0f);
}

// A damaged data line is passed over, named with the file and its line:
// the points are those the file holds, in order, and nothing stands in for
// the values it lacks.
TEST_F(Curvino, DamagedLinesArePassedOverAndNamed) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<float> x, v;        // the points read
    std::vector<std::string> lines;  // the warnings, "P" the file's name
  };
  const Case cases[] = {
      {"a line of one number", "t\nx\nz\n3\n1 2\n5\n3 6\n", {1, 3}, {2, 6},
       {"WARNING: Data items missing from file P (line 6, passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
      {"lines of one number each", "t\nx\nz\n2\n5\n7\n", {}, {},
       {"WARNING: The file P could not be read: it holds no X/Y coordinates, where it says 2"}},
      {"an empty line", "t\nx\nz\n3\n1 2\n\n3 6\n", {1, 3}, {2, 6},
       {"WARNING: Data items missing from file P (line 6, passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
      {"a word in X", "t\nx\nz\n3\n1 2\nq 4\n3 6\n", {1, 3}, {2, 6},
       {"WARNING: Problem inputting X-coordinate value from file P (line 6, \"q\", passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
      {"a word in Y", "t\nx\nz\n3\n1 2\n2 w\n3 6\n", {1, 3}, {2, 6},
       {"WARNING: Problem inputting Y-coordinate value from file P (line 6, \"w\", passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
      {"cut inside the last line", "t\nx\nz\n3\n1 2\n2 4\n3", {1, 2}, {2, 4},
       {"WARNING: Data items missing from file P (line 7, passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
      {"two damaged lines among three", "t\nx\nz\n4\n1 2\n8\n3 6\nx y\n", {1, 3}, {2, 6},
       {"WARNING: Data items missing from file P (line 6, passed over)",
        "WARNING: Problem inputting X-coordinate value from file P (line 8, \"x\", passed over)",
        "WARNING: Only        2 X/Y coordinates have been found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path_, std::ios::binary) << c.text;
    ConsoleCapture console;
    std::vector<float> x(8, -9), v(8, -9), var(8, -9);
    std::string name = path_, title, xl, zl;
    int retstat = -1, n = -1, status = kStatusGood;
    float xp = -1;
    FIO_IN_CURVINO(true, 8, true, name, retstat, n, x.data(), v.data(), var.data(), title, xl, zl,
                   xp, status);
    EXPECT_EQ(status, kStatusGood);
    std::string expected;
    for (std::string line : c.lines) {
      // The blanks around P keep the replacement from touching words such as Problem. The loop
      // takes each line by value because it is changed here.
      if (const auto p = line.find(" P "); p != std::string::npos)
        line.replace(p, 3, " " + path_ + " ");
      expected += line + "\n";
    }
    EXPECT_EQ(warning_lines(console.output()), expected);
    if (c.x.empty()) {
      EXPECT_EQ(retstat, 1);
      EXPECT_EQ(n, -1);
      continue;
    }
    ASSERT_EQ(retstat, 0);
    ASSERT_EQ(n, static_cast<int>(c.x.size()));
    // Goes through all 8 places, not only the n points: those past the end must still hold -9,
    // which shows that a dropped line leaves no gap and no filler.
    for (std::size_t k = 0; k < 8; ++k) {
      const float want_x = k < c.x.size() ? c.x[k] : -9.0f;
      const float want_v = k < c.v.size() ? c.v[k] : -9.0f;
      EXPECT_EQ(x[k], want_x) << k;
      EXPECT_EQ(v[k], want_v) << k;
      EXPECT_EQ(var[k], want_v) << k;  // the variances are the values read
    }
    // Uses the points kept: where X = 2 was lost, the first two are 1 and 3 and the size is 2.
    EXPECT_EQ(xp, c.x[1] - c.x[0]);
  }
}

TEST_F(Curvino, AFailedWriteIsReported) {
  Image image;
  int retstat = -1, status = kStatusGood;
  // On Linux /dev/full can be opened, but writing to it fails for lack of space. The failure must
  // therefore be noticed while writing or closing, and it comes back through status.
  image.write("/dev/full", 1, 1, 12, 5, false, "YES\n1\n", retstat, status);
  EXPECT_EQ(status, kFioBase + 1010);
}

}  // namespace

namespace {

// The file-series output: the name and the remembered row taken as they
// stand, no form.
TEST_F(Curvino, GraphicalOutputAlreadyChosenWritesTheRememberedRow) {
  Image image;
  ConsoleCapture console;
  // Row 2 of columns 1 and 2 gives 21 and 22. No answers are supplied, so the row can only come
  // from the state.
  FIO_CURVINO_STATE.row = 2;
  std::string output = path_;
  int retstat = -1, status = kStatusGood;
  FIO_GUI_OUT("in.kyt", "CURVINO", true, Image::kX, Image::kY, 1, 1, 2, 5, image.x.data(),
              image.y.data(), image.data.data(), nullptr, "T", "X", "Y", "Z", false, 1e-10f, 0.1f,
              1e-4f, 1e-4f, output, retstat, status);
  EXPECT_EQ(status, kStatusGood);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(read_file(path_),
            "T\nX\nZ\n          2\n 1.5000000E+00  2.1000000E+01\n 2.5000000E+00  2.2000000E+01\n");
  // The row moves on after each file, so the next output of a series would take row 3.
  EXPECT_EQ(FIO_CURVINO_STATE.row, 3);
}

}  // namespace
