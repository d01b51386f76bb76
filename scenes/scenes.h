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
inline constexpr int kRunnerScene = 2;

// The loader opens `playScene` (the game scene unless asked otherwise).
void BuildLoaderScene(platform::Engine& e, int playScene = kGameScene);
void BuildGameScene(platform::Engine& e);
// The balloons, their holder and burst, and the boost bars (after the UI exists).
void BuildBoostScene(platform::Engine& e);
void BuildRunnerScene(platform::Engine& e);
// Registers the scenes by index; the host then loads kLoaderScene, which
// opens `playScene`.
void RegisterGameScenes(platform::Engine& e, int playScene = kGameScene);
// The scene index of a play scene's name ("game", "runner"), -1 if unknown.
int PlaySceneIndex(std::string_view name);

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
// Parts of it: a character's look and mood (the fields of a roster entry),
// and the runner's controls (null outside the runner scene).
nlohmann::json DumpCharacter(const platform::SceneObject* model);
nlohmann::json DumpRunner(platform::Engine& e);
// The ghost rope, the holders' hands and the texts above the jumpers.
void DumpRopesAndTexts(platform::Engine& e, nlohmann::json& dump);

}  // namespace skipline
