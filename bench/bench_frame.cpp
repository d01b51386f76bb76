// The cost of one frame of the game scene, headless, in play.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace {

void RunGame(benchmark::State& state) {
  platform::EngineServices services;
  services.seed = 7;
  platform::Engine engine(std::move(services));
  engine.echoWarnings = false;
  skipline::RegisterGameScenes(engine);
  const int roster = static_cast<int>(state.range(0));
  engine.store().SetInt("upg2Level", static_cast<int>(state.range(1)));
  for (int i = 0; i < roster; ++i) {
    engine.store().SetInt(skipline::GameManager::SlotKey(i), i % skipline::kJumperTypeCount);
    engine.store().SetInt(skipline::GameManager::SlotLevelKey(i), 1);
  }
  engine.store().SetInt(skipline::kJumperListCountKey, roster);
  engine.LoadScene(skipline::kLoaderScene);
  for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);  // into play, pools grown

  size_t allocsBefore = platform_bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      double(platform_bench::AllocationCount() - allocsBefore) / double(frames > 0 ? frames : 1);
}
// A fresh game (one jumper, speed level 1) and a full row at the top speed
// factor, where a pass every 2/3 s keeps every payment routine and money
// text of the row running.
BENCHMARK(RunGame)->Args({1, 1})->Args({8, 40})->ArgNames({"jumpers", "speedLevel"})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A frame in which nothing is made or destroyed (the rope bends, the wave
// runs, tweens and routines tick, but no pass happens) allocates nothing.
void QuietFrame(benchmark::State& state) {
  platform::EngineServices services;
  services.seed = 7;
  platform::Engine engine(std::move(services));
  engine.echoWarnings = false;
  skipline::RegisterGameScenes(engine);
  engine.LoadScene(skipline::kLoaderScene);
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
  skipline::LevelManager::gamestate = skipline::GameState::BeforeStart;  // the rope stops turning: no passes
  for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);              // running counts and texts end
  const size_t before = platform_bench::AllocationCount();
  for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);
  const size_t allocs = platform_bench::AllocationCount() - before;
  state.counters["allocs_in_600_frames"] = double(allocs);
  if (allocs != 0) state.SkipWithError("a quiet frame allocated");
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(QuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
