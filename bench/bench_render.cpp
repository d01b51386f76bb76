// The cost of drawing one frame of the game scene offscreen (EGL
// surfaceless; on a machine without a GPU that is Mesa's llvmpipe on the
// CPU), at the two phone sizes, with 4× multisampling (screenshots, a window
// on a graphics card) and without (a window on a software rasteriser): the
// median of the frames' times, from the start of drawing until the GL has
// finished and the picture is resolved. The game's own frame step is not
// timed here (bench_frame.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_game.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace {

void DrawGame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int roster = static_cast<int>(state.range(2));
  const int samples = static_cast<int>(state.range(3));
  std::string error;
  auto gfx = skipline::OffscreenRenderer::Create(width, height, error, samples);
  if (!gfx) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return;
  }
  auto game = platform_bench::MakeGame(7, {width, height});
  platform::Engine& engine = *game;
  platform_bench::PrimeRoster(engine.store(), roster, /*risingLevels=*/true);
  engine.LoadScene(skipline::kLoaderScene);
  platform_bench::Frames(engine, 120);  // into play
  for (int i = 0; i < 5; ++i) {  // warm caches, shadow map and buffers
    gfx->Render(engine);
    gfx->Finish();
  }

  std::vector<double> ms;
  size_t allocsBefore = platform_bench::AllocationCount();
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    auto t0 = std::chrono::steady_clock::now();
    gfx->Render(engine);
    gfx->Finish();
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    ms.push_back(s * 1000.0);
  }
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
  state.counters["draws"] = gfx->renderer().stats().meshDraws + gfx->renderer().stats().lines;
  state.counters["allocs_per_frame"] =
      double(platform_bench::AllocationCount() - allocsBefore) / double(ms.size());
  state.SetLabel(gfx->glRenderer());
}
BENCHMARK(DrawGame)
    ->Args({540, 960, 1, 4})
    ->Args({540, 960, 8, 4})
    ->Args({1080, 1920, 1, 4})
    ->Args({1080, 1920, 8, 4})
    ->Args({540, 960, 8, 0})
    ->Args({1080, 1920, 8, 0})
    ->ArgNames({"w", "h", "jumpers", "msaa"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
