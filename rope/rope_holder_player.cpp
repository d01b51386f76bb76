// The first rope holder's hands.
#include "rope/rope_holder_player.h"

#include "rope/holder_hands.h"

namespace skipline {

void RopeHolderPlayer::OnIK(int /*layerIndex*/) { PlaceHands(animator.Get(), ghostRope, 25); }

}  // namespace skipline
