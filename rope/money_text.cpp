// A floating money text's drift and its box on the screen.
#include "rope/money_text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "screens/text_fit.h"

namespace skipline {

void MoneyText::Apply() {
  if (auto* rt = object().GetComponent<platform::RectTransform>())
    rt->anchoredPosition = {start.x + place.x + drift.x, start.y + place.y + drift.y};
}

void MoneyText::Drift() {
  if (const auto* rt = object().GetComponent<platform::RectTransform>()) start = rt->anchoredPosition;
  platform::Ref<MoneyText> self(this);
  object()
      .engine()
      .tweens()
      .Float(0.0f, 1.0f, kDriftSeconds,
             [self](float f) {
               if (MoneyText* t = self.Get()) {
                 t->progress = f;
                 t->drift = {kDrift.x * f * t->reach, kDrift.y * f * t->reach};
                 t->Apply();
               }
             })
      .SetTarget(object())
      .SettleOnStop()
      .OnComplete([self] {
        if (MoneyText* t = self.Get()) t->engine().Destroy(t->object());
      });
}

bool MoneyText::ScreenBoxAt(platform::Vec2 anchored, platform::Rect& box) const {
  platform::Engine& e = engine();
  const platform::SceneObject* anchor = object().parent();
  const auto* canvas = anchor ? anchor->GetComponent<platform::Canvas>() : nullptr;
  const auto* text = object().GetComponent<platform::Text>();
  const platform::Camera* cam = e.MainCamera();
  if (!canvas || !canvas->worldSpace || !text || !cam) return false;
  // Laid out on the anchor's canvas, which faces the camera, then projected.
  const platform::Quat q = cam->object().Rotation();
  const platform::Vec3 right = q * platform::Vec3{1, 0, 0}, up = q * platform::Vec3{0, 1, 0};
  const platform::Mat4 m = anchor->LocalToWorld();
  const float k = canvas->worldUnitsPerPixel * std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6]);
  const platform::Vec3 centre = anchor->Position() + right * (anchored.x * k) + up * (anchored.y * k);
  const float hw = 0.5f * TextFit::EmWidth(text->text) * text->fontSize * k, hh = 0.6f * text->fontSize * k;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const platform::Vec2 p = e.WorldToScreen(centre + right * (sx * hw) + up * (sy * hh));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  box = {x0, y0, x1 - x0, y1 - y0};
  return std::isfinite(x0) && std::isfinite(y1) && box.width > 0.0f && box.height > 0.0f;
}

bool MoneyText::ScreenBox(platform::Rect& box) const {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  return rt && ScreenBoxAt(rt->anchoredPosition, box);
}

}  // namespace skipline
