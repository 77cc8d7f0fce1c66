#!/usr/bin/env bash
# Regenerates resources/"Melodic - 3-3-2 Octave Hook Rise.trvpreset", the preset file the
# plug-in embeds, from the factory table through the plug-in's own save. Runs with a throw-away
# HOME and checks that a second run writes the same bytes. BUILD_DIR picks the build folder
# (default build/dev); JOBS the compile jobs (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build/dev}
cmake --build "$build" --parallel "${JOBS:-3}" --target hovrel-embedded-preset
target="resources/Melodic - 3-3-2 Octave Hook Rise.trvpreset"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/one" "$scratch/two"
HOME="$scratch/one" "$build/tools/hovrel-embedded-preset" "$scratch/first.trvpreset"
HOME="$scratch/two" "$build/tools/hovrel-embedded-preset" "$scratch/second.trvpreset" >/dev/null
cmp "$scratch/first.trvpreset" "$scratch/second.trvpreset"
cp "$scratch/first.trvpreset" "$target"
echo "Updated $target"
