#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: once optimised, once under
# AddressSanitizer and UndefinedBehaviorSanitizer. The benchmarks are built
# (not run) so that they keep compiling.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
# The C++ files follow .clang-format (tools/format.sh applies it).
tools/format.sh --check
jobs=${SKIPLINE_JOBS:-$(nproc 2>/dev/null || echo 2)}  # SKIPLINE_JOBS=N: at most N at once
# A virtual display lets the real-window test run too (it skips itself without one).
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then display=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi

# Tests that open a real window (suites named *Window) run one at a time: two
# windows on one virtual display take the focus from each other, and an
# unfocused game pauses. A test that hangs fails after 15 minutes.
suite() {
  (cd "$1" && "${display[@]}" ctest --output-on-failure --timeout 900 -j "$jobs" -E 'Window\.' &&
    "${display[@]}" ctest --output-on-failure --timeout 900 -R 'Window\.')
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKIPLINE_TESTS=ON -DSKIPLINE_BENCH=ON -DSKIPLINE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
suite build

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKIPLINE_SANITIZE=ON \
  -DSKIPLINE_TESTS=ON -DSKIPLINE_BENCH=OFF -DSKIPLINE_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 suite build-sanitize

# The browser build (emscripten): its runner under node must dump what the
# desktop dumps, and the page is played in chromium (frontends/web/tests).
SKIPLINE_JOBS="$jobs" SKIPLINE_WERROR=1 frontends/web/build.sh build build-web
frontends/web/tests/run.sh build build-web
