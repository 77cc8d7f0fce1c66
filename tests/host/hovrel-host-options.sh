#!/usr/bin/env bash
# Runs the command-line host as a user would: refused option values end it with status 2 and
# a message before anything loads; out-of-range values are clamped and said so; without --bars
# it renders one whole build.
#   hovrel-host-options.sh PATH-TO-hovrel-host
set -uo pipefail
host=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" TMPDIR="$scratch"
mkdir -p "$HOME"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() { "$host" "$@" > "$scratch/out" 2> "$scratch/err"; }

# Option and value; the value may be empty.
refused=(
    "--bpm nan"   "--bpm inf"    "--bpm -inf"  "--bpm 1e999" "--bpm 12abc" "--bpm "
    "--rate nan"  "--rate -nan"  "--rate inf"  "--rate fast"
    "--bars nan"  "--bars 2.5"   "--bars abc"
    "--block nan" "--block 12x"
)
for case in "${refused[@]}"; do
    read -r option value <<< "$case"
    run "$option" "$value"
    status=$?
    [[ $status -eq 2 ]] || fail "$case: exit status $status, expected 2"
    grep -q -- "$option needs a" "$scratch/err" || fail "$case: no message naming $option: $(cat "$scratch/err")"
    ! grep -q Rendered "$scratch/out" || fail "$case: rendered anyway"
done

run --bpm
[[ $? -eq 2 ]] || fail "an option without its value is not refused with status 2"

# Clamped values are reported and used.
run --bpm 5 --bars 0 --rate 8000 --block 99999 --out "$scratch/clamped.wav"
status=$?
[[ $status -eq 0 ]] || fail "clamped values: exit status $status: $(cat "$scratch/err")"
for note in "--bpm 5 is outside 20..999, using 20" "--bars 0 is outside 1..64, using 1" \
            "--rate 8000 is outside 22050..192000, using 22050" "--block 99999 is outside 1..4096, using 4096"; do
    grep -qF -- "$note" "$scratch/err" || fail "no note \"$note\": $(cat "$scratch/err")"
done
grep -q "Rendered:    1 bar at 20 BPM, 22050 Hz" "$scratch/out" || fail "clamped render: $(cat "$scratch/out")"
[[ -s "$scratch/clamped.wav" ]] || fail "clamped render wrote no WAV"

# The default render is one whole build at the default Length, into the temporary folder.
run
status=$?
[[ $status -eq 0 ]] || fail "default render: exit status $status: $(cat "$scratch/err")"
grep -q "Rendered:    8 bars at 126 BPM" "$scratch/out" || fail "default render: $(cat "$scratch/out")"
[[ ! -s "$scratch/err" ]] || fail "default render complained: $(cat "$scratch/err")"
[[ -s "$scratch/hovrel-build.wav" ]] || fail "default render wrote no $scratch/hovrel-build.wav"

[[ $failures -eq 0 ]] && echo "hovrel-host options: all cases pass"
exit $((failures > 0))
