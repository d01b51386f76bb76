// The ropes' shape: both ropes' ArrangeRope() every frame, without heap
// allocations and with at most one evaluation of the wave curve per rope
// point (the ghost rope takes the values the main rope has just worked out).
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "bench_game.h"
#include "rope/rope_bend.h"
#include "rope/rope_holder_hayalet.h"

namespace {

void ArrangeBothRopes(benchmark::State& state) {
  auto game = platform_bench::MakeGame(11);
  game->LoadScene(skipline::kGameScene);
  platform_bench::Frames(*game, 60);
  skipline::RopeBend& rope = *skipline::RopeBend::instance;
  skipline::RopeHolderHayalet& ghost = *skipline::RopeHolderHayalet::instance;
  const int points = rope.object().ChildCount() + ghost.object().ChildCount();

  // The checks run outside the timing loop (the benchmark library itself
  // may allocate between batches): 1000 frames' worth of both ropes.
  const size_t allocs0 = platform_bench::AllocationCount();
  const uint64_t waves0 = rope.curve2.EvaluationCount() + ghost.curve2.EvaluationCount();
  constexpr int kChecked = 1000;
  // Each round a frame later for both, as the frames step them.
  auto arrangeBoth = [&] {
    rope.timeControl += 1.0f / 60.0f;
    ghost.timeControl += 1.0f / 60.0f;
    rope.ArrangeRope(rope.object(), rope.Line());
    ghost.ArrangeRope(ghost.object(), ghost.Line());
  };
  for (int i = 0; i < kChecked; ++i) arrangeBoth();
  const size_t allocs = platform_bench::AllocationCount() - allocs0;
  const uint64_t waves = rope.curve2.EvaluationCount() + ghost.curve2.EvaluationCount() - waves0;
  state.counters["allocs"] = double(allocs);
  state.counters["wave_evals_per_point"] = double(waves) / double(kChecked) / double(points);
  if (allocs != 0) state.SkipWithError("ArrangeRope allocated");
  if (waves > uint64_t(kChecked) * uint64_t(points))
    state.SkipWithError("the wave curve was evaluated more than once per point");

  for (auto _ : state) arrangeBoth();
}
BENCHMARK(ArrangeBothRopes)->Unit(benchmark::kMicrosecond);

}  // namespace
