// The colour table, rotation, range widening and the pictures drawn from
// cell arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ov_window_fixture.h"

namespace {

using Colours = OvWindowTest;

// Loads a table whose entry i has red byte i (green and blue 0), so that a
// pixel's red byte names the colour index it was drawn with.
void load_index_table(int& status) {
  std::vector<float> table(3 * 256, 0.0f);
  for (int i = 0; i < 256; ++i) table[3 * static_cast<std::size_t>(i)] = (i + 0.5f) / 255.0f;
  OV_COLOURS(256, 0, 255, table.data(), status);
}

int index_at(const OvMemoryDevice& screen, int c, int r) {
  return static_cast<int>(screen.at(c, r) >> 16);
}

TEST_F(Colours, DefaultScaleOfTheWindow) {
  int low = 0, high = 0;
  OV_INQ_IMAGERANGE(low, high, status);
  EXPECT_EQ(low, 9);
  EXPECT_EQ(high, 255);
  const auto& t = OV_DB_COLOURS.TABLE;
  // Entry 9 sits at scale position 1 + 12/246, between anchors 1 (black) and
  // 2 (0, 0, 0.6).
  EXPECT_FLOAT_EQ(t[9][0], 0.0f);
  EXPECT_NEAR(t[9][2], 0.6 * 12.0 / 246.0, 1e-6);
  EXPECT_EQ(t[255], (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
  // Entry 9 + 123: position 1 + 12 * 123 / 246 = 7, anchor 7 exactly.
  EXPECT_NEAR(t[132][2], 0.475, 1e-6);
  // The drawing colours from index 1.
  EXPECT_EQ(t[1], (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(t[3], (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(t[8], (std::array<float, 3>{0.0f, 1.0f, 1.0f}));
  // And the window holds the bytes: 255 * 0.02927 -> 7.
  EXPECT_EQ(OV_X11_STATE.colours[9], 0x000007u);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, RotationMovesTheImageColours) {
  const auto before = OV_DB_COLOURS.TABLE;
  OV_ROTATELUT(1, status);
  EXPECT_EQ(OV_DB_COLOURS.TABLE[9], before[255]);
  EXPECT_EQ(OV_DB_COLOURS.TABLE[10], before[9]);
  EXPECT_EQ(OV_DB_COLOURS.TABLE[8], before[8]);  // drawing colours stay
  OV_ROTATELUT(-1, status);
  EXPECT_EQ(OV_DB_COLOURS.TABLE, before);
  OV_ROTATELUT(247, status);
  EXPECT_EQ(OV_DB_COLOURS.TABLE, before);
  OV_ROTATELUT(-248, status);
  EXPECT_EQ(OV_DB_COLOURS.TABLE[254], before[255]);
  EXPECT_EQ(OV_X11_STATE.colours[254], 0xFFFFFFu);  // the window was reloaded
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, LoadingNeverWritesPastTheTable) {
  const float table[3] = {1.0f, 1.0f, 1.0f};
  struct Case {
    int max, start, end, code;
  } cases[] = {{256, 10, 9, 130017}, {0, 0, 0, 130002}, {256, -1, 3, 130017},
               {257, 250, 256, 130017}, {1, 0, 1, 130017}};
  const auto before = OV_DB_COLOURS.TABLE;
  for (const auto& c : cases) {
    int s = ST_GOOD();
    OV_COLOURS(c.max, c.start, c.end, table, s);
    EXPECT_EQ(s, c.code) << c.start << ".." << c.end;
  }
  EXPECT_EQ(OV_DB_COLOURS.TABLE, before);
  OV_SET_IMAGERANGE(9, 256, status);
  EXPECT_EQ(status, 130017);
  status = ST_GOOD();
  OV_SET_IMAGERANGE(20, 30, status);
  int low = 0, high = 0;
  OV_INQ_IMAGERANGE(low, high, status);
  EXPECT_EQ(low, 20);
  EXPECT_EQ(high, 30);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(ColourRange, WideningOfUnusableRanges) {
  struct Case {
    bool log;
    float min, max, lo, hi;
  } cases[] = {
      {false, 5.0f, 5.0f, 4.5f, 5.5f},     {true, 5.0f, 5.0f, 2.5f, 10.0f},
      {false, 0.0f, 0.0f, -0.1f, 0.1f},    {true, 0.0f, 500.0f, 0.001f, 500.0f},
      {true, 0.0f, 0.005f, 5.0e-6f, 0.005f}, {true, -1.0f, -3.0f, 1.0e-10f, 1.0e-9f},
      {true, 0.0f, 20000.0f, 0.1f, 20000.0f}, {true, 0.0f, 0.05f, 1.0e-7f, 0.05f},
      {false, 7.0f, 2.0f, 7.0f, 2.0f},     {true, 2.0f, 9.0f, 2.0f, 9.0f},
      {false, -3.0f, -3.0f, -3.3f, -2.7f},
  };
  for (const auto& c : cases) {
    float lo = 0, hi = 0;
    ov_widen_range(c.log, c.min, c.max, lo, hi);
    EXPECT_FLOAT_EQ(lo, c.lo) << c.log << " " << c.min << " " << c.max;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.log << " " << c.min << " " << c.max;
  }
}

TEST_F(Colours, IntensitiesToImageColours) {
  pixel_world();
  load_index_table(status);
  // Five cells into columns 0..4, rows 697..705 (one row less than the row
  // difference 707 - 697): linear over 0..247 with
  // the 247 image colours 9..255.
  const float data[] = {0.0f, 0.49f, 0.5f, 247.0f, 1000.0f};
  OV_REALCELLARRAY(0.0f, 0.0f, 4.0f, 10.0f, 5, 1, 1, 1, 5, 1, data, 0.0f, 247.0f, status);
  ASSERT_EQ(status, ST_GOOD());
  const int expected[] = {9, 9, 10, 255, 255};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(index_at(*screen, c, 700), expected[c]) << c;
  EXPECT_EQ(screen->at(5, 700), 0xFFFFFFu);
  EXPECT_NE(screen->at(0, 697), 0xFFFFFFu);
  EXPECT_EQ(screen->at(0, 706), 0xFFFFFFu);

  // Logarithmic over 1 to 1000: thresholds 10^(3k/246); 10.05 lies between
  // T(82) = 10 and T(83) = 10.29.
  OV_SET_LOGZSCALING(true, status);
  const float logdata[] = {10.05f, 0.5f, 1000.0f, 9.99f, 10.0f};
  OV_REALCELLARRAY(0.0f, 0.0f, 4.0f, 10.0f, 5, 1, 1, 1, 5, 1, logdata, 1.0f, 1000.0f, status);
  const int log_expected[] = {91, 9, 255, 90, 91};
  for (int c = 0; c < 5; ++c) EXPECT_EQ(index_at(*screen, c, 700), log_expected[c]) << c;
  OV_SET_LOGZSCALING(false, status);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, MaskedCellsTakeTheMaskColour) {
  pixel_world();
  load_index_table(status);
  const float data[] = {1.0e9f, 5.0f, -7.0f};
  const std::uint8_t mask[] = {0xFF, 0, 1};
  OV_RMASKCELLARRAY(true, 0.0f, 0.0f, 2.0f, 10.0f, 3, 1, 1, 1, 3, 1, data, mask, 0.0f, 10.0f, 3,
                    status);
  EXPECT_EQ(index_at(*screen, 0, 700), 3);
  EXPECT_EQ(index_at(*screen, 1, 700), 9 + 124);  // 9 + truncate(5 * 247 / 10 + 0.5)
  EXPECT_EQ(index_at(*screen, 2, 700), 3);
  // The unusable logarithmic range is refused before anything is drawn.
  screen->wipe();
  OV_SET_LOGZSCALING(true, status);
  OV_X11_ZSCALING(true);
  int code = 0;
  OV_X11_RMCA(true, 0.0f, 0.0f, 2.0f, 10.0f, 3, 1, 1, 1, 3, 1, data, mask, 0.0f, 10.0f, 3, code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(console.output(), "ERROR: Scaling range unacceptable\n");
  EXPECT_EQ(inked(), 0);
  // Through the core routine a reversed range is reported and sets the status.
  console.clear();
  int refused = ST_GOOD();
  OV_REALCELLARRAY(0.0f, 0.0f, 2.0f, 10.0f, 3, 1, 1, 1, 3, 1, data, 5.0f, 1.0f, refused);
  EXPECT_EQ(refused, kOvBase + 9999);
  EXPECT_EQ(console.output(),
            "ERROR: Log scaling range unacceptable\n"
            "ERROR: Function OV_X11_RMCA failed because of bad data scaling range\n");
  EXPECT_EQ(inked(), 0);
  OV_SET_LOGZSCALING(false, status);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, EachPixelShowsTheElementUnderItsCentre) {
  pixel_world();
  load_index_table(status);
  // 1000 by 1000 indices into 500 by 500 pixels: element (x, y) holds
  // (x mod 16) + 16 (y mod 16); pixel column c shows element 2c + 2.
  std::vector<int> cells(1000 * 1000);
  for (int y = 1; y <= 1000; ++y)
    for (int x = 1; x <= 1000; ++x) cells[ma_index(x, y, 1000)] = x % 16 + 16 * (y % 16);
  OV_CELLARRAY(0.0f, 0.0f, 499.0f, 501.0f, 1000, 1000, 1, 1, 1000, 1000, cells.data(), status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_EQ(screen->calls().back().width, 500);
  ASSERT_EQ(screen->calls().back().height, 500);
  for (int c : {0, 1, 7, 499}) {
    for (int r : {0, 3, 499}) {  // r counted from the bottom row, 705
      const int x = 2 * c + 2, y = 2 * r + 2;
      EXPECT_EQ(index_at(*screen, c, 705 - r), x % 16 + 16 * (y % 16)) << c << " " << r;
    }
  }
  // A rectangle of no rows still draws one.
  screen->wipe();
  OV_CELLARRAY(10.0f, 100.0f, 12.0f, 100.0f, 1000, 1000, 1, 1, 3, 3, cells.data(), status);
  ASSERT_EQ(screen->count("blit"), 1);
  EXPECT_EQ(screen->calls().back().height, 1);
  EXPECT_NE(screen->at(10, 607), 0xFFFFFFu);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Colours, CellArrayArgumentFaults) {
  const int cells[4] = {};
  const float data[4] = {};
  struct Case {
    int xdim, ydim, xstart, ystart, xnum, ynum, code;
  } cases[] = {{0, 2, 1, 1, 1, 1, 130001}, {2, 2, 1, 1, 0, 1, 130017},
               {2, 2, 1, 1, 1, 0, 130018}, {2, 2, 2, 1, 2, 1, 130005},
               {2, 2, 1, 0, 1, 1, 130006}, {2, 0, 1, 1, 1, 1, 130002}};
  for (const auto& c : cases) {
    int s = ST_GOOD();
    OV_CELLARRAY(0, 0, 1, 1, c.xdim, c.ydim, c.xstart, c.ystart, c.xnum, c.ynum, cells, s);
    EXPECT_EQ(s, c.code);
    s = ST_GOOD();
    OV_REALCELLARRAY(0, 0, 1, 1, c.xdim, c.ydim, c.xstart, c.ystart, c.xnum, c.ynum, data, 0, 1, s);
    EXPECT_EQ(s, c.code);
  }
  EXPECT_EQ(screen->count("blit"), 0);
  // Projected images are for the memory raster only.
  OV_3DMIMAGE(false, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, data, nullptr, 1, status);
  EXPECT_EQ(console.output(),
            "WARNING: Only raster mode output is presently available for 3-d images\n");
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace

namespace {

TEST_F(Colours, RasterCopyPutsItsFirstRowAtTheTop) {
  load_index_table(status);
  // A 4 by 3 raster; its cells (2..3, 1..2) go to pixel column 10, row 20.
  const std::uint8_t raster[12] = {11, 12, 13, 14, 21, 22, 23, 24, 31, 32, 33, 34};
  int code = -1;
  OV_X11_BCA(10, 20, 4, 3, 2, 1, 2, 2, raster, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(index_at(*screen, 10, 20), 12);
  EXPECT_EQ(index_at(*screen, 11, 20), 13);
  EXPECT_EQ(index_at(*screen, 10, 21), 22);
  EXPECT_EQ(screen->at(12, 20), 0xFFFFFFu);
  EXPECT_EQ(screen->at(10, 22), 0xFFFFFFu);
  // A region outside the raster is refused, nothing read or drawn.
  screen->wipe();
  OV_X11_BCA(10, 20, 4, 3, 3, 2, 2, 3, raster, code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(inked(), 0);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
