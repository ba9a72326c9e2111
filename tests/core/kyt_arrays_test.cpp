// The program arrays: reservation and release, default axes, and the
// exchange of the current data with the memory.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "kyt.h"

namespace {

// Reserves arrays of NX x NY for one test and frees them at its end.
class ReservedArrays {
 public:
  // Blanking the whole common block first means that a reservation that fails leaves DATA null
  // instead of an address from an earlier test. The outcome is kept in status_ because a
  // constructor cannot use ASSERT, so the test has to check status() itself.
  ReservedArrays(int nx, int ny, bool memory, bool variances) : memory_(memory), variances_(variances) {
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = nx;
    KYT_COM_ARRAYS.YMAXDAT = ny;
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, memory, variances, false, 0, mask_exists_, status_);
  }
  // Frees with the same flags the arrays were reserved with. It runs after a failed reservation
  // too, and passes a fresh status so that the earlier fault code does not go into the release.
  ~ReservedArrays() {
    int status = ST_GOOD();
    KYT_FREEARRAYS(memory_, variances_, mask_exists_, false, 0, status);
  }
  int status() const { return status_; }
  bool mask_exists() const { return mask_exists_; }

 private:
  bool memory_, variances_;
  // Set by KYT_ARRAYS and handed back to KYT_FREEARRAYS, so it must outlive the reservation.
  bool mask_exists_ = false;
  int status_ = ST_GOOD();
};

TEST(KytArrays, ReservesWhatTheFlagsAskAndClearsTheMask) {
  ConsoleCapture console;
  struct Case {
    bool memory, variances;
  };
  // The object lives for one pass of the loop, so each combination is freed before the next one is
  // reserved.
  for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.memory) + std::to_string(c.variances));
    ReservedArrays arrays(7, 5, c.memory, c.variances);
    ASSERT_EQ(arrays.status(), ST_GOOD());
    EXPECT_TRUE(arrays.mask_exists());
    const KytComArrays& a = KYT_COM_ARRAYS;
    EXPECT_NE(a.DATA, nullptr);
    EXPECT_NE(a.WORK, nullptr);
    EXPECT_EQ(a.MDATA != nullptr, c.memory);
    EXPECT_EQ(a.MXAXIS != nullptr, c.memory);
    EXPECT_EQ(a.VARIANCES != nullptr, c.variances);
    // The variances of the memory need both flags, so this pointer is null in three of the four
    // cases.
    EXPECT_EQ(a.MVARIANCES != nullptr, c.memory && c.variances);
    // 7 x 5 arrays have 35 elements, all of which must be zero.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(a.MASK[i], 0);
  }
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, nullptr);  // released, address words cleared
}

TEST(KytArrays, DimensionFaults) {
  ConsoleCapture console;
  // A zero first dimension gives 110001 and a zero second one 110002, while 1 x 1 is still
  // accepted.
  for (const auto& [nx, ny, code] : {std::tuple{0, 5, 110001}, std::tuple{5, 0, 110002},
                                      std::tuple{1, 1, ST_GOOD()}}) {
    ReservedArrays arrays(nx, ny, true, false);
    EXPECT_EQ(arrays.status(), code);
    if (code != ST_GOOD()) {
      EXPECT_EQ(KYT_COM_ARRAYS.DATA, nullptr);
      // The position text is compared whole, version included, so a change of that text in
      // KYT_ARRAYS must be repeated here.
      EXPECT_EQ(ST_DBPOSITION.position, "Subroutine KYT_ARRAYS V0.3");
    }
  }
}

TEST(KytArrays, AxesArePixelCentresWithoutDrift) {
  ConsoleCapture console;
  // The fill value -1 shows which elements a call leaves alone. The calls below share this vector
  // and build on each other's results, so their order matters.
  std::vector<float> axis(4, -1.0f);
  int status = ST_GOOD();
  // Three of four elements are asked for: 0.5, 1.5 and 2.5 are written and the fourth keeps its
  // -1.
  KYT_AXES(4, 3, 0.5f, 1.0f, axis.data(), status);
  EXPECT_EQ(axis, (std::vector<float>{0.5f, 1.5f, 2.5f, -1.0f}));
  // A count of one writes the start value only; 1.5 is left from the call before.
  KYT_AXES(4, 1, 7.0f, 1.0f, axis.data(), status);
  EXPECT_EQ(axis[0], 7.0f);
  EXPECT_EQ(axis[1], 1.5f);
  // A count of zero writes nothing, so the 7.0 of the previous call remains and 9.0 appears
  // nowhere.
  KYT_AXES(4, 0, 9.0f, 1.0f, axis.data(), status);
  EXPECT_EQ(axis[0], 7.0f);
  // Element i is START + (i - 1) * STEP formed once, not summed step by step.
  std::vector<float> longer(200001);
  KYT_AXES(200001, 200001, 0.5f, 0.1f, longer.data(), status);
  // Index 200000 is element 200001. The step is widened from float to double before the product,
  // so the expected value is rounded to float once; a running float sum would gather an error at
  // each step.
  EXPECT_EQ(longer[200000], static_cast<float>(0.5 + 200000.0 * static_cast<double>(0.1f)));
  EXPECT_EQ(status, ST_GOOD());
  KYT_AXES(0, 1, 0.5f, 1.0f, axis.data(), status);
  EXPECT_EQ(status, 110001);
}

TEST(KytArrays, TwoExchangesRestoreEverything) {
  ConsoleCapture console;
  ReservedArrays arrays(4, 3, true, true);
  ASSERT_EQ(arrays.status(), ST_GOOD());
  // The order is XNUMDAT, YNUMDAT, XSTRELM, YSTRELM, XENDELM, YENDELM. XNUMDAT, YSTRELM and both
  // end elements differ between the two extents, so a swap is visible in them.
  DataExtent memory_extent{2, 3, 1, 1, 2, 2};
  KYT_COM_ARRAYS.current = DataExtent{4, 3, 1, 2, 4, 3};
  // The descriptors refer to these extents and do not copy them: KYT_EXCHANGE receives only the
  // descriptors, yet memory_extent itself is expected to change.
  DataDescriptor data(KYT_COM_ARRAYS.current), memory(memory_extent);
  data.TITLE = "data";
  data.XLABEL = "x";
  data.YLABEL = "y";
  data.ZLABEL = "z";
  data.X_PIXEL_SIZE = 1.0e-4f;
  data.Y_PIXEL_SIZE = 5.0e-5f;
  data.DEFINED = true;
  memory.TITLE = "memory";
  memory.X_PIXEL_SIZE = 2.0e-4f;
  // This snapshot copies the pointers and not the elements, so the comparisons below are of
  // addresses.
  const KytComArrays before = KYT_COM_ARRAYS;
  KYT_COM_ARRAYS.MASK[5] = 0xFF;

  int status = ST_GOOD();
  KYT_EXCHANGE(4, 3, data, memory, status);
  ASSERT_EQ(status, ST_GOOD());
  // The exchange swaps pointers instead of copying elements: DATA now holds the address that MDATA
  // had.
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, before.MDATA);
  EXPECT_EQ(KYT_COM_ARRAYS.MVARIANCES, before.VARIANCES);
  EXPECT_EQ(KYT_COM_ARRAYS.XAXIS, before.MXAXIS);
  EXPECT_EQ(KYT_COM_ARRAYS.MASK, before.MASK);  // the mask stays
  EXPECT_EQ(KYT_COM_ARRAYS.current.XNUMDAT, 2);
  EXPECT_EQ(memory_extent.YSTRELM, 2);
  EXPECT_EQ(data.TITLE, "memory");
  EXPECT_EQ(memory.ZLABEL, "z");
  EXPECT_EQ(data.X_PIXEL_SIZE, 2.0e-4f);
  // The defined flag travels with its description. It was set for the data only, so after one
  // exchange the memory has it.
  EXPECT_FALSE(data.DEFINED);
  EXPECT_TRUE(memory.DEFINED);

  // The second call must undo the first completely, so every pointer, extent and label set above
  // is checked here, where the first call was only sampled.
  KYT_EXCHANGE(4, 3, data, memory, status);
  EXPECT_EQ(KYT_COM_ARRAYS.DATA, before.DATA);
  EXPECT_EQ(KYT_COM_ARRAYS.MDATA, before.MDATA);
  EXPECT_EQ(KYT_COM_ARRAYS.VARIANCES, before.VARIANCES);
  EXPECT_EQ(KYT_COM_ARRAYS.MVARIANCES, before.MVARIANCES);
  EXPECT_EQ(KYT_COM_ARRAYS.XAXIS, before.XAXIS);
  EXPECT_EQ(KYT_COM_ARRAYS.YAXIS, before.YAXIS);
  EXPECT_EQ(KYT_COM_ARRAYS.MXAXIS, before.MXAXIS);
  EXPECT_EQ(KYT_COM_ARRAYS.MYAXIS, before.MYAXIS);
  const DataExtent& e = KYT_COM_ARRAYS.current;
  EXPECT_EQ((std::array{e.XNUMDAT, e.YNUMDAT, e.XSTRELM, e.YSTRELM, e.XENDELM, e.YENDELM}),
            (std::array{4, 3, 1, 2, 4, 3}));
  EXPECT_EQ((std::array{memory_extent.XNUMDAT, memory_extent.YNUMDAT, memory_extent.XSTRELM,
                        memory_extent.YSTRELM, memory_extent.XENDELM, memory_extent.YENDELM}),
            (std::array{2, 3, 1, 1, 2, 2}));
  EXPECT_EQ(data.TITLE, "data");
  EXPECT_EQ(data.XLABEL, "x");
  EXPECT_EQ(data.YLABEL, "y");
  EXPECT_EQ(data.ZLABEL, "z");
  EXPECT_EQ(memory.TITLE, "memory");
  EXPECT_EQ(data.X_PIXEL_SIZE, 1.0e-4f);
  EXPECT_EQ(data.Y_PIXEL_SIZE, 5.0e-5f);
  EXPECT_EQ(memory.X_PIXEL_SIZE, 2.0e-4f);
  EXPECT_TRUE(data.DEFINED);
  EXPECT_FALSE(memory.DEFINED);
  EXPECT_EQ(KYT_COM_ARRAYS.MASK[5], 0xFF);

  KYT_EXCHANGE(0, 3, data, memory, status);
  EXPECT_EQ(status, 110001);
  // The status still holds 110001 from the call above and is reset so that the next code can only
  // come from the zero second dimension.
  status = ST_GOOD();
  KYT_EXCHANGE(4, 0, data, memory, status);
  EXPECT_EQ(status, 110002);
}

TEST(KytOptions, CommandLineForms) {
  ConsoleCapture console;
  // ask_dimensions stays true as long as no size has been accepted, and x and y then keep 1000 x
  // 1000. warned says whether the decoding warning is expected.
  struct Case {
    std::vector<std::string> args;
    int x, y;
    bool ask_dimensions, variances, data, graphics, gui;
    bool warned;
  };
  // Option words match in all lower or all upper case, so "-Dim512x512" and "-Nogr" are ignored
  // without a message. A missing number, as in "-dim1024" or "-dimx5", is also silent, while
  // "-dim1024xabc" and "-dim0x10" warn. Of two sizes the later wins, giving 20 x 30. "-nogr"
  // switches off graphics and gui together, "-keyboard" the gui alone.
  const std::vector<Case> cases = {
      {{"-dim1024x2048"}, 1024, 2048, false, false, false, true, true, false},
      {{"-DIM1024X2048"}, 1024, 2048, false, false, false, true, true, false},
      {{"+dim64X32"}, 64, 32, false, false, false, true, true, false},
      {{"-dim1024"}, 1000, 1000, true, false, false, true, true, false},
      {{"-dimx5"}, 1000, 1000, true, false, false, true, true, false},
      {{"-dim1024xabc"}, 1000, 1000, true, false, false, true, true, true},
      {{"-dim0x10"}, 1000, 1000, true, false, false, true, true, true},
      {{"-Dim512x512"}, 1000, 1000, true, false, false, true, true, false},
      {{"-dim2048x2048", "-var"}, 2048, 2048, false, true, false, true, true, false},
      {{"+data", "-nogr"}, 1000, 1000, true, false, true, false, false, false},
      {{"-keyboard"}, 1000, 1000, true, false, false, true, false, false},
      {{"-dim10x10", "-dim20x30"}, 20, 30, false, false, false, true, true, false},
      {{"-com", "-mac", "-Nogr"}, 1000, 1000, true, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    console.clear();
    // The first argument is the program name, as in argv, and the options follow it.
    std::vector<std::string> args = {"kytro"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    KytOptions o;
    int status = ST_GOOD();
    kyt_apply_options(args, o, status);
    // An option that cannot be decoded only warns; the status stays good.
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(o.xmaxdat, c.x);
    EXPECT_EQ(o.ymaxdat, c.y);
    EXPECT_EQ(o.ask_dimensions, c.ask_dimensions);
    EXPECT_EQ(o.variances, c.variances);
    EXPECT_EQ(o.data_defined, c.data);
    EXPECT_EQ(o.graphics, c.graphics);
    EXPECT_EQ(o.gui, c.gui);
    EXPECT_EQ(console.output(),
              c.warned ? "WARNING: Command line option to set program array sizes could not be\n"
                         "         decoded successfully\n"
                       : "");
  }
  KytOptions o;
  int status = ST_GOOD();
  kyt_apply_options({"kytro", "-id=42"}, o, status);
  EXPECT_TRUE(o.shared);
  EXPECT_EQ(o.shared_id, 42);
}

TEST(KytOptions, SecondDimensionOffered) {
  // The first six widths have a fixed partner, such as 1152 with 1482; 1000 and 1 are offered back
  // as a square.
  for (const auto& [x, y] : {std::pair{1152, 1482}, {1200, 1200}, {1242, 1152}, {2048, 2464},
                             {2304, 2964}, {2816, 2052}, {1000, 1000}, {1, 1}})
    EXPECT_EQ(kyt_default_ydim(x), y) << x;
}

}  // namespace
