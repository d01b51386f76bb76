#!/usr/bin/env bash
# Instructions of one headless game frame, 8 jumpers at the top rope speed,
# counted with callgrind as the difference of two run lengths (start-up and
# exit drop out):
#   1. the real program: build/skipline --headless, 20 s and 40 s at 60 fps,
#      seed 3, on a store primed with 8 jumpers (kinds 0…6, 0) and rope speed
#      level 40;
#   2. skipline_frame_cost, 600 and 1200 counted frames, without boosts;
#   3. the same with all three boosts running.
#   bench/headless_frame_cost.sh [BUILD_DIR]     (default: build)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {  # the total instructions of the command's run
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>&1
  grep '^summary:' "$work/cg.out" | awk '{print $2}'
}
game() {  # seconds of the real program on a freshly primed store
  local data="$work/data"
  rm -rf "$data"
  "$build/skipline" store set upg2Level int 40 --data-dir "$data" >/dev/null
  for i in 0 1 2 3 4 5 6 7; do
    "$build/skipline" store set "slot_$i" int $((i % 7)) --data-dir "$data" >/dev/null
    "$build/skipline" store set "slot_${i}_level" int 1 --data-dir "$data" >/dev/null
  done
  "$build/skipline" store set jumperlistCount int 8 --data-dir "$data" >/dev/null
  count "$build/skipline" --headless --data-dir "$data" --seconds "$1" --seed 3
}
a=$(game 20)
b=$(game 40)
echo "skipline --headless: 20 s $a, 40 s $b; per frame $(( (b - a) / 1200 ))"
a=$(count "$build/bench/skipline_frame_cost" 600)
b=$(count "$build/bench/skipline_frame_cost" 1200)
echo "skipline_frame_cost, no boosts: 600 $a, 1200 $b; per frame $(( (b - a) / 600 ))"
a=$(count "$build/bench/skipline_frame_cost" 600 --boosts)
b=$(count "$build/bench/skipline_frame_cost" 1200 --boosts)
echo "skipline_frame_cost, three boosts: 600 $a, 1200 $b; per frame $(( (b - a) / 600 ))"
