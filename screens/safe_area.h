#pragma once
// Keeps a piece of the interface clear of the screen's edges that the phone
// keeps for itself (Screen::safeArea): a piece along the top moves down by
// the top inset, one along the bottom up by the bottom inset, and either one
// in from the sides by theirs. With no insets it stays where the scene put it.
#include "platform/component.h"
#include "platform/math.h"

namespace skipline {

class SafeArea : public platform::ComponentOf<SafeArea> {
 public:
  void OnStart() override;
  void OnLateFrame() override;

 private:
  platform::Vec2 place_;  // the scene's anchored position and size
  platform::Vec2 size_;
  bool placed_ = false;
};

}  // namespace skipline
