// The pixel rules every window device shares, checked on the off-screen one.
#include <gtest/gtest.h>

#include "ov_device_memory.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFu, kBlack = 0x000000u;

int inked(const OvMemoryDevice& d) {
  int n = 0;
  for (auto p : d.pixels()) n += p != kWhite;
  return n;
}

TEST(DevicePixels, ThinLinesLeaveTheirEndPointToTheNext) {
  OvMemoryDevice d;
  ASSERT_TRUE(d.open(40, 30, "t"));
  const OvPoint line[] = {{2, 5}, {12, 5}, {12, 9}};
  d.polyline(line, kBlack, 1, OvDash::kSolid);
  EXPECT_EQ(inked(d), 10 + 4);  // 2..11 on row 5, rows 5..8 of column 12
  EXPECT_EQ(d.at(12, 5), kBlack);
  EXPECT_EQ(d.at(12, 9), kWhite);
  // A dashed line: 18 on, 6 off.
  d.wipe();
  const OvPoint dash[] = {{0, 10}, {30, 10}};
  d.polyline(dash, kBlack, 1, OvDash::kDash);
  EXPECT_EQ(d.at(17, 10), kBlack);
  EXPECT_EQ(d.at(18, 10), kWhite);
  EXPECT_EQ(d.at(23, 10), kWhite);
  EXPECT_EQ(d.at(24, 10), kBlack);
}

TEST(DevicePixels, PolygonsFillPixelsWhoseCentreIsInside) {
  OvMemoryDevice d;
  ASSERT_TRUE(d.open(40, 30, "t"));
  const OvPoint square[] = {{5, 5}, {15, 5}, {15, 10}, {5, 10}};
  d.fill_polygon(square, 0xFF0000u);
  EXPECT_EQ(inked(d), 10 * 5);
  EXPECT_EQ(d.at(5, 5), 0xFF0000u);
  EXPECT_EQ(d.at(14, 9), 0xFF0000u);
  EXPECT_EQ(d.at(15, 9), kWhite);
  // Inverting twice gives the picture back, also across the clip.
  d.set_clip(true, 0, 0, 8, 8);
  const OvPoint band[] = {{0, 7}, {39, 7}, {40, 8}, {1, 8}};
  d.invert_polygon(band);
  EXPECT_EQ(d.at(30, 7), kBlack);
  EXPECT_EQ(d.at(6, 7), 0x00FFFFu);
  d.invert_polygon(band);
  EXPECT_EQ(inked(d), 50);
  // Drawing keeps to the clip.
  const OvPoint line[] = {{0, 2}, {39, 2}};
  d.polyline(line, kBlack, 1, OvDash::kSolid);
  EXPECT_EQ(inked(d), 50 + 8);
}

TEST(DevicePixels, FarAwayPointsAreCutNotStepped) {
  OvMemoryDevice d;
  ASSERT_TRUE(d.open(40, 30, "t"));
  const OvPoint line[] = {{-1000000000, 15}, {1000000000, 15}};
  d.polyline(line, kBlack, 1, OvDash::kSolid);
  EXPECT_EQ(inked(d), 40);
  d.wipe();
  d.polyline(line, kBlack, 4, OvDash::kSolid);
  EXPECT_EQ(inked(d), 40 * 4);
}

TEST(DevicePixels, WideLinesReachingFarOutsideDrawOnlyWhatShows) {
  OvMemoryDevice d;
  ASSERT_TRUE(d.open(200, 150, "t"));
  // A dashed line three pixels wide repeats every (18 + 6) * 3 = 72 pixels.
  // Started a whole number of periods further back along the same
  // direction (4, 3), it shows the very same dashes on the surface (no
  // pixel centre lies on an edge of these bands).
  const OvPoint near[] = {{0, 0}, {160, 120}};
  d.polyline(near, kBlack, 3, OvDash::kDash);
  const auto reference = d.pixels();
  EXPECT_GT(inked(d), 0);
  d.wipe();
  constexpr int kM = 72 * (1 << 22);  // the far start is 5 * kM back
  const OvPoint far[] = {{-4 * kM, -3 * kM}, {160, 120}};
  d.polyline(far, kBlack, 3, OvDash::kDash);
  EXPECT_TRUE(d.pixels() == reference);
  // A line wider than the surface covers all of it.
  d.wipe();
  const OvPoint wide[] = {{10, 10}, {20, 10}};
  d.polyline(wide, kBlack, 1000000000, OvDash::kSolid);
  EXPECT_EQ(inked(d), 200 * 150);
}

}  // namespace
