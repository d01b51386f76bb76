#pragma once
// Feeds the runner controls: a horizontal drag of the pointer (mouse or a
// finger) and the left and right arrow keys set the input panel's steering
// value (InputPanel::valX) and its horizontal value (InputPanel::horizontal).
//
// A drag gives, in each frame it moves, the fraction of the screen's width
// it moved by (right positive) to both values; without a drag the arrow keys
// give a fixed push while held. With neither, valX is left to the runner to
// ease towards 0 and horizontal is 0.
#include "platform/component.h"

namespace skipline {

class SteeringInput : public platform::ComponentOf<SteeringInput> {
 public:
  float dragGain = 1.0f;    // steering per screen width dragged in one frame
  float keySteer = 0.015f;  // valX while an arrow key is held
  float keySlide = 0.01f;   // horizontal while an arrow key is held

  void OnFrame() override;
};

}  // namespace skipline
