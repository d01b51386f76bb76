// The frame-time overlay.
#include "screens/performance_overlay.h"

#include <cmath>
#include <cstdio>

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
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f ms - %d fps PlayTime: %lld", static_cast<double>(ms), static_cast<int>(rate),
                static_cast<long long>(realtime));
  return buf;
}

void PerformansIncele::OnGui(platform::Gui& gui) {
  if (!shown) return;
  const platform::Screen& s = engine().screen();
  const int size = (s.height * 2) / 100;
  gui.DrawLabel(0.0f, 0.0f, float(s.width), float(size), Line(deltaTime, engine().time().realtimeSinceStartup), size,
                {0.0f, 0.0f, 0.5f, 1.0f});
}

}  // namespace skipline
