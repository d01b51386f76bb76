#pragma once
// The merge button's panel: shows the button when the roster repeats a kind.
#include "platform/instance_component.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

class MergePanel : public platform::InstanceComponentOf<MergePanel> {
 public:
  static MergePanel* instance;
  platform::Ref<platform::Button> mergeButton;

  void VisitRefs(platform::RefVisitor& visit) override { visit(mergeButton); }

  // Active, growing to full size over 0.4 s, open to taps.
  void ActivateMergeButton();
  // Closed to taps at once, shrinking to nothing over 0.4 s, then inactive.
  void DeactivateMergeButton();
  // The button's click: merge, then hide the button.
  void TriggerMergeButton();
};

}  // namespace skipline
