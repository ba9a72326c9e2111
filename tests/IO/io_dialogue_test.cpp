// Dialogue state, message output and the log file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_capture.h"
#include "file_size_limit.h"
#include "io.h"
#include "io_utf8.h"
#include "scoped_env.h"
#include "temp_file.h"

namespace {

TEST(DialogueText, SlenTrimsBlanksNulsAndLineEnds) {
  EXPECT_EQ(SLEN("     "), 0);
  EXPECT_EQ(SLEN(""), 0);
  EXPECT_EQ(SLEN(std::string("abc\0\n  ", 7)), 3);
  EXPECT_EQ(SLEN("a\tb"), 3);
  EXPECT_EQ(SLEN("ab\t"), 2);
  EXPECT_EQ(SLEN("ab\r\n"), 2);
}

// Text is cut between UTF-8 letters: a cut inside a letter of two, three
// or four bytes moves to its first byte (or past it); a byte of no whole
// letter (Latin-1 text, a letter already cut) is a letter of its own, so a
// run of Latin-1 bytes is cut where asked.
TEST(DialogueText, CutsFallBetweenUtf8Letters) {
  struct Case {
    std::string text;
    std::size_t at, start, after;
  } cases[] = {
      {"a\xC3\xA9z", 2, 1, 3},                // inside e acute
      {"a\xC3\xA9z", 1, 1, 1},                // at its first byte
      {"a\xC3\xA9z", 3, 3, 3},                // after it
      {"\xE2\x82\xAC!", 2, 0, 3},            // the euro sign's last byte
      {"\xF0\x9F\x98\x80", 3, 0, 4},        // four bytes
      {"\xF0\x9F\x98\x80", 4, 4, 4},        // the end
      {"\xB0\xB0\xB0\xB0\xB0\xB0", 4, 4, 4},  // Latin-1 degree signs
      {"\xC3\xA9\xA9", 2, 2, 2},             // a byte beyond the letter
      {"\xE2\x82", 1, 0, 2},                  // a letter cut short
      {"\xBC", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.at));
    EXPECT_EQ(io_letter_start(c.text, c.at), c.start);
    EXPECT_EQ(io_letter_after(c.text, c.at), c.after);
  }
}

TEST(DialogueText, StartSkipsBlanksAndTabs) {
  EXPECT_EQ(IO_START(" \t  \t"), -1);
  EXPECT_EQ(IO_START(""), -1);
  EXPECT_EQ(IO_START("  x"), 3);
}

TEST(DialogueState, DefaultsAfterInitialisation) {
  ConsoleCapture console;
  EXPECT_TRUE(IO_DBDB.PAGING);
  EXPECT_TRUE(IO_DBDB.NEW_LINE_NEEDED);
  EXPECT_EQ(IO_DBDB.NEXT_CHAR, 1);
  EXPECT_EQ(IO_DBDB.LINE_END, 1);
  EXPECT_EQ(IO_DBDB.PAGE_LINES, 16);
  EXPECT_FALSE(IO_DBDB.LOG_OPEN || IO_DBDB.MACRO_RECORDING || IO_DBDB.MACRO_INPUT ||
               IO_DBDB.SEQUENCE_RUNNING || IO_DBDB.COMMAND_STREAM);
  EXPECT_EQ(IO_DBINTERACTIVE, std::string(256, ' '));
  EXPECT_EQ(IO_SEPARATORS, 3);
  EXPECT_EQ(IO_CSEPARATORS.substr(0, 3), " ,\t");
}

TEST(DialogueOutput, WriteAndPromptReachTerminalAndLog) {
  ConsoleCapture console;
  const auto log = test_temp_path("dialogue_write.log");
  std::string name = log.string();
  int status = ST_GOOD();
  IO_OPEN_LOGFILE(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_TRUE(IO_DBDB.LOG_OPEN);
  IO_WRITE("INFO: hello   ", status);
  IO_WRITE("", status);
  IO_WRITENA("", status);           // writes nothing anywhere
  IO_WRITENA("Enter value: ", status);
  IO_WRITE("42", status);
  IO_CLOSE_LOGFILE(status);
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "INFO: hello\n \nEnter value:42\n");
  // The log's first line says what it is (it is written at the opening).
  EXPECT_EQ(read_file(log), "INFO: Log file " + name + " opened\nINFO: hello\n \nEnter value:42\n");
  std::filesystem::remove(log);
}

TEST(DialogueOutput, ControlCharactersShownAsQuestionMarks) {
  ConsoleCapture console;
  const auto log = test_temp_path("dialogue_control.log");
  std::string name = log.string();
  int status = ST_GOOD();
  IO_OPEN_LOGFILE(false, name, status);
  ASSERT_EQ(status, ST_GOOD());
  // ESC, NUL, CR, BEL and DEL inside a text; the tab and characters above
  // 127 pass as they are.
  const std::string title = std::string("A\x1b[31mB\0C\rD\aE\x7f\tF\xc3\xa9", 18);
  IO_WRITE(title, status);
  IO_WRITENA("TITLE \x1b[2J: ", status);
  IO_WRITE("x", status);
  IO_CLOSE_LOGFILE(status);
  EXPECT_EQ(status, ST_GOOD());
  const std::string shown = "A?[31mB?C?D?E?\tF\xc3\xa9\nTITLE ?[2J:x\n";
  EXPECT_EQ(console.output(), shown);
  EXPECT_EQ(read_file(log), "INFO: Log file " + name + " opened\n" + shown);
  std::filesystem::remove(log);
}

TEST(DialogueOutput, BadStatusWritesNothing) {
  ConsoleCapture console;
  int status = kIoBase + 1000;
  IO_WRITE("never", status);
  IO_WRITENA("never", status);
  EXPECT_EQ(console.output(), "");
  EXPECT_EQ(ST_DBPOSITION.position, "Subroutine IO_WRITE V0.1");
}

TEST(DialogueLog, OpenFailuresAndRepeatedOpen) {
  ConsoleCapture console;
  int status = ST_GOOD();
  std::string empty;
  IO_OPEN_LOGFILE(false, empty, status);
  EXPECT_EQ(status, 10033);

  status = ST_GOOD();
  std::string bad = "/nonexistent-dir/x/kytro.log";
  IO_OPEN_LOGFILE(false, bad, status);
  EXPECT_EQ(status, 11000);
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);

  // A log the disk does not take fails at its opening, named once with the
  // reason, and counts as a failed write; no later line is written to it.
  ST_DEF_SYSTEM(status);
  console.clear();
  std::string full = "/dev/full";
  IO_OPEN_LOGFILE(false, full, status);
  EXPECT_EQ(status, 11000);
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  EXPECT_EQ(console.output(), "WARNING: Error in writing file /dev/full: No space left on device\n");
  ST_DEF_SYSTEM(status);
  IO_WRITE("INFO: after", status);
  EXPECT_EQ(console.output(),
            "WARNING: Error in writing file /dev/full: No space left on device\nINFO: after\n");

  ST_DEF_SYSTEM(status);
  const auto first = test_temp_path("dialogue_first.log");
  std::string name = first.string();
  IO_OPEN_LOGFILE(false, name, status);
  std::string second = test_temp_path("dialogue_second.log").string();
  IO_OPEN_LOGFILE(false, second, status);  // an open log stays open, unchanged
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(IO_UNITS.log_name, first.string());
  EXPECT_FALSE(std::filesystem::exists(second));
  IO_CLOSE_LOGFILE(status);
  IO_CLOSE_LOGFILE(status);  // closing when closed is harmless
  EXPECT_EQ(status, ST_GOOD());
  std::filesystem::remove(first);
}

// A log or recorded macro the disk no longer takes: one warning on the
// terminal naming the file and the reason, and the run counts it as a
// failure.  The lines of the log written before the limit stay; the
// recorded macro replaces its file only when complete, so an old macro of
// the name stays as it was and no temporary file is left beside it.
TEST(DialogueLog, FailedWritesOfTheLogAndTheMacroWarnOnceAndCountAgainstTheRun) {
  for (const bool log : {true, false}) {
    SCOPED_TRACE(log ? "log" : "macro");
    ConsoleCapture console;
    const auto file = test_temp_path(log ? "dialogue_full.log" : "dialogue_full.mac");
    const std::string old_macro = "%!*\\ an old macro\nSTATISTICS\n";
    if (!log) std::ofstream(file) << old_macro;
    std::string name = file.string();
    int status = ST_GOOD();
    if (log)
      IO_OPEN_LOGFILE(false, name, status);
    else
      IO_OPEN_OUTMACRO(false, false, name, status);
    ASSERT_EQ(status, ST_GOOD());
    const std::string line = "INFO: one line of many that the disk does not take";
    {
      FileSizeLimit limit(1000);
      for (int i = 0; i < 100; ++i) {
        if (log)
          IO_WRITE(line, status);
        else
          io_macro_record(line, status);
      }
      if (log)
        IO_CLOSE_LOGFILE(status);
      else
        IO_CLOSE_OUTMACRO(status);
    }
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    const std::string warning =
        std::string(log ? "WARNING: The log file " : "WARNING: The macro file ") + name +
        " could not be written (File too large); " +
        (log ? "it is incomplete\n" : "the file is left as it was\n");
    const std::size_t at = out.find(warning);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(warning, at + 1), std::string::npos) << "reported more than once";
    EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
    if (log) {
      EXPECT_EQ(std::filesystem::file_size(file), 1000u);
    } else {
      EXPECT_EQ(read_file(file), old_macro);
      for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        EXPECT_NE(entry.path().filename().string().rfind("." + file.filename().string(), 0), 0u)
            << "left " << entry.path();
    }
    std::filesystem::remove(file);
  }
}

}  // namespace

namespace {

TEST(DialogueLog, NameInTheHomeDirectory) {
  ConsoleCapture console;
  const auto home = test_temp_path("dialogue_home");
  std::filesystem::create_directory(home);
  {
    ScopedEnv home_env("HOME", home.c_str());
    int status = ST_GOOD();
    std::string name = "~/kytro.log";
    IO_OPEN_LOGFILE(false, name, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_TRUE(IO_DBDB.LOG_OPEN);
    IO_WRITE("logged", status);
    IO_CLOSE_LOGFILE(status);
  }
  EXPECT_EQ(read_file(home / "kytro.log"), "INFO: Log file ~/kytro.log opened\nlogged\n");
  std::filesystem::remove_all(home);
}

}  // namespace
