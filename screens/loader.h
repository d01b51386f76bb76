#pragma once
// The loader scene's one job, and the scaler that fits the UI to the screen.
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

// Picks the canvas' reference resolution from the screen's shape, once.
class UIScaler : public platform::ComponentOf<UIScaler> {
 public:
  void OnCreate() override { ScreenResolutionArranger(); }
  void ScreenResolutionArranger();
};

}  // namespace skipline
