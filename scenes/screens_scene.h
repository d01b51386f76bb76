#pragma once
// The screens that frame a level, built from code: the settings pop-up, the
// victory screen with its needle, the lose screen, the level goal's bar and
// the loader's title.
#include "platform/engine.h"

namespace skipline {

// Everything of the rope game's screens, over the rest of its UI: call it
// last when building the game scene (it finds "TopBar" for the settings
// button and the goal's bar).
void BuildScreens(platform::Engine& e);
// The victory screen (VictoryPanel and its needle) under `canvas`; any scene
// with a screen canvas can hold it. The panel object is returned.
platform::SceneObject& BuildVictoryUi(platform::Engine& e, platform::SceneObject& canvas);
// The game's name over the sky, for the loader's moment on screen.
void BuildLoaderTitle(platform::Engine& e);
// Development key R that loads the scene again, for scenes where R is free.
void AddSceneReset(platform::Engine& e);

}  // namespace skipline

#include <nlohmann/json.hpp>

namespace skipline {

// The screens' part of the state dump: "level", "levelGoal", "settings",
// "victory", "lose" and "scene".
void DumpScreens(platform::Engine& e, nlohmann::json& d);
// The autoplayer's part: a shown victory is collected multiplied when the
// needle stands on its highest zone.
void AutoplayScreens(platform::Engine& e);

}  // namespace skipline
