#!/usr/bin/env bash
# A 1080x1920 screenshot process against its floor: the two run in turn
# (so a busy machine weighs on both alike), each run's wall time is taken,
# and the medians and their ratio are printed.
#   bench/screenshot_cost.sh [BUILD_DIR] [RUNS]     (defaults: build, 9)
set -euo pipefail
build=${1:-build}
runs=${2:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s%N; }
shots=() floors=()
for ((i = 0; i < runs; i++)); do
  t0=$(now)
  "$build/bench/skipline_egl_floor" 1080x1920 >/dev/null
  t1=$(now)
  rm -rf "$work/data"
  "$build/skipline" --screenshot "$work/shot.png" --seconds 5 --seed 3 --size 1080x1920 --data-dir "$work/data" >/dev/null
  t2=$(now)
  floors+=($(( (t1 - t0) / 1000000 )))
  shots+=($(( (t2 - t1) / 1000000 )))
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }
f=$(median "${floors[@]}")
s=$(median "${shots[@]}")
echo "floor ${f} ms, screenshot ${s} ms (medians of ${runs}); screenshot / floor = $(awk "BEGIN{printf \"%.2f\", $s / $f}")"
