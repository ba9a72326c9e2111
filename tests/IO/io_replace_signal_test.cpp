// A signal at the two short steps of a replacement where the handler would
// not find things as they must be: just after the temporary file is made,
// and between the exchange of a data file and the move of its header file.
// The test stands in for the system's mkstemp and renameat2 (passing every
// call on to them) and raises SIGTERM just after the real call returns.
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

volatile std::sig_atomic_t g_signal_after_mkstemp = 0;
volatile std::sig_atomic_t g_signal_after_renameat2 = 0;

// 1: SIGTERM raised in the calling thread; 2: sent to the process, so that
// another thread that does not hold it off takes it, given time to do so.
void send_signal(std::sig_atomic_t how) {
  if (how == 1) {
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

class ReplacementSignal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_temp_path("replace_signal");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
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
  fs::path dir_;
};

// SIGTERM just after the temporary file is made still ends the program,
// and takes the file with it.
TEST_F(ReplacementSignal, JustAfterTheTemporaryFileIsMadeItIsRemoved) {
  const std::string name = (dir_ / "image.kyt").string();
  std::ofstream(name) << "old";
  EXPECT_EXIT(
      {
        // An earlier replacement has the handler installed already.
        { IoReplacement earlier((dir_ / "other.kyt").string()); }
        g_signal_after_mkstemp = 1;
        IoReplacement out(name);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(name), "old");
  EXPECT_EQ(names(), "image.kyt ");
}

// SIGTERM between the data file's exchange and the header file's move
// waits until both are in place: the pair is new, the old data file is not
// lost beside the old header, and no file is left behind.
TEST_F(ReplacementSignal, BetweenDataAndHeaderThePairIsPutInPlaceFirst) {
  const std::string data = (dir_ / "image.bin").string();
  const std::string header = data + ".info";
  std::ofstream(data) << "old data";
  std::ofstream(header) << "old header";
  EXPECT_EXIT(
      {
        IoReplacement data_out(data);
        IoReplacement header_out(header);
        if (!write_new(data_out, "new data")) std::_Exit(3);
        if (!write_new(header_out, "new header")) std::_Exit(3);
        g_signal_after_renameat2 = 1;
        io_commit_together(data_out, header_out);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(data), "new data");
  EXPECT_EQ(read_file(header), "new header");
  EXPECT_EQ(names(), "image.bin image.bin.info ");
}

// The same two steps with a second thread in the program (as the image
// workers are) that takes the signal sent to the process: it waits for the
// step's end all the same.
TEST_F(ReplacementSignal, ASignalToAnotherThreadWaitsForTheStepsEnd) {
  const std::string data = (dir_ / "image.bin").string();
  const std::string header = data + ".info";
  std::ofstream(data) << "old data";
  std::ofstream(header) << "old header";
  EXPECT_EXIT(
      {
        { IoReplacement earlier((dir_ / "other.kyt").string()); }
        std::thread([] { ::pause(); }).detach();
        g_signal_after_mkstemp = 2;
        IoReplacement other((dir_ / "other.kyt").string());
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(names(), "image.bin image.bin.info ");
  EXPECT_EXIT(
      {
        std::thread([] { ::pause(); }).detach();
        IoReplacement data_out(data);
        IoReplacement header_out(header);
        if (!write_new(data_out, "new data")) std::_Exit(3);
        if (!write_new(header_out, "new header")) std::_Exit(3);
        g_signal_after_renameat2 = 2;
        io_commit_together(data_out, header_out);
        std::_Exit(4);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(data), "new data");
  EXPECT_EQ(read_file(header), "new header");
  EXPECT_EQ(names(), "image.bin image.bin.info ");
}

}  // namespace
