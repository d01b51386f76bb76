#pragma once
// A one-shot effect that plays every particle system of its object and
// children as soon as it is made, and removes the object once all of them
// have finished: the balloons' bursts clean up after themselves.
#include "platform/component.h"

namespace skipline {

class BurstEffect : public platform::ComponentOf<BurstEffect> {
 public:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace skipline
