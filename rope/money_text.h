#pragma once
// One floating money text: a clone of a jumper's money text template, shown
// on the world canvas of the jumper's money anchor. It drifts from where it
// appeared towards kDrift and goes when the drift ends; the money board
// (MoneyBoard) gives it a place of its own beside the other texts of the
// moment, which the drift is measured from.
#include "platform/component.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace skipline {

class MoneyText : public platform::ComponentOf<MoneyText> {
 public:
  // How far a text drifts, in pixels of its canvas, and for how long.
  static constexpr platform::Vec2 kDrift{-15.0f, 25.0f};
  static constexpr float kDriftSeconds = 0.7f;

  platform::Vec2 start;   // where the template puts it (anchored position)
  platform::Vec2 place;   // its own place, from `start`, set by the board
  platform::Vec2 drift;   // how far it has drifted so far: kDrift x reach x progress
  float reach = 1.0f;     // the share of kDrift it drifts: less where the way is crowded
  float progress = 0.0f;  // of the drift, 0 … 1 (eased)
  bool placed = false;    // the board has given it a place
  int payment = 0;        // the number of its payment: older texts keep their places first

  // Shows the text at its place plus its drift (its anchored position).
  void Apply();
  // Drifts only `share` of kDrift from now on, where it stands: the place
  // that keeps it there.
  platform::Vec2 PlaceFor(float share) const {
    return {place.x + kDrift.x * progress * (reach - share), place.y + kDrift.y * progress * (reach - share)};
  }
  // Starts the drift from the anchored position it has now; the text is
  // destroyed when the drift ends (at once when all tweens stop).
  void Drift();

  // The on-screen box of the text's glyphs if it stood at `anchored` (its
  // anchored position), through the main camera, screen pixels from the
  // upper left. False when the text is not on a world canvas in view.
  bool ScreenBoxAt(platform::Vec2 anchored, platform::Rect& box) const;
  // The same where it stands now.
  bool ScreenBox(platform::Rect& box) const;
};

}  // namespace skipline
