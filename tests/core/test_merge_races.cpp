// Merging while the row changes: jumpers that join, purchases and second
// presses in the 0.61 s between a merge press and the re-layout. Whatever
// the order, the row holds at most 8, a merge keeps the sum of levels, the
// store follows the row, and the merge button shows while a kind repeats.
#include <numeric>

#include "core/merge_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/physics.h"
#include "rope/jump_trigger.h"
#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

class MergeRace : public GameTest {
 protected:
  UpgradePanel& up() { return *UpgradePanel::instance; }
  platform::Button& mergeButton() { return *MergePanel::instance->mergeButton; }
  // A rope pass now, armed.
  void Pass() {
    auto* trigger = engine.FindObject("JumpTrigger")->GetComponent<JumpTrigger>();
    RopeBend::instance->jumperReady = true;
    trigger->OnTriggerEntry(*RopeBend::instance->object().Child(13)->GetComponent<platform::Collider>());
  }
  // A tap on the merge button as the player makes it: through the hit test.
  void PressMerge() {
    auto p = TargetCenter(engine, "merge");
    ASSERT_TRUE(p);
    engine.input().Tap(*p);
    Frames(1);
  }
  // A click on the jumper entry, taken only while the shop offers it.
  bool BuyJumper() {
    if (!up().JumperSlotFree()) return false;
    up().Upg1Button();
    return true;
  }
  int SumOfLevels() {
    int sum = 0;
    for (auto& j : lm().jumperControlList) sum += j->level;
    return sum;
  }
  // What must hold in any frame: the row and its books.
  void ExpectSoundRow(const std::string& when) {
    const int n = int(lm().jumperControlList.size());
    EXPECT_GE(n, 1) << when;
    EXPECT_LE(n, 8) << when;
    EXPECT_EQ(lm().jumperList.size(), size_t(n)) << when;
    EXPECT_EQ(lm().possibleJumpers, n + lm().jumperAddInt) << when << ": places counted for the shop";
    EXPECT_LE(lm().possibleJumpers, 8) << when;
    EXPECT_EQ(store().GetInt(kJumperListCountKey.name), n) << when << ": the stored count lags the row";
    for (int i = 0; i < n; ++i) {
      const Jumper& j = *lm().jumperControlList[size_t(i)];
      EXPECT_EQ(store().GetInt(GameManager::SlotKey(i)), int(j.jumperType)) << when << " slot " << i;
      EXPECT_EQ(store().GetInt(GameManager::SlotLevelKey(i)), j.level) << when << " slot " << i;
    }
  }
  // Once everything has settled, the button shows exactly when a kind repeats.
  void ExpectButtonFollowsRepeats(const std::string& when) {
    bool repeated = false;
    for (const auto& [type, r] : lm().jumperBoolDict) repeated = repeated || r;
    EXPECT_EQ(mergeButton().object().ActiveSelf(), repeated) << when;
    EXPECT_EQ(mergeButton().interactable, repeated) << when;
    EXPECT_EQ(lm().mergeJumperDict.Empty(), !repeated) << when;
  }
};

// The frame after the press at which a bought jumper joins; the re-layout
// runs 37 frames (0.61 s at 60 fps) after the press.
class JoinDuringMerge : public MergeRace, public ::testing::WithParamInterface<int> {};

TEST_P(JoinDuringMerge, KeepsTheSumOfLevelsAndBringsTheButtonBack) {
  const int joinFrame = GetParam();
  store().SetFloat("totalCoin", 1e6f);
  PrimeRoster({{0, 1}, {0, 1}});
  BootGame();
  RunUntil(0.5);
  ASSERT_TRUE(BuyJumper());  // waits for the next pass; this level brings a TypeA
  ASSERT_TRUE(mergeButton().interactable);
  PressMerge();
  Frames(joinFrame - 1);
  ASSERT_EQ(lm().jumperAddInt, 1);
  Pass();
  ExpectSoundRow("at the join");
  EXPECT_EQ(SumOfLevels(), 3) << "two merged and one bought, joined " << joinFrame << " frames after the press";
  Frames(180);
  ExpectSoundRow("settled");
  EXPECT_EQ(SumOfLevels(), 3);
  ASSERT_EQ(lm().jumperControlList.size(), 2u);
  ExpectButtonFollowsRepeats("settled");
  // The second merge finds the newcomer and ends with one jumper of level 3.
  PressMerge();
  Frames(60);
  ExpectSoundRow("after the second merge");
  ASSERT_EQ(lm().jumperControlList.size(), 1u);
  EXPECT_EQ(lm().jumperControlList[0]->level, 3);
  ExpectButtonFollowsRepeats("after the second merge");
}

INSTANTIATE_TEST_SUITE_P(Frames, JoinDuringMerge, ::testing::Values(1, 2, 13, 24, 25, 36, 37, 38, 60));

TEST_F(MergeRace, ASecondPressDuringTheMergeNeverLetsTheRowPastEight) {
  // Seven jumpers, two of one kind: merge, buy two at once, one joins at
  // once and repeats the kind, and the button comes back inside the window.
  store().SetFloat("totalCoin", 1e6f);
  PrimeRoster({{0, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  BootGame();
  RunUntil(0.5);
  PressMerge();
  ASSERT_TRUE(BuyJumper());
  ASSERT_TRUE(BuyJumper());
  Pass();
  ExpectSoundRow("after the join");
  Frames(25);  // the newcomer has turned: the merge check ran
  ASSERT_TRUE(mergeButton().interactable) << "the newcomer repeats a kind";
  PressMerge();
  ExpectSoundRow("after the second press");
  // Buy whatever the shop offers, and let every bought jumper join.
  for (int round = 0; round < 12; ++round) {
    while (BuyJumper()) {
    }
    Pass();
    Frames(40);
    ExpectSoundRow("round " + std::to_string(round));
    if (mergeButton().interactable && round % 3 == 2) PressMerge();
  }
  // Without merges the row fills to exactly 8 and the shop then says no.
  for (int round = 0; round < 10; ++round) {
    while (BuyJumper()) {
    }
    Pass();
    Frames(40);
  }
  Frames(120);
  ExpectSoundRow("settled");
  EXPECT_EQ(lm().jumperControlList.size(), 8u);
  EXPECT_EQ(lm().jumperAddInt, 0);
  EXPECT_FALSE(up().JumperSlotFree());
  ExpectButtonFollowsRepeats("settled");
}

TEST_F(MergeRace, PurchasesRightAfterAPressSurviveAQuitInTheWindow) {
  store().SetFloat("totalCoin", 1e6f);
  PrimeRoster({{0, 1}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  BootGame();
  RunUntil(0.5);
  PressMerge();
  ASSERT_TRUE(BuyJumper());
  ASSERT_TRUE(BuyJumper()) << "the merge freed a place";
  Frames(5);
  engine.Quit();  // long before the re-layout
  engine.ReloadActiveScene();
  Frames(1);
  EXPECT_EQ(lm().jumperControlList.size(), 6u);
  EXPECT_EQ(lm().jumperAddInt, 2) << "both bought jumpers still wait";
  EXPECT_EQ(SumOfLevels(), 7);
  EXPECT_TRUE(engine.Warnings().empty()) << engine.Warnings().front();
}

TEST_F(MergeRace, AFullRowKeepsABoughtJumperWaitingInsteadOfGrowing) {
  PrimeRoster({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {0, 1}});
  BootGame();
  RunUntil(0.5);
  lm().SetJumperAddInt(1);  // as a damaged count or a stray binding would
  Pass();
  EXPECT_EQ(lm().jumperControlList.size(), 8u);
  EXPECT_EQ(lm().jumperAddInt, 1) << "not lost: it joins once a place is free";
  PressMerge();
  Frames(60);
  Pass();
  EXPECT_EQ(lm().jumperControlList.size(), 8u);
  EXPECT_EQ(lm().jumperAddInt, 0);
}

}  // namespace
}  // namespace skipline::testing
