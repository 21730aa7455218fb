#!/usr/bin/env bash
# Sets up, builds, generates the asset pack (when out of date) into gamedata/ and starts the game there:
# gamedata/ is the game's working folder, holding its pictures, sounds, music and saved files. Arguments
# reach the game. Without a sound device the game runs silently.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target vantorra3 assetgen
build/tools/assetgen/assetgen gamedata
cd gamedata
exec ../build/src/vantorra3 "$@"
