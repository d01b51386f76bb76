// Losing a level (development key L), the lose screen's replay, and the top
// bar's retry, which reloads at once whatever the game is doing.
#include <gtest/gtest.h>

#include "boosts/award_holder.h"
#include "rope/rope_bend.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

class Lose : public ScreensTest {
 protected:
  void Play() {
    BootGame();
    RunUntil(engine.time().time + 2.0);
    ASSERT_EQ(LevelManager::gamestate, GameState::Normal);
  }
  bool Logged(const std::string& line) {
    for (const auto& l : engine.log().Lines())
      if (l == line) return true;
    return false;
  }
};

TEST_F(Lose, KeyLFailsTheLevelAndTheReplayLoadsTheSameLevelASecondLater) {
  store().SetInt("level", 3);
  Play();
  engine.input().PressKey(platform::Key::L);
  Frames(1);
  const double failedAt = engine.time().time;
  EXPECT_TRUE(Logged("FAILED"));
  EXPECT_EQ(LevelManager::gamestate, GameState::Failed);
  const float angle = RopeBend::instance->object().LocalEulerAngles().z;
  RunUntil(failedAt + 0.95);
  EXPECT_FLOAT_EQ(RopeBend::instance->object().LocalEulerAngles().z, angle) << "the rope stands still";
  EXPECT_FALSE(LosePanel::instance->Shown());
  EXPECT_FALSE(OnScreen("lose.replay"));
  RunUntil(failedAt + 1.0 + 1.0 / 60.0);
  EXPECT_TRUE(LosePanel::instance->Shown());
  EXPECT_FALSE(engine.FindObject("InputPanel")->ActiveSelf());

  const int loads = Loads();
  ASSERT_TRUE(Press("lose.replay"));
  EXPECT_FALSE(LosePanel::instance->button->interactable);
  ASSERT_TRUE(Press("lose.replay"));  // closed: no second reload
  const double pressed = engine.time().time;
  RunUntil(pressed + 0.9);
  EXPECT_EQ(Loads(), loads);
  RunUntil(pressed + 1.0);
  EXPECT_EQ(Loads(), loads + 1);
  RunUntil(engine.time().time + 3.0);
  EXPECT_EQ(Loads(), loads + 1);
  EXPECT_EQ(GameManager::Level(), 3);
  EXPECT_EQ(LevelManager::gamestate, GameState::Normal);
  EXPECT_FALSE(LosePanel::instance->Shown());
}

// Failing before play starts: the start routine's call at 0.3 s and a
// press on the screen leave the level failed. The rope stands still and
// nothing is paid or counted behind the lose screen until the replay.
TEST_F(Lose, KeyLBeforePlayStartsStaysFailedUntilTheReplay) {
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}});
  BootGame();
  Frames(6);
  ASSERT_EQ(LevelManager::gamestate, GameState::BeforeStart);
  engine.input().PressKey(platform::Key::L);
  Frames(1);
  ASSERT_EQ(LevelManager::gamestate, GameState::Failed);
  const float angle = RopeBend::instance->object().LocalEulerAngles().z;
  const int events = RopeBend::jumpEvents, payments = Jumper::paymentsMade;
  const float coins = GameManager::TotalCoin();
  engine.input().Tap({540.0f, 960.0f});  // a press on the start surface, still there
  RunUntil(engine.time().time + 0.5);
  EXPECT_EQ(LevelManager::gamestate, GameState::Failed) << "the start routine changed nothing";
  EXPECT_TRUE(engine.FindObject("PlayArea")->ActiveSelf()) << "the start overlay stays";
  ASSERT_GT(RunUntilTrue([] { return LosePanel::instance->Shown(); }, 1.5), 0.0);
  RunUntil(engine.time().time + 6.0);
  EXPECT_EQ(LevelManager::gamestate, GameState::Failed);
  EXPECT_FLOAT_EQ(RopeBend::instance->object().LocalEulerAngles().z, angle) << "the rope stands still";
  EXPECT_EQ(RopeBend::jumpEvents, events);
  EXPECT_EQ(Jumper::paymentsMade, payments);
  EXPECT_EQ(GameManager::TotalCoin(), coins);
  EXPECT_EQ(LevelGoal::instance->Passes(), 0);
  ASSERT_TRUE(Press("lose.replay"));
  RunUntil(engine.time().time + 6.0);
  EXPECT_EQ(LevelManager::gamestate, GameState::Normal) << "the replay plays";
  EXPECT_GT(RopeBend::jumpEvents, events);
  EXPECT_GT(Jumper::paymentsMade, payments);
}

// Normal play and a failed level before and after its screen shows: one
// press reloads in the same frame. The ghost rope and the money texts of the
// old scene end with it.
TEST_F(Lose, RetryReloadsAtOnceInEveryState) {
  enum class When { Playing, JustFailed, LoseShown };
  for (When when : {When::Playing, When::JustFailed, When::LoseShown}) {
    SCOPED_TRACE(int(when));
    Play();
    engine.input().PressKey(platform::Key::T);  // the ghost rope shows
    Frames(1);
    ASSERT_TRUE(LevelManager::instance->ghostRopeActive);
    if (when == When::JustFailed || when == When::LoseShown) engine.input().PressKey(platform::Key::L);
    Frames(1);
    if (when == When::LoseShown) {
      RunUntil(engine.time().time + 1.1);
      ASSERT_TRUE(LosePanel::instance->Shown());
    }
    const int loads = Loads();
    ASSERT_TRUE(Press("retry"));
    EXPECT_EQ(Loads(), loads + 1);
    EXPECT_EQ(LevelManager::gamestate, GameState::BeforeStart);
    EXPECT_FALSE(LevelManager::instance->ghostRopeActive);
    EXPECT_FALSE(LosePanel::instance->Shown());
    EXPECT_FALSE(VictoryPanel::instance->Shown());
  }
}

// The victory's dim lies over the top bar as over the game: the retry and
// the gear under it take no tap while the screen shows (the lose screen
// leaves them clear, above).
TEST_F(Lose, TheVictoryCoversTheTopBarsButtons) {
  Play();
  const platform::Rect bar = engine.FindObject("TopBar")->GetComponent<platform::RectTransform>()->ScreenRect();
  engine.input().PressKey(platform::Key::V);
  RunUntil(engine.time().time + 1.0);
  ASSERT_TRUE(VictoryPanel::instance->Shown());
  platform::SceneObject* dim = victory().object().Child(0);
  const platform::Rect cover = dim->GetComponent<platform::RectTransform>()->ScreenRect();
  EXPECT_LE(cover.y, bar.y);
  EXPECT_LE(cover.x, bar.x);
  EXPECT_GE(cover.x + cover.width, bar.x + bar.width);
  EXPECT_GE(cover.y + cover.height, bar.y + bar.height);
  for (const char* button : {"retry", "settings"}) {
    SCOPED_TRACE(button);
    EXPECT_EQ(engine.HitTest(*TargetCenter(engine, button)), dim);
    const int loads = Loads();
    ASSERT_TRUE(Press(button));
    EXPECT_EQ(Loads(), loads);
    EXPECT_TRUE(VictoryPanel::instance->Shown());
    std::vector<SettingsPanel*> settings;
    engine.Collect(settings);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_FALSE(settings[0]->Open());
  }
}

// A retry in the middle of a balloon's flight, and again while the caught
// boost runs: the new scene starts with neither, the balloon timer at 0.
TEST_F(Lose, RetryEndsBoostsAndFlights) {
  Play();
  ASSERT_GT(RunUntilTrue([] { return AwardHolder::instance->flightTween.IsActive(); }, 10.0), 0.0);
  ASSERT_TRUE(Press("retry"));
  EXPECT_FALSE(AwardHolder::instance->flightTween.IsActive());
  EXPECT_FLOAT_EQ(AwardHolder::instance->triggerTimer, 0.0f);

  ASSERT_GT(RunUntilTrue([] { return AwardHolder::instance->flightTween.IsActive(); }, 10.0), 0.0);
  Frames(20);
  ASSERT_TRUE(Press("balloon"));
  AwardHolder* h = AwardHolder::instance;
  ASSERT_TRUE(h->speedBoostActive || h->ghostBoostActive || h->incomeBoostActive) << "caught";
  RunUntil(engine.time().time + 1.0);
  ASSERT_TRUE(Press("retry"));
  h = AwardHolder::instance;
  EXPECT_FALSE(h->speedBoostActive || h->ghostBoostActive || h->incomeBoostActive);
  EXPECT_FALSE(LevelManager::instance->ghostRopeActive);
  EXPECT_FLOAT_EQ(RopeBend::instance->speedCoefficient, RopeBend::SpeedForLevel(GameManager::Upg2Level()))
      << "the new scene's rope has started at the stored level's speed";
  EXPECT_FLOAT_EQ(h->triggerTimer, 0.0f);
}

}  // namespace
}  // namespace skipline::testing
