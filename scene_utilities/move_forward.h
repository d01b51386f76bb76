#pragma once
// Moves its object along its own forward axis at a constant speed, in play only.
#include "platform/component.h"

namespace skipline {

class MoveForward : public platform::ComponentOf<MoveForward> {
 public:
  float speed = 10.0f;  // units per second

  void OnFrame() override;
};

}  // namespace skipline
