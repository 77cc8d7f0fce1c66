#!/usr/bin/env bash
# Installs the Debian packages that building and testing Hovrel need (run as root).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config ccache \
    juce-modules-source \
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev \
    libfreetype-dev libfontconfig-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev \
    libasound2-dev libgl-dev \
    fonts-play fonts-lato \
    libgtest-dev libbenchmark-dev \
    xvfb xauth
