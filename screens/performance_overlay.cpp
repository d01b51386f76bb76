// The frame-time overlay.
#include "screens/performance_overlay.h"

#include <cmath>

#include "platform/decimal_text.h"
#include "platform/engine.h"

namespace skipline {

bool PerformansIncele::shown = false;

void PerformansIncele::OnFrame() {
  if (engine().input().GetKeyDown(platform::Key::F3)) shown = !shown;
  deltaTime += (engine().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

std::string PerformansIncele::Line(float dt, double realtime) {
  const float ms = dt * 1000.0f;
  // The rate is truncated in single precision: one sixtieth of a second shows 59.
  const float rate = dt > 0.0f ? 1.0f / dt : 0.0f;
  return platform::FixedText(static_cast<double>(ms), 1) + " ms - " + std::to_string(static_cast<int>(rate)) +
         " fps PlayTime: " + std::to_string(static_cast<long long>(realtime));
}

void PerformansIncele::OnGui(platform::Gui& gui) {
  if (!shown) return;
  const platform::Screen& s = engine().screen();
  const int size = (s.height * 2) / 100;
  gui.DrawLabel(0.0f, 0.0f, float(s.width), float(size), Line(deltaTime, engine().time().realtimeSinceStartup), size,
                {0.0f, 0.0f, 0.5f, 1.0f});
}

}  // namespace skipline
