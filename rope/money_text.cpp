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

bool MoneyText::ViewerNow(platform::Engine& e, Viewer& viewer) {
  const platform::Camera* cam = e.MainCamera();
  if (!cam) return false;
  const platform::Quat q = cam->object().Rotation();
  viewer.project = cam->ProjectorFor(e.screen());
  viewer.right = q * platform::Vec3{1, 0, 0}, viewer.up = q * platform::Vec3{0, 1, 0};
  return true;
}

bool MoneyText::AnchorSightOf(const platform::SceneObject& anchor, AnchorSight& at) {
  const auto* canvas = anchor.GetComponent<platform::Canvas>();
  if (!canvas || !canvas->worldSpace) return false;
  const platform::Mat4 m = anchor.LocalToWorld();
  at.k = canvas->worldUnitsPerPixel * std::sqrt(m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6]);
  at.centre = anchor.Position();
  return true;
}

bool MoneyText::SightNow(const Viewer& viewer, Sight& sight) const {
  const platform::SceneObject* anchor = object().parent();
  AnchorSight at;
  return anchor && AnchorSightOf(*anchor, at) && SightNow(viewer, at, sight);
}

bool MoneyText::SightNow(const Viewer& viewer, const AnchorSight& at, Sight& sight) const {
  const auto* text = object().GetComponent<platform::Text>();
  if (!text) return false;
  // Laid out on the anchor's canvas, which faces the camera, then projected.
  sight.project = viewer.project;
  sight.right = viewer.right, sight.up = viewer.up;
  const float k = at.k;
  sight.k = k;
  sight.centre = at.centre;
  const float em = TextFit::EmWidth(text->text);
  sight.halfWidth = 0.5f * em * text->fontSize * k, sight.halfHeight = 0.6f * text->fontSize * k;
  sight.canvasSize = {em * text->fontSize, 1.2f * text->fontSize};
  return true;
}

bool MoneyText::BoxAt(const Sight& sight, platform::Vec2 anchored, platform::Rect& box) {
  const platform::Vec3 centre = sight.centre + sight.right * (anchored.x * sight.k) + sight.up * (anchored.y * sight.k);
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const platform::Vec2 p =
          sight.project(centre + sight.right * (sx * sight.halfWidth) + sight.up * (sy * sight.halfHeight));
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  box = {x0, y0, x1 - x0, y1 - y0};
  return std::isfinite(x0) && std::isfinite(y1) && box.width > 0.0f && box.height > 0.0f;
}

bool MoneyText::ScreenBoxAt(platform::Vec2 anchored, platform::Rect& box) const {
  Viewer viewer;
  Sight sight;
  return ViewerNow(engine(), viewer) && SightNow(viewer, sight) && BoxAt(sight, anchored, box);
}

bool MoneyText::ScreenBox(platform::Rect& box) const {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  return rt && ScreenBoxAt(rt->anchoredPosition, box);
}

}  // namespace skipline
