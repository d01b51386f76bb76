// The rope leaves each holder's hand gently and meets every jumper at the
// full depth of its belly, for a short row and a full one.
#include <gtest/gtest.h>

#include <cmath>

#include "rope/jumper.h"
#include "rope/rope_bend.h"
#include "tests/game_fixture.h"

namespace skipline::testing {
namespace {

class RopeEnds : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(RopeEnds, RiseGentlyFromTheHandsAndKeepTheBellyAtEveryJumper) {
  const int n = GetParam();
  std::initializer_list<std::pair<int, int>> one = {{0, 1}};
  std::initializer_list<std::pair<int, int>> full = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {0, 2}};
  PrimeRoster(n == 1 ? one : full);
  BootGame();
  Frames(5);
  RopeBend& rope = *RopeBend::instance;
  const float step = rope.object().localScale.z;  // world units between points along the rope
  float belly = 0.0f;
  for (const auto& p : rope.myMuskets) belly = std::max(belly, std::fabs(p->localPosition.y));
  ASSERT_GT(belly, 2.0f);
  for (size_t k = 0; k + 1 < rope.myMuskets.size(); ++k) {
    const float rise = std::fabs(rope.myMuskets[k + 1]->localPosition.y - rope.myMuskets[k]->localPosition.y);
    EXPECT_LE(rise / step, 0.45f) << "between points " << k << " and " << k + 1 << " of a row of " << n;
  }
  EXPECT_EQ(rope.myMuskets.front()->localPosition.y, 0.0f) << "the ends stay on the axis, in the hands";
  EXPECT_EQ(rope.myMuskets.back()->localPosition.y, 0.0f);
  // Each jumper stands over the part of the rope at full depth (the bow's
  // own value, before the travelling wave).
  float flat = 0.0f;
  const float points = float(rope.myMuskets.size());
  for (size_t k = 0; k < rope.myMuskets.size(); ++k) flat = std::max(flat, rope.curve1.Evaluate(float(k) / points));
  for (const auto& j : lm().jumperControlList) {
    const float z = j->object().Position().z;
    size_t nearest = 0;
    for (size_t k = 0; k < rope.myMuskets.size(); ++k)
      if (std::fabs(rope.myMuskets[k]->Position().z - z) < std::fabs(rope.myMuskets[nearest]->Position().z - z))
        nearest = k;
    EXPECT_GE(rope.curve1.Evaluate(float(nearest) / points), flat * 0.999f) << j->object().name();
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, RopeEnds, ::testing::Values(1, 8));

}  // namespace
}  // namespace skipline::testing
