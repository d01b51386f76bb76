#pragma once
// Small builders for interface pieces of the scenes: a layout rectangle,
// a rounded image, a text, a label, a darker shade.
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/ui.h"

namespace skipline::ui_parts {

// A colour's darker shade (k < 1), alpha kept.
constexpr platform::Color Darker(platform::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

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

// A rounded image on `o`; it takes taps only when `catchesTaps`.
inline platform::Image& Fill(platform::SceneObject& o, platform::Color color, float cornerRadius, bool catchesTaps,
                             std::string sprite = {}) {
  auto& image = o.AddComponent<platform::Image>();
  image.color = color;
  image.cornerRadius = cornerRadius;
  image.raycastTarget = catchesTaps;
  image.sprite = std::move(sprite);
  return image;
}

// A bold text on `o`.
inline platform::Text& Caption(platform::SceneObject& o, const std::string& text, float size,
                               platform::Color color = {1, 1, 1, 1}) {
  auto& t = o.AddComponent<platform::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.bold = true;
  return t;
}

// A centred rounded image that takes no taps.
inline platform::Image& Panel(platform::Engine& e, platform::SceneObject& parent, const char* name, platform::Vec2 pos,
                              platform::Vec2 size, platform::Color color, float cornerRadius,
                              const std::string& sprite = {}) {
  platform::SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return Fill(o, color, cornerRadius, false, sprite);
}

// A centred bold label.
inline platform::Text& Label(platform::Engine& e, platform::SceneObject& parent, const char* name,
                             const std::string& text, float size, platform::Vec2 pos, platform::Vec2 box,
                             platform::Color color = {1, 1, 1, 1}) {
  platform::SceneObject& o = e.CreateObject(name, &parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, box);
  return Caption(o, text, size, color);
}

}  // namespace skipline::ui_parts
