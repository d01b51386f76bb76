#pragma once
// A bonus coin on the runner's track: the runner touching it picks it up.
// It pays `value` into the coin total (stored at once, as every payment),
// the counter counts up, a pop plays and the coin is gone.
#include "platform/component.h"
#include "platform/physics.h"

namespace skipline {

class PickupCoin : public platform::ComponentOf<PickupCoin> {
 public:
  float value = 1.0f;

  // Coins picked up and coins paid by them since the process started (dumps, tests).
  static int picked;
  static double paid;

  void OnTriggerEntry(platform::Collider& other) override;

 private:
  bool taken_ = false;
};

}  // namespace skipline
