// The start-up form of the array sizes, answered by a played macro and by
// clicks on the off-screen window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "played_macro.h"
#include "gs.h"
#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "ov_device_memory.h"
#include "temp_file.h"

namespace {

class SizesForm : public OffscreenGraphicsTest {
 protected:
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    std::filesystem::remove(macro);
    OffscreenGraphicsTest::TearDown();
  }
  void play(const std::vector<std::string>& lines) {
    macro = test_temp_path("sizes");
    open_played_macro(macro, lines, status);
    ASSERT_EQ(status, ST_GOOD());
  }
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text == text) return true;
    return false;
  }
  // The user clicks at the page point X, Y (707 pixels per page unit).
  void click(float x, float y) {
    screen->push_click(static_cast<int>(x * 707.0f + 0.5f),
                       static_cast<int>(707.0f - y * 707.0f + 0.5f));
  }

  std::filesystem::path macro;
  int xmaxdat = 512, ymaxdat = 1024;
  bool memory = true, variances = false;
};

TEST_F(SizesForm, OkHandsBackTheChangedValues) {
  play({"X-DIMENSION", "2048", "MEMORY", "NO", "VARIANCES", "YES", "O.K."});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xmaxdat, 2048);
  EXPECT_EQ(ymaxdat, 1024);
  EXPECT_FALSE(memory);
  EXPECT_TRUE(variances);
  for (const auto& text : {"DIMENSIONS OF PROGRAM ARRAYS", "(need to be big enough to store",
                           "X-DIMENSION", "VARIANCES", "512", "1024", "YES", "NO"})
    EXPECT_TRUE(drew(text)) << text;
}

TEST_F(SizesForm, CancelIsTheUserEscapeAndChangesNothing) {
  play({"X-DIMENSION", "2048", "MEMORY", "NO", "CANCEL"});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(xmaxdat, 512);
  EXPECT_TRUE(memory);
}

TEST_F(SizesForm, DimensionsAboveTheFormsRangeAreRefused) {
  // Under a macro the refused answer is named in one line and ends the
  // macro (no help box is left for it to answer); the value is kept.
  const int before = xmaxdat;
  play({"X-DIMENSION", "100001", "100000", "O.K."});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_NE(console.output().find("ERROR: Value \"100001\" refused for X-DIMENSION (Range: "),
            std::string::npos)
      << console.output();
  EXPECT_FALSE(IO_DBDB.MACRO_INPUT);
  EXPECT_EQ(xmaxdat, before);
  ST_DEF_SYSTEM(status);
  play({"X-DIMENSION", "100000", "O.K."});
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(xmaxdat, 100000);
}

TEST_F(SizesForm, ClickedOnTheWindow) {
  play({"CANCEL"});  // learns where the form puts its buttons
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  ASSERT_EQ(status, kStatusUserEscape);
  ST_DEF_SYSTEM(status);
  IO_CLOSE_INMACRO(status);
  // O.K. is the first of the five buttons of the control bar; the
  // variables' buttons are one column, MEMORY the third of four rows.
  const GsRegion bar = GS_DB_FORM.CONTROL, change = GS_DB_FORM.CHANGE;
  const float row = (change.YMAX - change.YMIN) / 4;
  screen->wipe();
  click((change.XMIN + change.XMAX) / 2, change.YMAX - 2.5f * row);
  click(bar.XMIN + (bar.XMAX - bar.XMIN) / 10, (bar.YMIN + bar.YMAX) / 2);
  KYT_GUI_SIZES(xmaxdat, ymaxdat, memory, variances, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_FALSE(memory);
  EXPECT_EQ(xmaxdat, 512);
}

// A reservation that refuses more than a million elements, as a machine
// short of memory would, and reserves smaller arrays for real.
void reserve_up_to_a_million(ProgramFlags& flags, int& status) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  if (static_cast<long long>(a.XMAXDAT) * a.YMAXDAT > 1000000) {
    // Something is reserved before the failure, as KYT_ARRAYS would.
    void* block = nullptr;
    IO_MALLOC(16, block, status);
    KYT_COM_ARRAYS.DATA = static_cast<float*>(block);
    st_set(status, kIoBase + kCodeNoMemory, "Subroutine IO_MALLOC V0.1 ");
    return;
  }
  KYT_ARRAYS(kMaxVecValues, kMaxVectors, flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, false, 0,
             flags.MASK_EXISTS, status);
}

class ArraysReservation : public SizesForm {
 protected:
  void SetUp() override {
    SizesForm::SetUp();
    IO_DATABASE = IoDatabase{};
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = KYT_COM_ARRAYS.YMAXDAT = 20000;
    flags.GUI = flags.GRAPHICS = true;
  }
  void TearDown() override {
    int s = ST_GOOD();
    KYT_FREEARRAYS(flags.MEMORY_EXISTS, flags.VARIANCES_EXIST, flags.MASK_EXISTS, false, 0, s);
    KYT_COM_ARRAYS = KytComArrays{};
    IO_DATABASE = IoDatabase{};
    SizesForm::TearDown();
  }
  ProgramFlags flags;
};

TEST_F(ArraysReservation, SizeThatCannotBeHadIsReportedInTheWindowAndAskedAgain) {
  // 20000 x 20000 cannot be had, nor 5000 x 5000; 800 x 600 can.
  play({"X-DIMENSION", "5000", "Y-DIMENSION", "5000", "O.K.",
        "X-DIMENSION", "800", "Y-DIMENSION", "600", "O.K."});
  kyt_reserve_program_arrays(flags, status, reserve_up_to_a_million);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  const KytComArrays& a = KYT_COM_ARRAYS;
  EXPECT_EQ(a.XMAXDAT, 800);
  EXPECT_EQ(a.YMAXDAT, 600);
  ASSERT_NE(a.DATA, nullptr);
  ASSERT_NE(a.MDATA, nullptr);
  a.DATA[800 * 600 - 1] = 1.0f;  // the whole image is there
  EXPECT_TRUE(drew("NOT ENOUGH MEMORY FOR ARRAYS OF THIS SIZE"));
  EXPECT_TRUE(drew("DIMENSIONS OF PROGRAM ARRAYS"));
  // The size chosen is the next run's default.
  int value = 0, ret = 1, s = ST_GOOD();
  IO_INQ_IKEYVALUE("DIM1_DATA", value, ret, s);
  EXPECT_EQ(value, 800);
  IO_INQ_IKEYVALUE("DIM2_DATA", value, ret, s);
  EXPECT_EQ(value, 600);
}

TEST_F(ArraysReservation, CancelledFormIsTheEscapeWithNothingReserved) {
  play({"CANCEL"});
  kyt_reserve_program_arrays(flags, status, reserve_up_to_a_million);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, nullptr);
}

TEST_F(ArraysReservation, WithoutTheGraphicalInterfaceTheFailureStays) {
  flags.GUI = false;
  kyt_reserve_program_arrays(flags, status, reserve_up_to_a_million);
  EXPECT_EQ(status, kIoBase + kCodeNoMemory);
  EXPECT_FALSE(drew("NOT ENOUGH MEMORY FOR ARRAYS OF THIS SIZE"));
}

}  // namespace
