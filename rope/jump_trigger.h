#pragma once
// The jump cycle's trigger volume: one pass of the rope through it is one
// jump event.
#include "platform/instance_component.h"

namespace skipline {

// Placed where the turning rope's collider passes once per turn.
class JumpTrigger : public platform::InstanceComponentOf<JumpTrigger> {
 public:
  static JumpTrigger* instance;
  void OnTriggerEntry(platform::Collider& other) override;
};

}  // namespace skipline
