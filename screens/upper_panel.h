#pragma once
// The top bar: the level number and the retry button.
#include "platform/instance_component.h"

namespace skipline {

class UpperPanel : public platform::InstanceComponentOf<UpperPanel> {
 public:
  static UpperPanel* instance;
  // Child 2 shows "Lv. " and the stored level.
  void OnStart() override;
  // Loads the game scene again at once; nothing is stored.
  void RetryButtonHandleEvent();
};

}  // namespace skipline
