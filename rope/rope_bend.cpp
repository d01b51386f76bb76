// The main rope: its turn, the speed factor and the jump cycle.
#include "rope/rope_bend.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_manager.h"
#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "rope/jump_trigger.h"
#include "rope/jumper.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline {

using platform::SceneObject;

// Turns the rope each frame in one plain step or, when a frame turns it far, in a swept one that
// looks for the jump trigger on the way. The speed factor scales the turn and shortens the waits
// before the jumps and their sound. A jump event clears jumperReady and starts separate routines,
// which wait and then look up their jumpers and start the payments.
RopeBend* RopeBend::instance = nullptr;
int RopeBend::jumpEvents = 0;

void RopeBend::OnCreate() {
  InstanceComponentOf::OnCreate();
  FindLine(object());
}

void RopeBend::OnStart() {
  SetSpeedRope();
  collider_ = object().GetComponentInChildren<platform::Collider>();
  Step(object(), Line(), 0.0f, +1.0f);  // its shape from the scene's first picture on
}

void RopeBend::OnFrame() {
  const float dt = engine().time().deltaTime;
  const float turn = 90.0f * spinSpeed * dt;
  // At spin 1.56 the rope turns 140.4 degrees a second, so frames over about 0.071 s are swept; at
  // top speed, 540 degrees a second, those over about 0.019 s.
  if (LevelManager::gamestate == GameState::Normal && turn > kSweepStep) StepSwept(dt, turn);
  else Step(object(), Line(), dt, +1.0f);
}

void RopeBend::StepSwept(float dt, float turn) {
  platform::Collider* mine = collider_.Get();
  JumpTrigger* trigger = JumpTrigger::instance;
  platform::Collider* box = trigger ? trigger->object().GetComponent<platform::Collider>() : nullptr;
  if (!mine || !box) {
    Step(object(), Line(), dt, +1.0f);
    return;
  }
  // As the physics step saw it at the start of this frame.
  const bool before = platform::Overlaps(*box, *mine);
  timeControl += dt;
  ArrangeRope(object(), Line());
  const platform::Quat start = object().localRotation;
  // A turn of 25 degrees gives 3 pieces, with looks at about 8.3 and 16.7; the end position is
  // looked at after the real turn.
  const int pieces = static_cast<int>(std::ceil(turn / kSweepStep));
  bool inside = before, entered = false;
  for (int s = 1; s < pieces; ++s) {
    object().localRotation = platform::Normalized(
        start * platform::Quat::Euler({0.0f, 0.0f, turn * static_cast<float>(s) / static_cast<float>(pieces)}));
    const bool now = platform::Overlaps(*box, *mine);
    entered = entered || (now && !inside);
    inside = now;
  }
  // The turn itself is the one an ordinary frame makes.
  object().localRotation = start;
  object().Rotate({0.0f, 0.0f, turn});
  // An entry that ends inside the trigger is the next physics step's to report.
  const bool reportedNext = platform::Overlaps(*box, *mine) && !before;
  // A rope that began inside, left and came back also ends inside, but the physics step sees no
  // change, so that entry is reported here.
  if (entered && !reportedNext) trigger->OnTriggerEntry(*mine);
}

float RopeBend::SpeedForLevel(int level) {
  // Level 10 gives 2.0; level 29 would give 3.9 and is held at the top speed.
  float k = static_cast<float>(level) * 0.1f + 1.0f;
  return std::clamp(k, 1.0f, kTopSpeed);
}

void RopeBend::SetSpeedRope() {
  speedCoefficient = SpeedForLevel(GameManager::Upg2LevelAsStored());
  spinSpeed = speedCoefficient * 1.56f;
  // A ghost rope that starts later copies this value in its own OnStart, so either order leaves
  // both at one speed.
  if (RopeHolderHayalet::instance) RopeHolderHayalet::instance->spinSpeed = spinSpeed;
}

void RopeBend::JumperEvent() {
  ++jumpEvents;
  StartRoutine(DelayForSound());
  LevelManager* lm = LevelManager::instance;
  for (size_t i = 0; lm && i < lm->jumperList.size(); ++i) StartRoutine(DelayJump(static_cast<int>(i)));
  jumperReady = false;
}

platform::Routine RopeBend::DelayJump(int c) {
  const float r = engine().random().Range(0.0f, 0.3f);
  co_await platform::Wait(r / speedCoefficient);
  LevelManager* lm = LevelManager::instance;
  // The list may have shrunk during the wait, so the index is checked again.
  if (!lm || static_cast<size_t>(c) >= lm->jumperList.size()) co_return;
  SceneObject* o = lm->jumperList[static_cast<size_t>(c)].Get();
  Jumper* j = o ? o->GetComponent<Jumper>() : nullptr;
  if (!j) co_return;
  StartRoutine(j->GainMoney());
  if (SceneObject* model = j->Model())
    if (auto* anim = model->GetComponent<platform::Animator>()) anim->Play("Jumpu");
  // With both extras on, GainMoney starts three times for one jump: at once, after 0.2 s and after
  // 0.4 s, whatever the rope's speed.
  if (lm->ghostRopeActive) StartRoutine(DelayGainForGhost(0.2f, j));
  if (AwardHolder::instance && AwardHolder::instance->incomeBoostActive) StartRoutine(DelayGainForGhost(0.4f, j));
}

platform::Routine RopeBend::DelayGainForGhost(float delay, platform::Ref<Jumper> jumper) {
  co_await platform::Wait(delay);
  if (Jumper* j = jumper.Get()) StartRoutine(j->GainMoney());
}

platform::Routine RopeBend::DelayForSound() {
  co_await platform::Wait(0.8f / speedCoefficient);
  AudioManager::Play(AudioClipName::DustJump);
}

}  // namespace skipline
