// The image-operation workers reached from the keyboard interpreter: the
// memory's description after those that write into it, and after one that
// was escaped.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "keyboard_session.h"

namespace {

class ImageCommands : public KeyboardSession {};

TEST_F(ImageCommands, MemoryResultsAreDescribedAndEscapesLeaveTheMemory) {
  start(true);
  define_data(20, 10);
  KYT_COM_ARRAYS.current = DataExtent{20, 10, 2, 3, 12, 8};
  // A memory defined before, with a description of its own.
  memory_.DEFINED = true;
  memory_.TITLE = "Kept";
  memory_extent_ = DataExtent{30, 30, 1, 1, 30, 30};
  std::string command;
  int status = ST_GOOD();
  {
    ConsoleCapture console("\\\\\n");  // HISTOGRAM's first question escaped
    EXPECT_EQ(run("HISTOGRAM", command, status), 0);
    EXPECT_EQ(status, kStatusUserEscape);
  }
  status = ST_GOOD();
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Kept");
  EXPECT_EQ(memory_extent_.XNUMDAT, 30);
  EXPECT_EQ(memory_extent_.XENDELM, 30);

  // A filter: the result over the current ROI, its variances too, and
  // EXCHANGE proposed.
  {
    ConsoleCapture console("1\n1\n");
    run("MEDIAN FILTER", command, status);
  }
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "EXCHANGE");
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Test image");
  EXPECT_EQ(memory_extent_.XNUMDAT, 12);
  EXPECT_EQ(memory_extent_.YSTRELM, 3);
  EXPECT_EQ(at(KYT_COM_ARRAYS.MDATA, 5, 4), 405.0f);
  EXPECT_EQ(at(KYT_COM_ARRAYS.MVARIANCES, 5, 4), 1.0f);

  // A histogram: a memory of its own size.
  {
    ConsoleCapture console("\n\n4\n");
    run("HISTOGRAM", command, status);
  }
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_EQ(memory_extent_.XNUMDAT, 4);
  EXPECT_EQ(memory_extent_.YNUMDAT, 1);
  EXPECT_EQ(memory_.TITLE, "Test image: Frequency Histogram");
  EXPECT_EQ(command, "EXCHANGE");

  // CREATE DATA defines the current data.
  data_.DEFINED = false;
  {
    ConsoleCapture console("5\n6\n");
    run("CREATE DATA", command, status);
  }
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_EQ(data_.TITLE, "Simulated Data");
  EXPECT_EQ(command, "GAUSSIAN");
}

}  // namespace
