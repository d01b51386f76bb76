#pragma once
// Small builders for interface pieces of the game scene: a layout rectangle,
// a rounded image, a label.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline::ui_parts {

inline platform::RectTransform& Rect(platform::SceneObject& o, platform::Vec2 anchorMin, platform::Vec2 anchorMax,
                                     platform::Vec2 pos, platform::Vec2 size, platform::Vec2 pivot = {0.5f, 0.5f}) {
  auto& rt = o.AddComponent<platform::RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  rt.pivot = pivot;
  return rt;
}

// A centred rounded image that takes no taps.
inline platform::Image& Panel(platform::Engine& e, platform::SceneObject& parent, const char* name, platform::Vec2 pos,
                              platform::Vec2 size, platform::Color color, float cornerRadius,
                              const std::string& sprite = {}) {
  platform::SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  auto& image = o.AddComponent<platform::Image>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

inline platform::Text& Label(platform::Engine& e, platform::SceneObject& parent, const char* name,
                             const std::string& text, float size, platform::Vec2 pos, platform::Vec2 box,
                             platform::Color color = {1, 1, 1, 1}) {
  platform::SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
  auto& t = o.AddComponent<platform::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = true;
  return t;
}

}  // namespace skipline::ui_parts
