// Start of play.
#include "core/play_area.h"

#include "core/level_manager.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "screens/upper_panel.h"

namespace skipline {

PlayArea* PlayArea::instance = nullptr;
InputPanel* InputPanel::instance = nullptr;
float InputPanel::valX = 0.0f;

void PlayArea::GameStart() {
  LevelManager::gamestate = GameState::Normal;
  if (UpperPanel::instance) {
    platform::SceneObject& bar = UpperPanel::instance->object();
    if (auto* c0 = bar.Child(0)) c0->SetActive(true);
    if (auto* c1 = bar.Child(1)) c1->SetActive(false);
  }
  object().SetActive(false);
  if (LevelManager::instance) LevelManager::instance->SetSpeedJumper();
}

void InputPanel::OnCreate() {
  instance = this;
  if (auto* panel = object().GetComponent<platform::PointerDownPanel>())
    panel->onPointerDown = [](platform::Vec2) {
      if (InputPanel::instance) InputPanel::instance->OnPointerDown();
    };
}

void InputPanel::OnPointerDown() {
  if (LevelManager::gamestate == GameState::BeforeStart && PlayArea::instance) PlayArea::instance->GameStart();
}

}  // namespace skipline
