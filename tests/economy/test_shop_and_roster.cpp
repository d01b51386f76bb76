// The player buys, the row grows and merges: shop prices and states,
// milestones, jumpers joining at a rope pass, merging, and the waiting
// jumper that survives a quit.
#include <cmath>

#include "audio/audio_manager.h"
#include "core/merge_panel.h"
#include "economy/cash_panel.h"
#include "economy/information_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "rope/jump_trigger.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

// Test bodies run in one order: seed the store, boot, buy by tapping on-screen targets, make rope
// passes by hand, then read labels, row and store. The helpers work through the scene's `instance`
// pointers and objects, so they need a loaded scene, except Rich(), which writes to the store. A
// test that changes the store after boot calls AskForAllUpg() before it relies on the new coins or
// prices.
class Shop : public GameTest {
 protected:
  UpgradePanel& up() { return *UpgradePanel::instance; }
  void Rich() { store().SetFloat("totalCoin", 1e9f); }
  // Waits out an entry's rise, then buys through the real hit test.
  void Buy(const char* target) {
    // 50 frames are about 0.83 s, just past the 0.8 s (48 frame) rise; a tap during the rise buys
    // nothing.
    Frames(50);
    auto p = TargetCenter(engine, target);
    // ASSERT leaves only this helper, not the test that called it, so a missing target is reported
    // here and the test's later checks still run.
    ASSERT_TRUE(p) << target;
    engine.input().Tap(*p);
    // The tap takes effect in the next frame, so callers can read labels, coins and levels as soon
    // as Buy returns.
    Frames(1);
  }
  // Fires one rope pass now.
  void Pass() {
    // Calls the trigger's entry handler directly with one of the rope's colliders, so no turn of
    // the rope is needed. A joining jumper is in the row by the time this returns, though it is
    // still walking to its place.
    auto* trigger = engine.FindObject("JumpTrigger")->GetComponent<JumpTrigger>();
    RopeBend::instance->jumperReady = true;
    trigger->OnTriggerEntry(*RopeBend::instance->object().Child(13)->GetComponent<platform::Collider>());
  }
  std::string Price(int s) { return up().PriceLabel(s)->text; }
  // Lets joins and re-layouts that are under way finish.
  void Settle() { Frames(180); }
};

// Adds up the steps from a price of 1 and compares the sum only at the levels listed. Each step is
// keyed by the level being left: the jumper price goes from 1 to 3 through JumperPriceStep(1), and
// from 124 at level 16 to 216 at level 20 through the steps of 16 to 19.
TEST_F(Shop, PricesRiseByTheirStepsToTheCoinInEveryColumn) {
  const int levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 30, 40};
  const int jumper[] = {1, 3, 5, 8, 11, 15, 20, 26, 33, 41, 51, 62, 75, 90, 106, 124, 216, 619, 1323};
  const int speed[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22, 26, 31, 36, 42, 71, 206, 450};
  const int income[] = {1, 4, 8, 12, 17, 23, 29, 36, 44, 53, 62, 72, 83, 95, 108, 122, 188, 429, 791};
  int cost[3] = {1, 1, 1};
  size_t col = 0;
  for (int level = 1; level <= 40; ++level) {
    // `levels` must rise and end at the loop's last level, 40; `col` then passes the end of the
    // array only after the last comparison.
    if (levels[col] == level) {
      EXPECT_EQ(cost[0], jumper[col]) << "new jumper at level " << level;
      EXPECT_EQ(cost[1], speed[col]) << "rope speed at level " << level;
      EXPECT_EQ(cost[2], income[col]) << "income at level " << level;
      ++col;
    }
    cost[0] += UpgradePanel::JumperPriceStep(level);
    cost[1] += UpgradePanel::SpeedPriceStep(level);
    cost[2] += UpgradePanel::IncomePriceStep(level);
  }
  // A listed level that was never met would hold `col` back, and the rows after it would go
  // unchecked without this.
  EXPECT_EQ(col, std::size(levels));
}

TEST_F(Shop, ScriptedPurchasesPayTheLabelledPriceAndRaiseLevelAndPrice) {
  Rich();
  BootGame();
  RunUntil(0.5);
  EXPECT_EQ(up().LevelLabel(1)->text, "LEVEL1");
  EXPECT_EQ(Price(1), "$1");
  const int speedPrices[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 18, 22};
  // Purchase i starts at level i + 1, so the label reads i + 2 afterwards, and twelve purchases
  // end at level 13, the level the rope speed is checked against below.
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Price(1), "$" + std::to_string(speedPrices[i]));
    float before = GameManager::TotalCoin();
    Buy("upgrade.speed");
    EXPECT_EQ(GameManager::TotalCoin(), before - float(speedPrices[i]));
    EXPECT_EQ(up().LevelLabel(1)->text, "LEVEL" + std::to_string(i + 2));
  }
  Buy("upgrade.income");
  EXPECT_EQ(Price(2), "$4");
  Buy("upgrade.jumper");
  EXPECT_EQ(Price(0), "$3");
  EXPECT_EQ(up().LevelLabel(0)->text, "LEVEL2");
  int upgradeSounds = 0;
  for (const auto& p : engine.audioRecord().plays) upgradeSounds += p.clip == "Upgrade";
  // Twelve speed purchases, one income and one jumper: one sound for each of the 14.
  EXPECT_EQ(upgradeSounds, 14);
  EXPECT_FLOAT_EQ(RopeBend::instance->speedCoefficient, RopeBend::SpeedForLevel(13));
}

// A stored rope speed level of 0 or below: the rope turns at its lowest
// speed, the shop shows and prices level 0, and a purchase stores level 1
// with the speed of level 1.
TEST_F(Shop, ASpeedLevelOfZeroOrBelowBuysLevelOne) {
  for (const int stored : {0, -3}) {
    SCOPED_TRACE(stored);
    // Each stored level gets an engine of its own, so the purchase made for 0 can't leak into the
    // run for -3. The level has to be in the store before the scene loads.
    platform::Engine fresh(Services());
    fresh.echoWarnings = false;
    RegisterDesktopAssets(fresh, true, std::cerr);
    RegisterGameScenes(fresh);
    fresh.store().SetFloat("totalCoin", 100.0f);
    fresh.store().SetInt("upg2Level", stored);
    fresh.LoadScene(kGameScene);
    // One second, long enough for the entry's 0.8 s rise to end before the tap.
    for (int i = 0; i < 60; ++i) fresh.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(RopeBend::instance->speedCoefficient, 1.0f);
    EXPECT_FLOAT_EQ(RopeBend::instance->spinSpeed, 1.56f);
    EXPECT_EQ(UpgradePanel::instance->LevelLabel(1)->text, "LEVEL0");
    auto p = TargetCenter(fresh, "upgrade.speed");
    ASSERT_TRUE(p);
    fresh.input().Tap(*p);
    fresh.Frame(1.0f / 60.0f);
    EXPECT_EQ(fresh.store().GetInt("upg2Level"), 1);
    // The price grows by the step of level 0 for both stored values: -3 is treated as 0 here too,
    // not only in the label.
    EXPECT_EQ(fresh.store().GetInt("upg2Cost"), 1 + UpgradePanel::SpeedPriceStep(0));
    EXPECT_FLOAT_EQ(fresh.store().GetFloat("totalCoin"), 99.0f) << "paid the stored price";
    EXPECT_FLOAT_EQ(RopeBend::instance->speedCoefficient, 1.1f);
    // The spin follows the coefficient: 1.56 * 1.1 = 1.716.
    EXPECT_FLOAT_EQ(RopeBend::instance->spinSpeed, 1.716f);
  }
}

TEST_F(Shop, AnEntryOpensAtExactlyItsPriceAndOnlyAfterItsRise) {
  store().SetFloat("totalCoin", 0.5f);
  BootGame();
  RunUntil(0.5);
  EXPECT_FALSE(up().openUpg[1]);
  store().SetFloat("totalCoin", 1.0f);
  // The store was written behind the panel's back, so the panel has to be asked to compare coins
  // and prices again. `openUpg` turns true at once, while the button becomes interactable only
  // when the rise ends.
  up().AskForAllUpg();
  EXPECT_TRUE(up().openUpg[1]) << "a total equal to the price is enough";
  auto* card = up().Card(1)->GetComponent<platform::Button>();
  EXPECT_FALSE(card->interactable);
  engine.input().Tap(*TargetCenter(engine, "upgrade.speed"));
  Frames(1);
  EXPECT_EQ(GameManager::Upg2Level(), 1) << "a rising entry ignores taps";
  Frames(48);  // 0.8 s rise
  EXPECT_TRUE(card->interactable);
  EXPECT_FLOAT_EQ(up().Card(1)->GetComponent<platform::RectTransform>()->anchoredPosition.y, UpgradePanel::kRaisedY);
  // Lowering kills a rise: the entry ends down and closed.
  store().SetFloat("totalCoin", 0.0f);
  up().AskForAllUpg();
  Frames(20);
  EXPECT_FALSE(card->interactable);
  EXPECT_FLOAT_EQ(up().Card(1)->GetComponent<platform::RectTransform>()->anchoredPosition.y, UpgradePanel::kLoweredY);
  EXPECT_EQ(card->closedColor, UpgradePanel::kClosedGrey);
}

TEST_F(Shop, AFullRowOrAPromisedLastSlotReadsNoSlotUntilAMerge) {
  Rich();
  // Each pair is a kind and a level. Seven different kinds leave nothing to merge, so only the
  // eighth jumper, bought below, can make a pair.
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}});
  BootGame();
  RunUntil(0.5);
  EXPECT_EQ(Price(0), "$1");
  Buy("upgrade.jumper");  // the eighth, waiting for the next pass
  EXPECT_EQ(Price(0), "NO SLOT");
  EXPECT_EQ(up().PriceLabel(0)->color, (platform::Color{1, 0, 0, 1}));
  EXPECT_FALSE(up().openUpg[0]);
  Pass();
  RunUntil(2.0);
  EXPECT_EQ(lm().jumperControlList.size(), 8u);
  // Asks again after the join: the slot is now taken by a jumper in the row instead of one still
  // waiting, and the answer must stay the same.
  up().AskForAllUpg();
  up().SetUpgrade();
  EXPECT_EQ(Price(0), "NO SLOT");
  EXPECT_FALSE(up().openUpg[0]);
  // The newcomer at this level is a TypeA beside the first: the merge frees a slot.
  ASSERT_TRUE(MergePanel::instance->mergeButton->interactable);
  Buy("merge");
  RunUntil(engine.time().time + 0.7);
  EXPECT_EQ(lm().jumperControlList.size(), 7u);
  // The price comes back at the level already bought: one purchase raised it from $1 to $3, and
  // neither the full row nor the merge changed it.
  EXPECT_EQ(Price(0), "$3");
}

TEST_F(Shop, TheFirstJumperJoinsAtTheNextPassAndMergesIntoLevelTwo) {
  store().SetFloat("totalCoin", 1.0f);
  BootGame();
  RunUntil(0.5);
  Buy("upgrade.jumper");
  EXPECT_EQ(lm().jumperAddInt, 1);
  // The jumper in the row plus the one waiting: the slot is counted at the purchase, before the
  // join.
  EXPECT_EQ(lm().possibleJumpers, 2);
  EXPECT_EQ(lm().jumperControlList.size(), 1u) << "it waits for the rope";
  // Taken before the pass, because the join lays the row out again and moves the first jumper; the
  // newcomer's start is measured from this place.
  const platform::Vec3 entry0 = lm().jumperList[0]->Position();
  Pass();
  ASSERT_EQ(lm().jumperControlList.size(), 2u);
  EXPECT_EQ(lm().jumperControlList[1]->jumperType, JumperType::TypeA) << "inserted at position 1";
  EXPECT_FLOAT_EQ(lm().jumperList[1]->Position().x, entry0.x + 30.0f);
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 2);
  EXPECT_EQ(store().GetInt("slot_1"), 0);
  EXPECT_EQ(store().GetInt("slot_1_level"), 1);
  const auto& log = engine.log().Lines();
  EXPECT_NE(std::find(log.begin(), log.end(), "Count :  2"), log.end());
  const double joined = engine.time().time;
  // The two times lie 0.02 s either side of the 0.4 s delay, a little more than one frame, so the
  // button can be neither early nor late by much.
  RunUntil(joined + 0.38);
  EXPECT_FALSE(MergePanel::instance->mergeButton->object().ActiveSelf());
  RunUntil(joined + 0.42);
  EXPECT_TRUE(MergePanel::instance->mergeButton->object().ActiveSelf()) << "0.4 s after the join";
  RunUntil(joined + 0.9);
  EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 63.0f);
  EXPECT_NEAR(engine.MainCamera()->object().Position().z, lm().camPosList[1]->Position().z, 1e-3f);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(lm().jumperList[size_t(i)]->Position().z, lm().RowPosition(i, 2).z, 1e-3f);

  Buy("merge");
  const double pressed = engine.time().time;
  Frames(1);
  // The store is ahead of the scene here: it already holds one jumper of level 1 + 1 = 2, while
  // the row itself is checked only after the merge's animation.
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 1) << "the merged row is stored at the press";
  EXPECT_EQ(store().GetInt("slot_0_level"), 2);
  RunUntil(pressed + 0.63);
  ASSERT_EQ(lm().jumperControlList.size(), 1u);
  EXPECT_EQ(lm().jumperControlList[0]->level, 2);
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 1);
  EXPECT_EQ(store().GetInt("slot_0"), 0);
  EXPECT_EQ(store().GetInt("slot_0_level"), 2);
  EXPECT_EQ(lm().possibleJumpers, 1);
}

TEST_F(Shop, TheWorkedMergeExampleEndsAsDescribed) {
  PrimeRoster({{0, 1}, {0, 1}, {0, 1}, {1, 2}});
  BootGame();
  RunUntil(0.5);
  EXPECT_EQ(lm().mergeJumperDict.Size(), 2u);
  // These references are taken before the press because the merge changes the lists. The first of
  // the kind survives and takes the levels, 1 + 1 + 1 = 3; references to the extras test false
  // once those are destroyed.
  platform::Ref<Jumper> first = lm().jumperControlList[0];
  std::vector<platform::Ref<platform::SceneObject>> extras = {lm().jumperList[1], lm().jumperList[2]};
  Buy("merge");
  RunUntil(engine.time().time + 0.3);
  // The extras fade while they move onto the first.
  auto* body = extras[0]->GetComponentInChildren<platform::SkinnedMeshRenderer>();
  float midFade = body->material.GetFloat("_Opacity");
  EXPECT_GT(midFade, 0.0f);
  EXPECT_LT(midFade, 1.0f);
  RunUntil(engine.time().time + 0.4);
  EXPECT_FALSE(extras[0]);
  EXPECT_FALSE(extras[1]);
  EXPECT_EQ(first->level, 3);
  ASSERT_EQ(lm().jumperControlList.size(), 2u);
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 2);
  EXPECT_EQ(store().GetInt("slot_0"), 0);
  EXPECT_EQ(store().GetInt("slot_0_level"), 3);
  EXPECT_EQ(store().GetInt("slot_1"), 1);
  EXPECT_EQ(store().GetInt("slot_1_level"), 2);
  EXPECT_EQ(store().GetInt("slot_2"), 0) << "slots past the size keep their old values";
  RunUntil(engine.time().time + 0.6);
  EXPECT_FLOAT_EQ(engine.MainCamera()->fieldOfView, 63.0f);
}

TEST_F(Shop, TwoKindsWithExtrasMergeInOnePress) {
  // The levels add up by kind: 1 + 2 + 4 = 7 and 2 + 4 = 6. Within a kind they all differ, so
  // leaving out any one jumper would give another sum.
  PrimeRoster({{0, 1}, {1, 2}, {0, 2}, {1, 4}, {0, 4}});
  BootGame();
  RunUntil(0.5);
  Buy("merge");
  RunUntil(engine.time().time + 0.7);
  ASSERT_EQ(lm().jumperControlList.size(), 2u);
  EXPECT_EQ(lm().jumperControlList[0]->level, 7);
  EXPECT_EQ(lm().jumperControlList[1]->level, 6);
  EXPECT_EQ(lm().possibleJumpers, 2);
  EXPECT_FALSE(MergePanel::instance->mergeButton->interactable);
}

struct NewcomerCase {
  int upg1Level;
  JumperType expected;
};
class Newcomer : public Shop, public ::testing::WithParamInterface<NewcomerCase> {};

TEST_P(Newcomer, KindFollowsTheJumperMilestones) {
  store().SetInt("upg1Level", GetParam().upg1Level);
  BootGame();
  RunUntil(0.5);
  // Puts a jumper in waiting without a purchase, which would raise upg1Level past the level under
  // test.
  lm().SetJumperAddInt(1);
  Pass();
  // TypeA joins beside the first jumper, any other kind at the end.
  bool found = false;
  // The row's first jumper is left out, since it was there before the pass and could otherwise
  // pass for a TypeA newcomer.
  for (const auto& j : lm().jumperControlList)
    found = found || (j->jumperType == GetParam().expected && j != lm().jumperControlList[0]);
  EXPECT_TRUE(found) << "upg1Level " << GetParam().upg1Level;
}
INSTANTIATE_TEST_SUITE_P(Levels, Newcomer,
                         ::testing::Values(NewcomerCase{1, JumperType::TypeA}, NewcomerCase{9, JumperType::TypeA},
                                           NewcomerCase{10, JumperType::TypeB}, NewcomerCase{11, JumperType::TypeA},
                                           NewcomerCase{25, JumperType::TypeC}, NewcomerCase{65, JumperType::TypeG}));

TEST_F(Shop, MilestoneBarsPopUpsAndTheRopesLook) {
  BootGame();
  RunUntil(0.5);
  // The bars show the level as a share of the first milestone: 1 of 10 for jumpers, 1 of 15 for
  // speed and income.
  EXPECT_FLOAT_EQ(up().xpBarForUP1->fillAmount, 0.1f);
  EXPECT_FLOAT_EQ(up().xpBarForUP2->fillAmount, 1.0f / 15.0f);
  EXPECT_FLOAT_EQ(up().xpBarForUP3->fillAmount, 1.0f / 15.0f);
  // Speed 14 bought up to 15: the bar empties, the pop-up shows, the rope looks faster.
  store().SetInt("upg2Level", 14);
  store().SetInt("upg2Cost", 1);
  store().SetFloat("totalCoin", 100);
  up().AskForAllUpg();
  Buy("upgrade.speed");
  EXPECT_EQ(GameManager::Upg2Level(), 15);
  EXPECT_FLOAT_EQ(up().xpBarForUP2->fillAmount, 0.0f);
  EXPECT_EQ(InformationPanel::instance->shown[1], 1);
  EXPECT_EQ(RopeBend::instance->Line()->material.name, lm().mainRopeMaterialList[1].name);
  EXPECT_TRUE(InformationPanel::instance->speedInfo->ActiveSelf());
  RunUntil(engine.time().time + 1.4);
  EXPECT_FALSE(InformationPanel::instance->speedInfo->ActiveSelf()) << "gone after about 1.3 s";
  // Income 104 bought up to 105: the last milestone; later purchases keep the bar empty.
  store().SetInt("upg3Level", 104);
  store().SetInt("upg3Cost", 1);
  store().SetFloat("totalCoin", 100);
  up().AskForAllUpg();
  Buy("upgrade.income");
  EXPECT_FLOAT_EQ(up().xpBarForUP3->fillAmount, 0.0f);
  EXPECT_EQ(InformationPanel::instance->shown[2], 1);
  // The purchase before raised the price, so it is set back to 1 to keep the next one affordable.
  store().SetInt("upg3Cost", 1);
  up().AskForAllUpg();
  Buy("upgrade.income");
  EXPECT_FLOAT_EQ(up().xpBarForUP3->fillAmount, 0.0f);
  EXPECT_EQ(InformationPanel::instance->shown[2], 1);
  // New jumper 9 bought up to 10: the bar fills and drains; the pop-up waits for the join.
  store().SetInt("upg1Level", 9);
  store().SetFloat("totalCoin", 100);
  up().AskForAllUpg();
  LevelManager::gamestate = GameState::BeforeStart;  // no rope pass until we make one
  Buy("upgrade.jumper");
  // Read one frame after the purchase, while the bar is still close to full; the 60 frames that
  // follow let it drain to 0.
  EXPECT_GT(up().xpBarForUP1->fillAmount, 0.9f);
  Frames(60);
  EXPECT_FLOAT_EQ(up().xpBarForUP1->fillAmount, 0.0f);
  EXPECT_EQ(InformationPanel::instance->shown[0], 0);
  LevelManager::gamestate = GameState::Normal;
  Pass();
  EXPECT_EQ(InformationPanel::instance->shown[0], 2) << "at the join (the milestone draw asks twice)";
}

TEST_F(Shop, ASceneStartingOnASpeedMilestoneShowsItsPopUpAndLook) {
  store().SetInt("upg2Level", 45);
  BootGame();
  Frames(1);
  // One frame is enough for both evaluations, and no purchase is involved: the stored level alone
  // sets the look and the pop-up.
  EXPECT_EQ(InformationPanel::instance->shown[1], 2) << "the start step and the bar both evaluate it";
  EXPECT_EQ(lm().mileStoneNumberForSpeedUpgrade, 3);
  EXPECT_EQ(RopeBend::instance->Line()->material.name, lm().mainRopeMaterialList[3].name);
}

TEST_F(Shop, AJumperBoughtJustBeforeQuittingJoinsAfterTheNextStart) {
  store().SetFloat("totalCoin", 1.0f);
  BootGame();
  RunUntil(0.5);
  Buy("upgrade.jumper");
  EXPECT_EQ(store().GetInt(kWaitingJumpersKey.name), 1);
  engine.Quit();
  // The next run: same store, a new scene.
  engine.ReloadActiveScene();
  // The reloaded scene takes up the stored waiting jumper in its first frame, and counts its slot
  // again.
  Frames(1);
  EXPECT_EQ(lm().jumperAddInt, 1);
  EXPECT_EQ(lm().possibleJumpers, 2);
  RunUntil(engine.time().time + 5.0);  // a real rope pass
  EXPECT_EQ(lm().jumperControlList.size(), 2u);
  // The waiting count has to drop to 0 as the row grows to 2, or the same jumper would join again
  // at the next start.
  EXPECT_EQ(store().GetInt(kWaitingJumpersKey.name), 0);
  EXPECT_EQ(store().GetInt(kJumperListCountKey.name), 2);
}

TEST_F(Shop, HalfAnHourOfAutoplayKeepsTheRosterAndTheCoinsSound) {
  Boot();
  // The counter is static and may hold events from earlier tests, so only the difference counts.
  const int events0 = RopeBend::jumpEvents;
  RunUntil(0.3);
  int loads = engine.SceneLoadCount();
  // 30 min * 60 s * 60 frames = 108000 frames, with the row and coins checked once per simulated
  // second.
  for (int frame = 0; frame < 30 * 60 * 60; ++frame) {
    AutoplayStep(engine);
    engine.Frame(1.0f / 60.0f);
    // Won levels load the scene again; its row is built in the next frame.
    const bool reloaded = engine.SceneLoadCount() != loads;
    loads = engine.SceneLoadCount();
    if (frame % 60 != 0 || reloaded) continue;
    const size_t n = lm().jumperControlList.size();
    ASSERT_GE(n, 1u);
    ASSERT_LE(n, 8u);
    ASSERT_EQ(lm().jumperList.size(), n);
    const float coins = GameManager::TotalCoin();
    ASSERT_TRUE(std::isfinite(coins));
    ASSERT_GE(coins, 0.0f);
    ASSERT_LE(lm().possibleJumpers, 8);
  }
  EXPECT_GT(RopeBend::jumpEvents - events0, 1000) << "the rope kept re-arming";
  // The stored roster is the row.
  Settle();
  const int n = store().GetInt(kJumperListCountKey.name);
  ASSERT_EQ(size_t(n), lm().jumperControlList.size());
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(store().GetInt(GameManager::SlotKey(i)), int(lm().jumperControlList[size_t(i)]->jumperType));
    EXPECT_EQ(store().GetInt(GameManager::SlotLevelKey(i)), lm().jumperControlList[size_t(i)]->level);
  }
}

}  // namespace
}  // namespace skipline::testing
