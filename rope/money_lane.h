#pragma once
// Staggers the floating money texts of neighbouring jumpers: every second
// jumper of the row shows its texts to one side of its head, the others to
// the other side, so that along a row seen from its end the texts of
// neighbours stand apart instead of running into each other. Sits on a
// jumper's money anchor (in the model's space, which faces the camera's side).
#include "platform/component.h"

namespace skipline {

class MoneyLane : public platform::ComponentOf<MoneyLane> {
 public:
  float side = 2.2f;  // sideways offset of each lane from the head, world units

  void OnStart() override { Place(); }
  void OnLateFrame() override { Place(); }

 private:
  void Place();
};

}  // namespace skipline
