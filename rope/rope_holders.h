#pragma once
// The two rope holders: their hands are put on the rope's ends in the IK
// pass, after every rope has bent and turned this frame. The first holder
// (far end, moves with the row) holds point 25, the opposite one point 0;
// while the ghost rope is on, the right hand holds the ghost rope's end.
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

// On the holder's model (the object with the animation controller): hands
// the engine's IK pass on to the holder.
class IKParser : public platform::ComponentOf<IKParser> {
 public:
  platform::Ref<RopeHolderPlayer> ropeHolderPlayer;
  void OnIkPass() override {
    if (ropeHolderPlayer) ropeHolderPlayer->OnIK(0);
  }
  void VisitRefs(platform::RefVisitor& visit) override { visit(ropeHolderPlayer); }
};

class IKParserTers : public platform::ComponentOf<IKParserTers> {
 public:
  platform::Ref<RopeHolderPlayerTers> ropeHolderPlayerTers;
  void OnIkPass() override {
    if (ropeHolderPlayerTers) ropeHolderPlayerTers->OnIK(0);
  }
  void VisitRefs(platform::RefVisitor& visit) override { visit(ropeHolderPlayerTers); }
};

}  // namespace skipline
