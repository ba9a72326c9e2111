// The FIT menu with the graphics window open (the off-screen window): INPUT
// PARAMETERS defined GRAPHICALLY from clicks played from a macro, then
// OPTIMISE, against an image the test makes with exp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

// The fixture synthesises a 64 by 64 image of one tilted Gaussian on a flat background and runs
// KYT_FIT over it with menu answers played from a macro. The model lives in the global
// KYT_FIT_STATE, so a second fit() in the same test goes on from what the first one defined; SetUp
// resets the globals so that no test inherits a model.
class GraphicalFit : public MacroGraphicsTest {
 protected:
  static constexpr int kN = 64;
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    IO_DATABASE = IoDatabase{};
    KYT_FIT_STATE = KytFitState{};
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = kN;
    KYT_COM_ARRAYS.YMAXDAT = kN;
    int s = ST_GOOD();
    KYT_ARRAYS(10, 2, true, false, false, 0, mask_exists_, s);
    ASSERT_EQ(s, ST_GOOD());
    KytComArrays& a = KYT_COM_ARRAYS;
    // Axis values are pixel centres: element 0 is at 0.5 and element 63 at 63.5. The image formula
    // uses the same convention through x - 0.5 with x counted from 1.
    for (int i = 0; i < kN; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
    const double c = std::cos(kAngle), sn = std::sin(kAngle);
    for (int y = 1; y <= kN; ++y)
      for (int x = 1; x <= kN; ++x) {
        const double dx = x - 0.5 - kX, dy = y - 0.5 - kY;
        // The offset from the centre is turned by kAngle (radians) into the Gaussian's own axes
        // and divided by the standard deviations, so u = 1 lies 3 pixels out along the first axis
        // and v = 1 lies 5 pixels out along the second.
        const double u = (c * dx + sn * dy) / kS1, v = (-sn * dx + c * dy) / kS2;
        a.DATA[(y - 1) * kN + x - 1] =
            static_cast<float>(kBackground + kHeight * std::exp(-(u * u + v * v) / 2));
      }
    std::fill(a.MASK, a.MASK + kN * kN, std::uint8_t{0});
  }
  void TearDown() override {
    int s = ST_GOOD();
    KYT_FREEARRAYS(true, false, mask_exists_, false, 0, s);
    IO_DATABASE = IoDatabase{};
    MacroGraphicsTest::TearDown();
  }
  // A failed ASSERT here returns from this helper only, not from the calling test, so callers
  // check status again afterwards.
  void fit(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    float xp = 1e-4f, yp = 1e-4f;
    KYT_FIT(false, kN, kN, kN, kN, "Fit image", "X", "Y", "Z", xp, yp, 1, 1, kN, kN, mx, my,
            ms, mys, me, mye, mtitle, mxl, myl, mzl, defined, mxp, myp, status);
  }
  static constexpr double kHeight = 1000, kX = 30.2, kY = 33.7, kS1 = 3, kS2 = 5, kAngle = 0.5,
                          kBackground = 20;
  bool mask_exists_ = false;
  int mx = 0, my = 0, ms = 0, mys = 0, me = 0, mye = 0;
  std::string mtitle, mxl, myl, mzl;
  bool defined = false;
  float mxp = 1e-4f, myp = 1e-4f;
};

TEST_F(GraphicalFit, ClickedModelIsFittedToTheImage) {
  // Half heights along the Gaussian's axes from its centre.
  const double w1 = 1.1774 * kS1, w2 = 1.1774 * kS2;
  auto text = [](double v) { return std::to_string(v); };
  fit({"INPUT PARAMETERS", "GRAPHICALLY", "2-D POLYNOMIAL", "0", "0", "0", "0", "GAUSSIAN", "1",
       text(kX), text(kY), "1", text(kX + w1 * std::cos(kAngle)),
       text(kY + w1 * std::sin(kAngle)), "1", text(kX - w2 * std::sin(kAngle)),
       text(kY + w2 * std::cos(kAngle)), "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // A reference into the global state, so the checks after OPTIMISE see the refined values and not
  // a copy of the clicked ones.
  const KytFitModel& m = KYT_FIT_STATE.model;
  ASSERT_TRUE(KYT_FIT_STATE.model_defined);
  // One polynomial coefficient plus six for the Gaussian: two centre coordinates, the height, two
  // widths and the angle.
  ASSERT_EQ(m.num_parameters, 7);
  EXPECT_EQ(m.names[0], "PCH 0X 0Y");
  EXPECT_EQ(m.names[1], "GAU 1 XCe");
  EXPECT_EQ(mtitle, "Residuals");
  EXPECT_TRUE(defined);
  EXPECT_NE(console.output().find("INFO: Control passed to graphics window"), std::string::npos);

  fit({"OPTIMISE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_NEAR(m.values[1], kX, 0.01);
  EXPECT_NEAR(m.values[2], kY, 0.01);
  EXPECT_NEAR(m.values[4], kS1, 0.005 * kS1);
  EXPECT_NEAR(m.values[5], kS2, 0.005 * kS2);
  EXPECT_NEAR(m.values[6], kAngle, 0.005 * kAngle);
  // The stored constant term is four times the background level, so about 80 is expected for a
  // background of 20.
  EXPECT_NEAR(m.values[0] / 4, kBackground, 0.1);
  ASSERT_EQ(m.num_results, 1);
  // The volume under the Gaussian, 2 pi * height * s1 * s2 = 2 pi * 1000 * 3 * 5 = 94247.8.
  EXPECT_NEAR(m.result_values[0], 94247.8, 0.005 * 94247.8);
  EXPECT_EQ(mtitle, "FIT MODEL");
}

// The commands that work on the rings of an image refuse a scan (one row)
// before they draw or ask anything: the warning, with the way back when the
// image waits in the memory, and the played macro ended there.
TEST_F(GraphicalFit, RingCommandsRefuseAScan) {
  for (const char* command :
       {"TILT/BEAM CENTRE", "CAKE", "SILICON CALIBRATION", "POWDER DIFFRACTION"}) {
    for (const bool image_in_memory : {false, true}) {
      SCOPED_TRACE(std::string(command) + (image_in_memory ? " image in the memory" : ""));
      defined = image_in_memory;
      mx = me = kN;
      my = mye = image_in_memory ? kN : 0;
      ms = mys = image_in_memory ? 1 : 0;
      play({command, "EXIT"});
      ASSERT_EQ(status, ST_GOOD());
      // The failure flag and the window's recorded calls are cleared on each pass, and mark skips
      // earlier console text, so the checks below judge this one call.
      IO_DBDB.SCRIPT_FAILED = false;
      screen->wipe();
      const std::size_t mark = console.output().size();
      float xp = 1e-4f, yp = 1e-4f;
      KYT_FIT(false, kN, kN, kN, 1, "Scan", "X", "Y", "Z", xp, yp, 1, 1, kN, 1, mx, my, ms, mys,
              me, mye, mtitle, mxl, myl, mzl, defined, mxp, myp, status);
      const std::string out = console.output().substr(mark);
      expect_macro_ended_by_refusal(out, status, command);
      EXPECT_NE(out.find("WARNING: 2-D DATA NEEDED, BUT THE DATA ARE 1-D\n"), std::string::npos)
          << out;
      // Both sides are booleans: the EXCHANGE hint must appear when an image is in the memory and
      // must be absent when none is.
      EXPECT_EQ(out.find("THE IMAGE WAITS IN THE MEMORY:\n\"EXCHANGE\" BRINGS IT BACK\n") !=
                    std::string::npos,
                image_in_memory)
          << out;
      EXPECT_EQ(out.find("Control passed to graphics window"), std::string::npos) << out;
      EXPECT_EQ(out.find("WARNING: This is a development routine"), std::string::npos) << out;
      EXPECT_EQ(out.find("INFO: The current"), std::string::npos) << out;
      int texts = 0;
      for (const auto& c : screen->calls()) texts += c.op == "text" ? 1 : 0;
      EXPECT_EQ(texts, 0);
      EXPECT_EQ(defined, image_in_memory);
      status = ST_GOOD();
    }
  }
}

}  // namespace
