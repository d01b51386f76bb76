// Sideways sliding.
#include "scene_utilities/move_horizontal.h"

#include <algorithm>

#include "core/input_panel.h"
#include "core/level_manager.h"
#include "platform/engine.h"

namespace skipline {

// Scales the horizontal value to 1000 units per second: 0.01 in a frame of 0.02 s slides the
// object by 0.2, before the clamp.
void MoveHorizontal::MoveHor() {
  if (LevelManager::gamestate != GameState::Normal || !InputPanel::instance) return;
  platform::Vec3 p = object().localPosition;
  p.x = std::clamp(p.x + InputPanel::instance->horizontal * engine().time().deltaTime * 1000.0f, -kLimit, kLimit);
  object().localPosition = p;
}

}  // namespace skipline
