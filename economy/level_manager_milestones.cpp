// LevelManager's part of the upgrade milestones: the milestone indices, the
// bars under the shop entries, the rope's look by speed milestone, and
// which pop-up a milestone shows.
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "economy/information_panel.h"
#include "economy/upgrade_panel.h"
#include "platform/engine.h"
#include "rope/rope_bend.h"

namespace skipline {

// Turns an upgrade's level into a milestone index from 0 to 6, and that index into a rope
// material, a pop-up and a bar fill. MilestoneIndex searches from the top, so the thresholds must
// rise; with 5 and 10 at indices 1 and 2, level 7 gives 1. Entry 0 is not tested and serves as the
// start of the first bar. The speed and income bars refresh their index themselves, while the
// jumper bar uses the one DiceForJumperUpgrade stored last.
int LevelManager::MilestoneIndex(int level, const std::vector<int>& v) {
  for (int k = 6; k >= 1; --k)
    if (static_cast<size_t>(k) < v.size() && level >= v[static_cast<size_t>(k)]) return k;
  return 0;
}

int LevelManager::DiceForJumperUpgrade() {
  const int level = GameManager::Upg1Level();
  const int k = MilestoneIndex(level, mileStoneValueForJumperUpgrade);
  if (k >= 1) {
    // Only the exact level counts as reaching the milestone, but a repeated call at that level
    // shows the pop-up again.
    isMilestoneForJumperUpgrade = level == mileStoneValueForJumperUpgrade[static_cast<size_t>(k)];
    if (isMilestoneForJumperUpgrade && InformationPanel::instance) InformationPanel::instance->InfoJumper();
  }
  mileStoneNumberForJumperUpgrade = k;
  return k;
}

int LevelManager::DiceForSpeedUpgrade() {
  const int level = GameManager::Upg2Level();
  const int k = MilestoneIndex(level, mileStoneValueForSpeedUpgrade);
  mileStoneNumberForSpeedUpgrade = k;
  // Set on each call, not just at a milestone, so the rope also matches a level reached earlier.
  // An index beyond the list leaves the material as it is.
  if (RopeBend::instance && RopeBend::instance->Line() && static_cast<size_t>(k) < mainRopeMaterialList.size())
    RopeBend::instance->Line()->material = mainRopeMaterialList[static_cast<size_t>(k)];
  if (k >= 1 && level == mileStoneValueForSpeedUpgrade[static_cast<size_t>(k)] && InformationPanel::instance)
    InformationPanel::instance->InfoSpeed();
  return k;
}

int LevelManager::DiceForIncomeUpgrade() {
  const int level = GameManager::Upg3Level();
  const int k = MilestoneIndex(level, mileStoneValueForIncomeUpgrade);
  mileStoneNumberForIncomeUpgrade = k;
  if (k >= 1 && level == mileStoneValueForIncomeUpgrade[static_cast<size_t>(k)] && InformationPanel::instance)
    InformationPanel::instance->InfoIncome();
  return k;
}

void LevelManager::ArrangeFillBar(int level, int k, const std::vector<int>& v, platform::Image* bar,
                                  platform::TweenHandle& tween) {
  // Stopped before the bar is touched, or a drain still running would overwrite the new fill.
  if (tween.IsActive()) tween.Kill();
  if (!bar) return;
  if (k < 6 && static_cast<size_t>(k + 1) < v.size()) {
    // The share of the way from milestone k to the next: level 7 between 5 and 10 gives 2 / 5 =
    // 0.4.
    const float f = static_cast<float>(level - v[static_cast<size_t>(k)]) /
                    static_cast<float>(v[static_cast<size_t>(k + 1)] - v[static_cast<size_t>(k)]);
    // Happens when k is still the index from before this level: level 10 with k at threshold 5
    // gives 5 / 5. A fresh index would give 0 and no drain.
    if (f == 1.0f) {
      // Full, then drains to empty.
      platform::Ref<platform::Image> b(bar);
      tween = engine()
                  .tweens()
                  .Float(1.0f, 0.0f, 0.9f,
                         [b](float currentCash) {
                           if (b) b->fillAmount = currentCash;
                         })
                  .SetTarget(*bar)
                  .SettleOnStop();
    } else {
      bar->fillAmount = f;
    }
  } else {
    // Past the last milestone there is nothing to fill towards.
    bar->fillAmount = 0.0f;
  }
}

void LevelManager::ArrangeFillBarForJumperUpgrade() {
  UpgradePanel* up = UpgradePanel::instance;
  ArrangeFillBar(GameManager::Upg1Level(), mileStoneNumberForJumperUpgrade, mileStoneValueForJumperUpgrade,
                 up ? up->xpBarForUP1.Get() : nullptr, tweenForJumperUpgrade);
}

void LevelManager::ArrangeFillBarForSpeedUpgrade() {
  // Runs even without a shop panel, so the stored index, rope and pop-up do not depend on the bar.
  const int k = DiceForSpeedUpgrade();
  UpgradePanel* up = UpgradePanel::instance;
  ArrangeFillBar(GameManager::Upg2Level(), k, mileStoneValueForSpeedUpgrade, up ? up->xpBarForUP2.Get() : nullptr,
                 tweenForSpeedUpgrade);
}

void LevelManager::ArrangeFillBarForIncomeUpgrade() {
  const int k = DiceForIncomeUpgrade();
  UpgradePanel* up = UpgradePanel::instance;
  ArrangeFillBar(GameManager::Upg3Level(), k, mileStoneValueForIncomeUpgrade, up ? up->xpBarForUP3.Get() : nullptr,
                 tweenForIncomeUpgrade);
}

}  // namespace skipline
