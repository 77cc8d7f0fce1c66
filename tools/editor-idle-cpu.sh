#!/usr/bin/env bash
# CPU use of an open, idle editor (nobody touching it; transport stopped, then playing) of the built module
# under Xvfb, as a percentage of one core: the host process (editor, its timer and painting) and
# the X server that takes the painting, each over SECONDS without the editor and SECONDS with it
# open; the difference is the editor's. Figures on a busy machine vary by a few tenths of a
# per cent from run to run, more while the audio thread renders: the message thread's own line
# (the editor's timers and painting alone) swings less. Not part of CI.
#   tools/editor-idle-cpu.sh [BUILD_DIR (build/dev)] [SECONDS (10)]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
seconds=${2:-10}
tool=$build/tools/hovrel-editor-check
[[ -x $tool ]] || { echo "no $tool: cmake --build $build --target hovrel-editor-check"; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"

# xvfb-run starts the server beside the command it runs: the tool watches its sibling Xvfb.
measure() {
    xvfb-run -a -s "-screen 0 2560x1600x24" bash -c \
        'exec "$@" --watch "$(pgrep -P "$PPID" -x Xvfb | head -1)"' measure "$tool" idle "$seconds" "$@"
}

measure --scale 1
measure --scale 2
measure --scale 1 --render
# The BUILD page (its energy animation) while the host plays, at both scales.
measure --scale 1 --render --playing
measure --scale 2 --render --playing
# The PATTERN page, stopped and while the host plays (its play heads move).
measure --scale 1 --render --page 1
measure --scale 1 --render --playing --page 1
