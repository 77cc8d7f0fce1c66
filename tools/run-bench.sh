#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them with HOME in a temporary folder.
# Arguments are passed to Google Benchmark (for example --benchmark_filter=heaviest).
# JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=ON > /dev/null
cmake --build build/test --target hovrel_bench --parallel "$jobs"
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
HOME="$scratch_home" taskset -c 0 build/test/bench/hovrel_bench "$@"
