// The transformation, conversions, unit transformation and clipping.
#include <gtest/gtest.h>

#include "ov_window_fixture.h"

namespace {

using Transform = OvWindowTest;

// Limits are refused when minimum and maximum are equal or reversed. The inquiry at the end must
// still give the data window set by OV_OPEN, 0.7071 by 1.
TEST_F(Transform, RefusedLimitsLeaveTheWindowUnchanged) {
  OV_DATAWINDOW(0.0f, 0.0f, 0.0f, 1.0f, status);
  EXPECT_EQ(status, 130013);
  EXPECT_EQ(console.output(),
            "ERROR: OV_DATAWINDOW:\n"
            "       x_min_wc, x_max_wc =  0.00000E+00 0.00000E+00\n");
  // The status is passed on from call to call, so it is made good again before each refusal;
  // otherwise an old 130013 could pass for a new one.
  status = ST_GOOD();
  console.clear();
  // The x limits are valid here, so the check gets as far as y, which has its own code. The
  // console was cleared first and must stay empty.
  OV_DATAWINDOW(0.0f, 1.0f, 1.0f, 1.0f, status);
  EXPECT_EQ(status, 130014);
  EXPECT_EQ(console.output(), "");
  status = ST_GOOD();
  OV_VIEWPORT(0.5f, 0.0f, 0.2f, 1.0f, status);
  EXPECT_EQ(status, 130013);
  status = ST_GOOD();
  float x0, y0, x1, y1;
  OV_INQ_DATAWINDOW(x0, y0, x1, y1, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(x1, 0.7071f);
  EXPECT_EQ(y1, 1.0f);
}

TEST_F(Transform, ConversionsAndScaling) {
  OV_DATAWINDOW(0.0f, 0.0f, 100.0f, 100.0f, status);
  OV_VIEWPORT(0.1f, 0.2f, 0.6f, 0.7f, status);
  // The scale is (0.6 - 0.1) / 100 = 0.005 in x and the same in y. So x = 100 gives 0.1 + 0.5 =
  // 0.6, and y = 50 gives 0.2 + 0.25 = 0.45.
  EXPECT_FLOAT_EQ(OV_WC2PC(true, 100.0f, status), 0.6f);
  EXPECT_FLOAT_EQ(OV_WC2PC(false, 50.0f, status), 0.45f);
  EXPECT_FLOAT_EQ(OV_PC2WC(true, 0.6f, status), 100.0f);
  EXPECT_FLOAT_EQ(OV_PC2WC(false, 0.2f, status), 0.0f);
  float xs = 0, ys = 0;
  OV_INQ_SCALING(xs, ys, status);
  EXPECT_FLOAT_EQ(xs, 0.005f);
  EXPECT_FLOAT_EQ(ys, 0.005f);
  // The raster transformation follows: raster x = 707 * page x.
  EXPECT_FLOAT_EQ(OV_DB_RASTERMODE.X_SCALE, 707.0f * 0.005f);
  // The offset is the left edge of the viewport in raster units: 707 * 0.1.
  EXPECT_FLOAT_EQ(OV_DB_RASTERMODE.X_OFFSET, 70.7f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Transform, UnitTransformationSavesAndRestores) {
  // Nothing has been saved yet, so asking for a restore is an error.
  OV_UNITYTRANSFORM(false, status);
  EXPECT_EQ(status, 131007);
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine OV_UNITYTRANSFORM V0.1");
  status = ST_GOOD();
  OV_DATAWINDOW(-5.0f, -5.0f, 5.0f, 5.0f, status);
  OV_UNITYTRANSFORM(true, status);
  // With the unit transformation, page coordinates go straight to the raster, so the scale is 707
  // alone, without the factor 1/10 of the data window.
  EXPECT_FLOAT_EQ(OV_DB_RASTERMODE.X_SCALE, 707.0f);
  EXPECT_FLOAT_EQ(OV_DB_RASTERMODE.Y_OFFSET, 0.0f);
  float x0, y0, x1, y1;
  OV_INQ_VIEWPORT(x0, y0, x1, y1, status);
  EXPECT_EQ(x1, 1.0f);
  OV_UNITYTRANSFORM(false, status);
  OV_INQ_DATAWINDOW(x0, y0, x1, y1, status);
  EXPECT_EQ(x0, -5.0f);
  EXPECT_EQ(y1, 5.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Transform, PageExtentOfWorkstations) {
  float x = 0, y = 0;
  OV_INQ_MAXPC(1, x, y, status);
  EXPECT_EQ(x, 0.7071068f);
  // Workstation 9 is not open: the answer is the default page, told apart from workstation 1 by
  // its shorter constant 0.7071.
  OV_INQ_MAXPC(9, x, y, status);
  EXPECT_EQ(x, 0.7071f);
  EXPECT_EQ(y, 1.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Transform, ClosedSystemIsAnErrorMessage) {
  OV_CLOSE(status);
  float x = 3;
  OV_VIEWPORT(0.0f, 0.0f, 0.5f, 0.5f, status);
  OV_INQ_SCALING(x, x, status);
  EXPECT_EQ(console.output(),
            "ERROR: Orvane system is not open (OV_VIEWPORT)\n"
            "ERROR: Orvane system is not open (OV_INQ_SCALING)\n");
  EXPECT_EQ(x, 3.0f);
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Transform, CornerOfThePageIsTheLastColumnAndTopRow) {
  // Data window and viewport both 0 to 0.7071 by 0 to 1 (as opened).
  OV_MARKERTYPE(1, status);
  const float x[] = {0.7071068f}, y[] = {1.0f};
  OV_POLYMARKER(1, x, y, status);
  ASSERT_EQ(screen->count("pixel"), 1);
  // 707 * 0.7071068 is 499.92, truncated to column 499; y = 1 gives row 707 - 707 = 0.
  EXPECT_EQ(screen->calls()[0].points[0], (OvPoint{499, 0}));
  EXPECT_EQ(status, ST_GOOD());
}

TEST_F(Transform, ClippingLimitsDrawingToTheClipWindow) {
  pixel_world();
  OV_CLIPWINDOW(100.0f, 100.0f, 200.0f, 200.0f, status);
  OV_CLIP(true, status);
  OV_LINECOLOUR(3, status);  // red
  // The line runs past both sides of the clip window, while its y lies inside.
  const float x[] = {0.0f, 400.0f}, y[] = {150.5f, 150.5f};
  OV_POLYLINE(2, x, y, status);
  const int row = 556;  // truncate(707 - 150.5)
  EXPECT_EQ(screen->at(99, row), 0xFFFFFFu);
  EXPECT_EQ(screen->at(100, row), 0xFF0000u);
  EXPECT_EQ(screen->at(199, row), 0xFF0000u);
  // The right limit is exclusive: 100 to 200 inks columns 100 to 199.
  EXPECT_EQ(screen->at(200, row), 0xFFFFFFu);
  OV_CLIP(false, status);
  OV_POLYLINE(2, x, y, status);
  EXPECT_EQ(screen->at(300, row), 0xFF0000u);
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
