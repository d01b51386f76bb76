// Six minutes of the simple autoplayer, who also catches every balloon it
// can, on several random paths: the boosts' own invariants hold at every
// frame beside the row's, the frames that load a scene (levels won and
// lost) included.
#include <cmath>

#include "boost_fixture.h"
#include "platform/animation.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline::testing {
namespace {

class BoostSoak : public BoostTest, public ::testing::WithParamInterface<uint64_t> {
 protected:
  BoostSoak() : BoostTest(GetParam()) {}
};

TEST_P(BoostSoak, AutoplayCatchesEveryKindAndKeepsTheBoostsSound) {
  Boot();
  RunUntil(0.3);  // the loader opens the game scene at 0.2 s
  int caught0[3];
  for (int k = 0; k < 3; ++k) caught0[k] = BoostBaloonController::caught[k];
  int lengthened = 0, fresh = 0;
  bool wasActive[3] = {false, false, false};
  const int loads0 = engine.SceneLoadCount();
  for (int frame = 0; frame < 6 * 60 * 60; ++frame) {
    AutoplayStep(engine);
    engine.Frame(kDt);
    AwardHolder& h = holder();
    for (int k = 0; k < 3; ++k) {
      const BoostType t = static_cast<BoostType>(k);
      AwardHolder::BoostFields f = h.Boost(t);
      if (*f.active && !wasActive[k]) ++fresh;
      if (*f.active && wasActive[k] && *f.timer <= kDt * 1.01f && *f.max > 10.0f) ++lengthened;
      wasActive[k] = *f.active;
    }
    SCOPED_TRACE("at " + std::to_string(engine.time().time) + " s, after " + std::to_string(engine.SceneLoadCount()) +
                 " scene loads");
    ASSERT_LE(ActiveBalloons(), 1) << "one balloon at a time";
    ASSERT_LE(h.triggerTimer, h.startingDuration + kDt);
    ASSERT_TRUE(h.startingDuration == 3.0f || h.startingDuration == 15.0f);
    for (int k = 0; k < 3; ++k) {
      const BoostType t = static_cast<BoostType>(k);
      AwardHolder::BoostFields f = h.Boost(t);
      ASSERT_EQ(panel().MainImage(t)->ActiveSelf(), *f.active) << k;
      const float x = panel().Slide(t)->anchoredPosition.x;
      if (*f.active) {
        ASSERT_GT(*f.slider, 0.0f);
        ASSERT_LE(*f.slider, 1.0f);
        ASSERT_EQ(panel().BarFill(t)->fillAmount, *f.slider);
        ASSERT_GE(x, BoostPanel::kHiddenX);
        ASSERT_LE(x, BoostPanel::kShownX);
      } else {
        ASSERT_EQ(x, BoostPanel::kHiddenX);
        ASSERT_EQ(*f.max, 10.0f);
      }
    }
    // The speed boost holds the top speed; otherwise the stored level's speed.
    const float k = RopeBend::instance->speedCoefficient;
    ASSERT_EQ(k, h.speedBoostActive ? 3.846154f : RopeBend::SpeedForLevel(GameManager::Upg2Level()));
    ASSERT_EQ(RopeHolderHayalet::instance->spinSpeed, RopeBend::instance->spinSpeed);
    // Every jumper in its place animates at it (a newcomer walking in takes it on arrival).
    for (const auto& j : lm().jumperControlList) {
      auto* anim = j && j->Model() ? j->Model()->GetComponent<platform::Animator>() : nullptr;
      if (anim && LevelManager::gamestate == GameState::Normal && anim->GetInteger("Set") != 8) {
        ASSERT_EQ(anim->speed, k);
      }
    }
    ASSERT_EQ(lm().ghostRopeActive, h.ghostBoostActive) << "no key touched the ghost rope";
    // The row's invariants of the earlier long runs.
    const size_t n = lm().jumperControlList.size();
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, 8u);
    ASSERT_EQ(lm().jumperList.size(), n);
    ASSERT_TRUE(std::isfinite(GameManager::TotalCoin()));
    ASSERT_GE(GameManager::TotalCoin(), 0.0f);
  }
  EXPECT_GT(engine.SceneLoadCount() - loads0, 2) << "levels ended and the scene loaded again";
  int caught = 0;
  for (int k = 0; k < 3; ++k) {
    EXPECT_GT(BoostBaloonController::caught[k] - caught0[k], 0) << "kind " << k;
    caught += BoostBaloonController::caught[k] - caught0[k];
  }
  // A catch about every 15 s; with a boost of 10 s every catch is a fresh start.
  EXPECT_GT(caught, 15);
  EXPECT_EQ(fresh, caught);
  EXPECT_EQ(lengthened, 0);
  EXPECT_EQ(Sounds("Pop"), caught);
}
INSTANTIATE_TEST_SUITE_P(Seeds, BoostSoak, ::testing::Values(1, 8, 12, 1234, 20260101));

}  // namespace
}  // namespace skipline::testing
