// The top bar.
#include "screens/upper_panel.h"

#include <string>

#include "core/game_manager.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline {

UpperPanel* UpperPanel::instance = nullptr;

void UpperPanel::OnStart() {
  platform::SceneObject* label = object().Child(2);
  if (!label) return;
  if (auto* t = label->GetComponent<platform::Text>()) t->text = "Lv. " + std::to_string(GameManager::Level());
}

void UpperPanel::RetryButtonHandleEvent() { engine().ReloadActiveScene(); }

}  // namespace skipline
