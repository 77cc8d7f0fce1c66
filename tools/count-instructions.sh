#!/usr/bin/env bash
# Counts the instructions the built plug-in spends per second of audio, measured through the real
# VST3 module under callgrind: a render of SECONDS (default 10) at 48 kHz in blocks of BLOCK samples
# (default 512) minus a 0 s run, for the default state of a new instance and for the heaviest
# realistic build of the benchmarks. Instruction counts repeat on a shared machine where times do not.
#
#   tools/count-instructions.sh [BLOCK]       e.g. tools/count-instructions.sh 32
# KEEP_PROFILES=DIR keeps the callgrind outputs of each state (the render and the 0 s run) there,
# for callgrind_annotate.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_OF_AUDIO:-10}
block=${1:-${BLOCK:-512}}
if ! [[ "$block" =~ ^[0-9]+$ ]] || [ "$block" -lt 1 ] || [ "$block" -gt 4096 ]; then
    echo "usage: $0 [BLOCK]  (samples per block, 1 to 4096)" >&2
    exit 2
fi
# BUILD_DIR reuses an existing Release build (for example build/dev) instead of its own.
build=${BUILD_DIR:-build/count}

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=OFF > /dev/null
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target hovrel-render-load hovrel-heaviest-state > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"
# The render needs no display. Without one, the framework tries ":0", and an X server that comes
# and goes there (another test run's) would end the render under valgrind part way through.
export DISPLAY=":999"

"$build/tools/hovrel-heaviest-state" "$scratch/heaviest.state"

# Instructions of one callgrind run of the render tool.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$scratch/callgrind.out" \
        "$build/tools/hovrel-render-load" "$@" --block "$block" > /dev/null 2> "$scratch/valgrind.log"
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$scratch/valgrind.log"
}

# Prints the figure of one state: (count of the render - count of a 0 s run) / seconds.
report() {
    local name=$1
    shift
    local full empty
    full=$(instructions "$seconds" "$@")
    if [ -n "${KEEP_PROFILES:-}" ]; then
        mkdir -p "$KEEP_PROFILES"
        cp "$scratch/callgrind.out" "$KEEP_PROFILES/${name// /-}-$block.callgrind"
    fi
    empty=$(instructions 0 "$@")
    if [ -n "${KEEP_PROFILES:-}" ]; then
        cp "$scratch/callgrind.out" "$KEEP_PROFILES/${name// /-}-$block-empty.callgrind"
    fi
    awk -v name="$name" -v full="$full" -v empty="$empty" -v s="$seconds" -v block="$block" \
        'BEGIN { printf "%-16s %8.1f million instructions per second of audio (48 kHz, %d-sample blocks)\n", name, (full - empty) / s / 1e6, block }'
}

report "default state"
report "heaviest build" --state "$scratch/heaviest.state"
