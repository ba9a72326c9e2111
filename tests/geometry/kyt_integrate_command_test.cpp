// The integration and cake commands as their menus call them: the geometry
// form first, then their own forms, driven by played macros on the
// off-screen window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "flat_scatterer.h"
#include "kyt.h"
#include "mask_colour.h"

namespace {

// Radians per degree, for angles written in degrees: 90.0f * kRad is about 1.5708.
constexpr float kRad = 3.1415925f / 180.0f;

// Program arrays of 40 x 30 made in the test, a memory, and the geometry
// the powder menu keeps.
class IntegrateCommand : public Widgets {
 protected:
  // Runs before each test, so no key, remembered form answer or array pointer passes from one test
  // to the next. The database is cleared after the base fixture is up and before the two new_run
  // calls.
  void SetUp() override {
    Widgets::SetUp();
    io_clear_database(status);
    kyt_integrate_new_run();
    kyt_cake_new_run();
    // The copy must be taken before the pointers below are replaced; TearDown puts it back.
    saved = KYT_COM_ARRAYS;
    KytComArrays& a = KYT_COM_ARRAYS;
    a.XMAXDAT = kNx;
    a.YMAXDAT = kNy;
    a.DATA = data.data();
    a.MASK = mask.data();
    a.XAXIS = x_axis.data();
    a.YAXIS = y_axis.data();
    a.MDATA = mdata.data();
    a.MXAXIS = mx_axis.data();
    a.MYAXIS = my_axis.data();
    // Array size first, then the region of interest as 1-based inclusive bounds, here the whole
    // image.
    a.current = {kNx, kNy, 1, 1, kNx, kNy};
    current.TITLE = "Powder";
    current.DEFINED = true;
    // Axis values are pixel centres: element 0 is 0.5 and element 39 is 39.5, so a beam at 20.0
    // lies on the border between the 20th and 21st pixels.
    for (int i = 0; i < kNx; ++i) x_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < kNy; ++i) y_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  }
  // The program's arrays must be restored here: the vectors are destroyed with the fixture, and
  // KYT_COM_ARRAYS would otherwise keep pointers into freed memory.
  void TearDown() override {
    KYT_COM_ARRAYS = saved;
    kyt_integrate_new_run();
    kyt_cake_new_run();
    Widgets::TearDown();
  }
  // Passes the fixture's own members, so values the forms change, such as correction_type, stay in
  // them for later checks and later calls. The return value is dropped; the test on exchanging
  // calls KYT_INTEGRATE directly to see it.
  void integrate() {
    KYT_INTEGRATE(current, memory, distance, wavelength, polarise, factor, correction_type,
                  x_beam, y_beam, tilt_rotation, tilt, status);
  }
  // The image is current and unchanged, the memory empty.
  void expect_image_current() {
    // A finished scan leaves DATA pointing at the mdata storage, so comparing the pointer, not the
    // contents, shows that no exchange took place.
    EXPECT_EQ(KYT_COM_ARRAYS.DATA, data.data());
    EXPECT_EQ(current.TITLE, "Powder");
    EXPECT_EQ(current.extent.XNUMDAT, kNx);
    EXPECT_FALSE(memory.DEFINED);
  }

  static constexpr int kNx = 40, kNy = 30;
  std::vector<float> data = std::vector<float>(kNx * kNy, 3.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kNx * kNy, 0);
  std::vector<float> x_axis = std::vector<float>(kNx), y_axis = std::vector<float>(kNy);
  // Filled with -1 so that an element counted as output but never written stands out: in the flat
  // scatterer test it would pull the minimum far below 1000.
  std::vector<float> mdata = std::vector<float>(kNx * kNy, -1.0f);
  std::vector<float> mx_axis = std::vector<float>(kNx), my_axis = std::vector<float>(kNy);
  KytComArrays saved;
  DataExtent memory_extent;
  // Built before SetUp fills the global extent, yet the tests read kNx from it afterwards: the
  // descriptor refers to the program's extent and does not copy it. For the same reason
  // memory_extent has to be declared before memory.
  DataDescriptor current{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
  // Distance and wavelength are in metres: 0.1 m and one Angstrom.
  float distance = 0.1f, wavelength = 1.0e-10f, factor = 0.99f;
  bool polarise = false;
  int correction_type = 0;
  // The beam centre is in pixels, in the middle of the 40 x 30 image. Each corner is then
  // sqrt(20*20 + 15*15) = 25 pixels away, which gives the default scan its 25 bins.
  float x_beam = 20.0f, y_beam = 15.0f, tilt_rotation = 0.0f, tilt = 0.0f;
};

TEST_F(IntegrateCommand, FirstRunDefaultsGiveATwoThetaScan) {
  // The first O.K. closes the geometry form, the second the integration form.
  play({"O.K.", "O.K."});
  integrate();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("EXPERIMENTAL GEOMETRY"));
  EXPECT_TRUE(drew_text("2-THETA"));
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, mdata.data());
  EXPECT_EQ(current.TITLE, "Powder: 2-theta Scan");
  EXPECT_EQ(current.XLABEL, "2-Theta Angle (Degrees)");
  EXPECT_EQ(current.YLABEL, "N.A.");
  EXPECT_EQ(KYT_COM_ARRAYS.YAXIS[0], 0.5f);
  EXPECT_EQ(current.extent.YNUMDAT, 1);
  // The farthest corner (1, 1) or (40, 1) ... at 25 pixels: 25 bins.
  EXPECT_EQ(current.extent.XNUMDAT, 25);
  // The image has moved to the memory with its title and size, as the scan took its place as
  // current data.
  EXPECT_EQ(memory.TITLE, "Powder");
  EXPECT_EQ(memory.extent.XNUMDAT, kNx);
  // The starting values differ from the expected ones, so a key the form failed to store cannot
  // pass unnoticed.
  int retstat = 1, scan = -1;
  float maximum_d = 0.0f;
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan, retstat, status);
  EXPECT_EQ(scan, 1);
  IO_INQ_RKEYVALUE("MAXIMUM_D", maximum_d, retstat, status);
  EXPECT_EQ(maximum_d, 20.0f);
}

TEST_F(IntegrateCommand, CancelInEitherFormRedrawsTheImageOnly) {
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{"CANCEL"}, std::vector<std::string>{"O.K.", "CANCEL"}}) {
    // Forgets the calls of the previous round, so the blit counted below belongs to this cancel.
    screen->calls().clear();
    play(answers);
    status = ST_GOOD();
    integrate();
    EXPECT_EQ(status, ST_GOOD());
    expect_image_current();
    EXPECT_GT(screen->count("blit"), 0);
  }
}

// A cancelled integration shows the data again with the mask only when
// the mask was made over data of their size, not over a cake of another
// height made from the masked image.
TEST_F(IntegrateCommand, CancelShowsTheMaskOnlyOverDataOfItsSize) {
  // Masks the first 10 rows, 400 elements.
  std::fill(mask.begin(), mask.begin() + 10 * kNx, std::uint8_t{0xFF});
  for (const int made_over : {kNy, 2 * kNy}) {
    SCOPED_TRACE(made_over);
    KYT_COM_ARRAYS.MASK_XNUMDAT = kNx;
    KYT_COM_ARRAYS.MASK_YNUMDAT = made_over;
    // Clears what the previous round drew; its mask pixels would otherwise be counted in the round
    // that expects none.
    screen->wipe();
    play({"CANCEL"});
    integrate();
    ASSERT_EQ(status, ST_GOOD());
    if (made_over == kNy)
      EXPECT_GT(mask_pixels(*screen), 1000);
    else
      EXPECT_EQ(mask_pixels(*screen), 0);
  }
}

TEST_F(IntegrateCommand, WithoutMemoryArraysOnlyTheWarning) {
  // The null pointer is tested before any form opens, so the single O.K. played next answers the
  // warning.
  KYT_COM_ARRAYS.MDATA = nullptr;
  play({"O.K."});
  integrate();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("MEMORY DOES NOT EXIST"));
  EXPECT_FALSE(drew_text("EXPERIMENTAL GEOMETRY"));
  expect_image_current();
}

TEST_F(IntegrateCommand, SaysWhetherItExchangedTheScanAndTheImage) {
  // A scan made, a cancelled form, then no memory arrays.
  const struct {
    std::vector<std::string> answers;
    bool memory, exchanged;
  } cases[] = {{{"O.K.", "O.K."}, true, true},
               {{"O.K.", "CANCEL"}, true, false},
               {{"O.K."}, false, false}};
  // The order of cases matters: the one without memory arrays comes last because MDATA stays null
  // from then on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.size());
    if (!c.memory) KYT_COM_ARRAYS.MDATA = nullptr;
    play(c.answers);
    // Taken before the call, so the returned flag can be checked against what really happened to
    // the pointer.
    const float* image = KYT_COM_ARRAYS.DATA;
    const bool exchanged =
        KYT_INTEGRATE(current, memory, distance, wavelength, polarise, factor, correction_type,
                      x_beam, y_beam, tilt_rotation, tilt, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(exchanged, c.exchanged);
    EXPECT_EQ(exchanged, KYT_COM_ARRAYS.DATA != image);
    // The image back for the next case.
    if (exchanged) KYT_EXCHANGE(kNx, kNy, current, memory, status);
  }
}

TEST_F(IntegrateCommand, CakeAfterTheGeometryForm) {
  bool defined = false;
  // retflag starts at 99, which is neither the -1 of a cancel nor the 0 of success, so both must
  // be set by the call.
  int xnum = 0, ynum = 0, xs = 0, ys = 0, xe = 0, ye = 0, retflag = 99;
  float azimuth_width = 0.0f, radial_width = 0.0f;
  float start = 0.0f, end = 90.0f * kRad, inner = 0.0f, outer = 10e-4f;
  float x_pixel = 1e-4f, y_pixel = 1e-4f;
  std::string title, x_label, y_label;
  const std::string powder = "Powder";
  // Builds the arguments afresh for each call over the same locals, through which the results come
  // back.
  const auto cake = [&] {
    KytCakeArgs args{powder, kNx, kNy, 1, 1, kNx, kNy, data.data(), mask.data(), x_axis.data(),
                     y_axis.data(), x_pixel, y_pixel, distance, wavelength, polarise, factor,
                     correction_type, x_beam, y_beam, start, end, inner, outer, tilt_rotation,
                     tilt, defined, xnum, ynum, mx_axis.data(), my_axis.data(), mdata.data(), xs,
                     ys, xe, ye, azimuth_width, radial_width, title, x_label, y_label, retflag};
    KYT_CAL_CAKE(args, status);
  };
  // CANCEL in the geometry form: nothing computed, status good.
  play({"CANCEL"});
  cake();
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retflag, -1);
  EXPECT_FALSE(defined);

  play({"O.K.", "O.K."});
  cake();
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(retflag, 0);
  EXPECT_TRUE(defined);
  // The first call proposed 90 one-degree rows, shown reduced to 30.
  EXPECT_EQ(ynum, kNy);
  // The radial range of 10e-4 m over pixels of 1e-4 m gives 10 bins.
  EXPECT_EQ(xnum, 10);
  EXPECT_EQ(title, "Powder: Azimuth/2-theta");
}

// The window's roads with a tilted detector: a flat scatterer seen at 36
// degrees (from the tests' own generator) put through INTEGRATE and CAKE
// with GEOMETRY COR. YES comes out flat, the scan over the whole default
// range and the cake across its azimuths.
TEST_F(IntegrateCommand, FlatScattererAtATiltThroughTheWindowsRoads) {
  flat_scatterer::Detector d;
  d.x_beam = 35.3;
  d.y_beam = 12.6;
  d.distance = 0.004;
  d.tilt = 36.0 * kRad;
  d.rotation = 160.0 * kRad;
  const std::vector<float> image = flat_scatterer::image(d, kNx, kNy, 1000.0);
  for (const bool cake_road : {false, true}) {
    SCOPED_TRACE(cake_road ? "CAKE" : "INTEGRATE");
    // Both roads start from the same image and geometry, set again here because the commands take
    // these variables as in-out arguments.
    std::copy(image.begin(), image.end(), data.begin());
    distance = static_cast<float>(d.distance);
    x_beam = static_cast<float>(d.x_beam);
    y_beam = static_cast<float>(d.y_beam);
    tilt = static_cast<float>(d.tilt);
    tilt_rotation = static_cast<float>(d.rotation);
    // Back to 0 each round, so the 1 expected at the end must come from this round's YES.
    correction_type = 0;
    play({"O.K.", "GEOMETRY COR.", "YES", "O.K."});
    std::vector<float> values;
    if (!cake_road) {
      integrate();
      ASSERT_EQ(status, ST_GOOD());
      ASSERT_EQ(KYT_COM_ARRAYS.DATA, mdata.data());
      // Bins at exactly zero are left out as holding no data; the scatterer's level is 1000.
      for (int k = 0; k < current.extent.XNUMDAT; ++k)
        if (mdata[static_cast<std::size_t>(k)] != 0.0f) values.push_back(mdata[static_cast<std::size_t>(k)]);
    } else {
      bool defined = false;
      int xnum = 0, ynum = 0, xs = 0, ys = 0, xe = 0, ye = 0, retflag = 99;
      float azimuth_width = 0.0f, radial_width = 0.0f;
      float start = -180.0f * kRad, end = 180.0f * kRad, inner = 0.0f, outer = 30e-4f;
      float x_pixel = 1e-4f, y_pixel = 1e-4f;
      std::string title, x_label, y_label;
      const std::string powder = "Powder";
      // The cake is given data and mdata directly, so the exchange left by the INTEGRATE round
      // does not affect it.
      KytCakeArgs args{powder, kNx, kNy, 1, 1, kNx, kNy, data.data(), mask.data(), x_axis.data(),
                       y_axis.data(), x_pixel, y_pixel, distance, wavelength, polarise, factor,
                       correction_type, x_beam, y_beam, start, end, inner, outer, tilt_rotation,
                       tilt, defined, xnum, ynum, mx_axis.data(), my_axis.data(), mdata.data(),
                       xs, ys, xe, ye, azimuth_width, radial_width, title, x_label, y_label,
                       retflag};
      KYT_CAL_CAKE(args, status);
      ASSERT_EQ(status, ST_GOOD());
      ASSERT_TRUE(defined) << retflag;
      EXPECT_EQ(ye, kNy);  // as many azimuth bins as the memory holds
      // Bins count from 1, and rows lie kNx elements apart in memory even when the cake fills
      // fewer columns.
      for (int j = 1; j <= ye; ++j)
        for (int k = 1; k <= xe; ++k)
          if (mdata[ma_index(k, j, kNx)] != 0.0f) values.push_back(mdata[ma_index(k, j, kNx)]);
    }
    EXPECT_EQ(correction_type, 1);
    // Keeps the flatness check from passing on a handful of bins, and from dereferencing the end
    // iterator if there were none.
    ASSERT_GT(values.size(), 10u);
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    EXPECT_NEAR(*lo, 1000.0, 0.2);
    EXPECT_NEAR(*hi, 1000.0, 0.2);
  }
}

TEST_F(IntegrateCommand, CakeRegionAfterTheBeamCentreMenu) {
  GS_SET_DDDR(0.0f, 0.0f, 40.0f, 30.0f, status);
  // Impossible start values, so each limit checked below must have been set by the call.
  float start = -9.0f, end = -9.0f, inner = -9.0f, outer = -9.0f;
  play({"NO CHANGE", "0", "0", "0", "1", "30.0", "15.0"});
  KYT_INP_CAKE(kNx, kNy, data.data(), mask.data(), x_axis.data(), y_axis.data(), 1, 1, kNx, kNy,
               "Powder", "X", "Y", "Z", 1e-4f, 1e-4f, x_beam, y_beam, start, end, inner, outer,
               {}, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(x_beam, 20.0f);
  EXPECT_FLOAT_EQ(y_beam, 15.0f);
  EXPECT_EQ(start, 0.0f);
  EXPECT_FLOAT_EQ(end, 6.283185f);
  EXPECT_EQ(inner, 0.0f);
  // The last point played, (30.0, 15.0), is 10 pixels from the beam centre (20.0, 15.0); times
  // 1e-4 m per pixel that is 10e-4 m.
  EXPECT_NEAR(outer, 10e-4f, 1e-8f);

  // Each case breaks one rule on the sizes or region: no columns (1), no rows (2), a start column
  // below 1 (5), and a start row 3 after the end row 2 (6).
  struct Case {
    int xmax, ymax, xs, ys, xe, ye, code;
  } cases[] = {{0, 30, 1, 1, 1, 1, 1}, {40, 0, 1, 1, 1, 1, 2}, {40, 30, 0, 1, 4, 1, 5},
               {40, 30, 1, 3, 40, 2, 6}};
  for (const Case& k : cases) {
    // The previous case left its error code in status, so each one must begin from a good status.
    status = ST_GOOD();
    KYT_INP_CAKE(k.xmax, k.ymax, data.data(), mask.data(), x_axis.data(), y_axis.data(), k.xs,
                 k.ys, k.xe, k.ye, "Powder", "X", "Y", "Z", 1e-4f, 1e-4f, x_beam, y_beam, start,
                 end, inner, outer, {}, status);
    EXPECT_EQ(status, kKytBase + k.code);
  }
}

}  // namespace
