// Overlapping payments on the coin counter: every payment and every flying
// coin starts a count, a new one takes over from the number on show, and
// after each frame the counter shows that count's value, whether the frame's
// counting ran with the counter active or not, was stopped between frames, or
// was started by a callback in the middle of the frame's counting. It never
// counts down, and it ends at the coins there are.
//
// Each count gets a twin: a plain Float tween over the same values, started
// right after it (and replaced with it), so that it is stepped right after it
// and leaves in `twin_` the value the count stepped last.
#include <gtest/gtest.h>

#include "economy/cash_panel.h"
#include "economy/money_format.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

class CounterOverlaps : public GameTest {
 protected:
  void SetUp() override {
    BootGame();
    RunUntil(0.5);
    LevelManager::gamestate = GameState::BeforeStart;  // no passes, no payments of the game's own
    Frames(120);                                       // the start's count has ended
  }
  CashPanel& panel() { return *CashPanel::instance; }
  const std::string& Shown() { return panel().cashText->text; }

  // A payment between frames: the coins, then a count from the shown number.
  void Pay(float coins, float duration) {
    float from = 0.0f;
    ASSERT_TRUE(ParseMoney(Shown(), from)) << Shown();
    CashPanel::SetCoin(coins);
    panel().CashTextAnimate(duration);
    Twin(from, duration);
  }
  // The same from inside the frame's counting: the count starts from what the
  // counts stepped so far left on show.
  void PayInsideTheFrame(float coins, float duration) {
    float from = 0.0f;
    ASSERT_TRUE(ParseMoney(FormatMoney(twin_), from));
    CashPanel::SetCoin(coins);
    panel().CashTextAnimate(duration);
    Twin(from, duration);
  }
  void Twin(float from, float duration) {
    twinCount_.Kill();
    twinCount_ = engine.tweens()
                     .Float(from, GameManager::TotalCoin(), duration,
                            [this](float v) {
                              twin_ = v;
                              twinStepped_ = true;
                            })
                     .SettleOnStop();
  }
  // Frames, checking the counter after each; true when it ever counted down.
  bool FramesMatchingTheTwin(int n) {
    bool fellBack = false;
    float last = twin_;
    for (int i = 0; i < n; ++i) {
      Frames(1);
      if (!twinStepped_) continue;
      EXPECT_EQ(Shown(), FormatMoney(twin_)) << "frame " << i;
      fellBack = fellBack || twin_ < last;
      last = twin_;
    }
    return fellBack;
  }

  float twin_ = 0.0f;
  bool twinStepped_ = false;
  platform::TweenHandle twinCount_;
};

TEST_F(CounterOverlaps, ANewCountTakesOverAndTheCounterEndsAtTheCoinsThereAre) {
  Pay(100000.0f, 1.0f);
  Frames(5);
  Pay(5000.0f, 0.25f);
  Frames(3);
  Pay(70.0f, 0.25f);
  EXPECT_FALSE(FramesMatchingTheTwin(80)) << "a longer, older count showed its lower number again";
  EXPECT_EQ(Shown(), FormatMoney(GameManager::TotalCoin()));
  EXPECT_EQ(Shown(), "105070");
}

TEST_F(CounterOverlaps, AStopBetweenFramesShowsTheEndAtOnce) {
  Pay(100000.0f, 1.0f);
  Frames(4);
  Pay(300.0f, 0.25f);
  Frames(2);
  engine.tweens().StopAll();  // both counts settle at their ends, the later one last
  EXPECT_EQ(Shown(), FormatMoney(twin_));
  EXPECT_EQ(Shown(), FormatMoney(GameManager::TotalCoin()));
}

TEST_F(CounterOverlaps, AHiddenCounterKeepsItsNumberCurrent) {
  Pay(100000.0f, 1.0f);
  Frames(3);
  Pay(900.0f, 0.25f);
  panel().object().SetActive(false);  // its late step no longer runs
  FramesMatchingTheTwin(20);
  panel().object().SetActive(true);
  EXPECT_FALSE(FramesMatchingTheTwin(60));
  EXPECT_EQ(Shown(), FormatMoney(GameManager::TotalCoin()));
}

TEST_F(CounterOverlaps, ACountStartedDuringTheCountingStartsFromTheNumberShown) {
  Pay(100000.0f, 1.0f);
  Frames(6);
  // Made after the count and its twin, so stepped after them: it pays at the
  // end of its short wait, in the middle of the frame's counting.
  engine.tweens().Float(0.0f, 1.0f, 0.1f, [](float) {}).OnComplete([this] { PayInsideTheFrame(40.0f, 0.25f); });
  EXPECT_FALSE(FramesMatchingTheTwin(70));
  EXPECT_EQ(Shown(), FormatMoney(GameManager::TotalCoin()));
}

}  // namespace
}  // namespace skipline::testing
