#!/bin/sh
# The game's feel in pictures: the moments a player should see clearly, taken
# by the real program (offscreen, --screenshot) from scripted runs, each on a
# fresh data folder primed with `skipline store set`.
#
#   tools/feel_shots.sh BUILD_DIR OUT_DIR
#
# writes OUT_DIR/WxH/NAME.png for 540x960 and 1080x1920 (and the full row at
# 390x844 as well):
#   merge_1_way, merge_2_meeting, merge_3_pop   three jumpers of a kind merge:
#                                               on their way, where they meet,
#                                               the pop of the one that takes them
#   victory_confetti                            the victory screen as it opens
#   card_shake                                  a closed shop card, mid-shake
#   hint_balloon, hint_card                     the newcomer's hand at its targets
#   pass_ghost_income                           a pass of the rope with the income
#                                               boost caught and the ghost rope shown
#                                               (development key T: a boost caught
#                                               holds the next balloon back longer
#                                               than a boost lasts, so two never run
#                                               together)
#   switches_off                                the settings with both switches off
#   row_of_8                                    a full row
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
BIN=$1/skipline
OUT=$2
if [ ! -x "$BIN" ]; then
  echo "$0: no program at $BIN (build it first)" >&2
  exit 1
fi
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

# shot NAME SIZE SECONDS SEED STORE SCRIPT: a run of SECONDS game seconds at
# SIZE; STORE is "KEY TYPE VALUE" lines for `store set`, SCRIPT the run's
# script, where "@NAME" in a shot line stands for the picture's file.
shot() {
  name=$1 size=$2 seconds=$3 seed=$4 store=$5 script=$6
  data=$WORK/$name-$size
  rm -rf "$data"
  mkdir -p "$data" "$OUT/$size"
  printf '%s\n' "$store" | while read -r key type value; do
    [ -n "$key" ] || continue
    "$BIN" store set "$key" "$type" "$value" --data-dir "$data" >/dev/null
  done
  printf '%s\n' "$script" | sed "s|@\([a-z0-9_]*\)|$OUT/$size/\1.png|g" >"$data/script.txt"
  "$BIN" --screenshot "$data/end.png" --seconds "$seconds" --size "$size" --seed "$seed" \
    --script "$data/script.txt" --data-dir "$data"
}

# A row of the given kinds (store lines).
row() {
  i=0
  for kind in "$@"; do
    echo "slot_$i int $kind"
    i=$((i + 1))
  done
  echo "jumperlistCount int $i"
}

# Seed 3's first balloon carries the income boost.
INCOME_SEED=3

for size in 540x960 1080x1920; do
  shot merge "$size" 2.0 1 "$(row 0 1 0 0)" "1.0 press merge
1.15 shot @merge_1_way
1.65 shot @merge_2_meeting
1.75 shot @merge_3_pop"
  shot victory "$size" 2.0 1 "" "0.5 key V
1.8 shot @victory_confetti"
  shot card "$size" 1.5 1 "" "1.0 press upgrade.jumper
1.1 shot @card_shake"
  shot hint_balloon "$size" 5.0 1 "" "4.5 shot @hint_balloon"
  shot hint_card "$size" 1.5 1 "hintBalloonDone int 1
totalCoin float 5" "1.2 shot @hint_card"
  shot pass "$size" 8.0 "$INCOME_SEED" "$(row 0 1 2 3)
hintCardDone int 1" "3.5 press balloon
4.0 key T
7.65 shot @pass_ghost_income"
  shot switches "$size" 1.0 1 "" "0.4 press settings
0.5 press settings.sound
0.6 press settings.vibration
0.8 shot @switches_off"
done
for size in 540x960 1080x1920 390x844; do
  shot row "$size" 2.0 1 "$(row 0 1 2 3 4 5 6 1)" "1.8 shot @row_of_8"
done
echo "feel_shots: pictures in $OUT"
