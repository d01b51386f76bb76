// Winning a level: the goal of rope passes, the victory screen, both
// collects, the level bookkeeping and the next level after the reload.
#include <gtest/gtest.h>

#include "screens/upper_panel.h"
#include "screens_fixture.h"

namespace skipline::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Victory : public ScreensTest {
 protected:
  int Passes() { return store().HasKey(kLevelProgressKey.name) ? store().GetInt(kLevelProgressKey.name) : 0; }
  // Opens the screen with key V and waits until it shows; `ready`: also
  // until its buttons take taps.
  void OpenWithV(bool ready = true) {
    engine.input().PressKey(platform::Key::V);
    ASSERT_GT(RunUntilTrue([&] { return victory().Shown(); }, 2.0), 0.0);
    shownAt = engine.time().time;
    Frames(1);  // the needle's start step
    if (ready) {
      ASSERT_GT(RunUntilTrue([&] { return victory().TakesTaps(); }, 1.0), 0.0);
    }
  }
  double shownAt = 0.0;
  Bonus& needle() { return *Bonus::instance; }
};

TEST_F(Victory, AFreshGameWinsLevelOneAtItsThirtiethPassAndPlaysLevelTwo) {
  Boot();
  ASSERT_GT(RunUntilTrue([&] { return LevelGoal::instance != nullptr; }, 1.0), 0.0);
  EXPECT_EQ(LevelGoal::instance->Goal(), 30);
  const double reached = RunUntilTrue([&] { return Passes() == 30; }, 120.0);
  ASSERT_GT(reached, 40.0) << "30 passes take about 70 s at the starting speed";
  EXPECT_FALSE(victory().Shown());
  const double shown = RunUntilTrue([&] { return victory().Shown(); }, 2.0);
  EXPECT_NEAR(shown - reached, 0.9, kFrame + 1e-6);
  EXPECT_EQ(CollectText(), "COLLECT 60");
  EXPECT_FALSE(engine.FindObject("InputPanel")->ActiveSelf()) << "taps no longer reach the game";

  // Passes after the goal count for nothing.
  RunUntil(engine.time().time + 5.0);
  EXPECT_EQ(Passes(), 30);

  const double before = NonJumperCoins();
  const int loads = Loads();
  ASSERT_TRUE(Press("collect"));
  const double pressed = engine.time().time;
  EXPECT_NEAR(NonJumperCoins() - before, 60.0, 0.01);
  EXPECT_EQ(CoinsInFlight(), 30);
  EXPECT_EQ(GameManager::Level(), 2);
  EXPECT_EQ(Passes(), 0);
  ASSERT_TRUE(Press("collect"));  // closed now: nothing more
  ASSERT_TRUE(Press("collect.bonus"));
  EXPECT_NEAR(NonJumperCoins() - before, 60.0, 0.01);

  // The needle swings on over the closed buttons, which still show
  // multiples of the reward won, not of the level now stored.
  const int state = needle().state;
  bool swung = false;
  for (int f = 0; f < 60; ++f) {
    Frames(1);
    swung = swung || needle().state != state;
    EXPECT_EQ(needle().multiplyCoin, 60 * needle().state) << "frame " << f;
  }
  EXPECT_TRUE(swung);

  RunUntil(pressed + 1.95);
  EXPECT_EQ(Loads(), loads) << "the reload comes 2 s after the press";
  RunUntil(pressed + 2.05);
  EXPECT_EQ(Loads(), loads + 1);
  Frames(1);
  auto* label = engine.FindObject("TopBar")->Child(2)->GetComponent<platform::Text>();
  EXPECT_EQ(label->text, "Lv. 2");
  EXPECT_EQ(LevelGoal::instance->Goal(), 40);
  EXPECT_FALSE(victory().Shown());
  OpenWithV();
  EXPECT_EQ(CollectText(), "COLLECT 70");
}

// The multiplied collect pays what its button shows at the press, and stops
// the needle.
TEST_F(Victory, TheMultipliedCollectPaysWhatItsButtonShows) {
  for (int multiplier : {2, 3, 4, 5}) {
    SCOPED_TRACE(multiplier);
    store().SetInt("level", 1);
    BootGame();
    Frames(2);
    OpenWithV();
    ASSERT_GT(RunUntilTrue([&] { return needle().state == multiplier; }, 3.0), 0.0);
    EXPECT_EQ(needle().multiplyCoin, 60 * multiplier);
    EXPECT_EQ(needle().text->text, std::to_string(60 * multiplier));
    const double before = NonJumperCoins();
    ASSERT_TRUE(Press("collect.bonus"));
    EXPECT_NEAR(NonJumperCoins() - before, 60.0 * multiplier, 0.01);
    EXPECT_EQ(CoinsInFlight(), 50);
    EXPECT_FLOAT_EQ(needle().myAnimator->speed, 0.0f);
    auto* rt = needle().object().GetComponent<platform::RectTransform>();
    const float x = rt->anchoredPosition.x;
    Frames(30);
    EXPECT_EQ(rt->anchoredPosition.x, x) << "the needle stands still";
    EXPECT_EQ(needle().state, multiplier);
  }
}

// The needle walks the zones in order, x2 to x5 and back, and its state
// always names the zone under it.
TEST_F(Victory, TheNeedlesStateIsTheZoneUnderIt) {
  BootGame();
  Frames(2);
  OpenWithV();
  // The zones' borders, in the needle's own layout space (the dial sits at x 0 beside it).
  platform::SceneObject* dial = engine.FindObject("Dial");
  ASSERT_EQ(dial->ChildCount(), 4);
  std::vector<float> borders;
  for (int k = 1; k < dial->ChildCount(); ++k) {
    auto centre = [&](int i) { return dial->Child(i)->GetComponent<platform::RectTransform>()->anchoredPosition.x; };
    borders.push_back(0.5f * (centre(k - 1) + centre(k)));
  }
  auto* needleRect = needle().object().GetComponent<platform::RectTransform>();
  int changes = 0, last = needle().state;
  for (int f = 0; f < 300; ++f) {
    Frames(1);
    const float x = needleRect->anchoredPosition.x;
    int under = 2;
    bool nearBorder = false;
    for (float b : borders) {
      under += x > b;
      nearBorder = nearBorder || std::abs(x - b) < 0.5f;
    }
    if (!nearBorder) {
      EXPECT_EQ(needle().state, under) << "frame " << f << " x " << x;
    }
    if (needle().state != last) {
      EXPECT_EQ(std::abs(needle().state - last), 1);
      ++changes;
      last = needle().state;
    }
  }
  EXPECT_GE(changes, 6) << "two whole swings in 5 s";
}

// The buttons take no tap in the first half second: a press then pays
// nothing and is not kept for later; one after it pays what it shows.
TEST_F(Victory, TheButtonsTakeNoTapInTheirFirstHalfSecond) {
  for (const char* button : {"collect", "collect.bonus"}) {
    SCOPED_TRACE(button);
    store().SetInt("level", 1);
    BootGame();
    Frames(2);
    OpenWithV(false);
    const double before = NonJumperCoins();
    RunUntil(shownAt + 0.1);
    ASSERT_TRUE(Press(button));
    RunUntil(shownAt + 0.45);
    ASSERT_TRUE(Press(button));
    RunUntil(shownAt + 0.6);
    EXPECT_FALSE(victory().Paying()) << "nothing remembered";
    EXPECT_NEAR(NonJumperCoins(), before, 0.01);
    EXPECT_EQ(CoinsInFlight(), 0);
    EXPECT_EQ(GameManager::Level(), 1);
    RunUntil(shownAt + 0.7);
    const int shows = std::string(button) == "collect" ? 60 : needle().multiplyCoin;
    ASSERT_TRUE(Press(button));
    EXPECT_TRUE(victory().Paying());
    EXPECT_NEAR(NonJumperCoins() - before, shows, 0.01);
    EXPECT_EQ(GameManager::Level(), 2);
  }
}

// On phone-sized screens a tap meant for MERGE, which came up as the level
// ended, lands on one of the screen's buttons as it opens: it pays nothing.
TEST_F(Victory, ATapAtTheMergeButtonsPlaceAsTheScreenOpensPaysNothing) {
  struct Size {
    int w, h;
  };
  int landedOnAButton = 0;
  for (const Size size : {Size{320, 568}, Size{360, 740}, Size{390, 844}, Size{540, 960}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    engine.screen() = {size.w, size.h};
    store().SetInt("level", 1);
    PrimeRoster({{0, 1}, {0, 1}});
    BootGame();
    Frames(40);
    ASSERT_TRUE(OnScreen("merge")) << "two of a kind: the merge button shows";
    const platform::Vec2 merge = *TargetCenter(engine, "merge");
    engine.input().PressKey(platform::Key::V);
    ASSERT_GT(RunUntilTrue([&] { return victory().Shown(); }, 2.0), 0.0);
    const double before = NonJumperCoins();
    platform::SceneObject* hit = engine.HitTest(merge);
    for (const char* name : {"CollectButton", "BonusButton"}) landedOnAButton += hit == engine.FindObject(name);
    for (int f = 0; f < 5; ++f) {
      engine.input().Tap(merge);
      Frames(1);
    }
    EXPECT_FALSE(victory().Paying());
    EXPECT_NEAR(NonJumperCoins(), before, 0.01);
    EXPECT_EQ(GameManager::Level(), 1);
    EXPECT_EQ(lm().jumperControlList.size(), 2u) << "the screen took the tap, not the merge";
  }
  EXPECT_GE(landedOnAButton, 2) << "at 320 x 568 and 540 x 960 the tap would have collected";
}

TEST_F(Victory, LevelBookkeepingFollowsTheNumberOfLevelTemplates) {
  struct Case {
    int level, randomLevel, previousLevel;
    int wantPrevious, wantRandom;
  };
  // 5 templates: up to level 6 the previous level is L − 2; beyond, the random one moves in.
  const Case cases[] = {{1, 0, 0, 0, 0}, {5, 7, 0, 4, 7}, {6, 3, 4, 3, 0}, {9, 2, 1, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    store().SetInt("level", c.level);
    store().SetInt("randomLevel", c.randomLevel);
    store().SetInt("previousLevel", c.previousLevel);
    BootGame();
    Frames(2);
    ASSERT_EQ(lm().levelAsset->levelTemplates.size(), 5u);
    OpenWithV();
    ASSERT_TRUE(Press("collect"));
    EXPECT_EQ(GameManager::Level(), c.level + 1);
    EXPECT_EQ(store().GetInt("previousLevel"), c.wantPrevious);
    EXPECT_EQ(store().GetInt("randomLevel"), c.wantRandom);
  }
}

// A second V runs the whole opening again: every tween dies once more and
// the banner pops again.
TEST_F(Victory, ASecondOpeningRunsTheWholeOpeningAgain) {
  BootGame();
  Frames(2);
  OpenWithV();
  // The coin counter is drawn over the dimmed game: after everything of the
  // screens' canvas, also after a pop-up made there since the last opening.
  platform::SceneObject& counter = CashPanel::instance->object();
  platform::SceneObject* screens = victory().object().parent();
  auto counterOnTop = [&] {
    return counter.parent() == screens && counter.SiblingIndex() == screens->ChildCount() - 1;
  };
  EXPECT_TRUE(counterOnTop());
  Frames(40);
  engine.CreateObject("LaterPopUp", screens);
  platform::SceneObject* banner = engine.FindObject("VictoryBanner");
  EXPECT_FLOAT_EQ(banner->localScale.x, 10.0f);
  float probe = 0.0f;
  platform::TweenHandle h = engine.tweens().Float(0.0f, 1.0f, 5.0f, [&probe](float v) { probe = v; });
  engine.input().PressKey(platform::Key::V);
  const double t0 = engine.time().time;
  RunUntil(t0 + 0.85);
  EXPECT_TRUE(h.IsActive());
  RunUntil(t0 + 0.95);
  EXPECT_FALSE(h.IsActive()) << "the opening killed every tween";
  // The banner pops; the score pulses to 1.1 in 0.25 s and back in 0.3 s.
  platform::SceneObject& score = victory().scoreText->object();
  float peak = 0.0f, scorePeak = 0.0f;
  for (int f = 0; f < 40; ++f) {
    Frames(1);
    peak = std::max(peak, banner->localScale.x);
    scorePeak = std::max(scorePeak, score.localScale.x);
    EXPECT_EQ(score.localScale.x, score.localScale.y);
  }
  EXPECT_GT(peak, 11.5f);
  EXPECT_FLOAT_EQ(banner->localScale.x, 10.0f);
  EXPECT_FLOAT_EQ(scorePeak, 1.1f) << "the score pulsed";
  EXPECT_FLOAT_EQ(score.localScale.x, 1.0f) << "and is back to its size";
  EXPECT_TRUE(counterOnTop());
  EXPECT_EQ(victory().scoreText->text, "60");
}

// A goal reached but not collected (the game quit on the screen) opens the
// screen again at the next start; the passes survive a retry.
TEST_F(Victory, AReachedGoalReopensTheScreenAtTheNextStart) {
  store().SetInt(kLevelProgressKey.name, 30);
  BootGame();
  const double shown = RunUntilTrue([&] { return victory().Shown(); }, 2.0);
  EXPECT_NEAR(shown, 0.9, 2 * kFrame);

  // (The screen's dim covers the retry button: its handler reloads.)
  store().SetInt(kLevelProgressKey.name, 12);
  UpperPanel::instance->RetryButtonHandleEvent();
  Frames(1);
  RunUntil(engine.time().time + 3.0);
  EXPECT_FALSE(victory().Shown());
  EXPECT_GE(Passes(), 12) << "a retry keeps the passes";
  EXPECT_FLOAT_EQ(LevelGoal::instance->bar->fillAmount, float(Passes()) / 30.0f);
}

TEST_F(Victory, AStoredProgressOutsideTheGoalIsClampedWithAMessage) {
  for (int stored : {-4, 1000000}) {
    SCOPED_TRACE(stored);
    store().SetInt(kLevelProgressKey.name, stored);
    const size_t warnings = engine.Warnings().size();
    BootGame();
    Frames(2);
    EXPECT_EQ(LevelGoal::instance->Passes(), stored < 0 ? 0 : 30);
    ASSERT_GT(engine.Warnings().size(), warnings);
    EXPECT_NE(engine.Warnings().back().find("levelProgress"), std::string::npos);
    EXPECT_EQ(store().GetInt(kLevelProgressKey.name), stored) << "left as it was until the game writes it";
  }
}

}  // namespace
}  // namespace skipline::testing
