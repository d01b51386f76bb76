// Play in its steady state allocates nothing, headless and drawn: this
// program counts every operator new (bench/alloc_counter.cpp replaces them
// all), and once the game's pools and lists have grown, frames must not add
// to the count. Its own program, so that the count replaces no other test's
// allocator; not built under the sanitizers, which keep the heap themselves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/bench_game.h"
#include "frontends/desktop/offscreen/offscreen.h"
#include "platform/engine.h"
#include "rope/jumper.h"

namespace {

struct Row {
  const char* name;
  int jumpers;
  int speedLevel;
  bool boosts;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class SteadyPlay : public ::testing::TestWithParam<Row> {};

// Frames of a row in play: payments, money texts, coin sprays, jumps and,
// with the boosts, the ghost rope's extra payments and the balloons.
TEST_P(SteadyPlay, FramesAllocateNothingOnceThePoolsHaveGrown) {
  const Row row = GetParam();
  auto game = platform_bench::MakeGame(7);
  platform::Engine& engine = *game;
  engine.store().SetInt("upg2Level", row.speedLevel);
  platform_bench::PrimeRoster(engine.store(), row.jumpers);
  engine.LoadScene(skipline::kLoaderScene);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      if (row.boosts) platform_bench::KeepBoostsRunning();
      engine.Frame(1.0f / 60.0f);
    }
  };
  frames(10800);  // three minutes of play: every pool and list at the most it needs
  const int loads = engine.SceneLoadCount();
  const size_t before = platform_bench::AllocationCount();
  frames(3600);
  const size_t allocations = platform_bench::AllocationCount() - before;
  ASSERT_EQ(engine.SceneLoadCount(), loads) << "a scene load is no steady state";
  if (row.boosts) {
    EXPECT_TRUE(platform_bench::AllBoostsRunning());
  }
  EXPECT_GT(skipline::Jumper::paymentsMade, 0);
  EXPECT_EQ(allocations, 0u) << "heap allocations in a minute of steady play";
}

INSTANTIATE_TEST_SUITE_P(Rows, SteadyPlay,
                         ::testing::Values(Row{"full_row_top_speed", 8, 40, false},
                                           Row{"full_row_top_speed_three_boosts", 8, 40, true}),
                         [](const ::testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// Drawing: the game's step and the renderer's frame together, offscreen.
TEST(SteadyDrawing, DrawnFramesAllocateNothingOnceTheListsHaveGrown) {
  std::string error;
  auto gfx = skipline::OffscreenRenderer::Create(540, 960, error);
  if (!gfx) GTEST_SKIP() << "no offscreen GL ES 3 here: " << error;
  auto game = platform_bench::MakeGame(7, {540, 960});
  platform_bench::PrimeRoster(game->store(), 8, /*risingLevels=*/true);
  game->store().SetInt("upg2Level", 40);
  game->LoadScene(skipline::kLoaderScene);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      game->Frame(1.0f / 60.0f);
      gfx->Render(*game);
      gfx->Finish();
    }
  };
  frames(600);
  const size_t before = platform_bench::AllocationCount();
  frames(120);
  EXPECT_EQ(platform_bench::AllocationCount() - before, 0u) << "heap allocations in 120 drawn frames";
  EXPECT_GT(gfx->renderer().stats().meshDraws, 100) << "the scene was drawn";
}

}  // namespace
