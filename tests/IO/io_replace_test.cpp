// Files replaced whole: when the write is refused, when it goes in place,
// and text units written through a replacement.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "console_capture.h"
#include "io.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_temp_path("replace");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    IO_DBDB.OUTPUT_FAILED = false;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    IO_DBDB.OUTPUT_FAILED = false;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The names in the folder other than NAME.
  std::string others(const std::string& name) const {
    std::string left;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != name) left += entry.path().filename().string() + " ";
    return left;
  }
  fs::path dir_;
};

// Where a temporary file can be made the new file is written beside the old
// one; a name that is no regular file is written in place; where no
// temporary file can be made (here: its folder is missing) nothing may be
// written, and the reason is kept.
TEST_F(Replacement, RefusedOnlyWhereNoNewFileCanBeMadeAndTheTargetIsAFile) {
  std::ofstream(path("old.txt")) << "old";
  struct Case {
    std::string target;
    bool refused, fresh;
    int error;
  };
  const Case cases[] = {
      {path("old.txt"), false, true, 0},
      {path("new.txt"), false, true, 0},
      {"/dev/null", false, false, 0},
      {path("missing/old.txt"), true, false, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    IoReplacement out(c.target);
    EXPECT_EQ(out.refused(), c.refused);
    EXPECT_EQ(out.fresh(), c.fresh);
    EXPECT_EQ(out.error(), c.error);
    IoDirectFile unit;
    EXPECT_EQ(out.open(unit), !c.refused);
    if (c.refused) {
      EXPECT_EQ(out.reason(unit), c.error);
      EXPECT_FALSE(out.commit());
    }
  }
  EXPECT_EQ(others("old.txt"), "");
  std::ifstream in(path("old.txt"));
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");
}

// A text unit through a replacement: the file named with the system's
// reason when it cannot be opened (counted against the run), and the old
// file replaced only by a complete new one.
TEST_F(Replacement, TextUnitNamesTheFileAndTheReasonAndReplacesWhole) {
  ConsoleCapture console;
  std::string name = path("missing/list.txt");
  std::optional<IoReplacement> out;
  int retstat = 0, status = ST_GOOD();
  io_open_text_replacement(false, 17, name, out, retstat, status);
  EXPECT_EQ(status, ST_GOOD());
  EXPECT_EQ(retstat, 1);
  EXPECT_FALSE(out.has_value());
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
  EXPECT_EQ(console.output(),
            "WARNING: Error in opening file " + name + ": No such file or directory\n");

  std::ofstream(path("list.txt")) << "old\n";
  name = path("list.txt");
  io_open_text_replacement(false, 17, name, out, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(17, "first", status);
  EXPECT_EQ(read_file(path("list.txt")), "old\n");
  // A write that failed: the old file stays, the file is named.
  ConsoleCapture failed;
  EXPECT_FALSE(io_commit_text_replacement(17, false, *out, status));
  EXPECT_EQ(read_file(path("list.txt")), "old\n");
  EXPECT_EQ(failed.output(), "WARNING: Error in writing file " + name + "\n");
  EXPECT_EQ(others("list.txt"), "");

  io_open_text_replacement(false, 17, name, out, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(17, "new", status);
  EXPECT_TRUE(io_commit_text_replacement(17, true, *out, status));
  EXPECT_EQ(read_file(path("list.txt")), "new\n");
  EXPECT_EQ(status, ST_GOOD());
}

}  // namespace
