#pragma once
// Tells a rope holder's model how far the main rope has turned, so that the
// holder's shoulders and arms turn round with it while the hands keep their
// grip on the rope's end.
#include "platform/component.h"

namespace skipline {

class HolderTurn : public platform::ComponentOf<HolderTurn> {
 public:
  // After the frame's rope turn and the IK pass.
  void OnLateFrame() override;
};

}  // namespace skipline
