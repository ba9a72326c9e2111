// Gas 2-D detector input, against header and histogram-memory files laid
// out in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// Feeds the gas detector input with a text header file and a binary file of the same name plus
// "hm", and checks the image, the texts and the messages that come back. The captured console
// supplies the answers to the prompts, the header name first, and an Arrays object plays the
// caller whose buffers are filled or left alone. FIO_GAS_STATE carries answers from one read to
// the next as defaults, so it is reset before each fixture test, while the frame test depends on
// it lasting between its reads.
class FioGasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_GAS_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  // Header NAME and NAMEhm holding BINARY.
  std::string files(int bits, int x, int y, int frames, const std::string& binary) {
    const std::string header = "run 12\n-1\nanything\n3\n" + std::to_string(bits) + "\n" +
                               std::to_string(x) + "\n" + std::to_string(y) + "\n" +
                               std::to_string(frames) + "\n";
    write("run.hdr", header);
    write("run.hdrhm", binary);
    return (dir_ / "run.hdr").string();
  }
  std::filesystem::path dir_ = test_temp_path("gas");
};

// Most significant byte first.
void put(std::string& b, std::size_t at, std::uint32_t v, int size) {
  if (b.size() < at + size) b.resize(at + size, '\0');
  for (int k = 0; k < size; ++k) b[at + k] = static_cast<char>((v >> (8 * (size - 1 - k))) & 0xFF);
}

struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  // var takes its length from data, and members are initialised in the order they are declared, so
  // data must stay before var.
  std::vector<float> x, y, data, var;
  std::string name, title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3, ret = -5;
  // Indices count from 1 and rows are xmax apart, not xn: in 4 by 4 arrays holding a 3 by 2 image,
  // at(3, 2) is data[6].
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  void read(bool gui, int& status) {
    FIO_IN_GAS2D(gui, xmax, ymax, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
                 var.data(), title, xl, yl, zl, status);
  }
  // These are the initial values given above, so the two must change together, and an object
  // serves this check for one read only.
  bool untouched() const { return xn == 2 && yn == 3 && title == "old" && data[0] == -7.0f; }
};

// A newline at the end adds no empty last line: "a\nb\n" gives two lines and an empty text none. A
// last line without its newline is kept.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    v.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return v;
}

TEST(FioGasHeader, SectionSearch) {
  const std::string values = "16\n4\n3\n2\n";
  // found is the expected return: 0 for a section with four usable numbers, 1 when the marks are
  // not found and 2 when the marks are there but a number is missing, not an integer or not
  // positive.
  struct Case {
    std::string text;
    int found;
  } cases[] = {
      {"a\nb\nc\nd\n-1\nx\n3\n" + values, 0},            // "-1" on line 5, "3" on line 7
      {"a\nb\nc\nd\n-1\nx\ny\n3\n" + values, 1},         // "3" on line 8 is not
      {"a\nb\nc\nd\n-1\n-1\ny\n3\n" + values, 0},        // unless "-1" stands on line 6
      {"-1   \nx\n3          trailing\n" + values, 1},     // not blank after the "3"
      {"-1   \nx\n3   \n" + values, 0},                   // blanks after the marks
      {" -1\nx\n3\n" + values, 1},                        // indented
      {"-1\nx\n3\n16\n4\nthree\n2\n", 2},                 // not an integer
      {"-1\nx\n3\n16\n0\n3\n2\n", 2},                     // X not positive
      {"-1\nx\n3\n16\n4\n3\n", 2},                        // the frames missing
      {"", 1},
  };
  for (const Case& c : cases) {
    FioGasHeader h;
    EXPECT_EQ(fio_gas_header(lines_of(c.text), h), c.found) << c.text;
    if (c.found == 0) {
      EXPECT_EQ(h.bits, 16);
      EXPECT_EQ(h.x, 4);
      EXPECT_EQ(h.y, 3);
      EXPECT_EQ(h.frames, 2);
    }
  }
}

TEST_F(FioGasTest, SixteenBitsSignAndHeaderRecordDefault) {
  // One 3 x 2 frame of 16 bits, most significant byte first.
  std::string frame;
  // The pixels are 0xFFFF, 100, 200 up to 500. The first one alone shows the sign choice: 65535
  // unsigned, -1 signed.
  for (int k = 0; k < 6; ++k) put(frame, frame.size(), k == 0 ? 0xFFFF : 100 * k, 2);
  struct Case {
    std::string binary, answers;
    float first, second;
  } cases[] = {
      // Exactly 512 + 12 bytes: a header record by default; unsigned.
      {std::string(512, '\x55') + frame, "\n\n\n", 65535.0f, 100.0f},
      // One byte less: no record by default; signed.
      {frame + std::string(511, '\0'), "\n\nYES\n", -1.0f, 100.0f},
  };
  // Empty answers accept the defaults, and the closing YES asks for signed pixels. The default for
  // the header record follows from the file size: 512 + 12 = 524 bytes leave room for one, 523 do
  // not, and then the pixels start at the first byte.
  for (const Case& c : cases) {
    const std::string header = files(16, 3, 2, 1, c.binary);
    ConsoleCapture console(header + "\n" + c.answers);
    Arrays a(4, 4);
    int status = ST_GOOD();
    // Emptied first, so that the check after the read cannot see a position left by earlier code.
    ST_DBPOSITION.position.clear();
    a.read(false, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_EQ(a.ret, 0) << console.output();
    // The header read to its end leaves no error position behind.
    EXPECT_EQ(ST_DBPOSITION.position, "");
    EXPECT_EQ(a.xn, 3);
    EXPECT_EQ(a.yn, 2);
    EXPECT_EQ(a.at(1, 1), c.first);
    EXPECT_EQ(a.at(2, 1), c.second);
    EXPECT_EQ(a.at(3, 2), 500.0f);
    EXPECT_EQ(a.var[0], c.first);
    // Coordinates are pixel centres, so the third column lies at 2.5.
    EXPECT_EQ(a.x[2], 2.5f);
    EXPECT_EQ(a.title, "run.hdr");
    EXPECT_NE(console.output().find("INFO: The file contains one image (frame) of      3 *      2 pixels."),
              std::string::npos)
        << console.output();
    EXPECT_NE(console.output().find("      Each pixel is stored using 16 bits."), std::string::npos);
  }
}

TEST_F(FioGasTest, ThirtyTwoBitFramesFromTheirOffset) {
  // 100 x 100 pixels of 32 bits, 3 frames, no header record: frame f's
  // pixel (i, j) holds f * 1000000 + j * 1000 + i; frame 2 from byte 40001.
  std::string b(3 * 40000, '\0');
  for (int f = 1; f <= 3; ++f)
    for (int j = 1; j <= 100; ++j)
      for (int i = 1; i <= 100; ++i)
        put(b, static_cast<std::size_t>((f - 1) * 40000 + ((j - 1) * 100 + (i - 1)) * 4),
            static_cast<std::uint32_t>(f * 1000000 + j * 1000 + i), 4);
  // Read as signed this pixel would be -1, so it shows that an empty answer leaves the values
  // unsigned.
  put(b, 40000, 0xFFFFFFFFu, 4);  // frame 2, pixel (1, 1)
  const std::string header = files(32, 100, 100, 3, b);
  // The default frame advances by one per call and wraps to 1.
  struct Case {
    // The frame number is the third answer. Only the first case gives a name and a frame; the
    // others answer with empty lines and rely on the remembered file and on the frame going from 2
    // to 3 and then to 1.
    std::string answers;
    int frame;
    float first;
  } cases[] = {
      {header + "\n\n2\n\n\n", 2, 4294967295.0f},
      {"\n\n\n\n\n", 3, 3001001.0f},
      {"\n\n\n\nYES\n", 1, 1001001.0f},
  };
  for (const Case& c : cases) {
    ConsoleCapture console(c.answers);
    Arrays a(100, 100);
    int status = ST_GOOD();
    a.read(false, status);
    ASSERT_EQ(a.ret, 0) << console.output();
    EXPECT_EQ(a.at(1, 1), c.first) << c.frame;
    EXPECT_EQ(a.at(100, 100), static_cast<float>(c.frame * 1000000 + 100100));
    EXPECT_EQ(FIO_GAS_STATE.frame, c.frame);
  }
  // Frame 1 holds no value with its top bit set, so the pixels cannot show the YES of the last
  // case; the remembered state does.
  EXPECT_EQ(FIO_GAS_STATE.is_signed, true);
}

TEST_F(FioGasTest, RefusalsLeaveTheCallerAlone) {
  struct Case {
    const char* what;
    int bits, x, y, frames;
    // An image of 4 * 2 pixels of 16 bits takes 16 bytes, so image 2 needs 32 in all; the 16 + 15
    // given below are one byte short.
    std::size_t binary_bytes;
    std::string answers;
    bool binary;         // the binary file is the one at fault
    std::string reason;  // on the one line that names it
  } cases[] = {
      {"X above the arrays", 16, 5, 2, 1, 20, "", false,
       "its images of 5 * 2 pixels are larger than the program arrays (4 * 4)"},
      {"frame past the file", 16, 4, 2, 2, 16 + 15, "\n2\n\n\n", true,
       "it ends before image 2 (16 bytes from byte 16)"},
      {"unknown bits", 12, 4, 2, 1, 12, "\n\n\n", false,
       "its pixels are of 12 bits, which are not read (16 or 32 are)"},
  };
  for (const Case& c : cases) {
    const std::string header = files(c.bits, c.x, c.y, c.frames, std::string(c.binary_bytes, '\1'));
    ConsoleCapture console(header + "\n" + c.answers);
    Arrays a(4, 4);
    int status = ST_GOOD();
    a.read(false, status);
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_EQ(a.ret, 1) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    // The comparison covers all warning lines, so a second message about the same failure would
    // fail too. The name must be that of the file at fault, with "hm" for the binary one.
    EXPECT_EQ(warning_lines(console.output()), "WARNING: The file " + header +
                                                   (c.binary ? "hm" : "") + " could not be read: " +
                                                   c.reason + "\n")
        << c.what;
  }
  {
    // An indented section: the search runs to the end of the file.
    write("indented", " -1\nx\n3\n16\n4\n2\n1\n");
    // Only the name is supplied, as the header is refused before any further question.
    ConsoleCapture console((dir_ / "indented").string() + "\n");
    Arrays a(4, 4);
    int status = ST_GOOD();
    a.read(false, status);
    EXPECT_EQ(a.ret, 1);
    EXPECT_TRUE(a.untouched());
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + (dir_ / "indented").string() +
                  " could not be read: it ends before its image header section (a line \"-1\" "
                  "and, two lines further, a line \"3\")\n");
  }
  {
    // No header file: asked again until an escape.
    ConsoleCapture console((dir_ / "none").string() + "\n\\\\\n");
    Arrays a(4, 4);
    int status = ST_GOOD();
    a.read(false, status);
    // An escape is reported through status, unlike the refusals above, which leave status good and
    // set ret to 1.
    EXPECT_EQ(status, kStatusUserEscape);
    EXPECT_TRUE(a.untouched());
    EXPECT_NE(console.output().find("         (You can enter user escape (\\\\) to exit this command.)"),
              std::string::npos)
        << console.output();
  }
}

}  // namespace
