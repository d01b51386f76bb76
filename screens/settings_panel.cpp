// The settings pop-up.
#include "screens/settings_panel.h"

#include "core/game_manager.h"
#include "platform/engine.h"
#include "platform/version.h"

namespace skipline {

using platform::SceneObject;

void SettingsPanel::OnStart() {
  FieldsArranger();
  SetStartButtons();
}

void SettingsPanel::FieldsArranger() {
  p_settings = object().Child(0);
  SceneObject* window = p_settings ? p_settings->Child(0) : nullptr;
  if (!window) return;
  if (SceneObject* row = window->Child(1)) b_vib = row->Child(2);
  if (SceneObject* row = window->Child(2)) b_sound = row->Child(2);
  if (SceneObject* v = window->Child(3)) versionText = v->GetComponent<platform::Text>();
  if (versionText) versionText->text = std::string("v") + platform::kAppVersion;
}

void SettingsPanel::ShowPicture(SceneObject* sw, int value) {
  if (!sw) return;
  const char* path = value == 1 ? kOnSprite : kOffSprite;
  auto picture = engine().resources().Load<platform::Sprite>(path);
  if (!picture) {
    engine().Warn(std::string("the picture \"") + path + "\" is missing; the switch keeps its picture");
    return;
  }
  if (auto* image = sw->GetComponent<platform::Image>()) image->sprite = picture->path;
}

// The switches read their values through the accessors, so a stored value
// the switch cannot show (a 5 or a -1 from a hand-edited store) is told once
// and shown as the value the game uses: only 1 is on, so either is silent
// and shows off. A flip stores 0 or 1.
void SettingsPanel::SetStartButtons() {
  ShowPicture(b_vib.Get(), GameManager::Vibration());
  ShowPicture(b_sound.Get(), GameManager::Sound());
}

void SettingsPanel::Flip(SceneObject* sw, int32_t (*get)(), void (*set)(int32_t)) {
  const int next = get() == 1 ? 0 : 1;
  set(next);
  ShowPicture(sw, next);
}

void SettingsPanel::SettingsButtonHandleEvent() {
  if (p_settings) p_settings->SetActive(true);
}

void SettingsPanel::ExitButtonHandleEvent() {
  if (p_settings) p_settings->SetActive(false);
}

void SettingsPanel::VibrationButtonHandleEvent() {
  Flip(b_vib.Get(), GameManager::Vibration, GameManager::SetVibration);
}

void SettingsPanel::SoundButtonHandleEvent() { Flip(b_sound.Get(), GameManager::Sound, GameManager::SetSound); }

std::string SettingsPanel::Shows(const SceneObject* sw) {
  const auto* image = sw ? sw->GetComponent<platform::Image>() : nullptr;
  if (!image) return "";
  if (image->sprite == kOnSprite) return "on";
  if (image->sprite == kOffSprite) return "off";
  return image->sprite;
}

}  // namespace skipline
