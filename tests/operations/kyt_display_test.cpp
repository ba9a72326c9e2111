// The DISPLAY MENU and its tools, played from macros on the off-screen
// window: NUMBERS, PIXEL (X/Y), DISTANCE, SATURATED, STATISTICS, the
// contour view with its wait menu, 3-D LINES and PRINT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kyt.h"
#include "offscreen_graphics_test.h"
#include "played_macro.h"
#include "temp_file.h"

namespace {

constexpr int kN = 40;

class DisplayMenu : public OffscreenGraphicsTest {
 protected:
  void SetUp() override {
    OffscreenGraphicsTest::SetUp();
    if (HasFatalFailure()) return;
    io_clear_database(status);
    kyt_gstatistics_new_run();
    KytComArrays& a = KYT_COM_ARRAYS;
    a = KytComArrays{};
    a.XMAXDAT = a.YMAXDAT = kN;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, false, false, 0, mask_exists, status);
    ASSERT_EQ(status, ST_GOOD());
    for (int i = 0; i < kN; ++i) a.XAXIS[i] = a.YAXIS[i] = i + 0.5f;
    fill([](int x, int y) { return float(100 * y + x); });
    a.current = DataExtent{kN, kN, 1, 1, kN, kN};
    data.DEFINED = true;
    data.TITLE = "Display test";
  }
  void TearDown() override {
    int s = ST_GOOD();
    IO_CLOSE_INMACRO(s);
    KYT_FREEARRAYS(true, false, mask_exists, false, 0, s);
    KYT_COM_ARRAYS = KytComArrays{};
    for (const auto& p : files) std::filesystem::remove(p);
    OffscreenGraphicsTest::TearDown();
  }
  template <class F>
  void fill(F value) {
    for (int y = 1; y <= kN; ++y)
      for (int x = 1; x <= kN; ++x) KYT_COM_ARRAYS.DATA[ma_index(x, y, kN)] = value(x, y);
  }
  void run(const std::vector<std::string>& lines) {
    files.push_back(test_temp_path("display"));
    open_played_macro(files.back(), lines, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_DISPLAY(kN, kN, false, data, memory, print_type, status);
  }
  std::filesystem::path scratch(const std::string& what) {
    files.push_back(test_temp_path(what));
    return files.back();
  }
  bool drew(const std::string& text) const {
    for (const auto& c : screen->calls())
      if (c.op == "text" && c.text.find(text) != std::string::npos) return true;
    return false;
  }
  bool wrote(const std::string& text) const {
    return console.output().find(text) != std::string::npos;
  }
  float variable(const char* name) {
    char type = ' ';
    int ivalue = 0, length = 0, retstat = 0;
    bool lvalue = false;
    float rvalue = -999.0f;
    std::string text;
    IO_INQ_VARIABLE(name, retstat, type, ivalue, lvalue, rvalue, length, text, status);
    EXPECT_EQ(retstat, 0) << name;
    return rvalue;
  }

  bool mask_exists = false;
  DataExtent memory_extent;
  DataDescriptor data{KYT_COM_ARRAYS.current};
  DataDescriptor memory{memory_extent};
  std::string print_type = "before";
  std::vector<std::filesystem::path> files;
};

TEST(KytNumbersBlock, WholeNumbersExponentsAndDotsOutsideTheRoi) {
  constexpr int n = 20;
  std::vector<float> data(n * n, 100.0f);
  data[ma_index(10, 10, n)] = 2.5f;
  data[ma_index(11, 10, n)] = -2.5f;
  // Rows 15 down to 5; halves away from zero.
  std::vector<std::string> lines = kyt_numbers_block(n, 1, 1, n, n, data.data(), 10, 10);
  ASSERT_EQ(lines.size(), 21u);  // 11 rows and the blank lines between them
  EXPECT_EQ(lines[10], "    100    100    100    100    100      3     -3    100    100    100    100");
  EXPECT_EQ(lines[1], "");
  // Three columns from the left edge of the ROI (column 4 of an ROI from
  // 1): columns -1 and 0 lie outside; near the top whole rows of dots.
  for (int k = 0; k < n * n; ++k) data[static_cast<std::size_t>(k)] = float(k % 7);
  data[ma_index(1, 18, n)] = 100.0f;
  lines = kyt_numbers_block(n, 1, 1, n, 18, data.data(), 4, 16);
  const std::string dot = "      .";
  std::string dots;
  for (int k = 0; k < 11; ++k) dots += dot;
  EXPECT_EQ(lines[0], dots);  // row 21
  EXPECT_EQ(lines[4], dots);  // row 19, above the ROI's last row 18
  EXPECT_EQ(lines[6].substr(0, 21), dot + dot + "    100");
  // Values from 100.0 to 100.5: a range below 1 takes the exponent form, a
  // mantissa line and an exponent line per row, no blank lines.
  for (int k = 0; k < n * n; ++k) data[static_cast<std::size_t>(k)] = 100.0f + 0.5f * float(k % 2);
  lines = kyt_numbers_block(n, 1, 1, n, n, data.data(), 10, 10);
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0].substr(0, 14), "  1.000  1.005");
  EXPECT_EQ(lines[1].substr(0, 14), "   E+02   E+02");
}

}  // namespace

namespace {

TEST_F(DisplayMenu, EntryDrawsOnlyTheMenuAndPrintAfterNumbersPrintsTheImage) {
  const auto file = scratch("display_print.ps");
  run({"NUMBERS", "1", "4.5", "6.5", "0", "PRINT", file.string(), "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("DISPLAY MENU"));
  // NUMBERS leaves the picture: no redraw on entry or after it.
  EXPECT_FALSE(drew("Display test"));
  EXPECT_TRUE(wrote("      Pixel = (    5,    7)\n"));
  EXPECT_TRUE(wrote("    303    304    305    306    307"));
  EXPECT_FALSE(wrote("WARNING: Unknown type of graphics"));
  EXPECT_TRUE(drew("FINISHED WRITING FILE"));
  std::ifstream in(file);
  const std::string ps((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(ps.find("% End of PostScript file"), std::string::npos);
  EXPECT_EQ(print_type, "image");
}

TEST_F(DisplayMenu, ContourOnTwoRowsIsTheRowGraphAndThreeDLinesStaysForThePrint) {
  KYT_COM_ARRAYS.current.YENDELM = 2;
  const auto file = scratch("display_graph.ps");
  // The wait menu prints the "x/y graph": two rows, CONTINUE asked once.
  run({"CONTOUR PLOT", "PRINT", file.string(), "YES", "EXIT", "3-D LINES", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("DISPLAY WAIT MENU"));
  EXPECT_TRUE(wrote("CONTINUE"));
  EXPECT_EQ(print_type, "3-d lines");
  // 3-D SURFACE on three rows is the viewer; it leaves "3-d surface".
  KYT_COM_ARRAYS.current.YENDELM = 3;
  run({"3-D SURFACE", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(print_type, "image");  // the display menu has drawn the image again
  EXPECT_FALSE(drew("IS NOT AVAILABLE YET"));
}

TEST_F(DisplayMenu, PixelDistanceAndSaturated) {
  int s = ST_GOOD();
  int retstat = 0;
  IO_SET_RKEYVALUE("WAVELENGTH", 1.0e-10f, retstat, s);
  IO_SET_RKEYVALUE("SAMPLE_DISTANCE", 0.1f, retstat, s);
  data.X_PIXEL_SIZE = data.Y_PIXEL_SIZE = 1.0e-4f;
  run({"PIXEL (X/Y)", "1", "0.2", "0.2", "O.K.", "0",            // pixel (1, 1)
       "DISTANCE", "2", "1.0", "1.0", "4.0", "5.0",              // 3, 4, 5
       "SATURATED", "3900",                                      // rows 39 and 40
       "SATURATED", "",                                          // the same again
       "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(drew("Pixel = (    1,    1)"));
  // The box shows the first lines (the block means are PEEP's).
  EXPECT_TRUE(drew("Pixel intensity =   101.00"));
  EXPECT_TRUE(wrote("INFO: Distance between coordinates =      5.00 pixels\n"));
  EXPECT_TRUE(wrote("INFO: Distance between coordinates =  0.5000000     millimetres"));
  // 3900 and above: x >= 0 of row 39 and all of row 40.
  EXPECT_NE(console.output().find("INFO: Number of pixels equal and above threshold value =           80"),
            std::string::npos);
  EXPECT_NE(console.output().find("INFO: Number of pixels equal and above threshold value =           80"),
            console.output().rfind("INFO: Number of pixels equal and above threshold value =           80"));
}

TEST_F(DisplayMenu, PolygonStatisticsAndThePreviousAverage) {
  fill([](int, int) { return 5.0f; });
  // Two clicks: the rectangle of the pixels whose centres run from 10.5 to
  // 19.5 and from 10.5 to 29.5.
  run({"STATISTICS", "2", "10.0", "10.0", "20.0", "30.0", "O.K.",
       "STATISTICS", "2", "20.0", "30.0", "10.0", "10.0", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("      Number of pixels inside polygon =      200\n"));
  EXPECT_FLOAT_EQ(variable("##TOTAL"), 1000.0f);
  EXPECT_FLOAT_EQ(variable("##MEAN"), 5.0f);
  EXPECT_FLOAT_EQ(variable("##SIGMA"), 0.0f);
  // The first polygon's integral less 0, the second's less its average.
  EXPECT_TRUE(wrote("Integrated intensity minus previous average =   1000.0"));
  EXPECT_FLOAT_EQ(variable("##INTEG_MINUS_BACK"), 0.0f);
  // No pixel inside: the extremes and the spread are 0.
  run({"STATISTICS", "3", "10.1", "10.1", "10.2", "10.1", "10.15", "10.2", "O.K.", "EXIT"});
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(wrote("      Number of pixels inside polygon =        0\n"));
  EXPECT_FLOAT_EQ(variable("##MINIMUM"), 0.0f);
  EXPECT_FLOAT_EQ(variable("##SIGMA"), 0.0f);
}

}  // namespace

namespace {

TEST_F(DisplayMenu, SliceOfRowOneWithAndWithoutVariances) {
  const KytComArrays& a = KYT_COM_ARRAYS;
  run({"SLICE", "2", "0.0", "0.5", "10.0", "0.5", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  ASSERT_TRUE(memory.DEFINED);
  EXPECT_EQ(memory.extent.XNUMDAT, 10);
  EXPECT_EQ(memory.extent.YNUMDAT, 1);
  EXPECT_EQ(memory.extent.XENDELM, 10);
  EXPECT_EQ(memory.TITLE, "1-D Slice: Display test");
  EXPECT_EQ(memory.XLABEL, "Pixels");
  for (int k = 0; k < 10; ++k) {
    EXPECT_FLOAT_EQ(a.MDATA[k], float(101 + k)) << k;
    EXPECT_FLOAT_EQ(a.MXAXIS[k], k + 0.5f) << k;
  }
  EXPECT_TRUE(wrote("INFO: The \"Slice\" is stored in the memory"));

  // With variances the memory holds variances, not standard deviations.
  std::vector<float> variances(kN * kN, 9.0f), mvariances(kN * kN, -1.0f);
  KYT_COM_ARRAYS.VARIANCES = variances.data();
  KYT_COM_ARRAYS.MVARIANCES = mvariances.data();
  files.push_back(test_temp_path("display"));
  open_played_macro(files.back(), {"SLICE", "2", "0.0", "2.5", "4.0", "2.5", "EXIT", "EXIT"},
                    status);
  KYT_DISPLAY(kN, kN, true, data, memory, print_type, status);
  KYT_COM_ARRAYS.VARIANCES = KYT_COM_ARRAYS.MVARIANCES = nullptr;
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(memory.extent.XNUMDAT, 4);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(mvariances[static_cast<std::size_t>(k)], 9.0f) << k;
  EXPECT_FLOAT_EQ(mvariances[4], -1.0f);
}

TEST_F(DisplayMenu, SlicesWithoutPointsOrCentreLeaveTheMemory) {
  // 0.9 pixel apart: no point; three points on a line: no arc centre.
  run({"SLICE", "2", "5.0", "5.5", "5.9", "5.5", "ARC SLICE", "3", "1.0", "1.0", "2.0", "2.0",
       "3.0", "3.0", "EXIT"});
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("WARNING: The slice contains no points"));
  EXPECT_TRUE(wrote("WARNING: Arc centre cannot be calculated"));
  EXPECT_FALSE(memory.DEFINED);
  // An arc from (10.5, 20.5) over (20.5, 30.5) to (30.5, 20.5): a half
  // circle of radius 10 about (20.5, 20.5), NINT(10 pi) + 1 = 32 points.
  run({"ARC SLICE", "3", "10.5", "20.5", "20.5", "30.5", "30.5", "20.5", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(memory.extent.XNUMDAT, 32);
  EXPECT_EQ(memory.TITLE, "Arc Slice: Display test");
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MDATA[0], 2111.0f);  // pixel (11, 21)
}

TEST_F(DisplayMenu, ProjectionAskedAgainAfterNoAndAfterALineOfNoLength) {
  run({"PROJECTION",
       "2", "5.0", "5.0", "5.0", "5.0",                  // no length: asked again
       "2", "5.0", "10.0", "25.0", "10.0",               // along X at Y 10
       "2", "15.0", "8.0", "15.0", "12.0", "NO",         // 4 pixels wide: not this one
       "2", "5.0", "10.0", "25.0", "10.0",
       "2", "15.0", "8.0", "15.0", "12.0", "YES", "EXIT", "EXIT"});
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_TRUE(wrote("WARNING: The two ends of the projection line are the same point"));
  EXPECT_TRUE(memory.DEFINED);
  EXPECT_EQ(memory.TITLE, "1-D Projection: Display test");
  // 20 pixels of 0.1 mm at bins of 0.1 mm: INT(20) + 1 bins.
  EXPECT_EQ(memory.extent.XNUMDAT, 21);
  EXPECT_TRUE(wrote("INFO: The \"Projection\" is stored in the memory"));
}

}  // namespace
