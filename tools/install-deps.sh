#!/usr/bin/env bash
# Installs the Debian packages that building and testing Hovrel need. Packages already installed
# are left alone: when nothing is missing this needs neither root nor the network. Installing
# needs root (or sudo) and waits for another package manager that holds the lock.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache patch
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libasound2-dev libgl-dev libxtst-dev libxdamage-dev
    fonts-play fonts-lato
    libgtest-dev libbenchmark-dev
    xvfb xauth
)

# One query for all: a package dpkg has never heard of is simply absent from the answer.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null | awk '$2 == "installed" { print $1 }' || true)
missing=()
for package in "${packages[@]}"; do
    grep -qxF "$package" <<< "$installed" || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo > /dev/null; then
        echo "install-deps: these packages are missing; run this script as root to install them." >&2
        exit 1
    fi
    as_root=(sudo)
fi

# Seconds to wait for another package manager (an unattended upgrade, another install).
lock_wait=${HOVREL_APT_LOCK_WAIT:-600}
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_wait")

# apt-get update takes the package lists' lock without waiting for it: while another process
# holds that lock, try again; any other failure (no network, a broken source) ends here.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
waited=0
until "${apt[@]}" update 2> "$errors"; do
    cat "$errors" >&2
    if ! grep -q 'Could not get lock' "$errors" || ((waited >= lock_wait)); then
        echo "install-deps: apt-get update failed." >&2
        exit 1
    fi
    echo "install-deps: the package lists are locked by another process; trying again in 10 s." >&2
    sleep 10
    waited=$((waited + 10))
done
cat "$errors" >&2
"${apt[@]}" install -y --no-install-recommends "${missing[@]}"
