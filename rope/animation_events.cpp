// The jump animation's events.
#include "rope/animation_events.h"

#include "core/level_manager.h"
#include "platform/scene_object.h"
#include "rope/rope_bend.h"

namespace skipline {

bool AnimationEvents::OnAnimationEvent(std::string_view handler) {
  if (handler == "JumpEnd") JumpEnd();
  else if (handler == "CreateSandParticle") CreateSandParticle();
  else if (handler == "GhostEnd") GhostEnd();
  else if (handler == "GhostStart") GhostStart();
  else if (handler == "DustJumpEffect") DustJumpEffect();
  else return false;
  return true;
}

void AnimationEvents::JumpEnd() {
  if (RopeBend::instance) RopeBend::instance->jumperReady = true;
}

void AnimationEvents::CreateSandParticle() {
  if (LevelManager::instance) LevelManager::instance->PlayParticleFromPoolAtPosition(object().Position(), 0);
}

}  // namespace skipline
