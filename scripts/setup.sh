#!/usr/bin/env bash
# Installs every Debian 12 package the project needs (build, runtime, tests, benchmarks, asset
# generation). Idempotent: packages already present are left alone. Run as root.
set -euo pipefail

PACKAGES=(
    build-essential cmake pkg-config git
    libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 libglu1-mesa-dev
    libfreeimage-dev
    libopenal-dev libsndfile1-dev libvorbis-dev libxmp-dev libfluidsynth-dev fluid-soundfont-gm
    libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libxkbcommon-dev xkb-data
    libenet-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth binutils xdg-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
