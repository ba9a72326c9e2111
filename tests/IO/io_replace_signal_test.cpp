// A signal at the short steps of a replacement where the handler would
// not find things as they must be: just after the temporary file is made,
// between the exchange of a data file and the move of its header file, and
// once the room for a file written in place is taken, before its copy.
// The test stands in for the system's mkstemp, renameat2 and fallocate
// (passing every call on to them) and raises SIGTERM just after the real
// call returns.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "io.h"
#include "temp_file.h"

namespace {

// The signal to give just after the next call, or 0 for none.
volatile std::sig_atomic_t g_signal_after_mkstemp = 0;
volatile std::sig_atomic_t g_signal_after_renameat2 = 0;
volatile std::sig_atomic_t g_signal_after_fallocate = 0;

// SIGTERM raised in the calling thread.
constexpr std::sig_atomic_t kInThisThread = 1;
// SIGTERM sent to the process, so that another thread that does not hold it
// off takes it, given time to do so.
constexpr std::sig_atomic_t kToAnotherThread = 2;

void send_signal(std::sig_atomic_t how) {
  if (how == kInThisThread) {
    std::raise(SIGTERM);
    return;
  }
  ::kill(::getpid(), SIGTERM);
  ::usleep(300000);
}

}  // namespace

extern "C" int mkstemp(char* pattern) {
  using Real = int (*)(char*);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "mkstemp"));
  const int fd = real(pattern);
  if (const std::sig_atomic_t how = g_signal_after_mkstemp; how != 0) {
    g_signal_after_mkstemp = 0;
    send_signal(how);
  }
  return fd;
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to,
                         unsigned int flags) noexcept {
  using Real = int (*)(int, const char*, int, const char*, unsigned int);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "renameat2"));
  const int result = real(from_dir, from, to_dir, to, flags);
  if (const std::sig_atomic_t how = g_signal_after_renameat2; how != 0) {
    g_signal_after_renameat2 = 0;
    send_signal(how);
  }
  return result;
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
  using Real = int (*)(int, int, off_t, off_t);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fallocate"));
  const int result = real(fd, mode, offset, length);
  if (const std::sig_atomic_t how = g_signal_after_fallocate; how != 0) {
    g_signal_after_fallocate = 0;
    send_signal(how);
  }
  return result;
}

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_new(IoReplacement& out, const std::string& text) {
  IoDirectFile unit;
  return out.open(unit) && unit.write_at(0, text.size(), text.data()) && unit.close();
}

// A thread that only waits, to take a signal sent to the process.
void start_idle_thread() {
  std::thread([] { ::pause(); }).detach();
}

class ReplacementSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_temp_path("replace_signal");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    data_ = (dir_ / "image.bin").string();
    header_ = data_ + ".info";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The names in the folder, in order.
  std::string names() const {
    std::set<std::string> sorted;
    for (const auto& entry : fs::directory_iterator(dir_)) sorted.insert(entry.path().filename());
    std::string all;
    for (const std::string& name : sorted) all += name + " ";
    return all;
  }
  void write_old_pair() const {
    std::ofstream(data_) << "old data";
    std::ofstream(header_) << "old header";
  }
  // Run in the child of EXPECT_EXIT: a replacement of NAME made after an
  // earlier one (so that the handler is installed already), with the
  // signal HOW just after its temporary file is made.
  void replace_with_signal_at_temporary(const std::string& name, std::sig_atomic_t how) const {
    { IoReplacement earlier((dir_ / "other.kyt").string()); }
    if (how == kToAnotherThread) start_idle_thread();
    g_signal_after_mkstemp = how;
    IoReplacement out(name);
    std::_Exit(4);
  }
  // Run in the child of EXPECT_EXIT: the pair written anew and put in place
  // together, with the signal HOW just after the data file's exchange.
  void commit_pair_with_signal(std::sig_atomic_t how) const {
    if (how == kToAnotherThread) start_idle_thread();
    IoReplacement data_out(data_);
    IoReplacement header_out(header_);
    if (!write_new(data_out, "new data")) std::_Exit(3);
    if (!write_new(header_out, "new header")) std::_Exit(3);
    g_signal_after_renameat2 = how;
    io_commit_together(data_out, header_out);
    std::_Exit(4);
  }
  // The new pair is in place, and nothing else is in the folder.
  void expect_new_pair() const {
    EXPECT_EQ(read_file(data_), "new data");
    EXPECT_EQ(read_file(header_), "new header");
    EXPECT_EQ(names(), "image.bin image.bin.info ");
  }
  fs::path dir_;
  std::string data_;
  std::string header_;
};

// SIGTERM once the room for a file written in place (its folder takes no
// new file) is taken waits until the copy over the old file has ended: the
// file is the new one whole, never the old one cut.
TEST_F(ReplacementSignal, ASignalWaitsForTheCopyOfAFileWrittenInPlace) {
  const std::string name = (dir_ / "image.kyt").string();
  std::ofstream(name) << "old";
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  // Several blocks of the copy, each different.
  std::string text;
  for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) text += std::to_string(i) + "\n";
  const auto write_in_place = [&] {
    if (::geteuid() == 0 && ::seteuid(65534) != 0) std::_Exit(2);
    IoReplacement out(name);
    if (!out.in_place() || !write_new(out, text)) std::_Exit(3);
    g_signal_after_fallocate = kInThisThread;
    out.commit();
    std::_Exit(4);
  };
  EXPECT_EXIT(write_in_place(), ::testing::KilledBySignal(SIGTERM), "");
  ::chmod(dir_.c_str(), 0755);
  EXPECT_TRUE(read_file(name) == text) << read_file(name).size() << " bytes";
  EXPECT_EQ(names(), "image.kyt ");
}

// SIGTERM just after the temporary file is made still ends the program,
// and takes the file with it.
TEST_F(ReplacementSignal, JustAfterTheTemporaryFileIsMadeItIsRemoved) {
  const std::string name = (dir_ / "image.kyt").string();
  std::ofstream(name) << "old";
  EXPECT_EXIT(replace_with_signal_at_temporary(name, kInThisThread),
              ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(name), "old");
  EXPECT_EQ(names(), "image.kyt ");
}

// SIGTERM between the data file's exchange and the header file's move
// waits until both are in place: the pair is new, the old data file is not
// lost beside the old header, and no file is left behind.
TEST_F(ReplacementSignal, BetweenDataAndHeaderThePairIsPutInPlaceFirst) {
  write_old_pair();
  EXPECT_EXIT(commit_pair_with_signal(kInThisThread), ::testing::KilledBySignal(SIGTERM), "");
  expect_new_pair();
}

// The same two steps with a second thread in the program that takes the
// signal sent to the process: it waits for the step's end all the same.
TEST_F(ReplacementSignal, ASignalToAnotherThreadWaitsForTheStepsEnd) {
  write_old_pair();
  EXPECT_EXIT(replace_with_signal_at_temporary((dir_ / "other.kyt").string(), kToAnotherThread),
              ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(names(), "image.bin image.bin.info ");
  EXPECT_EXIT(commit_pair_with_signal(kToAnotherThread), ::testing::KilledBySignal(SIGTERM), "");
  expect_new_pair();
}

}  // namespace
