#pragma once
// What both web frontends (the page and the node runner) hand the engine:
// the sound effects, made in memory at start-up instead of read from files.
#include "platform/engine.h"

namespace skipline {

// Registers the game's sound effects as the resources "Sounds/<name>", the
// paths the desktop's WAV folder gives them; each is made at its first load.
void RegisterSynthesisedSounds(platform::Engine& engine);

}  // namespace skipline
