#!/usr/bin/env bash
# Fuzzes every target of fuzz/ with libFuzzer.
#
#   scripts/fuzz.sh [SECONDS]      (default 300 seconds per target)
#   FUZZ_TARGETS="macro_fuzz fio_text_fuzz" scripts/fuzz.sh 60
#                                  (only the targets named, built alone)
#
# Builds the targets with clang 16 (-fsanitize=fuzzer,address,undefined and
# the standard library's assertions, -D_GLIBCXX_ASSERTIONS) in build/fuzz,
# then runs each for SECONDS, FUZZ_JOBS of them at once (default 4).  Each
# target starts from its seed corpus in fuzz/corpus/<target>/ and grows a
# working corpus in build/fuzz/corpus/<target>/ (the seeds are never
# changed); logs go to build/fuzz/logs/, a crashing input to
# build/fuzz/artifacts/.  A summary line per target gives the executions
# run; the script fails when any target found a fault.  A found input
# replays with: build/fuzz/fuzz/<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
jobs=${FUZZ_JOBS:-4}
build=build/fuzz

bash scripts/install-deps.sh
CXX=clang++-16 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKYTRO_FUZZ=ON -DKYTRO_TESTS=OFF -DKYTRO_BENCH=OFF >/dev/null
targets=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
  for target in "${targets[@]}"; do
    if [ ! -f "fuzz/$target.cpp" ]; then echo "No fuzz target $target in fuzz/" >&2; exit 2; fi
  done
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"
else
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
  cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}"
fi

mkdir -p "$build/logs" "$build/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_one() {
  local target=$1
  local work="$build/corpus/$target"
  mkdir -p "$work"
  local rc=0
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
    "$work" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1 || rc=$?
  echo "$rc" >"$build/logs/$target.rc"
}

for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  echo "fuzzing $target for $seconds s"
  rm -f "$build/logs/$target.rc"
  run_one "$target" &
done
wait

failed=0
for target in "${targets[@]}"; do
  rc=$(cat "$build/logs/$target.rc" 2>/dev/null || echo "?")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | tail -1 |
         grep -o '[0-9]*$' || echo "?")
  if [ "$rc" = 0 ]; then
    echo "$target: $runs executions, nothing found"
  else
    echo "$target: FAULT FOUND (exit $rc) after $runs executions, see $build/logs/$target.log"
    failed=1
  fi
done
exit "$failed"
