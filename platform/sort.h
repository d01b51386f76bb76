#pragma once
// Sort(first, last, less): std::sort's order, with one copy of the sorting
// code in the whole program instead of one for each kind of element and
// comparison (each copy is some 1.5 KB of code the page carries).
//
// The elements' numbers are sorted in their place, each comparison asking
// about the elements they number, and the elements are then moved to where
// their numbers went. std::sort compares and moves in the same steps whatever
// it sorts, so the order comes out as std::sort would leave the elements
// themselves, equal ones included, with the same library. The numbers live in
// a buffer kept for the next sort: once it has grown, sorting allocates
// nothing. A comparison must not sort.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace platform {
namespace sort_detail {

using NumberLess = bool (*)(const void* context, uint32_t a, uint32_t b);
// std::sort over order[0, n) with less(context, a, b).
void SortNumbers(uint32_t* order, size_t n, NumberLess less, const void* context);
// The numbers of the sort under way (this thread's).
std::vector<uint32_t>& Numbers();

}  // namespace sort_detail

template <class It, class Less>
void Sort(It first, It last, Less less) {
  const size_t n = static_cast<size_t>(last - first);
  if (n < 2) return;
  std::vector<uint32_t>& order = sort_detail::Numbers();
  order.resize(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  struct Context {
    It first;
    Less* less;
  } context{first, &less};
  sort_detail::SortNumbers(
      order.data(), n,
      [](const void* c, uint32_t a, uint32_t b) {
        const Context& k = *static_cast<const Context*>(c);
        return bool((*k.less)(k.first[a], k.first[b]));
      },
      &context);
  // Element order[i] goes to place i: one cycle of places at a time.
  constexpr uint32_t kPlaced = UINT32_MAX;
  for (size_t i = 0; i < n; ++i) {
    if (order[i] == kPlaced) continue;
    if (order[i] == i) {
      order[i] = kPlaced;
      continue;
    }
    auto held = std::move(first[i]);
    size_t at = i;
    for (;;) {
      const size_t from = order[at];
      order[at] = kPlaced;
      if (from == i) {
        first[at] = std::move(held);
        break;
      }
      first[at] = std::move(first[from]);
      at = from;
    }
  }
}

template <class It>
void Sort(It first, It last) {
  Sort(first, last, std::less<>());
}

}  // namespace platform
