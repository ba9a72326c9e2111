// The keyboard commands on the current data and the memory: arithmetic with
// variances, V2C, CLEAR DATA, POISSONIAN NOISE, STORE and RECALL,
// DIMENSIONS, the title prompt, and the memory's description after workers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>

#include "console_capture.h"
#include "keyboard_session.h"
#include "kyt.h"
#include "temp_file.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class DataCommands : public KeyboardSession {
 protected:
  // Current data DATA with variance DVAR and memory MEM with variance MVAR
  // everywhere, ROI 10..20 by 10..20 of 25 x 25.
  void fill(float data, float dvar, float mem, float mvar) {
    KytComArrays& a = KYT_COM_ARRAYS;
    const int n = a.XMAXDAT * a.YMAXDAT;
    for (int i = 0; i < n; ++i) {
      a.DATA[i] = data;
      a.VARIANCES[i] = dvar;
      a.MDATA[i] = mem;
      a.MVARIANCES[i] = mvar;
    }
    a.current = DataExtent{25, 25, 10, 10, 20, 20};
    memory_extent_ = DataExtent{25, 25, 1, 1, 25, 25};
    data_.DEFINED = memory_.DEFINED = true;
  }
};

TEST_F(DataCommands, ArithmeticWithTheMemoryAndItsVariances) {
  struct Case {
    const char* command;
    float value, variance;
    const char* next;
  };
  // Data 2 of variance 1, memory 3 of variance 4.
  const Case cases[] = {
      {"ADD", 5.0f, 5.0f, "FIT"},
      {"SUBTRACT", -1.0f, 5.0f, "IMAGE"},
      {"MULTIPLY", 6.0f, 3.0f * 3.0f * 1.0f + 2.0f * 2.0f * 4.0f, "FIT"},
      // (3 x 1 + 2 x 4) / (1 + 4) and 1 x 4 / (1 + 4).
      {"WEIGHTED AVERAGE", 11.0f / 5.0f, 4.0f / 5.0f, "OUTPUT DATA"},
  };
  ConsoleCapture console;
  start(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    fill(2.0f, 1.0f, 3.0f, 4.0f);
    int status = ST_GOOD();
    std::string command;
    EXPECT_EQ(run(c.command, command, status), 0);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(command, c.next);
    const KytComArrays& a = KYT_COM_ARRAYS;
    for (const auto& [x, y] : {std::pair{10, 10}, {20, 20}, {15, 12}}) {
      EXPECT_FLOAT_EQ(at(a.DATA, x, y), c.value);
      EXPECT_FLOAT_EQ(at(a.VARIANCES, x, y), c.variance);
    }
    // Only the ROI changes; the memory never.
    for (const auto& [x, y] : {std::pair{9, 10}, {21, 20}, {15, 21}, {15, 9}}) {
      EXPECT_EQ(at(a.DATA, x, y), 2.0f);
      EXPECT_EQ(at(a.VARIANCES, x, y), 1.0f);
    }
    EXPECT_EQ(at(a.MDATA, 15, 15), 3.0f);
    EXPECT_EQ(at(a.MVARIANCES, 15, 15), 4.0f);
  }
  EXPECT_EQ(console.output(), "");
}

TEST_F(DataCommands, V2cClearDataAndPoissonianNoise) {
  ConsoleCapture console;
  start(true);
  fill(2.0f, 1.0f, 3.0f, 4.0f);
  const KytComArrays& a = KYT_COM_ARRAYS;
  float* const data = a.DATA;
  float* const variances = a.VARIANCES;
  int status = ST_GOOD();
  std::string command;
  run("V2C", command, status);
  EXPECT_EQ(a.DATA, variances);
  EXPECT_EQ(at(a.DATA, 1, 1), 1.0f);
  EXPECT_EQ(command, "IMAGE");
  run("V2C", command, status);
  EXPECT_EQ(a.DATA, data);
  EXPECT_EQ(a.VARIANCES, variances);

  run("CLEAR DATA", command, status);
  EXPECT_EQ(command, "SYMMETRIC FUNCTION");
  EXPECT_EQ(at(a.DATA, 10, 20), 0.0f);
  EXPECT_EQ(at(a.VARIANCES, 20, 10), 0.0f);
  EXPECT_EQ(at(a.DATA, 21, 20), 2.0f);
  EXPECT_EQ(at(a.VARIANCES, 9, 9), 1.0f);
  run("CLEAR DATA", command, status);
  EXPECT_EQ(command, "SYMMETRIC FUNCTION");

  // Noise over the ROI: whole counts, and the variances take the values.
  fill(50.0f, 1.0f, 3.0f, 4.0f);
  run("POISSONIAN NOISE", command, status);
  EXPECT_EQ(status, ST_GOOD());
  bool changed = false;
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 20; ++x) {
      const float v = at(a.DATA, x, y);
      EXPECT_EQ(v, static_cast<float>(static_cast<int>(v)));
      EXPECT_EQ(at(a.VARIANCES, x, y), v);
      changed = changed || v != 50.0f;
    }
  EXPECT_TRUE(changed);
  EXPECT_EQ(at(a.DATA, 9, 10), 50.0f);
  EXPECT_EQ(at(a.VARIANCES, 9, 10), 1.0f);
}

TEST_F(DataCommands, RecallRestoresWhatStoreTookWithItsRoi) {
  ConsoleCapture console;
  start(true);
  define_data(25, 22);
  KYT_COM_ARRAYS.current = DataExtent{25, 22, 3, 4, 12, 15};
  data_.XLABEL = "Two theta";
  data_.Y_PIXEL_SIZE = 7.0e-5f;
  int status = ST_GOOD();
  std::string command;
  run("STORE", command, status);
  // Everything of the current data changes ...
  const KytComArrays& a = KYT_COM_ARRAYS;
  for (int i = 0; i < a.XMAXDAT * a.YMAXDAT; ++i) a.DATA[i] = a.VARIANCES[i] = -1.0f;
  a.XAXIS[24] = -1.0f;
  KYT_COM_ARRAYS.current = DataExtent{5, 5, 1, 1, 5, 5};
  data_.TITLE = data_.XLABEL = "";
  data_.Y_PIXEL_SIZE = 1.0e-4f;
  data_.DEFINED = false;
  // ... and RECALL brings it back.
  EXPECT_EQ(run("RECALL", command, status), 0);
  EXPECT_EQ(command, "FIT");
  EXPECT_TRUE(data_.DEFINED);
  const DataExtent& e = KYT_COM_ARRAYS.current;
  EXPECT_EQ(e.XNUMDAT, 25);
  EXPECT_EQ(e.YNUMDAT, 22);
  EXPECT_EQ(e.XSTRELM, 3);
  EXPECT_EQ(e.YSTRELM, 4);
  EXPECT_EQ(e.XENDELM, 12);
  EXPECT_EQ(e.YENDELM, 15);
  EXPECT_EQ(data_.TITLE, "Test image");
  EXPECT_EQ(data_.XLABEL, "Two theta");
  EXPECT_EQ(data_.Y_PIXEL_SIZE, 7.0e-5f);
  EXPECT_EQ(at(a.DATA, 1, 1), 101.0f);
  EXPECT_EQ(at(a.DATA, 25, 22), 2225.0f);
  EXPECT_EQ(at(a.VARIANCES, 25, 22), 1.0f);
  EXPECT_EQ(a.XAXIS[24], 24.5f);
}

TEST_F(DataCommands, DimensionsAsksEverythingBeforeItReleases) {
  // 0 is refused and asked again; the escape at "CREATE MEMORY" changes
  // nothing.
  ConsoleCapture console("0\n40\n20\n\\\\\n");
  start(true);
  define_data(25, 22);
  memory_.DEFINED = true;
  const KytComArrays before = KYT_COM_ARRAYS;
  int status = ST_GOOD();
  std::string command;
  run("DIMENSIONS", command, status);
  EXPECT_EQ(status, kStatusUserEscape);
  EXPECT_TRUE(contains(console.output(), "Must be within specified bounds"));
  EXPECT_TRUE(contains(console.output(), "CREATE MEMORY [YES]:"));
  const KytComArrays& a = KYT_COM_ARRAYS;
  EXPECT_EQ(a.XMAXDAT, 30);
  EXPECT_EQ(a.DATA, before.DATA);
  EXPECT_EQ(a.MDATA, before.MDATA);
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(at(a.DATA, 25, 22), 2225.0f);

  // Answered in full: new arrays, undefined data, sizes within the arrays.
  console.feed("40\n20\nYES\nNO\n");
  memory_extent_ = DataExtent{30, 30, 2, 21, 30, 30};
  KYT_COM_ARRAYS.WORK[7] = 5.0f;
  status = ST_GOOD();
  run("DIMENSIONS", command, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(command, "INPUT DATA");
  EXPECT_EQ(a.XMAXDAT, 40);
  EXPECT_EQ(a.YMAXDAT, 20);
  EXPECT_FALSE(flags_.VARIANCES_EXIST);
  EXPECT_TRUE(flags_.MEMORY_EXISTS);
  EXPECT_EQ(a.VARIANCES, nullptr);
  EXPECT_NE(a.MDATA, nullptr);
  EXPECT_FALSE(data_.DEFINED);
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(a.current.XNUMDAT, 25);
  EXPECT_EQ(a.current.YNUMDAT, 20);
  EXPECT_EQ(a.current.YENDELM, 20);
  EXPECT_EQ(memory_extent_.YNUMDAT, 20);
  EXPECT_EQ(memory_extent_.YSTRELM, 20);
  EXPECT_EQ(memory_extent_.YENDELM, 20);
  EXPECT_EQ(a.WORK[7], 0.0f);
  EXPECT_EQ(a.MASK[40 * 20 - 1], 0);
  a.DATA[40 * 20 - 1] = 1.0f;  // the whole new array is usable
}

TEST_F(DataCommands, TitleAndLabels) {
  ConsoleCapture console("New title\n\nIntensity (counts)\n");
  start(false);
  data_.TITLE = "Old";
  data_.YLABEL = "Rows";
  int status = ST_GOOD();
  std::string command;
  run("TITLE", command, status);
  run("Y-AXIS LABEL", command, status);
  run("Z-AXIS LABEL", command, status);
  EXPECT_EQ(data_.TITLE, "New title");
  EXPECT_EQ(data_.YLABEL, "Rows");
  EXPECT_EQ(data_.ZLABEL, "Intensity (counts)");
  EXPECT_EQ(command, "IMAGE");
  EXPECT_TRUE(contains(console.output(), "NEW TITLE [Old]:"));
  EXPECT_TRUE(contains(console.output(), "LABEL TEXT [Rows]:"));
}

TEST_F(DataCommands, MemoryDescriptionAfterWorkers) {
  ConsoleCapture console;
  start(false);
  define_data(25, 22);
  KYT_COM_ARRAYS.current = DataExtent{25, 22, 3, 4, 12, 15};
  data_.X_PIXEL_SIZE = 1.0e-4f;
  data_.Y_PIXEL_SIZE = 5.0e-5f;
  std::string next;

  // A filter: the memory over the current ROI, defined after a good status.
  memory_.DEFINED = false;
  kyt_memory_bookkeeping("MEDIAN FILTER", 0, ST_GOOD(), false, session_, next);
  EXPECT_TRUE(memory_.DEFINED);
  EXPECT_EQ(next, "EXCHANGE");
  EXPECT_EQ(memory_extent_.XNUMDAT, 12);
  EXPECT_EQ(memory_extent_.YNUMDAT, 15);
  EXPECT_EQ(memory_extent_.XSTRELM, 3);
  EXPECT_EQ(memory_.TITLE, "Test image");
  EXPECT_EQ(KYT_COM_ARRAYS.MXAXIS[24], 24.5f);

  // An escaped or failed worker never marks it defined.
  for (const char* command : {"BLUR", "HISTOGRAM", "MOVE/ROTATE", "REBIN", "SURFACE INTERPOLATION"}) {
    SCOPED_TRACE(command);
    memory_.DEFINED = true;  // as a worker may have left it
    kyt_memory_bookkeeping(command, 0, kStatusUserEscape, false, session_, next);
    EXPECT_FALSE(memory_.DEFINED);
  }

  // A re-binning that did not complete: the labels follow, the command is
  // proposed again.
  memory_.TITLE = "Old";
  kyt_memory_bookkeeping("RE-BIN", 1, ST_GOOD(), false, session_, next);
  EXPECT_EQ(next, "RE-BIN");
  EXPECT_FALSE(memory_.DEFINED);
  EXPECT_EQ(memory_.TITLE, "Test image");

  // A transposition exchanges the pixel sizes when it completed, proposes
  // "ROI" when it did not fit.
  memory_.X_PIXEL_SIZE = memory_.Y_PIXEL_SIZE = 1.0f;
  kyt_memory_bookkeeping("TRANSPOSE", 1, ST_GOOD(), false, session_, next);
  EXPECT_EQ(next, "ROI");
  EXPECT_EQ(memory_.X_PIXEL_SIZE, 1.0f);
  kyt_memory_bookkeeping("TRANSPOSE", 0, ST_GOOD(), false, session_, next);
  EXPECT_EQ(next, "EXCHANGE");
  EXPECT_EQ(memory_.X_PIXEL_SIZE, 5.0e-5f);
  EXPECT_EQ(memory_.Y_PIXEL_SIZE, 1.0e-4f);

  // MOVE/ROTATE only ever raises the memory's size.
  memory_extent_ = DataExtent{20, 5, 1, 1, 10, 8};
  kyt_memory_bookkeeping("MOVE/ROTATE", 0, ST_GOOD(), false, session_, next);
  EXPECT_EQ(memory_extent_.XNUMDAT, 20);
  EXPECT_EQ(memory_extent_.YNUMDAT, 8);
  EXPECT_EQ(memory_.Y_PIXEL_SIZE, 5.0e-5f);

  memory_.DEFINED = false;
  kyt_memory_bookkeeping("SURFACE INTERPOLATION", 0, ST_GOOD(), false, session_, next);
  EXPECT_EQ(memory_.TITLE, "INTERPOLATED SURFACE");
  EXPECT_FALSE(memory_.DEFINED);  // the worker's to set

  // Other commands are none of its business.
  next = "X";
  kyt_memory_bookkeeping("CADD", 0, ST_GOOD(), false, session_, next);
  EXPECT_EQ(next, "X");
}

}  // namespace

namespace {

TEST_F(DataCommands, RingAddsAPowderRingAndTakesThePixelSizesItAsked) {
  // 100-micron pixels, beam at (15, 15), 100 mm, no tilt, 2-theta 0.5
  // degrees (8.73 pixels), peak 1000, width 2 pixels.
  ConsoleCapture console("100\n100\n15\n15\n100\n0\n0\n0.5\n1000\n2\n");
  IO_DATABASE = IoDatabase{};
  start(false);
  define_data(30, 30);
  KytComArrays& a = KYT_COM_ARRAYS;
  for (int i = 0; i < 30 * 30; ++i) a.DATA[i] = 0.0f;
  data_.X_PIXEL_SIZE = data_.Y_PIXEL_SIZE = 5.0e-5f;
  int status = ST_GOOD();
  std::string command;
  run("RING (ADD POWDER RING)", command, status);
  EXPECT_EQ(status, ST_GOOD()) << console.output();
  EXPECT_EQ(command, "IMAGE");
  EXPECT_FLOAT_EQ(data_.X_PIXEL_SIZE, 1.0e-4f);
  EXPECT_GT(at(a.DATA, 24, 15), 900.0f);  // 8.5 pixels out, on the ring
  EXPECT_LT(at(a.DATA, 15, 15), 1.0f);    // at the centre
  IO_DATABASE = IoDatabase{};
}

}  // namespace

// INPUT DATA that fails or is cancelled keeps the current data as they
// were: values, axes, size, region, title and the defined flag.
TEST_F(DataCommands, FailedOrCancelledInputKeepsTheData) {
  struct Case {
    const char* typed;
    const char* said;
    bool failed;  // counts against the exit status
  };
  // A file that is not what its format says, under a name of this run's
  // own, removed at the end.
  const std::string junk = test_temp_path("junk").string() + ".tdf";
  std::ofstream(junk).put('x');
  const std::string not_tavro = "TAVRO\n" + junk + "\n\n";
  const Case cases[] = {
      {not_tavro.c_str(), "could not be read: no start of a header (\"{\") is found in it", true},
      {"\\\\\n", "", false},                                              // escape at FILE FORMAT
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ConsoleCapture console(c.typed);
    start(false);
    define_data(20, 10);
    KytComArrays& a = KYT_COM_ARRAYS;
    a.current = DataExtent{20, 10, 3, 4, 8, 9};
    data_.XLABEL = "Columns";
    int status = ST_GOOD();
    std::string command;
    run("INPUT DATA", command, status);
    EXPECT_TRUE(contains(console.output(), c.said)) << console.output();
    EXPECT_EQ(flags_.COMMAND_FAILED, c.failed);
    flags_.COMMAND_FAILED = false;
    EXPECT_TRUE(data_.DEFINED);
    EXPECT_EQ(data_.TITLE, "Test image");
    EXPECT_EQ(data_.XLABEL, "Columns");
    EXPECT_EQ(a.current.XNUMDAT, 20);
    EXPECT_EQ(a.current.YNUMDAT, 10);
    EXPECT_EQ(a.current.XSTRELM, 3);
    EXPECT_EQ(a.current.YSTRELM, 4);
    EXPECT_EQ(a.current.XENDELM, 8);
    EXPECT_EQ(a.current.YENDELM, 9);
    EXPECT_EQ(at(a.DATA, 20, 10), 1020.0f);
    EXPECT_EQ(a.XAXIS[19], 19.5f);
    TearDown();
  }
  std::filesystem::remove(junk);
}
