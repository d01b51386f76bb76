// A floating money text's drift and its box on the screen.
#include "rope/money_text.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/scene_object.h"
#include "screens/text_fit.h"

namespace skipline {

// Works the position out afresh from `start`, never from the last position, so the drift's tween
// and the board may both call it in one frame. With start (0, 0), place (10, 0), reach 0.5 and
// progress 0.4 the text stands at (7, 5).
void MoneyText::Apply() {
  if (auto* rt = object().GetComponent<platform::RectTransform>())
    rt->anchoredPosition = AnchoredAt(place, reach, progress);
}

void MoneyText::Drift() {
  // Read before the tween runs: Apply writes this same position, so a start taken later would
  // count the drift twice.
  if (const auto* rt = object().GetComponent<platform::RectTransform>()) start = rt->anchoredPosition;
  if (const auto* text = object().GetComponent<platform::Text>()) emWidth = TextFit::EmWidth(text->text);
  platform::Ref<MoneyText> self(this);
  object()
      .engine()
      .tweens()
      .Float(0.0f, 1.0f, kDriftSeconds,
             [self](float f) {
               if (MoneyText* t = self.Get()) {
                 t->progress = f;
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
  viewer.project = cam->ProjectorFor(e.screen());
  return true;
}

bool MoneyText::AnchorSightOf(const platform::SceneObject& anchor, AnchorSight& at) {
  const auto* canvas = anchor.GetComponent<platform::Canvas>();
  if (!canvas || !canvas->worldSpace) return false;
  const platform::Mat4::UpAndPlace m = WorldUpAndPlace(anchor);
  // The length of the up axis is the anchor's world scale in y: 0.01 units a pixel under a scale
  // of 2 gives 0.02.
  at.k = canvas->worldUnitsPerPixel * std::sqrt(m.up[0] * m.up[0] + m.up[1] * m.up[1] + m.up[2] * m.up[2]);
  at.centre = {m.place[0], m.place[1], m.place[2]};
  return true;
}

platform::Mat4::UpAndPlace MoneyText::WorldUpAndPlace(const platform::SceneObject& o) {
  // As SceneObject::LocalToWorld() walks up the parents.
  platform::Mat4::UpAndPlace m = platform::Mat4::TrsUpAndPlace(o.localPosition, o.localRotation, o.localScale);
  // Each parent is applied on the outside of what is gathered so far, so the walk must go from
  // child to root.
  for (const platform::SceneObject* p = o.parent(); p; p = p->parent())
    m = platform::Mat4::TrsTimesUpAndPlace(p->localPosition, p->localRotation, p->localScale, m);
  return m;
}

bool MoneyText::SightNow(const Viewer& viewer, Sight& sight) const {
  const platform::SceneObject* anchor = object().parent();
  AnchorSight at;
  if (!anchor || !AnchorSightOf(*anchor, at)) return false;
  Sight view;
  AnchorView(viewer, at, view);
  return SightFrom(view, sight);
}

void MoneyText::AnchorView(const Viewer& viewer, const AnchorSight& at, Sight& view) {
  const platform::Camera::Projector& p = viewer.project;
  view.local = p.inverse * (at.centre - p.position);
  view.k = at.k;
  // As the camera projects a point at that depth: x / (z tan(fov/2) aspect)
  // across the screen's half width, y / (z tan(fov/2)) up its half height.
  const float z = view.local.z;
  view.middle = {0.5f * p.width, 0.5f * p.height};
  // A depth of zero or less is not caught here; BoxAt turns it away before it uses the scale. For
  // a 1000 by 2000 screen, tanHalf 0.5 and depth 10, both scales are 200 pixels a unit.
  view.scale = {0.5f * p.width / (z * p.tanHalf * (p.width / p.height)), 0.5f * p.height / (z * p.tanHalf)};
}

bool MoneyText::SightFrom(const Sight& view, Sight& sight) const {
  const auto* text = object().GetComponent<platform::Text>();
  if (!text) return false;
  sight = view;
  // Negative means Drift has not measured the text yet; a measured width of zero is used as it is.
  const float em = emWidth >= 0.0f ? emWidth : TextFit::EmWidth(text->text);
  // The box is 1.2 font sizes high: 2 ems at size 20 make 40 by 24 canvas pixels.
  sight.halfWidth = 0.5f * em * text->fontSize * view.k, sight.halfHeight = 0.6f * text->fontSize * view.k;
  sight.canvasSize = {em * text->fontSize, 1.2f * text->fontSize};
  return true;
}

bool MoneyText::ScreenBox(platform::Rect& box) const {
  const auto* rt = object().GetComponent<platform::RectTransform>();
  Viewer viewer;
  Sight sight;
  // The order matters: ViewerNow fills what SightNow reads, and SightNow what BoxAt reads.
  return rt && ViewerNow(engine(), viewer) && SightNow(viewer, sight) && BoxAt(sight, rt->anchoredPosition, box);
}

}  // namespace skipline
