#!/usr/bin/env bash
# Builds KYTRO (optimised) and runs the built-in example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYTRO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/kytro" ]; then
  exec bash examples/run.sh "$build/kytro"
else
  echo "KYTRO's libraries are built in $build; the main program is not part of the"
  echo "system yet, so there is no example to run."
fi
