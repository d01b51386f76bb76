#pragma once
// The frame-time overlay: a dark blue line at the upper left with the
// smoothed frame time, the frame rate and the seconds since start.
#include <string>

#include "platform/component.h"

namespace skipline {

class PerformansIncele : public platform::ComponentOf<PerformansIncele> {
 public:
  // Shown in every scene while true (the --overlay flag, the F3 key).
  static bool shown;
  float deltaTime = 0.0f;  // smoothed unscaled frame time, seconds

  void OnFrame() override;
  void OnGui(platform::Gui& gui) override;
  // "20.0 ms - 50 fps PlayTime: 100" for 0.02 s and 100 s.
  static std::string Line(float deltaTime, double realtime);
};

}  // namespace skipline
