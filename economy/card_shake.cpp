// The shake of a closed shop card: a few swings that fade out, on the card's
// x only, so the slide up and down (its y) runs on untouched; the price
// button rides along (PriceTag), flashes red and swells, fading back as the
// swings do.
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
    SetFlash(0.0f);
  }
  restX_ = rt->anchoredPosition.x;
  if (flash) {
    restColor_ = flash->color;
    restScale_ = flash->object().localScale;
  }
  ++shakes;
  AudioManager::Play(AudioClipName::Knock);  // closed: a dull knock, not the purchase's chime
  platform::Ref<platform::RectTransform> card(rt);
  const float rest = restX_;
  tween_ = engine()
               .tweens()
               .Float(0.0f, 1.0f, kDuration,
                      [this, card, rest](float u) {
                        if (!card) return;
                        const float swing = platform::Sin(u * 2.0f * 3.14159265f * float(kSwings));
                        card->anchoredPosition.x = rest + kAmplitude * swing * (1.0f - u);
                        SetFlash(1.0f - u);
                      })
               .SetEase(platform::Ease::Linear)
               .SettleOnStop()
               .OnComplete([this, card, rest] {
                 if (card) card->anchoredPosition.x = rest;
                 SetFlash(0.0f);
               });
}

void CardShake::SetFlash(float w) {
  flash_ = w;
  if (!flash) return;
  if (w <= 0.0f) {
    flash->color = restColor_;  // exactly its own colour and size again
    flash->object().localScale = restScale_;
    return;
  }
  const platform::Color& c = restColor_;
  flash->color = {platform::Lerp(c.r, kFlashColor.r, w), platform::Lerp(c.g, kFlashColor.g, w),
                  platform::Lerp(c.b, kFlashColor.b, w), platform::Lerp(c.a, kFlashColor.a, w)};
  flash->object().localScale = restScale_ * platform::Lerp(1.0f, kFlashScale, w);
}

float CardShake::Flash() const { return tween_.IsActive() ? flash_ : 0.0f; }

float CardShake::Offset() const {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  return rt && tween_.IsActive() ? rt->anchoredPosition.x - restX_ : 0.0f;
}

}  // namespace skipline
