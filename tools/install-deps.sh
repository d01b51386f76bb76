#!/usr/bin/env bash
# Installs the Debian 12 packages Skipline builds with, if any are missing.
# As root it runs apt-get itself; otherwise through sudo, after printing the line.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config git clang-format
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libglfw3-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libopenal-dev libstb-dev zlib1g-dev fonts-dejavu-core
  # a virtual display and a mouse from outside the program for the window tests
  xvfb xauth xdotool
  # the browser build and its tests: emscripten, chromium (never a browser
  # fetched by a test tool), brotli for the size benchmark
  emscripten chromium brotli
  # the page's script made small at build time
  node-terser
)
# node and npm run emscripten, the browser tests and their one npm package;
# a machine that has them from elsewhere keeps its own.
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  echo "skipline: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "skipline: missing packages; running: sudo ${cmd[*]}"
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
fi
