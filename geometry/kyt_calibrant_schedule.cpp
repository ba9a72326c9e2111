// The schedule of the calibrant refinement's cycles after cycle 1 (see
// internal/kyt_calibrant_schedule.h).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "internal/kyt_calibrant_schedule.h"
#include "io.h"

namespace kyt_internal::calibrant {

CycleScheduleEnd run_cycle_schedule(const std::vector<int>& targets,
                                    const CycleStepFunction& step, int& status) {
  CycleScheduleEnd end;
  if (targets.empty()) return end;
  // Each cycle carried forward raises the target of the last good cycle,
  // each dropped one lowers the next target towards it.
  int good_target = targets.front();
  for (std::size_t c = 1; c < targets.size() && status == kStatusGood && !end.bounded; ++c) {
    const bool final_stage = c + 1 == targets.size();
    int target = targets[c];
    for (int run = 0; run <= (final_stage ? kMaxFinalRepeats : 0); ++run) {
      if (end.cycle >= kMaxCycles) {
        end.bounded = true;
        break;
      }
      const CycleStep cycle = step(target, ++end.cycle, status);
      if (!cycle.go_on) {
        end.stopped = true;
        return end;
      }
      if (!cycle.carried) {
        // Fewer rings joined next time, down to one; none left: stop.
        const int fewer =
            target > good_target + kJoinStep ? good_target + kJoinStep : target - 1;
        if (fewer <= good_target) {
          end.unjoined = true;
          break;
        }
        target = fewer;
        --run;
        continue;
      }
      good_target = target;
      if (target < targets[c]) {
        // Joining: not yet the stage's rings.
        target = std::min(targets[c], target + kJoinStep);
        --run;
        continue;
      }
      if (cycle.settled) break;
    }
    if (end.bounded) {
      IO_WRITE("WARNING: The refinement stops after " + std::to_string(kMaxCycles) +
                   " cycles: the rings do not settle",
               status);
      end.unjoined = end.unjoined || target < targets.back();
    }
    end.finished = final_stage || end.bounded;
  }
  return end;
}

}  // namespace kyt_internal::calibrant
