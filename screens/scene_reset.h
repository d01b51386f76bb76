#pragma once
// Development key R: loads the current scene again. It belongs in scenes
// where R has no other use (the rope game gives R to the ghost rope).
#include "platform/component.h"

namespace skipline {

class SceneReset : public platform::ComponentOf<SceneReset> {
 public:
  void OnFrame() override;
};

}  // namespace skipline
