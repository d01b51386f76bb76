// The balloons' flight, held at one place on the screen.
#include "boosts/flight_frame.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/render.h"

namespace skipline {

void FlightFrame::Place() {
  platform::SceneObject* parent = object().parent();
  platform::Camera* cam = parent ? parent->GetComponent<platform::Camera>() : nullptr;
  const platform::Screen& screen = engine().screen();
  if (!cam || screen.width <= 0 || screen.height <= 0) return;
  const float aspect = float(screen.width) / float(screen.height);
  const float t = platform::Tan(cam->fieldOfView * 0.5f * platform::kDegToRad);
  const float halfWidth = halfCourse * object().localScale.x;  // world units
  const float d = halfWidth / (widthFraction * t * std::min(aspect, maxAspect));
  if (!std::isfinite(d) || d <= 0.0f) return;
  const float nx = 2.0f * screenPoint.x - 1.0f, ny = 1.0f - 2.0f * screenPoint.y;
  object().localPosition = {nx * d * t * aspect, ny * d * t, d};
  object().localRotation = platform::Quat{};
}

}  // namespace skipline
