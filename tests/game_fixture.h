#pragma once
// A running game in memory: the real scenes on an in-memory store, driven
// frame by frame at 60 fps. Tests prime the store before Boot().
#include <gtest/gtest.h>

#include <iostream>

#include "core/game_manager.h"
#include "core/level_manager.h"
#include "frontends/desktop/services_desktop.h"
#include "platform/engine.h"
#include "platform/memory_store.h"
#include "scenes/scenes.h"

namespace skipline::testing {

class GameTest : public ::testing::Test {
 protected:
  explicit GameTest(uint64_t seed = 1234) : engine(Services(seed)) {
    engine.echoWarnings = false;
    RegisterDesktopAssets(engine, true, std::cerr);
    RegisterGameScenes(engine);
  }
  static platform::EngineServices Services(uint64_t seed = 1234) {
    platform::EngineServices s;
    s.seed = seed;
    return s;
  }
  platform::SettingsStore& store() { return engine.store(); }
  // Loader first, as the application starts; the game scene follows at 0.2 s.
  void Boot() { engine.LoadScene(kLoaderScene); }
  // Straight into the game scene (the store keeper comes with it).
  void BootGame() { engine.LoadScene(kGameScene); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  void RunUntil(double seconds) {
    while (engine.time().time + 1e-9 < seconds) engine.Frame(1.0f / 60.0f);
  }
  void PrimeRoster(std::initializer_list<std::pair<int, int>> slots) {
    int i = 0;
    for (auto [type, level] : slots) {
      store().SetInt(GameManager::SlotKey(i), type);
      store().SetInt(GameManager::SlotLevelKey(i), level);
      ++i;
    }
    store().SetInt(kJumperListCountKey.name, i);
  }
  LevelManager& lm() { return *LevelManager::instance; }

  platform::Engine engine;
};

}  // namespace skipline::testing
