#pragma once
// The first rope holder: it stands at the far end and moves with the row;
// its hands hold the ropes' point 25.
#include "platform/animation.h"
#include "platform/component.h"

namespace skipline {

class RopeHolderPlayer : public platform::ComponentOf<RopeHolderPlayer> {
 public:
  platform::Ref<platform::Animator> animator;
  bool ghostRope = false;
  void OnIK(int layerIndex);
  void VisitRefs(platform::RefVisitor& visit) override { visit(animator); }
};

}  // namespace skipline
