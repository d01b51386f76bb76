#!/usr/bin/env bash
# Sets up, builds and starts Skipline. Extra arguments go to the game.
#
#   ./play.sh --web [--port N] [--seconds T]   builds the browser version and
#       serves it on 127.0.0.1 (any free port unless --port; --seconds stops
#       the server after that long); open the printed address in a browser.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
if [ "${1:-}" = "--web" ]; then
  shift
  frontends/web/build.sh build build-web
  exec node frontends/web/serve.js build-web/site "$@"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target skipline
exec build/skipline "$@"
