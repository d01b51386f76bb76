#pragma once
// The opposite rope holder: it stands at the row's near end; its hands hold
// the ropes' point 0.
#include "platform/animation.h"
#include "platform/component.h"

namespace skipline {

class RopeHolderPlayerTers : public platform::ComponentOf<RopeHolderPlayerTers> {
 public:
  platform::Ref<platform::Animator> animator;
  bool ghostRope = false;
  void OnIK(int layerIndex);
  // Key Q: the holder jumps to its mirror image through the main rope's point 25.
  void OnFrame() override;
  void SetTrans();
  void VisitRefs(platform::RefVisitor& visit) override { visit(animator); }
};

}  // namespace skipline
