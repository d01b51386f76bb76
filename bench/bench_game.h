#pragma once
// The real game for benchmarks: an in-memory store, a fixed seed, both
// scenes registered. Callers prime the store, then load a scene.
#include <memory>

#include "boosts/award_holder.h"
#include "core/game_manager.h"
#include "core/game_types.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace platform_bench {

inline std::unique_ptr<platform::Engine> MakeGame(uint64_t seed, platform::Screen screen = {}) {
  platform::EngineServices services;
  services.seed = seed;
  services.screen = screen;
  auto engine = std::make_unique<platform::Engine>(std::move(services));
  engine->echoWarnings = false;
  skipline::RegisterGameScenes(*engine);
  return engine;
}

// A stored row of `roster` jumpers of kinds 0, 1, 2 … at levels 1 (or 1, 2, 3 …).
inline void PrimeRoster(platform::SettingsStore& store, int roster, bool risingLevels = false) {
  for (int i = 0; i < roster; ++i) {
    store.SetInt(skipline::GameManager::SlotKey(i), i % skipline::kJumperTypeCount);
    store.SetInt(skipline::GameManager::SlotLevelKey(i), risingLevels ? 1 + i : 1);
  }
  store.SetInt(skipline::kJumperListCountKey.name, roster);
}

inline void Frames(platform::Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
}

inline constexpr skipline::BoostType kBoosts[] = {skipline::BoostType::SpeedBoost, skipline::BoostType::GhostBoost,
                                                  skipline::BoostType::IncomeBoost};

// Starts every boost that is off and lengthens one about to end: called
// before each frame, it keeps all three running.
inline void KeepBoostsRunning() {
  skipline::AwardHolder* holder = skipline::AwardHolder::instance;
  if (!holder) return;
  for (skipline::BoostType type : kBoosts) {
    skipline::AwardHolder::BoostFields f = holder->Boost(type);
    if (f.active && (!*f.active || *f.timer > *f.max - 1.0f)) holder->ArrangeBonusDuration(type);
  }
}

inline bool AllBoostsRunning() {
  skipline::AwardHolder* holder = skipline::AwardHolder::instance;
  if (!holder) return false;
  for (skipline::BoostType type : kBoosts)
    if (skipline::AwardHolder::BoostFields f = holder->Boost(type); !f.active || !*f.active) return false;
  return true;
}

}  // namespace platform_bench
