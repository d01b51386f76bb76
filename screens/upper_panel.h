#pragma once
// The top bar: the level number and the retry button.
#include "platform/component.h"

namespace skipline {

class UpperPanel : public platform::ComponentOf<UpperPanel> {
 public:
  static UpperPanel* instance;
  void OnCreate() override { instance = this; }
  void OnDestroyed() override {
    if (instance == this) instance = nullptr;
  }
  // Child 2 shows "Lv. " and the stored level.
  void OnStart() override;
  // Loads the game scene again at once; nothing is stored.
  void RetryButtonHandleEvent();
};

}  // namespace skipline
