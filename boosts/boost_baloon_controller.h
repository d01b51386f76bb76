#pragma once
// One balloon: the boost it carries and whether a tap is taken. A tap bursts
// it with a sound and a burst in its boost's colour and starts that boost.
#include "core/game_types.h"
#include "platform/component.h"

namespace skipline {

class BoostBaloonController : public platform::ComponentOf<BoostBaloonController> {
 public:
  bool isInteractable = true;
  BoostType boostType = BoostType::SpeedBoost;

  // Balloons caught since the process started, by BoostType value (dumps, tests).
  static int caught[3];

  void OnTap() override;
};

}  // namespace skipline
