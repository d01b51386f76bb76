// The cost of telling a problem: a run that meets many distinct ones (a
// script full of presses at a hidden target) pays the same for each.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine.h"

namespace {

void WarnDistinct(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    platform::Engine engine;
    engine.echoWarnings = false;
    for (int i = 0; i < n; ++i) engine.Warn("script line " + std::to_string(i) + ": target \"retry\" is not on screen");
    benchmark::DoNotOptimize(engine.Warnings().data());
  }
  state.SetComplexityN(n);
}
// Linear: twenty times the warnings cost about twenty times as much.
BENCHMARK(WarnDistinct)->Arg(1000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
