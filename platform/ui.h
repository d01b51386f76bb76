#pragma once
// The user interface model: a canvas that scales a reference resolution to
// the screen, layout rectangles, images, texts, buttons and pointer-down
// panels. Layout and hit testing are here; drawing is the renderer's.
//
// UI coordinates are reference pixels with the origin at the canvas' lower
// left corner and y up. Screen coordinates (taps) have the origin at the
// upper left with y down; Canvas converts.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// The smallest rectangle that holds both.
inline Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Scales the canvas from a reference resolution to the screen: the scale
// blends matching the width and matching the height (0 width, 1 height) in
// log space, so a phone of any shape sees the same layout.
class Canvas : public ComponentOf<Canvas> {
 public:
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  // A world-space canvas lays its elements out in the plane of its object
  // (x right, y up), worldUnitsPerPixel world units per reference pixel, with
  // its origin at the object; it takes no taps.
  bool worldSpace = false;
  float worldUnitsPerPixel = 0.01f;

  // Screen pixels per reference pixel for a screen of the given size.
  float ScaleFactor(Vec2 screen) const;
};

class RectTransform : public ComponentOf<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100.0f, 100.0f};

  // The rectangle in canvas units (reference pixels), following the parents'
  // rectangles and this object's local scale about its pivot.
  Rect CanvasRect() const;
  // The same in screen pixels with the origin at the upper left.
  Rect ScreenRect() const;
  Canvas* FindCanvas() const;
};

// Anything the pointer can hit. Only graphics with raycastTarget set catch taps.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
};

// A picture as the resources hold it ("Other/On_Sprite"): an Image shows it
// by setting its sprite to the picture's path. The picture has its own paint,
// which the image's colour tints (white shows the picture as it is).
struct Sprite {
  std::string path;
  Color color{1, 1, 1, 1};
};

class Image : public ComponentOf<Image, Graphic> {
 public:
  enum class Fill : uint8_t { None, Horizontal, Vertical, Radial };
  std::string sprite;  // resource path of the picture; empty draws a plain rectangle
  Fill fillMethod = Fill::None;
  float fillAmount = 1.0f;  // 0 … 1; values outside are clamped when drawn
  float cornerRadius = 0.0f;
};

class Text : public ComponentOf<Text, Graphic> {
 public:
  enum class Align : uint8_t { UpperLeft, UpperCenter, MiddleLeft, Center, MiddleRight, LowerCenter };
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 48.0f;
  Align alignment = Align::Center;
  bool bold = false;
};

// A button opens and closes to taps (interactable). Its colours tint its
// graphic; closedColor is the tint while it is closed to taps.
class Button : public ComponentOf<Button> {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color closedColor{0.78f, 0.78f, 0.78f, 0.5f};
  std::function<void()> onClick;
  // What a tap on the button does while it is closed (a hint, never the action).
  std::function<void()> onClosedClick;

  Color CurrentTint() const { return interactable ? normalColor : closedColor; }
  // What a tap on an open button does; a closed button only gives its hint.
  bool Click();
};

// A surface that reports pointer-down events (the game's input panel).
class PointerDownPanel : public ComponentOf<PointerDownPanel> {
 public:
  std::function<void(Vec2 screenPoint)> onPointerDown;
};

// Taps on the screen canvases. The topmost element under a screen point that
// takes taps (a raycast-target graphic or a pointer-down panel), searched in
// drawing order, later canvases and children over earlier ones; nullptr when
// none does.
SceneObject* UiHitTest(const std::vector<Canvas*>& canvases, Vec2 screenPoint);
// The tap on a hit element: the first enabled button or pointer-down panel at
// or above it takes it; a button closed to taps swallows it. True when a
// pointer-down panel took it (the panel lies under the play field, so the tap
// goes on to what is behind it).
bool UiTap(SceneObject& hit, Vec2 screenPoint);

}  // namespace platform
