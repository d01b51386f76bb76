#pragma once
// The three milestone pop-ups: each grows in with a shake, waits, and shrinks away.
#include "platform/instance_component.h"
#include "platform/scene_object.h"

namespace skipline {

class InformationPanel : public platform::InstanceComponentOf<InformationPanel> {
 public:
  static InformationPanel* instance;
  platform::Ref<platform::SceneObject> jumperInfo, speedInfo, incomeInfo;

  void VisitRefs(platform::RefVisitor& visit) override {
    visit(jumperInfo);
    visit(speedInfo);
    visit(incomeInfo);
  }
  void InfoJumper() { Show(jumperInfo.Get()); }
  void InfoSpeed() { Show(speedInfo.Get()); }
  void InfoIncome() { Show(incomeInfo.Get()); }
  // Times each pop-up has been asked to show (dumps, tests).
  int shown[3] = {0, 0, 0};

 private:
  void Show(platform::SceneObject* popup);
};

}  // namespace skipline
