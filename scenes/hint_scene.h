#pragma once
// The newcomer's hint hand in the game scene, and its part of the state dump.
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace skipline {

// The hand on a canvas of its own over the game's UI (it hides while a
// screen shows); call it after the screens are built.
void BuildHintHand(platform::Engine& e);
// "hint": which hint shows ("none", "balloon", "card", "merge"); while one
// shows, "hintHand": the hand's and its target's screen rectangles.
void DumpHint(platform::Engine& e, nlohmann::json& d);

}  // namespace skipline
