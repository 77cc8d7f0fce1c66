#!/usr/bin/env bash
# The big hit-pattern editor's checks outside the test suite (memcheck takes minutes):
#  1. its window and opening tests under valgrind memcheck (the window deleted with the plug-in's
#     editor while open, with a close still queued and with the grid box's popup open); fails on
#     any memory error (a read of freed memory, an invalid write, ...);
#  2. the CPU use of the window while the build plays (hovrel-editor-check big), with the X server's.
#   tools/big-editor-check.sh [BUILD_DIR (build/test)] [SECONDS (10)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
seconds=${2:-10}
tests=$build/tests/hovrel_editor_tests
tool=$build/tools/hovrel-editor-check
for f in "$tests" "$tool"; do
    [[ -x $f ]] || { echo "no $f: cmake --build $build --target hovrel_editor_tests hovrel-editor-check"; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
log=$build/big-editor-valgrind.log

xvfb-run -a -s "-screen 0 2560x1600x24" \
    valgrind --tool=memcheck --error-exitcode=3 --num-callers=40 --log-file="$log" \
        "$tests" --gtest_filter='BigOpening.*:BigWindow.*'
echo "memcheck log: $log"
grep "ERROR SUMMARY" "$log" | sed 's/^==[0-9]*== //'

# xvfb-run starts the server beside the command it runs: the tool watches its sibling Xvfb.
xvfb-run -a -s "-screen 0 2560x1600x24" bash -c \
    'exec "$@" --watch "$(pgrep -P "$PPID" -x Xvfb | head -1)"' measure "$tool" big "$seconds"
