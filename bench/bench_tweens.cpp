// The cost of the tween slot: a frame with many running tweens, starting
// tweens, and a steady churn of tweens that finish and start the next one.
// Every measured loop counts heap allocations ("allocs"): once the pools have
// grown they must stay at 0.
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/keyed_curve.h"
#include "platform/tween.h"

namespace {

using platform::Ease;
using platform::Tweens;

constexpr float kFrame = 1.0f / 60.0f;

// One frame of N running Float tweens, OutQuad, each with a value callback
// writing to its own float (as a fill bar or an alpha would).
void BM_TweenUpdate(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Tweens tweens;
  tweens.Reserve(n);
  std::vector<float> out(n, 0.0f);
  for (size_t i = 0; i < n; ++i) {
    float* p = &out[i];
    // Long enough to keep running for every iteration the benchmark takes.
    tweens.Float(0.0f, 1.0f, 1e6f, [p](float v) { *p = v; }).SetEase(Ease::OutQuad);
  }
  tweens.Update(kFrame);  // first update: every tween starts
  const size_t before = platform_bench::AllocationCount();
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs"] = static_cast<double>(platform_bench::AllocationCount() - before);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (tweens.ActiveCount() != n) state.SkipWithError("tweens finished early");
}
BENCHMARK(BM_TweenUpdate)->Arg(64000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Starting N tweens (with the usual chained ease), on pools grown by an
// earlier round; the kill between rounds is not measured.
void BM_TweenStart(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Tweens tweens;
  std::vector<float> out(n, 0.0f);
  auto startAll = [&] {
    for (size_t i = 0; i < n; ++i) {
      float* p = &out[i];
      tweens.Float(0.0f, 1.0f, 0.5f, [p](float v) { *p = v; }).SetEase(Ease::OutQuad);
    }
  };
  startAll();  // grows the pools
  tweens.KillAll();
  size_t allocs = 0;
  for (auto _ : state) {
    const size_t before = platform_bench::AllocationCount();
    startAll();
    allocs += platform_bench::AllocationCount() - before;
    state.PauseTiming();
    tweens.KillAll();
    state.ResumeTiming();
  }
  state.counters["allocs"] = static_cast<double>(allocs);
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(n) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStart)->Arg(64000)->Unit(benchmark::kMicrosecond);

// N tweens of 0.1 … 0.5 s whose completion starts the next one (coins
// popping, bars refilling): completions, pending starts and compaction in
// every frame.
struct Churn {
  Tweens* tweens;
  float* out;
  float duration;
  void Restart() {
    Churn self = *this;
    tweens->Float(0.0f, 1.0f, duration, [o = out](float v) { *o = v; })
        .SetEase(Ease::OutBack)
        .OnComplete([self]() mutable { self.Restart(); });
  }
};

void BM_TweenChurn(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Tweens tweens;
  std::vector<float> out(n, 0.0f);
  for (size_t i = 0; i < n; ++i) Churn{&tweens, &out[i], 0.1f + 0.4f * static_cast<float>(i % 97) / 97.0f}.Restart();
  for (int i = 0; i < 120; ++i) tweens.Update(kFrame);  // every tween has restarted at least once
  const size_t before = platform_bench::AllocationCount();
  for (auto _ : state) {
    tweens.Update(kFrame);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs"] = static_cast<double>(platform_bench::AllocationCount() - before);
  if (tweens.ActiveCount() != n) state.SkipWithError("a chain broke");
}
BENCHMARK(BM_TweenChurn)->Arg(4096)->Unit(benchmark::kMicrosecond);

// Keyed curve lookups (tween eases, animation channels): scan vs binary search.
void BM_CurveEvaluate(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < keys; ++i)
    pts.push_back({static_cast<float>(i) / static_cast<float>(keys - 1), (i % 2) ? 1.0f : 0.0f});
  platform::KeyedCurve curve = platform::KeyedCurve::Linear(pts);
  const size_t before = platform_bench::AllocationCount();
  float t = 0.0f, sum = 0.0f;
  for (auto _ : state) {
    sum += curve.Evaluate(t);
    t += 0.0137f;
    if (t > 1.0f) t -= 1.0f;
  }
  benchmark::DoNotOptimize(sum);
  state.counters["allocs"] = static_cast<double>(platform_bench::AllocationCount() - before);
}
BENCHMARK(BM_CurveEvaluate)->Arg(4)->Arg(32);

}  // namespace
