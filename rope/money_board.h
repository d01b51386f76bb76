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
// own size so that far jumpers get a finer grid. A place must be clear now,
// and is chosen, where it can be, so that the text's whole way from there to
// the end of its drift is clear of the other texts' ways too; where no place
// has room for the whole drift, the text drifts less.
// Works from what the camera shows now, wherever it stands.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"
#include "rope/money_text.h"

namespace skipline {

class MoneyBoard : public platform::ComponentOf<MoneyBoard> {
 public:
  float gap = 2.0f;  // canvas pixels kept free between two texts
  // Whether a new text's search strikes off the grid's taken steps before it
  // tries the rest; off, it tries every step in turn (the same places, slower).
  bool strikeOff = true;

  void OnLateFrame() override { Layout(); }
  // Places the texts shown now; also called by a test after moving things.
  void Layout();

  // What the texts seen to so far (and the level numbers and the counter)
  // cover, in turn: each box with its right and bottom sides, worked out once
  // for the many checks of whether a box meets any of them.
  struct Taken {
    struct Box {
      platform::Rect rect;
      float right, bottom;
    };
    std::vector<Box> boxes;
    void Clear() { boxes.clear(); }
    void Add(const platform::Rect& box);
    // Whether `box` meets one of the first `count` boxes: shares an area with it.
    bool Meets(const platform::Rect& box, size_t count) const;
  };

 private:
  // The drifts a new text may take, longest first (shares of its full drift).
  static constexpr float kReaches[] = {1.0f, 0.5f, 0.2f};
  // How far a jump lifts a level number, in the number's heights.
  static constexpr float kLevelJump = 2.0f;
  struct Step {
    int x, y;  // in cells: a text's width (with its drift) across, its height up
  };
  // The grid about a text's own place: cells across and up (down when negative).
  static constexpr int kMinX = -4, kMaxX = 4, kMinY = -10, kMaxY = 8;
  // The grid's steps, nearest first, above before below.
  static const std::vector<Step>& Steps();
  // The first step of the grid at `base` (in Steps' order) where the text with
  // drift `reach` is clear now and all its way: its place and boxes. The grid's
  // boxes are one box moved by whole cells on the screen, so the steps a taken
  // box surely covers are struck off first, and only the rest are tried.
  bool FirstClear(const MoneyText& t, const MoneyText::Sight& sight, float reach, platform::Vec2 base,
                  platform::Vec2 cell, platform::Vec2& place, platform::Rect& now, platform::Rect& way) const;
  // The screen boxes of `t` at `place`: where it stands now and its way from
  // there to the end of its drift, each with `gap` around it.
  bool Boxes(const MoneyText& t, const MoneyText::Sight& sight, platform::Vec2 place, float reach, platform::Rect& now,
             platform::Rect& way) const;
  // How much of `box` is covered by the first `count` of `taken` or lies off the screen.
  float Overlap(const platform::Rect& box, const Taken& taken, size_t count = static_cast<size_t>(-1)) const;
  // Whether `box` is on the screen and meets none of the first `count` of `taken`.
  bool Clear(const platform::Rect& box, const Taken& taken, size_t count = static_cast<size_t>(-1)) const;
  bool OnScreen(const platform::Rect& box) const;

  // Kept between frames: no allocation in play. What the texts seen to so far
  // (and the level numbers and the counter) cover now, and on their way.
  Taken takenNow_, takenWay_;
  platform::Vec2 screen_;  // its size, pixels
  struct Placing {
    int payment;
    MoneyText* text;
    MoneyText::Sight sight;  // from its anchor's, seen once for all its texts
  };
  std::vector<Placing> texts_;
};

}  // namespace skipline
