// The level goal.
#include "screens/level_goal.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "screens/victory_panel.h"

namespace skipline {

LevelGoal* LevelGoal::instance = nullptr;

int LevelGoal::Goal() const {
  const int64_t goal = int64_t{goalBase} + int64_t{goalPerLevel} * std::max<int64_t>(GameManager::Level(), 1);
  return static_cast<int>(std::clamp<int64_t>(goal, 1, INT32_MAX));
}

int LevelGoal::Passes() {
  // The store's own check reads a negative or mistyped value safely; above
  // the goal is this level's matter.
  const int stored = GameManager::ReadInt(kLevelProgressKey);
  const int fixed = std::clamp(stored, 0, Goal());
  if (fixed != stored && !warned_) {
    warned_ = true;
    engine().Warn("stored \"" + std::string(kLevelProgressKey.name) + "\" " + std::to_string(stored) +
                  " is outside 0 to " + std::to_string(Goal()) + "; the level counts from " + std::to_string(fixed));
  }
  return fixed;
}

void LevelGoal::OnStart() {
  const int passes = Passes();
  ShowBar(passes);
  if (passes >= Goal() && LevelManager::instance) {
    announced_ = true;
    LevelManager::instance->Victory(victoryDelay);
  }
}

void LevelGoal::RopePassed() {
  // Passes after the goal, or while the reward is being paid, count for nothing.
  if (announced_ || (VictoryPanel::instance && VictoryPanel::instance->Paying())) return;
  const int passes = std::min(Passes() + 1, Goal());
  GameManager::WriteInt(kLevelProgressKey, passes);
  ShowBar(passes);
  if (passes >= Goal() && LevelManager::instance) {
    announced_ = true;
    LevelManager::instance->Victory(victoryDelay);
  }
}

void LevelGoal::ResetProgress() { GameManager::WriteInt(kLevelProgressKey, 0); }

void LevelGoal::ShowBar(int passes) {
  if (bar) bar->fillAmount = float(passes) / float(Goal());
}

}  // namespace skipline
