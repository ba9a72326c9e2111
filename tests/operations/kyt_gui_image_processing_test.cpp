// The graphical MATHS, FILTER and GEOMETRIC sub-menus and the scaled
// subtraction, played from macros on the off-screen window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kyt.h"
#include "macro_graphics_test.h"
#include "played_macro.h"

namespace {

constexpr int kN = 24;

class ImageMenus : public MacroGraphicsTest {
 protected:
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    reserve(true);
  }
  void TearDown() override {
    release();
    MacroGraphicsTest::TearDown();
  }
  void reserve(bool memory_arrays) {
    KytComArrays& a = KYT_COM_ARRAYS;
    a = KytComArrays{};
    a.XMAXDAT = a.YMAXDAT = kN;
    flags.MEMORY_EXISTS = memory_arrays;
    flags.VARIANCES_EXIST = true;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, memory_arrays, true, false, 0, flags.MASK_EXISTS,
               status);
    ASSERT_EQ(status, ST_GOOD());
    for (int i = 0; i < kN; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
    for (int k = 0; k < kN * kN; ++k) {
      a.DATA[k] = float(k % 13) + 1.0f;
      a.VARIANCES[k] = 0.5f + float(k % 5);
      if (memory_arrays) {
        a.MDATA[k] = float(k % 7) - 2.0f;
        a.MVARIANCES[k] = 0.25f * float(k % 3);
        a.MXAXIS[k % kN] = a.MYAXIS[k % kN] = float(k % kN) + 100.5f;
      }
    }
    a.current = DataExtent{kN, kN, 3, 4, 15, 16};
    data.DEFINED = true;
    data.TITLE = "Current";
    memory_extent = DataExtent{kN, kN, 1, 1, kN, kN};
    memory.DEFINED = memory_arrays;
    memory.TITLE = "Memory";
  }
  void release() {
    int s = ST_GOOD();
    KYT_FREEARRAYS(flags.MEMORY_EXISTS, true, flags.MASK_EXISTS, false, 0, s);
    KYT_COM_ARRAYS = KytComArrays{};
  }
  void maths(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    KYT_GUI_MATHS(flags, data, memory, status);
  }
  void filter(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    KYT_GUI_FILTER(flags, data, memory, status);
  }
  void geometric(const std::vector<std::string>& lines) {
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    KYT_GUI_GEOMETRIC(flags, data, memory, status);
  }
  // LINES played as the run's start-up macro through MENU up to an item
  // that will not run for want of something (the last line read): the
  // macro ends there in the one line of its end (no other error, no status
  // report), the run counts it, the line after it is never read and the
  // status stays good.  The run's count is then made good again.
  void refused(void (*menu)(const ProgramFlags&, DataDescriptor&, DataDescriptor&, int&),
               const std::vector<std::string>& lines) {
    IO_DBDB.SCRIPT_FAILED = false;
    const std::size_t mark = console.output().size();
    play(lines);
    ASSERT_EQ(status, ST_GOOD());
    IO_UNITS.macro_in_startup = true;
    const int terminal = IO_CONSOLE.terminal;
    IO_CONSOLE.terminal = 0;
    menu(flags, data, memory, status);
    IO_CONSOLE.terminal = terminal;
    const std::string out = console.output().substr(mark);
    expect_macro_ended_by_refusal(out, status, lines.back());
    EXPECT_EQ(out.find("STATUS"), std::string::npos) << out;
    status = ST_GOOD();
  }
  std::vector<float> copy(const float* array) const { return {array, array + kN * kN}; }
  bool in_roi(int k) const {
    const DataExtent& e = KYT_COM_ARRAYS.current;
    const int x = k % kN + 1, y = k / kN + 1;
    return x >= e.XSTRELM && x <= e.XENDELM && y >= e.YSTRELM && y <= e.YENDELM;
  }
  // How many texts drawn hold TEXT, the lines of the window's result box
  // aside (which give a played macro's refused item again with the
  // macro's end, each after a blank).
  int drawn(const std::string& text) const {
    int n = 0;
    for (const auto& c : screen->calls())
      if (c.op == "text" && !c.text.starts_with(" WARNING: ") &&
          c.text.find(text) != std::string::npos)
        ++n;
    return n;
  }
  static float key(const char* name) {
    float value = -999.0f;
    int ret = 0, s = ST_GOOD();
    IO_INQ_RKEYVALUE(name, value, ret, s);
    return ret == 0 ? value : -999.0f;
  }

  ProgramFlags flags;
  DataDescriptor data{KYT_COM_ARRAYS.current};
  DataExtent memory_extent;
  DataDescriptor memory{memory_extent};
};

TEST_F(ImageMenus, ScalarItemsOverTheRoi) {
  struct Case {
    const char* item;
    const char* value;
    float add, factor;  // expected data: factor x (d + add); variances x factor^2
  };
  for (const Case& c : {Case{"SCALAR +", "0.0", 0.0f, 1.0f}, Case{"SCALAR /", "1.0", 0.0f, 1.0f},
                        Case{"SCALAR *", "0.0", 0.0f, 0.0f}, Case{"SCALAR +", "2.5", 2.5f, 1.0f},
                        Case{"SCALAR /", "4.0", 0.0f, 0.25f}, Case{"SCALAR *", "-3", 0.0f, -3.0f},
                        Case{"SCALAR /", "0.0", 0.0f, 1.0f}}) {
    SCOPED_TRACE(std::string(c.item) + " " + c.value);
    const KytComArrays& a = KYT_COM_ARRAYS;
    for (int k = 0; k < kN * kN; ++k) a.DATA[k] = float(k % 13) + 1.0f;
    const std::vector<float> d = copy(a.DATA), v = copy(a.VARIANCES);
    screen->wipe();
    // Division by zero is refused: a played macro ends there.
    if (std::string(c.value) == "0.0" && std::string(c.item) == "SCALAR /")
      refused(KYT_GUI_MATHS, {c.item, c.value, "EXIT"});
    else
      maths({c.item, c.value, "EXIT"});
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    for (int k = 0; k < kN * kN; ++k) {
      const bool roi = in_roi(k);
      const float variance_factor = c.add != 0.0f ? 1.0f : c.factor * c.factor;
      ASSERT_EQ(a.DATA[k], roi ? c.factor * (d[k] + c.add) : d[k]) << k;
      ASSERT_FLOAT_EQ(a.VARIANCES[k], roi ? variance_factor * v[k] : v[k]) << k;
    }
    EXPECT_EQ(drawn("NOT POSSIBLE TO DIVIDE BY ZERO"),
              std::string(c.value) == "0.0" && std::string(c.item) == "SCALAR /" ? 1 : 0);
  }
}

TEST_F(ImageMenus, MemoryArithmeticAndItsVariances) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const int k = ma_index(5, 6, kN);
  std::vector<float> d = copy(a.DATA), v = copy(a.VARIANCES);
  maths({"ADD", "SUBTRACT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  // Data back where they were; both items added the memory's variances.
  EXPECT_FLOAT_EQ(a.DATA[k], d[k]);
  EXPECT_FLOAT_EQ(a.VARIANCES[k], v[k] + 2.0f * a.MVARIANCES[k]);
  EXPECT_EQ(a.VARIANCES[0], v[0]);  // outside the ROI

  d = copy(a.DATA);
  v = copy(a.VARIANCES);
  maths({"MULTIPLY", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  const float m = a.MDATA[k], mv = a.MVARIANCES[k];
  EXPECT_FLOAT_EQ(a.DATA[k], d[k] * m);
  // The variance of the product from the data before it.
  EXPECT_FLOAT_EQ(a.VARIANCES[k], m * m * v[k] + d[k] * d[k] * mv);
}

TEST_F(ImageMenus, MemoryFaultsAreWarningsAndChangeNothing) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<float> d = copy(a.DATA);
  memory_extent = DataExtent{14, 20, 1, 1, 14, 20};  // the ROI ends at 15 in X
  // Each refusal ends the played macro there: one macro each.
  refused(KYT_GUI_MATHS, {"ADD", "EXIT"});
  refused(KYT_GUI_MATHS, {"SCALED SUB", "EXIT"});
  EXPECT_EQ(drawn("MEMORY DEFINED, BUT NOT IN WHOLE OF ADR"), 2);
  memory.DEFINED = false;
  refused(KYT_GUI_MATHS, {"SUBTRACT", "EXIT"});
  EXPECT_EQ(drawn("MEMORY NOT DEFINED"), 1);
  EXPECT_EQ(copy(a.DATA), d);
}

TEST_F(ImageMenus, ScaledSubtractionAppliesTheFactorShown) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<float> d = copy(a.DATA), v = copy(a.VARIANCES);
  // O.K. at factor 1.0 is the subtraction; the variances stay.
  maths({"SCALED SUB", "1.0", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  for (int k = 0; k < kN * kN; ++k) {
    ASSERT_EQ(a.DATA[k], in_roi(k) ? d[k] - a.MDATA[k] : d[k]) << k;
    ASSERT_EQ(a.VARIANCES[k], v[k]);
  }
  EXPECT_EQ(key("MATHS_SUB_SCALE_FACTOR"), 1.0f);
  EXPECT_GE(drawn("SCALING =   1.000000"), 1);

  // DECREASE 9% undoes INCREASE 10%.
  std::vector<float> before = copy(a.DATA);
  maths({"SCALED SUB", "2.0", "INCREASE 10%", "DECREASE 9%", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(key("MATHS_SUB_SCALE_FACTOR"), 2.0f, 2.0e-6f);
  const int k = ma_index(7, 9, kN);
  EXPECT_NEAR(a.DATA[k], before[k] - 2.0f * a.MDATA[k], 1.0e-5f);

  // CANCEL after a change keeps the data and the key.
  before = copy(a.DATA);
  maths({"SCALED SUB", "5.0", "INCREASE 50%", "CANCEL", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(copy(a.DATA), before);
  EXPECT_NEAR(key("MATHS_SUB_SCALE_FACTOR"), 2.0f, 2.0e-6f);

  // An escape at the first prompt keeps the factor of the key.
  maths({"SCALED SUB", "\\\\", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NEAR(a.DATA[k], before[k] - 2.0f * a.MDATA[k], 1.0e-5f);
}

TEST_F(ImageMenus, MedianResultIsCurrentAndExchangeBringsTheDataBack) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<float> d = copy(a.DATA);
  filter({"MEDIAN", "1", "1", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // A 1 x 1 median is the data; the result is current, sized to the old
  // ROI's end.
  const DataExtent& e = a.current;
  EXPECT_EQ((std::vector{e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM}),
            (std::vector{15, 16, 3, 4, 15, 16}));
  EXPECT_EQ(a.DATA[ma_index(3, 4, kN)], d[ma_index(3, 4, kN)]);
  EXPECT_EQ(a.XAXIS[2], 2.5f);
  EXPECT_EQ(data.TITLE, "Current");
  EXPECT_TRUE(data.DEFINED);
  EXPECT_EQ(memory.extent.XNUMDAT, kN);

  filter({"EXCHANGE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(copy(a.DATA), d);
  EXPECT_EQ(a.current.XNUMDAT, kN);
  EXPECT_EQ(a.current.XSTRELM, 3);

  // A cancelled median makes nothing current.
  filter({"MEDIAN", "\\\\", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(copy(a.DATA), d);
  EXPECT_EQ(a.current.XNUMDAT, kN);
}

TEST_F(ImageMenus, FlipYesYesTurnsTheRoiAndNoNoChangesNothing) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const std::vector<float> d = copy(a.DATA), v = copy(a.VARIANCES);
  geometric({"FLIP", "YES", "YES", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // ROI 3..15 x 4..16: (x, y) takes the value of (18 - x, 20 - y).
  for (int y = 4; y <= 16; ++y)
    for (int x = 3; x <= 15; ++x) {
      ASSERT_EQ(a.DATA[ma_index(x, y, kN)], d[ma_index(18 - x, 20 - y, kN)]);
      ASSERT_EQ(a.VARIANCES[ma_index(x, y, kN)], v[ma_index(18 - x, 20 - y, kN)]);
    }
  EXPECT_EQ(a.DATA[0], d[0]);
  const std::vector<float> turned = copy(a.DATA);
  geometric({"FLIP", "NO", "NO", "EXIT"});
  EXPECT_EQ(copy(a.DATA), turned);
}

TEST_F(ImageMenus, ExchangeWithAnUndefinedMemoryShowsTheWelcome) {
  memory.DEFINED = false;
  // FLIP without data is refused: a played macro ends there.
  refused(KYT_GUI_GEOMETRIC, {"EXCHANGE", "FLIP", "EXIT"});
  EXPECT_FALSE(data.DEFINED);
  EXPECT_GE(drawn("WELCOME TO THE GENERAL"), 1);
  EXPECT_GE(drawn("GEOMETRIC SUB-MENU"), 1);
  // Items that need data warn instead of ending the menu.
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 1);
  // The same in the FILTER menu, whose picture is then a clear page.
  data.DEFINED = true;
  memory_extent = DataExtent{};
  memory.DEFINED = false;
  refused(KYT_GUI_FILTER, {"EXCHANGE", "MEDIAN", "EXIT"});
  EXPECT_FALSE(data.DEFINED);
  filter({"EXCHANGE", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(data.DEFINED);
  EXPECT_EQ(drawn("DATA NEEDED, BUT NONE IS DEFINED"), 2);
}

TEST_F(ImageMenus, CancelledOrRefusedMemoryResultsExchangeNothing) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const float* current = a.DATA;
  data.X_PIXEL_SIZE = 3.0e-4f;
  geometric({"RE-BIN", "\\\\", "TRANSFORM", "CANCEL", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(a.DATA, current);
  EXPECT_TRUE(data.DEFINED);
  // TRANSFORM gives the memory the current pixel sizes all the same.
  EXPECT_EQ(memory.X_PIXEL_SIZE, 3.0e-4f);
}

TEST_F(ImageMenus, TransformedDataBecomesCurrent) {
  KytComArrays& a = KYT_COM_ARRAYS;
  const DataExtent e = KYT_COM_ARRAYS.current;
  const float moved = a.DATA[ma_index(e.XSTRELM + 1, e.YSTRELM + 1, kN)];
  geometric({"TRANSFORM", "ANGLE", "0", "X-TRANSLATION", "1", "Y-TRANSLATION", "0", "O.K.",
             "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  // The result is current at once: each value one pixel to the right.
  EXPECT_FLOAT_EQ(a.DATA[ma_index(e.XSTRELM + 2, e.YSTRELM + 1, kN)], moved);
  EXPECT_TRUE(memory.DEFINED);
}

TEST_F(ImageMenus, WithoutMemoryArraysTheMemoryItemsWarn) {
  release();
  reserve(false);
  const std::vector<float> d = copy(KYT_COM_ARRAYS.DATA);
  // Each refusal ends the played macro there: one macro each.
  for (const char* item : {"MEDIAN", "SMOOTH", "EXCHANGE"}) refused(KYT_GUI_FILTER, {item, "EXIT"});
  for (const char* item : {"REFLECT", "TRANSPOSE", "RE-BIN", "TRANSFORM", "EXCHANGE"})
    refused(KYT_GUI_GEOMETRIC, {item, "EXIT"});
  EXPECT_EQ(drawn("MEMORY DOES NOT EXIST"), 8);
  EXPECT_EQ(copy(KYT_COM_ARRAYS.DATA), d);
}

TEST_F(ImageMenus, HelpTextsPageOnTheConsole) {
  KYT_GUI_IPHELP(false, status);
  KYT_GUI_SCALEDSUBHELP(false, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_NE(out.find("Welcome to the KYTRO Image Processing"), std::string::npos) << out;
  EXPECT_NE(out.find("Interactive Scaled Subtraction Menu"), std::string::npos);
}

}  // namespace
