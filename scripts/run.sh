#!/usr/bin/env bash
# Sets up, builds, generates the asset pack (when out of date) and starts the program. Until the game
# is built into zkrun, the program is the demo module bundled as build/zkdemo; it talks through the
# stderr debugger.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/tools/assetgen/assetgen ]; then
    build/tools/assetgen/assetgen game
fi
mkdir -p game
cd game
export ZK_DEBUGGER="${ZK_DEBUGGER-stderr}"
exec ../build/zkdemo "$@"
