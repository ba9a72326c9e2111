// DENZO output in the older MAR layout: the bytes of the records, and a
// file read back by the MAR reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

class FioDenzoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_);
    FIO_MAR_OUT_STATE = {};
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes the NX by NY array from the keyboard with the ANSWERS after the
  // file name (record length, big endian, lower and upper limit).
  int write(const std::string& path, int nx, int ny, const std::vector<float>& data,
            const std::string& answers, std::string* output = nullptr) {
    ConsoleCapture console(path + "\n" + answers);
    int status = ST_GOOD(), ret = -5;
    FIO_OUT_MAR(false, "in.image", nx, ny, 1, 1, nx, ny, data.data(), ret, status);
    EXPECT_EQ(status, ST_GOOD()) << console.output();
    if (output != nullptr) *output = console.output();
    return ret;
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_ = test_temp_path("denzo");
};

std::uint32_t u32le(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}
unsigned u16(const std::string& b, std::size_t at, bool big) {
  const unsigned hi = static_cast<unsigned char>(b[at + (big ? 0 : 1)]);
  const unsigned lo = static_cast<unsigned char>(b[at + (big ? 1 : 0)]);
  return hi * 256 + lo;
}

TEST_F(FioDenzoTest, DefaultsGiveColumnsInRecordsOfTwiceTheWidth) {
  constexpr int kNx = 1000, kNy = 800;
  std::vector<float> data(kNx * kNy);
  for (int y = 1; y <= kNy; ++y)
    for (int x = 1; x <= kNx; ++x) data[(y - 1) * kNx + x - 1] = static_cast<float>((x * 37 + y) % 40001);
  const std::string name = path("big.cor");
  std::ofstream(name) << std::string(3'000'000, 'x');  // an older, longer file
  std::string out;
  ASSERT_EQ(write(name, kNx, kNy, data, "\n\n\n\n", &out), 0) << out;
  EXPECT_NE(out.find("INFO: Data region is   1000 *    800 pixels"), std::string::npos);
  const std::string b = read_file(name);
  ASSERT_EQ(b.size(), 2000u * 801u);  // the header and 800 full records
  // The header: sizes little-endian although the pixels are big-endian.
  EXPECT_EQ(u32le(b, 0), 1000u);
  EXPECT_EQ(u32le(b, 4), 800u);
  EXPECT_EQ(b.substr(8, 92), std::string(92, '\0'));
  EXPECT_EQ(b.substr(100, 24), "**-***-*** **:**:**.**  ");
  EXPECT_EQ(b.substr(124, 2000 - 124), std::string(2000 - 124, '\0'));
  // Record 2: column 1 (800 values), then 200 values of column 2.
  for (int k = 0; k < 1000; ++k) {
    const int x = k < 800 ? 1 : 2, y = k < 800 ? k + 1 : k - 799;
    ASSERT_EQ(u16(b, 2000 + 2 * k, true), static_cast<unsigned>(data[(y - 1) * kNx + x - 1])) << k;
  }
  const std::size_t last = b.size() - 2;  // column 1000, row 800
  EXPECT_EQ(u16(b, last, true), static_cast<unsigned>(data[kNy * kNx - 1]));
}

TEST_F(FioDenzoTest, ScalingRangeAndLastRecord) {
  // 62 columns: the smallest width whose default record holds the header.
  constexpr int kNx = 62, kNy = 3;
  std::vector<float> data(kNx * kNy, 50.0f);
  data[0] = -10.0f;
  data[1] = 100.0f;
  data[2] = std::nanf("");
  const std::string name = path("scaled.cor");
  std::string out;
  // Records of 128 bytes (64 values), little-endian, the proposed range.
  ASSERT_EQ(write(name, kNx, kNy, data, "128\nNO\n\n\n", &out), 0) << out;
  EXPECT_NE(out.find("LOWER LIMIT OF RANGE"), std::string::npos);
  const std::string b = read_file(name);
  // 186 values: 3 records of 64 (the last filled up with zero values).
  ASSERT_EQ(b.size(), 128u * 4u);
  // Column order: (1,1), (1,2), (1,3), (2,1), ...
  EXPECT_EQ(u16(b, 128, false), 0u);  // -10 is the lower limit
  const unsigned hundred = static_cast<unsigned>(std::lround(110.0 * 65535.0 / 65545.0));
  EXPECT_EQ(hundred, 110u);
  EXPECT_EQ(u16(b, 128 + 6, false), hundred);  // (2,1)
  EXPECT_EQ(u16(b, 128 + 12, false), 0u);      // NaN
  EXPECT_EQ(b.substr(128 * 3 + 2 * (186 - 128), 128 - 2 * (186 - 128)),
            std::string(128 - 2 * (186 - 128), '\0'));
}

TEST_F(FioDenzoTest, FailuresWriteNothing) {
  std::vector<float> data(62 * 2, 1.0f);
  std::string out;
  EXPECT_EQ(write(path("nodir/x.cor"), 62, 2, data, "\n\n\n\n", &out), 1);
  EXPECT_NE(out.find("WARNING: Error in opening file"), std::string::npos) << out;
  // Records too short for the header: refused before the file is touched.
  const std::string name = path("short.cor");
  std::ofstream(name) << "keep";
  EXPECT_EQ(write(name, 62, 2, data, "3\n\n\n\n", &out), 2);
  EXPECT_EQ(read_file(name), "keep");
  // A long name is used whole: a path of 200 characters, wherever the
  // temporary folder is (within the 256 of a file name).
  const std::size_t room = 200 - std::min<std::size_t>(path("").size() + 5, 192);
  const std::string long_name = path(("n" + std::string(room, 'a') + ".cor").c_str());
  EXPECT_EQ(write(long_name, 62, 2, data, "\n\n\n\n"), 0);
  EXPECT_TRUE(std::filesystem::exists(long_name));
}

TEST_F(FioDenzoTest, ReadBackByTheMarReaderTurnsTheImage) {
  constexpr int kN = 1200;
  std::vector<float> data(kN * kN);
  for (int y = 1; y <= kN; ++y)
    for (int x = 1; x <= kN; ++x) data[(y - 1) * kN + x - 1] = static_cast<float>((x * 7 + y * 13) % 60000);
  const std::string name = path("round.image");
  ASSERT_EQ(write(name, kN, kN, data, "\nNO\n\n\n"), 0);

  ConsoleCapture console;
  std::vector<float> x(kN), y(kN), back(kN * kN), var(1);
  std::string file = name, title, xl, yl, zl;
  bool variances = false;
  int status = ST_GOOD(), ret = -1, xn = 0, yn = 0;
  float xp = 0, yp = 0;
  FIO_IN_MAR(true, false, kN, kN, variances, file, ret, xn, yn, x.data(), y.data(), back.data(),
             var.data(), title, xl, yl, zl, xp, yp, status);
  ASSERT_EQ(ret, 0) << console.output();
  ASSERT_EQ(xn, kN);
  ASSERT_EQ(yn, kN);
  for (int k = 1; k <= kN; ++k)
    for (int i = 1; i <= kN; ++i)
      ASSERT_EQ(back[(k - 1) * kN + i - 1], data[(i - 1) * kN + (kN + 1 - k) - 1]) << i << "," << k;
}

TEST_F(FioDenzoTest, BothOutputMenusReachTheWriter) {
  const std::string name = path("menu.cor");
  ConsoleCapture console("DENZO MAR FORMAT\n" + name + "\n\n\n\n\n");
  FIO_OUTPUT_STATE = {};
  std::vector<float> data(62 * 2, 3.0f), axis(62);
  int status = ST_GOOD();
  FIO_OUTPUT("in", 62, 2, 1, 1, 62, 2, axis.data(), axis.data(), data.data(), nullptr, "", "", "",
             "", false, 1e-4f, 1e-4f, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(read_file(name).size(), 124u * 3u) << console.output();
  EXPECT_NE(std::find(fio_gui_output_menu().begin(), fio_gui_output_menu().end(), "DENZO MAR"),
            fio_gui_output_menu().end());
}

class GuiDenzo : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    std::filesystem::create_directories(dir);
    saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    FIO_GUI_OUTPUT_STATE = {};
    FIO_MAR_OUT_STATE = {};
  }
  void TearDown() override {
    std::filesystem::current_path(saved_cwd);
    std::filesystem::remove_all(dir);
    Widgets::TearDown();
  }
  std::filesystem::path dir = test_temp_path("denzo_gui");
  std::filesystem::path saved_cwd;
};

TEST_F(GuiDenzo, FormRefusesAnEmptyRangeThenWrites) {
  std::vector<float> data = {0.0f, 1.0f, 2.4f, 300.0f, 65535.0f, 70000.0f}, axis(3);
  play({"DENZO MAR", "RECORD LEN.", "200", "LOWER RANGE", "100", "UPPER RANGE", "100", "O.K.",
        "O.K."});
  FIO_GUI_OUTPUT("/data/run12.tif", 3, 2, 1, 1, 3, 2, axis.data(), axis.data(), data.data(),
                 nullptr, "title", "X", "Y", "Z", false, 1e-4f, 1e-4f, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(FIO_GUI_OUTPUT_STATE.retstat, 0);
  EXPECT_TRUE(drew_text("THE SCALING RANGE IS INVALID"));
  EXPECT_TRUE(drew_text("BINARY OUTPUT CONTROL"));
  // The record length kept, the range back to 0..70000 (the data maximum).
  const std::string b = read_file(dir / "run12.cor");
  ASSERT_EQ(b.size(), 400u);
  EXPECT_EQ(u32le(b, 0), 3u);
  EXPECT_EQ(u16(b, 200 + 2, true), 281u);     // (1,2) = 300: NINT(300 x 65535 / 70000)
  EXPECT_EQ(u16(b, 200 + 10, true), 65535u);  // (3,2)
}

}  // namespace
