// Showing and hiding the merge button.
#include "core/merge_panel.h"

#include "audio/audio_manager.h"
#include "audio/vibration_manager.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "screens/first_time_hint.h"

namespace skipline {

// Shows and hides the merge button and passes its tap on to the level manager. The button is
// hidden after a tap even when there was nothing to merge.
MergePanel* MergePanel::instance = nullptr;

void MergePanel::ActivateMergeButton() {
  if (!mergeButton) return;
  platform::SceneObject& o = mergeButton->object();
  o.SetActive(true);
  engine().tweens().Scale(o, platform::Vec3{1.0f, 1.0f, 1.0f}, 0.4f).SettleOnStop();
  mergeButton->interactable = true;
}

void MergePanel::DeactivateMergeButton() {
  if (!mergeButton) return;
  platform::Ref<platform::SceneObject> o(&mergeButton->object());
  // The Ref is tested on completion because the button's object may be destroyed during the 0.4 s.
  engine().tweens().Scale(*o, platform::Vec3{0.0f, 0.0f, 0.0f}, 0.4f).SettleOnStop().OnComplete([o] {
    if (o) o->SetActive(false);
  });
  mergeButton->interactable = false;
}

void MergePanel::TriggerMergeButton() {
  if (LevelManager::instance && !LevelManager::instance->mergeJumperDict.Empty()) {
    // A rising chime while the jumpers travel, and a pulse in the hand.
    AudioManager::Play(AudioClipName::Merge);
    VibrationManager::Vibrate(Buzz::Merge);
    FirstTimeHint::Done(HintStep::Merge);
  }
  // Has to follow the check above: merging empties mergeJumperDict, so a later test would find no
  // plan and skip the chime, pulse and hint.
  if (LevelManager::instance) LevelManager::instance->MergeJumper();
  DeactivateMergeButton();
}

}  // namespace skipline
