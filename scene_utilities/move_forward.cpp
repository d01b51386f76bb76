// Constant forward motion.
#include "scene_utilities/move_forward.h"

#include "core/level_manager.h"
#include "platform/engine.h"

namespace skipline {

// Turns the local +z axis by the object's own rotation and steps localPosition along it, so the
// motion is in the parent's space and covers the same distance per second at any frame rate.
void MoveForward::OnFrame() {
  if (LevelManager::gamestate != GameState::Normal) return;
  platform::SceneObject& o = object();
  const platform::Vec3 forward = o.localRotation * platform::Vec3{0.0f, 0.0f, 1.0f};
  o.localPosition += forward * (speed * engine().time().deltaTime);
}

}  // namespace skipline
