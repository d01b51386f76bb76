// The victory's confetti: a burst as the screen opens, pieces that really
// fly, and none left hanging when a second opening kills every tween.
#include <gtest/gtest.h>

#include "scenes/scenes.h"
#include "screens/confetti.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

class VictoryConfetti : public ScreensTest {
 protected:
  int Flying() { return DumpState(engine)["victory"]["confetti"]; }
  Confetti& confetti() {
    std::vector<Confetti*> all;
    victory().object().GetComponentsInChildren(all, true);
    return *all.at(0);
  }
  // Where the pieces are now, in their canvas.
  std::vector<platform::Vec2> Places() {
    std::vector<platform::Vec2> out;
    for (platform::SceneObject* p : confetti().object().children())
      if (p->ActiveSelf()) out.push_back(p->GetComponent<platform::RectTransform>()->anchoredPosition);
    return out;
  }
};

TEST_F(VictoryConfetti, BurstsAsTheScreenOpensFliesAndLandsEvenWhenTheTweensAreKilled) {
  BootGame();
  RunUntil(1.0);
  EXPECT_EQ(Flying(), 0);
  engine.input().PressKey(platform::Key::V);
  ASSERT_GT(RunUntilTrue([&] { return victory().Shown(); }, 2.0), 0.0);
  EXPECT_EQ(Flying(), Confetti::kPieces);
  Frames(12);
  const auto early = Places();
  float highest = 0;
  for (auto p : early) highest = std::max(highest, p.y);
  EXPECT_GT(highest, 100.0f) << "up and out from the banner";

  // A second opening kills every tween of the game and bursts again: the
  // pieces go on moving and all are down within a life.
  engine.input().PressKey(platform::Key::V);
  const double pressed = engine.time().time;
  RunUntil(pressed + 0.9 + 2.0 / 60.0);
  EXPECT_EQ(confetti().bursts, 2);
  Frames(6);
  const auto before = Places();
  Frames(6);
  const auto after = Places();
  ASSERT_EQ(before.size(), after.size());
  int moved = 0;
  for (size_t i = 0; i < before.size(); ++i) moved += before[i].x != after[i].x || before[i].y != after[i].y;
  EXPECT_EQ(moved, int(before.size())) << "no piece stands still in the air";
  RunUntil(engine.time().time + Confetti::kSeconds);
  EXPECT_EQ(Flying(), 0);
}

}  // namespace
}  // namespace skipline::testing
