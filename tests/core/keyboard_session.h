// Test support of the keyboard interpreter's tests: a session of the
// keyboard interface over 30 x 30 program arrays, with helpers that define
// data and run one command through the interpreter.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kyt.h"

// A session over 30 x 30 arrays (or the size given) with memory (and variances when asked).
// Each test starts and ends with the keyboard's own state fresh: no status
// declined at the reset question, no sequence pass due, the default
// commands, so that the order the tests run in does not matter.
class KeyboardSession : public ::testing::Test {
 protected:
  static void forget_keyboard_state() {
    kyt_status_declined_forget();
    static_cast<void>(kyt_sequence_pass_due());
    KYT_KEYSTATE = KytKeyboardState{};
  }
  void SetUp() override { forget_keyboard_state(); }
  void start(bool variances, int xmax = 30, int ymax = 30) {
    KYT_COM_ARRAYS = KytComArrays{};
    KYT_COM_ARRAYS.XMAXDAT = xmax;
    KYT_COM_ARRAYS.YMAXDAT = ymax;
    flags_.GRAPHICS = flags_.GUI = false;
    flags_.VARIANCES_EXIST = variances;
    int status = ST_GOOD();
    KYT_ARRAYS(kMaxVecValues, kMaxVectors, true, variances, false, 0, flags_.MASK_EXISTS, status);
    ASSERT_EQ(status, ST_GOOD());
    KYT_KEYSTATE = KytKeyboardState{};
  }
  void TearDown() override {
    int status = ST_GOOD();
    KYT_FREEARRAYS(true, flags_.VARIANCES_EXIST, flags_.MASK_EXISTS, false, 0, status);
    forget_keyboard_state();
  }
  // Current data of NX x NY, value(x, y) = 100 y + x, variances 1, ROI whole.
  void define_data(int nx, int ny) {
    KytComArrays& a = KYT_COM_ARRAYS;
    for (int y = 1; y <= a.YMAXDAT; ++y)
      for (int x = 1; x <= a.XMAXDAT; ++x) {
        a.DATA[(y - 1) * a.XMAXDAT + (x - 1)] = static_cast<float>(100 * y + x);
        if (a.VARIANCES) a.VARIANCES[(y - 1) * a.XMAXDAT + (x - 1)] = 1.0f;
      }
    for (int x = 0; x < a.XMAXDAT; ++x) a.XAXIS[x] = x + 0.5f;
    for (int y = 0; y < a.YMAXDAT; ++y) a.YAXIS[y] = y + 0.5f;
    a.current = DataExtent{nx, ny, 1, 1, nx, ny};
    data_.DEFINED = true;
    data_.TITLE = "Test image";
  }
  // A known pattern in the whole memory: a command that must leave the
  // memory alone is checked against it (unfilled memory may hold NaNs,
  // which never compare equal).
  void fill_memory() {
    KytComArrays& a = KYT_COM_ARRAYS;
    for (long i = 0; i < static_cast<long>(a.XMAXDAT) * a.YMAXDAT; ++i)
      a.MDATA[i] = static_cast<float>(i % 97) - 3.5f;
  }
  float at(const float* array, int x, int y) const {
    return array[(y - 1) * KYT_COM_ARRAYS.XMAXDAT + (x - 1)];
  }
  // Runs one command through the interpreter.
  int run(const std::string& name, std::string& command, int& status) {
    command = name;
    int precondition = 0;
    bool go_on = true;
    KYT_KEYSUB(false, command, precondition, go_on, session_, status);
    return precondition;
  }

  ProgramFlags flags_;
  DataExtent memory_extent_;
  DataDescriptor data_{KYT_COM_ARRAYS.current};
  DataDescriptor memory_{memory_extent_};
  ResultVectors vectors_;
  KytSession session_{flags_, data_, memory_, vectors_};
};
