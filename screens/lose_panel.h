#pragma once
// The lose screen: a second after a failed level its three children show
// (0, 1, 2); its button (child 2) replays the level by loading the scene
// again a second later. Nothing is stored.
#include "platform/instance_component.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace skipline {

class LosePanel : public platform::InstanceComponentOf<LosePanel> {
 public:
  static LosePanel* instance;
  platform::Ref<platform::Button> button;

  void OnCreate() override;
  // Development key L fails the level (nothing in the rope game fails one).
  void OnFrame() override;
  void VisitRefs(platform::RefVisitor& visit) override { visit(button); }

  void LoseCase();
  platform::Routine LoseCaseDelay();
  void CompleteButtonsHandle();
  platform::Routine DelayForBuild2();

  bool Shown() const;
};

}  // namespace skipline
