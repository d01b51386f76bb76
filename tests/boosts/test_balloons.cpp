// Balloons: when they leave, how they fly, what a tap on one does, and how a
// flight stopped from outside or a reload leaves the holder.
#include <cmath>
#include <set>

#include "boost_fixture.h"
#include "boosts/burst_effect.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace skipline::testing {
namespace {

using platform::Vec2;

class Balloons : public BoostTest {};

TEST_F(Balloons, TheFirstLeavesOnlyWhenTheTimerPassesThePauseStrictly) {
  BootGame();
  engine.Frame(0.25f);
  holder().triggerTimer = 0.0f;
  // Quarter seconds add up exactly: twelve make the timer equal to the pause.
  for (int i = 0; i < 12; ++i) engine.Frame(0.25f);
  EXPECT_EQ(holder().triggerTimer, 3.0f);
  EXPECT_FALSE(Flying());
  EXPECT_EQ(ActiveBalloons(), 0);
  engine.Frame(0.25f);
  EXPECT_TRUE(Flying());
  EXPECT_EQ(ActiveBalloons(), 1);
  EXPECT_TRUE(Controller()->isInteractable);
  EXPECT_EQ(holder().triggerTimer, 0.0f) << "the flight's update holds the timer";
}

TEST_F(Balloons, AFlightNobodyTapsLasts20SecondsAloneAndTheNextFollows3SecondsLater) {
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  const double start = engine.time().time;
  EXPECT_NEAR(start, 3.0 + kDt, 2 * kDt) << "a little more than 3 s after the holder's first frame";
  platform::SceneObject* first = Balloon();
  std::set<float> xs;
  int halfway = 0;
  while (Flying()) {
    ASSERT_EQ(Balloon(), first) << "no second balloon while one flies";
    ASSERT_EQ(ActiveBalloons(), 1);
    ASSERT_EQ(holder().triggerTimer, 0.0f);
    xs.insert(first->localPosition.x);
    // Eased out: fast at first, slow at the end. Half the time covers three
    // quarters of the flight parameter, at the curves' place for it.
    const double flown = (engine.time().time - start) / 20.0;
    if (std::fabs(flown - 0.5) < 0.5 * kDt / 20.0) {
      ++halfway;
      const float t = holder().flight.timeElapse;
      EXPECT_NEAR(t, 0.75f, 0.002f);
      EXPECT_FLOAT_EQ(first->localPosition.x, 400.0f * holder().curve.Evaluate(t));
      EXPECT_FLOAT_EQ(first->localPosition.y, 100.0f * holder().curve1.Evaluate(t));
    }
    engine.Frame(kDt);
  }
  EXPECT_EQ(halfway, 1);
  const double end = engine.time().time;
  EXPECT_NEAR(end - start, 20.0, 2 * kDt);
  EXPECT_FALSE(first->ActiveSelf()) << "hidden at the end";
  EXPECT_TRUE(first->GetComponent<BoostBaloonController>()->isInteractable);
  EXPECT_GT(xs.size(), 1000u) << "it moved all the way";
  // The course: 400 × curve and 100 × curve1 at the end of the flight parameter.
  EXPECT_FLOAT_EQ(first->localPosition.x, 400.0f * holder().curve.Evaluate(1.0f));
  EXPECT_FLOAT_EQ(first->localPosition.y, 100.0f * holder().curve1.Evaluate(1.0f));
  for (BoostType t : {BoostType::SpeedBoost, BoostType::GhostBoost, BoostType::IncomeBoost})
    EXPECT_FALSE(*holder().Boost(t).active) << "no boost from an untapped flight";
  EXPECT_EQ(holder().startingDuration, 3.0f);
  ASSERT_TRUE(WaitForFlight());
  EXPECT_NEAR(engine.time().time - end, 3.0, 2 * kDt);
}

TEST_F(Balloons, ATapBurstsTheBalloonInItsBoostsColourOnceAndStartsTheBoost) {
  BootGame();
  for (BoostType type : {BoostType::SpeedBoost, BoostType::GhostBoost, BoostType::IncomeBoost}) {
    const int pops = Sounds("Pop");
    const int caught = BoostBaloonController::caught[int(type)];
    ASSERT_NO_FATAL_FAILURE(Catch(type));
    platform::SceneObject* b = Balloon();
    EXPECT_EQ(Sounds("Pop"), pops + 1);
    EXPECT_EQ(BoostBaloonController::caught[int(type)], caught + 1);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_FALSE(Flying());
    EXPECT_FALSE(b->GetComponent<BoostBaloonController>()->isInteractable);
    EXPECT_TRUE(*holder().Boost(type).active);
    EXPECT_TRUE(panel().MainImage(type)->ActiveSelf());
    // The burst: a top-level clone where the balloon was, both systems in the colour.
    platform::SceneObject* burst = nullptr;
    for (platform::SceneObject* r : engine.Roots())
      if (r->GetComponent<BurstEffect>() && !r->IsDestroyPending()) burst = r;
    ASSERT_NE(burst, nullptr);
    EXPECT_LT(Length(burst->Position() - b->Position()), 1e-3f);
    const platform::Color want = holder().colourBaloonList[size_t(type)];
    auto* cloud = burst->GetComponent<platform::ParticleSystem>();
    auto* spray = burst->Child(0)->GetComponent<platform::ParticleSystem>();
    EXPECT_TRUE(cloud->IsPlaying() && spray->IsPlaying());
    EXPECT_EQ(cloud->color, want);
    EXPECT_EQ(spray->color, want);
    // A second tap on the same balloon, the same place: nothing more.
    engine.input().Tap(engine.WorldToScreen(b->Position()));
    engine.Frame(kDt);
    EXPECT_EQ(Sounds("Pop"), pops + 1);
    // The burst removes itself once it has played.
    platform::Ref<platform::SceneObject> gone(burst);
    Advance(1.0);
    EXPECT_FALSE(gone) << "the burst removed itself";
    holder().startingDuration = 3.0f;  // the next kind sooner
  }
}

TEST_F(Balloons, TwoTapsInOneFrameCatchOnce) {
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  auto p = TargetCenter(engine, "balloon");
  ASSERT_TRUE(p);
  const int pops = Sounds("Pop");
  engine.input().Tap(*p);
  engine.input().Tap(*p);
  engine.Frame(kDt);
  EXPECT_EQ(Sounds("Pop"), pops + 1);
  EXPECT_EQ(holder().startingDuration, 15.0f);
}

TEST_F(Balloons, TheBurstColourFollowsTheBoostTypeNotTheListPlace) {
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  const int index = holder().flight.rand;
  const BoostType carried = static_cast<BoostType>((index + 1) % 3);
  Controller()->boostType = carried;
  ASSERT_TRUE(TapBalloon());
  EXPECT_TRUE(*holder().Boost(carried).active);
  EXPECT_FALSE(*holder().Boost(static_cast<BoostType>(index)).active);
  int bursts = 0;
  for (platform::SceneObject* r : engine.Roots()) {
    if (!r->GetComponent<BurstEffect>()) continue;
    ++bursts;
    EXPECT_EQ(r->GetComponent<platform::ParticleSystem>()->color, holder().colourBaloonList[size_t(carried)]);
  }
  EXPECT_EQ(bursts, 1);
}

TEST_F(Balloons, FlightsGoOnInEveryGameState) {
  BootGame();
  for (GameState s : {GameState::BeforeStart, GameState::Failed, GameState::Victory}) {
    holder().triggerTimer = 0.0f;
    holder().flightTween.Kill();
    LevelManager::gamestate = s;
    Advance(3.2);
    LevelManager::gamestate = s;
    EXPECT_TRUE(Flying()) << GameStateName(s);
  }
}

// Every tween stopped at once (as the victory screen does): the flight ends
// as if its time had run out, so the balloon goes out of sight at once and
// the next one follows the usual pause later, alone.
TEST_F(Balloons, AFlightStoppedWithEveryTweenEndsWithItsBalloonHidden) {
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  Advance(5.0);
  platform::SceneObject* b = Balloon();
  engine.tweens().StopAll();
  EXPECT_FALSE(Flying());
  EXPECT_FALSE(b->ActiveSelf()) << "ended: hidden";
  EXPECT_FALSE(TargetCenter(engine, "balloon")) << "nothing left to tap";
  EXPECT_TRUE(Controller()->isInteractable);
  EXPECT_EQ(holder().triggerTimer, 0.0f);
  EXPECT_FLOAT_EQ(b->localPosition.x, 400.0f * holder().curve.Evaluate(1.0f)) << "at the end of its course";
  const double stopped = engine.time().time;
  ASSERT_TRUE(WaitForFlight());
  EXPECT_NEAR(engine.time().time - stopped, 3.0, 2 * kDt);
  EXPECT_EQ(ActiveBalloons(), 1);
}

// A flight killed from outside without its end (a plain kill of every
// tween) stalls where it is; the next spawn check takes that balloon back
// to its start out of sight, so a second balloon never flies beside it.
TEST_F(Balloons, AStalledBalloonIsHiddenByTheNextSpawnCheck) {
  BootGame();
  for (int round = 0; round < 6; ++round) {
    ASSERT_TRUE(WaitForFlight());
    Advance(2.0);
    platform::SceneObject* stalled = Balloon();
    engine.tweens().KillAll();
    Advance(1.0);
    EXPECT_TRUE(stalled->ActiveSelf()) << "no completion: still where it stopped";
    ASSERT_TRUE(WaitForFlight());
    EXPECT_EQ(ActiveBalloons(), 1) << "round " << round;
    if (Balloon() != stalled) {
      EXPECT_FALSE(stalled->ActiveSelf());
      EXPECT_EQ(stalled->localPosition, platform::Vec3{}) << "back at the holder's origin";
    }
  }
}

TEST_F(Balloons, AReloadStartsWithNoBoostAndTheBalloonTimerAtZero) {
  BootGame();
  ASSERT_NO_FATAL_FAILURE(Catch(BoostType::GhostBoost));
  holder().triggerTimer = holder().startingDuration;  // the next balloon at once
  ASSERT_TRUE(WaitForFlight(0.1));
  ASSERT_TRUE(lm().ghostRopeActive);
  platform::Ref<AwardHolder> before(&holder());
  auto retry = TargetCenter(engine, "retry");
  ASSERT_TRUE(retry);
  engine.input().Tap(*retry);
  engine.Frame(kDt);  // the retry reloads the scene at the end of this frame
  ASSERT_FALSE(before) << "the old scene is gone";
  ASSERT_NE(AwardHolder::instance, nullptr);
  AwardHolder& h = holder();
  EXPECT_FALSE(h.flightTween.IsActive());
  EXPECT_EQ(h.triggerTimer, 0.0f);
  EXPECT_EQ(h.startingDuration, 3.0f);
  for (BoostType t : {BoostType::SpeedBoost, BoostType::GhostBoost, BoostType::IncomeBoost}) {
    EXPECT_FALSE(*h.Boost(t).active);
    EXPECT_EQ(*h.Boost(t).max, 10.0f);
    EXPECT_FALSE(panel().MainImage(t)->ActiveSelf());
    EXPECT_EQ(panel().Slide(t)->anchoredPosition.x, BoostPanel::kHiddenX);
  }
  EXPECT_EQ(ActiveBalloons(), 0);
  EXPECT_FALSE(lm().ghostRopeActive);
  for (const auto& v : engine.store().All()) EXPECT_EQ(v.key.find("oost"), std::string::npos) << v.key;
}

// Where the flight is on screen, for every row length: inside the screen,
// clear of the coin counter, above the row, and big enough for a fingertip.
class FlightPlace : public BoostTest, public ::testing::WithParamInterface<int> {
 protected:
  FlightPlace() { engine.screen() = {540, 960}; }
};

TEST_P(FlightPlace, TheWholeFlightCrossesTheSkyAboveTheRowWithinReach) {
  const int n = GetParam();
  PrimeRoster({});
  for (int i = 0; i < n; ++i) {
    store().SetInt(GameManager::SlotKey(i), i % 7);
    store().SetInt(GameManager::SlotLevelKey(i), 1);
  }
  store().SetInt(kJumperListCountKey.name, n);
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  // The top of each jumper's head on screen: the flight keeps above every
  // head it passes over (within a fingertip's reach to either side).
  std::vector<Vec2> heads;
  for (const auto& j : lm().jumperControlList)
    heads.push_back(engine.WorldToScreen(j->object().Position() + platform::Vec3{0, 5.0f, 0}));
  auto rowTopAt = [&](float x) {
    float top = 1e9f;
    for (Vec2 h : heads)
      if (std::abs(h.x - x) < 40.0f) top = std::min(top, h.y);
    return top;
  };
  const platform::Rect counter = engine.FindObject("CashPanel")->GetComponent<platform::RectTransform>()->ScreenRect();
  float minX = 1e9f, maxX = -1e9f;
  int frame = 0;
  auto* tapSphere = Balloon()->GetComponent<platform::Collider>();
  const Vec2 reach[] = {{24, 0}, {-24, 0}, {0, 24}, {0, -24}};
  while (Flying() && holder().flight.timeElapse < 0.98f) {
    if (frame++ % 30 == 0) {
      auto p = TargetCenter(engine, "balloon");
      ASSERT_TRUE(p) << "on screen at " << holder().flight.timeElapse;
      minX = std::min(minX, p->x);
      maxX = std::max(maxX, p->x);
      const bool besideCounter = p->x < counter.x - 20.0f || p->x > counter.x + counter.width + 20.0f;
      EXPECT_TRUE(besideCounter || p->y > counter.y + counter.height + 20.0f)
          << "clear of the coin counter at " << p->x << "," << p->y;
      EXPECT_GT(p->y, 80.0f) << "below the top bar";
      EXPECT_LT(p->y, rowTopAt(p->x)) << "above the row at " << p->x;
      // A fingertip (48 px across) anywhere on it meets it: the tap's ray
      // 24 px from its centre each way still hits the balloon's sphere.
      for (Vec2 d : reach)
        ASSERT_TRUE(platform::Intersect(engine.ScreenPointToRay(*p + d), *tapSphere)) << d.x << "," << d.y;
    }
    engine.Frame(kDt);
  }
  EXPECT_LT(minX, 540 * 0.15f) << "it comes in at the left";
  EXPECT_GT(maxX, 540 * 0.8f) << "and crosses to the right";
  // And a real tap 24 px off its centre (a different side for each row) catches it.
  auto p = TargetCenter(engine, "balloon");
  ASSERT_TRUE(p);
  const int pops = Sounds("Pop");
  engine.input().Tap(*p + reach[n % 4]);
  engine.Frame(kDt);
  EXPECT_EQ(Sounds("Pop"), pops + 1);
  EXPECT_FALSE(Flying());
}

INSTANTIATE_TEST_SUITE_P(RowLengths, FlightPlace, ::testing::Range(1, 9));

TEST_F(Balloons, InALandscapeWindowTheFlightKeepsItsSizeAndCrossesTheMiddle) {
  engine.screen() = {960, 540};
  BootGame();
  ASSERT_TRUE(WaitForFlight());
  const platform::Rect counter = engine.FindObject("CashPanel")->GetComponent<platform::RectTransform>()->ScreenRect();
  auto* tapSphere = Balloon()->GetComponent<platform::Collider>();
  while (Flying()) {
    auto p = TargetCenter(engine, "balloon");
    ASSERT_TRUE(p);
    // The balloon's size on screen: where the tap ray stops meeting it, upwards.
    float r = 0;
    while (r < 540 && platform::Intersect(engine.ScreenPointToRay(*p - Vec2{0, r}), *tapSphere)) r += 1;
    ASSERT_GT(r, 24.0f) << "a fingertip's reach";
    ASSERT_LT(r, 540 * 0.12f) << "not a giant";
    const bool besideCounter = p->x - r > counter.x + counter.width || p->x + r < counter.x;
    ASSERT_TRUE(besideCounter || p->y - r > counter.y + counter.height - 10.0f)
        << "clear of the coin counter at " << p->x << "," << p->y;
    for (int i = 0; i < 60 && Flying(); ++i) engine.Frame(kDt);
  }
}

}  // namespace
}  // namespace skipline::testing
