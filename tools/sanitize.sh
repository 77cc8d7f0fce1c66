#!/usr/bin/env bash
# Builds the tests and the VST3 module with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own (build/sanitize) and runs every test there. Not part of CI: it
# doubles the build. Run it after changing anything that reads input from outside (audio files,
# host chunks, presets, user files, MIDI files).
#   tools/sanitize.sh [extra ctest arguments, e.g. -R HostileAudio]
# JOBS sets the number of parallel compile jobs and tests (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

sanitizers="-fsanitize=address,undefined"
compile_flags="$sanitizers -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DHOVREL_BUILD_TESTS=ON -DHOVREL_BUILD_TSAN_TESTS=OFF \
    -DCMAKE_C_FLAGS="$compile_flags" -DCMAKE_CXX_FLAGS="$compile_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers"
# The test programs pull in the plug-in's code and the VST3 module; the command-line host and the
# offline render tool are run by tests of their own.
cmake --build build/sanitize --parallel "$jobs" \
    --target hovrel_unit_tests hovrel_editor_tests hovrel_host_tests hovrel-host hovrel-bounce

# Leaks are not what this run looks for (JUCE keeps some singletons to the end); any other
# report stops the test that caused it.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
cd build/sanitize
# The editor tests open the window at content scale 2 (2560 x 1600 at the opening size).
HOME="$scratch_home" xvfb-run -a -s "-screen 0 2560x1600x24" ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"
