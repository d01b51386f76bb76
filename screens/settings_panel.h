#pragma once
// The settings pop-up: the vibration and sound switches, the exit button and
// the application's version. Each switch flips its stored on/off value (1 on,
// anything else off) and shows the on or off picture. The sound value is the
// volume of every sound effect; the vibration value lets the phone vibrate
// (audio/vibration_manager.h reads it at every request).
//
// The pop-up is child 0 of the panel; of the pop-up's child 0: child 2 of
// child 1 is the vibration switch, child 2 of child 2 the sound switch,
// child 3 the version text.
#include <cstdint>
#include <string>

#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class SettingsPanel : public platform::ComponentOf<SettingsPanel> {
 public:
  static constexpr const char* kOnSprite = "Other/On_Sprite";
  static constexpr const char* kOffSprite = "Other/Off_Sprite";

  void OnStart() override;
  void VisitRefs(platform::RefVisitor& visit) override {
    visit(p_settings);
    visit(b_vib);
    visit(b_sound);
    visit(versionText);
  }

  void FieldsArranger();
  void SetStartButtons();
  void SettingsButtonHandleEvent();
  void ExitButtonHandleEvent();
  void VibrationButtonHandleEvent();
  void SoundButtonHandleEvent();

  // What the screen shows, for dumps and tests.
  bool Open() const { return p_settings && p_settings->ActiveSelf(); }
  platform::SceneObject* VibrationSwitch() const { return b_vib.Get(); }
  platform::SceneObject* SoundSwitch() const { return b_sound.Get(); }
  const platform::Text* VersionText() const { return versionText.Get(); }
  // "on" or "off" by the picture the switch shows.
  static std::string Shows(const platform::SceneObject* sw);

 private:
  // Sets the switch's picture from a stored value: on only for 1.
  void ShowPicture(platform::SceneObject* sw, int value);
  // Reads the value through its accessor, stores its flip and shows it.
  void Flip(platform::SceneObject* sw, int32_t (*get)(), void (*set)(int32_t));

  platform::Ref<platform::SceneObject> p_settings;
  platform::Ref<platform::SceneObject> b_vib;
  platform::Ref<platform::SceneObject> b_sound;
  platform::Ref<platform::Text> versionText;
};

}  // namespace skipline
