// The vibration patterns and the switch.
#include "audio/vibration_manager.h"

#include <vector>

#include "core/game_manager.h"
#include "platform/engine.h"

namespace skipline {

const BuzzPattern& VibrationManager::Pattern(Buzz buzz) {
  for (const BuzzPattern& p : kBuzzPatterns)
    if (p.buzz == buzz) return p;
  return kBuzzPatterns[0];
}

void VibrationManager::Vibrate(Buzz buzz) {
  if (!platform::Engine::HasCurrent() || GameManager::Vibration() != 1) return;
  const BuzzPattern& p = Pattern(buzz);
  platform::Engine& e = platform::Engine::Current();
  e.haptics().Vibrate(std::vector<int>(p.ms.begin(), p.ms.begin() + p.length), e.time().time);
}

}  // namespace skipline
