// Start of play.
#include "core/play_area.h"

#include "core/level_manager.h"
#include "platform/scene_object.h"
#include "screens/upper_panel.h"

namespace skipline {

PlayArea* PlayArea::instance = nullptr;

void PlayArea::GameStart() {
  // A failed level stays failed (the lose screen over a still rope) until
  // the scene loads again: the start routine's late call changes nothing.
  if (LevelManager::gamestate == GameState::Failed) return;
  LevelManager::gamestate = GameState::Normal;
  if (UpperPanel::instance) {
    platform::SceneObject& bar = UpperPanel::instance->object();
    if (auto* c0 = bar.Child(0)) c0->SetActive(true);
    if (auto* c1 = bar.Child(1)) c1->SetActive(false);
  }
  object().SetActive(false);
  if (LevelManager::instance) LevelManager::instance->SetSpeedJumper();
}

}  // namespace skipline
