#!/usr/bin/env bash
# Renders the reference audio that tests/host/RenderEquivalenceTest.cpp compares the module with:
# the plug-in as it stood at COMMIT (one from before the effect chain was reworked for speed, such as
# the main branch it was last merged from), built with this tree's render tool, into tests/host/data/.
#   tools/capture-reference.sh COMMIT
set -euo pipefail
cd "$(dirname "$0")/.."
commit=${1:?usage: tools/capture-reference.sh COMMIT}
root=$PWD
work=build/reference-src
data=tests/host/data

rm -rf "$work"
mkdir -p "$work"
git archive HEAD | tar -x -C "$work"
# The plug-in's own sources from COMMIT; the tools, tests and build files of this tree.
rm -rf "$work/engine" "$work/processor" "$work/content" "$work/editor" "$work/resources"
git archive "$commit" engine processor content editor resources | tar -x -C "$work"

cd "$work"
cmake -S . -B build/dev -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOVREL_BUILD_TESTS=OFF > /dev/null
cmake --build build/dev --parallel "${JOBS:-$(nproc)}" --target hovrel-render-load hovrel-heaviest-state > /dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"
build/dev/tools/hovrel-heaviest-state "$root/$data/heaviest-build.state"
build/dev/tools/hovrel-render-load 14 --state "$root/$data/default-build.state" \
    --out "$root/$data/default-build-reference.flac"
build/dev/tools/hovrel-render-load 6 --state "$root/$data/heaviest-build.state" \
    --out "$root/$data/heaviest-build-reference.flac"
