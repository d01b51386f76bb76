// A real window under a (virtual) display: a mouse drag from outside the
// program, sent through the X server, steers the runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/level_manager.h"
#include "platform/engine.h"
#include "scene_utilities/move_horizontal.h"
#include "scene_utilities/player.h"
#include "scenes/scenes.h"
#include "tests/window_game.h"

namespace skipline {
namespace {

// Once play runs, asks xdotool (on a thread of its own, so the game runs on
// meanwhile) to press left of the middle and drag to the right.
struct DragTheRunner : platform::ComponentOf<DragTheRunner> {
  std::thread* dragger = nullptr;
  void OnFrame() override {
    if (dragger->joinable() || LevelManager::gamestate != GameState::Normal) return;
    std::string cmd =
        "xdotool search --sync --onlyvisible --name '^Skipline runner drag$' mousemove --window %1 120 500 "
        "mousedown 1";
    for (int k = 1; k <= 20; ++k) cmd += " mousemove --window %1 " + std::to_string(120 + 15 * k) + " 500 sleep 0.03";
    cmd += " mouseup 1 >/dev/null 2>&1";
    *dragger = std::thread([cmd] { (void)std::system(cmd.c_str()); });
  }
};

TEST(RunnerWindow, AMouseDragSteersTheRunner) {
  if (const std::string why = testing::XInputUnavailable(); !why.empty()) GTEST_SKIP() << why;
  testing::WindowGame game(kRunnerScene);
  platform::Engine& engine = game.engine;
  engine.LoadScene(kRunnerScene);
  std::thread dragger;
  engine.CreateObject("DragTheRunner").AddComponent<DragTheRunner>().dragger = &dragger;
  const int status = game.Play("Skipline runner drag", 4.0);
  if (dragger.joinable()) dragger.join();
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(Player::instance);
  EXPECT_GT(Player::instance->object().localPosition.x, 2.0f) << "the drag to the right steered it right";
  std::vector<MoveHorizontal*> marker;
  engine.Collect(marker);
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_GT(marker[0]->object().localPosition.x, 2.0f);
  EXPECT_GT(Player::instance->object().Position().z, 10.0f) << "it ran forward meanwhile";
}

}  // namespace
}  // namespace skipline
