#!/usr/bin/env bash
# Builds everything with tests in Release and runs every test (editor tests under Xvfb).
# JOBS sets the number of parallel compile jobs and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
bash tools/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=ON
cmake --build build/test --parallel "$jobs"
# Tests point HOME at their own temporary folder; this one covers anything else they start.
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
cd build/test
HOME="$scratch_home" xvfb-run -a ctest --output-on-failure --parallel "$jobs"
