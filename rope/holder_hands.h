#pragma once
// The rope holders' hands, put on the rope's ends in the IK pass after every
// rope has bent and turned this frame: the left hand always on the main
// rope's point `e`, the right hand on the ghost rope's while `ghostRope` is
// on. Hands stay where the animation puts them while the arms are free.
#include <cstddef>

#include "platform/animation.h"

namespace skipline {

void PlaceHands(platform::Animator* animator, bool ghostRope, size_t e);

}  // namespace skipline
