// The text readers on a file that ends inside a line: the last value read,
// with no line end after it, may be a number cut short.  One warning names
// the file and that value; the values are kept as read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

using namespace std::string_literals;

enum class Reader { kImage, kColumns, kFirstNumbers, kCurvino };

struct Case {
  const char* name;
  Reader reader;
  std::string text;
  std::vector<float> values;  // the values read, in order
  const char* cut;            // the value the warning names (nullptr: no warning)
};

// Reads PATH with READER; the values read (the Y values for the readers of
// X/Y pairs, their X values in XS when given) and what the console was told.
std::vector<float> read(Reader reader, const std::string& path, std::string& said,
                        std::vector<float>* xs = nullptr) {
  std::vector<float> values;
  int status = kStatusGood;
  switch (reader) {
    case Reader::kImage: {  // 3 x 2 values, no line ignored
      FIO_2DASCII_STATE = {};
      ConsoleCapture console(path + "\n3\n2\n0\n");
      std::vector<float> data(6, -9.0f), var(6), x(3), y(2);
      std::string name = path, title, xl, yl, zl;
      int retstat = -1, xn = 0, yn = 0;
      FIO_IN_2DASCII(3, 2, false, name, retstat, xn, yn, x.data(), y.data(), data.data(),
                     var.data(), title, xl, yl, zl, status);
      said = console.output();
      if (retstat == 0) values = data;
      break;
    }
    case Reader::kColumns: {  // X in column 1, Y in column 2, to the end
      FIO_FREEFORMAT_STATE = {};
      ConsoleCapture console(path + "\n\n0\n0\n0\n1\n2\n");
      std::vector<float> x(10), y(10);
      int number = 0;
      std::string name;
      FIO_IN_FREEFORMAT("", 10, number, x.data(), y.data(), name, status);
      said = console.output();
      values.assign(y.begin(), y.begin() + number);
      if (xs != nullptr) xs->assign(x.begin(), x.begin() + number);
      break;
    }
    case Reader::kFirstNumbers: {
      ConsoleCapture console;
      std::vector<float> v(10);
      int retstat = -1, number = 0;
      FIO_IN_1DASCII(path, 10, retstat, number, v.data(), status);
      said = console.output();
      values.assign(v.begin(), v.begin() + number);
      break;
    }
    case Reader::kCurvino: {
      FIO_CURVINO_STATE = {};
      ConsoleCapture console;
      std::vector<float> x(10), v(10);
      std::string name = path, title, xl, zl;
      int retstat = -1, number = 0;
      float xp = 0.0f;
      FIO_IN_CURVINO(true, 10, false, name, retstat, number, x.data(), v.data(), nullptr, title,
                     xl, zl, xp, status);
      said = console.output();
      values.assign(v.begin(), v.begin() + number);
      if (xs != nullptr) xs->assign(x.begin(), x.begin() + number);
      if (xs != nullptr && retstat == 0) xs->push_back(title.size());  // the title's length last
      break;
    }
  }
  EXPECT_EQ(status, kStatusGood);
  return values;
}

std::size_t lines_with(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(TextLineEnd, AValueAtTheEndOfAnUnendedLastLineIsNamedOnce) {
  const Case cases[] = {
      // 68.75 cut to 6: read as 6, and said.
      {"image cut", Reader::kImage, "1 2 3\n4 5 6", {1, 2, 3, 4, 5, 6}, "6"},
      {"image whole", Reader::kImage, "1 2 3\n4 5 68.75\n", {1, 2, 3, 4, 5, 68.75f}, nullptr},
      // The values end before the last number of the line: nothing cut among them.
      {"image beyond", Reader::kImage, "1 2 3\n4 5 6 7", {1, 2, 3, 4, 5, 6}, nullptr},
      {"columns cut", Reader::kColumns, "1 10\n2 6", {10, 6}, "6"},
      {"columns whole", Reader::kColumns, "1 10\n2 63.0\n", {10, 63}, nullptr},
      // The cut number is in a column not read.
      {"columns third", Reader::kColumns, "1 10 5\n2 63.0 5", {10, 63}, nullptr},
      {"first numbers cut", Reader::kFirstNumbers, "2.5\n133", {2.5f, 133}, "133"},
      {"first numbers whole", Reader::kFirstNumbers, "2.5\n133.5\n", {2.5f, 133.5f}, nullptr},
      {"curvino cut", Reader::kCurvino, "t\nx\nz\n2\n1 2\n2 3.6", {2, 3.6f}, "3.6"},
      {"curvino whole", Reader::kCurvino, "t\nx\nz\n2\n1 2\n2 36.75\n", {2, 36.75f}, nullptr},
      // A last line that fills the readers' line buffer to its end.
      {"first numbers full line", Reader::kFirstNumbers, "2.5\n" + std::string(252, ' ') + "133",
       {2.5f, 133}, "133"},
      // A long last line whose first number is followed by more.
      {"first numbers long line", Reader::kFirstNumbers, "2.5\n133" + std::string(300, ' ') + "7",
       {2.5f, 133}, nullptr},
      {"columns long line", Reader::kColumns, "1 10\n2 63.5" + std::string(300, ' ') + "5",
       {10, 63.5f}, nullptr},
      {"curvino full line", Reader::kCurvino,
       "t\nx\nz\n2\n1 2\n2" + std::string(128, ' ') + "3.6", {2, 3.6f}, "3.6"},
      // A NUL byte ends the text of its line, not the line: a middle line
      // holding one is no last line, unended or not, and the line after it
      // is the next line, however far the line end comes.
      {"first numbers NUL in a middle line", Reader::kFirstNumbers,
       "1\n2\0x\n3\n"s, {1, 2, 3}, nullptr},
      {"first numbers NUL early in a long middle line", Reader::kFirstNumbers,
       "1\n2\0"s + std::string(300, '9') + "\n3\n", {1, 2, 3}, nullptr},
      {"first numbers NUL in the last line, ended", Reader::kFirstNumbers,
       "1\n2\0\n"s, {1, 2}, nullptr},
      {"first numbers NUL in the last line, unended", Reader::kFirstNumbers,
       "1\n2\0x"s, {1, 2}, nullptr},
      {"curvino NUL in a middle line", Reader::kCurvino,
       "t\nx\nz\n2\n1 2\0 x\n2 3\n"s, {2, 3}, nullptr},
  };
  const std::string path = test_temp_path("unended.txt").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::binary) << c.text;
    std::string said;
    EXPECT_EQ(read(c.reader, path, said), c.values);
    const std::string warning = "WARNING: The file " + path +
                                " ends inside a line, with no line end after its last value read, \"" +
                                (c.cut ? c.cut : "") + "\" (it may be cut short)\n";
    EXPECT_EQ(lines_with(said, "ends inside a line"), c.cut ? 1u : 0u) << said;
    if (c.cut) {
      EXPECT_NE(said.find(warning), std::string::npos) << said;
    }
  }
  std::filesystem::remove(path);
}

// A line is text however long: CURVINO reads its title, labels and points
// whole as the other readers do; and a UTF-8 byte-order mark before the
// first line is no part of it, in every reader.
TEST(TextLineEnd, LongLinesAndAByteOrderMarkAreReadAsText) {
  const std::string kMark = "\xEF\xBB\xBF";
  const auto padded = [](const std::string& text, std::size_t length) {
    return text + std::string(length - text.size(), ' ');
  };
  struct Row {
    const char* name;
    Reader reader;
    std::string text;
    std::vector<float> values;
    std::vector<float> xs;  // the X values (CURVINO: then the title's length)
  };
  const Row rows[] = {
      {"curvino point line of 150", Reader::kCurvino,
       "t\nx\nz\n4\n" + padded("1 10", 150) + "\n2 20\n3 30\n4 40\n", {10, 20, 30, 40},
       {1, 2, 3, 4, 1}},
      {"curvino point lines of 300", Reader::kCurvino,
       "t\nx\nz\n3\n" + padded("1 10", 300) + "\n" + padded("2 20", 300) + "\n3 30\n",
       {10, 20, 30}, {1, 2, 3, 1}},
      // The title keeps its first 256 bytes; the lines after it are not moved.
      {"curvino title of 300", Reader::kCurvino,
       std::string(300, 'T') + "\nx\nz\n2\n1 10\n2 20\n", {10, 20}, {1, 2, 256}},
      {"curvino mark", Reader::kCurvino, kMark + "t\nx\nz\n2\n1 10\n2 20\n", {10, 20},
       {1, 2, 1}},
      {"columns mark", Reader::kColumns, kMark + "1 10\n2 20\n", {10, 20}, {1, 2}},
      {"image mark", Reader::kImage, kMark + "1 2 3\n4 5 6\n", {1, 2, 3, 4, 5, 6}, {}},
      {"first numbers mark", Reader::kFirstNumbers, kMark + "1 10\n2 20\n", {1, 2}, {}},
      // A line of the text limit exactly is text; a mark before such a
      // line is part of its bytes.
      {"curvino point line of the limit", Reader::kCurvino,
       "t\nx\nz\n2\n" + padded("1 10", kIoTextLineLimit) + "\n2 20\n", {10, 20}, {1, 2, 1}},
      {"first numbers line of the limit", Reader::kFirstNumbers,
       kMark + padded("1 10", kIoTextLineLimit - kMark.size()) + "\n2 20\n", {1, 2}, {}},
  };
  const std::string path = test_temp_path("text_lines.txt").string();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(path, std::ios::binary) << row.text;
    std::string said;
    std::vector<float> xs;
    EXPECT_EQ(read(row.reader, path, said, &xs), row.values) << said;
    EXPECT_EQ(xs, row.xs);
    EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
    EXPECT_EQ(said.find("could not"), std::string::npos) << said;
  }
  std::filesystem::remove(path);
}

// A CURVINO line longer than the text readers take refuses the file in the
// lines that name it and its line, counted as a file not read; nothing is
// read.
TEST(TextLineEnd, ACurvinoLineTooLongIsRefusedNamingIt) {
  const std::string path = test_temp_path("long.cvn").string();
  const std::string long_line(kIoTextLineLimit + 1, '7');
  for (const auto& [text, line] : {std::pair{long_line + "\nx\nz\n1\n1 2\n", 1},
                                   std::pair{"t\nx\nz\n2\n1 2\n" + long_line + "\n", 6}}) {
    SCOPED_TRACE(line);
    std::ofstream(path, std::ios::binary) << text;
    const long before = IO_DBDB.FILES_NOT_READ;
    std::string said;
    EXPECT_EQ(read(Reader::kCurvino, path, said), std::vector<float>{});
    EXPECT_EQ(said, "WARNING: Line " + std::to_string(line) + " of the file \"" + path +
                        "\" is longer than 1048576 bytes:\n"
                        "         this is not a text file that can be read\n");
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, before + 1);
  }
  std::filesystem::remove(path);
}

}  // namespace
