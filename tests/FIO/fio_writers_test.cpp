// What the image writers share: a failed write leaves the old file as it
// was, and data holding infinities still offer a usable scaling range.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

// While alive, no file of this process may grow beyond BYTES: writes past
// it fail (EFBIG), as on a full disk, whoever runs the test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

class FioWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    FIO_BINARY_OUT_STATE = {};
    FIO_TIFF_OUT_STATE = {};
    FIO_KYTRO_STATE = {};
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) { return (dir_ / name).string(); }
  fs::path dir_ = test_temp_path("fio_writers");
};

constexpr int kSide = 64;

struct Writer {
  const char* name;
  const char* file;
  std::string answers;  // after the file name
  std::function<void(const std::string& file, const std::vector<float>& data, int& retstat,
                     int& status)>
      write;
};

std::vector<Writer> writers() {
  return {
      {"own format", "old.kyt", "",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         const std::vector<float> x(kSide, 0.5f), y(kSide, 0.5f);
         FIO_OUT_KYTRO(false, "", kSide, kSide, 1, 1, kSide, kSide, x.data(), y.data(), d.data(),
                       nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
       }},
      {"TIFF", "old.tif", "2 BYTE UNSIGNED INTEGERS\n\n\n",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         int bits = 16;
         FIO_OUT_TIFF(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), "t", "", "", "",
                      1e-4f, 1e-4f, bits, status);
         retstat = 0;
       }},
      {"binary", "old.bin", "\n\n\n\n\n",
       [](const std::string&, const std::vector<float>& d, int& retstat, int& status) {
         FIO_OUT_BINARY(false, "", kSide, kSide, 1, 1, kSide, kSide, d.data(), "", "", "", "",
                        1e-4f, 1e-4f, true, 2, retstat, status);
       }},
  };
}

TEST_F(FioWriters, FailedWriteLeavesTheOldFile) {
  const std::vector<float> data(kSide * kSide, 3.0f);
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string file = path(w.file);
    const std::string old(3000, 'o');
    std::ofstream(file, std::ios::binary) << old;
    ConsoleCapture console(file + "\n" + w.answers);
    int status = ST_GOOD(), retstat = -9;
    {
      FileSizeLimit limit(4096);  // the new file needs at least 8 kB
      w.write(file, data, retstat, status);
    }
    EXPECT_EQ(read_file(file), old);
    EXPECT_FALSE(fs::exists(file + ".info"));
    // Nothing but the old file is left in the folder.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(dir_)) entries += e.path() != fs::path(file);
    EXPECT_EQ(entries, 0);
    // The writer says so: RETSTAT 2, or (TIFF, which has none) a warning.
    if (std::string(w.name) == "TIFF")
      EXPECT_NE(console.output().find("WARNING: Error in writing file"), std::string::npos)
          << console.output();
    else
      EXPECT_EQ(retstat, 2);

    // Without the limit the same write replaces the old file whole.
    console.feed(file + "\n" + w.answers);
    status = ST_GOOD();
    w.write(file, data, retstat, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(retstat, 0);
    EXPECT_GE(fs::file_size(file), 8192u);
    EXPECT_NE(read_file(file).substr(0, 3000), old);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
}

TEST_F(FioWriters, ReplacingKeepsLinksAndDevices) {
  // A link is followed: the file it names is replaced, the link stays.
  const std::string target = path("target.kyt"), link = path("link.kyt");
  std::ofstream(target) << "old";
  fs::create_symlink(target, link);
  const std::vector<float> data(kSide * kSide, 1.0f);
  ConsoleCapture console(link + "\n");
  int status = ST_GOOD(), retstat = -9;
  writers()[0].write(link, data, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_GT(fs::file_size(target), 8192u);
  // A device is written to, never replaced.
  console.feed("/dev/null\n");
  writers()[0].write("/dev/null", data, retstat, status);
  EXPECT_EQ(retstat, 0);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(status, ST_GOOD());
}

// A file with no room for a temporary file beside it (here: a name so
// long that the temporary one would not fit) is written in place, and is
// still replaced whole: the same bytes as under a short name, nothing of a
// longer old file left behind.
TEST_F(FioWriters, WritingInPlaceReplacesALongerFileWhole) {
  std::vector<float> data(kSide * kSide);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 300);
  const fs::path saved = fs::current_path();
  fs::current_path(dir_);  // the name alone fits the file-name limit
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string short_name = w.file;
    const std::string long_name = std::string(250 - short_name.size(), 'n') + short_name;
    std::ofstream(long_name, std::ios::binary) << std::string(200000, 'o');
    for (const std::string& name : {short_name, long_name}) {
      ConsoleCapture console(name + "\n" + w.answers);
      int status = ST_GOOD(), retstat = -9;
      w.write(name, data, retstat, status);
      EXPECT_EQ(status, ST_GOOD());
      EXPECT_EQ(retstat, 0);
    }
    const std::string written = read_file(long_name);
    EXPECT_LT(written.size(), 200000u);
    EXPECT_TRUE(written == read_file(short_name));
  }
  fs::current_path(saved);
}

// +/-Infinity in the data: the proposed limits are those of the finite
// values, which the limit questions accept, so empty answers write.
TEST_F(FioWriters, InfiniteDataOfferFiniteLimits) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<float> data = {-kInf, 0.0f, 51.0f, 255.0f, kInf, 102.0f};
  {
    const std::string file = path("inf.tif");
    ConsoleCapture console(file + "\n1 BYTE UNSIGNED INTEGERS\n\n\n");
    int status = ST_GOOD(), bits = 8;
    FIO_OUT_TIFF(false, "", 3, 2, 1, 1, 3, 2, data.data(), "t", "", "", "", 1e-4f, 1e-4f, bits,
                 status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    // Range 0..255: top row (255, inf, 102), then (-inf, 0, 51).
    const std::string b = read_file(file);
    ASSERT_GE(b.size(), 518u);
    const unsigned char want[] = {255, 255, 102, 0, 0, 51};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<unsigned char>(b[512 + i]), want[i]) << i;
  }
  {
    const std::string file = path("inf.bin");
    ConsoleCapture console(file + "\n\n\n\n\n\n");
    int status = ST_GOOD(), retstat = -9;
    FIO_OUT_BINARY(false, "", 3, 2, 1, 1, 3, 2, data.data(), "", "", "", "", 1e-4f, 1e-4f, false,
                   2, retstat, status);
    ASSERT_EQ(status, ST_GOOD()) << console.output();
    EXPECT_EQ(retstat, 0);
    // Range 0..65535 (the finite values fit it): whole values unscaled.
    const std::string b = read_file(file);
    ASSERT_EQ(b.size(), 12u);
    const int want[] = {0, 0, 51, 255, 65535, 102};
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ((static_cast<unsigned char>(b[2 * i]) << 8) | static_cast<unsigned char>(b[2 * i + 1]),
                want[i])
          << i;
  }
}

}  // namespace
