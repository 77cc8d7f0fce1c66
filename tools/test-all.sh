#!/usr/bin/env bash
# Builds everything with tests in Release and runs every test (editor tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=ON
cmake --build build/test --parallel "$(nproc)"
# Tests point HOME at their own temporary folder; this one covers anything else they start.
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
cd build/test
HOME="$scratch_home" xvfb-run -a ctest --output-on-failure --parallel "$(nproc)"
