// The multiplier needle.
#include "screens/bonus.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/level_manager.h"
#include "platform/scene_object.h"

namespace skipline {

Bonus* Bonus::instance = nullptr;

void Bonus::OnCreate() {
  InstanceComponentOf::OnCreate();
  myAnimator = object().GetComponent<platform::Animator>();
  if (platform::SceneObject* parent = object().parent())
    if (platform::SceneObject* label = parent->Child(3)) text = label->GetComponent<platform::Text>();
  // Computed as the needle starts, so that a press before it first changes
  // zone pays the multiple it points at, which its button shows.
  ReadLevelScore();
}

void Bonus::ReadLevelScore() {
  levelScore = LevelManager::FindTotalScore();
  SetCoin();
}

bool Bonus::OnAnimationEvent(std::string_view handler) {
  if (handler == "IndexUp") IndexUp();
  else if (handler == "IndexDown") IndexDown();
  else return false;
  return true;
}

void Bonus::IndexUp() {
  state += 1;
  SetCoin();
}

void Bonus::IndexDown() {
  state -= 1;
  SetCoin();
}

void Bonus::SetCoin() {
  const int64_t coins = int64_t{levelScore} * state;
  multiplyCoin = static_cast<int>(std::clamp<int64_t>(coins, INT32_MIN, INT32_MAX));
  if (text) text->text = std::to_string(multiplyCoin);
}

void Bonus::AnimPause() {
  if (myAnimator) myAnimator->speed = 0.0f;
}

}  // namespace skipline
