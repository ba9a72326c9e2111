// The internal memories: saving and recovering the ROI, the memory number
// offered, extension of the defined data on recovery, refused recoveries,
// memories without variances, and BLOCK COPY.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "keyboard_session.h"
#include "kyt.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class InternalMemory : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    empty_store();
  }
  void TearDown() override {
    empty_store();
    KeyboardSession::TearDown();
  }
  static void empty_store() {
    KytInternalDb& db = KYT_INTERNALDB;
    int status = ST_GOOD();
    for (int k = 0; k < kMaxInternalMemories; ++k) {
      void* block = db.data[k];
      if (block != nullptr) IO_FREE(block, status);
      block = db.variances[k];
      if (block != nullptr) IO_FREE(block, status);
    }
    db = KytInternalDb{};
  }
  // INTERNAL MEMORY through the interpreter with the answers in INPUT.
  std::string internal_memory(ConsoleCapture& console, const std::string& input, int& status) {
    console.clear();
    console.feed(input);
    std::string command;
    run("INTERNAL MEMORY", command, status);
    return console.output();
  }
  DataExtent& roi() { return KYT_COM_ARRAYS.current; }
};

TEST_F(InternalMemory, SavedRoiComesBackExactly) {
  ConsoleCapture console;
  start(true, 300, 400);
  define_data(300, 400);
  roi() = DataExtent{300, 400, 101, 201, 300, 400};
  int status = ST_GOOD();
  // The first use offers YES and memory 1.
  std::string out = internal_memory(console, "\n\n", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(out, "INFO: There are currently  0 active data regions stored internally\n"));
  EXPECT_TRUE(contains(out, "[YES]:"));
  EXPECT_TRUE(contains(out, "INTERNAL STORE NUMBER (Range: 1 to 1) [1]:"));
  EXPECT_EQ(KYT_INTERNALDB.count, 1);
  EXPECT_EQ(KYT_INTERNALDB.data[0][0], 20201.0f);              // element (101, 201)
  EXPECT_EQ(KYT_INTERNALDB.data[0][200 * 200 - 1], 40300.0f);  // element (300, 400)

  // Everything changes; recovering (now NO is offered) puts it back.
  const KytComArrays& a = KYT_COM_ARRAYS;
  for (int i = 0; i < 300 * 400; ++i) a.DATA[i] = a.VARIANCES[i] = 0.0f;
  roi() = DataExtent{300, 400, 1, 1, 300, 400};
  data_.TITLE = "Other";
  out = internal_memory(console, "\n\n", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(contains(out, "      1: Test image\n"));
  EXPECT_TRUE(contains(out, "[NO]:"));
  EXPECT_EQ(roi().XSTRELM, 101);
  EXPECT_EQ(roi().YSTRELM, 201);
  EXPECT_EQ(roi().XENDELM, 300);
  EXPECT_EQ(roi().YENDELM, 400);
  EXPECT_EQ(data_.TITLE, "Test image");
  for (int y = 201; y <= 400; y += 37)
    for (int x = 101; x <= 300; x += 23) EXPECT_EQ(at(a.DATA, x, y), 100.0f * y + x);
  EXPECT_EQ(at(a.DATA, 300, 400), 40300.0f);
  EXPECT_EQ(at(a.VARIANCES, 101, 201), 1.0f);
  EXPECT_EQ(at(a.DATA, 100, 201), 0.0f);
}

TEST_F(InternalMemory, RecoveryBeyondTheDefinedDataExtendsIt) {
  ConsoleCapture console;
  start(false);
  define_data(30, 30);
  roi() = DataExtent{30, 30, 21, 5, 30, 28};
  int status = ST_GOOD();
  internal_memory(console, "YES\n1\n", status);
  // Smaller data with an X axis of step 2 and a single Y value.
  KytComArrays& a = KYT_COM_ARRAYS;
  for (int i = 0; i < 30; ++i) a.XAXIS[i] = a.YAXIS[i] = 2.0f * i + 1.0f;
  roi() = DataExtent{20, 1, 1, 1, 20, 1};
  data_.DEFINED = false;
  internal_memory(console, "NO\n1\n", status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(data_.DEFINED);
  EXPECT_EQ(roi().XNUMDAT, 30);
  EXPECT_EQ(roi().YNUMDAT, 28);
  EXPECT_EQ(a.XAXIS[19], 39.0f);  // kept
  EXPECT_EQ(a.XAXIS[20], 41.0f);  // continued by the last step
  EXPECT_EQ(a.XAXIS[29], 59.0f);
  EXPECT_EQ(a.YAXIS[0], 0.5f);    // pixel centres
  EXPECT_EQ(a.YAXIS[27], 27.5f);
}

TEST_F(InternalMemory, TenMemoriesAndARefusedRecovery) {
  ConsoleCapture console;
  start(false);
  define_data(30, 30);
  int status = ST_GOOD();
  for (int k = 1; k <= 10; ++k) {
    roi() = DataExtent{30, 30, k, 1, 20 + k % 5, 10};
    internal_memory(console, "YES\n\n", status);
  }
  EXPECT_EQ(KYT_INTERNALDB.count, 10);
  EXPECT_EQ(KYT_INTERNALDB.xstart[9], 10);
  // With all ten in use saving offers 10 and refuses 11.
  const std::string out = internal_memory(console, "YES\n11\n3\n", status);
  EXPECT_TRUE(contains(out, "INTERNAL STORE NUMBER (Range: 1 to 10) [10]:"));
  EXPECT_TRUE(contains(out, "Enter integer within given range"));
  EXPECT_EQ(KYT_INTERNALDB.count, 10);
  EXPECT_EQ(KYT_INTERNALDB.xstart[2], 10);  // memory 3 replaced

  // A stored ROI beyond smaller arrays is refused and the ROI kept.
  console.feed("NO\n3\n");
  roi() = DataExtent{15, 15, 2, 2, 14, 14};
  DataExtent& e = roi();
  KytComArrays& a = KYT_COM_ARRAYS;
  KYT_INTERNALMEMORY(15, 15, false, data_.TITLE, data_.DEFINED, e.XNUMDAT, e.YNUMDAT, e.XSTRELM,
                     e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES,
                     status);
  EXPECT_NE(status, ST_GOOD());
  EXPECT_EQ(e.XSTRELM, 2);
  EXPECT_EQ(e.XENDELM, 14);
  EXPECT_EQ(e.XNUMDAT, 15);
}

TEST_F(InternalMemory, MemoryWithoutVariancesRestoresZeros) {
  ConsoleCapture console("YES\n1\nNO\n1\n");
  start(true);
  define_data(30, 30);
  roi() = DataExtent{30, 30, 5, 6, 10, 12};
  DataExtent& e = roi();
  KytComArrays& a = KYT_COM_ARRAYS;
  int status = ST_GOOD();
  // Saved while no variance arrays are in use ...
  KYT_INTERNALMEMORY(30, 30, false, data_.TITLE, data_.DEFINED, e.XNUMDAT, e.YNUMDAT, e.XSTRELM,
                     e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES,
                     status);
  EXPECT_FALSE(KYT_INTERNALDB.has_variances[0]);
  // ... and recovered while they are.
  KYT_INTERNALMEMORY(30, 30, true, data_.TITLE, data_.DEFINED, e.XNUMDAT, e.YNUMDAT, e.XSTRELM,
                     e.YSTRELM, e.XENDELM, e.YENDELM, a.XAXIS, a.YAXIS, a.DATA, a.VARIANCES,
                     status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(at(a.VARIANCES, 5, 6), 0.0f);
  EXPECT_EQ(at(a.VARIANCES, 10, 12), 0.0f);
  EXPECT_EQ(at(a.VARIANCES, 11, 12), 1.0f);
  EXPECT_EQ(at(a.DATA, 10, 12), 1210.0f);
}

TEST_F(InternalMemory, BlockCopy) {
  ConsoleCapture console;
  start(true, 60, 100);
  define_data(60, 100);
  int status = ST_GOOD();
  std::string command;
  // No memories yet.
  run("BLOCK COPY", command, status);
  EXPECT_TRUE(contains(console.output(), "WARNING: No internal memories are currently defined\n"));
  EXPECT_EQ(command, "BLOCK COPY");

  roi() = DataExtent{60, 100, 1, 1, 50, 50};
  internal_memory(console, "YES\n1\n", status);
  // 50 x 50 from the memory at (10, 10) into data of 55 x 100 does not fit.
  roi() = DataExtent{55, 100, 1, 1, 55, 100};
  KytComArrays& a = KYT_COM_ARRAYS;
  for (int i = 0; i < 60 * 100; ++i) a.DATA[i] = 0.0f;
  console.clear();
  console.feed("NO\n1\n\n\n\n\n10\n10\n");
  run("BLOCK COPY", command, status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string out = console.output();
  EXPECT_TRUE(contains(out, "INFO: There are currently  1 memories defined\n"));
  EXPECT_TRUE(contains(out, "BLOCK X-UPPER LIMIT (Range: 1 to 50) [50]:"));
  EXPECT_TRUE(contains(out, "OUTPUT X-START (Range: 1 to 55) [1]:"));
  EXPECT_TRUE(
      contains(out, "WARNING: The block extends beyond the end of the current data array\n"));
  for (int i = 0; i < 60 * 100; ++i) ASSERT_EQ(a.DATA[i], 0.0f);

  // Elements 2..50 by 3..50 at (6, 10) fit: memory element (x, y) lands at
  // (x + 4, y + 7); the answers are offered again.
  console.clear();
  console.feed("\n\n2\n3\n\n\n6\n\n");
  run("BLOCK COPY", command, status);
  EXPECT_TRUE(contains(console.output(), "[NO]:"));
  EXPECT_TRUE(contains(console.output(), "OUTPUT Y-START (Range: 1 to 100) [10]:"));
  EXPECT_EQ(at(a.DATA, 6, 10), 302.0f);    // memory (2, 3) = data (2, 3) when saved
  EXPECT_EQ(at(a.DATA, 54, 57), 5050.0f);  // memory (50, 50)
  EXPECT_EQ(at(a.DATA, 5, 10), 0.0f);
  EXPECT_EQ(at(a.DATA, 55, 57), 0.0f);
  EXPECT_EQ(at(a.VARIANCES, 6, 10), 1.0f);

  // Into the memory: a block of the current data at (1, 1).
  console.clear();
  console.feed("YES\n1\n6\n10\n6\n10\n1\n1\n");
  run("BLOCK COPY", command, status);
  EXPECT_EQ(KYT_INTERNALDB.data[0][0], 302.0f);
}

}  // namespace
