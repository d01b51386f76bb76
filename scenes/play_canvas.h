#pragma once
// The interface canvas every play scene starts from, built by one builder:
// the display scaler and the frame-time overlay, the input surface behind
// everything, the top bar (child 0 shows during play with the retry button,
// 1 before it, 2 the level), the coin counter (child 0 the number, 1 the
// coin icon and the flying coins' template) and the start overlay. The scene
// adds its own parts over them.
#include "platform/engine.h"
#include "platform/math.h"

namespace skipline {

// What differs between the play scenes' canvases.
struct PlayCanvasLook {
  // The counter's number inside the pill, right of the coin; a long number
  // shrinks to its box.
  platform::Vec2 coinTextPosition;
  platform::Vec2 coinTextBox;
  // The start overlay's label.
  const char* startName;
  const char* startText;
};

struct PlayCanvas {
  platform::SceneObject& canvas;
  platform::SceneObject& input;  // the input surface
};

PlayCanvas BuildPlayCanvas(platform::Engine& e, const PlayCanvasLook& look);

}  // namespace skipline
