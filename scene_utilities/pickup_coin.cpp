// Picking up a bonus coin.
#include "scene_utilities/pickup_coin.h"

#include "audio/audio_manager.h"
#include "economy/cash_panel.h"
#include "platform/engine.h"
#include "scene_utilities/player.h"

namespace skipline {

int PickupCoin::picked = 0;
double PickupCoin::paid = 0.0;

void PickupCoin::OnTriggerEntry(platform::Collider& other) {
  // Only the runner picks coins up, and each coin once (its removal waits for the frame's end).
  if (taken_ || !other.object().GetComponent<Player>()) return;
  taken_ = true;
  CashPanel::SetCoin(value);
  if (CashPanel::instance) CashPanel::instance->CashTextAnimate(0.25f);
  AudioManager::Play(AudioClipName::Pop);
  ++picked;
  paid += value;
  engine().Destroy(object());
}

}  // namespace skipline
