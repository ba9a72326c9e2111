#!/usr/bin/env bash
# Builds KYTRO with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test (unit tests per library and whole-program runs) through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/test
jobs=${KYTRO_JOBS:-$(nproc)}
# A compiler cache, where one is installed, makes rebuilds of unchanged
# sources quick (paths are taken relative to the checkout, so several
# checkouts share it).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
# The shuffled runs of the test binaries take their order from a seed that
# follows the commit, so that every change tries another order (gtest takes
# 1 to 99999); outside a git checkout, or with KYTRO_TEST_SEED set, the
# seed is that one.  A shuffled run that fails prints the command that runs
# the same order again.
if [[ -n "${KYTRO_TEST_SEED:-}" ]]; then
  seed=$KYTRO_TEST_SEED
  echo "Shuffle seed: $seed (from KYTRO_TEST_SEED)"
elif commit=$(git rev-parse HEAD 2>/dev/null) && [[ -n "$commit" ]]; then
  seed=$(( 16#${commit:0:8} % 99999 + 1 ))
  echo "Shuffle seed: $seed (from commit $commit)"
else
  seed=1217
  echo "Shuffle seed: $seed (fixed: not a git checkout)"
fi
# Line tables (-g1) are all the sanitizers' reports need; the benchmarks are
# built in Release by their own command, not under the sanitizers.  The test
# files themselves are compiled at -O0 (see tests/CMakeLists.txt).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKYTRO_SANITIZE=ON \
  -DKYTRO_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DKYTRO_TEST_CODE_FLAGS=-O0 "-DKYTRO_TEST_SEED=$seed" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
# Each test binary runs whole in shuffled order (label "shuffled"); its tests
# are also registered one by one (label "unit") for running a few with -R,
# which would only repeat them here.
ctest --output-on-failure -j "$jobs" --timeout 600 -LE unit
