// The cost of one frame of the game scene, headless, in play.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bench_game.h"
#include "core/level_manager.h"

namespace {

void RunGame(benchmark::State& state) {
  auto game = platform_bench::MakeGame(7);
  platform::Engine& engine = *game;
  engine.store().SetInt(skipline::kUpg2LevelKey.name, static_cast<int>(state.range(1)));
  platform_bench::PrimeRoster(engine.store(), static_cast<int>(state.range(0)));
  engine.LoadScene(skipline::kLoaderScene);
  platform_bench::Frames(engine, 600);  // into play, pools grown
  const bool boosts = state.range(2) != 0;
  if (boosts)
    for (int i = 0; i < 600; ++i) {  // the boosts' own pools grown too
      platform_bench::KeepBoostsRunning();
      engine.Frame(1.0f / 60.0f);
    }

  size_t allocsBefore = platform_bench::AllocationCount();
  int64_t frames = 0;
  for (auto _ : state) {
    if (boosts) platform_bench::KeepBoostsRunning();
    engine.Frame(1.0f / 60.0f);
    ++frames;
  }
  if (boosts && !platform_bench::AllBoostsRunning()) state.SkipWithError("the boosts did not all run");
  state.counters["allocs_per_frame"] =
      double(platform_bench::AllocationCount() - allocsBefore) / double(frames > 0 ? frames : 1);
}
// A fresh game (one jumper, speed level 1) and a full row at the top speed
// factor, where a pass every 2/3 s keeps every payment routine and money
// text of the row running, without and with all three boosts.
BENCHMARK(RunGame)
    ->Args({1, 1, 0})
    ->Args({8, 40, 0})
    ->Args({8, 40, 1})
    ->ArgNames({"jumpers", "speedLevel", "boosts"})
    ->Unit(benchmark::kMicrosecond);

// A frame in which nothing is made or destroyed (the rope bends, the wave
// runs, tweens and routines tick, but no pass happens) allocates nothing.
void QuietFrame(benchmark::State& state) {
  auto game = platform_bench::MakeGame(7);
  platform::Engine& engine = *game;
  engine.LoadScene(skipline::kLoaderScene);
  platform_bench::Frames(engine, 120);
  skipline::LevelManager::gamestate = skipline::GameState::BeforeStart;  // the rope stops turning: no passes
  platform_bench::Frames(engine, 120);                                   // running counts and texts end
  const size_t before = platform_bench::AllocationCount();
  platform_bench::Frames(engine, 600);
  const size_t allocs = platform_bench::AllocationCount() - before;
  state.counters["allocs_in_600_frames"] = double(allocs);
  if (allocs != 0) state.SkipWithError("a quiet frame allocated");
  for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(QuietFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
