// The correction form's spatial step, its answers played from a macro on
// the off-screen window: what is shown of a distortion file that is not
// read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "io.h"
#include "kyt_arrays.h"
#include "kyt_gui_correction.h"
#include "offscreen_graphics_test.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

class GuiCorrection : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = 8;
    KYT_COM_ARRAYS.YMAXDAT = 6;
    KYT_COM_ARRAYS.current = DataExtent{8, 6, 1, 1, 8, 6};
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_, status);
    ASSERT_EQ(status, ST_GOOD());
    data_.DEFINED = true;
    dir_ = test_temp_path("gui_correction");
    fs::create_directories(dir_);
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    s = ST_GOOD();
    KYT_FREEARRAYS(true, false, mask_, false, 0, s);
    fs::remove_all(dir_);
    io_clear_database(s);
    OffscreenGraphicsTest::TearDown();
  }
  // The correction form's answers: the spatial correction on, with the
  // distortion file SPLINE.
  void correct_with(const std::string& spline) {
    const fs::path macro = dir_ / "answers.mac";
    std::ofstream(macro) << "SPATIAL DIS.\nYES\nSD FILE\n" << spline << "\nO.K.\n";
    std::string name = macro.string();
    IO_OPEN_INMACRO(false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_GUI_CORRECTION(false, data_, memory_, status);
  }

  fs::path dir_;
  bool mask_ = false;
  DataExtent memory_extent_;
  DataDescriptor data_{KYT_COM_ARRAYS.current};
  DataDescriptor memory_{memory_extent_};
};

// A distortion file that does not open is named by the reader's line
// alone (no box waits over it); one that opens but is not read shows the
// box that says why.  Either way the correction is turned off.
TEST_F(GuiCorrection, OnlyADistortionFileThatOpensShowsWhyItIsNotRead) {
  const std::vector<std::string> boxes = {"TOO MANY COEFFICIENTS", "WRONG TYPE OF FILE",
                                          "PROBLEM OPENNING FILE", "PROBLEM READING FILE"};
  struct Row {
    const char* what;
    std::string contents;  // none: no file
    const char* box;       // the box shown, or none
  };
  const Row rows[] = {
      {"no file", "", nullptr},
      {"too many knots",
       "SPATIAL DISTORTION SPLINE INTERPOLATION COEFFICIENTS\n\n  VALID REGION\n"
       " 0.0000000E+00 0.0000000E+00 0.8000000E+01 0.6000000E+01\n\n"
       "  GRID SPACING, X-PIXEL SIZE, Y-PIXEL SIZE\n"
       " 0.1000000E+04 0.1000000E+03 0.1000000E+03\n\n  X-DISTORTION\n   101     8\n",
       "TOO MANY COEFFICIENTS"},
      {"no spline", "a text that is no spline function\n", "WRONG TYPE OF FILE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string spline = (dir_ / "distortion.spline").string();
    fs::remove(spline);
    if (!row.contents.empty()) std::ofstream(spline) << row.contents;
    KYT_GUI_CORRECTION_VALUES = KytCorrectionAnswers{};
    screen->wipe();
    console.clear();
    status = ST_GOOD();
    correct_with(spline);
    status = ST_GOOD();
    for (const std::string& box : boxes)
      EXPECT_EQ(drew(box), row.box != nullptr && box == row.box) << box;
    EXPECT_NE(console.output().find(
                  "WARNING: The spatial distortion correction was not applied and is turned off"),
              std::string::npos)
        << console.output();
    EXPECT_FALSE(KYT_GUI_CORRECTION_VALUES.spatial);
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
  }
}

}  // namespace
