#!/usr/bin/env bash
# Runs the MIDI import fuzz test for longer than CI does.
#   tools/midi-fuzz.sh [cases] [seed]     (defaults: 100000 cases, a seed from the clock)
# JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cases=${1:-100000}
seed=${2:-$(date +%s)}
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=ON >/dev/null
cmake --build build/test --parallel "$jobs" --target hovrel_unit_tests
echo "MIDI import fuzz: $cases cases, seed $seed"
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
HOME="$scratch_home" HOVREL_MIDI_FUZZ_CASES=$cases HOVREL_MIDI_FUZZ_SEED=$seed \
    build/test/tests/hovrel_unit_tests --gtest_filter='MidiImport.MutatedFilesImportOrChangeNothing'
