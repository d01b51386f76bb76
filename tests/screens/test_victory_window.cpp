// A real window: a player's mouse click collects the reward and the next
// level starts. Runs only with a display and xdotool (under xvfb-run, say).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "../window_lock.h"

namespace fs = std::filesystem;

namespace {

std::string Capture(const std::string& cmd) {
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

TEST(VictoryWindow, AClickCollectsTheRewardAndTheNextLevelStarts) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run the tests under xvfb-run to include this one)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  skipline::testing::WindowLock display;
  char tmpl[] = "/tmp/skipline-victory-window-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const std::string data = dir.string(), out = (dir / "dump.json").string();
  // Level 1's goal reached but not collected: the screen opens 0.9 s into play.
  const std::string prime = std::string(SKIPLINE_BINARY) + " store set levelProgress int 30 --data-dir " + data;
  ASSERT_EQ(std::system((prime + " > /dev/null").c_str()), 0);
  pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    skipline::testing::ForgiveDriverLeaks();
    execl(SKIPLINE_BINARY, SKIPLINE_BINARY, "--data-dir", data.c_str(), "--size", "540x960", "--seconds", "7",
          "--dump", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = Capture("xdotool search --pid " + std::to_string(game) + " 2>/dev/null | tail -1");
  }
  // "COLLECT 60" sits 252 px above the bottom of a 540 × 960 window. The
  // player clicks it every 0.4 s until the game ends: on a busy machine game
  // time runs behind the clock, and a click before the screen shows (or
  // after the next level has started there) lands on the play field.
  bool clicked = false;
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 75 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ended = waitpid(game, &status, WNOHANG) == game;
    if (!ended && !window.empty() && i >= 3)
      clicked = std::system(("xdotool mousemove --window " + window + " 270 707 click 1 2>/dev/null").c_str()) == 0 ||
                clicked;
  }
  if (!ended) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
  }
  ASSERT_TRUE(ended) << "the game did not end within 30 s";
  ASSERT_FALSE(window.empty()) << "the window never showed";
  ASSERT_TRUE(clicked);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream f(out);
  ASSERT_TRUE(f.good()) << "no dump";
  nlohmann::json d = nlohmann::json::parse(f);
  EXPECT_EQ(d["level"], 2);
  EXPECT_EQ(d["topBar"], "Lv. 2");
  EXPECT_GE(double(d["store"]["totalCoin"]["value"]), 60.0);
  EXPECT_EQ(d["scene"]["loads"], 3) << "loader, level 1, level 2";
  EXPECT_EQ(d["victory"]["shown"], false);
  fs::remove_all(dir);
}

}  // namespace
