// The opposite rope holder: its hands and the development key Q.
#include "rope/rope_holder_player_ters.h"

#include "platform/engine.h"
#include "rope/holder_hands.h"
#include "rope/rope_bend.h"

namespace skipline {

void RopeHolderPlayerTers::OnIK(int /*layerIndex*/) { PlaceHands(animator.Get(), ghostRope, 0); }

void RopeHolderPlayerTers::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::Q)) SetTrans();
}

void RopeHolderPlayerTers::SetTrans() {
  platform::Vec3 p;
  if (!RopeBend::instance || !RopeBend::instance->PointPosition(25, p)) return;
  object().SetPosition(p + (p - object().Position()));
}

}  // namespace skipline
