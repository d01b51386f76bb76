#pragma once
// On the first holder's model (the object with the animation controller): hands the
// engine's IK pass on to the holder.
#include "platform/component.h"
#include "rope/rope_holder_player.h"

namespace skipline {

class IKParser : public platform::ComponentOf<IKParser> {
 public:
  platform::Ref<RopeHolderPlayer> ropeHolderPlayer;
  void OnIkPass() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(ropeHolderPlayer); }
};

}  // namespace skipline
