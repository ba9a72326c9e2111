// Replacing a file whole: what a failed text write leaves, and the
// permissions the new version of a file gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "console_capture.h"
#include "fio.h"
#include "fio_replace.h"
#include "temp_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUnit = 23;

class FioReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_);
    FIO_KYTRO_STATE = {};
    int status = ST_GOOD();
    io_clear_database(status);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The names in the folder other than NAME.
  std::vector<std::string> others(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != name) found.push_back(e.path().filename().string());
    return found;
  }
  fs::path dir_ = test_temp_path("fio_replace");
};

struct ScopedUmask {
  explicit ScopedUmask(mode_t mask) : old(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old); }
  mode_t old;
};

mode_t permissions(const std::string& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? (info.st_mode & 07777) : mode_t{0};
}

// Writes LINE to FILE through a text replacement; WRITTEN is what the
// writer reports of its lines.  The commit's answer.
bool write_text(std::string file, const std::string& line, bool written) {
  std::optional<FioReplacement> out;
  int retstat = -1, status = ST_GOOD();
  fio_open_text_replacement(false, kUnit, file, out, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 0);
  if (retstat != 0 || !out) return false;
  IO_WRITE_FILE(kUnit, line, status);
  EXPECT_EQ(status, ST_GOOD());
  return fio_commit_text_replacement(kUnit, written, *out, status);
}

// Writes a small image to FILE in the program's own format.
bool write_image(const std::string& file) {
  constexpr int kSide = 8;
  const std::vector<float> x(kSide, 0.5f), y(kSide, 0.5f), data(kSide * kSide, 3.0f);
  ConsoleCapture console(file + "\n");
  int retstat = -1, status = ST_GOOD();
  FIO_OUT_KYTRO(false, "", kSide, kSide, 1, 1, kSide, kSide, x.data(), y.data(), data.data(),
                nullptr, "t", "", "", "", false, 1e-4f, 1e-4f, retstat, status);
  return status == ST_GOOD() && retstat == 0;
}

// A line that the writer reports not written is never moved into place,
// even though the close itself succeeds: the old file stays, and its
// temporary file goes.
TEST_F(FioReplace, AFailedTextWriteIsNotCommitted) {
  const std::string file = path("old.txt");
  std::ofstream(file) << "old contents\n";
  EXPECT_FALSE(write_text(file, "new line", false));
  EXPECT_EQ(read_file(file), "old contents\n");
  EXPECT_TRUE(others("old.txt").empty()) << others("old.txt").front();

  EXPECT_TRUE(write_text(file, "new line", true));
  EXPECT_EQ(read_file(file), "new line\n");
  EXPECT_TRUE(others("old.txt").empty());
}

// The new version of a file keeps the old one's permissions, whoever
// writes it (root included); a new file gets those the umask leaves.
TEST_F(FioReplace, ThePermissionsOfTheOldFileAreKept) {
  struct Case {
    const char* name;
    bool (*write)(const std::string& file);
  };
  const Case cases[] = {
      {"text", [](const std::string& f) { return write_text(f, "line", true); }},
      {"image", [](const std::string& f) { return write_image(f); }},
  };
  const ScopedUmask mask(0002);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = path(std::string("kept.") + c.name);
    std::ofstream(file) << "old";
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(c.write(file));
    EXPECT_NE(read_file(file), "old");
    EXPECT_EQ(permissions(file), mode_t{0640});

    const std::string fresh = path(std::string("new.") + c.name);
    EXPECT_TRUE(c.write(fresh));
    EXPECT_EQ(permissions(fresh), mode_t{0664});
  }
}

}  // namespace
