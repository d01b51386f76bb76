// The cost of drawing one frame of the game scene offscreen (EGL
// surfaceless; on a machine without a GPU that is Mesa's llvmpipe on the
// CPU), at the two phone sizes, with 4× multisampling (screenshots, a window
// on a graphics card) and without (a window on a software rasteriser): the
// median of the frames' times, from the start of drawing until the GL has
// finished and the picture is resolved. The game's own frame step is not
// timed here (bench_frame.cpp). Beside each frame: its floor (DrawFloor, and
// x_floor, the frame's median over the floor's, both measured in turn in one
// loop, and cpu_x_floor, the same in the process' CPU time), every GL draw of
// the frame counted, and the heap allocations of the drawing alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_game.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "platform/engine.h"
#include "scenes/scenes.h"

namespace {

// The game in play at the benchmark's size, roster and sample count, with
// its drawing warmed up.
struct DrawSetup {
  std::unique_ptr<skipline::OffscreenRenderer> gfx;
  std::unique_ptr<platform::Engine> game;
};

DrawSetup SetUpDraw(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int roster = static_cast<int>(state.range(2));
  const int samples = static_cast<int>(state.range(3));
  DrawSetup s;
  std::string error;
  s.gfx = skipline::OffscreenRenderer::Create(width, height, error, samples);
  if (!s.gfx) {
    state.SkipWithError(("no offscreen GL: " + error).c_str());
    return s;
  }
  s.game = platform_bench::MakeGame(7, {width, height});
  platform_bench::PrimeRoster(s.game->store(), roster, /*risingLevels=*/true);
  s.game->LoadScene(skipline::kLoaderScene);
  platform_bench::Frames(*s.game, 120);  // into play
  // Four seconds of play drawn: the GL has met every state of the scene
  // (software GL compiles a shader variant for each) and the lists are grown.
  for (int i = 0; i < 240; ++i) {
    s.game->Frame(1.0f / 60.0f);
    s.gfx->Render(*s.game);
    s.gfx->Finish();
  }
  return s;
}

// The process' CPU time, milliseconds: every rasteriser thread's work, which
// a busy machine delays but does not add to.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double>& v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[std::min(ms.size() - 1, ms.size() * 9 / 10)];
}

void DrawGame(benchmark::State& state) {
  DrawSetup s = SetUpDraw(state);
  if (!s.gfx) return;
  platform::Engine& engine = *s.game;
  std::vector<double> ms, floorMs, cpuMs, floorCpuMs;
  for (auto* v : {&ms, &floorMs, &cpuMs, &floorCpuMs}) v->reserve(4096);
  size_t drawAllocs = 0;
  int triangles = s.gfx->renderer().stats().triangles;
  int kept = 0;
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);  // the game's own step is neither timed nor counted
    const size_t before = platform_bench::AllocationCount();
    auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessCpuMs();
    s.gfx->Render(engine);
    s.gfx->Finish();
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpuMs.push_back(ProcessCpuMs() - c0);
    drawAllocs += platform_bench::AllocationCount() - before;
    kept += s.gfx->renderer().stats().shadowKept ? 1 : 0;
    state.SetIterationTime(sec);
    ms.push_back(sec * 1000.0);
    // The floor of this frame's triangles right after it, untimed by the
    // library: the ratio of the two medians holds up on a busy machine.
    triangles = s.gfx->renderer().stats().triangles;
    auto f0 = std::chrono::steady_clock::now();
    const double fc0 = ProcessCpuMs();
    s.gfx->DrawFloor(triangles);
    s.gfx->Finish();
    floorMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - f0).count());
    floorCpuMs.push_back(ProcessCpuMs() - fc0);
  }
  if (ms.empty()) return;
  std::sort(floorMs.begin(), floorMs.end());
  const double floorMedian = floorMs[floorMs.size() / 2];
  const auto& stats = s.gfx->renderer().stats();
  state.counters["draws"] = stats.glDraws;
  state.counters["shadow_kept"] = double(kept) / double(ms.size());  // frames that kept the last shadow map
  state.counters["triangles"] = stats.triangles;
  state.counters["allocs_per_frame"] = double(drawAllocs) / double(ms.size());
  Report(state, ms);
  state.counters["floor_ms"] = floorMedian;
  state.counters["x_floor"] = state.counters["median_ms"] / floorMedian;
  // The same two in process CPU time (all the rasteriser's threads).
  const double floorCpu = Median(floorCpuMs), cpu = Median(cpuMs);
  state.counters["cpu_ms"] = cpu;
  state.counters["floor_cpu_ms"] = floorCpu;
  state.counters["cpu_x_floor"] = floorCpu > 0.0 ? cpu / floorCpu : 0.0;
  state.SetLabel(s.gfx->glRenderer());
}

// The floor beside each frame: as many triangles as that frame sends, at the
// same size and sample count, flat, covering the target once, in one draw.
void DrawFloor(benchmark::State& state) {
  DrawSetup s = SetUpDraw(state);
  if (!s.gfx) return;
  const int triangles = s.gfx->renderer().stats().triangles;
  s.gfx->DrawFloor(triangles);
  s.gfx->Finish();
  std::vector<double> ms;
  ms.reserve(4096);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s.gfx->DrawFloor(triangles);
    s.gfx->Finish();
    double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(sec);
    ms.push_back(sec * 1000.0);
  }
  state.counters["triangles"] = triangles;
  Report(state, ms);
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
BENCHMARK(DrawFloor)
    ->Args({540, 960, 8, 4})
    ->Args({1080, 1920, 8, 4})
    ->Args({540, 960, 8, 0})
    ->Args({1080, 1920, 8, 0})
    ->ArgNames({"w", "h", "jumpers", "msaa"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
