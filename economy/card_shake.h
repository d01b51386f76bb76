#pragma once
// A shop card that the player cannot afford yet answers a tap with a short
// sideways shake and a red, swelling flash of its price button (the part of
// a lowered card that shows): nothing is bought, paid or stored.
#include "platform/component.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace skipline {

class CardShake : public platform::ComponentOf<CardShake> {
 public:
  static constexpr float kDuration = 0.4f;
  // Reference pixels: 24 screen pixels on a 540-wide phone, and still short of
  // the next entry's price button (115 between them).
  static constexpr float kAmplitude = 48.0f;
  // The price button at the tap, fading back to its own colour and size over
  // the shake.
  static constexpr platform::Color kFlashColor{1.0f, 0.12f, 0.08f, 1.0f};
  static constexpr float kFlashScale = 1.2f;
  static constexpr int kSwings = 3;

  // Starts the shake again from the card's resting place.
  void Shake();
  bool Shaking() const { return tween_.IsActive(); }
  // Sideways offset from the resting place now (dumps, tests).
  float Offset() const;
  // How far the flash still is from the button's own colour, 1 at the tap (dumps, tests).
  float Flash() const;
  int shakes = 0;  // shakes started (dumps, tests)

  platform::Ref<platform::Image> flash;  // the price button's picture

  void OnDestroyed() override { tween_.Kill(); }
  void VisitRefs(platform::RefVisitor& visit) override { visit(flash); }

 private:
  void SetFlash(float w);

  platform::TweenHandle tween_;
  float restX_ = 0.0f;
  platform::Color restColor_{};
  platform::Vec3 restScale_{1.0f, 1.0f, 1.0f};
  float flash_ = 0.0f;
};

}  // namespace skipline
