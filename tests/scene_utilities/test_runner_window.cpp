// A real window: a mouse drag, as a player makes it, steers the runner.
// Runs only with a display and xdotool (for example under xvfb-run).
#include <gtest/gtest.h>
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

TEST(RunnerWindow, AMouseDragSteersTheRunner) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run the tests under xvfb-run to include this one)";
  if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
  skipline::testing::WindowLock display;  // one game window on the display at a time
  char tmpl[] = "/tmp/skipline-window-XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  const std::string data = dir.string(), out = (dir / "dump.json").string();
  pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    execl(SKIPLINE_BINARY, SKIPLINE_BINARY, "--scene", "runner", "--data-dir", data.c_str(), "--size", "540x960",
          "--seconds", "6", "--dump", out.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Wait for the window, then drag from left of its middle to the right.
  std::string window;
  for (int i = 0; i < 100 && window.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    window = Capture("xdotool search --pid " + std::to_string(game) + " 2>/dev/null | tail -1");
  }
  bool dragged = false;
  if (!window.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // play has started
    std::string script = "xdotool mousemove --window " + window + " 120 500 mousedown 1";
    for (int k = 1; k <= 20; ++k)
      script += " mousemove --window " + window + " " + std::to_string(120 + 15 * k) + " 500 sleep 0.03";
    script += " mouseup 1";
    dragged = std::system(script.c_str()) == 0;
  }
  int status = 0;
  waitpid(game, &status, 0);
  ASSERT_FALSE(window.empty()) << "the game's window never showed";
  ASSERT_TRUE(dragged);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream f(out);
  ASSERT_TRUE(f) << "no dump from the windowed run";
  nlohmann::json d = nlohmann::json::parse(f);
  fs::remove_all(dir);
  EXPECT_EQ(d["scene"]["name"], "Runner");
  EXPECT_GT(d["runner"]["localX"].get<float>(), 2.0f) << d["runner"].dump();
  EXPECT_GT(d["runner"]["marker"].get<float>(), 2.0f);
  EXPECT_GT(d["runner"]["position"][2].get<float>(), 10.0f) << "it ran forward meanwhile";
}

}  // namespace
