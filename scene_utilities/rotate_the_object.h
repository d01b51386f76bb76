#pragma once
// A constant spin in the object's own space, in every state of the game.
#include "platform/component.h"

namespace skipline {

class Rotate_the_object : public platform::ComponentOf<Rotate_the_object> {
 public:
  // Degrees per second about the local x, y and z axes, before the factor.
  float Rotation_X = 0.0f;
  float Rotation_Y = 20.0f;
  float Rotation_Z = 0.0f;

  void OnFrame() override;

 private:
  float speedFactor_ = 4.0f;
};

}  // namespace skipline
