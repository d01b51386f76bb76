// One pass of the rope.
#include "rope/jump_trigger.h"

#include "audio/audio_manager.h"
#include "core/level_manager.h"
#include "platform/scene_object.h"
#include "rope/rope_bend.h"
#include "screens/level_goal.h"

namespace skipline {

JumpTrigger* JumpTrigger::instance = nullptr;

void JumpTrigger::OnTriggerEntry(platform::Collider& /*other*/) {
  RopeBend* rope = RopeBend::instance;
  if (!rope || !rope->jumperReady || LevelManager::gamestate != GameState::Normal) return;
  rope->JumperEvent();
  if (LevelGoal::instance) LevelGoal::instance->RopePassed();
  if (LevelManager::instance && LevelManager::instance->jumperAddInt != 0)
    LevelManager::instance->JumperAddArrangeForType();
  AudioManager::Play(AudioClipName::RopeSkip);
}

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
