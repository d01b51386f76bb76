#pragma once
// The jump cycle's trigger volume and the receiver of the jump animation's
// events on each jumper's model.
#include "platform/component.h"

namespace skipline {

// Placed where the turning rope's collider passes once per turn.
class JumpTrigger : public platform::ComponentOf<JumpTrigger> {
 public:
  static JumpTrigger* instance;
  void OnCreate() override { instance = this; }
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
  void OnTriggerEntry(platform::Collider& other) override;
};

class AnimationEvents : public platform::ComponentOf<AnimationEvents> {
 public:
  bool OnAnimationEvent(std::string_view handler) override;
  void JumpEnd();
  void CreateSandParticle();
  void GhostStart() {}
  void GhostEnd() { CreateSandParticle(); }
  void DustJumpEffect() {}
};

}  // namespace skipline
