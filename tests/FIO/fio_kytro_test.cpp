// The program's own image file: written and read back, and read from files
// laid out byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fff_bytes.h"
#include "fio.h"
#include "temp_file.h"
#include "warning_lines.h"

namespace {

// The program arrays and the current data descriptor of a reader call.
struct Arrays {
  Arrays(int xmax, int ymax)
      : xmax(xmax), ymax(ymax), x(static_cast<std::size_t>(xmax), -9.0f),
        y(static_cast<std::size_t>(ymax), -9.0f),
        data(static_cast<std::size_t>(xmax) * static_cast<std::size_t>(ymax), -9.0f),
        var(data.size(), -9.0f) {}
  int xmax, ymax;
  std::vector<float> x, y, data, var;
  bool variances = true;
  int retstat = -9, xn = -9, yn = -9;
  std::string title = "old title", xl = "old x", yl = "old y", zl = "old z";
  float xp = 5.0f, yp = 5.0f, overload = -3.0f;
  float& at(int c, int r) { return data[static_cast<std::size_t>((r - 1) * xmax + (c - 1))]; }

  void read(std::string name, int& status) {
    FIO_IN_KYTRO(true, xmax, ymax, variances, name, retstat, xn, yn, x.data(), y.data(),
                 data.data(), var.data(), title, xl, yl, zl, xp, yp, overload, status);
  }
};

class FioKytroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void TearDown() override {
    int status = ST_GOOD();
    io_clear_database(status);
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  std::filesystem::path dir_ = test_temp_path("fio_kytro");
};

TEST_F(FioKytroTest, RegionWrittenAndReadBack) {
  const std::string name = path("region.kyt");
  ConsoleCapture console(name + "\n");
  int status = ST_GOOD(), ret = 0;
  IO_SET_RKEYVALUE("#OVERLOAD_VALUE", 65534.5f, ret, status);
  Arrays out(300, 200);
  for (int r = 1; r <= 200; ++r)
    for (int c = 1; c <= 300; ++c) {
      out.at(c, r) = static_cast<float>(1000 * r + c);
      out.var[static_cast<std::size_t>((r - 1) * 300 + (c - 1))] = 0.5f * static_cast<float>(c + r);
    }
  for (int c = 1; c <= 300; ++c) out.x[static_cast<std::size_t>(c - 1)] = 0.1f * static_cast<float>(c);
  for (int r = 1; r <= 200; ++r) out.y[static_cast<std::size_t>(r - 1)] = -2.0f * static_cast<float>(r);
  FIO_OUT_KYTRO(false, "input.img", 300, 200, 101, 51, 200, 150, out.x.data(), out.y.data(),
                out.data.data(), out.var.data(), "A title", "Two theta", "Azimuth", "Counts", true,
                7.9e-5f, 8.1e-5f, ret, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(FIO_KYTRO_STATE.output_name, name);

  Arrays in(256, 256);
  in.read(name, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(in.retstat, 0);
  EXPECT_EQ(in.xn, 100);
  EXPECT_EQ(in.yn, 100);
  EXPECT_TRUE(in.variances);
  for (int r = 1; r <= 100; ++r)
    for (int c = 1; c <= 100; ++c) {
      ASSERT_EQ(in.at(c, r), static_cast<float>(1000 * (r + 50) + (c + 100)));
      ASSERT_EQ(in.var[static_cast<std::size_t>((r - 1) * 256 + (c - 1))],
                0.5f * static_cast<float>(c + 100 + r + 50));
    }
  EXPECT_EQ(in.x[0], 0.1f * 101.0f);
  EXPECT_EQ(in.x[99], 0.1f * 200.0f);
  EXPECT_EQ(in.y[0], -102.0f);
  EXPECT_EQ(in.y[99], -300.0f);
  EXPECT_EQ(in.title, "A title");
  EXPECT_EQ(in.xl, "Two theta");
  EXPECT_EQ(in.yl, "Azimuth");
  EXPECT_EQ(in.zl, "Counts");
  EXPECT_EQ(in.xp, 7.9e-5f);
  EXPECT_EQ(in.yp, 8.1e-5f);
  EXPECT_EQ(in.overload, 65534.5f);
}

TEST_F(FioKytroTest, WriterReplacesALongerFileWhole) {
  ConsoleCapture console;
  const std::string name = path("same.kyt");
  int status = ST_GOOD(), ret = 0;
  Arrays big(64, 64);
  FIO_KYTRO_STATE.output_name = name;
  console.feed("\n");
  FIO_OUT_KYTRO(false, "", 64, 64, 1, 1, 64, 64, big.x.data(), big.y.data(), big.data.data(),
                big.var.data(), "big", "", "", "", true, 1e-4f, 1e-4f, ret, status);
  const auto big_size = std::filesystem::file_size(name);
  console.feed("\n");
  FIO_OUT_KYTRO(false, "", 64, 64, 1, 1, 4, 4, big.x.data(), big.y.data(), big.data.data(),
                nullptr, "small", "", "", "", false, 1e-4f, 1e-4f, ret, status);
  EXPECT_LT(std::filesystem::file_size(name), big_size);
  Arrays in(64, 64);
  in.read(name, status);
  EXPECT_EQ(in.xn, 4);
  EXPECT_FALSE(in.variances);  // the old file's variances are gone
  EXPECT_EQ(in.title, "small");
  // Without the key the file holds "1.7e38".
  IoDirectFile f;
  ASSERT_TRUE(f.open(name, IoDirectFile::Access::kRead));
  std::string text;
  FIO_FREAD_STRING(f, "overload_value", 20, ret, text, status);
  EXPECT_EQ(text, "1.7e38");
}

// A file in the layout of the own format, laid out by hand.
FffBytes hand_file(bool big_endian, const char* endian_item, bool pixel_sizes,
                   const char* overload) {
  FffBytes b;
  b.text_item("$FFF_START", "KYTRO Data File");
  if (endian_item != nullptr) b.text_item("$BIG_ENDIAN", endian_item);
  b.text_item("header", "KYTRO file");
  b.text_item("title", "By hand");
  if (pixel_sizes) {
    b.real_item("x_pixel_size", 5.0e-5f);
    b.real_item("y_pixel_size", 6.0e-5f);
  }
  if (overload != nullptr) b.text_item("overload_value", overload);
  std::vector<float> values(3 * 2);
  for (int i = 0; i < 6; ++i) values[static_cast<std::size_t>(i)] = 1.5f * static_cast<float>(i) - 2.0f;
  b.real_array("data_array", 3, 2, values, big_endian);
  b.real_array("x_axis", 3, 1, {10.0f, 20.0f, 30.0f}, big_endian);
  b.text_item("$FFF_END", "End of image data");
  return b;
}

TEST_F(FioKytroTest, FilesLaidOutByHand) {
  struct Case {
    const char* what;
    bool big;
    const char* endian;
    bool pixels;
    const char* overload;
    float xp, overload_read;
  } cases[] = {
      {"little-endian", false, "FALSE", true, "65534.5", 5.0e-5f, 65534.5f},
      {"big-endian twin", true, "TRUE", true, "65534.5", 5.0e-5f, 65534.5f},
      {"no byte order item: this machine's", false, nullptr, true, "1.7e38", 5.0e-5f, 1.7e38f},
      {"no pixel sizes (the caller's), no over-load", false, "FALSE", false, nullptr, 5.0f,
       65532.5f},
      {"an over-load text that does not convert", false, "FALSE", true, "lots", 5.0e-5f, -3.0f},
  };
  // Arrays wider than the data, and as wide (rows then lie one after
  // another in the file and the array).
  for (const auto& [c, width] : {std::pair{cases[0], 8}, std::pair{cases[1], 8},
                                 std::pair{cases[2], 8}, std::pair{cases[3], 8},
                                 std::pair{cases[4], 8}, std::pair{cases[0], 3},
                                 std::pair{cases[1], 3}}) {
    SCOPED_TRACE(width);
    ConsoleCapture console;
    FffBytes b = hand_file(c.big, c.endian, c.pixels, c.overload);
    b.save(dir_ / "hand.kyt");
    Arrays in(width, 8);
    int status = ST_GOOD();
    in.read(path("hand.kyt"), status);
    ASSERT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_EQ(in.retstat, 0) << c.what;
    EXPECT_EQ(in.xn, 3) << c.what;
    EXPECT_EQ(in.yn, 2) << c.what;
    EXPECT_EQ(in.at(1, 1), -2.0f) << c.what;
    EXPECT_EQ(in.at(3, 2), 5.5f) << c.what;
    EXPECT_EQ(in.x[2], 30.0f) << c.what;
    EXPECT_EQ(in.y[0], 0.5f) << c.what;  // no y_axis: pixel centres
    EXPECT_EQ(in.y[1], 1.5f) << c.what;
    EXPECT_FALSE(in.variances) << c.what;
    EXPECT_EQ(in.title, "By hand") << c.what;
    EXPECT_EQ(in.xl, "old x") << c.what;
    EXPECT_EQ(in.xp, c.xp) << c.what;
    EXPECT_EQ(in.overload, c.overload_read) << c.what;
  }
}

// With variance arrays, variances of the data's size are read; none, or
// variances of another size, leave the data without variances, said in
// one line.
TEST_F(FioKytroTest, VariancesOfAnotherSizeAreNamedInOneLine) {
  struct Case {
    const char* what;
    int vx, vy;  // 0: no variances item
    const char* said;
  } cases[] = {
      {"the data's size", 4, 3, nullptr},
      {"narrower", 2, 3, "its variances are 2 x 3, the data 4 x 3: read without variances"},
      {"taller", 4, 5, "its variances are 4 x 5, the data 4 x 3: read without variances"},
      // Cut to the program's arrays by the item reader, which says so too.
      {"larger than the arrays", 10, 10,
       "its variances are 8 x 8, the data 4 x 3: read without variances"},
      {"none", 0, 0, "File item not found: variances_array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    std::vector<float> values(12);
    for (int i = 0; i < 12; ++i) values[static_cast<std::size_t>(i)] = static_cast<float>(i);
    b.real_array("data_array", 4, 3, values);
    if (c.vx > 0)
      b.real_array("variances_array", c.vx, c.vy,
                   std::vector<float>(static_cast<std::size_t>(c.vx * c.vy), 0.5f));
    b.text_item("$FFF_END", "End of image data");
    b.save(dir_ / "var.kyt");
    ConsoleCapture console;
    Arrays in(8, 8);
    int status = ST_GOOD();
    in.read(path("var.kyt"), status);
    ASSERT_EQ(status, ST_GOOD());
    EXPECT_EQ(in.retstat, 0);
    EXPECT_EQ(in.at(4, 3), 11.0f);
    EXPECT_EQ(in.variances, c.said == nullptr);
    const std::string out = console.output();
    if (c.said == nullptr) {
      EXPECT_EQ(in.var[static_cast<std::size_t>(2 * 8 + 3)], 0.5f);
      EXPECT_EQ(out.find("variances"), std::string::npos) << out;
    } else {
      const std::string line = c.vx > 0 ? "INFO: The file " + path("var.kyt") + ": " + c.said
                                        : std::string("INFO: ") + c.said;
      EXPECT_NE(out.find(line + "\n"), std::string::npos) << out;
      // One line says so, and no other speaks of the variances.
      EXPECT_EQ(out.find(line), out.rfind(line)) << out;
      EXPECT_LE(out.rfind("variances"), out.find(line) + line.size()) << out;
      EXPECT_GE(out.find("variances"), out.find(line)) << out;
    }
  }
}

// A failed input changes nothing of the caller's: size, data, texts, pixel
// sizes and over-load value stay as they were.
TEST_F(FioKytroTest, FailuresInputNothing) {
  int status = ST_GOOD();
  {
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.text_item("title", "never taken");
    b.real_item("x_pixel_size", 1.0e-3f);
    b.save(dir_ / "nodata.kyt");
  }
  {
    // Cut inside the data array.
    FffBytes b = hand_file(false, "FALSE", true, "1");
    b.bytes().resize(b.bytes().size() - 4 * 512 + 10);  // 10 bytes of 24 left
    b.save(dir_ / "cut.kyt");
  }
  {
    // A data array of 16 * 16 values needs 2 records; its item gives 1, and
    // the next item's records follow it.
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.real_array("data_array", 16, 16, std::vector<float>(256, 1.0f), false, 1);
    b.bytes().resize(b.bytes().size() - 512);
    b.real_array("x_axis", 16, 1, std::vector<float>(16, 0.5f));
    b.save(dir_ / "short_item.kyt");
  }
  for (const auto& [nx, ny] : {std::pair{0, 0}, std::pair{3, 0}}) {
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.text_item("title", "never taken");
    b.real_array("data_array", nx, ny, {});
    b.real_array("x_axis", 3, 1, {1.0f, 2.0f, 3.0f});
    b.save(dir_ / ("empty" + std::to_string(nx) + ".kyt"));
  }
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {"absent.kyt", ""},  // the input names it (fio_image_not_read)
      {"nodata.kyt", "WARNING: The file " + path("nodata.kyt") +
                         " could not be read: it holds no data array\n"},
      {"cut.kyt", "WARNING: The file " + path("cut.kyt") +
                      " could not be read: its item \"data_array\" is damaged: its data need 24 "
                      "bytes, and the file ends before them\n"},
      {"empty0.kyt", "WARNING: The file " + path("empty0.kyt") +
                         " could not be read: it holds no data: its data array is 0 * 0 pixels\n"},
      {"empty3.kyt", "WARNING: The file " + path("empty3.kyt") +
                         " could not be read: it holds no data: its data array is 3 * 0 pixels\n"},
      {"short_item.kyt", "WARNING: The file " + path("short_item.kyt") +
                             " could not be read: its item \"data_array\" is damaged: its data "
                             "need 2 records, and it gives 1\n"},
  };
  for (const auto& [c, width] : {std::pair{cases[0], 8}, std::pair{cases[1], 8},
                                 std::pair{cases[2], 8}, std::pair{cases[3], 8},
                                 std::pair{cases[4], 8}, std::pair{cases[5], 16},
                                 std::pair{cases[2], 3}}) {
    SCOPED_TRACE(c.file + " into width " + std::to_string(width));
    ConsoleCapture console;
    Arrays in(width, 8);
    in.read(path(c.file), status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(in.retstat, 1);
    EXPECT_EQ(in.xn, -9);
    EXPECT_EQ(in.yn, -9);
    EXPECT_EQ(in.title, "old title");
    EXPECT_EQ(in.xp, 5.0f);
    EXPECT_EQ(in.overload, -3.0f);
    EXPECT_EQ(in.data, std::vector<float>(in.data.size(), -9.0f));
    EXPECT_NE(console.output().find(c.message), std::string::npos) << console.output();
    // The file's line is the only warning.
    EXPECT_EQ(warning_lines(console.output()), c.message) << console.output();
  }
  EXPECT_EQ(status, ST_GOOD());
  int ret = 0;
  Arrays a(4, 4);
  FIO_IN_KYTRO(true, 0, 4, a.variances, a.title, ret, a.xn, a.yn, a.x.data(), a.y.data(),
               a.data.data(), nullptr, a.title, a.xl, a.yl, a.zl, a.xp, a.yp, a.overload, status);
  EXPECT_EQ(status, kFioBase + 1);
}

// An item whose record count does not match what the file holds would hide
// the items after it from the search: the x axis 100.5, 101.5 would come in
// as the pixel centres 0.5, 1.5 and the variances would be lost, without a
// word.  Such a file is refused in one line that names it and the item; a
// whole file of the same items reads with its axis.
TEST_F(FioKytroTest, AnItemWhoseRecordsDoNotMatchTheFileRefusesIt) {
  // Record 1 "$FFF_START"; 2 "data_array" (2 * 1 values, 1 record of data);
  // 3 its data; 4 "x_axis"; 5 its data; 6 "variances_array"; 7 its data;
  // 8 "$FFF_END": 8 records.  DATA_RECORDS, AXIS_RECORDS: the counts their
  // headers give.
  auto file = [](long data_records, long axis_records) {
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.real_array("data_array", 2, 1, {7.0f, 8.0f}, false, data_records);
    b.real_array("x_axis", 2, 1, {100.5f, 101.5f}, false, axis_records);
    b.real_array("variances_array", 2, 1, {0.25f, 0.5f});
    b.text_item("$FFF_END", "End of image data");
    EXPECT_EQ(b.bytes().size(), 8u * 512u);
    return b;
  };
  struct Case {
    const char* what;
    FffBytes bytes;
    std::string item, fault;  // empty: read whole
  };
  std::vector<Case> cases = {
      {"whole", file(1, 1), "", ""},
      {"the data array claims past the end", file(7, 1), "data_array",
       "it gives 7 records of data, and the file ends 6 records after its header"},
      {"the data array claims the rest of the file", file(6, 1), "data_array",
       "it gives 6 records of data, and its data fill 1"},
      {"the data array claims one record too many", file(2, 1), "data_array",
       "it gives 2 records of data, and its data fill 1"},
      {"the axis claims past the end", file(1, 9), "x_axis",
       "it gives 9 records of data, and the file ends 4 records after its header"},
      {"the axis gives no records", file(1, 0), "x_axis",
       "its data need 1 record, and it gives 0"},
  };
  {
    // The variances cut inside their data.
    FffBytes b = file(1, 1);
    b.bytes().resize(6 * 512 + 4);
    cases.push_back({"the variances cut", b, "variances_array",
                     "its data need 8 bytes, and the file ends before them"});
  }
  {
    // A negative size.
    FffBytes b;
    b.text_item("$FFF_START", "KYTRO Data File");
    b.real_array("data_array", 2, 1, {7.0f, 8.0f});
    b.header("\\x_axis:" + FffBytes::hex(0) + "ar" + FffBytes::hex(32) + FffBytes::hex(2) +
             FffBytes::hex(0x80000002u) + FffBytes::hex(1));
    cases.push_back({"a negative axis size", b, "x_axis", "its size is negative (-2 * 1)"});
  }
  {
    // A count written negative in the sign-and-magnitude form of the
    // format's integers is named as the negative number it is.
    cases.push_back({"the axis count written negative", file(1, 0x80000005L), "x_axis",
                     "its record count is negative (-5)"});
  }
  {
    // An item header whose ':' stands within ten bytes of its record's end:
    // its count, type and sizes are cut by the end of the record and read
    // as blanks (the search takes the same count: the 5 digits, then 0s).
    // Colon at byte 505, as in a file the fuzzing found: "00050" and the
    // line feed give 0x00050000 records.
    const std::string name(504, 'n');
    FffBytes b = file(1, 1);
    b.header("\\" + name + ":000500");
    b.raw(std::string(95, 'x'));
    cases.push_back({"a colon at byte 505 of its record", b, name,
                     "it gives 327680 records of data, and the file ends 1 record after its "
                     "header"});
    // Colon at byte 503: the count "0000000" and the line feed, the type
    // past the record: an item of no records, which the search passes.
    FffBytes whole = file(1, 1);
    whole.header("\\" + std::string(502, 'n') + ":0000000");
    cases.push_back({"a colon at byte 503 of its record", whole, "", ""});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.bytes.save(dir_ / "items.kyt");
    ConsoleCapture console;
    Arrays in(4, 4);
    int status = ST_GOOD();
    in.read(path("items.kyt"), status);
    EXPECT_EQ(status, ST_GOOD());
    if (c.item.empty()) {
      ASSERT_EQ(in.retstat, 0) << console.output();
      EXPECT_EQ(in.xn, 2);
      EXPECT_EQ(in.at(2, 1), 8.0f);
      EXPECT_EQ(in.x[0], 100.5f);
      EXPECT_EQ(in.x[1], 101.5f);
      EXPECT_TRUE(in.variances);
      EXPECT_EQ(in.var[1], 0.5f);
      EXPECT_EQ(warning_lines(console.output()), "");
      continue;
    }
    EXPECT_EQ(in.retstat, 1);
    EXPECT_EQ(in.xn, -9);
    EXPECT_EQ(in.x[0], -9.0f);
    EXPECT_EQ(in.data, std::vector<float>(in.data.size(), -9.0f));
    EXPECT_EQ(warning_lines(console.output()),
              "WARNING: The file " + path("items.kyt") + " could not be read: its item \"" +
                  c.item + "\" is damaged: " + c.fault + "\n");
  }
}

TEST_F(FioKytroTest, LargerThanTheArraysIsInputInPart) {
  ConsoleCapture console;
  int status = ST_GOOD(), ret = 0;
  Arrays out(10, 6);
  for (int r = 1; r <= 6; ++r)
    for (int c = 1; c <= 10; ++c) out.at(c, r) = static_cast<float>(10 * r + c);
  console.feed(path("wide.kyt") + "\n");
  FIO_OUT_KYTRO(false, "", 10, 6, 1, 1, 10, 6, out.x.data(), out.y.data(), out.data.data(),
                nullptr, "", "", "", "", false, 1e-4f, 1e-4f, ret, status);
  Arrays in(4, 3);
  in.read(path("wide.kyt"), status);
  EXPECT_EQ(in.retstat, 0);
  EXPECT_EQ(in.xn, 4);
  EXPECT_EQ(in.yn, 3);
  EXPECT_EQ(in.at(4, 3), 34.0f);
  EXPECT_EQ(in.x[3], 3.5f);  // axis cut: pixel centres
  EXPECT_NE(console.output().find("File array size =         10         6\n"
                                  "WARNING: Not all of the data could be input"),
            std::string::npos);
}

}  // namespace
