#pragma once
// The runner: steers sideways from the steering input, turns its heading with
// it, and wins the level when it runs into the finish line.
#include "platform/instance_component.h"
#include "platform/math.h"

namespace skipline {

class Player : public platform::InstanceComponentOf<Player> {
 public:
  static Player* instance;
  static constexpr float kLimitX = 7.0f;         // local x stays within ±7
  static constexpr float kLimitHeading = 30.0f;  // degrees either way

  // Set when the finish line was touched (dumps, tests).
  bool finished = false;

  void OnFrame() override;
  void OnTriggerEntry(platform::Collider& other) override;
  // The new local Euler angles: the heading eases towards the steering.
  platform::Vec3 AnglleVec() const;

  // u and v approximately equal: closer than a millionth of the larger
  // magnitude, or than 8 times the smallest positive float.
  static bool Approximately(float u, float v);

 private:
  platform::Vec3 temp_;  // the local position aimed at in this frame
  float mouseSensivity_ = 1.2f;
};

}  // namespace skipline
