#!/usr/bin/env bash
# Runs the offline render tool as a user would: --preset picks a list entry by index or name,
# and a value that names no entry ends it with status 2 and a message, writing nothing.
#   hovrel-bounce-options.sh PATH-TO-hovrel-bounce
set -uo pipefail
bounce=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" TMPDIR="$scratch"
mkdir -p "$HOME"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for value in 139 999999999999 -1 "" "No Such Preset" "Melodic - "; do
    "$bounce" --preset "$value" --out "$scratch/refused.wav" > "$scratch/out" 2> "$scratch/err"
    status=$?
    [[ $status -eq 2 ]] || fail "--preset '$value': exit status $status, expected 2"
    grep -q "no preset" "$scratch/err" || fail "--preset '$value': no message: $(cat "$scratch/err")"
    [[ ! -e "$scratch/refused.wav" ]] || fail "--preset '$value': wrote a file anyway"
done

"$bounce" --preset > /dev/null 2>&1
[[ $? -eq 2 ]] || fail "--preset without its value is not refused with status 2"

# By index, by name and by "Category - Name": the same entry each time.
for value in 117 "3-3-2 Octave Hook Rise" "Melodic - 3-3-2 Octave Hook Rise"; do
    "$bounce" --preset "$value" --bpm 140 --out "$scratch/picked.wav" > "$scratch/out" 2> "$scratch/err"
    status=$?
    [[ $status -eq 0 ]] || fail "--preset '$value': exit status $status: $(cat "$scratch/err")"
    grep -q "Preset:  117: Melodic - 3-3-2 Octave Hook Rise" "$scratch/out" || fail "--preset '$value': $(cat "$scratch/out")"
    grep -q "3-3-2 Octave Hook Rise - 140.0 BPM - 8 bar" "$scratch/out" || fail "--preset '$value': bounce name: $(cat "$scratch/out")"
    [[ -s "$scratch/picked.wav" ]] || fail "--preset '$value': no WAV copied out"
    rm -f "$scratch/picked.wav"
done

[[ $failures -eq 0 ]] && echo "all hovrel-bounce option cases passed"
exit $((failures > 0))
