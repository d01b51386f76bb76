// platform::Sort leaves elements in exactly the order std::sort leaves them,
// equal ones included, for every size (the insertion sort of short ranges,
// the partitions of long ones) and for elements that can only be moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/sort.h"

namespace {

struct Item {
  int key;
  int id;  // which item it is: equal keys tell apart where each one went
};

TEST(Sort, LeavesTheOrderStdSortLeavesTiesIncluded) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 5, 6, 16, 17, 31, 100, 1000, 5000}) {
    for (int keys : {1, 2, 7, 1000000}) {  // all equal, few, some, almost all apart
      std::vector<Item> items;
      for (int i = 0; i < n; ++i) items.push_back({int(rng() % unsigned(keys)), i});
      std::vector<Item> expected = items;
      const auto byKey = [](const Item& a, const Item& b) { return a.key < b.key; };
      std::sort(expected.begin(), expected.end(), byKey);
      platform::Sort(items.begin(), items.end(), byKey);
      ASSERT_EQ(items.size(), expected.size());
      for (size_t i = 0; i < items.size(); ++i)
        ASSERT_TRUE(items[i].key == expected[i].key && items[i].id == expected[i].id)
            << n << " items of " << keys << " keys: place " << i << " holds " << items[i].id << ", std::sort "
            << expected[i].id;
    }
  }
}

TEST(Sort, SortedAndReversedRunsAndPlainValues) {
  std::vector<float> up(300), down(300);
  for (int i = 0; i < 300; ++i) up[size_t(i)] = down[size_t(299 - i)] = float(i % 50);
  for (std::vector<float>* v : {&up, &down}) {
    std::vector<float> expected = *v;
    std::sort(expected.begin(), expected.end());
    platform::Sort(v->begin(), v->end());
    EXPECT_EQ(*v, expected);
  }
}

TEST(Sort, MovesElementsThatCannotBeCopied) {
  std::vector<std::unique_ptr<int>> v;
  for (int k : {5, 3, 9, 1, 3, 7, 0, 8, 2, 6, 4, 9, 1, 5, 3, 2, 8, 0, 7, 6}) v.push_back(std::make_unique<int>(k));
  std::vector<int*> before;
  for (const auto& p : v) before.push_back(p.get());
  platform::Sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return *a < *b; });
  for (size_t i = 0; i < v.size(); ++i) {
    ASSERT_NE(v[i], nullptr) << "place " << i << " lost its element";
    if (i > 0) {
      EXPECT_LE(*v[i - 1], *v[i]);
    }
  }
  std::vector<int*> after;
  for (const auto& p : v) after.push_back(p.get());
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, before) << "every element is still there once";
}

}  // namespace
