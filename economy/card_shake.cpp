// The shake of a closed shop card: a few swings that fade out, on the card's
// x only, so the slide up and down (its y) runs on untouched.
#include "economy/card_shake.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "platform/engine.h"

namespace skipline {

void CardShake::Shake() {
  auto* rt = object().GetComponent<platform::RectTransform>();
  if (!rt) return;
  if (tween_.IsActive()) {
    tween_.Kill();
    rt->anchoredPosition.x = restX_;
  }
  restX_ = rt->anchoredPosition.x;
  ++shakes;
  AudioManager::Play(AudioClipName::Knock);  // closed: a dull knock, not the purchase's chime
  platform::Ref<platform::RectTransform> card(rt);
  const float rest = restX_;
  tween_ = engine()
               .tweens()
               .Float(0.0f, 1.0f, kDuration,
                      [card, rest](float u) {
                        if (!card) return;
                        const float swing = platform::Sin(u * 2.0f * 3.14159265f * float(kSwings));
                        card->anchoredPosition.x = rest + kAmplitude * swing * (1.0f - u);
                      })
               .SetEase(platform::Ease::Linear)
               .SettleOnStop()
               .OnComplete([card, rest] {
                 if (card) card->anchoredPosition.x = rest;
               });
}

float CardShake::Offset() const {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  return rt && tween_.IsActive() ? rt->anchoredPosition.x - restX_ : 0.0f;
}

}  // namespace skipline
