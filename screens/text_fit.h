#pragma once
// Keeps a one-line text inside the width of its layout rectangle: the font
// size is the largest up to maxFontSize at which the text fits, so a long
// number shrinks instead of running over its neighbours.
//
// Widths come from the advances of the game's typeface (its bold face), in
// ems, with room for the outline the interface draws around every text.
#include <string_view>

#include "platform/component.h"

namespace skipline {

class TextFit : public platform::ComponentOf<TextFit> {
 public:
  float maxFontSize = 84.0f;

  void OnStart() override { Fit(); }
  // After the frame's tweens and steps have written the text.
  void OnLateFrame() override { Fit(); }
  void Fit();

  // The drawn width of one line of `text` at an em size of 1.
  static float EmWidth(std::string_view text);
  // The font size at which `text` fills at most `width`, never above `maxSize`.
  static float SizeFor(std::string_view text, float width, float maxSize);
};

}  // namespace skipline
