#pragma once
// What the player sees of the interface and the row, in screen pixels (origin
// upper left), for headless dumps: the coin counter's parts and the size its
// number is drawn at, the milestone pop-ups, the shop cards' shake and price
// buttons, the floating money texts, the jumpers' merge pops and puffs and
// the merge trails' sparks.
#include <nlohmann/json.hpp>

#include "platform/engine.h"

namespace skipline {

nlohmann::json DumpLooks(platform::Engine& e);

}  // namespace skipline
