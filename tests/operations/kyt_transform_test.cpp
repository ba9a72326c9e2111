// TRANSFORM: the form's answers, played from a macro on the off-screen
// window, and what reaches the memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kyt.h"
#include "macro_graphics_test.h"

namespace {

// Plays form answers into KYT_TRANSFORM over a 20 x 10 image that is zero except for one marked
// pixel, then checks where that pixel landed and which outputs changed. A test takes the fixed
// answers from move(), appends the ones it varies and gives them to run(), which plays the macro
// and makes the call. Inputs and memory outputs are members, so a second run() in a test starts
// from what the first left.
class Transform : public MacroGraphicsTest {
 protected:
  static constexpr int kNx = 20, kNy = 10;
  void SetUp() override {
    MacroGraphicsTest::SetUp();
    for (int i = 0; i < kNx; ++i) x_axis[i] = 2.0f * i + 1.0f;
    for (int j = 0; j < kNy; ++j) y_axis[j] = j + 0.5f;
    // The variance differs from the value, so the two arrays can be followed separately through
    // the move.
    data[index(5, 5)] = 100.0f;
    variances[index(5, 5)] = 9.0f;
  }
  // Pixel numbers count from 1 and rows follow one another: (5, 5) is 4 * 20 + 4 = 84.
  static int index(int x, int y) { return (y - 1) * kNx + x - 1; }
  void run(const std::vector<std::string>& answers) {
    play(answers);
    KYT_TRANSFORM(true, kNx, kNy, x_axis.data(), y_axis.data(), data.data(), variances.data(),
                  kNx, kNy, 1, 1, kNx, kNy, "Title", "X", "Y", "Z", true, xp, yp, completion,
                  memory_defined, mx.data(), my.data(), mdata.data(), mvariances.data(),
                  mxnumdat, mynumdat, mxs, mys, mxe, mye, mtitle, mxlabel, mylabel, mzlabel,
                  status);
  }
  // Answers that fix the centre, angle and translation, whatever an
  // earlier call left.
  static std::vector<std::string> move(const std::string& dx, const std::string& dy) {
    return {"X-CENTRE", "10", "Y-CENTRE", "5", "ANGLE", "0", "X-TRANSLATION", dx,
            "Y-TRANSLATION", dy};
  }
  // The memory arrays start at -1, so a 0 found later was written by the transform and a -1 was
  // left alone.
  std::vector<float> x_axis = std::vector<float>(kNx), y_axis = std::vector<float>(kNy),
                     data = std::vector<float>(kNx * kNy, 0.0f),
                     variances = std::vector<float>(kNx * kNy, 0.0f),
                     mdata = std::vector<float>(kNx * kNy, -1.0f),
                     mvariances = std::vector<float>(kNx * kNy, -1.0f),
                     mx = std::vector<float>(kNx, 0.0f), my = std::vector<float>(kNy, 0.0f);
  float xp = 1e-4f, yp = 1e-4f;
  int completion = 0;
  bool memory_defined = false;
  // The old memory size is below the image in X (3 against 20) and above the arrays in Y (16
  // against 10), to try both limits on the new size.
  int mxnumdat = 3, mynumdat = 16, mxs = 0, mys = 0, mxe = 0, mye = 0;
  std::string mtitle, mxlabel, mylabel, mzlabel;
};

TEST_F(Transform, TranslatesDataAndVariancesIntoTheMemory) {
  std::vector<std::string> answers = move("3", "-2");
  // 50 in the form comes back in xp as 5.0e-5; the Y size is not answered, so yp keeps 1e-4.
  answers.insert(answers.end(), {"X-PIXEL SIZE", "50", "O.K."});
  run(answers);
  ASSERT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(completion, 0);
  EXPECT_TRUE(memory_defined);
  EXPECT_FLOAT_EQ(xp, 5.0e-5f);
  EXPECT_FLOAT_EQ(yp, 1.0e-4f);
  // With no rotation, (5, 5) moves to (5 + 3, 5 - 2) = (8, 3), and its old place must become zero.
  EXPECT_FLOAT_EQ(mdata[index(8, 3)], 100.0f);
  EXPECT_FLOAT_EQ(mdata[index(5, 5)], 0.0f);
  EXPECT_FLOAT_EQ(mvariances[index(8, 3)], 9.0f);
  EXPECT_FLOAT_EQ(mvariances[index(5, 5)], 0.0f);
  EXPECT_EQ(mtitle, "Title");
  EXPECT_EQ(mzlabel, "Z");
  EXPECT_EQ(mxnumdat, kNx);  // the larger of the old size and the region end
  EXPECT_EQ(mynumdat, kNy);  // never past the arrays
  EXPECT_EQ((std::vector<int>{mxs, mys, mxe, mye}), (std::vector<int>{1, 1, kNx, kNy}));
  EXPECT_FLOAT_EQ(mx[19], 39.0f);
  EXPECT_FLOAT_EQ(my[9], 9.5f);
  EXPECT_NE(console.output().find("INFO: CPU time (seconds) for transformation = "),
            std::string::npos);
  EXPECT_NE(console.output().find("      Elapse time (seconds) for transformation = "),
            std::string::npos);
}

TEST_F(Transform, CancelAndAnOutputRegionBackToFrontWriteNothing) {
  std::vector<std::string> cancel = move("3", "0");
  cancel.push_back("CANCEL");
  run(cancel);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_EQ(completion, 1);  // never the 0 of an earlier transform
  EXPECT_FALSE(memory_defined);
  EXPECT_FLOAT_EQ(xp, 1e-4f);

  // The member still holds the escape status of the cancelled form, and completion returns to 0 so
  // that the 1 below must come from this call.
  status = ST_GOOD();
  completion = 0;
  std::vector<std::string> back = move("3", "0");
  // The output would start at column 15 and end at 10. The status stays good, so completion is
  // what reports the refusal.
  back.insert(back.end(), {"X-START OUT", "15", "X-END OUT", "10", "O.K."});
  run(back);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(completion, 1);
  EXPECT_FALSE(memory_defined);
  EXPECT_EQ(mdata, std::vector<float>(kNx * kNy, -1.0f));
  EXPECT_EQ(mvariances, std::vector<float>(kNx * kNy, -1.0f));
}

}  // namespace
