// STORE gives the memory the current data's files with the data, and
// RECALL and EXCHANGE bring back the files of the data they bring back;
// an input in between lends the memory nothing of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_capture.h"
#include "io_data_files.h"
#include "keyboard_session.h"
#include "kyt.h"

namespace {

using Files = std::vector<std::string>;

class StoreDataFiles : public KeyboardSession {
 protected:
  void SetUp() override {
    KeyboardSession::SetUp();
    io_forget_data_files();
    start(false);
    define_data(20, 20);
    io_set_data_files(a_);
  }
  void TearDown() override {
    io_forget_data_files();
    KeyboardSession::TearDown();
  }
  void command(const std::string& name) {
    int status = ST_GOOD();
    std::string typed;
    run(name, typed, status);
    ASSERT_EQ(status, ST_GOOD()) << name;
  }
  // The current data read from FILES, as the keyboard's input does: the
  // data change by DELTA and the memory keeps what it has.
  void input(const Files& files, float delta) {
    const Files before = io_data_files();
    io_set_data_files(files);
    add(delta);
    kyt_memory_keeps_files(session_, before);
  }
  // Every value of the current data changed by DELTA, no file read.
  void add(float delta) {
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int i = 0; i < a.XMAXDAT * a.YMAXDAT; ++i) a.DATA[i] += delta;
  }

  ConsoleCapture console_;
  const Files a_ = {"/data/a.kyt"}, b_ = {"/data/b.kyt", "/data/b.kyt.info"};
};

// STORE, another input, then RECALL or EXCHANGE: the data brought back
// come with a's file; EXCHANGE gives the memory b's files with b's data.
TEST_F(StoreDataFiles, TheStoredDataComeBackWithTheirFiles) {
  for (const std::string back : {"RECALL", "EXCHANGE"}) {
    SCOPED_TRACE(back);
    io_forget_data_files();
    define_data(20, 20);
    io_set_data_files(a_);
    command("STORE");
    input(b_, 1.0f);
    command(back);
    EXPECT_EQ(io_data_files(), a_);
    if (back == "EXCHANGE") {
      command("EXCHANGE");
      EXPECT_EQ(io_data_files(), b_);
    }
  }
}

// Data read from b and changed back to the very values the memory holds
// are stored with b's files, not left with a's, which the memory's values
// matched before.
TEST_F(StoreDataFiles, DataStoredOverTheMemorysOwnValuesTakeTheirFiles) {
  command("STORE");
  input(b_, 1.0f);
  add(-1.0f);
  command("STORE");
  input(a_, 5.0f);
  command("RECALL");
  EXPECT_EQ(io_data_files(), b_);
}

}  // namespace
