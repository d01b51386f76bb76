// A minute in a real window, played as a player plays it: clicks on the shop
// cards, the merge button, the top bar's retry button, development keys, a
// drag and stray clicks, sent by xdotool to the game's window. The recording
// it writes plays back headless to the dump the window wrote at its end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/program.h"
#include "tests/window_lock.h"

namespace skipline::testing {
namespace {

using nlohmann::json;

// The player: waits for the game's window, then clicks at places given as
// fractions of the window's size (the window may come out a little smaller
// than asked on a small display).
constexpr const char* kPlayer = R"sh(#!/bin/bash
set -u
B=$1; D=$2; OUT=$3
# The GL driver is unloaded before the sanitizer's leak check and leaves
# allocations it cannot name: the windowed game goes without the check (the
# playback is checked).
ASAN_OPTIONS=detect_leaks=0 "$B" --seconds 60 --record "$OUT/window.rec" --dump "$OUT/end.json" --data-dir "$D" > "$OUT/game.log" 2>&1 &
pid=$!
WID=$(timeout 60 xdotool search --sync --onlyvisible --pid $pid | head -1)
if [ -z "$WID" ]; then echo "no window" >> "$OUT/game.log"; wait $pid; exit 1; fi
xdotool windowfocus --sync "$WID" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$WID")"
at() { echo "$(( WIDTH * $1 / 1000 )) $(( HEIGHT * $2 / 1000 ))"; }
click() { xdotool mousemove --window "$WID" $(at $1 $2) click 1; sleep "$3"; }
jumper() { click 170 906 0.7; }
merge() { click 500 708 2; }
sleep 2
for i in 1 2 3 4 5; do jumper; done
click 828 906 0.5; click 500 906 0.5        # income, speed
sleep 4; merge
for i in 1 2 3; do jumper; done
xdotool key --window "$WID" t; sleep 3; xdotool key --window "$WID" r
sleep 3; merge
click 915 52 3                               # retry: the level starts again
for i in 1 2 3; do jumper; done
sleep 3; merge
xdotool mousemove --window "$WID" $(at 185 416) mousedown 1 mousemove --window "$WID" $(at 740 520) mouseup 1
for i in $(seq 1 12); do click $(( RANDOM % 1000 )) $(( RANDOM % 1000 )) 0.5; done
wait $pid
echo "exit $?" >> "$OUT/game.log"
)sh";

TEST(ReplayWindow, AMinuteOfClicksInAWindowPlaysBackHeadlessToTheSameState) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
  WindowLock display;  // one game window on the display at a time
  TempDir dir;
  const std::string data = dir / "data";
  ASSERT_EQ(RunProgram("store set totalCoin float 5000 --data-dir " + data).exitCode, 0);
  std::ofstream(dir / "player.sh") << kPlayer;
  const std::string cmd = "timeout 300 bash " + (dir / "player.sh") + " " + SKIPLINE_BINARY + " " + data + " " +
                          dir.path().string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream logFile(dir / "game.log");
  const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ASSERT_NE(log.find("exit 0"), std::string::npos) << log;

  const json recorded = ReadJsonFile(dir / "end.json");
  ASSERT_TRUE(recorded.is_object()) << log;
  EXPECT_GE(recorded["time"].get<double>(), 60.0);
  EXPECT_GT(recorded["store"]["upg1Level"]["value"].get<int>(), 3) << "jumpers were bought";
  EXPECT_GE(recorded["scene"]["loads"].get<int>(), 3) << "the loader, the game and the retry";
  int merged = 0;
  for (const json& j : recorded["roster"]) merged += j["level"].get<int>() > 1 ? 1 : 0;
  EXPECT_GT(merged, 0) << "a merge gave a jumper the levels of its kind";

  const ProgramResult r =
      RunProgram("--replay " + (dir / "window.rec") + " --headless --dump " + (dir / "replayed.json"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json replayed = ReadJsonFile(dir / "replayed.json");
  // The window tells the picture's quality level it drew at; a headless
  // playback draws nothing. Everything of the game itself must be equal.
  json recordedGame = recorded;
  EXPECT_TRUE(recordedGame.contains("quality"));
  recordedGame.erase("quality");
  std::string differ;
  for (const auto& [k, v] : recordedGame.items())
    if (!replayed.contains(k) || replayed[k] != v) differ += k + " ";
  EXPECT_EQ(differ, "");
  EXPECT_EQ(recordedGame, replayed);
}

}  // namespace
}  // namespace skipline::testing
