// ZOOM IN and FULL: the ROI they leave, with corners played from a macro.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"

namespace {

// Checks the region of interest that KYT_FULL and KYT_ZOOMIN leave in their four corner arguments,
// from tables of regions before and after. KYT_FULL is called directly and also changes the
// automatic range setting, while the ZoomIn fixture draws off screen and takes its two corners
// from a macro. Both are also given bad regions, which must come back unchanged with an error
// status.
struct Roi {
  int xs, ys, xe, ye;
  bool operator==(const Roi&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Roi& r) {
  return os << r.xs << "," << r.ys << ".." << r.xe << "," << r.ye;
}

TEST(KytFull, ImageAndGraphRegions) {
  struct Case {
    const char* what;
    Roi before;
    bool automatic;  // the graph's ranges
    Roi after;
    bool automatic_after;
  };
  // A region one pixel high or wide is a graph. With automatic ranges it opens to the whole data;
  // with ranges by hand it first opens along its own line, and the ranges turn automatic. A single
  // pixel fits both shapes and takes the row rule.
  const Case cases[] = {
      {"image, ranges by hand untouched", {5, 6, 20, 30}, false, {1, 1, 40, 50}, false},
      {"row with automatic ranges: whole data", {5, 7, 20, 7}, true, {1, 1, 40, 50}, true},
      {"row with ranges by hand: whole row", {5, 7, 20, 7}, false, {1, 7, 40, 7}, true},
      {"column with ranges by hand: whole column", {9, 6, 9, 30}, false, {9, 1, 9, 50}, true},
      {"single pixel with ranges by hand: the row rule", {9, 6, 9, 6}, false, {1, 6, 40, 6}, true},
  };
  for (const Case& c : cases) {
    int status = ST_GOOD();
    // The setting outlives each call, so every case sets it afresh.
    GS_SET_AUTODDR(c.automatic, true, true, true, status);
    Roi r = c.before;
    KYT_FULL(40, 50, r.xs, r.ys, r.xe, r.ye, status);
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_EQ(r, c.after) << c.what;
    bool a = false, b = false, d = false, e = false;
    GS_INQ_AUTODDR(a, b, d, e, status);
    EXPECT_EQ(a, c.automatic_after) << c.what;
  }
  int status = ST_GOOD();
  GS_SET_AUTODDR(true, true, true, true, status);
  // X ends at 4, before its start at 5.
  Roi bad{5, 6, 4, 30};
  KYT_FULL(40, 50, bad.xs, bad.ys, bad.xe, bad.ye, status);
  EXPECT_EQ(status, 110005);
  EXPECT_EQ(bad, (Roi{5, 6, 4, 30}));
  ST_DEF_SYSTEM(status);
}

class ZoomIn : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    for (int i = 0; i < kN; ++i) axis[i] = i + 0.5f;
    data.assign(kN * kN, 1.0f);
  }
  // The macro is closed before its file is removed, and the graphics go last.
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    macro = test_temp_path("zoom");
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  void zoom(Roi& r) {
    KYT_ZOOMIN(kN, kN, kN, kN, axis, axis, data.data(), "T", "X", "Y", "Z", r.xs, r.ys, r.xe,
               r.ye, status);
  }
  // One axis serves both directions. Pixel k has its centre at k - 0.5 and covers k - 1 to k, so
  // coordinate 10.2 falls in pixel 11 and 30.1 in pixel 31.
  static constexpr int kN = 40;
  float axis[kN];
  std::vector<float> data;
  std::filesystem::path macro;
};

TEST_F(ZoomIn, CornersInAnyOrderGiveTheSameRegion) {
  struct Case {
    const char* what;
    Roi before;
    std::vector<std::string> corners;  // X1, Y1, X2, Y2 (data coordinates)
    Roi after;
  };
  const Case cases[] = {
      {"left to right", {1, 1, 40, 40}, {"10.2", "5.7", "20.9", "30.1"}, {11, 6, 21, 31}},
      {"right to left, top to bottom", {1, 1, 40, 40}, {"20.9", "30.1", "10.2", "5.7"},
       {11, 6, 21, 31}},
      {"beyond the last column of the data", {1, 1, 40, 40}, {"45.0", "2.5", "50.0", "9.5"},
       {39, 3, 40, 10}},
      {"right of a zoomed picture: the next column", {1, 1, 20, 40}, {"25.0", "2.5", "30.0", "9.5"},
       {21, 3, 21, 10}},
      {"left of the picture: the first column", {1, 1, 40, 40}, {"-5.0", "2.5", "-1.0", "9.5"},
       {1, 3, 1, 10}},
  };
  for (const Case& c : cases) {
    // The answer to a coordinate input begins with the number of points, here two corners.
    std::vector<std::string> lines = {"2"};
    lines.insert(lines.end(), c.corners.begin(), c.corners.end());
    play(lines);
    Roi r = c.before;
    zoom(r);
    EXPECT_EQ(status, ST_GOOD()) << c.what;
    EXPECT_EQ(r, c.after) << c.what;
    IO_CLOSE_INMACRO(status);
  }
  // The output gathers over all the cases; this line comes from the first two, which give the same
  // region.
  EXPECT_NE(console.output().find("INFO: Zoom pixel region = (    11,      6) to (    21,     31)"),
            std::string::npos);
}

TEST_F(ZoomIn, CancelledCornersKeepTheRegion) {
  // The macro line is two backslashes once the C++ escapes are read, given where the number of
  // points would stand.
  play({"\\\\"});
  Roi r{3, 4, 30, 35};
  zoom(r);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(r, (Roi{3, 4, 30, 35}));
}

TEST_F(ZoomIn, BadRegionChangesNothing) {
  // Column 41 is one past the 40 of the data. An X fault gives 110005, the Y fault below 110006.
  Roi r{3, 4, 41, 35};
  zoom(r);
  EXPECT_EQ(status, 110005);
  r = Roi{3, 4, 30, 2};
  // Without this reset the second call would start with the first call's error.
  status = ST_GOOD();
  zoom(r);
  EXPECT_EQ(status, 110006);
  EXPECT_EQ(r, (Roi{3, 4, 30, 2}));
  ST_DEF_SYSTEM(status);
}

}  // namespace
