// Files replaced whole: when the write is refused, when it goes in place,
// where a link leads, long names, two files put in place together, a
// signal during the write, and text units written through a replacement.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "console_capture.h"
#include "file_size_limit.h"
#include "io.h"
#include "temp_file.h"

namespace fs = std::filesystem;

namespace {
// Set: the next pwrite writes half of what it is given, and the one after
// it fails (an I/O error midway through a copy).
volatile bool g_pwrite_fails_midway = false;
bool g_pwrite_fail_next = false;
}  // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
  using Real = ssize_t (*)(int, const void*, size_t, off_t);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pwrite"));
  if (g_pwrite_fail_next) {
    g_pwrite_fail_next = false;
    errno = EIO;
    return -1;
  }
  if (g_pwrite_fails_midway && count > 1) {
    g_pwrite_fails_midway = false;
    g_pwrite_fail_next = true;
    return real(fd, data, count / 2, offset);
  }
  return real(fd, data, count, offset);
}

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

// An input kept (by any spelling: through a link, or a relative name) is
// refused while its keeper lives and nothing is begun beside it; once the
// keeper is gone, and for any other file, the replacement goes on.
TEST_F(Replacement, AnInputKeptIsNeverReplaced) {
  { std::ofstream(path("in.kyt")) << "input"; }
  fs::create_symlink(path("in.kyt"), path("link.kyt"));
  {
    const IoInputsKept kept({path("in.kyt")});
    for (const std::string name : {"in.kyt", "link.kyt"}) {
      SCOPED_TRACE(name);
      IoReplacement out(path(name));
      EXPECT_TRUE(out.refused());
      EXPECT_EQ(out.error(), EPERM);
      EXPECT_FALSE(out.commit());
      EXPECT_EQ(others("in.kyt"), "link.kyt ");
    }
    EXPECT_TRUE(io_is_kept_input(path("link.kyt")));
    EXPECT_FALSE(io_is_kept_input(path("other.kyt")));
    IoReplacement other(path("other.kyt"));
    EXPECT_FALSE(other.refused());
  }
  EXPECT_FALSE(io_is_kept_input(path("in.kyt")));
  IoReplacement out(path("in.kyt"));
  EXPECT_FALSE(out.refused());
  std::ifstream in(path("in.kyt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "input");
}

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

// Writes TEXT to the name OUT gives, not yet committed.
bool write_new(IoReplacement& out, const std::string& text) {
  IoDirectFile unit;
  if (!out.open(unit)) return false;
  const bool written = unit.write_at(0, text.size(), text.data());
  return unit.close() && written;
}

// Writes TEXT to the name OUT gives and commits it.
bool replace_with(IoReplacement& out, const std::string& text) {
  return write_new(out, text) && out.commit();
}

// A write through a symbolic link replaces the file the link leads to (and
// makes it, for a link to no file) and keeps the link; links that lead
// round in a circle are refused with the system's reason, and so is a name
// that is a folder.
TEST_F(Replacement, LinksLeadToTheFileTheyNameAndFoldersAndLoopsAreRefused) {
  std::ofstream(path("real.txt")) << "old";
  fs::create_directory(path("sub"));
  fs::create_symlink("real.txt", path("link.txt"));
  fs::create_symlink("link.txt", path("link2.txt"));
  fs::create_symlink(path("real.txt"), path("sub/absolute.txt"));
  fs::create_symlink("sub/made.txt", path("dangling.txt"));
  fs::create_symlink("loop_b", path("loop_a"));
  fs::create_symlink("loop_a", path("loop_b"));
  fs::create_symlink("self", path("self"));
  fs::create_directory(path("folder"));
  struct Case {
    std::string name, written;  // the name written to, the file that takes the text
    int error;                  // the refusal's reason, 0 for none
  };
  const Case cases[] = {
      {"link.txt", "real.txt", 0},      {"link2.txt", "real.txt", 0},
      {"sub/absolute.txt", "real.txt", 0}, {"dangling.txt", "sub/made.txt", 0},
      {"loop_a", "", ELOOP},            {"self", "", ELOOP},
      {"folder", "", EISDIR},
  };
  const fs::path links[] = {"link.txt", "link2.txt", "sub/absolute.txt", "dangling.txt",
                            "loop_a", "loop_b", "self"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IoReplacement out(path(c.name));
    EXPECT_EQ(out.refused(), c.error != 0);
    EXPECT_EQ(out.error(), c.error);
    if (c.error == 0) {
      EXPECT_TRUE(replace_with(out, "new " + c.name));
      EXPECT_EQ(read_file(path(c.written)), "new " + c.name);
    } else {
      IoDirectFile unit;
      EXPECT_FALSE(out.open(unit));
      EXPECT_EQ(out.reason(unit), c.error);
    }
    for (const fs::path& link : links) EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
  }
  EXPECT_TRUE(fs::is_empty(path("folder")));
  // Nothing left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 9);
  EXPECT_EQ(std::distance(fs::directory_iterator(path("sub")), fs::directory_iterator()), 2);
}

// A name up to the longest the folder takes is replaced through a
// temporary name that fits as well as the name itself: never written in
// place, so a failed write leaves the old file whole.
TEST_F(Replacement, LongNamesAreReplacedNotWrittenInPlace) {
  const long longest = ::pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 30);
  for (const long length : {longest - 25, longest - 20, longest - 1, longest}) {
    SCOPED_TRACE(length);
    const std::string name(static_cast<std::size_t>(length), 'n');
    std::ofstream(path(name)) << "old";
    ConsoleCapture console;
    {
      IoReplacement out(path(name));
      EXPECT_FALSE(out.refused());
      EXPECT_TRUE(out.fresh());
      EXPECT_LE(fs::path(out.name()).filename().string().size(), name.size() + 22);
      EXPECT_LE(fs::path(out.name()).filename().string().size(), static_cast<std::size_t>(longest));
      IoDirectFile unit;
      ASSERT_TRUE(out.open(unit));
      EXPECT_TRUE(unit.write_at(0, 3, "new"));
      EXPECT_TRUE(unit.close());
      // Not committed: the old file stays whole.
    }
    EXPECT_EQ(read_file(path(name)), "old");
    EXPECT_EQ(others(name), "");
    IoReplacement out(path(name));
    EXPECT_TRUE(replace_with(out, "new"));
    EXPECT_EQ(read_file(path(name)), "new");
    EXPECT_EQ(others(name), "");
    EXPECT_EQ(console.output(), "");
    fs::remove(path(name));
  }
  // A text file whose whole name is as long as a typed name may be (256
  // characters) is replaced through its temporary name too.
  {
    ConsoleCapture console;
    const std::size_t folder = dir_.string().size() + 1;
    ASSERT_LT(folder, 200u);
    std::string name = path(std::string(256 - folder, 't'));
    std::ofstream(name) << "old\n";
    std::optional<IoReplacement> out;
    int retstat = 1, status = ST_GOOD();
    io_open_text_replacement(false, 17, name, out, retstat, status);
    ASSERT_EQ(retstat, 0) << console.output();
    IO_WRITE_FILE(17, "new", status);
    EXPECT_TRUE(io_commit_text_replacement(17, true, *out, status));
    EXPECT_EQ(read_file(name), "new\n");
    EXPECT_EQ(console.output(), "");
    fs::remove(name);
  }
  // A name longer than any the folder takes is refused with that reason.
  IoReplacement out(path(std::string(static_cast<std::size_t>(longest) + 1, 'n')));
  EXPECT_TRUE(out.refused());
  EXPECT_EQ(out.error(), ENAMETOOLONG);
}

// A move into place that fails keeps the system's reason, and the failed
// write names it.
TEST_F(Replacement, AFailedMoveIntoPlaceKeepsItsReason) {
  ConsoleCapture console;
  const std::string name = path("list.txt");
  std::string file_name = name;
  std::optional<IoReplacement> out;
  int retstat = 0, status = ST_GOOD();
  io_open_text_replacement(false, 17, file_name, out, retstat, status);
  ASSERT_EQ(retstat, 0);
  IO_WRITE_FILE(17, "line", status);
  // The name becomes a folder with a file in it while the file is written.
  fs::create_directories(path("list.txt/inside"));
  EXPECT_FALSE(io_commit_text_replacement(17, true, *out, status));
  EXPECT_EQ(out->error(), EISDIR);
  EXPECT_EQ(console.output(), "WARNING: Error in writing file " + name + ": Is a directory\n");
  EXPECT_EQ(others("list.txt"), "");
}

// Two files put in place together: both, or neither when the second cannot
// follow the first (the first one's old file is put back).
TEST_F(Replacement, TwoFilesArePutInPlaceTogetherOrNotAtAll) {
  for (const bool first_exists : {true, false}) {
    SCOPED_TRACE(first_exists);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (first_exists) std::ofstream(path("data")) << "old data";
    std::ofstream(path("data.info")) << "old header";
    IoReplacement data(path("data")), header(path("data.info"));
    ASSERT_TRUE(write_new(data, "new data"));
    ASSERT_TRUE(write_new(header, "new header"));
    // The header's name becomes a folder: it cannot be put in place.
    fs::remove(path("data.info"));
    fs::create_directories(path("data.info/inside"));
    EXPECT_FALSE(io_commit_together(data, header));
    EXPECT_EQ(header.error(), EISDIR);
    EXPECT_EQ(fs::exists(path("data")), first_exists);
    if (first_exists) {
      EXPECT_EQ(read_file(path("data")), "old data");
    }
    EXPECT_EQ(others("data"), "data.info ");
    EXPECT_TRUE(fs::is_empty(path("data.info/inside")));
  }
  fs::remove_all(path("data.info"));
  std::ofstream(path("data.info")) << "old header";
  IoReplacement data(path("data")), header(path("data.info"));
  ASSERT_TRUE(write_new(data, "new data"));
  ASSERT_TRUE(write_new(header, "new header"));
  EXPECT_TRUE(io_commit_together(data, header));
  EXPECT_EQ(read_file(path("data")), "new data");
  EXPECT_EQ(read_file(path("data.info")), "new header");
  EXPECT_EQ(others("data"), "data.info ");
}

// The line that tells what became of a data file and its header file: the
// pair left, or each file's own fate.
TEST(PairReport, EachCombinationIsSaidOfTheRightFile) {
  using P = IoPairPart;
  const std::string left = " is left as it was", written = " has been written in place",
                    incomplete = " has been written in place and is incomplete";
  const struct {
    P data, header;
    std::string line;
  } cases[] = {
      {P::kLeft, P::kLeft, "d.bin and its header file are left as they were"},
      {P::kLeft, P::kWritten, "d.bin" + left + "; its header file" + written},
      {P::kLeft, P::kIncomplete, "d.bin" + left + "; its header file" + incomplete},
      {P::kWritten, P::kLeft, "d.bin" + written + "; its header file" + left},
      {P::kWritten, P::kWritten, "d.bin" + written + "; its header file" + written},
      {P::kWritten, P::kIncomplete, "d.bin" + written + "; its header file" + incomplete},
      {P::kIncomplete, P::kLeft, "d.bin" + incomplete + "; its header file" + left},
      {P::kIncomplete, P::kWritten, "d.bin" + incomplete + "; its header file" + written},
      {P::kIncomplete, P::kIncomplete, "d.bin" + incomplete + "; its header file" + incomplete},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ConsoleCapture console;
    int status = ST_GOOD();
    io_report_pair_outcome("d.bin", c.data, c.header, status);
    EXPECT_EQ(status, ST_GOOD());
    EXPECT_EQ(console.output(), "WARNING: " + c.line + "\n");
  }
}

// A pair in a folder that takes no new file, a writable data file beside a
// read-only header file: the data file is to be written in place, and the
// check before either is touched refuses both, so that the data file is
// never rewritten beside a header that then cannot follow it.  access()
// answers for the real user and open() for the effective one: a process
// whose two differ (root acting as another user) passes the first test
// and must be stopped by the second.
TEST_F(Replacement, APairWhoseHeaderCannotBeWrittenInPlaceIsRefusedBeforeTheDataFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
  std::ofstream(path("d.bin")) << "old data";
  std::ofstream(path("d.bin.info")) << "old header";
  ASSERT_EQ(::chmod(path("d.bin").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(path("d.bin.info").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  ConsoleCapture console;
  bool prepared = true, data_in_place = false, data_opened = true;
  int header_error = 0;
  ASSERT_EQ(::seteuid(65534), 0);
  {
    IoReplacement data(path("d.bin")), header(path("d.bin.info"));
    data_in_place = data.in_place();
    prepared = io_prepare_together(data, header);
    header_error = header.error();
    IoDirectFile unit;
    data_opened = data.open(unit);
  }
  ASSERT_EQ(::seteuid(0), 0);
  ::chmod(dir_.c_str(), 0755);
  EXPECT_TRUE(data_in_place) << console.output();
  EXPECT_FALSE(prepared);
  EXPECT_EQ(header_error, EACCES);
  EXPECT_FALSE(data_opened);
  EXPECT_EQ(read_file(path("d.bin")), "old data");
  EXPECT_EQ(read_file(path("d.bin.info")), "old header");
}

// While one lives, the test's folder takes no new file from this process
// (mode 555; root acts as nobody, whose files must be 666 to be written).
class FolderTakesNoNewFile {
 public:
  explicit FolderTakesNoNewFile(const fs::path& dir) : dir_(dir) {
    for (const auto& entry : fs::directory_iterator(dir_)) ::chmod(entry.path().c_str(), 0666);
    ::chmod(dir_.c_str(), 0555);
    if (::geteuid() == 0) as_nobody_ = ::seteuid(65534) == 0;
  }
  ~FolderTakesNoNewFile() {
    if (as_nobody_) [[maybe_unused]] const int ignored = ::seteuid(0);
    ::chmod(dir_.c_str(), 0755);
  }
  FolderTakesNoNewFile(const FolderTakesNoNewFile&) = delete;
  FolderTakesNoNewFile& operator=(const FolderTakesNoNewFile&) = delete;

 private:
  fs::path dir_;
  bool as_nobody_ = false;
};

// A file written in place goes over the old one only once the new version
// is complete and there is room for all of it: shorter or longer, it is the
// new file exactly; where the room cannot be had (here a size limit set
// after the new version was written) the old file stays byte for byte, the
// reason is kept, and no line says it was written.  Of two files put in
// place together, neither is touched when the second has no room.
TEST_F(Replacement, AFileWrittenInPlaceIsCutOnlyOnceThereIsRoomForTheNewOne) {
  const std::string old_text(100, 'o');
  const struct {
    const char* what;
    std::size_t new_size;
    rlim_t limit;  // 0: none
    bool placed;
  } cases[] = {
      {"shorter", 10, 0, true},
      {"longer", 3000000, 0, true},
      {"no room", 5000, 1000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path("f.kyt"), std::ios::trunc) << old_text;
    const std::string new_text(c.new_size, 'n');
    ConsoleCapture console;
    bool in_place = false, written = false, committed = false;
    int error = 0;
    IoPairPart outcome = IoPairPart::kIncomplete;
    {
      const FolderTakesNoNewFile closed(dir_);
      IoReplacement out(path("f.kyt"));
      in_place = out.in_place();
      written = write_new(out, new_text);
      std::optional<FileSizeLimit> limit;
      if (c.limit != 0) limit.emplace(c.limit);
      committed = out.commit();
      error = out.error();
      outcome = out.outcome();
    }
    EXPECT_TRUE(in_place);
    EXPECT_TRUE(written);
    EXPECT_EQ(committed, c.placed);
    EXPECT_EQ(read_file(path("f.kyt")), c.placed ? new_text : old_text);
    EXPECT_EQ(error, c.placed ? 0 : EFBIG);
    EXPECT_EQ(outcome, c.placed ? IoPairPart::kWritten : IoPairPart::kLeft);
    EXPECT_EQ(console.output().find("WARNING"), std::string::npos) << console.output();
    EXPECT_EQ(others("f.kyt"), "");
  }

  std::ofstream(path("d.bin"), std::ios::trunc) << "old data";
  std::ofstream(path("d.bin.info"), std::ios::trunc) << "old header";
  bool together = true;
  IoPairPart data_outcome = IoPairPart::kIncomplete, header_outcome = IoPairPart::kIncomplete;
  {
    const FolderTakesNoNewFile closed(dir_);
    IoReplacement data(path("d.bin")), header(path("d.bin.info"));
    ASSERT_TRUE(write_new(data, "new data"));
    ASSERT_TRUE(write_new(header, std::string(5000, 'h')));
    const FileSizeLimit limit(1000);
    together = io_commit_together(data, header);
    data_outcome = data.outcome();
    header_outcome = header.outcome();
  }
  EXPECT_FALSE(together);
  EXPECT_EQ(read_file(path("d.bin")), "old data");
  EXPECT_EQ(read_file(path("d.bin.info")), "old header");
  EXPECT_EQ(data_outcome, IoPairPart::kLeft);
  EXPECT_EQ(header_outcome, IoPairPart::kLeft);
}

// A copy over the old file that fails midway (an I/O error after the room
// was taken) is said once as incomplete, and the recorded macro's own line
// then gives the reason without claiming the old file stands.
TEST_F(Replacement, AMacroWhoseCopyInPlaceFailsMidwayIsSaidIncompleteOnce) {
  std::string name = path("rec.mac");
  std::ofstream(name) << std::string(200, 'o');
  ConsoleCapture console;
  std::string contents;
  {
    const FolderTakesNoNewFile closed(dir_);
    int status = kStatusGood;
    IO_OPEN_OUTMACRO(false, false, name, status);
    ASSERT_EQ(status, kStatusGood);
    for (int i = 0; i < 20; ++i) io_macro_record("STATISTICS", status);
    g_pwrite_fails_midway = true;
    IO_CLOSE_OUTMACRO(status);
    g_pwrite_fails_midway = false;
    g_pwrite_fail_next = false;
  }
  const std::string out = console.output();
  const std::string incomplete = "WARNING: " + name + " has been written in place and is incomplete\n";
  const std::size_t at = out.find(incomplete);
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find(incomplete, at + 1), std::string::npos) << out;
  EXPECT_NE(out.find("WARNING: The macro file " + name + " could not be written: " +
                     std::strerror(EIO) + "\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("left as it was"), std::string::npos) << out;
  EXPECT_TRUE(IO_DBDB.OUTPUT_FAILED);
}

// A file of another user rewritten by root keeps its owner and group.
TEST_F(Replacement, RootKeepsTheOwnerAndGroupOfTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string name = path("theirs.txt");
  std::ofstream(name) << "old";
  ASSERT_EQ(::chown(name.c_str(), 4321, 8765), 0);
  IoReplacement out(name);
  EXPECT_TRUE(replace_with(out, "new"));
  struct stat info {};
  ASSERT_EQ(::stat(name.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 8765u);
  EXPECT_EQ(read_file(name), "new");
}

// SIGTERM, SIGINT or SIGHUP in the middle of a write ends the program as
// before and takes its temporary file with it; the old file stays whole.
// The write runs in a program started for it: a child forked from this
// process, whose other threads may hold locks or signals at the fork,
// would say more about them than about the code.
TEST_F(Replacement, ASignalDuringAWriteRemovesTheTemporaryFile) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const std::string name = path("image.kyt");
    std::ofstream(name) << "old";
    const std::string number = std::to_string(signal_number);
    char* const argv[] = {const_cast<char*>(KYTRO_SIGNAL_WRITER), const_cast<char*>(name.c_str()),
                          const_cast<char*>(number.c_str()), nullptr};
    // The program starts with the signal's default action and no signal
    // held off, however this test was started (under nohup, or as a
    // background job of a shell without job control, SIGHUP or SIGINT is
    // ignored, and an ignored signal is inherited across exec).
    posix_spawnattr_t attributes;
    ASSERT_EQ(::posix_spawnattr_init(&attributes), 0);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, signal_number);
    sigemptyset(&none);
    ASSERT_EQ(::posix_spawnattr_setsigdefault(&attributes, &defaults), 0);
    ASSERT_EQ(::posix_spawnattr_setsigmask(&attributes, &none), 0);
    const short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    ASSERT_EQ(::posix_spawnattr_setflags(&attributes, flags), 0);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, KYTRO_SIGNAL_WRITER, nullptr, &attributes, argv,
                                      environ);
    ::posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    int wait_status = 0;
    ASSERT_EQ(::waitpid(child, &wait_status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wait_status))
        << "exit status " << (WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1);
    EXPECT_EQ(WTERMSIG(wait_status), signal_number);
    EXPECT_EQ(read_file(name), "old");
    EXPECT_EQ(others("image.kyt"), "");
  }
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
