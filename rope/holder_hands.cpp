// Rope holders' hands.
#include "rope/holder_hands.h"

#include "core/level_manager.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"

namespace skipline {

void PlaceHands(platform::Animator* animator, bool ghostRope, size_t e) {
  if (!animator || (LevelManager::instance && LevelManager::instance->armsFree)) return;
  const RopeShape* main = RopeBend::instance;
  const RopeShape* ghost = RopeHolderHayalet::instance;
  const RopeShape* right = ghostRope ? ghost : main;
  platform::Vec3 p;
  if (right && right->PointPosition(e, p)) {
    animator->SetIkPositionWeight(platform::IkGoal::RightHand, 1.0f);
    animator->SetIkPosition(platform::IkGoal::RightHand, p);
  }
  if (main && main->PointPosition(e, p)) {
    animator->SetIkPositionWeight(platform::IkGoal::LeftHand, 1.0f);
    animator->SetIkPosition(platform::IkGoal::LeftHand, p);
  }
}

}  // namespace skipline
