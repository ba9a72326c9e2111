// Text files on units, file status, memory blocks and system services.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "console_capture.h"
#include "io.h"
#include "scoped_env.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// Each test builds its own directory and the destructor removes the whole tree, so files left by a
// failed assertion go too: gtest's ASSERT macros return from the test, which still runs
// destructors.
class TempDir {
 public:
  TempDir() : path_(test_temp_path("files")) { fs::create_directories(path_); }
  ~TempDir() { fs::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(TextFiles, WriteThenReadLinesOnAUnit) {
  ConsoleCapture console;
  TempDir dir;
  std::string name = dir.file("lines.txt");
  // The file already has text, so the exact comparison after the close also shows that WRITE
  // access empties an existing file.
  std::ofstream(name) << "old contents that must go away\n";
  int status = ST_GOOD();
  // The value 9 is neither the 0 of a good open nor the 1 of a failed one, so the check below
  // fails if the call leaves retstat alone.
  int retstat = 9;
  IO_OPEN_ASCIIFILE(false, "WRITE", 9, name, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(9, "first line   ", status);
  IO_WRITE_FILE(9, "", status);
  IO_WRITE_FILE(9, "last", status);
  io_close_unit(9, status);
  ASSERT_EQ(status, ST_GOOD());
  // Trailing blanks are dropped, but an empty text goes out as a single blank: "first line   "
  // becomes "first line" and "" becomes " ". Reading gives that blank back, as the loop below
  // expects.
  EXPECT_EQ(read_file(name), "first line\n \nlast\n");

  IO_OPEN_ASCIIFILE(false, "READ", 17, name, retstat, status);
  ASSERT_EQ(retstat, 0);
  std::string line;
  for (const char* want : {"first line", " ", "last"}) {
    IO_READ_FILE(17, line, status);
    EXPECT_EQ(line, want);
  }
  EXPECT_EQ(status, ST_GOOD());
  // The fourth read finds no line: it sets the end-of-file status and empties the caller's string,
  // so "last" does not linger in it.
  IO_READ_FILE(17, line, status);
  EXPECT_EQ(status, kIoBase + kCodeEndOfFile);
  EXPECT_EQ(line, "");
  // The status still holds the end-of-file value; it is reset so that the check after the close
  // shows the result of the close alone.
  status = ST_GOOD();
  io_close_unit(17, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(console.output(), "");
}

TEST(TextFiles, ReadingLinesToTheEndRecordsNoPositionAndBoundsALine) {
  TempDir dir;
  const std::string name = dir.file("lines.txt");
  // The last line has no newline, to show that it still counts as a line and that the end is
  // reported on the read after it.
  std::ofstream(name) << "one\n\n" << std::string(12, 'x') << "\nlast";
  int status = ST_GOOD();
  int retstat = 9;
  std::string file_name = name;
  IO_OPEN_ASCIIFILE(false, "READ", 17, file_name, retstat, status);
  ASSERT_EQ(retstat, 0);
  // Emptied first, so that the later checks can tell that io_read_line recorded no position,
  // neither at the end of the file nor on a closed unit.
  ST_DBPOSITION.position.clear();
  // With a bound of 10, the line of 12 x's takes two reads: the first gives 10 characters and
  // kTooLong, the second the other 2 as a plain line. The rest of a long line is handed out next,
  // not skipped.
  struct Step {
    IoLineRead read;
    const char* line;
  } steps[] = {{IoLineRead::kLine, "one"},          {IoLineRead::kLine, ""},
               {IoLineRead::kTooLong, "xxxxxxxxxx"}, {IoLineRead::kLine, "xx"},
               {IoLineRead::kLine, "last"},         {IoLineRead::kEnd, ""},
               {IoLineRead::kEnd, ""}};
  std::string line = "junk";
  for (const Step& step : steps) {
    EXPECT_EQ(io_read_line(17, line, 10), step.read) << step.line;
    EXPECT_EQ(line, step.line);
  }
  EXPECT_EQ(ST_DBPOSITION.position, "");
  io_close_unit(17, status);
  EXPECT_EQ(io_read_line(17, line), IoLineRead::kEnd);  // not open
  EXPECT_EQ(ST_DBPOSITION.position, "");
}

// Two kinds of failure are kept apart: a file that does not open sets retstat to 1 and leaves the
// status good, while a bad unit number is reported in the status.
TEST(TextFiles, OpenFailuresAndBadUnits) {
  ConsoleCapture console;
  TempDir dir;
  int status = ST_GOOD();
  int retstat = 9;
  std::string missing = dir.file("missing.txt");
  IO_OPEN_ASCIIFILE(false, "READ", 9, missing, retstat, status);
  EXPECT_EQ(retstat, 1);
  EXPECT_EQ(status, ST_GOOD());
  IO_OPEN_ASCIIFILE(false, "UPDATE", 9, missing, retstat, status);
  EXPECT_EQ(retstat, 1);
  // UPDATE needs an existing file; unlike WRITE it does not create one.
  EXPECT_FALSE(fs::exists(missing));
  // A directory does not open as a text file, whatever the access.
  fs::create_directory(dir.file("sub"));
  for (const char* access : {"READ", "UPDATE", "WRITE"}) {
    std::string sub = dir.file("sub");
    // The pass before left 1 here, which would hide a call that sets nothing.
    retstat = 9;
    IO_OPEN_ASCIIFILE(false, access, 9, sub, retstat, status);
    EXPECT_EQ(retstat, 1) << access;
    EXPECT_EQ(status, ST_GOOD());
  }
  EXPECT_EQ(console.output(), "");

  for (int unit : {0, 100}) {
    status = ST_GOOD();
    std::string name = dir.file("x.txt");
    IO_OPEN_ASCIIFILE(false, "WRITE", unit, name, retstat, status);
    EXPECT_EQ(status, kIoBase + 17);
    // A refused unit leaves no file behind, even with WRITE access.
    EXPECT_FALSE(fs::exists(name));
  }
}

TEST(TextFiles, TildeNamesOpenInTheHomeDirectory) {
  ConsoleCapture console;
  TempDir dir;
  int status = ST_GOOD();
  int retstat = 9;
  std::string name = "~/in_home.txt";
  {
    // HOME points at the temporary directory just for this block, which therefore has to hold the
    // open that resolves the tilde.
    ScopedEnv home_env("HOME", dir.path().c_str());
    IO_OPEN_ASCIIFILE(false, "WRITE", 9, name, retstat, status);
    IO_WRITE_FILE(9, "x", status);
    io_close_unit(9, status);
  }
  EXPECT_EQ(retstat, 0);
  EXPECT_EQ(status, ST_GOOD());
  // The caller's name keeps its tilde; the expanded path is not written back to it.
  EXPECT_EQ(name, "~/in_home.txt");
  EXPECT_EQ(read_file(dir.file("in_home.txt")), "x\n");
}

TEST(TextFiles, WritingToAUnitThatIsNotOpenIsReported) {
  ConsoleCapture console;
  int status = ST_GOOD();
  // Nothing in this test opens unit 33, so the write fails, and the failure shows both in the
  // status and as a console message.
  IO_WRITE_FILE(33, "lost", status);
  EXPECT_EQ(status, kIoBase + kCodeWriteFailed);
  EXPECT_NE(console.output().find("ERROR: Failed to output ASCII text to an output file"),
            std::string::npos);
}

TEST(TextFiles, DialogueUnitsAreTheLogAndTheRecordedMacro) {
  ConsoleCapture console;
  TempDir dir;
  int status = ST_GOOD();
  int retstat = 9;
  std::string log = dir.file("dialogue.log");
  IO_OPEN_ASCIIFILE(false, "WRITE", 40, log, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(40, "through the unit", status);
  io_close_unit(40, status);
  // The text is compared whole: a log opened through its unit holds just what was written, without
  // the "Log file ... opened" line that IO_OPEN_LOGFILE puts first.
  EXPECT_EQ(read_file(log), "through the unit\n");

  std::string macro = dir.file("recorded.mac");
  IO_OPEN_ASCIIFILE(false, "WRITE", 41, macro, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(41, "first", status);
  IO_WRITE_FILE(41, "last", status);
  io_close_unit(41, status);  // the last line, still pending, is written at the close
  EXPECT_EQ(read_file(macro), "first\nlast\n");
  EXPECT_EQ(status, ST_GOOD());
}

TEST(FileStatus, ExistenceTypeAndSize) {
  TempDir dir;
  const std::string file = dir.file("five.bin");
  std::ofstream(file) << "12345";
  int status = ST_GOOD();
  bool exists = false;
  int type = 0;
  int retstat = 9;
  // The blank and the tab before the name must be skipped for the file to be found.
  IO_FILEEXIST(" \t" + file, exists, type, retstat, status);
  EXPECT_TRUE(exists);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(retstat, 0);
  IO_FILEEXIST(dir.path().string(), exists, type, retstat, status);
  EXPECT_TRUE(exists);
  EXPECT_EQ(type, 2);
  // For a missing file the type is left as it was, so a caller must look at exists before using
  // it. Type 1 was the regular file, 2 the directory.
  type = 42;
  IO_FILEEXIST(dir.file("none"), exists, type, retstat, status);
  EXPECT_FALSE(exists);
  EXPECT_EQ(type, 42);

  std::int64_t size = 0;
  IO_FILESIZE(file, size, status);
  EXPECT_EQ(size, 5);
  // A missing file is an answer, size -1 with a good status, whereas a blank name below is an
  // error in the status.
  IO_FILESIZE(dir.file("none"), size, status);
  EXPECT_EQ(size, -1);
  EXPECT_EQ(status, ST_GOOD());

  IO_FILESIZE("   ", size, status);
  EXPECT_EQ(status, kIoBase + 33);
  status = ST_GOOD();
  IO_FILEEXIST("", exists, type, retstat, status);
  EXPECT_EQ(status, kIoBase + 33);
}

TEST(MemoryBlocks, TakeUseAndReturn) {
  int status = ST_GOOD();
  void* address = nullptr;
  IO_MALLOC(1000, address, status);
  ASSERT_EQ(status, ST_GOOD());
  ASSERT_NE(address, nullptr);
  std::memset(address, 7, 1000);
  // IO_FREE takes the pointer by reference and sets it to null, so the caller keeps no stale
  // address.
  IO_FREE(address, status);
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MemoryBlocks, BlockLargerThanTwoGigabytes) {
  int status = ST_GOOD();
  void* address = nullptr;
  // This is 3 * 2^30 = 3221225472 bytes, more than a signed 32-bit integer holds. The shift is
  // done in size_t because in int it would overflow.
  const std::size_t bytes = std::size_t{3} << 30;
  IO_MALLOC(bytes, address, status);
  ASSERT_EQ(status, ST_GOOD());
  auto* p = static_cast<unsigned char*>(address);
  // Touching the first and last bytes shows that the full length was reserved without filling 3
  // GB.
  p[0] = 1;
  p[bytes - 1] = 2;
  EXPECT_EQ(p[bytes - 1], 2);
  IO_FREE(address, status);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(MemoryBlocks, FaultsAreStatusValues) {
  int status = ST_GOOD();
  // A recognisable non-null value that is compared but never dereferenced: a failed IO_MALLOC must
  // leave the caller's pointer unchanged.
  void* address = reinterpret_cast<void*>(0x1234);
  IO_MALLOC(0, address, status);
  EXPECT_EQ(status, kIoBase + 17);
  EXPECT_EQ(address, reinterpret_cast<void*>(0x1234));
  status = ST_GOOD();
  // The largest size_t value cannot be allocated, so the request has to end in a status value and
  // not in an exception.
  IO_MALLOC(~std::size_t{0}, address, status);
  EXPECT_EQ(status, kIoBase + kCodeNoMemory);
  EXPECT_EQ(address, reinterpret_cast<void*>(0x1234));
}

TEST(SystemServices, SleepTruncatesToMilliseconds) {
  int status = ST_GOOD();
  auto t0 = std::chrono::steady_clock::now();
  IO_SLEEP(-2.0f, status);
  // Half a millisecond truncates to 0 ms.
  IO_SLEEP(0.0005f, status);
  // -2 s must not wait 2 s (generous bound: this is no speed test).
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1000));
  t0 = std::chrono::steady_clock::now();
  // 0.02f lies slightly below 0.02. Multiplied by 1000 in float it rounds to 20, but in double it
  // gives 19.9999996, which would truncate to 19 ms.
  IO_SLEEP(0.02f, status);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(20));
  EXPECT_EQ(status, ST_GOOD());
}

TEST(SystemServices, TimesAreInRange) {
  int status = ST_GOOD();
  // Both start out of range, so an output that is not set fails the checks below.
  float day = -1, cpu = -1;
  IO_TIMES(day, cpu, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_GE(day, 0.0f);
  // The upper bound is exclusive: a day has 86400 seconds, and midnight counts as 0.
  EXPECT_LT(day, 86400.0f);
  EXPECT_GE(cpu, 0.0f);
}

TEST(SystemServices, CommandResultAndSystemTable) {
  ConsoleCapture console;
  int status = ST_GOOD();
  int result = -5;
  IO_SYSTEM("exit 3   ", result, status);
  // The result is the exit code itself, not the raw wait status of std::system, which on Linux
  // would be 3 * 256 = 768. The trailing blanks in the command do no harm.
  EXPECT_EQ(result, 3);
  IO_SYSTEM("true", result, status);
  EXPECT_EQ(result, 0);

  std::string system = "?", hardware = "?";
  IO_SYSTEM_NAME(system, hardware, status);
  EXPECT_EQ(system, "LINUX");
  EXPECT_EQ(hardware, "PC");
  int recl = 0;
  IO_RECL(recl, status);
  EXPECT_EQ(recl, 1);
  EXPECT_FALSE(IO_BIG_ENDIAN(status));
  EXPECT_EQ(status, ST_GOOD());
}

TEST(DirectFiles, RecordsByNumberAndShortReads) {
  TempDir dir;
  IoDirectFile file;
  ASSERT_TRUE(file.open(dir.file("d.bin"), IoDirectFile::Access::kWrite));
  const char a[4] = {'a', 'a', 'a', 'a'};
  const char b[4] = {'b', 'b', 'b', 'b'};
  // Records count from 1, so record 2 of length 4 starts at byte 4. It is written before record 1
  // to show that the order of writing is free.
  EXPECT_TRUE(file.write_record(2, 4, b));
  EXPECT_TRUE(file.write_record(1, 4, a));
  EXPECT_EQ(file.size(), 8);
  char got[4] = {};
  EXPECT_EQ(file.read_record(2, 4, got, 4), 4u);
  EXPECT_EQ(std::string(got, 4), "bbbb");
  // Record 3 would start at byte 8, which is the file's size, so the read gives 0 bytes.
  EXPECT_EQ(file.read_record(3, 4, got, 4), 0u);
  EXPECT_TRUE(file.close());
  EXPECT_EQ(read_file(dir.file("d.bin")), "aaaabbbb");
  EXPECT_FALSE(file.open(dir.file("none.bin"), IoDirectFile::Access::kRead));
}

// Bytes written at an offset, and runs read into places apart: more runs
// than one call takes, a file that ends inside a run, gaps left alone.
TEST(DirectFiles, WritesAtOffsetsAndScatteredReads) {
  TempDir dir;
  IoDirectFile file;
  ASSERT_TRUE(file.open(dir.file("s.bin"), IoDirectFile::Access::kWrite));
  std::string bytes(3 * 3000, '\0');
  // The pattern repeats every 23 bytes, which is no multiple of the run length 3 or the spacing 5,
  // so a run taken from the wrong place shows up as different text.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  // The body goes in at byte 5, ahead of the 5-byte head, and without its last 2 bytes: 8998
  // bytes, which makes the file 9003 long.
  ASSERT_TRUE(file.write_at(5, bytes.size() - 2, bytes.data()));
  ASSERT_TRUE(file.write_at(0, 5, "head:"));
  EXPECT_EQ(file.size(), static_cast<std::int64_t>(5 + bytes.size() - 2));
  // Dots fill the buffer beforehand, so any byte the read does not set is still a dot.
  std::string runs(5 * 3000, '.');
  // 3000 runs of 3 bytes, 5 apart; the file holds all but the last 2 bytes.
  EXPECT_EQ(file.read_strided(5, runs.data(), 3, 5, 3000), bytes.size() - 2);
  for (std::size_t k = 0; k < 3000; ++k) {
    // The runs lie end to end in the file and 5 apart in memory. The last one, k = 2999, starts at
    // byte 8997 of the pattern and gets 1 byte, leaving two dots of the run as well as the two of
    // the gap.
    const std::string want = k < 2999 ? bytes.substr(3 * k, 3) : bytes.substr(3 * k, 1) + "..";
    ASSERT_EQ(runs.substr(5 * k, 5), want + "..") << k;
  }
  EXPECT_EQ(file.read_strided(0, runs.data(), 2, 5, 1), 2u);
  EXPECT_EQ(runs.substr(0, 2), "he");
  EXPECT_TRUE(file.close());
  // After the close both calls report failure through their results, false and 0 bytes.
  EXPECT_FALSE(file.write_at(0, 1, "x"));
  EXPECT_EQ(file.read_strided(0, runs.data(), 1, 1, 1), 0u);
}

}  // namespace

namespace {

TEST(TextFiles, AskingForTheNameRetriesUntilEscape) {
  TempDir dir;
  // A name that cannot be opened, then the user escape.
  ConsoleCapture console(dir.file("no/such/dir.txt") + "\n\\\\\n");
  int status = ST_GOOD();
  int retstat = 9;
  std::string name = "offered.txt";
  IO_OPEN_ASCIIFILE(true, "READ", 9, name, retstat, status);
  EXPECT_EQ(retstat, 1);
  // Giving up at the prompt shows in both outputs: retstat says that no file was opened, and the
  // status tells the escape from a plain failure to open.
  EXPECT_EQ(status, kStatusUserEscape);
  const std::string out = console.output();
  const std::string warning = "WARNING: Error in opening file, Please retype name";
  ASSERT_NE(out.find(warning), std::string::npos);
  // The first and last finds agree, so the warning came once: for the bad name and not for the
  // escape.
  EXPECT_EQ(out.find(warning), out.rfind(warning));
  EXPECT_NE(out.find("FILE NAME"), std::string::npos);
  EXPECT_NE(out.find("offered.txt"), std::string::npos);
}

TEST(TextFiles, AskedNameComesBack) {
  TempDir dir;
  const std::string typed = dir.file("typed.txt");
  ConsoleCapture console(dir.file("missing.txt") + "\n" + typed + "\n");
  // The file must exist before the open, since the second answer is opened for reading.
  std::ofstream(typed) << "content\n";
  int status = ST_GOOD();
  int retstat = 9;
  std::string name = "offered.txt";
  IO_OPEN_ASCIIFILE(true, "READ", 9, name, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  // An answer typed at the prompt replaces the offered name in the caller's string, and it is the
  // last answer, not the missing file typed first.
  EXPECT_EQ(name, typed);
  std::string line;
  IO_READ_FILE(9, line, status);
  EXPECT_EQ(line, "content");
  io_close_unit(9, status);
  EXPECT_EQ(status, ST_GOOD());
}

TEST(TextFiles, LogOpenedWithAPrompt) {
  TempDir dir;
  const std::string typed = dir.file("asked.log");
  ConsoleCapture console(typed + "\n");
  int status = ST_GOOD();
  std::string name = "kytro.log";
  IO_OPEN_LOGFILE(true, name, status);
  ASSERT_EQ(status, ST_GOOD());
  EXPECT_TRUE(IO_DBDB.LOG_OPEN);
  EXPECT_EQ(name, typed);
  IO_WRITE("INFO: logged", status);
  IO_CLOSE_LOGFILE(status);
  // Searched for and not compared whole, because a log opened this way holds other lines too.
  EXPECT_NE(read_file(typed).find("INFO: logged\n"), std::string::npos);

  // The user escape at the name is an open failure; the log stays closed.
  ConsoleCapture again("\\\\\n");
  IO_OPEN_LOGFILE(true, name, status);
  // Here the escape comes back as a file-open error, unlike IO_OPEN_ASCIIFILE, which passes
  // kStatusUserEscape on to its caller.
  EXPECT_EQ(status, kIoBase + kCodeFileOpen);
  EXPECT_FALSE(IO_DBDB.LOG_OPEN);
}

}  // namespace
