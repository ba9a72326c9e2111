// The one-dimensional integration: its control form, driven by a played
// macro on the off-screen window, and the scan made in the memory and
// exchanged with the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../GS/gs_widget_fixture.h"
#include "kyt.h"

namespace {

constexpr float kPi = 3.1415925f;
constexpr double kDeg = 180.0 / 3.141592653589793;

// The answers of the integration form.
struct FormAnswers {
  float outer = -1.0f;
  int scan_type = 1;
  float maximum_d = 20.0f;
  bool conserve = false, polarise = false, geometric = false;
  float factor = 0.99f;
  float angle = -1.0f;
  int bins = -1;
  int correction_type = 0;
};

class IntegrateForm : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    io_clear_database(status);
  }
  // The region 1..1001 x 1..1 of a 1001 x 5 array, beam centre at element
  // (1, 1), 100-micron pixels, 0.1 m distance: the farthest corner is 0.1 m
  // off, at 45 degrees.
  void show(FormAnswers& f) {
    kyt_integrate_form(1001, 1, 1, 1001, 1, 1e-4f, 1e-4f, 0.1f, 1.0f, 1.0f, 0.0f, 0.0f, f.outer,
                       f.scan_type,
                       f.maximum_d, f.conserve, f.polarise, f.factor, f.geometric, f.angle,
                       f.bins, f.correction_type, status);
  }
};

TEST_F(IntegrateForm, CancelKeepsTheDefaultsFromTheFarthestCorner) {
  FormAnswers f;
  play({"CANCEL"});
  show(f);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_NEAR(f.angle * kDeg, 45.0, 1e-4);
  EXPECT_NEAR(f.outer, 0.1f, 1e-6f);
  EXPECT_EQ(f.bins, 1000);
  // The form offered the angle in degrees and the proposed bins.
  EXPECT_TRUE(drew_text(gs_form_value_text(kGsFieldReal, 0, false, f.angle * (180.0f / kPi), "")));
  EXPECT_TRUE(drew_text("1000"));
  EXPECT_TRUE(drew_text("CONTROL OF RADIAL, 2-THETA, OR Q"));
  EXPECT_TRUE(drew_text("SCAN RE-BINNING PARAMETERS"));
  EXPECT_TRUE(drew_text("2-THETA"));
  // Nothing stored.
  int retstat = 0, scan = -1;
  int s = ST_GOOD();
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan, retstat, s);
  EXPECT_NE(retstat, 0);
}

TEST_F(IntegrateForm, OkHandsBackTheAnswersInInternalUnits) {
  FormAnswers f;
  play({"SCAN TYPE", "Q-SPACE", "CONSERVE INT.", "YES", "POLARISATION", "YES", "FACTOR", "0.5",
        "GEOMETRY COR.", "YES", "MAX. ANGLE", "30.0", "SCAN BINS", "500", "MAX. D-SPACING",
        "15.0", "O.K."});
  show(f);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(f.scan_type, 2);
  EXPECT_TRUE(f.conserve);
  EXPECT_TRUE(f.polarise);
  EXPECT_FLOAT_EQ(f.factor, 0.5f);
  EXPECT_TRUE(f.geometric);
  EXPECT_EQ(f.correction_type, 1);
  EXPECT_NEAR(f.angle, 30.0 / kDeg, 1e-6);
  EXPECT_EQ(f.bins, 500);
  EXPECT_FLOAT_EQ(f.maximum_d, 15.0f);
  // The outer limit follows the maximum angle, not the corner.
  EXPECT_NEAR(f.outer, std::tan(30.0 / kDeg) * 0.1, 1e-6);
  int retstat = 1, scan = -1;
  IO_INQ_IKEYVALUE("SCAN_TYPE", scan, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(scan, 2);
}

TEST_F(IntegrateForm, CorrectionTypeSetsTheLogicalOrPanics) {
  struct Case {
    int type;
    bool flag_in;
    bool shown;
    bool panic;
  } cases[] = {{0, true, false, false}, {1, false, true, false}, {2, true, true, true},
               {2, false, false, true}};
  for (const Case& c : cases) {
    console.clear();
    screen->calls().clear();
    FormAnswers f;
    f.correction_type = c.type;
    f.geometric = c.flag_in;
    play({"O.K."});
    status = ST_GOOD();
    show(f);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(f.geometric, c.shown) << c.type;
    // O.K. turns the logical back into a type of 0 or 1.
    EXPECT_EQ(f.correction_type, c.shown ? 1 : 0);
    EXPECT_EQ(console.output().find("PANIC: The type of Lorentz/geometrical correction is unknown") !=
                  std::string::npos,
              c.panic);
  }
}

// ------------------------------------------------------------ the scan

// Program arrays of 40 x 30 made in the test, with a memory.
class IntegrateScan : public Widgets {
 protected:
  void SetUp() override {
    Widgets::SetUp();
    saved = KYT_COM_ARRAYS;
    reset();
  }
  // The image current with a 7.0 everywhere, the memory empty.
  void reset() {
    status = ST_GOOD();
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
    a.current = {kNx, kNy, 1, 1, kNx, kNy};
    std::fill(data.begin(), data.end(), 7.0f);
    memory_extent = {};
    memory.DEFINED = false;
    memory.TITLE.clear();
    current.TITLE = "Ring image";
    current.XLABEL = "X";
    current.ZLABEL = "Counts";
    current.DEFINED = true;
    memory.ZLABEL = "old memory";
    for (int i = 0; i < kNx; ++i) x_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
    for (int i = 0; i < kNy; ++i) y_axis[static_cast<std::size_t>(i)] = static_cast<float>(i) + 0.5f;
  }
  void TearDown() override {
    KYT_COM_ARRAYS = saved;
    Widgets::TearDown();
  }
  void integrate(int scan_type, float outer, int bins) {
    kyt_integrate_scan(current, memory, 0.1f, 1.0e-10f, false, 0.0f, 0, 20.0f, 15.0f, 0.0f, 0.0f,
                       scan_type, 20.0f, false, outer, bins, status);
  }

  static constexpr int kNx = 40, kNy = 30;
  std::vector<float> data = std::vector<float>(kNx * kNy, 7.0f);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kNx * kNy, 0);
  std::vector<float> x_axis = std::vector<float>(kNx), y_axis = std::vector<float>(kNy);
  std::vector<float> mdata = std::vector<float>(kNx * kNy, -1.0f);
  std::vector<float> mx_axis = std::vector<float>(kNx), my_axis = std::vector<float>(kNy);
  KytComArrays saved;
  DataExtent memory_extent;
  DataDescriptor current{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
};

TEST_F(IntegrateScan, TwoThetaScanBecomesCurrentAndTheImageGoesToTheMemory) {
  const float outer = 15.0f * 1e-4f;  // 15 pixels of the default 100 microns
  integrate(kScanTwoTheta, outer, 12);
  ASSERT_EQ(status, ST_GOOD());
  const KytComArrays& a = KYT_COM_ARRAYS;
  // The scan is current: one row of 12 bins.
  EXPECT_EQ(a.DATA, mdata.data());
  EXPECT_EQ(a.MDATA, data.data());
  EXPECT_EQ(a.current.XNUMDAT, 12);
  EXPECT_EQ(a.current.YNUMDAT, 1);
  EXPECT_EQ(a.current.XSTRELM, 1);
  EXPECT_EQ(a.current.XENDELM, 12);
  EXPECT_EQ(a.current.YSTRELM, 1);
  EXPECT_EQ(a.current.YENDELM, 1);
  EXPECT_TRUE(current.DEFINED);
  EXPECT_EQ(current.TITLE, "Ring image: 2-theta Scan");
  EXPECT_EQ(current.XLABEL, "2-Theta Angle (Degrees)");
  EXPECT_EQ(current.YLABEL, "N.A.");
  EXPECT_EQ(current.ZLABEL, "old memory");
  EXPECT_EQ(a.YAXIS[0], 0.5f);
  // A uniform image gives a flat scan; bin centres in degrees from 0.
  const double width = std::atan2(outer, 0.1f) / 12.0;
  for (int i = 1; i <= 12; ++i) {
    EXPECT_NEAR(a.DATA[i - 1], 7.0f, 1e-5f) << i;
    EXPECT_NEAR(a.XAXIS[i - 1], (i - 0.5) * width * kDeg, 1e-4) << i;
  }
  // The image with its description is in the memory.
  EXPECT_TRUE(memory.DEFINED);
  EXPECT_EQ(memory.TITLE, "Ring image");
  EXPECT_EQ(memory.extent.XNUMDAT, kNx);
  EXPECT_EQ(memory.ZLABEL, "Counts");
  EXPECT_TRUE(drew_text("WORKING: CALCULATING TRANSFORM"));
  EXPECT_TRUE(drew_text("NOTE: ORIGINAL DATA STORED IN THE MEMORY"));
}

TEST_F(IntegrateScan, TitlesAndLabelsOfEachScanType) {
  const std::string long_title(75, 'T');
  struct Case {
    int scan_type;
    std::string title, expected_title, x_label;
  } cases[] = {
      {kScanRadial, "   ", ": Radial Scan", "Radial Distance (mm)"},
      {kScanTwoTheta, long_title, long_title + ": 2-t", "2-Theta Angle (Degrees)"},
      {kScanQ, "Frame 7  ", "Frame 7: Q-Space Scan", "Q (Inverse Nanometres)"},
      {kScanD, "", ": D-Spacing Scan", "D-spacing (Angstroms)"},
  };
  for (const Case& c : cases) {
    reset();
    current.TITLE = c.title;
    integrate(c.scan_type, 15.0e-4f, 10);
    ASSERT_EQ(status, ST_GOOD()) << c.scan_type;
    EXPECT_EQ(current.TITLE, c.expected_title);
    EXPECT_EQ(current.TITLE.size(), c.expected_title.size());
    EXPECT_EQ(current.XLABEL, c.x_label);
  }
}

TEST_F(IntegrateScan, RadialAxisInMillimetresFromHalfAStep) {
  integrate(kScanRadial, 15.0e-4f, 10);
  ASSERT_EQ(status, ST_GOOD());
  for (int i = 1; i <= 10; ++i)
    EXPECT_NEAR(KYT_COM_ARRAYS.XAXIS[i - 1], (i - 0.5) * 0.15, 1e-5) << i;
}

TEST_F(IntegrateScan, FaultsAndMissingMemoryChangeNothing) {
  // More bins than the array is wide: the re-binner refuses, no exchange.
  integrate(kScanTwoTheta, 15.0e-4f, kNx + 1);
  EXPECT_EQ(status, kKytBase + 5);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, data.data());
  EXPECT_EQ(current.TITLE, "Ring image");
  EXPECT_FALSE(memory.DEFINED);

  // No memory arrays: the warning box and nothing else.
  status = ST_GOOD();
  KYT_COM_ARRAYS.MDATA = nullptr;
  play({"O.K."});
  integrate(kScanTwoTheta, 15.0e-4f, 10);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(drew_text("MEMORY DOES NOT EXIST"));
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, data.data());
  EXPECT_FALSE(memory.DEFINED);
  EXPECT_EQ(current.extent.XNUMDAT, kNx);
}

}  // namespace
