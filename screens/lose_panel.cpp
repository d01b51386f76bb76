// The lose screen.
#include "screens/lose_panel.h"

#include "core/input_panel.h"
#include "core/level_manager.h"
#include "platform/engine.h"

namespace skipline {

LosePanel* LosePanel::instance = nullptr;

void LosePanel::OnCreate() {
  InstanceComponentOf::OnCreate();
  if (platform::SceneObject* c2 = object().Child(2)) button = c2->GetComponent<platform::Button>();
}

void LosePanel::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::L) && LevelManager::instance) LevelManager::instance->Fail();
}

void LosePanel::LoseCase() { StartRoutine(LoseCaseDelay()); }

platform::Routine LosePanel::LoseCaseDelay() {
  co_await platform::Wait(1.0f);
  if (InputPanel::instance) InputPanel::instance->object().SetActive(false);
  for (int k = 0; k < 3; ++k)
    if (platform::SceneObject* c = object().Child(k)) c->SetActive(true);
}

void LosePanel::CompleteButtonsHandle() {
  StartRoutine(DelayForBuild2());
  if (button) button->interactable = false;
}

platform::Routine LosePanel::DelayForBuild2() {
  co_await platform::Wait(1.0f);
  engine().ReloadActiveScene();
}

bool LosePanel::Shown() const {
  platform::SceneObject* c2 = object().Child(2);
  return c2 && c2->ActiveSelf();
}

}  // namespace skipline
