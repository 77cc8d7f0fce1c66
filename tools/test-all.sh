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
# The editor tests open the window at content scale 2 (2560 x 1600 at the opening size).
HOME="$scratch_home" xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure --parallel "$jobs"
