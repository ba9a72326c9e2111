// Status values, the error position and the status report.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "console_capture.h"
#include "io.h"

namespace {

// ST_GOOD() and kStatusSpecialInput have the top bit set, so as signed integers they are
// -2147483647 and -2147483646, while kStatusUserEscape is the largest positive int.
TEST(StatusValues, SpecialValuesAndBases) {
  EXPECT_EQ(ST_GOOD(), static_cast<int>(0x80000001u));
  EXPECT_EQ(kStatusUserEscape, 0x7FFFFFFF);
  EXPECT_EQ(kStatusSpecialInput, static_cast<int>(0x80000002u));
}

// The code is the magnitude of the status modulo 10000: 181005 gives 1005, and -11001 gives 1001
// because the sign is dropped first. The three special values come back unchanged, since a
// remainder would turn them into ordinary codes. The last case expects 3648.
TEST(StatusValues, ErrorCodeStripsTheModuleBase) {
  struct Case {
    int status, code;
  } cases[] = {{11001, 1001},
               {181005, 1005},
               {10017, 17},
               {-11001, 1001},
               {ST_GOOD(), ST_GOOD()},
               {kStatusUserEscape, kStatusUserEscape},
               {kStatusSpecialInput, kStatusSpecialInput},
               // The most negative value must not overflow when its magnitude is taken.
               {static_cast<int>(0x80000000u), static_cast<int>(2147483648u % 10000u)}};
  for (const auto& c : cases) EXPECT_EQ(ST_ERRORCODE(c.status), c.code) << c.status;
}

// When a failure passes up through nested routines, the innermost saves first and its callers save
// after it. Keeping the first text therefore preserves the place where the error arose. The
// trailing blank is dropped on saving.
TEST(StatusPosition, FirstSaveWinsUntilReset) {
  ConsoleCapture console;
  ST_SAVE("Subroutine INNER V0.1 ");
  ST_SAVE("Subroutine OUTER V0.1 ");
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine INNER V0.1");
  int status = 12345;
  // Whatever the status held before, this call makes it good and clears the position, which is
  // what lets the next save take effect.
  ST_DEF_SYSTEM(status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_TRUE(ST_DBPOSITION.position.empty());
  // Longer texts are cut to 132 characters.
  ST_SAVE(std::string(200, 'x'));
  EXPECT_EQ(ST_DBPOSITION.position.size(), 132u);
}

// Routines run by parallel threads can fail at the same moment: one of
// their positions is recorded whole, never a text written by two at once.
TEST(StatusPosition, FailuresOnManyThreadsAtOnceRecordOnePositionWhole) {
  ConsoleCapture console;
  constexpr int kThreads = 8;
  // A clash between threads shows up only now and then, hence the many rounds.
  for (int round = 0; round < 1000; ++round) {
    int status = 0;
    // The position has to be cleared in each round. Otherwise the text of the first round would
    // stay and the later rounds would test nothing.
    ST_DEF_SYSTEM(status);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([t, &ready] {
        // Each thread counts itself in and then spins until all eight have arrived, so that the
        // calls to st_set overlap as closely as possible.
        ready.fetch_add(1);
        while (ready.load() < kThreads) {
        }
        // The status belongs to the thread; only the recorded position is shared.
        int own = ST_GOOD();
        st_set(own, kIoBase + 5, "Subroutine A_ROUTINE_OF_THREAD_" + std::to_string(t) + " V0.1 ");
      });
    // All threads must have ended before the position is read without a lock and before the
    // counter they refer to goes out of scope.
    for (auto& thread : threads) thread.join();
    const std::string& position = ST_DBPOSITION.position;
    // With a start index of 0, rfind can match only at the beginning, so this checks the prefix.
    ASSERT_EQ(position.rfind("Subroutine A_ROUTINE_OF_THREAD_", 0), 0u) << position;
    // Thread numbers 0 to 7 have one digit, so every valid text has the same length. With more
    // than ten threads this comparison would no longer hold.
    ASSERT_EQ(position.size(), std::string("Subroutine A_ROUTINE_OF_THREAD_0 V0.1").size())
        << position;
  }
}

// A bad status on entry makes the check return true and record the position, but the status itself
// is left alone. The second call also returns true, yet the first position stays. A good status
// returns false.
TEST(StatusPosition, EntryCheckRecordsAndRefuses) {
  ConsoleCapture console;
  int status = kIoBase + 17;
  EXPECT_TRUE(st_bad_entry(status, "Subroutine A V0.1 "));
  EXPECT_TRUE(st_bad_entry(status, "Subroutine B V0.1 "));
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine A V0.1");
  EXPECT_EQ(status, kIoBase + 17);
  status = ST_GOOD();
  EXPECT_FALSE(st_bad_entry(status, "Subroutine C V0.1 "));
}

// This holds only while no position is recorded, because a good status with a position brings the
// warning tested next.
TEST(StatusReport, GoodWithoutPositionWritesNothing) {
  ConsoleCapture console;
  ST_OUT(ST_GOOD());
  EXPECT_EQ(console.output(), "");
}

TEST(StatusReport, GoodWithPositionWarns) {
  ConsoleCapture console;
  ST_SAVE("Subroutine IO_WRITE V0.1 ");
  ST_OUT(ST_GOOD());
  EXPECT_EQ(console.output(),
            " \n"
            "STATUS: The \"status\" value appears to be good, but an error position has\n"
            "been reported in:\n"
            "Subroutine IO_WRITE V0.1\n"
            "This is probably due to incorrect calling arguments\n");
}

// The escape value gets a single line, without the module, position or classification parts of an
// ordinary error.
TEST(StatusReport, UserEscape) {
  ConsoleCapture console;
  ST_OUT(kStatusUserEscape);
  EXPECT_EQ(console.output(), " \nSTATUS: The \"status\" value is set to the user escape value\n");
}

TEST(StatusReport, KnownCode) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // The report splits 10017 into the IO module and code 17, whose text is the line about the first
  // dimension.
  st_set(status, 10017, "Subroutine IO_MALLOC V0.1 ");
  ST_OUT(status);
  const std::string out = console.output();
  EXPECT_EQ(out,
            " \n"
            "STATUS: The error was identified in module:\n"
            "IO: Input/output, dialogue and user services\n"
            " \n"
            "STATUS: Position where error condition was identified\n"
            "Subroutine IO_MALLOC V0.1\n"
            " \n"
            "STATUS: The error condition has been classified as:\n"
            "First dimension: integer value out of acceptable range\n");
  EXPECT_EQ(status, 10017);  // the report changes nothing
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine IO_MALLOC V0.1");
}

TEST(StatusReport, UnknownCodeWarnsWithTheValue) {
  ConsoleCapture console;
  ST_OUT(10050);
  const std::string out = console.output();
  // The value is right-aligned: the number ends 15 characters after the equals sign, both here and
  // for the special input value.
  EXPECT_NE(out.find("WARNING: Unknown value for the status variable; value =          10050\n"),
            std::string::npos);
  EXPECT_NE(out.find("Undefined error value\n"), std::string::npos);
  // The warning comes before the classification.
  EXPECT_LT(out.find("WARNING"), out.find("classified"));
}

// ST_ERRORCODE passes this value through unchanged, so it matches neither a module nor a code
// text, and the report falls back to the unknown wording for both.
TEST(StatusReport, ForgottenSpecialInputIsAnUnknownModule) {
  ConsoleCapture console;
  ST_OUT(kStatusSpecialInput);
  const std::string out = console.output();
  EXPECT_NE(out.find("Unknown module"), std::string::npos);
  EXPECT_NE(out.find("value =    -2147483646\n"), std::string::npos);
  EXPECT_NE(out.find("Undefined error value"), std::string::npos);
}

// The texts are compared letter for letter, spelling included, so a change to one must be made
// here too. Code 49 has no text of its own and gets the fallback, whereas 9999 has its own entry.
TEST(StatusReport, ClassificationTextsKeepTheirWording) {
  EXPECT_EQ(st_code_text(16), "Fourth of greater dimension: illegal relationship between two variables");
  EXPECT_EQ(st_code_text(1016), "Problem encoutnered when closing a file");
  EXPECT_EQ(st_code_text(2001), "Failed to open X-11 window (use \"xhost+\" on X-server ?)");
  EXPECT_EQ(st_code_text(9999), "Other, undefined error (doesn't fit normal categories)");
  EXPECT_EQ(st_code_text(49), "Undefined error value");
}

TEST(StatusDefSystem, SecondCallKeepsTheDialogueState) {
  ConsoleCapture console;
  IO_DBDB.MACRO_RECORDING = true;
  int status = 99;
  ST_DEF_SYSTEM(status);
  EXPECT_TRUE(IO_DBDB.MACRO_RECORDING);
  // IO_DBDB outlives this test, so the flag is put back for the tests that follow.
  IO_DBDB.MACRO_RECORDING = false;
}

}  // namespace
