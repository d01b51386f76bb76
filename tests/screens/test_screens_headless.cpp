// The screens through the real program: headless runs with scripts and
// dumps, as a check from outside reads them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/program.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ScreensHeadless : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/skipline-screens-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Run(const std::string& args, int* exitCode = nullptr) {
    const skipline::testing::ProgramResult r = skipline::testing::RunProgram(args + " --data-dir " + dir.string());
    if (exitCode) *exitCode = r.exitCode;
    return r.output;
  }
  // Runs the script for `seconds`; every "dump NAME" of it writes dir/NAME.json.
  void Play(const std::string& script, double seconds) {
    std::ofstream(dir / "script.txt") << script;
    int code = -1;
    std::string out =
        Run("--headless --seed 3 --seconds " + std::to_string(seconds) + " --script " + (dir / "script.txt").string(),
            &code);
    ASSERT_EQ(code, 0) << out;
  }
  std::string Dump(const std::string& name) const { return (dir / (name + ".json")).string(); }
  json Read(const std::string& name) const {
    std::ifstream f(Dump(name));
    return json::parse(f);
  }
  fs::path dir;
};

// Level 1 played to its goal: the screen 0.9 s after the 30th pass, one paid
// collect of 60 with 30 coin images, level 2 after the reload, paying 70.
TEST_F(ScreensHeadless, AFreshGameWinsItsFirstLevelAndStartsTheSecond) {
  std::ostringstream s;
  // Dumps and presses one frame apart at least: a dump at t follows the
  // first frame at or after t, a press goes before it.
  const int steps = 599;  // 50 s to 79.95 s, every 1/20 s
  for (int i = 0; i <= steps; ++i) s << 50.0 + i / 20.0 << " dump " << Dump("t" + std::to_string(i)) << "\n";
  s << "80.0 press collect\n80.05 dump " << Dump("paid") << "\n";
  s << "80.1 press collect\n80.2 press collect.bonus\n80.3 dump " << Dump("again") << "\n";
  s << "82.1 dump " << Dump("next") << "\n82.2 key V\n83.3 dump " << Dump("nextVictory") << "\n";
  Play(s.str(), 84.0);

  double reached = -1, shown = -1;
  for (int i = 0; i <= steps; ++i) {
    json d = Read("t" + std::to_string(i));
    if (reached < 0 && d["levelGoal"]["passes"] == 30) reached = d["time"];
    if (shown < 0 && d["victory"]["shown"] == true) shown = d["time"];
    if (reached < 0) {
      EXPECT_EQ(d["victory"]["shown"], false) << "shown before the goal at " << d["time"];
    }
  }
  ASSERT_GT(reached, 0) << "the goal is reached within 80 s";
  ASSERT_GT(shown, 0);
  EXPECT_EQ(Read("t0")["levelGoal"]["goal"], 30);
  // Dumps every 0.05 s: the screen shows 0.9 s after the pass, give or take a step.
  EXPECT_NEAR(shown - reached, 0.9, 0.051);
  json before = Read("t" + std::to_string(steps));
  EXPECT_EQ(before["victory"]["collectText"], "COLLECT 60");
  EXPECT_EQ(before["victory"]["interactable"], true);
  EXPECT_EQ(before["levelGoal"]["passes"], 30);

  json paid = Read("paid");
  const double jumpers = double(paid["payments"]["paid"]) - double(before["payments"]["paid"]);
  const double gain = double(paid["store"]["totalCoin"]["value"]) - double(before["store"]["totalCoin"]["value"]);
  EXPECT_NEAR(gain - jumpers, 60.0, 0.01);
  EXPECT_EQ(paid["coinImages"], 30);
  EXPECT_EQ(paid["level"], 2);
  EXPECT_EQ(paid["store"]["levelProgress"]["value"], 0);
  EXPECT_EQ(paid["victory"]["interactable"], false);

  json again = Read("again");
  const double jumpers2 = double(again["payments"]["paid"]) - double(paid["payments"]["paid"]);
  EXPECT_NEAR(double(again["store"]["totalCoin"]["value"]) - double(paid["store"]["totalCoin"]["value"]), jumpers2,
              0.01)
      << "a second press pays nothing";

  json next = Read("next");
  EXPECT_EQ(next["scene"]["loads"], int(paid["scene"]["loads"]) + 1);
  EXPECT_EQ(next["scene"]["index"], 1);
  EXPECT_EQ(next["topBar"], "Lv. 2");
  EXPECT_EQ(next["levelGoal"]["goal"], 40);
  EXPECT_EQ(next["victory"]["shown"], false);
  EXPECT_EQ(Read("nextVictory")["victory"]["collectText"], "COLLECT 70");
}

// The multiplied collect: pressed at once it pays the x2 its button shows;
// pressed with the needle on x3 it pays 180 and the needle stops.
TEST_F(ScreensHeadless, TheMultipliedCollectPaysWhatTheButtonShows) {
  struct Case {
    double press;  // seconds after V at 1.0 (the screen opens at 1.9 and takes taps from 2.4)
    int multiplier;
  };
  for (Case c : {Case{1.5, 4}, Case{2.65, 3}, Case{2.9, 2}}) {
    SCOPED_TRACE(c.multiplier);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream s;
    const double press = 1.0 + c.press;
    s << "1.0 key V\n" << press - 0.03 << " dump " << Dump("before") << "\n";
    s << press << " press collect.bonus\n" << press + 0.02 << " dump " << Dump("paid") << "\n";
    s << press + 0.5 << " dump " << Dump("later") << "\n";
    Play(s.str(), press + 0.6);
    json before = Read("before"), paid = Read("paid");
    ASSERT_EQ(before["victory"]["shown"], true);
    EXPECT_EQ(before["victory"]["state"], c.multiplier);
    EXPECT_EQ(before["victory"]["multiplyCoin"], 60 * c.multiplier);
    EXPECT_EQ(before["victory"]["bonusText"], std::to_string(60 * c.multiplier));
    const double jumpers = double(paid["payments"]["paid"]) - double(before["payments"]["paid"]);
    const double gain = double(paid["store"]["totalCoin"]["value"]) -
                        (before["store"].contains("totalCoin") ? double(before["store"]["totalCoin"]["value"]) : 0.0);
    EXPECT_NEAR(gain - jumpers, 60.0 * c.multiplier, 0.01);
    EXPECT_EQ(paid["coinImages"], 50);
    EXPECT_EQ(Read("later")["victory"]["state"], c.multiplier) << "the needle stopped";
  }
}

TEST_F(ScreensHeadless, KeyLFailsAndTheReplayPlaysTheSameLevel) {
  ASSERT_EQ(system((std::string(SKIPLINE_BINARY) + " store set level int 4 --data-dir " + dir.string()).c_str()), 0);
  std::ostringstream s;
  s << "1.0 key L\n1.5 dump " << Dump("failed") << "\n2.05 dump " << Dump("shown") << "\n";
  s << "2.2 press lose.replay\n2.25 dump " << Dump("pressed") << "\n3.1 dump " << Dump("waiting") << "\n";
  s << "3.3 dump " << Dump("replayed") << "\n";
  Play(s.str(), 3.4);
  json failed = Read("failed");
  EXPECT_EQ(failed["gamestate"], "Failed");
  EXPECT_NE(std::find(failed["log"].begin(), failed["log"].end(), "FAILED"), failed["log"].end());
  EXPECT_EQ(failed["lose"]["shown"], false);
  EXPECT_EQ(Read("shown")["lose"]["shown"], true);
  EXPECT_EQ(Read("shown")["rope"]["zRotation"], failed["rope"]["zRotation"]) << "the rope is still";
  EXPECT_EQ(Read("pressed")["lose"]["interactable"], false);
  EXPECT_EQ(Read("waiting")["scene"]["loads"], failed["scene"]["loads"]);
  json replayed = Read("replayed");
  EXPECT_EQ(replayed["scene"]["loads"], int(failed["scene"]["loads"]) + 1);
  EXPECT_EQ(replayed["topBar"], "Lv. 4");
  EXPECT_EQ(replayed["level"], 4);
  EXPECT_EQ(replayed["lose"]["shown"], false);
}

// A stored 5 is told, shows off (only 1 is on), and the next flip stores 1;
// opening and closing stores nothing; the version is what
// --version prints.
TEST_F(ScreensHeadless, SettingsShowTheStoreAndTheVersion) {
  ASSERT_EQ(system((std::string(SKIPLINE_BINARY) + " store set soundLevel int 5 --data-dir " + dir.string()).c_str()),
            0);
  std::ostringstream s;
  s << "1.0 dump " << Dump("start") << "\n1.1 press settings\n1.15 dump " << Dump("open") << "\n";
  s << "1.2 press settings.exit\n1.3 press settings\n1.35 press settings.exit\n1.4 dump " << Dump("closed") << "\n";
  s << "1.5 press settings\n1.6 press settings.sound\n1.7 press settings.vibration\n1.75 dump " << Dump("flipped")
    << "\n";
  Play(s.str(), 1.8);
  json start = Read("start");
  EXPECT_EQ(start["settings"]["sound"], "off");
  EXPECT_EQ(start["settings"]["vibration"], "on");
  EXPECT_EQ(start["store"]["soundLevel"]["value"], 5) << "the player's value stays until a flip";
  EXPECT_EQ(start["settings"]["open"], false);
  EXPECT_EQ(Read("open")["settings"]["open"], true);
  json closed = Read("closed");
  EXPECT_EQ(closed["settings"]["open"], false);
  EXPECT_EQ(closed["store"]["soundLevel"], start["store"]["soundLevel"]);
  EXPECT_EQ(closed["store"]["vibration"], start["store"]["vibration"]);
  json flipped = Read("flipped");
  EXPECT_EQ(flipped["store"]["soundLevel"]["value"], 1);
  EXPECT_EQ(flipped["store"]["vibration"]["value"], 0);
  EXPECT_EQ(flipped["settings"]["sound"], "on");
  EXPECT_EQ(flipped["settings"]["vibration"], "off");

  int code = -1;
  std::string version = Run("--version", &code);
  ASSERT_EQ(code, 0);
  while (!version.empty() && (version.back() == '\n' || version.back() == ' ')) version.pop_back();
  EXPECT_EQ(start["settings"]["version"], "v" + version);
}

// R in the rope game hides the ghost rope and reloads nothing.
TEST_F(ScreensHeadless, KeyRInTheRopeGameReloadsNothing) {
  std::ostringstream s;
  s << "1.0 key T\n1.5 dump " << Dump("ghost") << "\n2.0 key R\n2.5 dump " << Dump("after") << "\n";
  Play(s.str(), 2.6);
  EXPECT_EQ(Read("after")["scene"]["loads"], Read("ghost")["scene"]["loads"]);
  EXPECT_EQ(Read("after")["scene"]["index"], 1);
}

// In the runner scene R is free: it starts the run again.
TEST_F(ScreensHeadless, KeyRInTheRunnerStartsTheRunAgain) {
  std::ostringstream s;
  s << "1.0 dump " << Dump("running") << "\n1.5 key R\n1.55 dump " << Dump("reloaded") << "\n";
  std::ofstream(dir / "script.txt") << s.str();
  int code = -1;
  std::string out = Run("--headless --scene runner --seconds 1.6 --script " + (dir / "script.txt").string(), &code);
  ASSERT_EQ(code, 0) << out;
  json running = Read("running"), reloaded = Read("reloaded");
  EXPECT_EQ(running["scene"]["name"], "Runner");
  EXPECT_EQ(reloaded["scene"]["index"], running["scene"]["index"]);
  EXPECT_EQ(reloaded["scene"]["loads"], int(running["scene"]["loads"]) + 1);
  EXPECT_LT(double(reloaded["runner"]["position"][2]), double(running["runner"]["position"][2]))
      << "the runner stands at the start again";
}

}  // namespace
