// Test support: runs the dialogue against string streams instead of the
// terminal.  Construct one at the start of a test; it resets the status, the
// dialogue state and the error position, feeds INPUT as standard input and
// collects standard output.  The destructor puts the real console back.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "io.h"

class ConsoleCapture {
 public:
  explicit ConsoleCapture(const std::string& input = "", bool terminal = false) : in_(input) {
    saved_ = IO_CONSOLE;
    IO_CONSOLE.in = &in_;
    IO_CONSOLE.out = &out_;
    IO_CONSOLE.terminal = terminal ? 1 : 0;
    int status = kStatusGood;
    ST_DEF_SYSTEM(status);
    status = kStatusGood;
    IO_DEF_SYSTEM(status);
    IO_PAGER = IoPagerState{};
  }
  ~ConsoleCapture() {
    int status = kStatusGood;
    IO_CLOSE_LOGFILE(status);
    IO_CONSOLE = saved_;
  }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Everything written to standard output so far.
  std::string output() const { return out_.str(); }
  // Clears what was written so far.
  void clear() { out_.str(""); }
  // Standard input from now on is INPUT alone (what was left is dropped).
  void set_input(const std::string& input) {
    in_.clear();
    in_.str(input);
  }
  // Adds more standard input.
  void feed(const std::string& more) {
    std::string rest(std::istreambuf_iterator<char>(in_), {});
    in_.clear();
    in_.str(rest + more);
  }

 private:
  std::istringstream in_;
  std::ostringstream out_;
  IoConsole saved_{};
};
