// Shrinking a text to its box.
#include "screens/text_fit.h"

#include <algorithm>

#include "platform/scene_object.h"
#include "platform/ui.h"

namespace skipline {

namespace {

struct Advance {
  const char* chars;
  float em;
};
// Advances of the bold face; anything else counts as the widest capitals.
constexpr Advance kAdvances[] = {
    {"0123456789$#", 0.696f}, {".,:;", 0.380f}, {"-", 0.415f}, {" ", 0.348f}, {"!|", 0.438f},
};
constexpr float kWideEm = 0.85f;
constexpr float kOutlineEm = 0.12f;  // both sides of the outline together, with a little room

float AdvanceOf(char c) {
  for (const Advance& a : kAdvances)
    for (const char* p = a.chars; *p; ++p)
      if (*p == c) return a.em;
  return kWideEm;
}

}  // namespace

float TextFit::EmWidth(std::string_view text) {
  if (text.empty()) return 0.0f;
  float w = kOutlineEm;
  for (char c : text) w += AdvanceOf(c);
  return w;
}

float TextFit::SizeFor(std::string_view text, float width, float maxSize) {
  const float em = EmWidth(text);
  if (em <= 0.0f || width <= 0.0f) return maxSize;
  return std::min(maxSize, width / em);
}

void TextFit::Fit() {
  auto* text = object().GetComponent<platform::Text>();
  auto* rect = object().GetComponent<platform::RectTransform>();
  if (!text || !rect) return;
  text->fontSize = SizeFor(text->text, rect->sizeDelta.x, maxFontSize);
}

}  // namespace skipline
