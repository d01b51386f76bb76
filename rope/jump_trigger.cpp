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

}  // namespace skipline
