#pragma once
// Picks the canvas' reference resolution from the screen's shape, once.
#include "platform/component.h"

namespace skipline {

class UIScaler : public platform::ComponentOf<UIScaler> {
 public:
  void OnCreate() override { ScreenResolutionArranger(); }
  void ScreenResolutionArranger();
};

}  // namespace skipline
