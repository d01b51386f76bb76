#pragma once
// The loader scene's one job.
#include "platform/component.h"
#include "platform/routine.h"

namespace skipline {

// Opens the game scene (index 1, or the play scene asked for) 0.2 seconds
// after the loader starts.
class sceneloader : public platform::ComponentOf<sceneloader> {
 public:
  int sceneIndex = 1;
  void OnStart() override { StartRoutine(SceneLoad()); }
  platform::Routine SceneLoad();
};

}  // namespace skipline
