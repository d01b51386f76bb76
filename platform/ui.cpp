// Canvas scaling, rectangle layout, hit tests and taps.
#include "platform/ui.h"

#include <cmath>

#include "platform/engine.h"

namespace platform {

float Canvas::ScaleFactor(Vec2 screen) const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float lw = std::log2(screen.x / referenceResolution.x);
  float lh = std::log2(screen.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

namespace {

// Maps a point of an element's own space to canvas units: a scale about a
// point plus an offset, composed up the parents.
struct Xf {
  float sx = 1, sy = 1, ox = 0, oy = 0;
  Vec2 Apply(Vec2 p) const { return {p.x * sx + ox, p.y * sy + oy}; }
};

// The element's unscaled rect in its own space and the map of that space to
// the canvas.
bool Layout(const SceneObject& o, Rect& rect, Xf& xf) {
  if (const Canvas* canvas = o.GetComponent<Canvas>()) {
    if (canvas->worldSpace) {  // a zero-size root at the object's origin
      rect = {};
      xf = {};
      return true;
    }
    const Screen& s = o.engine().screen();
    float k = canvas->ScaleFactor({float(s.width), float(s.height)});
    rect = {0, 0, float(s.width) / k, float(s.height) / k};
    xf = {};
    return true;
  }
  if (!o.parent()) return false;
  Rect pr;
  Xf pxf;
  if (!Layout(*o.parent(), pr, pxf)) return false;
  const RectTransform* rt = o.GetComponent<RectTransform>();
  if (!rt) {  // a plain object passes its parent's rectangle on
    rect = pr;
    xf = pxf;
    return true;
  }
  float ax0 = pr.x + pr.width * rt->anchorMin.x, ay0 = pr.y + pr.height * rt->anchorMin.y;
  float ax1 = pr.x + pr.width * rt->anchorMax.x, ay1 = pr.y + pr.height * rt->anchorMax.y;
  float w = (ax1 - ax0) + rt->sizeDelta.x, h = (ay1 - ay0) + rt->sizeDelta.y;
  float px = ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x;
  float py = ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y;
  rect = {px - w * rt->pivot.x, py - h * rt->pivot.y, w, h};
  // Own scale about the pivot, then the parents' map.
  float sx = o.localScale.x, sy = o.localScale.y;
  xf = {pxf.sx * sx, pxf.sy * sy, pxf.sx * (px - px * sx) + pxf.ox, pxf.sy * (py - py * sy) + pxf.oy};
  return true;
}

}  // namespace

Rect RectTransform::CanvasRect() const {
  Rect r;
  Xf xf;
  if (!Layout(object(), r, xf)) return {};
  Vec2 a = xf.Apply({r.x, r.y}), b = xf.Apply({r.x + r.width, r.y + r.height});
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Canvas* RectTransform::FindCanvas() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect RectTransform::ScreenRect() const {
  Canvas* canvas = FindCanvas();
  if (!canvas || canvas->worldSpace) return {};
  const Screen& s = object().engine().screen();
  float k = canvas->ScaleFactor({float(s.width), float(s.height)});
  Rect r = CanvasRect();
  return {r.x * k, float(s.height) - (r.y + r.height) * k, r.width * k, r.height * k};
}

namespace {
// Depth-first in drawing order: later hits are drawn on top of earlier ones.
void CollectUiHits(SceneObject& o, Vec2 screenPoint, SceneObject*& top) {
  if (!o.ActiveInHierarchy()) return;
  if (auto* rt = o.GetComponent<RectTransform>()) {
    bool target = false;
    for (const auto& c : o.components())
      if (auto* g = As<Graphic>(c.get()); g && g->enabled && g->raycastTarget) target = true;
    if (o.GetComponent<PointerDownPanel>()) target = true;
    if (target) {
      Rect r = rt->ScreenRect();
      if (r.width > 0 && r.height > 0 && r.Contains(screenPoint)) top = &o;
    }
  }
  for (SceneObject* c : o.children()) CollectUiHits(*c, screenPoint, top);
}
}  // namespace

SceneObject* UiHitTest(const std::vector<Canvas*>& canvases, Vec2 screenPoint) {
  SceneObject* top = nullptr;
  for (Canvas* cv : canvases)
    if (!cv->worldSpace) CollectUiHits(cv->object(), screenPoint, top);
  return top;
}

bool UiTap(SceneObject& hit, Vec2 p) {
  for (SceneObject* o = &hit; o; o = o->parent()) {
    if (auto* b = o->GetComponent<Button>(); b && b->enabled) {
      b->Click();
      return false;
    }
    if (auto* panel = o->GetComponent<PointerDownPanel>(); panel && panel->enabled) {
      if (panel->onPointerDown) panel->onPointerDown(p);
      return true;
    }
  }
  return false;
}

bool Button::Click() {
  if (!IsActiveAndEnabled()) return false;
  if (!interactable) {
    if (onClosedClick) onClosedClick();
    return false;
  }
  if (onClick) onClick();
  return true;
}

}  // namespace platform
