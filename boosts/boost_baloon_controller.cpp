// A tap on a balloon.
#include "boosts/boost_baloon_controller.h"

#include "audio/audio_manager.h"
#include "audio/vibration_manager.h"
#include "boosts/award_holder.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "screens/first_time_hint.h"

namespace skipline {

using platform::SceneObject;

int BoostBaloonController::caught[3] = {0, 0, 0};

void BoostBaloonController::OnTap() {
  if (!isInteractable) return;
  if (const auto k = static_cast<size_t>(boostType); k < 3) ++caught[k];
  AudioManager::Play(AudioClipName::Pop);
  VibrationManager::Vibrate(Buzz::Catch);
  FirstTimeHint::Done(HintStep::Balloon);
  AwardHolder* holder = AwardHolder::instance;
  if (holder && holder->particle) {
    SceneObject& burst = engine().Clone(*holder->particle, nullptr, object().Position(), platform::Quat{});
    // The colour follows the boost the balloon carries, not its place in the holder's list.
    const size_t k = static_cast<size_t>(boostType);
    if (k < holder->colourBaloonList.size()) {
      const platform::Color c = holder->colourBaloonList[k];
      if (auto* ps = burst.GetComponent<platform::ParticleSystem>()) ps->color = c;
      if (SceneObject* second = burst.Child(0))
        if (auto* ps = second->GetComponent<platform::ParticleSystem>()) ps->color = c;
    }
  }
  isInteractable = false;
  if (holder) {
    holder->ArrangeBonusDuration(boostType);
    holder->StopBaloonFlightDueToClick();
  }
}

}  // namespace skipline
