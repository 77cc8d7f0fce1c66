#!/usr/bin/env bash
# Builds Hovrel.vst3 in Release, installs it into ~/.vst3 and runs the command-line host on it,
# which prints what a host sees and renders a build into hovrel-build.wav.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=OFF
cmake --build build/release --parallel "$(nproc)" --target Hovrel_VST3 hovrel-host
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Hovrel.vst3"
cp -r build/release/Hovrel_artefacts/Release/VST3/Hovrel.vst3 "$HOME/.vst3/"
# The plug-in writes into the user's Music folder: the tool runs with a throw-away HOME.
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
HOME="$scratch_home" build/release/tools/hovrel-host --plugin "$HOME/.vst3/Hovrel.vst3" --out "$PWD/hovrel-build.wav" "$@"
# The offline render runs the plug-in's code without a host: hovrel-bounce renders the build
# into the scratch Music folder, and the WAV is copied out beside hovrel-build.wav.
cmake --build build/release --parallel "$(nproc)" --target hovrel-bounce
HOME="$scratch_home" build/release/tools/hovrel-bounce --out "$PWD/hovrel-bounce.wav"
