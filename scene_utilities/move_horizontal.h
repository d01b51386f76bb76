#pragma once
// Slides its object sideways from the input panel's horizontal value, within
// −9 … 9 of its parent's x, in play only.
#include "platform/component.h"

namespace skipline {

class MoveHorizontal : public platform::ComponentOf<MoveHorizontal> {
 public:
  static constexpr float kLimit = 9.0f;

  void OnFrame() override { MoveHor(); }
  void MoveHor();
};

}  // namespace skipline
