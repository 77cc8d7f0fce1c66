#!/usr/bin/env bash
# Opens and closes the built module's editor in a loop (hovrel-editor-check, audio rendering
# meanwhile) under valgrind memcheck, and fails on a definite leak whose allocation passes
# through Hovrel's own code in the module. JUCE's and the system libraries' own definite
# leaks are listed but do not fail. Not part of CI: memcheck takes minutes.
#   tools/editor-valgrind.sh [BUILD_DIR (build/dev)] [CYCLES (20)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
cycles=${2:-20}
tool=$build/tools/hovrel-editor-check
[[ -x $tool ]] || { echo "no $tool: cmake --build $build --target hovrel-editor-check"; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
log=$build/editor-valgrind.log

xvfb-run -a -s "-screen 0 2560x1600x24" \
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --errors-for-leak-kinds=definite \
        --num-callers=60 --log-file="$log" "$tool" cycles "$cycles" --render

echo "memcheck log: $log"
grep -A6 "LEAK SUMMARY" "$log" | sed 's/^==[0-9]*== //'

# A loss record is ours when a frame in the module (Hovrel.so) is a function outside JUCE,
# the VST3 SDK and the standard library.
awk '
    /are definitely lost in loss record/ { inRecord = 1; ours = 0; record = $0 "\n"; next }
    inRecord && /^==[0-9]+== *$/ {
        if (ours) { print record; count++ }
        inRecord = 0; next
    }
    inRecord {
        record = record $0 "\n"
        if ($0 ~ /Hovrel\.so\)/ && $0 !~ /: (juce::|Steinberg::|std::|operator new|\?\?\?)/) ours = 1
    }
    END { printf "definite leaks of ours: %d\n", count; exit count > 0 }
' "$log"
