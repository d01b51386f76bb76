#pragma once
// A shop card that the player cannot afford yet answers a tap with a short
// sideways shake: nothing is bought, paid or stored.
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace skipline {

class CardShake : public platform::ComponentOf<CardShake> {
 public:
  static constexpr float kDuration = 0.4f;
  // Reference pixels: 16 screen pixels on a 540-wide phone, and still short of
  // the next card (the entries stand 35 apart).
  static constexpr float kAmplitude = 32.0f;
  static constexpr int kSwings = 3;

  // Starts the shake again from the card's resting place.
  void Shake();
  bool Shaking() const { return tween_.IsActive(); }
  // Sideways offset from the resting place now (dumps, tests).
  float Offset() const;
  int shakes = 0;  // shakes started (dumps, tests)

  void OnDestroyed() override { tween_.Kill(); }

 private:
  platform::TweenHandle tween_;
  float restX_ = 0.0f;
};

}  // namespace skipline
