// The SAXS / GISAXS menu, played from macros on the off-screen window: its
// own items, the region switch, the projection, the spherical modification
// and the I(q) transformations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../FIO/tiff_bytes.h"
#include "gui_session.h"

namespace {

constexpr const char* kDataNeeded = "DATA NEEDED, BUT NONE IS DEFINED";

class SaxsMenu : public GuiSession {
 protected:
  void run(const std::vector<std::string>& lines) {
    play(lines);
    KYT_GUI_SAXS(session_, status);
  }
  // An item refused ends the played macro there (its next line never read).
  void refused(const std::vector<std::string>& lines) {
    play_to_refusal(lines, [&] { KYT_GUI_SAXS(session_, status); });
  }
  void set_key(const char* name, float value) {
    int retstat = 0;
    IO_SET_RKEYVALUE(name, value, retstat, status);
  }
  float& at(int x, int y) {
    return KYT_COM_ARRAYS.DATA[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
  // A TIFF image of NX x NY (every value 3) written for the test.
  std::string tiff(const std::string& name, int nx, int ny) {
    if (dir_.empty()) {
      dir_ = test_temp_path("saxs_images");
      std::filesystem::create_directories(dir_);
    }
    const auto path = dir_ / (name + ".tif");
    std::ofstream out(path, std::ios::binary);
    out << tiff_image(false, nx, ny, 8, std::vector<std::int64_t>(nx * ny, 3), 0);
    return path.string();
  }
  ~SaxsMenu() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(SaxsMenu, WithoutDataTheOwnItemsWarnAndNormaliseIsNotImplemented) {
  arrays(30, 30);
  // Each DATA NEEDED refusal ends the played macro there: one macro each.
  for (const char* item : {"BEAM CENTRE", "CAKE", "INTEGRATE", "PROJECTION", "SPHERICAL MOD",
                           "1-D TRANSFORMS", "MATHS"})
    refused({item, "EXIT"});
  run({"EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn(kDataNeeded), 7);
  EXPECT_GE(drawn("WELCOME TO THE SAXS /"), 1);
  EXPECT_GE(drawn("REMEMBER ROI"), 1);  // no key: the switch is off
  EXPECT_EQ(drawn("FORGET ROI"), 0);
  // The geometry keys exist from the first entry on.
  EXPECT_FLOAT_EQ(key("SAMPLE_DISTANCE"), 0.315f);
  EXPECT_FALSE(IO_DBDB.SCRIPT_FAILED);
  // NORMALISE, left out, fails a script that asks for it: the start-up
  // macro ends there, and the run winds up.
  refused({"NORMALISE", "MATHS"});
  EXPECT_EQ(drawn("NOT YET IMPLEMENTED"), 1);
  EXPECT_TRUE(wrote("WARNING: NOT YET IMPLEMENTED"));
  EXPECT_EQ(drawn(kDataNeeded), 7);  // MATHS was not read
}

TEST_F(SaxsMenu, MathsOpensAndTheMemoryIsNeededForScans) {
  arrays(30, 30, false);
  define_data(30, 30);
  run({"MATHS", "EXIT", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  // Each refusal ends the played macro there: one macro each.
  for (const char* item : {"PROJECTION", "INTEGRATE", "CAKE"}) refused({item, "EXIT"});
  EXPECT_EQ(drawn("IS NOT BUILT YET"), 0);
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 3);
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_EQ(roi().XNUMDAT, 30);
}

// REMEMBER ROI keeps the region over an input image that holds it; a
// smaller image, or FORGET ROI, shows the whole image.
TEST_F(SaxsMenu, RememberRoiKeepsTheRegionWhileItFits) {
  arrays(256, 256);
  define_data(256, 256);
  const std::string big = tiff("big", 256, 256), small = tiff("small", 150, 150);
  KYT_COM_ARRAYS.current = DataExtent{256, 256, 100, 100, 200, 200};
  run({"REMEMBER ROI", "INPUT", big, "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(KYT_GUI_SAXS_VALUES.REMEMBER_ROI);
  EXPECT_GE(drawn("FORGET ROI"), 1);
  EXPECT_EQ(roi().XSTRELM, 100);
  EXPECT_EQ(roi().YSTRELM, 100);
  EXPECT_EQ(roi().XENDELM, 200);
  EXPECT_EQ(roi().YENDELM, 200);

  run({"INPUT", small, "O.K.", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(roi().XNUMDAT, 150);
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YSTRELM, 1);
  EXPECT_EQ(roi().XENDELM, 150);
  EXPECT_EQ(roi().YENDELM, 150);

  KYT_COM_ARRAYS.current = DataExtent{150, 150, 10, 20, 30, 40};
  run({"FORGET ROI", "INPUT", small, "O.K.", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(KYT_GUI_SAXS_VALUES.REMEMBER_ROI);
  EXPECT_EQ(roi().XSTRELM, 1);
  EXPECT_EQ(roi().YENDELM, 150);
  // The switch never stores its key; a key read on entry sets it.
  int retstat = 0;
  bool stored = false;
  IO_INQ_LKEYVALUE("REMEMBER_ROI", stored, retstat, status);
  EXPECT_NE(retstat, 0);
  IO_SET_LKEYVALUE("REMEMBER_ROI", true, retstat, status);
  screen->wipe();
  run({"EXIT"});
  EXPECT_TRUE(KYT_GUI_SAXS_VALUES.REMEMBER_ROI);
  EXPECT_EQ(drawn("FORGET ROI"), 1);
  EXPECT_EQ(drawn("REMEMBER ROI"), 0);
}

// The window's INPUT records the file the current data were read from, as
// the keyboard's does: an output the user then names onto that file asks
// first ("REPLACE THE INPUT FILE"), and NO keeps it.  Each input records
// its own file.
TEST_F(SaxsMenu, TheWindowsInputIsTheFileAnOutputAsksAbout) {
  struct Forget {
    ~Forget() {
      io_set_data_file("");
      io_take_declined_output();
    }
  } forget;
  arrays(64, 64);
  const std::string first = tiff("first", 32, 32), second = tiff("second", 16, 16);
  io_set_data_file("");
  run({"INPUT", first, "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(roi().XNUMDAT, 32);
  EXPECT_TRUE(io_same_file(io_data_file(), first)) << io_data_file();
  // Typed by the user, no script answering (the macro, played to its
  // last line, is closed).
  IO_CLOSE_INMACRO(status);
  console.feed("NO\n");
  {
    IoReplacement out(first);
    EXPECT_TRUE(out.kept());
  }
  EXPECT_NE(console.output().find("REPLACE THE INPUT FILE " + first + "?"), std::string::npos)
      << console.output();

  run({"INPUT", second, "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_EQ(roi().XNUMDAT, 16);
  EXPECT_TRUE(io_same_file(io_data_file(), second)) << io_data_file();
}

// A ring of radius 15 pixels about the beam centre (32, 32), projected
// along X through the centre over a strip 10 pixels wide.
class SaxsProjection : public SaxsMenu {
 protected:
  void SetUp() override {
    SaxsMenu::SetUp();
    if (HasFatalFailure()) return;
    arrays(64, 64, true, true);
    ring();
    set_key("X_BEAM_CENTRE", 32.0f);
    set_key("Y_BEAM_CENTRE", 32.0f);
    set_key("SAMPLE_DISTANCE", 0.1f);
    set_key("WAVELENGTH", 1.0e-10f);
    int retstat = 0;
    IO_SET_IKEYVALUE("SCAN_TYPE", 0, retstat, status);
  }
  void ring() {
    define_data(64, 64);
    data_.TITLE = "Ring   ";
    for (int y = 1; y <= 64; ++y)
      for (int x = 1; x <= 64; ++x) {
        const double r = std::hypot(x - 0.5 - 32.0, y - 0.5 - 32.0);
        at(x, y) = static_cast<float>(1.0 + 100.0 * std::exp(-(r - 15.0) * (r - 15.0) / 8.0));
        KYT_COM_ARRAYS.VARIANCES[(y - 1) * 64 + (x - 1)] = 2.0f;
      }
  }
  // The line from X = 5 to its mirror X = 59 at Y = 32, 5 pixels either side.
  const std::vector<std::string> kProjection = {"PROJECTION", "1",    "5.0", "32.0", "2",
                                                "20.0",       "27.0", "21.0", "37.0", "YES",
                                                "O.K.",       "O.K.", "O.K."};
  std::vector<std::string> with_exit(std::vector<std::string> lines) {
    lines.push_back("EXIT");
    return lines;
  }
  std::vector<float> scan() const {
    const int n = roi().XNUMDAT;
    return std::vector<float>(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + n);
  }
  std::vector<float> scan_variances() const {
    const int n = roi().XNUMDAT;
    return std::vector<float>(KYT_COM_ARRAYS.VARIANCES, KYT_COM_ARRAYS.VARIANCES + n);
  }
};

TEST_F(SaxsProjection, TheScanOfARingIsSymmetricAndBecomesCurrent) {
  run(with_exit(kProjection));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // 54 pixels of 100 microns: n = 54, N = 56 bins of 0.1 mm.
  ASSERT_EQ(roi().XNUMDAT, 56);
  EXPECT_EQ(roi().YNUMDAT, 1);
  EXPECT_EQ(roi().YENDELM, 1);
  EXPECT_EQ(data_.TITLE, "Ring: Distance Projection");
  EXPECT_EQ(data_.XLABEL, "Distance (mm)");
  EXPECT_TRUE(memory_.DEFINED);  // the image waits in the memory
  EXPECT_EQ(memory_.extent.XNUMDAT, 64);
  EXPECT_EQ(memory_.TITLE, "Ring   ");
  const std::vector<float> s = scan();
  float peak = 0.0f;
  int peak_bin = 0;
  for (int k = 0; k < 56; ++k) {
    EXPECT_NEAR(s[k], s[55 - k], 1.0e-3f * std::max(1.0f, s[k])) << k;
    EXPECT_NEAR(KYT_COM_ARRAYS.XAXIS[k], -KYT_COM_ARRAYS.XAXIS[55 - k], 1.0e-4f) << k;
    if (s[k] > peak) {
      peak = s[k];
      peak_bin = k;
    }
  }
  // The ring crosses the line 1.5 mm either side of the beam centre.
  EXPECT_NEAR(std::abs(KYT_COM_ARRAYS.XAXIS[peak_bin]), 1.5f, 0.1f);
  EXPECT_GT(peak, 50.0f);
  // The projection's keys keep the form's answers.
  int retstat = 0, scan_type = -1;
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan_type, retstat, status);
  EXPECT_EQ(scan_type, 0);
}

TEST_F(SaxsProjection, SummationMultipliesByTheStripWidth) {
  run(with_exit(kProjection));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::vector<float> average = scan(), average_var = scan_variances();
  int retstat = 0;
  IO_SET_LKEYVALUE("SCAN_SUMMATION", true, retstat, status);
  std::vector<std::string> again = {"EXCHANGE"};
  again.insert(again.end(), kProjection.begin(), kProjection.end());
  run(with_exit(again));
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const std::vector<float> sum = scan(), sum_var = scan_variances();
  ASSERT_EQ(sum.size(), average.size());
  int compared = 0;
  for (std::size_t k = 0; k < sum.size(); ++k) {
    EXPECT_NEAR(sum[k], 10.0f * average[k], 1.0e-4f * std::max(1.0f, sum[k])) << k;
    EXPECT_NEAR(sum_var[k], 100.0f * average_var[k], 1.0e-4f * std::max(1.0f, sum_var[k])) << k;
    if (average_var[k] > 0.0f) ++compared;
  }
  EXPECT_GT(compared, 40);
}

TEST_F(SaxsProjection, ACancelledProjectionChangesNothing) {
  // At the region input, and at the geometry form after the region.
  std::vector<std::string> at_form(kProjection.begin(), kProjection.begin() + 10);
  at_form.push_back("CANCEL");
  for (const std::vector<std::string>& cancel :
       {std::vector<std::string>{"PROJECTION", "\\\\"}, at_form}) {
    run(with_exit(cancel));
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(roi().XNUMDAT, 64);
    EXPECT_EQ(data_.TITLE, "Ring   ");
    EXPECT_FALSE(memory_.DEFINED);
  }
}

TEST_F(SaxsMenu, SphericalModWithTheMeridianStraightUp) {
  arrays(20, 20);
  define_data(20, 20);
  set_key("X_BEAM_CENTRE", 10.0f);
  set_key("Y_BEAM_CENTRE", 10.0f);
  run({"SPHERICAL MOD", "1", "10.0", "18.0", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("Meridian angle (degrees) = 90.0"));
  // A click on the beam centre is refused: nothing changes, and a played
  // macro ends there.
  const std::vector<float> before(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 400);
  refused({"SPHERICAL MOD", "1", "10.0", "10.0", "EXIT"});
  EXPECT_EQ(drawn("Meridian point must not be on beam centre"), 1);
  EXPECT_EQ(std::vector<float>(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 400), before);
  // Pixel (15, 15) lies at 45 degrees; (15, 10) on the horizontal... nearly:
  // its centre is at (14.5, 9.5), half a pixel below.
  EXPECT_NEAR(at(15, 15), 30.0f * 0.70710678f, 1.0e-4f);
  EXPECT_NEAR(at(11, 18), 0.0f + 29.0f * std::abs(std::cos(std::atan2(7.5, 0.5))), 1.0e-4f);
  EXPECT_NEAR(at(20, 10), 30.0f * std::abs(std::cos(std::atan2(-0.5, 9.5))), 1.0e-4f);
}

TEST_F(SaxsMenu, OneDTransforms) {
  arrays(20, 20);
  define_data(20, 20);
  // A region of two rows: the warning and nothing changed.  Played, the
  // macro ends there, its end the item's last line (nothing was
  // transformed); under the command stream the menu goes on, the
  // console's line as ever.
  KYT_COM_ARRAYS.current = DataExtent{20, 20, 1, 3, 20, 4};
  refused({"1-D TRANSFORMS", "EXIT"});
  EXPECT_EQ(drawn("THE DATA IS NOT 1-D !"), 1);
  EXPECT_FALSE(wrote("Transformation completed")) << console.output();
  console.clear();
  script({"1-D TRANSFORMS", "EXIT"}, true);
  KYT_GUI_SAXS(session_, status);
  IO_DBDB.COMMAND_STREAM = IO_DBDB.MACRO_INPUT = false;
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(drawn("THE DATA IS NOT 1-D !"), 2);
  EXPECT_TRUE(wrote("Transformation completed"));
  EXPECT_FALSE(wrote("ERROR:")) << console.output();
  EXPECT_FLOAT_EQ(at(5, 3), 8.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[4], 4.5f);

  // One row, a = 1, b = 2: I q^2.
  KYT_COM_ARRAYS.current = DataExtent{20, 20, 2, 3, 6, 3};
  KYT_1DTRANSFORM_VALUES = Kyt1DTransform{1, 2, false, 1, false};
  run({"1-D TRANSFORMS", "O.K.", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  for (int x = 2; x <= 6; ++x) EXPECT_FLOAT_EQ(at(x, 3), (x + 3.0f) * (x - 0.5f) * (x - 0.5f)) << x;
  EXPECT_FLOAT_EQ(at(7, 3), 10.0f);
  EXPECT_FLOAT_EQ(at(2, 4), 6.0f);
  // A cancelled form changes nothing.
  run({"1-D TRANSFORMS", "CANCEL", "EXIT"});
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(at(2, 3), 5.0f * 1.5f * 1.5f);
}

}  // namespace
