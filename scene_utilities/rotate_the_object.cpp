// Spinning.
#include "scene_utilities/rotate_the_object.h"

#include "platform/engine.h"

namespace skipline {

// Multiplies the rates by speedFactor_, so the default 20 about y turns 80 degrees per second.
void Rotate_the_object::OnFrame() {
  const float k = engine().time().deltaTime * speedFactor_;
  object().Rotate({Rotation_X * k, Rotation_Y * k, Rotation_Z * k});
}

}  // namespace skipline
