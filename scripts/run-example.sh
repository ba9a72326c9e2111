#!/usr/bin/env bash
# Builds KYTRO (optimised) and runs the main job (examples/run.sh), under a
# virtual X server of its own when no display is present.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKYTRO_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

exec bash examples/run.sh "$build/kytro"
