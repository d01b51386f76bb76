#pragma once
// A running game with a hand on its screens: presses of named targets
// through the real hit test, and the screens' objects.
#include <optional>
#include <string>

#include "../game_fixture.h"
#include "economy/cash_panel.h"
#include "platform/animation.h"
#include "rope/jumper.h"
#include "screens/bonus.h"
#include "screens/level_goal.h"
#include "screens/lose_panel.h"
#include "screens/settings_panel.h"
#include "screens/victory_panel.h"

namespace skipline::testing {

class ScreensTest : public GameTest {
 protected:
  // A tap at the target's centre in the next frame; false when it is not on screen.
  bool Press(const char* target) {
    std::optional<platform::Vec2> p = TargetCenter(engine, target);
    if (!p) return false;
    engine.input().Tap(*p);
    Frames(1);
    return true;
  }
  bool OnScreen(const char* target) { return TargetCenter(engine, target).has_value(); }
  VictoryPanel& victory() { return *VictoryPanel::instance; }
  // Coins stored minus what the jumpers paid meanwhile: what anything else added.
  double NonJumperCoins() const { return double(GameManager::TotalCoin()) - Jumper::coinsPaid; }
  int Loads() const { return engine.SceneLoadCount(); }
  std::string CollectText() {
    auto* t = victory().collectButton ? victory().collectButton->object().GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "";
  }
  // Flying coins: the counter's clones of its coin icon that still show.
  int CoinsInFlight() {
    int n = 0;
    if (!CashPanel::instance) return 0;
    const auto& children = CashPanel::instance->object().children();
    for (size_t i = 2; i < children.size(); ++i) n += children[i]->ActiveSelf();
    return n;
  }
  // Runs frames until `done` holds (at most `limit` seconds more); the time it held.
  template <class F>
  double RunUntilTrue(F done, double limit) {
    const double end = engine.time().time + limit;
    while (!done() && engine.time().time < end) Frames(1);
    return done() ? engine.time().time : -1.0;
  }
};

}  // namespace skipline::testing
