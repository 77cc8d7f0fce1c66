#!/usr/bin/env bash
# The play heads and the header meters as the real window shows them while a host plays
# (hovrel-editor-check heads and meter, each run on an Xvfb server of its own): every view with
# a moving head at both editor sizes and at 1 and 8 bars, then the meters at both sizes; prints
# a table of the figures and keeps the whole output in BUILD_DIR/play-heads-check.log. A run that
# fails shows as FAILED in the table, and the script then exits 1. Not part of CI: a run takes
# about eleven minutes, and the figures move with the machine's load.
#   tools/play-heads-check.sh [BUILD_DIR (build/test)] [GRABS (24)] [-- options for every run]
# e.g. tools/play-heads-check.sh build/test 24 -- --plugin ../wt-heads/build/test/Hovrel_artefacts/Release/VST3/Hovrel.vst3
set -euo pipefail
cd "$(dirname "$0")/.."
positional=()
while (($#)); do
    if [[ $1 == -- ]]; then
        shift
        break
    fi
    positional+=("$1")
    shift
done
build=${positional[0]:-build/test}
grabs=${positional[1]:-24}
tool=$build/tools/hovrel-editor-check
[[ -x $tool ]] || { echo "no $tool: cmake --build $build --target hovrel-editor-check Hovrel_VST3"; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
log=$build/play-heads-check.log
: > "$log"

# Runs the tool once (the arguments after LABEL) on an Xvfb server of its own and adds its whole
# output to the log. Prints its RESULT line; when the run failed (an exit status other than 0, or
# no RESULT line) prints "FAILED LABEL (why)" instead and shows the end of the run's output on
# the terminal, without the X errors that a closing window leaves.
run() {
    local label=$1
    shift
    local output=$scratch/run.txt status=0
    xvfb-run -a -s "-screen 0 2560x1600x24" "$tool" "$@" > "$output" 2>&1 || status=$?
    cat "$output" >> "$log"
    local why="exit $status"
    if ((status == 0)); then
        grep '^RESULT' "$output" && return 0
        why="no RESULT line"
    fi
    echo "FAILED $label ($why)"
    {
        echo "$(basename "$tool") $* failed ($why); its last lines:"
        { grep -v '^X error' "$output" || true; } | tail -n 5 | sed 's/^/    /'
    } >&2
}

"$tool" heads selftest >> "$log" || { echo "the head detector misreads its synthetic pictures (see $log)"; exit 1; }
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$log"
results=()
for view in grid ratelane gateroll curve; do
    for size in 1280x800 1920x1300; do
        for bars in 1 8; do
            results+=("$(run "view=$view size=$size bars=$bars" heads "$view" --size "$size" --bars "$bars" --grabs "$grabs" \
                --tempo-changes 10 --remaps 6 --stop-start "$@")")
        done
    done
done
# The meters after a few seconds of play, then after a whole build with the limiter's ceiling
# low enough for its meter to move, with the FX page (and its own meters) shown.
meters=()
for size in 1280x800 1920x1300; do
    meters+=("$(run "meter run at $size" meter --size "$size" "$@")")
    meters+=("$(run "meter run at $size with the limiter's ceiling at -6 dB, FX page" \
        meter --size "$size" --seconds 15 --ceiling -6 --page 4 "$@")")
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$log"

# One row per run: the RESULT fields by name. "alone": grabs showing the moving head and no other
# line; "shown": grabs showing the moving head; "left stale": events followed by a new stale line,
# with the stale lines standing after the last in brackets; "stopped": grabs with 0 / 1 / more
# lines while the transport stands; "restarted": grabs showing the moving head alone after it
# plays again. A failed run has a row that says so.
printf '%s\n' "${results[@]}" | awk '
    function field(name,   i, kv) { for (i = 2; i <= NF; ++i) { split($i, kv, "="); if (kv[1] == name) return kv[2] } return "?" }
    function row(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q) {
        printf "%-9s %-9s %4s | %6s %6s %5s %4s %6s %6s | %6s %6s %-9s | %6s %6s %-9s | %-8s %s\n", a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q
    }
    BEGIN {
        printf "%-24s | %-38s | %-23s | %-23s |\n", "", "while playing", "after 10 tempo changes", "after 6 hides and shows"
        row("view", "size", "bars", "alone", "shown", "none", ">1", "stale", "faint",
            "alone", "shown", "left st.", "alone", "shown", "left st.", "stopped", "restarted")
    }
    /^RESULT view=/ {
        row(field("view"), field("size"), field("bars"),
            field("headAlone") "/" field("grabs"), field("withHead"), field("none"), field("more"), field("stale"), field("faint"),
            field("tempoHeadAlone") "/" field("tempoChanges"), field("tempoWithHead"),
            field("tempoLeavingStale") " (" field("staleAfterTempo") ")",
            field("remapHeadAlone") "/" field("remaps"), field("remapWithHead"),
            field("remapLeavingStale") " (" field("staleAfterRemaps") ")",
            field("stoppedNone") "/" field("stoppedOne") "/" field("stoppedMore"), field("restartedHeadAlone"))
    }
    /^FAILED view=/ {
        printf "%-9s %-9s %4s | FAILED %s\n", field("view"), field("size"), field("bars"), substr($0, index($0, "("))
    }'
printf '%s\n' "${meters[@]}"
echo "whole output: $log"

failed=$(printf '%s\n' "${results[@]}" "${meters[@]}" | grep -c '^FAILED' || true)
if ((failed > 0)); then
    echo "$failed run(s) FAILED"
    exit 1
fi
