#!/usr/bin/env bash
# Runs the host-state fuzz test for longer than CI does.
#   tools/state-fuzz.sh [cases] [seed]     (defaults: 100000 cases, a seed from the clock)
# JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cases=${1:-100000}
seed=${2:-$(date +%s)}
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=ON >/dev/null
cmake --build build/test --parallel "$jobs" --target hovrel_unit_tests
echo "state fuzz: $cases cases, seed $seed"
HOVREL_STATE_FUZZ_CASES=$cases HOVREL_STATE_FUZZ_SEED=$seed \
    build/test/tests/hovrel_unit_tests --gtest_filter='StateFuzz.*'
