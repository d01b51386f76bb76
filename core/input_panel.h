#pragma once
// The screen surface whose first press starts play early; it also carries
// the runner controls' steering input.
#include "platform/instance_component.h"

namespace skipline {

class InputPanel : public platform::InstanceComponentOf<InputPanel> {
 public:
  static InputPanel* instance;
  static float valX;  // steering input of the runner controls
  float horizontal = 0.0f;

  void OnCreate() override;
  void OnPointerDown();
};

}  // namespace skipline
