#pragma once
// Picks the canvas' reference resolution from the screen's shape when it is
// created, and again, by the same table, whenever the shape changes (a phone
// turned round, a window resized): the interface fits the screen it is on.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/services.h"

namespace skipline {

class UIScaler : public platform::ComponentOf<UIScaler> {
 public:
  void OnCreate() override;
  void OnFrame() override;
  void ScreenResolutionArranger();

 private:
  platform::Vec2 sceneReference_;  // the scene's own value, kept for the tallest screens
  platform::Screen chosenFor_;
};

}  // namespace skipline
