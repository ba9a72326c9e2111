// MOVE/ROTATE and AXES SCALES run through the keyboard interpreter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "keyboard_session.h"

namespace {

// Checks commands that prompt for many values, each with a default that an empty line accepts. The
// input strings therefore depend on the order and number of the prompts, and a changed prompt
// shifts the later answers. MOVE/ROTATE reads the current data and writes the memory, while AXES
// SCALES rewrites the axes of the current data in place. SetUp calls kyt_move_new_run before each
// test, because MOVE/ROTATE offers values from its previous run.
class MoveCommands : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    kyt_move_new_run();
  }
  // The status goes in as well as out, so a caller must reset it after an escape before running
  // the next command.
  std::string run_with(const std::string& name, const std::string& input, int& status) {
    ConsoleCapture console(input);
    std::string command;
    run(name, command, status);
    last_output_ = console.output();
    return command;
  }
  std::string last_output_;
};

// The remembered values carry from one run to the next, so the steps run in
// one test, in order.
TEST_F(MoveCommands, IndirectDefinitionGivesTheTransformationAndItsDistanceError) {
  start(false);
  define_data(10, 10);
  int status = ST_GOOD();
  // The initial points: (100, 100), (200, 100) to (200, 100), (200, 200).
  run_with("MOVE/ROTATE", "NO\n\n\n\n\n\n\n\n\n0\n\n\n\n\n", status);
  // The eight empty lines after NO accepted the four points. Both pairs lie 100 apart, so the
  // distance error is 0.
  ASSERT_EQ(status, ST_GOOD()) << last_output_;
  EXPECT_NE(last_output_.find(
                "INFO: Estimated distance error at transformation coordinates =   0.0000"),
            std::string::npos)
      << last_output_;
  // A direct definition starts from them: +90 degrees and a translation of
  // (50, 50); the centre offered is the middle of the ROI.
  run_with("MOVE/ROTATE", "YES\n\n\n\n\n\n\\\\\n", status);
  // The five empty lines after YES accepted the angle, the centre and the translation before the
  // escape. The midpoint of the pairs moves from (150, 100) to (200, 150), which is the
  // translation of (50, 50).
  EXPECT_EQ(status, kStatusUserEscape);
  for (const char* shown : {" [90.0", "X CENTRE ROTATION [5.0", "X TRANSLATION [50.0",
                            "Y TRANSLATION [50.0"})
    EXPECT_NE(last_output_.find(shown), std::string::npos) << shown << "\n" << last_output_;
  status = ST_GOOD();

  // Distances 10 and 12: an error of 1.
  run_with("MOVE/ROTATE", "NO\n0\n0\n10\n0\n0\n0\n0\n12\n0\n\n\n\n\n", status);
  // The points were (0, 0), (10, 0) to (0, 0), (0, 12); the error is half the difference of the
  // two distances, (12 - 10) / 2.
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(last_output_.find(
                "INFO: Estimated distance error at transformation coordinates =   1.0000"),
            std::string::npos)
      << last_output_;
}

TEST_F(MoveCommands, DirectTranslationMovesTheRoiIntoTheMemory) {
  start(true);
  define_data(10, 10);
  int status = ST_GOOD();
  EXPECT_EQ(run_with("MOVE/ROTATE", "YES\n0\n10\n0\n0\n\n\n\n\n", status), "EXCHANGE");
  ASSERT_EQ(status, ST_GOOD()) << last_output_;
  // With an angle of 0 no centre is asked for, so the answers after it are the translation, 10 and
  // 0.
  EXPECT_EQ(last_output_.find("X CENTRE ROTATION"), std::string::npos);
  EXPECT_TRUE(memory_.DEFINED);
  // The output covers the full width of 30, not just the ten columns that received data.
  EXPECT_EQ(memory_extent_.XENDELM, 30);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      ASSERT_NEAR(at(KYT_COM_ARRAYS.MDATA, x + 10, y), 100.0f * y + x, 1e-3f) << x << "," << y;
      ASSERT_NEAR(at(KYT_COM_ARRAYS.MVARIANCES, x + 10, y), 1.0f, 1e-5f);
    }
  // Columns 1 to 10 lie inside the output region but receive no data after the shift, so they are
  // 0.
  EXPECT_EQ(at(KYT_COM_ARRAYS.MDATA, 5, 5), 0.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.MXAXIS[29], 29.5f);
}

TEST_F(MoveCommands, AnEscapeWritesNothingNotEvenTheAxes) {
  start(false);
  define_data(10, 10);
  // No pixel-centre axis holds -7, so an axis written before the last prompt would show.
  for (int i = 0; i < 30; ++i) KYT_COM_ARRAYS.MXAXIS[i] = -7.0f;
  fill_memory();
  const std::vector<float> before(KYT_COM_ARRAYS.MDATA, KYT_COM_ARRAYS.MDATA + 900);
  int status = ST_GOOD();
  // The escape comes after the angle and translation have been answered, in place of the first of
  // the four closing empty lines used above.
  run_with("MOVE/ROTATE", "YES\n0\n10\n0\n0\n\\\\\n", status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(KYT_COM_ARRAYS.MXAXIS[0], -7.0f);
  EXPECT_EQ(std::vector<float>(KYT_COM_ARRAYS.MDATA, KYT_COM_ARRAYS.MDATA + 900), before);
}

TEST_F(MoveCommands, AxesScales) {
  start(false);
  define_data(20, 10);
  int status = ST_GOOD();
  // The answers are start and increment for X, then for Y: XAXIS[19] becomes 6.75 and YAXIS[9]
  // becomes 26.
  run_with("AXES SCALES", "2\n0.25\n-1\n3\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[19], 2.0f + 19 * 0.25f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.YAXIS[9], -1.0f + 9 * 3.0f);
  EXPECT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[20], 20.5f);  // beyond the defined size
  // A start of 0.5 and a step of 1 bring back the pixel centres.
  run_with("AXES SCALES", "0.5\n1\n0.5\n1\n", status);
  for (int i = 0; i < 20; ++i) ASSERT_FLOAT_EQ(KYT_COM_ARRAYS.XAXIS[i], i + 0.5f);

  // One defined column: the increment offered is 1.0.
  KYT_COM_ARRAYS.current = DataExtent{1, 10, 1, 1, 1, 10};
  run_with("AXES SCALES", "\n\n\n\n", status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_NE(last_output_.find("X-AXIS ELEMENT INCREMENT [1.0"), std::string::npos)
      << last_output_;
}

}  // namespace
