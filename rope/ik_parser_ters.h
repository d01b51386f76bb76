#pragma once
// On the opposite holder's model (the object with the animation controller): hands the
// engine's IK pass on to the holder.
#include "platform/component.h"
#include "rope/rope_holder_player_ters.h"

namespace skipline {

class IKParserTers : public platform::ComponentOf<IKParserTers> {
 public:
  platform::Ref<RopeHolderPlayerTers> ropeHolderPlayerTers;
  void OnIkPass() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(ropeHolderPlayerTers); }
};

}  // namespace skipline
