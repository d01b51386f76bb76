#pragma once
// The receiver of the jump animation's events on each jumper's model.
#include <string_view>

#include "platform/component.h"

namespace skipline {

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
