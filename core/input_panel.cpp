// The press that starts play.
#include "core/input_panel.h"

#include "core/level_manager.h"
#include "core/play_area.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

InputPanel* InputPanel::instance = nullptr;
float InputPanel::valX = 0.0f;

void InputPanel::OnCreate() {
  InstanceComponentOf::OnCreate();
  if (auto* panel = object().GetComponent<platform::PointerDownPanel>())
    panel->onPointerDown = [](platform::Vec2) {
      if (InputPanel::instance) InputPanel::instance->OnPointerDown();
    };
}

void InputPanel::OnPointerDown() {
  if (LevelManager::gamestate == GameState::BeforeStart && PlayArea::instance) PlayArea::instance->GameStart();
}

}  // namespace skipline
