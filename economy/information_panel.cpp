// The milestone pop-ups' show.
#include "economy/information_panel.h"

#include "audio/audio_manager.h"
#include "platform/engine.h"

namespace skipline {

// Show runs one pop-up for about 1.3 seconds: half a second of growing and shaking, a half-second
// pause, then 0.3 seconds of shrinking before it is deactivated. A null pop-up is ignored, with no
// sound and no count.
InformationPanel* InformationPanel::instance = nullptr;

void InformationPanel::Show(platform::SceneObject* popup) {
  if (!popup) return;
  if (popup == jumperInfo.Get()) ++shown[0];
  if (popup == speedInfo.Get()) ++shown[1];
  if (popup == incomeInfo.Get()) ++shown[2];
  popup->SetActive(true);
  AudioManager::Play(AudioClipName::Milestone);
  platform::Tweens& tw = engine().tweens();
  tw.Scale(*popup, 1.0f, 0.5f).SettleOnStop();
  platform::Ref<platform::SceneObject> p(popup);
  tw.ShakeRotation(*popup, 0.5f, {30.0f, 30.0f, 30.0f}, 15, 90.0f, true).SettleOnStop().OnComplete([p] {
    if (!p) return;
    // Ends at scale 0, from which the next show grows.
    p->engine().tweens().Scale(*p, 0.0f, 0.3f).SetDelay(0.5f).SettleOnStop().OnComplete([p] {
      if (p) p->SetActive(false);
    });
  });
}

}  // namespace skipline
