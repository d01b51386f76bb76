// The holders' turning shoulders follow the main rope's angle.
#include "rope/holder_turn.h"

#include <cmath>

#include "platform/animation.h"
#include "platform/scene_object.h"
#include "rope/rope_bend.h"

namespace skipline {

void HolderTurn::OnLateFrame() {
  auto* animator = object().GetComponent<platform::Animator>();
  if (!animator || !RopeBend::instance) return;
  float angle = std::fmod(RopeBend::instance->object().LocalEulerAngles().z, 360.0f);
  if (angle < 0.0f) angle += 360.0f;
  animator->SetInteger(platform::kTurnAngleParameter, static_cast<int>(angle) % 360);
}

}  // namespace skipline
