// Drag and arrow keys into the steering values.
#include "scene_utilities/steering_input.h"

#include <cmath>

#include "core/input_panel.h"
#include "platform/engine.h"

namespace skipline {

// Works out one drag value per frame and lets it outrank the keys: 54 pixels on a screen 1080 wide
// give 0.05 at the default gain.
void SteeringInput::OnFrame() {
  const platform::Input& in = engine().input();
  const float width = static_cast<float>(engine().screen().width);
  float drag = width > 0.0f ? in.PointerDelta().x / width * dragGain : 0.0f;
  // Player computes the next valX from the last one, so a NaN let in here would stay.
  if (!std::isfinite(drag)) drag = 0.0f;
  // Both arrows together give 0, the same as no key.
  const int keys = (in.GetKey(platform::Key::Right) ? 1 : 0) - (in.GetKey(platform::Key::Left) ? 1 : 0);
  float horizontal = 0.0f;
  if (drag != 0.0f) {
    InputPanel::valX = drag;
    horizontal = drag;
  } else if (keys != 0) {
    InputPanel::valX = keySteer * static_cast<float>(keys);
    horizontal = keySlide * static_cast<float>(keys);
  }
  if (InputPanel::instance) InputPanel::instance->horizontal = horizontal;
}

}  // namespace skipline
