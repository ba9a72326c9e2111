#!/usr/bin/env bash
# Runs a test binary in shuffled order with the seed given, and, when it
# fails, says how to run the same order again: the seed, the share of a
# sharded run and the folder it ran in.
#
#   bash run_shuffled.sh SEED BINARY [ARGUMENTS...]
set -uo pipefail
seed=$1
binary=$2
shift 2
"$binary" --gtest_shuffle --gtest_random_seed="$seed" "$@"
code=$?
if [[ $code -ne 0 ]]; then
  shard=""
  if [[ -n "${GTEST_TOTAL_SHARDS:-}" ]]; then
    shard="GTEST_TOTAL_SHARDS=$GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX=${GTEST_SHARD_INDEX:-0} "
  fi
  echo "Shuffle seed $seed failed."
  echo "To reproduce: (cd $PWD && ${shard}KYTRO_SOURCE_DIR=${KYTRO_SOURCE_DIR:-} $binary" \
       "--gtest_shuffle --gtest_random_seed=$seed${*:+ $*})"
fi
exit $code
