// The level controller's end of a level: the reward, the victory, the failure.
#include <algorithm>
#include <cstdint>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "screens/lose_panel.h"
#include "screens/victory_panel.h"

namespace skipline {

int LevelManager::FindTotalScore() {
  // Saturates instead of wrapping for a level near the largest stored value.
  const int64_t score = int64_t{GameManager::Level()} * 10 + 50;
  return static_cast<int>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

void LevelManager::Victory(float delay) {
  if (!VictoryPanel::instance) {
    engine().Warn("there is no victory screen in this scene; the level cannot be won");
    return;
  }
  VictoryPanel::instance->StartRoutine(VictoryPanel::instance->OpenPanelWithDelay(delay));
}

void LevelManager::Fail() {
  engine().log().Write("FAILED");
  gamestate = GameState::Failed;
  if (LosePanel::instance) LosePanel::instance->StartRoutine(LosePanel::instance->LoseCaseDelay());
}

}  // namespace skipline
