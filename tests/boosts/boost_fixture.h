#pragma once
// The real game scene with its balloon holder, driven frame by frame; taps
// go through the engine's hit test as a finger's would.
#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "boosts/award_holder.h"
#include "boosts/boost_baloon_controller.h"
#include "boosts/boost_panel.h"
#include "platform/ui.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "scenes/scenes.h"

namespace skipline::testing {

class BoostTest : public GameTest {
 protected:
  using GameTest::GameTest;
  static constexpr float kDt = 1.0f / 60.0f;

  AwardHolder& holder() { return *AwardHolder::instance; }
  BoostPanel& panel() { return *BoostPanel::instance; }
  bool Flying() { return holder().flightTween.IsActive(); }
  platform::SceneObject* Balloon() { return holder().awardObject.Get(); }
  BoostBaloonController* Controller() { return Balloon() ? Balloon()->GetComponent<BoostBaloonController>() : nullptr; }
  int ActiveBalloons() {
    int n = 0;
    for (const auto& b : holder().boostBaloonList) n += b->ActiveSelf();
    return n;
  }
  // Frames until a balloon flies (at most `limit` seconds); false if none left.
  bool WaitForFlight(double limit = 40.0) {
    const double end = engine.time().time + limit;
    while (!Flying() && engine.time().time < end) engine.Frame(kDt);
    return Flying();
  }
  // A tap at the shown balloon's centre, taken in the next frame.
  bool TapBalloon() {
    auto p = TargetCenter(engine, "balloon");
    if (!p) return false;
    engine.input().Tap(*p);
    engine.Frame(kDt);
    return true;
  }
  // Flies balloons, letting the wrong kinds go by, until one of `type` is caught.
  void Catch(BoostType type) {
    for (int tries = 0; tries < 40; ++tries) {
      ASSERT_TRUE(WaitForFlight());
      if (Controller()->boostType == type) {
        ASSERT_TRUE(TapBalloon());
        return;
      }
      // Another kind: send the next one at once.
      holder().flightTween.Kill();
      Balloon()->SetActive(false);
      holder().triggerTimer = holder().startingDuration;
    }
    FAIL() << "no balloon of type " << int(type) << " came";
  }
  void Advance(double seconds) {
    const double end = engine.time().time + seconds;
    while (engine.time().time + 1e-9 < end) engine.Frame(kDt);
  }
  // Every play of the clip so far (the record keeps only the latest plays themselves).
  int Sounds(const char* clip) const {
    const auto& by = engine.audioRecord().playsByClip;
    auto it = by.find(clip);
    return it == by.end() ? 0 : int(it->second);
  }
};

}  // namespace skipline::testing
