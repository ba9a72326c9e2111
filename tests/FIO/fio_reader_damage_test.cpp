// A damaged image file is named in one line with what its reader found
// wrong, through the keyboard's INPUT DATA under the command stream: the
// reason stands on the line that names the file, no line of the reader's
// own stands before it, and the failure is counted once.  Each reader's
// own test holds its full table of damage; this one runs a row of each
// reader that used to say its reason on a line of its own, on the road a
// script takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bruker_bytes.h"
#include "console_capture.h"
#include "fff_bytes.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

namespace fs = std::filesystem;

void put32(std::string& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, '\0');
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

struct Row {
  const char* format;  // of INPUT DATA
  const char* what;
  std::string bytes;
  std::string reason;  // after "could not be read: "
};

std::vector<Row> rows() {
  std::vector<Row> r;
  {
    // mar345: the block of 64 bytes cut.
    std::string b;
    put32(b, 0, 1234);
    b.resize(40, '\0');
    r.push_back({"NEW MAR CODE", "mar345 header cut", b, "the file ends inside its header"});
    // mar345: 10 overloads, whose table of 128 bytes the file does not hold.
    std::string t;
    put32(t, 0, 1234);
    put32(t, 4, 2);    // pixels a row
    put32(t, 8, 10);   // overloaded pixels
    put32(t, 20, 4);   // pixels in all
    t.resize(4096, '\0');
    r.push_back({"MAR RESEARCH FORMAT", "mar345 overload table cut", t,
                 "the file ends inside the table of overloaded pixels"});
    // The same for an image larger than the arrays: no warning of a part
    // read stands before the refusal.
    put32(t, 4, 20);
    put32(t, 20, 400);
    r.push_back({"NEW MAR CODE", "mar345 larger than the arrays, table cut", t,
                 "the file ends inside the table of overloaded pixels"});
  }
  {
    std::string b = "{\nSIZE1=2;\nSIZE2=2;\n}";
    b.resize(4096, ' ');
    r.push_back({"ADSC DETECTOR FORMAT", "ADSC without HEADER_BYTES", b,
                 "its header gives no size of header (HEADER_BYTES)"});
    std::string cut = std::string(1016, ' ') + "{Image = 1";
    r.push_back({"TAVRO", "TAVRO header cut in a value", cut,
                 "it ends inside a value of its header (it is read in whole blocks of 1024 "
                 "bytes)"});
  }
  r.push_back({"PRINCETON CCD FORMAT", "Princeton header cut", std::string(100, '\0'),
               "the file ends inside its header (100 of 4100 bytes)"});
  {
    // A header of 20 * 20 two-byte pixels, larger than the arrays, and no
    // pixels after it.
    std::string h(4100, '\0');
    h[42] = 20;
    h[656] = 20;
    h[108] = 3;
    h[1446] = 1;
    r.push_back({"PRINCETON CCD FORMAT", "Princeton larger than the arrays, pixels missing", h,
                 "the file is shorter than the image its header describes"});
  }
  r.push_back({"PHOTOMETRICS CCD FORMAT", "Photometrics header cut", std::string(100, '\0'),
               "the file ends inside its header (100 of 172 bytes)"});
  r.push_back({"HAMAMATSU PHOTONICS", "Hamamatsu header cut", std::string(100, '\0'),
               "the file ends inside its header (100 of 128 bytes)"});
  r.push_back({"RIGAKU R-AXIS", "R-AXIS header cut", std::string(1000, '\0'),
               "the file is too short for an R-AXIS header"});
  r.push_back({"DIP-2000 (MAC SCIENCE)", "DIP-2000 shorter than its first rows",
               std::string(5010, '\0'), "the file ends before record 2 of 5000 bytes"});
  r.push_back({"COMPRESSED DIFFRACTION DATA", "CDD without its header",
               "KYT V01.00A X NUMBER =       4; Y NUMBER =       1; DATA (C1) =" +
                   std::string(16, '\0'),
               "it is not a \"Compressed Diffraction Data\" file (it does not begin with "
               "\"CDD V\")"});
  r.push_back({"HUFFMAN", "Huffman stream of no image", std::string(64, 'x'),
               "it holds no Huffman coded image (decoder status "});
  {
    // A frame of 2 columns and 3 rows whose header says 2 rows: the
    // overflow record is looked for inside the third row.
    std::string b = bruker_line("FORMAT", "86") + bruker_line("HDRBLKS", "2") +
                    bruker_line("NOVERFL", "1") + bruker_line("NPIXELB", "2") +
                    bruker_line("NROWS", "2") + bruker_line("NCOLS", "2") + "\x1A";
    b.resize(1024, '\0');
    for (int k = 0; k < 6; ++k) b += std::string{static_cast<char>(10 + k), '\0'};
    b += "   123456      0";
    r.push_back({"BRUKER FORMAT", "Bruker NROWS one short", b,
                 "overflow pixel record 1 of 1 is no pixel value and index: the table is "
                 "damaged, or not where the header's NROWS * NCOLS (2 * 2) puts it"});
  }
  {
    FffBytes k;
    k.text_item("$FFF_START", "KYTRO Data File");
    k.real_array("data_array", 2, 1, {7.0f, 8.0f}, false, 9);
    k.real_array("x_axis", 2, 1, {100.5f, 101.5f});
    k.text_item("$FFF_END", "End of image data");
    r.push_back({"KYTRO STANDARD FORMAT", "KYTRO data array claiming past the end", k.bytes(),
                 "its item \"data_array\" is damaged: it gives 9 records of data, and the "
                 "file ends 4 records after its header"});
  }
  return r;
}

class ReaderDamage : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void TearDown() override {
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    int status = ST_GOOD();
    io_clear_database(status);
    fs::remove_all(dir_);
  }
  fs::path dir_ = test_temp_path("fio_reader_damage");
};

TEST_F(ReaderDamage, TheReasonStandsOnTheLineThatNamesTheFile) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    const std::string file = (dir_ / "damaged.img").string();
    std::ofstream(file, std::ios::binary).write(row.bytes.data(),
                                                static_cast<std::streamsize>(row.bytes.size()));
    FIO_INPUT_STATE = {};
    FIO_TAVRO_STATE = {};
    ConsoleCapture console;
    std::string answers = std::string(row.format) + "\n" + file + "\n";
    for (int k = 0; k < 10; ++k) answers += "\n";
    console.set_input(answers);
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = true;
    const long before = IO_DBDB.FILES_NOT_READ;
    constexpr int kMax = 8;
    std::vector<float> x(kMax, 1.5f), y(kMax, 2.5f), data(kMax * kMax, 3.5f),
        var(kMax * kMax, 4.5f);
    std::string name = "before.kyt", title = "before", xl = "x", yl = "y", zl = "z";
    bool variances = false, defined = true;
    int xn = 5, yn = 6, status = ST_GOOD();
    float xp = 1e-4f, yp = 1e-4f;
    FIO_INPUT(kMax, kMax, name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
              var.data(), title, xl, yl, zl, xp, yp, status);
    IO_DBDB.MACRO_INPUT = IO_DBDB.COMMAND_STREAM = false;
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_FALSE(defined);
    EXPECT_EQ(xn, 5);
    EXPECT_EQ(IO_DBDB.FILES_NOT_READ, before + 1);
    // One line: the file and the reason (the decoder's status ends some).
    const std::string lines = warning_lines(console.output());
    const std::string line = "WARNING: The file " + file + " could not be read: " + row.reason;
    EXPECT_EQ(lines.substr(0, line.size()), line) << console.output();
    EXPECT_EQ(lines.find('\n'), lines.size() - 1) << lines;
  }
}

}  // namespace
