#pragma once
// The game's scenes and what outside drivers (scripts, tests) may ask of them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace skipline {

inline constexpr int kLoaderScene = 0;
inline constexpr int kGameScene = 1;

void BuildLoaderScene(platform::Engine& e);
void BuildGameScene(platform::Engine& e);
// The balloons, their holder and burst, and the boost bars (after the UI exists).
void BuildBoostScene(platform::Engine& e);
// Registers both scenes by index; the host then loads kLoaderScene.
void RegisterGameScenes(platform::Engine& e);

// On-screen targets that a script can press by name ("start", "retry").
// The centre of the target's on-screen rectangle, if it exists and shows now.
std::optional<platform::Vec2> TargetCenter(platform::Engine& e, std::string_view target);
std::vector<std::string> TargetNames();
// One frame of the simple autoplayer: queues the taps it would make now.
void AutoplayStep(platform::Engine& e);

// The state of the running game as one JSON object (headless dumps).
nlohmann::json DumpState(platform::Engine& e);
// The "balloon" and "boosts" sections of the dump.
void DumpBoosts(platform::Engine& e, nlohmann::json& d);
// The ghost rope, the holders' hands and the texts above the jumpers.
void DumpRopesAndTexts(platform::Engine& e, nlohmann::json& dump);

}  // namespace skipline
