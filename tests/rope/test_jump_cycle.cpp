// The game earns by itself: rope passes, jump events, payments, the coin
// counter, the money texts and the sounds, run through the real scenes.
#include <algorithm>
#include <cctype>

#include "audio/audio_manager.h"
#include "economy/cash_panel.h"
#include "economy/money_format.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "rope/jump_trigger.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"
#include "rope/rope_holder_player.h"
#include "rope/rope_holder_player_ters.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

// Counts every entry into the jump trigger in play, armed or not.
struct PassCounter : platform::ComponentOf<PassCounter> {
  int passes = 0, armedPasses = 0;
  void OnTriggerEntry(platform::Collider&) override {
    // Entries outside Normal are skipped, so the count matches what may start an event: a pass
    // before play or after Settle must not make the two differ.
    if (LevelManager::gamestate != GameState::Normal) return;
    ++passes;
    // Components of one object hear an entry in order: this one was added
    // after the trigger, so the event has already disarmed an armed rope.
    if (!RopeBend::instance->jumperReady) ++armedPasses;
  }
};

// The tests compare counter changes with a baseline taken in SetUp and sounds with the engine's
// play record, so events, payments and sounds can be matched one to one.
class JumpCycle : public GameTest {
 protected:
  // jumpEvents and paymentsMade are static and can already hold counts from earlier tests in the
  // same process, so every test subtracts these starting values.
  void SetUp() override {
    events0 = RopeBend::jumpEvents;
    payments0 = Jumper::paymentsMade;
  }
  // Each comparison adds 0 or 1. The name must match in full, and muted plays count too, since
  // they are recorded at volume 0.
  int Sounds(const char* clip) const {
    int n = 0;
    for (const auto& p : engine.audioRecord().plays) n += p.clip == clip;
    return n;
  }
  // This is the text on screen, which trails GameManager::TotalCoin() while the counter is still
  // counting up.
  std::string CoinText() { return CashPanel::instance->cashText->text; }
  // Stops the rope (no more passes) and lets running routines and counts end.
  void Settle() {
    // Leaving Normal stops the turning but not the engine. 180 frames are 3 s, longer than the 0.8
    // / 1.1 = 0.73 s landing wait and the quarter second of the counter.
    LevelManager::gamestate = GameState::BeforeStart;
    for (int i = 0; i < 180; ++i) engine.Frame(1.0f / 60.0f);
  }
  int events0 = 0, payments0 = 0;
};

TEST_F(JumpCycle, SixtySecondsFromAFreshStartEarnOnEveryPass) {
  Boot();
  // At 0.25 s JumpTrigger can already be found, but play starts 0.3 s after the game scene, so the
  // counter is in place before the first pass.
  RunUntil(0.25);
  auto& counter = engine.FindObject("JumpTrigger")->AddComponent<PassCounter>();
  RunUntil(60.0);
  Settle();
  const int events = RopeBend::jumpEvents - events0;
  // The spin is 90 × 1.716 = 154.4 degrees a second, so a turn takes 2.33 s and a minute holds
  // about 25. The bound of 20 leaves room for the start.
  EXPECT_GE(events, 20) << "about one pass every 2.33 s at speed factor 1.1";
  EXPECT_EQ(events, counter.passes) << "every pass found the rope armed";
  EXPECT_EQ(Jumper::paymentsMade - payments0, events);
  EXPECT_EQ(Sounds("RopeSkip"), events);
  EXPECT_EQ(Sounds("DustJump"), events);
  // Adding 0.1 once per event repeats the rounding of a total that grows payment by payment;
  // events × 0.1f could round differently.
  float expected = 0;
  for (int i = 0; i < events; ++i) expected += 0.1f;
  EXPECT_FLOAT_EQ(GameManager::TotalCoin(), expected);
  EXPECT_EQ(CoinText(), FormatMoney(GameManager::TotalCoin()));
}

TEST_F(JumpCycle, APassWhileDisarmedOrBeforePlayChangesNothing) {
  BootGame();
  Frames(2);
  auto* trigger = engine.FindObject("JumpTrigger")->GetComponent<JumpTrigger>();
  // Point 13 of 26 is the middle of the rope. Its collider is handed to the trigger directly, so
  // the call before play needs no turning rope.
  platform::Collider* ropeCollider = RopeBend::instance->object().Child(13)->GetComponent<platform::Collider>();
  trigger->OnTriggerEntry(*ropeCollider);  // before play
  EXPECT_EQ(RopeBend::jumpEvents, events0);
  RunUntil(0.5);
  RopeBend::instance->jumperReady = false;
  // 6 s at 2.33 s a turn is about 2.6 turns. The flag is cleared before each frame so that
  // anything re-arming the rope during one frame cannot arm it for the next.
  for (int i = 0; i < 6 * 60; ++i) {  // more than two turns, always disarmed
    RopeBend::instance->jumperReady = false;
    engine.Frame(1.0f / 60.0f);
  }
  Settle();
  EXPECT_EQ(RopeBend::jumpEvents, events0);
  EXPECT_EQ(Jumper::paymentsMade, payments0);
  EXPECT_EQ(Sounds("RopeSkip"), 0);
  EXPECT_EQ(GameManager::TotalCoin(), 0.0f);
}

// The hardest case for re-arming: the landing has to set jumperReady again within a single turn of
// 2/3 s, or a pass is lost and events falls behind passes.
TEST_F(JumpCycle, AtTheTopSpeedEveryArmedPassStartsAnEventAndPays) {
  // Level 40 lies beyond the cap. The spin stays at 6.0, which is 540 degrees a second.
  store().SetInt("upg2Level", 40);
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {0, 2}});
  Boot();
  RunUntil(0.25);
  auto& counter = engine.FindObject("JumpTrigger")->AddComponent<PassCounter>();
  RunUntil(40.0);
  Settle();
  const int events = RopeBend::jumpEvents - events0;
  // 40 s hold at most 60 turns of 2/3 s; 50 allows for the loading and the wait before play.
  EXPECT_GE(events, 50) << "one turn every 2/3 s";
  EXPECT_EQ(events, counter.passes) << "the rope re-armed before every pass";
  EXPECT_EQ(events, counter.armedPasses);
  // The roster above has eight jumpers, and each of them pays once per event.
  EXPECT_EQ(Jumper::paymentsMade - payments0, events * 8);
}

struct SpeedCase {
  const char* what;
  int level;  // -1: no stored key
  // In the rows below the coefficient is 1 + 0.1 × level and the spin 1.56 times that: level 28
  // gives 3.8 and 5.928. Level 29 would give 6.084, so the spin is held at 6.0 and the coefficient
  // becomes 6.0 / 1.56 = 3.846154.
  float coefficient, spin;
};
class RopeSpeed : public GameTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RopeSpeed, ComesFromTheStoredSpeedLevel) {
  const SpeedCase c = GetParam();
  // With no key stored the game must fall back to level 1, hence 1.1 in the "missing" row. Because
  // -1 is the marker here, the negative rows use other values.
  if (c.level != -1) store().SetInt("upg2Level", c.level);
  PrimeRoster({{0, 1}, {1, 1}});
  BootGame();
  RunUntil(0.5);
  EXPECT_FLOAT_EQ(RopeBend::instance->speedCoefficient, c.coefficient) << c.what;
  EXPECT_FLOAT_EQ(RopeBend::instance->spinSpeed, c.spin) << c.what;
  EXPECT_FLOAT_EQ(RopeHolderHayalet::instance->spinSpeed, c.spin) << c.what;
  // The jump animation has to run at the rope's coefficient, or the jumpers would drift out of
  // step with the passes.
  for (const auto& j : lm().jumperControlList)
    EXPECT_FLOAT_EQ(j->Model()->GetComponent<platform::Animator>()->speed, c.coefficient) << c.what;
}
INSTANTIATE_TEST_SUITE_P(
    Levels, RopeSpeed,
    ::testing::Values(SpeedCase{"level 1", 1, 1.1f, 1.716f}, SpeedCase{"level 28", 28, 3.8f, 5.928f},
                      SpeedCase{"level 29", 29, 3.846154f, 6.0f}, SpeedCase{"level 40", 40, 3.846154f, 6.0f},
                      // 0 and every level below: the lowest speed.
                      SpeedCase{"level 0", 0, 1.0f, 1.56f}, SpeedCase{"level -3", -3, 1.0f, 1.56f},
                      SpeedCase{"level -2147483648", INT32_MIN, 1.0f, 1.56f}, SpeedCase{"missing", -1, 1.1f, 1.716f}),
    [](const ::testing::TestParamInfo<SpeedCase>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique: "level -3" becomes "level__3". The cast matters because isalnum is undefined for
      // negative char values.
      std::string n = param.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(JumpCycle, TheRopeTurnsOnlyInPlayButBendsAlways) {
  BootGame();
  Frames(2);
  platform::SceneObject& rope = RopeBend::instance->object();
  // A copy, not a reference: the rope's rotation changes in place, and a reference would compare
  // it with itself.
  const platform::Quat before = rope.localRotation;
  const float y0 = RopeBend::instance->myMuskets[13]->localPosition.y;
  Frames(10);
  EXPECT_EQ(rope.localRotation, before) << "no turn before play";
  EXPECT_NE(RopeBend::instance->myMuskets[13]->localPosition.y, y0) << "the wave moves";
  EXPECT_FLOAT_EQ(RopeBend::instance->kurtosis, -0.2f);
  RunUntil(1.0);
  const platform::Quat turning = rope.localRotation;
  // Exactly one frame is measured, 154.44 / 60 = 2.574 degrees, so the angle between the two
  // rotations cannot be confused by a full turn.
  Frames(1);
  // 90 × 1.716 degrees per second, one sixtieth of a second.
  EXPECT_NEAR(platform::AngleBetween(turning, rope.localRotation), 90.0f * 1.716f / 60.0f, 0.01f);
  // Failed must stop the turning just as BeforeStart does; the rope moves in Normal.
  LevelManager::gamestate = GameState::Failed;
  const platform::Quat stopped = rope.localRotation;
  Frames(10);
  EXPECT_EQ(rope.localRotation, stopped);
}

TEST_F(JumpCycle, TheShapeFollowsTheBowAndTheTravellingWave) {
  BootGame();
  Frames(1);
  RopeBend& r = *RopeBend::instance;
  // A bow of 1 everywhere and a wave equal to its phase make each point's
  // height 1.5 × phase, with phase = (k / 26 + time) mod 1.
  r.curve1 = platform::KeyedCurve::Constant(1.0f);
  // A straight line from 0 to 1 returns its argument, so the wave's value is the phase itself.
  r.curve2 = platform::KeyedCurve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}});
  r.kurtosis = 1.0f;
  r.timeControl = 0.75f;
  // Arranging by hand instead of running a frame keeps timeControl at the value just set.
  r.ArrangeRope(r.object(), r.Line());
  EXPECT_NEAR(r.myMuskets[13]->localPosition.y, 1.5f * 0.25f, 1e-5f);  // t = 0.5: phase 0.25
  // The roll is 45 degrees times the wave's value, here 11.25.
  EXPECT_NEAR(r.object().Child(13)->LocalEulerAngles().z, 0.25f * 45.0f, 1e-3f);
  EXPECT_NEAR(r.myMuskets[0]->localPosition.z, 0.0f, 1e-6f) << "the position along the rope stays";
  // A time above 1 checks that whole turns of the phase drop out: 3.25 counts as 0.25.
  r.timeControl = 3.25f;
  r.ArrangeRope(r.object(), r.Line());
  // t = 19.5 / 26 = 0.75 is not a point; point 0 has t = 0: phase 0.25.
  EXPECT_NEAR(r.myMuskets[0]->localPosition.y, 1.5f * 0.25f, 1e-5f);
  // Exact equality is meant: the line must hold the very positions of the points in world space,
  // not their local ones, from this latest arrangement.
  for (int k = 0; k < 26; ++k) {
    platform::Vec3 world = r.myMuskets[size_t(k)]->Position();
    EXPECT_EQ(r.Line()->points[size_t(k)], world) << "line point " << k << " is the point's world position";
  }
}

// The ghost rope takes the wave's values the main rope has just worked out
// at the same phases; a ghost on another wave or at another time must still
// ride its own.
TEST_F(JumpCycle, TheGhostRopeRidesItsOwnWaveWhereItDiffersFromTheMainRope) {
  BootGame();
  // Start steps run in the first frame, so the shape values set below come after them and are not
  // overwritten.
  Frames(1);
  RopeBend& r = *RopeBend::instance;
  RopeHolderHayalet& g = *RopeHolderHayalet::instance;
  // On rising the value equals the phase, on falling it is 1 minus the phase. For point 5 at time
  // 0.1 the phase is 5 / 26 + 0.1 = 0.292, giving heights of 0.438 and 1.062.
  const platform::KeyedCurve rising = platform::KeyedCurve::Linear({{0.0f, 0.0f}, {1.0f, 1.0f}});
  const platform::KeyedCurve falling = platform::KeyedCurve::Linear({{0.0f, 1.0f}, {1.0f, 0.0f}});
  struct Case {
    const char* what;
    const platform::KeyedCurve& ghostWave;
    float ghostTime;
  } cases[] = {
      {"the same wave and time", rising, 0.1f},
      {"another wave", falling, 0.1f},
      {"another time", rising, 0.35f},
      {"the same again", rising, 0.1f},
  };
  // Bow and kurtosis are equal on both ropes, so any difference in height comes from the wave or
  // the time.
  for (RopeShape* rope : {static_cast<RopeShape*>(&r), static_cast<RopeShape*>(&g)}) {
    rope->curve1 = platform::KeyedCurve::Constant(1.0f);
    rope->kurtosis = 1.0f;
  }
  r.curve2 = rising;
  r.timeControl = 0.1f;
  for (const Case& c : cases) {
    g.curve2 = c.ghostWave;
    g.timeControl = c.ghostTime;
    // The main rope goes first because the ghost may take over its fresh values. The last case
    // repeats the first to show that sharing works again after two cases in which it must not
    // happen.
    r.ArrangeRope(r.object(), r.Line());
    g.ArrangeRope(g.object(), g.Line());
    const int n = g.object().ChildCount();
    // Steps of 5 over 26 points cover 0 to 25, both ends included.
    for (int k = 0; k < n; k += 5) {
      const float phase = platform::FractionOf(float(k) / float(n) + c.ghostTime);
      const float w = c.ghostWave.Evaluate(phase);
      EXPECT_FLOAT_EQ(g.myMuskets[size_t(k)]->localPosition.y, 1.5f * w) << c.what << ", point " << k;
      EXPECT_EQ(g.object().Child(k)->localRotation, platform::Quat::Roll(w * 45.0f)) << c.what << ", point " << k;
      // The main rope's expectation stays at time 0.1 in every case: arranging the ghost must not
      // disturb it.
      const float mainW = rising.Evaluate(platform::FractionOf(float(k) / float(n) + 0.1f));
      EXPECT_FLOAT_EQ(r.myMuskets[size_t(k)]->localPosition.y, 1.5f * mainW) << c.what << ", point " << k;
    }
  }
}

TEST_F(JumpCycle, PaymentsUseTheLevelsAndIncomeAtPaymentTimeAndShowAMoneyText) {
  store().SetInt("upg3Level", 3);
  PrimeRoster({{0, 2}});
  BootGame();
  RunUntil(0.5);
  Jumper& j = *lm().jumperControlList[0];
  // The level is 1 when the key starts the payment and 2 before the wait ends, so the amount
  // reveals which moment was used.
  j.level = 1;  // the payment reads the level when it pays, not when it starts
  engine.input().PressKey(platform::Key::W);
  Frames(1);
  j.level = 2;
  // The payment waits 0.5 s divided by the speed factor 1.1, about 0.455 s. The extra 0.02 s is a
  // little over one frame, since the payment lands on a frame.
  RunUntil(0.5 + 0.5 / 1.1 + 0.02);
  platform::SceneObject* anchor = j.MoneyAnchor();
  ASSERT_EQ(anchor->ChildCount(), 1);
  // 0.6 equals 0.1 × level 2 × income level 3; a level read at the start would leave a smaller
  // amount.
  EXPECT_EQ(anchor->Child(0)->GetComponent<platform::Text>()->text, "$0.6");
  EXPECT_TRUE(anchor->Child(0)->ActiveSelf());
  EXPECT_FLOAT_EQ(GameManager::TotalCoin(), 0.6f);
  RunUntil(0.5 + 0.5 / 1.1 + 0.75);
  EXPECT_EQ(anchor->ChildCount(), 0) << "the text goes 0.7 s after it shows";
}

TEST_F(JumpCycle, KeyWPaysOnceMoreForEveryJumper) {
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
  BootGame();
  RunUntil(0.5);
  engine.input().PressKey(platform::Key::W);
  Frames(1);
  // The wait of 0.455 s ends before 1.0 s, so each of the four jumpers has paid exactly once by
  // then.
  RunUntil(1.0);
  EXPECT_EQ(Jumper::paymentsMade - payments0, 4);
  float expected = 0;
  // Summing in list order follows the order of the jumpers, with each one's own gain.
  for (const auto& j : lm().jumperControlList) expected += j->moneyGain;
  EXPECT_FLOAT_EQ(GameManager::TotalCoin(), expected);
  EXPECT_FLOAT_EQ(lm().jumperControlList[0]->moneyGain, 0.1f) << "the first kind earns 0.1";
  EXPECT_GT(lm().jumperControlList[3]->moneyGain, lm().jumperControlList[0]->moneyGain) << "later kinds earn more";
}

TEST_F(JumpCycle, APaymentOfAJumperThatIsGoneStopsQuietly) {
  PrimeRoster({{0, 1}, {0, 1}});
  BootGame();
  RunUntil(0.5);
  engine.input().PressKey(platform::Key::W);
  Frames(1);
  // The jumper goes one frame after the key, while its payment is still waiting out its 0.455 s.
  // The waiting routine must notice this and neither pay nor crash.
  engine.Destroy(*lm().jumperList[1]);
  RunUntil(1.5);
  EXPECT_EQ(Jumper::paymentsMade - payments0, 1);
}

TEST_F(JumpCycle, KeyXAddsAHundredThousandAndTheCounterCountsToIt) {
  store().SetFloat("totalCoin", 12.5f);
  BootGame();
  RunUntil(0.5);
  EXPECT_EQ(CoinText(), "12.5");
  engine.input().PressKey(platform::Key::X);
  Frames(1);
  // The total jumps at once while the text follows. 100012.5 fits a float exactly, so plain
  // equality holds.
  EXPECT_EQ(GameManager::TotalCoin(), 12.5f + 100000.0f);
  EXPECT_NE(CoinText(), "100012.5") << "it counts up over a quarter second";
  // 0.27 s is the quarter second of counting plus about one frame.
  RunUntil(0.5 + 0.27);
  EXPECT_EQ(CoinText(), "100012.5");
}

TEST_F(JumpCycle, TheCounterShowsEveryAmountInTheMoneyFormat) {
  // One decimal at most and seven significant digits: 12.25 rounds up to 12.3, and 123456789.0f,
  // stored as 123456792, shows as 123456800. A decimal that rounds to zero is dropped, as in
  // 12.04.
  const std::pair<float, const char*> rows[] = {
      {0.0f, "0"},    {0.04f, "0"},     {0.3f, "0.3"},           {12.0f, "12"},
      {12.04f, "12"}, {12.25f, "12.3"}, {1234567.8f, "1234568"}, {123456789.0f, "123456800"}};
  BootGame();
  RunUntil(0.5);
  Jumper& j = *lm().jumperControlList[0];
  LevelManager::gamestate = GameState::BeforeStart;  // the rope stops: no payments but ours
  for (auto [amount, shown] : rows) {
    // A jumper paying the amount shows it in its money text...
    j.moneyGain = amount;
    engine.input().PressKey(platform::Key::W);
    // 40 frames are 0.67 s: past the 0.455 s wait, yet within the 0.7 s for which the text stays.
    Frames(40);
    platform::SceneObject* anchor = j.MoneyAnchor();
    ASSERT_GE(anchor->ChildCount(), 1);
    // The newest text is the last child.
    EXPECT_EQ(anchor->Child(anchor->ChildCount() - 1)->GetComponent<platform::Text>()->text, std::string("$") + shown);
    // ...and the counter shows it as a total.
    store().SetFloat("totalCoin", amount);
    // The stored total was just replaced, so the counter runs to the row's amount whatever the
    // payment added. The 20 frames after it, 0.33 s, outlast the 0.25 s count.
    CashPanel::instance->CashTextAnimate(0.25f);
    Frames(20);
    EXPECT_EQ(CoinText(), shown) << amount;
    // Another second lets this row's money text disappear before the next payment.
    Frames(60);
  }
}

TEST_F(JumpCycle, TheSoundSettingIsReadAtEveryPlay) {
  BootGame();
  RunUntil(0.5);
  store().SetInt("soundLevel", 0);
  AudioManager::Play(AudioClipName::Upgrade);
  store().SetInt("soundLevel", 1);
  AudioManager::Play(AudioClipName::Upgrade);
  AudioManager::Play(AudioClipName::Pop);
  const auto& plays = engine.audioRecord().plays;
  // The muted play is recorded too, so all three are expected. ASSERT stops the test before an
  // index could run past the end.
  ASSERT_EQ(plays.size(), 3u);
  EXPECT_EQ(plays[0].volume, 0.0f);
  EXPECT_EQ(plays[1].volume, 1.0f);
  EXPECT_EQ(plays[2].clip, "Pop");
}

TEST_F(JumpCycle, TheClipsAreRealSoundsLoadedOnceAndKeptAcrossLoads) {
  Boot();
  RunUntil(0.5);
  // Kept to compare addresses after the reload: an equal pointer means the clip was not loaded a
  // second time.
  const platform::AudioClip* ropeSkip = AudioManager::Clip(AudioClipName::RopeSkip);
  for (AudioClipName c :
       {AudioClipName::Upgrade, AudioClipName::RopeSkip, AudioClipName::DustJump, AudioClipName::Pop}) {
    const platform::AudioClip* clip = AudioManager::Clip(c);
    ASSERT_NE(clip, nullptr);
    float peak = 0, energy = 0;
    for (float s : clip->samples) {
      peak = std::max(peak, std::abs(s));
      energy += s * s;
    }
    EXPECT_GT(peak, 0.5f) << AudioClipNameText(c);
    EXPECT_GT(clip->LengthSeconds(), 0.1f);
    EXPECT_LT(clip->LengthSeconds(), 0.8f);
    // The mean square must exceed 0.005, an RMS of about 0.07, so a single loud click in an
    // otherwise silent clip would fail even with a peak above 0.5.
    EXPECT_GT(energy / float(clip->samples.size()), 0.005f) << "not silence";
  }
  platform::AudioSource* source = AudioManager::Source();
  engine.ReloadActiveScene();
  Frames(2);
  EXPECT_EQ(AudioManager::Source(), source) << "the first source lives on";
  EXPECT_EQ(AudioManager::Clip(AudioClipName::RopeSkip), ropeSkip);
  AudioManager::ClearSound();
  // ClearSound must not leave the clips unusable: asking for one afterwards still has to give a
  // clip.
  EXPECT_NE(AudioManager::Clip(AudioClipName::Pop), nullptr);
}

TEST_F(JumpCycle, LandingsPlaySandCloudsAndReArmTheRope) {
  BootGame();
  RunUntil(0.5);
  // Starting the event directly avoids waiting for a pass and fixes the moment of the jump.
  RopeBend::instance->JumperEvent();
  EXPECT_FALSE(RopeBend::instance->jumperReady);
  RunUntil(2.0);
  EXPECT_TRUE(RopeBend::instance->jumperReady) << "JumpEnd of the jump animation";
  int played = 0;
  for (platform::SceneObject* c : lm().particlePool->children())
    played += c->GetComponent<platform::ParticleSystem>()->PlayCount();
  // The sum runs over the whole pool, so it does not matter which cloud was taken: one jumper
  // landing once plays one.
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace skipline::testing

namespace skipline::testing {
namespace {

// At every speed the rope's lowest point passes under feet in the air.
class RopeClearance : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(RopeClearance, JumpersAreInTheAirWhenTheRopePassesUnderThem) {
  store().SetInt("upg2Level", GetParam());
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {0, 3}});
  Boot();
  // By 1.0 s play has begun and the rope is turning, so the first angle comparison is meaningful.
  RunUntil(1.0);
  platform::SceneObject& rope = RopeBend::instance->object();
  float lastAngle = rope.LocalEulerAngles().z;
  int bottoms = 0;
  for (int frame = 0; frame < 40 * 60; ++frame) {
    engine.Frame(1.0f / 60.0f);
    const float angle = rope.LocalEulerAngles().z;
    // The angle grows each frame, so a drop marks the wrap. At level 40 a frame turns 9 degrees,
    // so the check happens at most that far past the bottom.
    const bool passedBottom = angle < lastAngle;  // wrapped from 360 to 0: the bow points straight down
    lastAngle = angle;
    if (!passedBottom) continue;
    ++bottoms;
    for (const auto& j : lm().jumperControlList) {
      // The rope's height under this jumper now.
      float ropeY = 0.0f, nearest = 1e9f;
      // The rope runs along z, so the point nearest in z gives the height that matters for this
      // jumper.
      for (const auto& p : RopeBend::instance->myMuskets) {
        const float dz = std::abs(p->Position().z - j->object().Position().z);
        if (dz < nearest) {
          nearest = dz;
          ropeY = p->Position().y;
        }
      }
      const float feet = j->Model()->Position().y;
      EXPECT_GT(feet, ropeY + 0.2f) << "speed level " << GetParam() << ", pass " << bottoms << " at "
                                    << engine.time().time << ", " << j->object().name() << " in "
                                    << j->Model()->GetComponent<platform::Animator>()->CurrentState() << " "
                                    << j->Model()->GetComponent<platform::Animator>()->StateTime();
    }
  }
  // Without this the test would pass with no checks made if no pass was ever seen. At level 1, 40
  // s give about 17.
  EXPECT_GT(bottoms, 10);
}
INSTANTIATE_TEST_SUITE_P(SpeedLevels, RopeClearance, ::testing::Values(1, 10, 40));

}  // namespace
}  // namespace skipline::testing

namespace skipline::testing {
namespace {

TEST_F(GameTest, TheHoldersHandsHoldTheRopesEndsAsTheyTurn) {
  BootGame();
  RunUntil(1.5);  // turning
  // The first holder has the rope's end at point 25, the second the end at point 0; each carries
  // its own component type.
  auto* far = lm().tutucuList[0]->GetComponent<RopeHolderPlayer>();
  auto* near = lm().tutucuList[1]->GetComponent<RopeHolderPlayerTers>();
  ASSERT_TRUE(far && near);
  const auto& points = RopeBend::instance->myMuskets;
  for (platform::IkGoal hand : {platform::IkGoal::LeftHand, platform::IkGoal::RightHand}) {
    EXPECT_EQ(far->animator->IkPositionWeight(hand), 1.0f);
    EXPECT_EQ(far->animator->IkPosition(hand), points[25]->Position());
    EXPECT_EQ(near->animator->IkPosition(hand), points[0]->Position());
  }
  // With the ghost rope on, the right hands take the ghost rope's ends.
  far->ghostRope = near->ghostRope = true;
  // The goals are worked out during a frame, so the new flags show after one has run.
  Frames(1);
  const auto& ghost = RopeHolderHayalet::instance->myMuskets;
  EXPECT_EQ(far->animator->IkPosition(platform::IkGoal::RightHand), ghost[25]->Position());
  EXPECT_EQ(near->animator->IkPosition(platform::IkGoal::RightHand), ghost[0]->Position());
  EXPECT_EQ(far->animator->IkPosition(platform::IkGoal::LeftHand), points[25]->Position());
  // Arms left free: the goals stay where they were.
  lm().armsFree = true;
  // Taken before any frame runs with the arms free. The rope keeps turning for the next five, so
  // an unchanged goal shows that it is no longer updated.
  const platform::Vec3 held = far->animator->IkPosition(platform::IkGoal::LeftHand);
  Frames(5);
  EXPECT_EQ(far->animator->IkPosition(platform::IkGoal::LeftHand), held);
}

TEST_F(GameTest, KeyQTwiceBringsTheOppositeHolderBack) {
  BootGame();
  Frames(5);
  LevelManager::gamestate = GameState::BeforeStart;  // point 25 stays where it is
  platform::SceneObject& near = *lm().tutucuList[1];
  const platform::Vec3 start = near.Position();
  engine.input().PressKey(platform::Key::Q);
  Frames(1);
  // The first press must really move the holder, or the return checked below would prove nothing.
  EXPECT_GT(platform::Length(near.Position() - start), 10.0f);
  engine.input().PressKey(platform::Key::Q);
  Frames(1);
  EXPECT_LT(platform::Length(near.Position() - start), 1e-3f);
}

}  // namespace
}  // namespace skipline::testing

namespace skipline::testing {
namespace {

TEST_F(JumpCycle, KeysTAndRSwitchTheGhostRopeAndItsSecondPayment) {
  BootGame();
  RunUntil(0.5);
  EXPECT_FALSE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled()) << "hidden at the start";
  engine.input().PressKey(platform::Key::T);
  Frames(1);
  EXPECT_TRUE(lm().ghostRopeActive);
  EXPECT_TRUE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  // The level manager has to pass the switch on to the holders, whose right hands depend on it.
  EXPECT_TRUE(lm().tutucuList[0]->GetComponent<RopeHolderPlayer>()->ghostRope);
  // One pass with the ghost rope on: every jump pays twice.
  RopeBend::instance->JumperEvent();
  // The jumper's own payment comes after 0.455 s and the ghost's 0.2 s later, so 1.5 s covers
  // both.
  RunUntil(engine.time().time + 1.5);
  EXPECT_EQ(Jumper::paymentsMade - payments0, 2);
  engine.input().PressKey(platform::Key::R);
  Frames(1);
  EXPECT_FALSE(lm().ghostRopeActive);
  EXPECT_FALSE(RopeHolderHayalet::instance->Line()->IsActiveAndEnabled());
  EXPECT_FALSE(lm().tutucuList[1]->GetComponent<RopeHolderPlayerTers>()->ghostRope);
  // The ghost rope turns the other way, at the same speed.
  const float a0 = RopeHolderHayalet::instance->object().LocalEulerAngles().z;
  const float b0 = RopeBend::instance->object().LocalEulerAngles().z;
  Frames(1);
  const float da = RopeHolderHayalet::instance->object().LocalEulerAngles().z - a0;
  const float db = RopeBend::instance->object().LocalEulerAngles().z - b0;
  // Adding 720 before fmod brings differences across the 0/360 border into one range. The main
  // rope gains 2.574 degrees and the ghost loses as much, read as 357.426, which is 360 - 2.574.
  EXPECT_NEAR(std::fmod(da + 720.0f, 360.0f), 360.0f - std::fmod(db + 720.0f, 360.0f), 0.05f);
}

}  // namespace
}  // namespace skipline::testing

namespace skipline::testing {
namespace {

TEST_F(GameTest, SendImageSpraysCoinsThatEndHiddenAtTheCoinIcon) {
  BootGame();
  RunUntil(0.5);
  CashPanel& panel = *CashPanel::instance;
  platform::SceneObject& from = *engine.FindObject("LevelText");
  // New coins are appended after the existing children, so coin i is found at this count plus i.
  const int children = panel.object().ChildCount();
  panel.SendImage(from, 0);
  EXPECT_EQ(panel.object().ChildCount(), children) << "no coin for a count of 0";
  panel.SendImage(from, 30);
  ASSERT_EQ(panel.object().ChildCount(), children + 30);
  auto coin = [&](int i) { return panel.object().Child(children + i); };
  Frames(30);  // half a second: bursting outwards
  int flying = 0;
  for (int i = 0; i < 30; ++i) flying += coin(i)->ActiveSelf();
  EXPECT_EQ(flying, 30);
  RunUntil(engine.time().time + 1.1);  // 1.6 s after the launch
  // The icon's centre is read in canvas space, the same space as the coins below, so the two can
  // be compared directly.
  const platform::Vec2 icon = panel.cashImage->object().GetComponent<platform::RectTransform>()->CanvasRect().Center();
  // Finished coins are hidden but stay children of the panel, so their indexes remain valid and
  // their final positions can still be read.
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(coin(i)->ActiveSelf()) << "coin " << i << " hidden after 1.2 to 1.5 s";
    platform::Vec2 at = coin(i)->GetComponent<platform::RectTransform>()->CanvasRect().Center();
    EXPECT_NEAR(at.x, icon.x, 0.5f);
    EXPECT_NEAR(at.y, icon.y, 0.5f);
  }
}

}  // namespace
}  // namespace skipline::testing
