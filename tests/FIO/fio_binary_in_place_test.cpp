// Files written in place (their folder takes no new file): what the line
// says of a binary data file and its header file when the header file fails
// after the data file went in whole, and what the DENZO writer says of a
// file whose copy fails.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "fio_writer_states.h"
#include "temp_file.h"

namespace {
// While not 0, a write into the file of this inode fails: at once, or
// (MIDWAY) after half of the first piece went in, at the next one.
ino_t g_failing_inode = 0;
bool g_fail_midway = false;
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  using Real = ssize_t (*)(int, const void*, size_t, off_t);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pwrite"));
  struct stat info {};
  if (g_failing_inode != 0 && ::fstat(fd, &info) == 0 && info.st_ino == g_failing_inode) {
    if (g_fail_midway && count > 1) {
      g_fail_midway = false;
      return real(fd, data, count / 2, offset);
    }
    errno = EIO;
    return -1;
  }
  return real(fd, data, count, offset);
}

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The data file goes over the old one whole; the header file's copy then
// fails, before a byte of it went in or halfway: the line names what
// became of each file in its own words, and each file is as it says.
TEST(FioBinaryInPlace, AHeaderThatFailsAfterTheDataFileIsSaidOfItself) {
  const bool root = ::geteuid() == 0;
  const fs::path dir = test_temp_path("binary_in_place");
  const std::string data_file = (dir / "x.bin").string(), header_file = data_file + ".info";
  const std::string old_header(300, 'h');
  struct Row {
    const char* what;
    bool midway;
    const char* header_words;
  };
  const Row rows[] = {
      {"the header's copy fails at once", false, " is left as it was"},
      {"the header's copy fails halfway", true, " has been written in place and is incomplete"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(data_file) << "old data";
    std::ofstream(header_file) << old_header;
    ::chmod(data_file.c_str(), 0666);
    ::chmod(header_file.c_str(), 0666);
    ::chmod(dir.c_str(), 0555);
    struct stat info {};
    ASSERT_EQ(::stat(header_file.c_str(), &info), 0);
    const std::vector<float> values = {1.0f, 2.0f};
    // Every question answered here or at the writer's first-run default:
    // nothing kept from another test's answers; big-endian asked for.
    fresh_fio_writer_states();
    ConsoleCapture console(data_file + "\n\n\nYES\n\n\n");
    int status = ST_GOOD(), retstat = -9;
    // The folder refuses new files, the files take writes (root, whom no
    // mode stops, acts as nobody for the time of the write).
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    g_failing_inode = info.st_ino;
    g_fail_midway = row.midway;
    FIO_OUT_BINARY(false, "", 2, 1, 1, 1, 2, 1, values.data(), "", "", "", "", 1e-4f, 1e-4f, true,
                   2, retstat, status);
    g_failing_inode = 0;
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, 2);
    // The data file holds the two values (range 0..65535, big-endian).
    EXPECT_EQ(read_file(data_file), std::string("\0\1\0\2", 4));
    const std::string header = read_file(header_file);
    if (row.midway) {
      EXPECT_NE(header, old_header);
      EXPECT_EQ(header.find("Name of binary file containing image data"), 0u) << header;
    } else {
      EXPECT_EQ(header, old_header);
    }
    const std::string out = console.output();
    EXPECT_NE(out.find("WARNING: Error in writing file " + header_file + ": " +
                       std::strerror(EIO) + "\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("WARNING: " + data_file + " has been written in place; its header file" +
                       row.header_words + "\n"),
              std::string::npos)
        << out;
  }
  fs::remove_all(dir);
}

// The DENZO writer says how many values it could not store as they are
// once its file is in place, and nothing of them when the file could not
// be written.
TEST(FioBinaryInPlace, DenzoValuesNotStoredAreSaidOnlyOfAFileInPlace) {
  const bool root = ::geteuid() == 0;
  const fs::path dir = test_temp_path("denzo_in_place");
  const std::string file = (dir / "x.cor").string();
  // 64 columns: the default record (twice the width) holds the header.
  std::vector<float> data(64 * 2, 3.0f);
  data[1] = std::numeric_limits<float>::quiet_NaN();
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the copy fails" : "the copy goes in");
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(file) << "old data";
    ::chmod(file.c_str(), 0666);
    ::chmod(dir.c_str(), 0555);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    fresh_fio_writer_states();
    ConsoleCapture console(file + "\n\n\n\n\n");
    int status = ST_GOOD(), retstat = -9;
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    if (fails) g_failing_inode = info.st_ino;
    FIO_OUT_MAR(false, "", 64, 2, 1, 1, 64, 2, data.data(), retstat, status);
    g_failing_inode = 0;
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(status, ST_GOOD());
    const std::string out = console.output();
    const std::string said = "WARNING: The file " + file +
                             ": 1 value could not be stored as it is, written: 1 NaN as 0\n";
    if (fails) {
      EXPECT_EQ(retstat, 2);
      EXPECT_EQ(read_file(file), "old data");
      EXPECT_EQ(out.find("could not be stored"), std::string::npos) << out;
    } else {
      EXPECT_EQ(retstat, 0);
      EXPECT_TRUE(out.ends_with(said)) << out;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
