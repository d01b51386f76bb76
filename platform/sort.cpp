// The one copy of the sorting code (see sort.h).
#include "platform/sort.h"

#include <algorithm>

namespace platform::sort_detail {

void SortNumbers(uint32_t* order, size_t n, NumberLess less, const void* context) {
  std::sort(order, order + n, [less, context](uint32_t a, uint32_t b) { return less(context, a, b); });
}

std::vector<uint32_t>& Numbers() {
  thread_local std::vector<uint32_t> numbers;
  return numbers;
}

}  // namespace platform::sort_detail
