// The money board's record of taken boxes answers whether a box meets any of
// the first few taken ones, passing over those one side tells apart: it must
// answer as asking each box in turn for the area they share does, at every
// count, with edges that only touch, slivers and sides that are not numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "rope/money_board.h"

namespace skipline::testing {
namespace {

using Rect = platform::Rect;

// Box by box: the two share an area.
bool MeetsOneByOne(const Rect& box, const std::vector<Rect>& taken, size_t count) {
  for (size_t i = 0; i < std::min(count, taken.size()); ++i) {
    const Rect& r = taken[i];
    const float w = std::min(box.x + box.width, r.x + r.width) - std::max(box.x, r.x);
    const float h = std::min(box.y + box.height, r.y + r.height) - std::max(box.y, r.y);
    if (w > 0.0f && h > 0.0f && w * h > 0.0f) return true;
  }
  return false;
}

MoneyBoard::Taken Of(const std::vector<Rect>& boxes) {
  MoneyBoard::Taken t;
  t.Clear();
  for (const Rect& r : boxes) t.Add(r);
  return t;
}

TEST(MoneyBoardTaken, AnswersAsAskingEachBoxInTurnAtEveryCount) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<Rect> taken;
    Rect box;
    size_t count;
    bool meets;
  };
  const std::vector<Case> cases = {
      {"nothing taken", {}, {0, 0, 1e6f, 1e6f}, size_t(-1), false},
      {"edge to edge across", {{0, 0, 10, 10}}, {10, 0, 10, 10}, size_t(-1), false},
      {"edge to edge up", {{0, 0, 10, 10}}, {0, 10, 10, 10}, size_t(-1), false},
      {"a sliver across", {{0, 0, 10, 10}}, {9.99f, 5, 10, 10}, size_t(-1), true},
      {"inside", {{0, 0, 10, 10}}, {2, 2, 1, 1}, size_t(-1), true},
      {"around", {{4, 4, 1, 1}}, {0, 0, 10, 10}, size_t(-1), true},
      {"one box, far away", {{500, 500, 1, 1}}, {0, 0, 100, 100}, size_t(-1), false},
      {"the fifth box",
       {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {50, 50, 5, 5}},
       {52, 52, 1, 1},
       size_t(-1),
       true},
      {"the fifth box past the count",
       {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}, {6, 0, 1, 1}, {50, 50, 5, 5}},
       {52, 52, 1, 1},
       4,
       false},
      {"the second box past the count", {{0, 0, 1, 1}, {50, 50, 5, 5}}, {52, 52, 1, 1}, 1, false},
      {"the first box within the count", {{50, 50, 5, 5}, {0, 0, 1, 1}}, {52, 52, 1, 1}, 1, true},
      // min and max keep the side that is a number: such a box spans the other's width.
      {"a side not a number", {{nan, 0, 10, 10}}, {100, 5, 10, 10}, size_t(-1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MeetsOneByOne(c.box, c.taken, c.count), c.meets) << "the case itself";
    EXPECT_EQ(Of(c.taken).Meets(c.box, c.count), c.meets);
  }

  // Boxes on a coarse grid, so that many touch edge to edge or overlap by a
  // cell; every count of a list, a fresh query each time.
  std::mt19937 random(7);
  auto cell = [&](int n) { return float(std::uniform_int_distribution<int>(0, n)(random)); };
  auto box = [&] { return Rect{cell(12), cell(12), 1.0f + cell(4), 1.0f + cell(3)}; };
  int met = 0, missed = 0;
  for (int list = 0; list < 60; ++list) {
    std::vector<Rect> taken(size_t(list % 11));
    for (Rect& r : taken) r = box();
    const MoneyBoard::Taken t = Of(taken);
    for (size_t count = 0; count <= taken.size() + 1; ++count)
      for (int q = 0; q < 8; ++q) {
        const Rect b = box();
        const bool want = MeetsOneByOne(b, taken, count);
        ASSERT_EQ(t.Meets(b, count), want) << "list " << list << ", count " << count << ", box at " << b.x << ", "
                                           << b.y << " size " << b.width << " x " << b.height;
        ++(want ? met : missed);
      }
  }
  EXPECT_GT(met, 100) << "the grid made boxes that meet";
  EXPECT_GT(missed, 100) << "and boxes that do not";
}

// Cleared, it holds nothing of the frame before.
TEST(MoneyBoardTaken, ClearedItMeetsNothingOfBefore) {
  MoneyBoard::Taken t = Of({{0, 0, 10, 10}, {20, 0, 10, 10}, {40, 0, 10, 10}, {60, 0, 10, 10}, {80, 0, 10, 10}});
  ASSERT_TRUE(t.Meets({85, 5, 1, 1}, size_t(-1)));
  t.Clear();
  EXPECT_FALSE(t.Meets({85, 5, 1, 1}, size_t(-1)));
  t.Add({200, 200, 1, 1});
  EXPECT_FALSE(t.Meets({85, 5, 1, 1}, size_t(-1)));
  EXPECT_TRUE(t.Meets({200.5f, 200.5f, 1, 1}, size_t(-1)));
}

}  // namespace
}  // namespace skipline::testing
