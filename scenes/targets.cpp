// Named on-screen targets for scripted presses.
#include <functional>

#include "platform/ui.h"
#include "scenes/scenes.h"

namespace skipline {

namespace {
struct Target {
  const char* name;
  const char* object;  // scene object that carries the target's rectangle
};
constexpr Target kTargets[] = {
    {"start", "InputPanel"},
    {"retry", "RetryButton"},
};
}  // namespace

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const Target& t : kTargets) names.emplace_back(t.name);
  return names;
}

std::optional<platform::Vec2> TargetCenter(platform::Engine& e, std::string_view target) {
  for (const Target& t : kTargets) {
    if (target != t.name) continue;
    platform::SceneObject* o = e.FindObject(t.object);
    if (!o || !o->ActiveInHierarchy()) return std::nullopt;
    auto* rt = o->GetComponent<platform::RectTransform>();
    if (!rt) return std::nullopt;
    platform::Rect r = rt->ScreenRect();
    if (r.width <= 0 || r.height <= 0) return std::nullopt;
    return r.Center();
  }
  return std::nullopt;
}

}  // namespace skipline
