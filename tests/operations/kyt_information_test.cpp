// INFORMATION's lines with and without data and memory.
#include <gtest/gtest.h>

#include <string>

#include "console_capture.h"
#include "kyt.h"
#include "kyt_information.h"

namespace {

// Calls KYT_INFORMATION with fixed extents and checks the captured console text, first with
// nothing defined and then with variances, data and memory all present. The first test compares
// the whole output, so an extra, missing or reordered line fails it; the extents passed for the
// undefined data and memory must not be printed.
TEST(Information, NoDataNoMemoryIsFiveLines) {
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_INFORMATION(1000, 20, false, false, 0, 0, 1, 1, 1, 1, false, 0, 0, 1, 1, 1, 1, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(),
            "INFO: Program arrays have       1000 elements in the X-direction\n"
            "INFO: Program arrays have         20 elements in the Y-direction\n"
            "INFO: No variance arrays exist, (no error propagation).\n"
            "INFO: No current data\n"
            "INFO: Memory is not defined\n");
}

// Most extents differ from one another, so a mix-up of X and Y or of data and memory would usually
// change a number looked for.
TEST(Information, DataAndMemoryExtents) {
  ConsoleCapture console;
  int status = ST_GOOD();
  KYT_INFORMATION(100, 100, true, true, 50, 40, 2, 3, 49, 38, true, 7, 8, 1, 2, 6, 7, status);
  const std::string out = console.output();
  // Each line is searched for separately, which fixes its wording and column spacing but not the
  // order.
  for (const char* line :
       {"INFO: Variance arrays exist, error propagation will be performed.\n",
        "INFO: Current data is defined\n",
        "INFO: Current data; number of defined elements in the Y-direction         40\n",
        "INFO: Start element of ADR in the X-direction is          2\n",
        "INFO: End element of ADR in the Y-direction is           38\n",
        "INFO: Memory defined\n",
        "INFO: Memory; number of defined elements in the X-direction          7\n",
        "INFO: Start element of memory ADR in the Y-direction is          2\n",
        "INFO: End element of memory ADR in the X-direction is            6\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
}

}  // namespace
