// A real window under a (virtual) display: a player's mouse click, sent
// through the X server, collects the reward and the next level starts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/game_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "scenes/scenes.h"
#include "screens/victory_panel.h"
#include "tests/window_game.h"

namespace skipline {
namespace {

// While the victory screen takes a press, asks xdotool (on a thread of its
// own, so the game runs on meanwhile) to click the plain collect in the
// window; a click that did not land (the window not shown yet) is sent
// again. Once the next level has run a moment, the game quits.
struct ClickTheCollect : platform::ComponentOf<ClickTheCollect> {
  std::thread* clicker = nullptr;
  std::atomic<bool>* clicking = nullptr;
  int clicks = 0;
  int levelTwoFrames = 0;
  void OnFrame() override {
    VictoryPanel* v = VictoryPanel::instance;
    if (engine().SceneLoadCount() >= 3 && ++levelTwoFrames > 30) engine().RequestQuit();
    if (!v || !v->Shown() || v->Paying() || clicking->load()) return;
    auto p = TargetCenter(engine(), "collect");
    if (!p) return;
    if (clicker->joinable()) clicker->join();
    const std::string cmd =
        "xdotool search --sync --onlyvisible --name '^Skipline victory click$' mousemove --window %1 " +
        std::to_string(int(p->x)) + " " + std::to_string(int(p->y)) + " click 1 >/dev/null 2>&1";
    clicking->store(true);
    ++clicks;
    std::atomic<bool>* flag = clicking;
    *clicker = std::thread([cmd, flag] {
      (void)std::system(cmd.c_str());
      // A click takes a frame or two to arrive: the next try waits a little.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      flag->store(false);
    });
  }
};

TEST(VictoryWindow, AClickCollectsTheRewardAndTheNextLevelStarts) {
  if (const std::string why = testing::XInputUnavailable(); !why.empty()) GTEST_SKIP() << why;
  testing::WindowGame game;
  platform::Engine& engine = game.engine;
  // Level 1's goal reached but not collected: the screen opens 0.9 s into play.
  engine.store().SetInt(kLevelProgressKey.name, 30);
  engine.LoadScene(kLoaderScene);
  std::thread clicker;
  std::atomic<bool> clicking{false};
  platform::SceneObject& watch = engine.CreateObject("ClickTheCollect");
  auto& click = watch.AddComponent<ClickTheCollect>();
  click.clicker = &clicker;
  click.clicking = &clicking;
  engine.KeepAcrossLoads(watch);
  const double paidBefore = Jumper::coinsPaid;
  // The game quits itself once level 2 has run a moment.
  const int status = game.Play("Skipline victory click", 20.0);
  if (clicker.joinable()) clicker.join();
  ASSERT_EQ(status, 0);
  EXPECT_GE(click.clicks, 1);
  EXPECT_EQ(engine.SceneLoadCount(), 3) << "loader, level 1, level 2";
  EXPECT_EQ(GameManager::Level(), 2);
  EXPECT_EQ(engine.store().GetInt(kLevelProgressKey.name), 0);
  EXPECT_NEAR(double(GameManager::TotalCoin()) - (Jumper::coinsPaid - paidBefore), 60.0, 0.01)
      << "one plain collect of level 1";
  platform::SceneObject* topBar = engine.FindObject("TopBar");
  ASSERT_TRUE(topBar && topBar->Child(2));
  EXPECT_EQ(topBar->Child(2)->GetComponent<platform::Text>()->text, "Lv. 2");
  ASSERT_TRUE(VictoryPanel::instance);
  EXPECT_FALSE(VictoryPanel::instance->Shown());
}

}  // namespace
}  // namespace skipline
