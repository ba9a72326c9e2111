// The title of data read through the keyboard input menu and the graphical
// input of a given file, for every reader that reads a file: a file of each
// format in a folder whose path is longer than a title, read back as a user
// would.  Readers that name the data by
// their file give the file's own name (a folder pushing it out of the 80
// characters of the title would leave nothing to tell images apart);
// readers whose file or format gives a title keep that one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "bruker_bytes.h"
#include "console_capture.h"
#include "fio.h"
#include "pck_encoder.h"
#include "temp_file.h"
#include "tiff_bytes.h"

namespace {

namespace fs = std::filesystem;

// Little-endian (or big-endian) value of SIZE bytes at AT, the buffer grown
// as needed.
void put(std::string& b, std::size_t at, std::uint32_t v, int size, bool big = false) {
  if (b.size() < at + size) b.resize(at + size, '\0');
  for (int k = 0; k < size; ++k)
    b[at + k] = static_cast<char>((v >> (8 * (big ? size - 1 - k : k))) & 0xFF);
}
void put_real(std::string& b, std::size_t at, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  put(b, at, u, 4);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// A mar345 image of 2 x 2 pixels, least significant byte first.
std::string mar345() {
  std::string b(4096, ' ');
  for (int i = 0; i < 64; ++i) b[static_cast<std::size_t>(i)] = '\0';
  put(b, 0, 1234, 4);
  put(b, 4, 2, 4);
  put(b, 20, 4, 4);
  put(b, 24, 150, 4);
  put(b, 28, 150, 4);
  put(b, 32, 1541800, 4);
  put(b, 36, 250500, 4);
  std::string line = "END OF HEADER";
  line.resize(64, ' ');
  b.replace(64, 64, line);
  return b + pck_encode({1, 2, 3, 4}, 2, 2);
}

// An old MAR image: a header record of 2 x 1200 bytes with the scan's date,
// one row of 1200 two-byte pixels.
constexpr const char* kMarDate = "14-DEC-2026 10:20:30.00 ";
std::string old_mar() {
  std::string b(2 * 1200, '\0');
  put(b, 0, 1200, 4);
  put(b, 4, 1, 4);
  put_real(b, 76, 0.9f);
  put_real(b, 80, 180.25f);
  put_real(b, 84, 1.0f);
  put_real(b, 88, 2.0f);
  b.replace(100, 24, kMarDate);
  b.resize(b.size() + 2 * 1200, '\x01');
  return b;
}

// A TAVRO section of 2 x 2 two-byte values after its 1024-byte header.
std::string tavro(const std::string& entries) {
  std::string b = "{\n" + entries;
  b.resize(1022, ' ');
  b += "}\n";
  for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
  return b;
}

// The program's arrays and descriptor as the keyboard interpreter hands them
// to the input menu.
struct Program {
  Program(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(static_cast<std::size_t>(xmax)),
        y(static_cast<std::size_t>(ymax)),
        data(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax)), var(data.size()) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  std::string file_name = "earlier.kyt", title = "Title before the input", xl, yl, zl;
  bool variances = false, defined = false;
  int xn = 1, yn = 1;
  float xp = 1e-4f, yp = 1e-4f;
  void input(int& status) {
    FIO_INPUT(xmax, ymax, file_name, variances, defined, xn, yn, x.data(), y.data(), data.data(),
              var.data(), title, xl, yl, zl, xp, yp, status);
  }
};

// The saved answers and state of the input menus and of every reader: each
// case starts as a new run would.
void reset_readers() {
  FIO_INPUT_STATE = {};
  FIO_GUI_INPUT_STATE = {};
  FIO_OVERRIDE_STATE = {};
  FIO_BINARY_IN_STATE = {};
  FIO_BINARY_OUT_STATE = {};
  FIO_BSL_STATE = {};
  FIO_CCD_STATE = {};
  FIO_CDD_STATE = {};
  FIO_FREEFORMAT_STATE = {};
  FIO_2DASCII_STATE = {};
  FIO_CURVINO_STATE = {};
  FIO_GAS_STATE = {};
  FIO_HUFFMAN_STATE = {};
  FIO_DIP2000_STATE = {};
  FIO_KYTRO_STATE = {};
  FIO_PDS_STATE = {};
  FIO_TAVRO_STATE = {};
  FIO_TAVRO_OUT_STATE = {};
  FIO_IQ_STATE = {};
  FIO_UNKNOWN_STATE = {};
  FIO_ZOLV_STATE = {};
  int status = ST_GOOD();
  io_clear_database(status);
}

// A folder of more than 100 characters under TOP: the whole path of a file
// in it is longer than a title.
fs::path long_folder(const fs::path& top) {
  return top / ("a_folder_whose_name_alone_is_longer_than_most_folder_names_" +
                std::string(50, 'f'));
}

// One format of the input menus.  MAKE writes the file(s) for the file named
// NAME in the long folder (given whole) and returns the answers to the
// keyboard menu after the format's name; TITLE is the title the data must
// have.  GUI_FORMAT is the graphical input's name of the format where it
// reads a given file without a question (nullptr: not offered so);
// GUI_TITLE the title there when it differs: the graphical input titles
// the data with the file's name before a reader that sets no title runs.
struct Case {
  using Make = std::function<std::string(const std::string& path)>;
  Case(const char* format, std::string name, Make make, std::string title,
       const char* gui_format = nullptr, std::string gui_title = "", int xmax = 4, int ymax = 4)
      : format(format), name(std::move(name)), make(std::move(make)), title(std::move(title)),
        gui_format(gui_format), gui_title(std::move(gui_title)), xmax(xmax), ymax(ymax) {}
  const char* format;
  std::string name;
  Make make;
  std::string title;
  const char* gui_format;
  std::string gui_title;
  int xmax, ymax;
};

const std::vector<float> kImage = {1.0f, 2.0f, 3.0f, 4.0f};
const std::vector<float> kAxis = {0.5f, 1.5f};

std::vector<Case> reader_cases() {
  const std::vector<float>& image = kImage;
  const std::vector<float>& axis = kAxis;
  return {
      // Titled by the file's name.
      {"1-D ASCII FREE FORMAT", "scan_0001.txt",
       [](const std::string& path) {
         std::ofstream(path) << "1.0 5\n2.0 6\n3.0 7\n";
         return path + "\n\n0\n0\n0\n1\n2\n";
       },
       "scan_0001.txt"},
      {"2-D ASCII FREE FORMAT", "plate_0002.txt",
       [](const std::string& path) {
         std::ofstream(path) << "1 2\n3 4\n";
         return path + "\n2\n2\n0\n";
       },
       "plate_0002.txt"},
      {"ADSC DETECTOR FORMAT", "frame_0003.img",
       [](const std::string& path) {
         std::string b = "{\nHEADER_BYTES=512;\nDIM=2;\nBYTE_ORDER=little_endian;\n"
                         "TYPE=unsigned_short;\nSIZE1=2;\nSIZE2=2;\n}\f";
         b.resize(512, ' ');
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         b.resize(4096, '\0');
         write_bytes(path, b);
         return path + "\n";
       },
       "frame_0003.img", "ADSC"},
      {"BINARY (UNFORMATTED)", "raw_0004.bin",
       [&](const std::string& path) {
         // The program's writer, with its header file giving the layout.
         ConsoleCapture console(path + "\n\n\n\n\n\n");
         int ret = -1, status = ST_GOOD();
         FIO_OUT_BINARY(false, "", 2, 2, 1, 1, 2, 2, image.data(), "written", "", "", "", 1e-4f,
                        1e-4f, true, 4, ret, status);
         EXPECT_EQ(ret, 0) << console.output();
         return path + "\n\n\n\n\n\n";
       },
       "raw_0004.bin"},
      {"BSL FORMAT", "A01000.BSL",
       [&](const std::string& path) {
         ConsoleCapture console(path + "\n");
         int ret = -1, status = ST_GOOD();
         FIO_OUT_BSL(false, "", 2, 2, 1, 1, 2, 2, image.data(), "written", ret, status);
         EXPECT_EQ(ret, 0) << console.output();
         return path + "\n1\n1\n";
       },
       "A01001.BSL"},  // the data file the header names
      {"COMPRESSED DIFFRACTION DATA", "pattern_0005.cdd",
       [&](const std::string& path) {
         ConsoleCapture console(path + "\n");
         int status = ST_GOOD();
         FIO_OUT_CDD("", 2, 2, 1, 1, 2, 2, image.data(), "written", status);
         return path + "\n";
       },
       "pattern_0005.cdd"},
      {"DIP-2000 (MAC SCIENCE)", "plate_0006.ipf",
       [](const std::string& path) {
         write_bytes(path, std::string(3 * 5000 + 8, '\0'));
         return path + "\nNO\n";
       },
       "plate_0006.ipf"},
      {"TAVRO", "section_0007.tdf",
       [](const std::string& path) {
         write_bytes(path, tavro("Image = 1;\nDim_1 = 2;\nDim_2 = 2;\nDataType = SignedShort;\n"));
         return path + "\n1\n";
       },
       "section_0007.tdf", "TAVRO"},
      {"FUJI BAS-2000", "plate_0008.inf",
       [](const std::string& path) {
         write_bytes(path.substr(0, path.size() - 4) + ".img", std::string(4, '\x80'));
         std::ofstream(path) << "BAS2000\nplate name\nIP-25\n100\n100\n8\n2\n2\n4000\n4\nextra\n";
         return path + "\n";
       },
       "plate_0008.inf", "FUJI BAS-2000"},
      {"GAS 2-D DETECTOR (TOLM)", "run_0009",
       [](const std::string& path) {
         std::ofstream(path) << "run 9\n-1\nanything\n3\n16\n2\n2\n1\n";
         write_bytes(path + "hm", std::string(512 + 8, '\x01'));
         return path + "\n\n\n\n";
       },
       "run_0009", "GAS 2-D DETECTOR (TOLM)"},
      {"HAMAMATSU PHOTONICS", "ccd_0010.img",
       [](const std::string& path) {
         std::string b = "IM";
         put(b, 4, 2, 2);
         put(b, 6, 2, 2);
         put(b, 12, 2, 2);
         b.resize(64, '\0');
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         b.resize(128, '\0');
         write_bytes(path, b);
         return path + "\n";
       },
       "ccd_0010.img", "HAMAMATSU PHOTONICS"},
      {"HUFFMAN", "coded_0011.huf",
       [&](const std::string& path) {
         ConsoleCapture console(path + "\n3\n0\n");
         int ret = -1, status = ST_GOOD();
         FIO_OUT_HUFFMAN(false, "", 2, 2, 1, 1, 2, 2, image.data(), ret, status);
         EXPECT_EQ(ret, 0) << console.output();
         return path + "\n";
       },
       "coded_0011.huf"},
      {"TIFF", "picture_0012.tif",
       [](const std::string& path) {
         write_bytes(path, tiff_image(false, 2, 2, 8, {1, 2, 3, 4}, 0));
         return path + "\n1\n1\n1\n1\n2\n2\n";
       },
       "picture_0012.tif", "TIFF"},
      {"NEW MAR CODE", "scan_0013.mar2300",
       [](const std::string& path) {
         write_bytes(path, mar345());
         return path + "\n";
       },
       "scan_0013.mar2300", "MAR FORMAT"},
      // The old MAR form adds the date of the scan to the name.
      {"MAR RESEARCH FORMAT", "scan_0014.image",
       [](const std::string& path) {
         write_bytes(path, old_mar());
         return path + "\n";
       },
       std::string("scan_0014.image ") + kMarDate, "MAR FORMAT", "", 1200, 2},
      {"PHOTOMETRICS CCD FORMAT", "ccd_0015.pmi",
       [](const std::string& path) {
         std::string b(2000, '\0');
         put(b, 4, 2000, 2);
         put(b, 12, 2, 2);
         put(b, 14, 2, 2);
         put(b, 170, 1, 2);
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         write_bytes(path, b);
         return path + "\n";
       },
       "ccd_0015.pmi", "PHOTOMETRICS CCD FORMAT"},
      {"PRINCETON CCD FORMAT", "ccd_0016.spe",
       [](const std::string& path) {
         std::string b(4100, '\0');
         put(b, 42, 2, 2);
         put(b, 656, 2, 2);
         put(b, 108, 3, 2);
         put(b, 1446, 1, 4);
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         write_bytes(path, b);
         return path + "\n";
       },
       "ccd_0016.spe", "PRINCETON CCD FORMAT"},
      {"UNKNOWN", "mystery_0017.dat",
       [](const std::string& path) {
         // 512 two-byte pixels a row after a header of 512 bytes.
         std::string b(512, '\0');
         for (int y = 1; y <= 60; ++y)
           for (int x = 1; x <= 512; ++x)
             put(b, b.size(), static_cast<std::uint32_t>((x * 7919 % 61) + y % 4), 2);
         write_bytes(path, b);
         return path + "\n200\nYES\n";
       },
       "mystery_0017.dat", nullptr, "", 600, 100},

      // Titled by the file or the format.
      {"KYTRO STANDARD FORMAT", "own_0018.kyt",
       [&](const std::string& path) {
         ConsoleCapture console(path + "\n");
         int ret = -1, status = ST_GOOD();
         FIO_OUT_KYTRO(false, "", 2, 2, 1, 1, 2, 2, axis.data(), axis.data(), image.data(),
                       nullptr, "Title stored in the file", "", "", "", false, 1e-4f, 1e-4f, ret,
                       status);
         EXPECT_EQ(ret, 0) << console.output();
         return path + "\n";
       },
       "Title stored in the file", "KYTRO STANDARD FORMAT"},
      {"TAVRO", "titled_0019.tdf",
       [](const std::string& path) {
         write_bytes(path, tavro("Image = 1;\nDim_1 = 2;\nDim_2 = 2;\nDataType = SignedShort;\n"
                                 "Title = Section title;\n"));
         return path + "\n1\n";
       },
       "Section title", "TAVRO"},
      {"CURVINO FORMAT", "profile_0020.crv",
       [](const std::string& path) {
         std::ofstream(path) << "Profile title\nRadius\nCounts\n2\n1.0 5.0\n2.0 6.0\n";
         return path + "\n";
       },
       "Profile title", "CURVINO"},
      {"PDS FORMAT", "powder_0021.pds",
       [](const std::string& path) {
         ConsoleCapture console(path + "\n");
         const std::vector<float> counts(10, 1.0f), intensity(10, 3.0f);
         int status = ST_GOOD();
         FIO_OUT_PDS(1.0f, "Powder title", 0.1f, 0.01f, 10, 10, intensity.data(), counts.data(),
                     status);
         return path + "\n";
       },
       "Powder title"},
      {"ZOLV FORMAT", "film_0022.new",
       [](const std::string& path) {
         write_bytes(path, std::string(4, '\x05'));
         return path + "\n2\n2\n\n\n\n\n1\n1\n";
       },
       "Collagen"},
      // The frame's header carries no title: the one the data had stays (the
      // file's name at the graphical input).
      {"BRUKER FORMAT", "frame_0023.001",
       [](const std::string& path) {
         std::string b = bruker_line("FORMAT", "86") + bruker_line("VERSION", "11") +
                         bruker_line("HDRBLKS", "5") + bruker_line("NOVERFL", "0") +
                         bruker_line("NPIXELB", "2") + bruker_line("NROWS", "2") +
                         bruker_line("NCOLS", "2") + "\x1A" + std::string(79, '.');
         b.resize(5 * 512, '\0');
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         write_bytes(path, b);
         return path + "\n";
       },
       "Title before the input", "BRUKER", "frame_0023.001"},
      {"RIGAKU R-AXIS", "plate_0024.osc",
       [](const std::string& path) {
         std::string b(1024, '\0');
         put(b, 768, 2, 4);
         put(b, 772, 2, 4);
         put(b, 784, 1024, 4);
         put_real(b, 800, 8.0f);
         for (int k = 1; k <= 4; ++k) put(b, b.size(), static_cast<std::uint32_t>(k), 2);
         write_bytes(path, b);
         return path + "\n";
       },
       "Title before the input", "RIGAKU R-AXIS", "plate_0024.osc"},
  };
}

class FioInputTitles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_);
    ASSERT_GT(folder_.string().size(), 100u);
  }
  void TearDown() override {
    reset_readers();
    fs::remove_all(top_);
  }
  fs::path top_ = test_temp_path("titles");
  fs::path folder_ = long_folder(top_);
};

TEST_F(FioInputTitles, EveryReaderTitlesAsItsFormatSays) {
  for (const Case& c : reader_cases()) {
    SCOPED_TRACE(std::string(c.format) + " " + c.name);
    reset_readers();
    const std::string answers = c.make((folder_ / c.name).string());
    ConsoleCapture console(std::string(c.format) + "\n" + answers);
    Program p(c.xmax, c.ymax);
    int status = ST_GOOD();
    p.input(status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    ASSERT_TRUE(p.defined) << console.output();
    EXPECT_EQ(p.title, c.title);
  }
}

// The graphical input of a given file (as a file series or the image
// correction inputs one).
class FioGuiInputTitles : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    fs::create_directories(folder_);
  }
  void TearDown() override {
    reset_readers();
    fs::remove_all(top_);
    Widgets::TearDown();
  }
  fs::path top_ = test_temp_path("gui_titles");
  fs::path folder_ = long_folder(top_);
};

TEST_F(FioGuiInputTitles, EveryReaderTitlesAsItsFormatSays) {
  const std::vector<std::string> prompt = {"SELECT FILE", "FOR INPUT"};
  for (const Case& c : reader_cases()) {
    if (c.gui_format == nullptr) continue;
    SCOPED_TRACE(std::string(c.gui_format) + " " + c.name);
    reset_readers();
    std::string file = (folder_ / c.name).string();
    c.make(file);
    FIO_GUI_INPUT_STATE.format = c.gui_format;
    Program p(c.xmax, c.ymax);
    int s = ST_GOOD();
    FIO_GUI_INPUT(2, 2, prompt, kFioGivenFile, p.xmax, p.ymax, p.variances, p.defined, file, p.xn,
                  p.yn, p.x.data(), p.y.data(), p.data.data(), p.var.data(), p.title, p.xl, p.yl,
                  p.zl, p.xp, p.yp, s);
    ASSERT_EQ(s, ST_GOOD()) << console.output();
    ASSERT_TRUE(p.defined) << console.output();
    EXPECT_EQ(p.title, c.gui_title.empty() ? c.title : c.gui_title);
  }
}

// The name a title is made of, whatever its form.  A name longer than a
// title keeps its first 80 bytes; a character of several bytes (UTF-8) that
// the cut would halve is left out whole, so no title ends in part of one.
TEST(FioFileTitle, OwnNameCutToATitleWithoutHalvingACharacter) {
  const std::string e_acute = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
  const std::string c77(77, 'c'), c78(78, 'c'), c79(79, 'c'), c80(80, 'c');
  const struct {
    std::string file, title;
  } cases[] = {
      {"scan.img", "scan.img"},                                   // no folder
      {"/data/run 7/my scan 01.img  ", "my scan 01.img"},         // blanks inside kept
      {"/data/" + c80, c80},                                      // a title's length
      {"/data/" + c80 + "_0001.img", c80},                        // longer: cut
      {"/data/" + c79 + e_acute + ".img", c79},                   // 2 bytes over the cut
      {"/data/" + c78 + euro + ".img", c78},                      // 3 bytes over the cut
      {"/data/" + c77 + smile + ".img", c77},                     // 4 bytes over the cut
      {"/data/" + c78 + e_acute + ".img", c78 + e_acute},         // ends at the cut: kept
      {"/data/" + c79 + "\xA9\xA9.img", c79 + "\xA9"},            // no UTF-8: bytes as they come
  };
  for (const auto& c : cases) EXPECT_EQ(fio_file_title(c.file), c.title) << c.file;
}

}  // namespace
