// FLIP, TRANSPOSE and REFLECT run through the keyboard interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "keyboard_session.h"

namespace {

// Runs each command on numbered data, where element (x, y) holds 100 y + x, so that a value read
// back tells which element it came from. A test calls start for the arrays, define_data for the
// contents, may narrow the region in KYT_COM_ARRAYS.current, and then passes the typed answers to
// run_with. FLIP changes the current data in place; TRANSPOSE and REFLECT leave their result in
// the memory, with its own extent, axes and labels. A refusal is a warning with a good status and
// an untouched memory.
class MirrorCommands : public KeyboardSession {
 protected:
  // Takes the whole allocated memory, not just its defined region, so a comparison also catches a
  // stray write outside that region. The arrays must exist, so call start first.
  std::vector<float> memory_copy() const {
    const KytComArrays& a = KYT_COM_ARRAYS;
    return std::vector<float>(a.MDATA, a.MDATA + a.XMAXDAT * a.YMAXDAT);
  }
  // The input holds one line per prompt, and an empty line accepts the value offered. The result
  // is the word that run leaves in command: EXCHANGE after a transformation, ROI when TRANSPOSE
  // does not fit. The output has to be taken before the capture goes out of scope.
  std::string run_with(const std::string& name, const std::string& input, int& status) {
    ConsoleCapture console(input);
    std::string command;
    run(name, command, status);
    last_output_ = console.output();
    return command;
  }
  std::string last_output_;
};

TEST_F(MirrorCommands, FlipMirrorsTheRoiAndTwiceRestoresIt) {
  start(true);
  define_data(20, 10);
  KYT_COM_ARRAYS.current = DataExtent{20, 10, 3, 2, 7, 6};
  const std::vector<float> before(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 900);
  int status = ST_GOOD();
  run_with("FLIP", "YES\n", status);
  ASSERT_EQ(status, ST_GOOD());
  // Columns 3 to 7 are mirrored about column 5, so x becomes 10 - x, and (3, 2) receives 200 + 7.
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 3, 2), 207.0f);
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 5, 4), 405.0f);  // the middle column stays
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 8, 2), 208.0f);  // outside the ROI
  run_with("FLIP", "\n", status);  // the last answer is the default
  EXPECT_EQ(std::vector<float>(KYT_COM_ARRAYS.DATA, KYT_COM_ARRAYS.DATA + 900), before);

  // One column: left-right changes nothing, top-bottom reverses it.
  KYT_COM_ARRAYS.current = DataExtent{20, 10, 4, 1, 4, 10};
  run_with("FLIP", "YES\n", status);
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 4, 1), 104.0f);
  // Marks the variance of element (4, 10), index 9 * 30 + 3, to show that variances move with
  // their data: the top-bottom flip must bring it to (4, 1).
  KYT_COM_ARRAYS.VARIANCES[(10 - 1) * 30 + 3] = 5.0f;
  run_with("FLIP", "NO\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 4, 1), 1004.0f);
  EXPECT_EQ(at(KYT_COM_ARRAYS.DATA, 4, 10), 104.0f);
  EXPECT_EQ(at(KYT_COM_ARRAYS.VARIANCES, 4, 1), 5.0f);
}

TEST_F(MirrorCommands, TransposeWritesTheMirroredRegionIntoTheMemory) {
  start(true);
  define_data(30, 30);
  KYT_COM_ARRAYS.current = DataExtent{30, 30, 3, 5, 12, 24};
  data_.XLABEL = "Columns";
  data_.YLABEL = "Rows";
  data_.X_PIXEL_SIZE = 1e-4f;
  data_.Y_PIXEL_SIZE = 2e-4f;
  KYT_COM_ARRAYS.VARIANCES[(7 - 1) * 30 + 3] = 9.0f;
  int status = ST_GOOD();
  EXPECT_EQ(run_with("TRANSPOSE", "", status), "EXCHANGE");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_extent_.XSTRELM, 5);
  EXPECT_EQ(memory_extent_.XENDELM, 24);
  EXPECT_EQ(memory_extent_.YSTRELM, 3);
  EXPECT_EQ(memory_extent_.YENDELM, 12);
  // The defined size reaches only to the end of the transposed region, 24 by 12, although the
  // arrays are 30 by 30.
  EXPECT_EQ(memory_extent_.XNUMDAT, 24);
  EXPECT_EQ(memory_extent_.YNUMDAT, 12);
  EXPECT_EQ(at(KYT_COM_ARRAYS.MDATA, 7, 4), 704.0f);  // data (4, 7)
  EXPECT_EQ(at(KYT_COM_ARRAYS.MVARIANCES, 7, 4), 9.0f);
  EXPECT_EQ(memory_.XLABEL, "Rows");
  EXPECT_EQ(memory_.YLABEL, "Columns");
  EXPECT_EQ(memory_.X_PIXEL_SIZE, 2e-4f);
  EXPECT_EQ(KYT_COM_ARRAYS.MXAXIS[23], KYT_COM_ARRAYS.YAXIS[23]);
}

TEST_F(MirrorCommands, TransposeThatDoesNotFitIsRefused) {
  struct Case {
    int xmax, ymax;
    DataExtent roi;
    const char* line;
  };
  // The exchanged region must fit the allocated arrays. The first case needs 25 columns where
  // there are 20, the second 25 rows where there are 20.
  for (const Case& c : {Case{20, 30, {20, 30, 1, 1, 10, 25}, "second dimension of"},
                        Case{30, 20, {30, 20, 1, 1, 25, 10}, "first dimension of"}}) {
    start(true, c.xmax, c.ymax);
    define_data(c.roi.XNUMDAT, c.roi.YNUMDAT);
    KYT_COM_ARRAYS.current = c.roi;
    fill_memory();  // a refusal must leave it as it was
    const auto before = memory_copy();
    int status = ST_GOOD();
    EXPECT_EQ(run_with("TRANSPOSE", "", status), "ROI");
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_NE(last_output_.find(std::string("WARNING: The operation is not possible because the ") +
                                c.line),
              std::string::npos)
        << last_output_;
    EXPECT_FALSE(memory_.DEFINED);
    EXPECT_EQ(memory_copy(), before);
    // Each pass starts a session of its own, so this one is closed here. GoogleTest calls TearDown
    // again after the body, so it has to bear two calls in a row.
    TearDown();
  }
}

TEST_F(MirrorCommands, ReflectAboutTheVerticalMiddleIsTheLeftRightFlip) {
  start(true, 30, 20);
  define_data(20, 10);
  int status = ST_GOOD();
  // The answers are the points (10, 0) and (10, 10), then 0 for the sub-pixels. The line x = 10
  // halves the 20 columns.
  EXPECT_EQ(run_with("REFLECT", "10\n0\n10\n10\n0\n", status), "EXCHANGE");
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(last_output_.find("INFO: CPU time (seconds) for transformation = "),
            std::string::npos);
  EXPECT_TRUE(memory_.DEFINED);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 20; ++x) {
      // Pixel x has its centre at x - 0.5, which reflects to 20.5 - x, the centre of pixel 21 - x.
      // So (1, 1) receives 120.
      ASSERT_NEAR(at(KYT_COM_ARRAYS.MDATA, x, y), 100.0f * y + (21 - x), 1e-3f) << x << "," << y;
      ASSERT_NEAR(at(KYT_COM_ARRAYS.MVARIANCES, x, y), 1.0f, 1e-6f);
    }
  EXPECT_EQ(memory_extent_.XNUMDAT, 20);
  EXPECT_EQ(KYT_COM_ARRAYS.MXAXIS[19], KYT_COM_ARRAYS.XAXIS[19]);
}

TEST_F(MirrorCommands, ReflectSubPixelsAboveFourMeanAreaRebinning) {
  start(false);
  define_data(20, 10);
  int status = ST_GOOD();
  // A line off the pixel edges, so that every method differs.
  std::vector<std::vector<float>> results;
  for (const char* sub : {"0", "7", "4"}) {
    fill_memory();  // what a method leaves alone compares equal
    run_with("REFLECT", std::string("10.3\n0\n10.1\n10\n") + sub + "\n", status);
    ASSERT_EQ(status, ST_GOOD());
    results.push_back(memory_copy());
  }
  // Seven sub-pixels must give exactly the result of 0, while four select a different method.
  EXPECT_EQ(results[1], results[0]);
  EXPECT_NE(results[2], results[0]);
}

TEST_F(MirrorCommands, ReflectRefusesCoincidentPoints) {
  start(false);
  define_data(20, 10);
  fill_memory();
  const auto before = memory_copy();
  int status = ST_GOOD();
  // Both points are (5, 5), which gives the line no direction.
  run_with("REFLECT", "5\n5\n5\n5\n0\n", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_NE(last_output_.find("WARNING: The two points of the line of reflection coincide"),
            std::string::npos)
      << last_output_;
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(memory_copy(), before);
}

}  // namespace
