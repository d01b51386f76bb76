#!/usr/bin/env bash
# Builds the browser version: the host build's glyph atlas tool first, then
# the page, the single-file page and the node runner with emscripten.
#
#   frontends/web/build.sh [HOST_BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
#
# Output: WEB_BUILD_DIR/site (the page to serve), WEB_BUILD_DIR/single/skipline.html,
# WEB_BUILD_DIR/node/skipline_node.js, WEB_BUILD_DIR/floor (the benchmark's floor page).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
host=${1:-$root/build}
web=${2:-$root/build-web}
# Debian's emscripten finds its JavaScript tools (acorn …) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${SKIPLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ ! -f "$host/build.ninja" ]; then
  cmake -S "$root" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$host" --target skipline_font_bake -j "$jobs"
emcmake cmake -S "$root/frontends/web" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DSKIPLINE_FONT_BAKE="$host/skipline_font_bake" ${SKIPLINE_WERROR:+-DSKIPLINE_WERROR=ON} >/dev/null
cmake --build "$web" --target skipline_web skipline_single skipline_web_test skipline_single_test skipline_node skipline_floor -j "$jobs"
