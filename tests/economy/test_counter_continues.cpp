// The coin counter counts on from the number it shows: a payment that comes
// while it is still counting neither sends it back nor makes it jump.
#include <gtest/gtest.h>

#include "economy/cash_panel.h"
#include "economy/money_format.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

class CounterContinues : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  float Shown() {
    float v = -1.0f;
    EXPECT_TRUE(ParseMoney(CashPanel::instance->cashText->text, v)) << CashPanel::instance->cashText->text;
    return v;
  }
};

TEST_P(CounterContinues, APaymentDuringACountGoesOnFromTheShownValue) {
  const int framesIntoTheCount = GetParam();
  BootGame();
  RunUntil(0.5);
  ASSERT_EQ(Shown(), 0.0f);
  engine.input().PressKey(platform::Key::X);  // 100000 coins, counted up over 0.25 s
  Frames(1);
  Frames(framesIntoTheCount);
  const float before = Shown();
  ASSERT_GT(before, 0.0f);
  ASSERT_LT(before, 100000.0f) << "still counting";
  // A payment, as a jumper makes it: the coins, then the count to the total.
  CashPanel::SetCoin(10.0f);
  CashPanel::instance->CashTextAnimate(0.25f);
  Frames(1);
  const float next = Shown();
  EXPECT_GE(next, before) << "it went back";
  EXPECT_LT(next, before + 0.5f * (100010.0f - before)) << "it jumped from " << before;
  RunUntil(engine.time().time + 0.3);
  EXPECT_EQ(CashPanel::instance->cashText->text, FormatMoney(100010.0f));
}

INSTANTIATE_TEST_SUITE_P(Moments, CounterContinues, ::testing::Values(1, 4, 8, 13));

}  // namespace
}  // namespace skipline::testing
