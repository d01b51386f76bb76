#pragma once
// Gives every floating money text a place of its own on the screen. The
// texts of one pass of the rope come close together (each jumper pays once,
// again for the ghost rope and again for the income boost, all within a
// second), so each text stands above its own jumper where it covers no other
// text and no jumper's level number, below the coin counter, on the screen.
//
// After the frame's tweens and animation, in every late step: the older a
// text, the sooner it is seen to; a text keeps its place as long as that
// place stays clear, else (and when it is new) it takes the nearest clear
// place of a grid about its jumper's money anchor, measured in the text's
// own size so that far jumpers get a finer grid. A place counts as clear when
// the text's whole way from where it stands now to the end of its drift is.
// Works from what the camera shows now, wherever it stands.
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace skipline {

class MoneyText;

class MoneyBoard : public platform::ComponentOf<MoneyBoard> {
 public:
  float gap = 2.0f;  // canvas pixels kept free between two texts

  void OnLateFrame() override { Layout(); }
  // Places the texts shown now; also called by a test after moving things.
  void Layout();

 private:
  struct Step {
    int x, y;  // in cells: a text's width (with its drift) across, its height up
  };
  // The grid's steps about a text's own place, nearest first, above before below.
  static const std::vector<Step>& Steps();
  // The screen box of `t`'s way, at `place`, from its drift now to the end
  // of its drift, with `gap` around it.
  bool WayBox(const MoneyText& t, platform::Vec2 place, platform::Rect& box) const;
  float Overlap(const platform::Rect& box) const;

  std::vector<platform::Rect> taken_;  // kept between frames: no allocation in play
  std::vector<MoneyText*> texts_;
};

}  // namespace skipline
