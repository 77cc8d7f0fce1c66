#!/usr/bin/env bash
# Builds Hovrel.vst3 in Release, installs it into ~/.vst3 and runs the command-line host on it,
# which prints what a host sees and renders one build into build/release/hovrel-build.wav.
# Arguments are passed to the host (a later --out replaces that path), except --preset N|NAME,
# which picks the preset list entry that the offline render loads (an index, 0 Init and 1..138
# the factory presets, or a name; the first factory preset by default). JOBS sets the number of
# parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
host_args=()
bounce_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --preset)
            if [ $# -lt 2 ] || [ -z "$2" ]; then
                echo "build-and-run: --preset needs an index or a preset name" >&2
                exit 2
            fi
            bounce_args+=(--preset "$2")
            shift 2 ;;
        --preset=*)
            if [ -z "${1#--preset=}" ]; then
                echo "build-and-run: --preset needs an index or a preset name" >&2
                exit 2
            fi
            bounce_args+=(--preset "${1#--preset=}")
            shift ;;
        *)
            host_args+=("$1")
            shift ;;
    esac
done
jobs=${JOBS:-$(nproc)}
bash tools/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=OFF
cmake --build build/release --parallel "$jobs" --target Hovrel_VST3 hovrel-host
bundle="$HOME/.vst3/Hovrel.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$bundle"
cp -r build/release/Hovrel_artefacts/Release/VST3/Hovrel.vst3 "$bundle"
echo "Installed $bundle"
# The plug-in writes into the user's Music folder: the tool runs with a throw-away HOME.
scratch_home=$(mktemp -d)
trap 'rm -rf "$scratch_home"' EXIT
HOME="$scratch_home" build/release/tools/hovrel-host --plugin "$bundle" \
    --out "$PWD/build/release/hovrel-build.wav" ${host_args[@]+"${host_args[@]}"}
# The offline render runs the plug-in's code without a host: hovrel-bounce renders the build
# into the scratch Music folder, and the WAV is copied out beside hovrel-build.wav.
cmake --build build/release --parallel "$jobs" --target hovrel-bounce
HOME="$scratch_home" build/release/tools/hovrel-bounce --out "$PWD/build/release/hovrel-bounce.wav" \
    ${bounce_args[@]+"${bounce_args[@]}"}
