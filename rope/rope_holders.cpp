// Rope holders' hands.
#include "rope/rope_holders.h"

#include "core/level_manager.h"
#include "platform/engine.h"
#include "rope/rope_bend.h"

namespace skipline {

namespace {

// The world position of rope point `e`, or nothing when the rope lacks it.
bool RopePoint(const RopeShape* rope, size_t e, platform::Vec3& out) {
  // On failure `out` is left untouched, so callers use it only after a true result.
  if (!rope || e >= rope->myMuskets.size() || !rope->myMuskets[e]) return false;
  out = rope->myMuskets[e]->Position();
  return true;
}

void PlaceHands(platform::Animator* animator, bool ghostRope, size_t e) {
  // While armsFree is set no hand goal or weight is written here.
  if (!animator || (LevelManager::instance && LevelManager::instance->armsFree)) return;
  const RopeShape* main = RopeBend::instance;
  const RopeShape* ghost = RopeHolderHayalet::instance;
  platform::Vec3 p;
  // With ghostRope set but no ghost point to hold, the right hand gets no goal; it does not fall
  // back to the main rope.
  if (RopePoint(ghostRope ? ghost : main, e, p)) {
    animator->SetIkPositionWeight(platform::IkGoal::RightHand, 1.0f);
    animator->SetIkPosition(platform::IkGoal::RightHand, p);
  }
  if (RopePoint(main, e, p)) {
    animator->SetIkPositionWeight(platform::IkGoal::LeftHand, 1.0f);
    animator->SetIkPosition(platform::IkGoal::LeftHand, p);
  }
}

}  // namespace

void RopeHolderPlayer::OnIK(int /*layerIndex*/) { PlaceHands(animator.Get(), ghostRope, 25); }

void RopeHolderPlayerTers::OnIK(int /*layerIndex*/) { PlaceHands(animator.Get(), ghostRope, 0); }

void RopeHolderPlayerTers::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::Q)) SetTrans();
}

void RopeHolderPlayerTers::SetTrans() {
  platform::Vec3 p;
  if (!RopePoint(RopeBend::instance, 25, p)) return;
  // This is 2p minus the old position: a holder at z 3 with the point at z 10 lands at z 17, and a
  // second press brings it back if the point has not moved.
  object().SetPosition(p + (p - object().Position()));
}

}  // namespace skipline
