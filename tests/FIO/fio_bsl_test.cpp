// BSL input and output, against header and data-set files laid out in the
// test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

class FioBslTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_BSL_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir_ = test_temp_path("bsl");
};

void put(std::string& b, std::size_t at, std::uint32_t v, int size, bool big) {
  if (b.size() < at + size) b.resize(at + size, '\0');
  for (int k = 0; k < size; ++k)
    b[at + k] = static_cast<char>((v >> (8 * (big ? size - 1 - k : k))) & 0xFF);
}

struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  std::string name, title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3, ret = -5;
  float overload = 5.0f;
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  void read(bool gui, int& status) {
    FIO_IN_BSL(gui, xmax, ymax, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
               var.data(), title, xl, yl, zl, overload, status);
  }
  bool untouched() const { return xn == 2 && yn == 3 && title == "old" && data[0] == -7.0f; }
};

TEST_F(FioBslTest, SurveyAndProposals) {
  // Set 1: 2 x 2, one frame of type 4; set 2: 3 x 1, 10 frames of type 3.
  std::string one, two;
  for (int k = 0; k < 4; ++k) put(one, one.size(), 10 + k, 2, true);
  for (int f = 1; f <= 10; ++f)
    for (int k = 0; k < 3; ++k) put(two, two.size(), 100 * f + k, 2, false);
  write("one.dat", one);
  write("two.dat", two);
  const std::string header =
      write("x.bsl", "first\nsecond\n2 2 1 0 4\none.dat\n3,1\t10 1 3 9 9\ntwo.dat\n");
  struct Case {
    std::string answers;
    int set, xn;
    float first;
  } cases[] = {
      {"\n\n\n", 1, 2, 10.0f},    // set 1, big-endian (flag 0)
      {"\n\n\n", 2, 3, 200.0f},   // set 2, frame 2: the last frame plus one
      {"\n\n\n", 1, 2, 10.0f},    // set 1 again
      {"\n2\n4\n", 2, 3, 400.0f}, // frame 4 of set 2, little-endian
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.answers);
    Arrays a(4, 4);
    a.name = header;  // the caller's name is the default
    int status = ST_GOOD();
    a.read(false, status);
    ASSERT_EQ(a.ret, 0) << console.output();
    EXPECT_EQ(FIO_BSL_STATE.set, c.set);
    EXPECT_EQ(a.xn, c.xn);
    EXPECT_EQ(a.at(1, 1), c.first) << c.answers;
    EXPECT_EQ(a.overload, 1.7e38f);
    const std::string out = console.output();
    EXPECT_NE(out.find("INFO: Data-set (\"memory\") 1 contains  1 image(s) of      2 x      2 pixels"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("INFO: Data-set (\"memory\") 2 contains 10 image(s) of      3 x      1 pixels"),
              std::string::npos);
  }
}

TEST_F(FioBslTest, TypesAndFrameOffsets) {
  // 100 x 100, two frames; the first value of frame 2 is FF FF (types 3, 4)
  // or the real 2.5 (type 0).
  struct Case {
    int type, bytes;
    float expected;
  } cases[] = {{3, 2, -1.0f}, {4, 2, 65535.0f}, {0, 4, 2.5f}};
  for (const Case& c : cases) {
    std::string b(static_cast<std::size_t>(2 * 10000 * c.bytes), '\0');
    std::uint32_t r;
    const float v = 2.5f;
    std::memcpy(&r, &v, 4);
    // Byte 20001 (2-byte types) or 40001 (reals), counted from 1.
    put(b, static_cast<std::size_t>(10000 * c.bytes), c.bytes == 2 ? 0xFFFF : r, c.bytes, false);
    write("d.dat", b);
    const std::string header =
        write("t.bsl", "t\n\n100 100 2 1 " + std::to_string(c.type) + "\nd.dat\n");
    FIO_BSL_STATE = {};
    ConsoleCapture console(header + "\n1\n2\n");
    Arrays a(100, 100);
    int status = ST_GOOD();
    ST_DBPOSITION.position.clear();
    a.read(false, status);
    ASSERT_EQ(a.ret, 0) << console.output();
    // The header read to its end leaves no error position behind.
    EXPECT_EQ(ST_DBPOSITION.position, "");
    EXPECT_EQ(a.at(1, 1), c.expected) << c.type;
    EXPECT_EQ(a.at(2, 1), 0.0f);
    EXPECT_EQ(a.var[0], c.expected);
  }
}

TEST_F(FioBslTest, BadHeadersAreRefused) {
  write("d.dat", std::string(64, '\0'));
  // One line names the file at fault (the header, or the binary file it
  // names) with the reason.
  const std::string survey = "it is no BSL header that can be read (could not input ";
  struct Case {
    std::string text, file, reason;
  } cases[] = {
      {"t\n\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\nd.dat\n", "bad.bsl",
       survey + "header file information; maybe the wrong file type)"},
      {"t\n\n2 2 1 0\nd.dat\n", "bad.bsl", survey + "data type; maybe the wrong file type)"},
      {"t\n\n2 x 1 0 3\nd.dat\n", "bad.bsl",
       survey + "number of Y-pixels; maybe the wrong file type)"},
      {"t\n\n", "bad.bsl", survey + "header file information; maybe the wrong file type)"},
      {"t\n\n2 2 1 0 7\nd.dat\n", "bad.bsl",
       "its data-set 1 is of data type 7, which is not read (0, 3 and 4 are)"},
      {"t\n\n0 2 1 0 3\nd.dat\n", "bad.bsl",
       "its data-set 1 describes no image (0 x 2 pixels, 1 images; maybe the wrong file type)"},
      {"t\n\n2 2 1 0 3\n../x\n", "bad.bsl",
       "it names the binary image file \"../x\", which is no file beside it"},
      {"t\n\n2 2 1 0 3\n/etc/passwd\n", "bad.bsl",
       "it names the binary image file \"/etc/passwd\", which is no file beside it"},
      {"t\n\n5 4 3 0 0\nd.dat\n", "d.dat", "it ends before image 1"},
  };
  for (const Case& c : cases) {
    const std::string header = write("bad.bsl", c.text);
    FIO_BSL_STATE = {};
    ConsoleCapture console(header + "\n\n\n");
    Arrays a(4, 4);
    int status = ST_GOOD();
    a.read(false, status);
    EXPECT_EQ(status, ST_GOOD()) << c.text;
    EXPECT_EQ(a.ret, -1) << c.text;
    EXPECT_TRUE(a.untouched()) << c.text;
    EXPECT_EQ(warning_lines(console.output()), "WARNING: The file " + (dir_ / c.file).string() +
                                                   " could not be read: " + c.reason + "\n")
        << c.text;
  }
  // An escape at the name: RETSTAT -1, status good.
  ConsoleCapture console("\\\\\n");
  Arrays a(4, 4);
  int status = ST_GOOD();
  a.read(false, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(a.ret, -1);
}

TEST_F(FioBslTest, WrittenFilesAndReadBack) {
  const int xmax = 120, ymax = 80;
  std::vector<float> data(static_cast<std::size_t>(xmax) * ymax);
  for (int j = 1; j <= ymax; ++j)
    for (int i = 1; i <= xmax; ++i) data[(j - 1) * xmax + (i - 1)] = i + 1000.0f * j + 0.25f;
  // An older pair, its binary file longer, is replaced whole.
  write("A01000.BSL", "old header\n");
  write("A01001.BSL", std::string(100000, 'z'));
  const std::string header = (dir_ / "A01000.BSL").string();
  {
    ConsoleCapture console(header + "\n");
    int ret = -5, status = ST_GOOD();
    FIO_OUT_BSL(false, "", xmax, ymax, 11, 21, 110, 70, data.data(), "My title   ", ret, status);
    ASSERT_EQ(ret, 0) << console.output();
    ASSERT_EQ(status, ST_GOOD());
  }
  std::string expected = "My title\n \n";
  for (int v : {100, 50, 1, 1, 0, 0, 0, 0, 0, 0}) {
    const std::string n = std::to_string(v);
    expected += std::string(8 - n.size(), ' ') + n;
  }
  expected += "\nA01001.BSL" + std::string(70, ' ') + "\n";
  EXPECT_EQ(slurp(header), expected);
  const std::string binary = slurp((dir_ / "A01001.BSL").string());
  ASSERT_EQ(binary.size(), 50u * 400u);
  float first;
  std::memcpy(&first, binary.data(), 4);
  EXPECT_EQ(first, 11 + 21000.0f + 0.25f);  // record 1: row 21 from column 11

  ConsoleCapture console(header + "\n\n\n");
  Arrays a(100, 50);
  int status = ST_GOOD();
  a.read(false, status);
  ASSERT_EQ(a.ret, 0) << console.output();
  ASSERT_EQ(a.xn, 100);
  ASSERT_EQ(a.yn, 50);
  for (int j = 1; j <= 50; ++j)
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(a.at(i, j), data[(j + 19) * xmax + (i + 9)]);
}

// From a script, a header file that cannot be written (a link to a full
// device) or opened (a folder) is named once with the system's reason; the
// old data file stays, and no status report follows for a status that
// stays good.
TEST_F(FioBslTest, FailedHeaderIsNamedOnceWithItsReason) {
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& header);
    const char* reason;
  };
  const Case cases[] = {
      {"full device", [](const std::filesystem::path& h) {
         std::filesystem::create_symlink("/dev/full", h); }, "No space left on device"},
      {"folder", [](const std::filesystem::path& h) { std::filesystem::create_directory(h); },
       "Is a directory"},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "full device" && !std::filesystem::exists("/dev/full")) continue;
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string header = (dir_ / "A01000.BSL").string();
    c.make(header);
    write("A01001.BSL", "old values");
    ConsoleCapture console(header + "\n");
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = true;
    std::vector<float> data(4, 1.0f);
    int ret = 0, status = ST_GOOD();
    FIO_OUT_BSL(false, "", 2, 2, 1, 1, 2, 2, data.data(), "t", ret, status);
    EXPECT_NE(ret, 0);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(ST_DBPOSITION.position, "");
    const std::string out = console.output();
    const std::string line = header + ": " + c.reason + "\n";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line), out.rfind(line)) << out;
    EXPECT_EQ(slurp((dir_ / "A01001.BSL").string()), "old values");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              2);
    IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = IO_DBDB.OUTPUT_FAILED = false;
  }
}

// At the keyboard nothing is asked before a file is written over: a pair
// replaces a pair, or a header alone, but a data file that is there
// without its header is a file the user did not name, kept byte for byte
// with a line that names it, and nothing is written.
TEST_F(FioBslTest, ADataFileIsReplacedOnlyWithItsHeader) {
  struct Case {
    bool header, data;  // the files there before
    bool written;
  };
  const Case cases[] = {
      {false, false, true}, {true, true, true}, {true, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.data));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string header = (dir_ / "R01000.BSL").string();
    const std::string binary = (dir_ / "R01001.BSL").string();
    if (c.header) write("R01000.BSL", "old header\n");
    if (c.data) write("R01001.BSL", "other data");
    ConsoleCapture console(header + "\n");
    std::vector<float> data(6, 2.5f);
    int ret = -5, status = ST_GOOD();
    IO_DBDB.OUTPUT_FAILED = false;
    FIO_OUT_BSL(false, "", 3, 2, 1, 1, 3, 2, data.data(), "t", ret, status);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    if (c.written) {
      EXPECT_EQ(ret, 0) << out;
      EXPECT_EQ(slurp(binary).size(), 6u * sizeof(float));
      EXPECT_NE(slurp(header).find("R01001.BSL"), std::string::npos);
      continue;
    }
    EXPECT_EQ(ret, 1) << out;
    EXPECT_EQ(slurp(binary), "other data");
    EXPECT_FALSE(std::filesystem::exists(header));
    EXPECT_NE(out.find("WARNING: Nothing was written: the data file " + binary +
                       " exists and its header file " + header + " does not"),
              std::string::npos)
        << out;
    // Nothing else is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_),
                            std::filesystem::directory_iterator()),
              1);
  }
}

TEST_F(FioBslTest, HeaderNameWithoutNumber) {
  const std::string header = (dir_ / "mydata.bsl").string();
  ConsoleCapture console(header + "\n");
  std::vector<float> data(4, 1.0f);
  int ret = 0, status = ST_GOOD();
  FIO_OUT_BSL(false, "", 2, 2, 1, 1, 2, 2, data.data(), "t", ret, status);
  EXPECT_NE(ret, 0);
  const std::string out = console.output();
  EXPECT_NE(out.find("WARNING: Error creating name of output \"memory\" file, the file name"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("         for header file is not valid."), std::string::npos);
  // Nothing is written: no header file, no temporary file left.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

}  // namespace
