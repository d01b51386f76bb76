// The hint hand: a dark copy under a white one, so it reads on sky, sand and cards alike.
#include "scenes/hint_scene.h"

#include "platform/ui.h"
#include "screens/first_time_hint.h"
#include "screens/ui_scaler.h"

namespace skipline {

using platform::SceneObject;

namespace {

// Anchors at 0 and 1 with a zero sizeDelta make the layer exactly as large as the hand, so
// anchoredPosition only shifts it and a new hand size needs no change here.
void Layer(platform::Engine& e, SceneObject& hand, const char* name, platform::Vec2 offset, platform::Color color) {
  SceneObject& o = e.CreateObject(name, &hand);
  auto& rt = o.AddComponent<platform::RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.anchoredPosition = offset;
  rt.sizeDelta = {0, 0};
  auto& img = o.AddComponent<platform::Image>();
  img.color = color;
  img.sprite = "UI/Handup";
  // The hand lies over the thing it points at, so its pictures must not take the press meant for
  // that.
  img.raycastTarget = false;
}

}  // namespace

void BuildHintHand(platform::Engine& e) {
  SceneObject& canvas = e.CreateObject("HintCanvas");
  canvas.AddComponent<platform::Canvas>();
  canvas.AddComponent<UIScaler>();
  auto& hint = canvas.AddComponent<FirstTimeHint>();
  SceneObject& hand = e.CreateObject("HintHand", &canvas);
  auto& rt = hand.AddComponent<platform::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.sizeDelta = {FirstTimeHint::kHandSize, FirstTimeHint::kHandSize};
  // The shadow is created first so that it draws under the picture.
  Layer(e, hand, "Shadow", {7, -9}, {0.05f, 0.08f, 0.2f, 0.8f});
  Layer(e, hand, "Picture", {0, 0}, {1, 1, 1, 1});
  hand.SetActive(false);
  // The hint component sits on the canvas, not on the hand, so it stays active while the hand it
  // holds is switched off.
  hint.hand = &hand;
}

void DumpHint(platform::Engine&, nlohmann::json& d) {
  FirstTimeHint* h = FirstTimeHint::instance;
  // Without an instance the step is None, so "hint" is written either way.
  const HintStep step = h ? h->Showing() : HintStep::None;
  d["hint"] = FirstTimeHint::Name(step);
  if (!h || step == HintStep::None) return;
  auto rect = [](const std::optional<platform::Rect>& r) {
    return r ? nlohmann::json::array({r->x, r->y, r->width, r->height}) : nlohmann::json(nullptr);
  };
  d["hintHand"] = {{"hand", rect(h->HandRect())}, {"target", rect(h->TargetRect())}};
}

}  // namespace skipline
