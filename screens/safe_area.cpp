// Moving the interface in from the phone's edges.
#include "screens/safe_area.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline {

void SafeArea::OnStart() {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  if (!rt) return;
  place_ = rt->anchoredPosition;
  size_ = rt->sizeDelta;
  placed_ = true;
}

void SafeArea::OnLateFrame() {
  auto* rt = object().GetComponent<platform::RectTransform>();
  const platform::Canvas* canvas = rt ? rt->FindCanvas() : nullptr;
  if (!placed_ || !canvas) return;
  const platform::Screen& s = engine().screen();
  const float k = canvas->ScaleFactor({float(s.width), float(s.height)});
  if (!(k > 0.0f)) return;
  // Pixels to reference pixels; an inset is never negative.
  auto in = [k](float px) { return px > 0.0f ? px / k : 0.0f; };
  const float left = in(s.safeArea.left), right = in(s.safeArea.right);
  platform::Vec2 place = place_, size = size_;
  if (rt->anchorMin.y >= 1.0f && rt->anchorMax.y >= 1.0f) place.y -= in(s.safeArea.top);
  if (rt->anchorMin.y <= 0.0f && rt->anchorMax.y <= 0.0f) place.y += in(s.safeArea.bottom);
  // A piece across the whole width narrows between the side insets; any other is moved between them.
  if (rt->anchorMin.x <= 0.0f && rt->anchorMax.x >= 1.0f) size.x -= left + right;
  place.x += 0.5f * (left - right);
  rt->anchoredPosition = place;
  rt->sizeDelta = size;
}

}  // namespace skipline
