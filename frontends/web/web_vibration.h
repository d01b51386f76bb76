#pragma once
// The phone's vibration in the browser: the Vibration API
// (navigator.vibrate) with the pattern in milliseconds. A browser without it
// (most desktops, some phones) feels nothing and says nothing.
#include "platform/haptics.h"

namespace skipline {

class WebVibration : public platform::HapticsOutput {
 public:
  void Vibrate(const std::vector<int>& patternMs, double gameTime) override;
};

}  // namespace skipline
