// A real window under a (virtual) display: a mouse click from outside the
// program, sent through the X server, bursts a flying balloon.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "platform/engine.h"
#include "scenes/scenes.h"
#include "tests/window_game.h"

namespace skipline {
namespace {

// Once a balloon has flown a second, asks xdotool (on a thread of its own,
// so the game runs on meanwhile) to click at its centre in the window.
struct ClickTheBalloon : platform::ComponentOf<ClickTheBalloon> {
  std::thread* clicker = nullptr;
  void OnFrame() override {
    AwardHolder* h = AwardHolder::instance;
    if (clicker->joinable() || !h || !h->flightTween.IsActive() || h->flight.timeElapse < 0.1f) return;
    auto p = TargetCenter(engine(), "balloon");
    if (!p) return;
    const std::string cmd =
        "xdotool search --sync --onlyvisible --name '^Skipline balloon click$' mousemove --window %1 " +
        std::to_string(int(p->x)) + " " + std::to_string(int(p->y)) + " click 1 >/dev/null 2>&1";
    *clicker = std::thread([cmd] { (void)std::system(cmd.c_str()); });
  }
};

TEST(BoostWindow, AMouseClickOnAFlyingBalloonBurstsIt) {
  if (const std::string why = testing::XInputUnavailable(); !why.empty()) GTEST_SKIP() << why;
  testing::WindowGame game;
  platform::Engine& engine = game.engine;
  engine.LoadScene(kGameScene);
  std::thread clicker;
  platform::SceneObject& watch = engine.CreateObject("ClickTheBalloon");
  watch.AddComponent<ClickTheBalloon>().clicker = &clicker;
  engine.KeepAcrossLoads(watch);
  int caught0 = 0;
  for (int c : BoostBaloonController::caught) caught0 += c;
  const int status = game.Play("Skipline balloon click", 9.0);
  if (clicker.joinable()) clicker.join();
  ASSERT_EQ(status, 0);
  int caught = 0;
  for (int c : BoostBaloonController::caught) caught += c;
  EXPECT_EQ(caught, caught0 + 1) << "the click caught the balloon";
  auto pops = engine.audioRecord().playsByClip.find("Pop");
  ASSERT_NE(pops, engine.audioRecord().playsByClip.end());
  EXPECT_EQ(pops->second, 1u);
  EXPECT_EQ(AwardHolder::instance ? AwardHolder::instance->startingDuration : 0.0f, 15.0f) << "a boost started";
}

}  // namespace
}  // namespace skipline
