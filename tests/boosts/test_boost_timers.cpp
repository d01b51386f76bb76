// Boosts: what each one does while it runs, how catching it again lengthens
// it, how its bar slides in, empties and goes, and how the three stay apart.
#include <cmath>

#include "boost_fixture.h"
#include "economy/upgrade_panel.h"
#include "platform/animation.h"
#include "rope/rope_holder_hayalet.h"
#include "rope/rope_holder_player.h"

namespace skipline::testing {
namespace {

constexpr BoostType kAll[] = {BoostType::SpeedBoost, BoostType::GhostBoost, BoostType::IncomeBoost};

class Boosts : public BoostTest {
 protected:
  void PrimeRow(int n) {
    for (int i = 0; i < n; ++i) {
      store().SetInt(GameManager::SlotKey(i), i % 7);
      store().SetInt(GameManager::SlotLevelKey(i), 1);
    }
    store().SetInt(kJumperListCountKey.name, n);
  }
  std::vector<float> AnimatorSpeeds() {
    std::vector<float> v;
    for (const auto& j : lm().jumperControlList) v.push_back(j->Model()->GetComponent<platform::Animator>()->speed);
    return v;
  }
  // One pass of the rope with play stopped (no passes of its own): the
  // payments it makes, and when, relative to the first.
  std::vector<double> PaymentTimes() {
    LevelManager::gamestate = GameState::BeforeStart;
    std::vector<double> times;
    int seen = Jumper::paymentsMade;
    RopeBend::instance->JumperEvent();
    for (int i = 0; i < 180; ++i) {
      engine.Frame(kDt);
      for (; seen < Jumper::paymentsMade; ++seen) times.push_back(engine.time().time);
    }
    return times;
  }
};

TEST_F(Boosts, EachFreshStartAppliesItsEffectSlidesItsBarInAndLengthensThePause) {
  PrimeRow(8);
  BootGame();
  Advance(1.0);
  const float baseSpeed = RopeBend::instance->speedCoefficient;
  for (BoostType t : kAll) {
    holder().startingDuration = 3.0f;
    holder().ArrangeBonusDuration(t);
    AwardHolder::BoostFields f = holder().Boost(t);
    EXPECT_TRUE(*f.active);
    EXPECT_EQ(*f.timer, 0.0f);
    EXPECT_EQ(*f.max, 10.0f);
    EXPECT_EQ(holder().startingDuration, 15.0f);
    EXPECT_TRUE(panel().MainImage(t)->ActiveSelf());
    Advance(0.25);
    const float halfway = panel().Slide(t)->anchoredPosition.x;
    EXPECT_GT(halfway, BoostPanel::kHiddenX + 0.6f * 190.0f) << "eased out: more than half way at half time";
    EXPECT_LT(halfway, BoostPanel::kShownX);
    Advance(0.25);
    EXPECT_EQ(panel().Slide(t)->anchoredPosition.x, BoostPanel::kShownX);
  }
  // Speed: rope and ghost rope at the top, every jumper's animation with them.
  EXPECT_EQ(RopeBend::instance->speedCoefficient, 3.846154f);
  EXPECT_EQ(RopeBend::instance->spinSpeed, 6.0f);
  EXPECT_EQ(RopeHolderHayalet::instance->spinSpeed, 6.0f);
  for (float s : AnimatorSpeeds()) EXPECT_EQ(s, 3.846154f);
  // Ghost: the ghost rope shows, and the holders hold it.
  EXPECT_TRUE(lm().ghostRopeActive);
  EXPECT_TRUE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  EXPECT_TRUE(lm().tutucuList[0]->GetComponent<RopeHolderPlayer>()->ghostRope);
  // Every boost ends 10 s after its start: effects undone, bars hidden and moved back.
  Advance(10.0);
  for (BoostType t : kAll) {
    EXPECT_FALSE(*holder().Boost(t).active);
    EXPECT_FALSE(panel().MainImage(t)->ActiveSelf());
    EXPECT_EQ(panel().Slide(t)->anchoredPosition.x, BoostPanel::kHiddenX);
  }
  EXPECT_EQ(RopeBend::instance->speedCoefficient, baseSpeed);
  EXPECT_FLOAT_EQ(RopeBend::instance->spinSpeed, baseSpeed * 1.56f);
  for (float s : AnimatorSpeeds()) EXPECT_EQ(s, baseSpeed);
  EXPECT_FALSE(lm().ghostRopeActive);
  EXPECT_FALSE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  EXPECT_EQ(holder().startingDuration, 15.0f) << "the pause stays long after the boosts end";
}

TEST_F(Boosts, CaughtAgainAfter4SecondsABoostRunsTo30SecondsAndItsBarFallsLinearly) {
  BootGame();
  ASSERT_NO_FATAL_FAILURE(Catch(BoostType::IncomeBoost));
  const double first = engine.time().time;  // the countdown ran once in the catching frame
  AwardHolder::BoostFields f = holder().Boost(BoostType::IncomeBoost);
  platform::Image* fill = panel().BarFill(BoostType::IncomeBoost);
  for (int i = 0; i < 239; ++i) engine.Frame(kDt);
  EXPECT_NEAR(*f.timer, 4.0f, 1e-4f);
  holder().startingDuration = 7.0f;
  holder().ArrangeBonusDuration(BoostType::IncomeBoost);  // as a second catch does
  EXPECT_NEAR(*f.max, 26.0f, 1e-4f);
  EXPECT_EQ(*f.timer, 0.0f);
  EXPECT_EQ(holder().startingDuration, 7.0f) << "lengthening leaves the pause alone";
  const double second = engine.time().time;
  double end = 0;
  float lastSlider = 2.0f;
  while (*f.active && engine.time().time < first + 40) {
    engine.Frame(kDt);
    const double since = engine.time().time - second;
    if (*f.active) {
      // Full from the next frame on, falling by the same amount every frame to 0.
      ASSERT_NEAR(*f.slider, 1.0 - since / 26.0, 2e-4) << since;
      ASSERT_EQ(fill->fillAmount, *f.slider);
      ASSERT_LT(*f.slider, lastSlider);
      lastSlider = *f.slider;
    } else {
      end = engine.time().time;
    }
  }
  EXPECT_NEAR(end - first, 30.0, 1.5 * kDt);
  EXPECT_LE(lastSlider, 1.0f / 26.0f / 60.0f * 1.5f) << "empty at the end";
  EXPECT_EQ(*f.max, 10.0f);
  // The next catch of the kind is a fresh start again.
  holder().ArrangeBonusDuration(BoostType::IncomeBoost);
  EXPECT_EQ(*f.max, 10.0f);
  EXPECT_EQ(holder().startingDuration, 15.0f);
}

TEST_F(Boosts, ABoostNeverMovesAnothersTimerMaximumOrBar) {
  BootGame();
  Advance(0.5);
  holder().ArrangeBonusDuration(BoostType::SpeedBoost);
  Advance(4.0);
  holder().ArrangeBonusDuration(BoostType::SpeedBoost);  // lengthened: ends 26 s from now
  Advance(2.0);
  AwardHolder::BoostFields speed = holder().Boost(BoostType::SpeedBoost);
  const float max = *speed.max, timer = *speed.timer;
  holder().ArrangeBonusDuration(BoostType::GhostBoost);
  holder().ArrangeBonusDuration(BoostType::IncomeBoost);
  holder().ArrangeBonusDuration(static_cast<BoostType>(3));  // no such boost: nothing
  holder().ArrangeBonusDuration(static_cast<BoostType>(-1));
  EXPECT_EQ(*speed.max, max);
  EXPECT_EQ(*speed.timer, timer);
  engine.Frame(kDt);
  EXPECT_EQ(*speed.timer, timer + kDt);
  EXPECT_EQ(panel().BarFill(BoostType::SpeedBoost)->fillAmount, (max - *speed.timer) / max);
  EXPECT_EQ(panel().Slide(BoostType::SpeedBoost)->anchoredPosition.x, BoostPanel::kShownX);
  // The ghost and income boosts end 10 s on; the speed boost keeps its own end.
  Advance(10.0);
  EXPECT_FALSE(holder().ghostBoostActive);
  EXPECT_FALSE(holder().incomeBoostActive);
  EXPECT_TRUE(holder().speedBoostActive);
  EXPECT_EQ(RopeBend::instance->speedCoefficient, 3.846154f);
  Advance(26.0 - 2.0 - 10.0 - 0.1);
  EXPECT_TRUE(holder().speedBoostActive);
  Advance(0.2);
  EXPECT_FALSE(holder().speedBoostActive);
}

TEST_F(Boosts, ASpeedPurchaseDuringTheBoostWaitsForItsEnd) {
  BootGame();
  Advance(0.5);
  engine.input().PressKey(platform::Key::X);  // coins enough for every card
  Advance(1.0);
  holder().ArrangeBonusDuration(BoostType::SpeedBoost);
  engine.Frame(kDt);
  const int level = GameManager::Upg2Level(), cost = GameManager::Upg2Cost();
  const float bar = UpgradePanel::instance->xpBarForUP2->fillAmount;
  auto press = TargetCenter(engine, "upgrade.speed");
  ASSERT_TRUE(press);
  engine.input().Tap(*press);
  engine.Frame(kDt);
  EXPECT_EQ(GameManager::Upg2Level(), level + 1);
  EXPECT_GT(GameManager::Upg2Cost(), cost);
  Advance(1.0);
  EXPECT_GT(UpgradePanel::instance->xpBarForUP2->fillAmount, bar) << "the milestone bar moves";
  EXPECT_EQ(RopeBend::instance->speedCoefficient, 3.846154f) << "the boost's speed stays";
  EXPECT_EQ(RopeBend::instance->spinSpeed, 6.0f);
  while (holder().speedBoostActive) engine.Frame(kDt);
  EXPECT_EQ(RopeBend::instance->speedCoefficient, RopeBend::SpeedForLevel(level + 1)) << "the bought speed at the end";
  for (float s : AnimatorSpeeds()) EXPECT_EQ(s, RopeBend::SpeedForLevel(level + 1));
  // Without a boost a purchase takes effect at once.
  engine.input().Tap(*TargetCenter(engine, "upgrade.speed"));
  engine.Frame(kDt);
  EXPECT_EQ(RopeBend::instance->speedCoefficient, RopeBend::SpeedForLevel(level + 2));
}

TEST_F(Boosts, GhostAndIncomeBoostsPayEveryJumpAgainAtTheirOwnDelays) {
  BootGame();
  Advance(1.0);
  std::vector<double> plain = PaymentTimes();
  ASSERT_EQ(plain.size(), 1u);
  holder().ArrangeBonusDuration(BoostType::IncomeBoost);
  std::vector<double> income = PaymentTimes();
  ASSERT_EQ(income.size(), 2u);
  EXPECT_NEAR(income[1] - income[0], 0.4, 1.5 * kDt) << "the income payment 0.4 s after the first";
  holder().ArrangeBonusDuration(BoostType::GhostBoost);
  std::vector<double> both = PaymentTimes();
  ASSERT_EQ(both.size(), 3u);
  EXPECT_NEAR(both[1] - both[0], 0.2, 1.5 * kDt) << "the ghost rope's payment";
  EXPECT_NEAR(both[2] - both[0], 0.4, 1.5 * kDt);
}

TEST_F(Boosts, WithEightJumpersGhostAndIncomeMakeAPass24Payments) {
  PrimeRow(8);
  BootGame();
  Advance(1.0);
  holder().ArrangeBonusDuration(BoostType::GhostBoost);
  holder().ArrangeBonusDuration(BoostType::IncomeBoost);
  EXPECT_EQ(PaymentTimes().size(), 24u);
  holder().ArrangeBonusDuration(BoostType::SpeedBoost);  // faster, not more
  EXPECT_EQ(PaymentTimes().size(), 24u);
}

TEST_F(Boosts, KeyRSwitchesTheGhostRopeOffDuringTheBoostAndTheEndChangesNothingMore) {
  BootGame();
  Advance(1.0);
  holder().ArrangeBonusDuration(BoostType::GhostBoost);
  engine.Frame(kDt);
  ASSERT_TRUE(lm().ghostRopeActive);
  engine.input().PressKey(platform::Key::R);
  engine.Frame(kDt);
  EXPECT_FALSE(lm().ghostRopeActive);
  EXPECT_FALSE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  EXPECT_TRUE(holder().ghostBoostActive) << "the boost runs on";
  EXPECT_TRUE(panel().MainImage(BoostType::GhostBoost)->ActiveSelf());
  EXPECT_EQ(PaymentTimes().size(), 1u) << "one payment a jump again";
  while (holder().ghostBoostActive) engine.Frame(kDt);
  EXPECT_FALSE(lm().ghostRopeActive);
  EXPECT_FALSE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  EXPECT_FALSE(lm().tutucuList[0]->GetComponent<RopeHolderPlayer>()->ghostRope);
  EXPECT_FALSE(panel().MainImage(BoostType::GhostBoost)->ActiveSelf());
  // Key T during a later ghost boost, and its end switches the rope off.
  holder().ArrangeBonusDuration(BoostType::GhostBoost);
  engine.input().PressKey(platform::Key::T);
  while (holder().ghostBoostActive) engine.Frame(kDt);
  EXPECT_FALSE(lm().ghostRopeActive);
}

}  // namespace
}  // namespace skipline::testing
