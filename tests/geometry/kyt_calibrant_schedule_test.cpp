// The schedule of the calibrant refinement's cycles, driven by scripted
// cycles: which rings each cycle asks for as cycles are dropped or carried
// forward, the final cycle's repeats until it settles, and the bound on
// the cycles in all, which the refinement's own schedules never reach.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "console_capture.h"
#include "internal/kyt_calibrant_schedule.h"
#include "kyt.h"

namespace {

using kyt_internal::calibrant::CycleScheduleEnd;
using kyt_internal::calibrant::CycleStep;
using kyt_internal::calibrant::run_cycle_schedule;

constexpr const char* kBoundWarning =
    "WARNING: The refinement stops after 40 cycles: the rings do not settle\n";

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

TEST(KytCalibrantSchedule, CyclesJoinRepeatAndStopWithinTheirBound) {
  // Each cycle's outcome in turn, the last letter repeated for ever:
  // d dropped, c carried, s carried and settled, x the refinement stops.
  struct Case {
    const char* name;
    std::vector<int> targets;  // the stages' ring counts, cycle 1's first
    std::string script;
    int cycles;  // the number of the last cycle run
    bool bounded, unjoined, finished;
    std::vector<int> asked = {};  // the rings the first cycles ask for (when given)
  };
  // The worst the program's own schedule with extra iterations can do:
  // the stages of 7 and 11 rings join none, the final one joins its rings
  // one at a time from ring 5, each join after a dropped cycle, then
  // repeats without settling until a repeat is dropped.
  std::string worst = "dddddddd";
  for (int k = 0; k < 9; ++k) worst += "cd";
  worst += std::string(11, 'c') + "d";
  const Case cases[] = {
      // A dropped cycle, then rings joined two at a time, carried and never
      // settling: the 41st cycle is not begun, short of the stage's rings.
      {"joining without end", {4, 100}, "dc", 40, true, true, true, {100, 6, 8, 10, 12}},
      // The same in a stage before the final one: the bound ends the run
      // all the same, and the cycle to keep is chosen.
      {"bound before the final stage", {4, 100, 120}, "dc", 40, true, true, true},
      // The same reaching the stage's rings at cycle 31, and repeated
      // without settling past the bound.
      {"repeats without end", {4, 62}, "dc", 40, true, false, true},
      {"worst of the program's schedule", {4, 7, 11, 15}, worst, 39, false, true, true},
      // Never settling: one cycle a stage and ten repeats of the final one.
      {"never settling", {4, 7, 11, 15}, "c", 14, false, false, true, {7, 11, 15, 15}},
      // Settling at once, or at the final cycle's third run: no more cycles.
      {"settling at once", {4, 7, 11, 15}, "s", 4, false, false, true, {7, 11, 15}},
      {"settling at a repeat", {4, 15}, "ccs", 4, false, false, true, {15, 15, 15}},
      // Every cycle dropped: the rings join down to one more than cycle 1's.
      {"never carried", {4, 15}, "d", 4, false, true, true, {15, 6, 5}},
      {"stopped", {4, 7, 15}, "cx", 3, false, false, false, {7, 15}},
      {"cycle 1 alone", {4}, "c", 1, false, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture console;
    int status = kStatusGood;
    std::vector<int> asked;
    int expected_number = 1;
    const auto step = [&](int target, int number, int& st) {
      EXPECT_EQ(st, kStatusGood);
      EXPECT_EQ(number, ++expected_number);
      const std::size_t i = asked.size();
      asked.push_back(target);
      const char outcome = i < c.script.size() ? c.script[i] : c.script.back();
      CycleStep cycle;
      cycle.go_on = outcome != 'x';
      cycle.carried = outcome != 'd';
      cycle.settled = outcome == 's';
      return cycle;
    };
    const CycleScheduleEnd end = run_cycle_schedule(c.targets, step, status);
    EXPECT_EQ(status, kStatusGood);
    EXPECT_EQ(end.cycle, c.cycles);
    EXPECT_EQ(static_cast<int>(asked.size()), c.cycles - 1);
    EXPECT_EQ(end.bounded, c.bounded);
    EXPECT_EQ(end.unjoined, c.unjoined);
    EXPECT_EQ(end.finished, c.finished);
    EXPECT_EQ(end.stopped, c.script.back() == 'x');
    EXPECT_EQ(count(console.output(), kBoundWarning), c.bounded ? 1 : 0) << console.output();
    if (!c.asked.empty()) {
      ASSERT_GE(asked.size(), c.asked.size());
      EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + c.asked.size()), c.asked);
    }
  }
}

}  // namespace
