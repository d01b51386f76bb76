#pragma once
// The milestone pop-ups of the game scene, under the interface canvas.
#include "platform/engine.h"

namespace skipline {

void BuildMilestonePopups(platform::Engine& e, platform::SceneObject& canvas);

}  // namespace skipline
