// The schedule of the calibrant refinement's cycles after cycle 1: which
// rings each cycle asks for as cycles are carried forward or dropped, the
// final cycle's repeats until the geometry settles, and the bound on the
// cycles in all.  What a cycle does (its rings predicted, measured and
// fitted, and whether it is carried forward) is the caller's step.
#pragma once

#include <functional>
#include <vector>

namespace kyt_internal::calibrant {

// The most cycles of one refinement, cycle 1 and dropped cycles included.
// The schedules of kyt_calibrant_cycles stay within it however their
// cycles go (at worst 39: with extra iterations, cycles of 7 and of 11
// rings that join none, then the final cycle's rings joined one at a time
// from ring 5, each join after a dropped cycle, and its repeats); the
// bound holds whatever the rings do, and whatever the schedule becomes.
inline constexpr int kMaxCycles = 40;
// Rings joined at a time after a cycle that was not carried forward.
inline constexpr int kJoinStep = 2;
// The final cycle is repeated, after its first run on all its rings, at
// most so many times until the geometry settles.
inline constexpr int kMaxFinalRepeats = 10;

// What became of one cycle.
struct CycleStep {
  bool go_on = true;     // false: the refinement stops at once (no rings, or a failure)
  bool carried = true;   // carried forward; when not, the caller put back the geometry
  bool settled = false;  // carried, and the geometry moved less than it settles by
};

// One cycle: number CYCLE, on the first TARGET of the calibrant's usable
// rings.
using CycleStepFunction = std::function<CycleStep(int target, int cycle, int& status)>;

// How the schedule ended.
struct CycleScheduleEnd {
  int cycle = 1;          // the number of the last cycle begun
  bool stopped = false;   // a step stopped the refinement
  bool finished = false;  // the final stage or the bound was reached: the cycle to keep is next
  bool bounded = false;   // the cycles reached kMaxCycles before the rings settled
  bool unjoined = false;  // a stage's rings could not all be joined
};

// Runs the cycles after cycle 1 for the ring counts TARGETS of the
// refinement's stages (kyt_calibrant_cycles; the first is cycle 1's),
// STEP running each cycle.  Each stage asks first for its own rings.  A
// cycle not carried forward lowers the next one's rings to kJoinStep more
// than the last carried cycle's, or by one when that is no fewer; none
// left to lower ends the stage with its rings unjoined.  A carried cycle
// short of the stage's rings joins kJoinStep more.  Joining counts the
// rings asked for, not those measured.  The final stage, once on all its
// rings, is repeated until a cycle settles, at most kMaxFinalRepeats more
// times.  A cycle that would pass kMaxCycles is not begun: one warning
// says so, and the rings count as unjoined when the stage had not reached
// the final stage's rings.  The stages stop early with a bad status.
CycleScheduleEnd run_cycle_schedule(const std::vector<int>& targets,
                                    const CycleStepFunction& step, int& status);

}  // namespace kyt_internal::calibrant
