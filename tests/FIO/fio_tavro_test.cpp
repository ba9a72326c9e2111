// TAVRO input and output and ADSC input, against headers laid out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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

// The readers and the writer keep state between calls, such as the image number proposed at the
// next question. Both states are cleared for each test so that the prompts do not depend on test
// order.
class FioTavroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_TAVRO_STATE = {};
    FIO_TAVRO_OUT_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The unnamed stream is destroyed at the end of this statement, so the file is complete and
    // closed before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
    return path;
  }
  std::filesystem::path dir_ = test_temp_path("tavro");
};

// A missing file gives an empty string, so callers compare the size before they look at bytes.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(std::string& b, std::uint32_t v, int size, bool big = false) {
  // 777 is 0x0309: with the low byte first it is stored as 09 03, with big set as 03 09.
  for (int k = 0; k < size; ++k)
    b.push_back(static_cast<char>((v >> (8 * (big ? size - 1 - k : k))) & 0xFF));
}
void put_real(std::string& b, float v) {
  std::uint32_t u;
  // The bits are copied and sent through put, so the file has the low byte first whatever the
  // machine.
  std::memcpy(&u, &v, 4);
  put(b, u, 4);
}

// Holds the arguments of a reader, filled with marks that no test file contains, so that a refused
// file can be shown to have changed nothing.
struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(xmax), y(ymax), data(static_cast<std::size_t>(xmax) * ymax, -7.0f),
        var(data.size(), -3.0f) {}
  int xmax, ymax;
  // The order matters: members are built as declared, and var takes its length from data.
  std::vector<float> x, y, data, var;
  std::string title = "old", xl = "old", yl = "old", zl = "old";
  bool variances = true;
  int xn = 2, yn = 3, ret = -5, status = ST_GOOD();
  float xp = 9.0f, yp = 9.0f, overload = 5.0f;
  // Pixels are counted from 1 and rows are xmax apart, even if the image read is narrower.
  float at(int i, int j) const { return data[static_cast<std::size_t>(j - 1) * xmax + (i - 1)]; }
  // ret and status are left out of the comparison because a refusal does set ret.
  bool untouched() const {
    for (float v : data)
      if (v != -7.0f) return false;
    return xn == 2 && yn == 3 && title == "old" && xl == "old" && overload == 5.0f;
  }
  void tavro(bool gui, std::string name) {
    FIO_IN_TAVRO(gui, xmax, ymax, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
                 var.data(), title, xl, yl, zl, xp, yp, overload, status);
  }
  void adsc(std::string name) {
    FIO_IN_ADSC(true, xmax, ymax, variances, name, ret, xn, yn, x.data(), y.data(), data.data(),
                var.data(), title, xl, yl, zl, xp, yp, overload, status);
  }
};

// A header "{" ENTRIES "}" and a line feed, padded to PAD bytes when
// shorter (the padding before the "}").
std::string header(const std::string& entries, std::size_t pad = 0) {
  std::string h = "{\n" + entries;
  // With pad 1024 the "}" falls at offset 1022 and the line feed at 1023, so pixels appended
  // afterwards start at 1024. A header that is already longer is not cut.
  if (h.size() + 2 < pad) h.resize(pad - 2, ' ');
  return h + "}\n";
}

// ------------------------------------------------------------ TAVRO output

TEST_F(FioTavroTest, WrittenFileLayoutAndReadBack) {
  // The image is wider than the region, so a writer that ignored the array width would go wrong
  // from the second row on.
  const int xmax = 120, ymax = 50;
  std::vector<float> image(static_cast<std::size_t>(xmax) * ymax);
  for (std::size_t k = 0; k < image.size(); ++k) image[k] = 0.25f * static_cast<float>(k);
  const std::string path = (dir_ / "out.tdf").string();
  // The keyboard path is used for writing: the name is typed and not passed.
  ConsoleCapture console(path + "\n");
  int ret = -1, status = ST_GOOD();
  // Columns 11 to 110 of every row.
  FIO_OUT_TAVRO(false, "", xmax, ymax, 11, 1, 110, 50, image.data(), ret, status);
  ASSERT_EQ(ret, 0) << console.output();
  const std::string bytes = slurp(path);
  // One header block and then 100 * 50 reals of 4 bytes: 1024 + 20000 = 21024.
  ASSERT_EQ(bytes.size(), 1024u + 4 * 100 * 50);
  EXPECT_EQ(bytes.substr(0, 2), "{\n");
  EXPECT_EQ(bytes[1022], '}');
  EXPECT_EQ(bytes[1023], '\n');
  const std::string head = bytes.substr(0, 1024);
  EXPECT_NE(head.find("HeaderID = EH:000001:000000:000000;\n"), std::string::npos);
  EXPECT_NE(head.find("Image = 1;\n"), std::string::npos);
  EXPECT_NE(head.find("ByteOrder = LowByteFirst;\n"), std::string::npos);
  EXPECT_NE(head.find("DataType = FLOAT;\n"), std::string::npos);
  EXPECT_NE(head.find("Dim_1 = 100;\n"), std::string::npos);
  EXPECT_NE(head.find("Dim_2 = 50;\n"), std::string::npos);
  float first = 0;
  std::memcpy(&first, bytes.data() + 1024, 4);
  EXPECT_EQ(first, image[10]);  // column 11 of row 1

  Arrays a(100, 50);
  // The graphical path takes the name from the argument, so no answer is needed.
  a.tavro(true, path);
  ASSERT_EQ(a.ret, 0);
  EXPECT_EQ(a.xn, 100);
  EXPECT_EQ(a.yn, 50);
  for (int j = 1; j <= 50; j += 7)
    for (int i = 1; i <= 100; i += 9)
      EXPECT_EQ(a.at(i, j), image[static_cast<std::size_t>(j - 1) * xmax + (i + 9)]);
  // The title is the file name without its directory.
  EXPECT_EQ(a.title, "out.tdf");
  EXPECT_EQ(a.xl, "Columns");
  EXPECT_EQ(a.zl, "Intensity");
  EXPECT_EQ(a.overload, 1.7e38f);
}

// Bytes 0 and 1 hold the opening brace and its line feed, and the last two are kept for the
// closing pair, which leaves 1020 for entries.
TEST_F(FioTavroTest, HeaderBuilderRefusesAnEntryPastItsEnd) {
  int ret = 0, status = ST_GOOD();
  FIO_OPEN_TAVROHEADER(0, ret);
  // 10 entries of 100 bytes fit in bytes 2 to 1021; the eleventh not.
  const std::string value(91, 'v');
  // "Key0 = ", 91 letters, ";" and a line feed make 100 bytes, so ten entries move fill from 2 to
  // 1002.
  for (int k = 0; k < 10; ++k) FIO_ADD_TAVROSTRING(0, "Key" + std::to_string(k), value, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(FIO_TAVRO_OUT_STATE.fill, 1002);
  FIO_ADD_TAVROSTRING(0, "Key", value, status);
  EXPECT_EQ(status, kFioBase + 34);
  // A refused entry writes nothing, not even a part, so the header stays well formed.
  EXPECT_EQ(FIO_TAVRO_OUT_STATE.fill, 1002);
  // Cleared so that the next code can only come from the blank keyword.
  status = ST_GOOD();
  FIO_ADD_TAVROINTEGER(0, "  ", 5, status);
  EXPECT_EQ(status, kFioBase + 33);
}

// ------------------------------------------------------------ TAVRO input

// Little 3 x 2 images of each data type.
TEST_F(FioTavroTest, DataTypesAndOverloads) {
  // Each raw pattern has a value that a wrong size, sign or byte order would change, such as
  // 0xFFFE, which is 65534 unsigned and -2 signed. The overload belongs to the data type and not
  // to the data. For UnsignedLong value and overload are equal, since 4294967295 rounds to
  // 4294967296 in a float.
  struct Case {
    const char* type;
    int size;
    bool big;
    std::uint32_t raw;
    float value, overload;
  } cases[] = {
      {"unsignedbyte", 1, false, 0xFF, 255.0f, 256.0f},
      {"UnsignedShort", 2, true, 0xFFFE, 65534.0f, 65535.0f},
      {"SIGNEDSHORT", 2, false, 0xFFFE, -2.0f, 32767.0f},
      {"UnsignedLong", 4, false, 0xFFFFFFFFu, 4294967295.0f, 4294967296.0f},
      {"SignedInteger", 4, true, 0xFFFFFFFFu, -1.0f, 2147483648.0f},
      {"FLOATVALUE", 4, false, 0x3FC00000u, 1.5f, 1.7e38f},
  };
  for (const Case& c : cases) {
    // Keywords, type names and byte orders appear in mixed case, as the reader must match them
    // without regard to it.
    std::string b = header(std::string("image = 1;\ndim_1 = 3;\nDIM_2 = 2;\nByteOrder = ") +
                               (c.big ? "HighByteFirst" : "lowbytefirst") + ";\nDataType = " +
                               c.type + ";\nCompression = none;\n",
                           1024);
    for (int k = 0; k < 6; ++k) put(b, c.raw, c.size, c.big);
    ConsoleCapture console;
    Arrays a(3, 2);
    a.tavro(true, write("t.tdf", b));
    ASSERT_EQ(a.ret, 0) << c.type << console.output();
    // The last pixel is checked, so the whole image has to be there and in the right pixel size.
    EXPECT_EQ(a.at(3, 2), c.value) << c.type;
    EXPECT_EQ(a.overload, c.overload) << c.type;
  }
}

TEST_F(FioTavroTest, RefusedHeaders) {
  // A complete set of sizes for a 2 by 2 image; each case adds or leaves out one thing, so there
  // is one reason to refuse it.
  const std::string dims = "Image = 1;\nDim_1 = 2;\nDim_2 = 2;\n";
  struct Case {
    const char* what;
    std::string entries;
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"compression", dims + "DataType = FLOAT;\nCompression = byte_offset;\n",
       "its image data are compressed (Compression = byte_offset), which is not read"},
      {"data type", dims + "DataType = complex;\n",
       "its pixels are of DataType complex, which is not read"},
      {"no data type", dims, "its image 1 gives no data type that is read"},
      {"no image, no size", "Dim_1 = 2;\nDim_2 = 2;\nDataType = FLOAT;\n",
       "it holds no image number 1 (the last section found is image -1, and it gives no Size to "
       "pass over its data)"},
      {"no dimensions", "Image = 1;\nDataType = FLOAT;\n",
       "its header gives no image size (Dim_1 = -1, Dim_2 = -1)"},
      {"data past the end", "Image = 1;\nDim_1 = 200;\nDim_2 = 200;\nDataType = FLOAT;\n",
       "the file is shorter than the image its header describes"},
      // A value that does not convert is said only of an image read.
      {"a value that does not convert, and data past the end",
       "Image = 1;\nHeaderID = EH:x;\nDim_1 = 200;\nDim_2 = 200;\nDataType = FLOAT;\n",
       "the file is shorter than the image its header describes"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    // 16 bytes are just enough for 2 by 2 reals, so the first cases are refused for their header
    // and not for missing data. An image of 200 by 200 needs 160000 and runs past the end.
    std::string b = header(c.entries, 1024) + std::string(16, '\0');
    Arrays a(4, 4);
    a.tavro(true, write("bad.tdf", b));
    EXPECT_EQ(a.ret, 5) << c.what;
    // A file that cannot be read is told by ret 5 and a warning; status stays good so that the
    // caller can go on.
    EXPECT_EQ(a.status, ST_GOOD()) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    // The whole set of warning lines is compared, so a second message about the same file would
    // fail.
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + (dir_ / "bad.tdf").string() + " could not be read: " +
                  c.reason + "\n")
        << c.what;
    // A refusal must close the input, or the next file could not be opened.
    EXPECT_FALSE(FIO_STREAMS.in_open) << c.what;
  }
}

TEST_F(FioTavroTest, ShortFilesCannotBeRead) {
  const std::string full = header("Image = 1;\nDim_1 = 1;\nDim_2 = 1;\nDataType = FLOAT;\n", 1024);
  // Bytes after the last whole block are not looked at. The first case has 1002 bytes and so no
  // block at all. In the last, 1016 blanks and "{Image =" fill the block of 1024, and the "1" that
  // follows is outside it, so the value never ends.
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"under one block", full.substr(0, 1000) + "}\n",
       "no start of a header (\"{\") is found in it (it is read in whole blocks of 1024 bytes)"},
      {"no brace at all", std::string(2048, 'x'),
       "no start of a header (\"{\") is found in it (it is read in whole blocks of 1024 bytes)"},
      {"cut in a keyword", std::string(1020, ' ') + "{Ima",
       "it ends inside a keyword of its header (it is read in whole blocks of 1024 bytes)"},
      {"cut in a value", std::string(1016, ' ') + "{Image = 1",
       "it ends inside a value of its header (it is read in whole blocks of 1024 bytes)"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(4, 4);
    a.tavro(true, write("short.tdf", c.bytes));
    EXPECT_EQ(a.ret, 5) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + (dir_ / "short.tdf").string() + " could not be read: " +
                  c.reason + "\n")
        << c.what;
  }
}

TEST_F(FioTavroTest, SectionsChosenByImageNumber) {
  // Section 1: 2 x 1 bytes 0x7B ("{") as data, with a Size; section 2
  // after it.  The search steps over the data block.
  std::string b = header("Image = 1;\nSize = 2;\nDim_1 = 2;\nDim_2 = 1;\nDataType = UnsignedByte;\n");
  // These data look like the start of a header. Without the step of Size = 2 bytes the search
  // would take the first "{" for section 2.
  b += "{{";
  b += header("Image = 2;\nDim_1 = 1;\nDim_2 = 1;\nDataType = UnsignedShort;\nTitle = Second!x;\n");
  put(b, 777, 2);
  // Without the padding the file would be shorter than one block, and no header would be found in
  // it.
  b.resize(4096, '\0');  // whole blocks to read
  const std::string path = write("two.tdf", b);
  // The first reading gets the path and 2; the second gets the path and an empty line, which
  // accepts the proposed number.
  ConsoleCapture console(path + "\n2\n" + path + "\n\n");
  Arrays a(4, 4);
  a.tavro(false, "");
  ASSERT_EQ(a.ret, 0) << console.output();
  EXPECT_EQ(a.at(1, 1), 777.0f);
  // The value of Title ends at the "!", so the "x" is not part of it.
  EXPECT_EQ(a.title, "Second");
  EXPECT_NE(console.output().find("INFO: \"Image\" number        1 has been found, continuing search ..."),
            std::string::npos);
  // The image number asked is proposed next time.
  Arrays again(4, 4);
  again.tavro(false, "");
  EXPECT_EQ(again.ret, 0);
  EXPECT_NE(console.output().find("IMAGE NUMBER (Range: 1 to 99999) [2]"), std::string::npos);

  // Image 2 in a file whose sections carry no Size: the search ends at the
  // first header.
  std::string no_size = header("Image = 1;\nDim_1 = 1;\nDim_2 = 1;\nDataType = FLOAT;\n", 1024);
  // The pixel is there, so the search stops for want of a Size and not because the file is short.
  put_real(no_size, 1.0f);
  const std::string p2 = write("nosize.tdf", no_size);
  ConsoleCapture console2(p2 + "\n2\n");
  Arrays c(4, 4);
  c.tavro(false, "");
  EXPECT_EQ(c.ret, 5);
  EXPECT_TRUE(c.untouched());
  EXPECT_EQ(warning_lines(console2.output()),
            "WARNING: The file " + p2 + " could not be read: it holds no image number 2 (the "
            "last section found is image 1, and it gives no Size to pass over its data)\n")
      << console2.output();
}

// With a graphical call no image number is asked, so a file whose sole section is number 7 is read
// as it is.
TEST_F(FioTavroTest, GraphicalInputTakesTheFirstNumberedSection) {
  std::string b = header("Image = 7;\nDim_1 = 1;\nDim_2 = 1;\nDataType = SignedShort;\n", 1024);
  put(b, 0xFFFF, 2);
  const std::string path = write("seven.tdf", b);
  // These answers are for the second reading; the first has its name from the argument.
  ConsoleCapture console(path + "\n\n");
  Arrays a(2, 2);
  a.tavro(true, path);
  ASSERT_EQ(a.ret, 0) << console.output();
  EXPECT_EQ(a.at(1, 1), -1.0f);
  // The number found is proposed at the next keyboard reading.
  Arrays k(2, 2);
  k.tavro(false, "");
  EXPECT_EQ(k.ret, 0);
  EXPECT_NE(console.output().find("IMAGE NUMBER (Range: 1 to 99999) [7]"), std::string::npos);
}

TEST_F(FioTavroTest, KeywordSyntax) {
  // Keywords in any case, a tab making a keyword unknown, a long title
  // cut to 80 characters, "}" inside a value, bytes above 0x7F skipped
  // before a keyword, clipping to the arrays.
  const std::string title(100, 'T');
  // The tab makes "Dim_1" an unknown keyword, so the width is the 5 given after it and not 999. In
  // the literal the escape \x90 ends before the "i", which is no hexadecimal digit.
  std::string b = header("\x80\x90image = 1;\nDim_1\t= 999;\ndim_1 = 5;\nDIM_2 = 3;\n"
                         "datatype = float;\nTitle = " + title + ";\nHeaderID = EH:x}y;\n",
                         1024);
  // 5 by 3 reals: each pixel holds its place in the file, counted from 0.
  for (int k = 0; k < 15; ++k) put_real(b, static_cast<float>(k));
  ConsoleCapture console;
  Arrays a(4, 2);
  a.tavro(true, write("syntax.tdf", b));
  ASSERT_EQ(a.ret, 0) << console.output();
  // The 5 by 3 image is cut to the 4 by 2 arrays, and xn and yn give what was stored.
  EXPECT_EQ(a.xn, 4);
  EXPECT_EQ(a.yn, 2);
  EXPECT_EQ(a.at(1, 2), 5.0f);  // the row stride stays 5
  EXPECT_EQ(a.title, title.substr(0, 80));
  // HeaderID has a faulty value, but that is a warning and the image is still read. The keyword is
  // shown in capitals, the value as it stands, and its "}" did not close the header.
  EXPECT_NE(console.output().find("WARNING: Problem of converting key value\n"
                                  "         Keyword = HEADERID\n"
                                  "         Value   = EH:x}y"),
            std::string::npos);
  // Clipping to the arrays is silent: no warning about the image is given.
  EXPECT_EQ(console.output().find("WARNING: The image"), std::string::npos);
}

// ------------------------------------------------------------ ADSC input

std::string adsc(const std::string& entries, int header_bytes) {
  std::string h = "{\nHEADER_BYTES=" + std::to_string(header_bytes) + ";\n" + entries + "}\f";
  // Blanks fill the header up to the size it states, so pixels appended afterwards start at
  // HEADER_BYTES.
  h.resize(static_cast<std::size_t>(header_bytes), ' ');
  return h;
}

TEST_F(FioTavroTest, AdscFiles) {
  // 80 x 60 little-endian pixels after a 4608-byte header.
  std::string b = adsc("DIM=2;\nBYTE_ORDER=little_endian;\nTYPE=unsigned_short;\nSIZE1=80;\n"
                       "SIZE2=60;\nPIXEL_SIZE=0.1;\n",
                       4608);
  // The second pixel is 65535 to cover the full unsigned range; the others hold their index, so
  // the first of row 2 is 80 and the last 4799. Header and data take 4608 + 9600 = 14208 bytes,
  // which is no whole number of 4096-byte blocks, so the pixels must be read to the end beyond the
  // last whole block.
  for (int k = 0; k < 80 * 60; ++k) put(b, static_cast<std::uint32_t>(k == 1 ? 65535 : k), 2);
  ConsoleCapture console;
  Arrays a(80, 60);
  const std::string path = write("q4.img", b);
  a.adsc(path);
  ASSERT_EQ(a.ret, 0) << console.output();
  EXPECT_EQ(a.xn, 80);
  EXPECT_EQ(a.yn, 60);
  EXPECT_EQ(a.at(2, 1), 65535.0f);
  EXPECT_EQ(a.at(1, 2), 80.0f);
  EXPECT_EQ(a.at(80, 60), 4799.0f);
  EXPECT_EQ(a.overload, 65535.0f);
  EXPECT_EQ(a.title, "q4.img");

  // HEADER_BYTES 512 (the file still a whole block), big_endian, keywords
  // and values in any case.
  std::string big = adsc("Size1=2;\nsize2=2;\nbyte_order=BIG_ENDIAN;\ntype=Unsigned_Short;\n", 512);
  // The byte order shows in 258: its bytes 01 02 would give 513 if read with the low byte first.
  for (std::uint32_t v : {1u, 258u, 3u, 4u}) put(big, v, 2, true);
  // The header is searched in blocks of 4096 bytes, so this small file is filled up to one.
  big.resize(4096, '\0');
  Arrays b2(2, 2);
  b2.adsc(write("big.img", big));
  ASSERT_EQ(b2.ret, 0);
  EXPECT_EQ(b2.at(1, 1), 1.0f);
  EXPECT_EQ(b2.at(2, 1), 258.0f);
}

// A header whose image is of more or fewer than two dimensions, or of
// pixels other than unsigned_short, is refused on one line that names the
// file and the reason (the file named nowhere else); nothing is read.
TEST_F(FioTavroTest, AdscDimensionOrTypeRefusedOnOneLineNamingTheFile) {
  const std::string sizes = "SIZE1=2;\nSIZE2=2;\n";
  const struct {
    std::string entry;
    std::string reason;
  } rows[] = {
      {"DIM=3;\n", "its header gives DIM = 3, where only 2-dimensional images are read"},
      {"DIM=1;\n", "its header gives DIM = 1, where only 2-dimensional images are read"},
      {"TYPE=float;\n", "its pixels are of TYPE float, where only unsigned_short is read"},
      {"TYPE=signed_short;\n",
       "its pixels are of TYPE signed_short, where only unsigned_short is read"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.entry);
    ConsoleCapture console;
    Arrays a(4, 4);
    // The eight letters are the full data of 2 by 2 pixels of two bytes, so the refusal rests on
    // the header entry alone.
    const std::string path = write("refused.img", adsc(row.entry + sizes, 4096) + "abcdefgh");
    a.adsc(path);
    EXPECT_TRUE(a.untouched());
    const std::string out = console.output();
    EXPECT_NE(out.find("WARNING: The file " + path + " could not be read: " + row.reason + "\n"),
              std::string::npos)
        << out;
    // First and last occurrence are the same, so the path is printed once.
    EXPECT_EQ(out.find(path), out.rfind(path)) << out;
    EXPECT_FALSE(FIO_STREAMS.in_open);
  }
}

TEST_F(FioTavroTest, AdscRefusals) {
  const std::string sizes = "SIZE1=2;\nSIZE2=2;\n";
  struct Case {
    const char* what;
    std::string bytes;
    // Unlike the TAVRO reader, this one tells the causes apart: 5 for a type or header start it
    // cannot use, 6 for HEADER_BYTES, 7 for the sizes, 8 for DIM and 9 for data that run out.
    int ret;
    // The count of 38 is 19 bytes up to the end of the HEADER_BYTES line, 18 for the two sizes and
    // 1 for the "}". The brace is thus at offset 37, and data said to start there would still
    // overlap the header.
    const char* reason;  // on the one line that names the file
  } cases[] = {
      {"dim 3", adsc("DIM=3;\n" + sizes, 4096), 8,
       "its header gives DIM = 3, where only 2-dimensional images are read"},
      {"no header bytes", std::string("{\n" + sizes + "}").append(4096, ' '), 6,
       "its header gives no size of header (HEADER_BYTES)"},
      {"no size1", adsc("SIZE2=2;\n", 4096), 7, "its header gives no image size (SIZE1 and SIZE2)"},
      // Data that would start inside the header: its text read as pixels.
      {"header bytes 0", std::string("{\nHEADER_BYTES= 0;\n" + sizes + "}").append(4096, ' '), 6,
       "its header puts the image data inside the header (HEADER_BYTES = 0, "
       "but the header takes 38 bytes)"},
      {"header bytes at the brace",
       std::string("{\nHEADER_BYTES=37;\n" + sizes + "}").append(4096, ' '), 6,
       "its header puts the image data inside the header (HEADER_BYTES = 37, but the header "
       "takes 38 bytes)"},
      {"type", adsc("TYPE=float;\n" + sizes, 4096), 5,
       "its pixels are of TYPE float, where only unsigned_short is read"},
      {"data past the end", adsc(sizes, 4096) + "ab", 9,
       "the file is shorter than the image its header describes"},
      {"a byte order unknown, and data past the end",
       adsc("BYTE_ORDER=middle;\n" + sizes, 4096) + "ab", 9,
       "the file is shorter than the image its header describes"},
      {"shorter than a block", adsc(sizes, 100) + std::string(8, '\0'), 5,
       "no start of a header (\"{\") is found in it (it is read in whole blocks of 4096 bytes)"},
  };
  for (const Case& c : cases) {
    ConsoleCapture console;
    Arrays a(4, 4);
    a.adsc(write("bad.img", c.bytes));
    EXPECT_EQ(a.ret, c.ret) << c.what;
    EXPECT_TRUE(a.untouched()) << c.what;
    // The case with an unknown byte order and short data expects one line as well: the byte order
    // is not mentioned when the image is not read.
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + (dir_ / "bad.img").string() + " could not be read: " +
                  c.reason + "\n")
        << c.what;
    EXPECT_FALSE(FIO_STREAMS.in_open) << c.what;
  }
}

}  // namespace
