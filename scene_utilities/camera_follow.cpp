// Smooth following.
#include "scene_utilities/camera_follow.h"

#include <algorithm>

#include "core/level_manager.h"

namespace skipline {

void CameraFollow::OnLateFrame() {
  if (LevelManager::gamestate == GameState::FinishState2) return;
  platform::SceneObject* t = target.Get();
  if (!t) return;
  const platform::Vec3 desired = t->Position() + offset;
  // A value that is not a number closes nothing rather than sending the camera away.
  const float s = smoothSpeed >= 0.0f ? std::min(smoothSpeed, 1.0f) : 0.0f;
  const platform::Vec3 current = object().Position();
  object().SetPosition(current + (desired - current) * s);
}

}  // namespace skipline
