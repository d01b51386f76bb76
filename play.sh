#!/usr/bin/env bash
# Sets up, builds and starts Skipline. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target skipline
exec build/skipline "$@"
