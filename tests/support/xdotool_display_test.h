// A test fixture on a virtual X server of the suite's own, with xdotool to
// click and type into the window.  Without Xvfb or xdotool a test is
// skipped, except under CI, where that is a failure.  Every test runs under
// a two-minute alarm so that a lost event cannot hang the run.
//
// A fixture deriving from it calls XdotoolDisplayTest::SetUp() first (and
// returns when the test was skipped or failed there) and
// XdotoolDisplayTest::TearDown() last.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "scoped_env.h"
#include "virtual_display.h"

class XdotoolDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    available_ = on_path("Xvfb") && on_path("xdotool");
    if (available_) started_ = server_.start();
  }
  static void TearDownTestSuite() { server_.stop(); }

  void SetUp() override {
    if (!available_) {
      if (under_ci()) FAIL() << "Xvfb and xdotool are needed under CI";
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    ASSERT_TRUE(started_) << "the virtual X server did not start";
    display_env_.emplace("DISPLAY", server_.name().c_str());
    alarm(120);  // a lost event must not hang the run
  }
  void TearDown() override {
    alarm(0);
    display_env_.reset();
  }

  // True when SetUp ended the test (skipped, or no server).
  bool set_up_ended() const { return IsSkipped() || HasFatalFailure(); }

  static int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
  }

  std::optional<ScopedEnv> display_env_;
  static inline VirtualDisplay server_;
  static inline bool available_ = false;
  static inline bool started_ = false;
};
