#pragma once
// Arithmetic that stops at the ends of a 32-bit int instead of wrapping:
// prices, levels and sums of levels grow without a bound of their own, and
// the store can hold no more than an int.
#include <cmath>
#include <cstdint>
#include <limits>

namespace skipline {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + int64_t(b);
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(sum);
}

// A float towards zero as an int, the ends of the int for what lies beyond
// them, 0 for NaN.
inline int32_t SaturatingInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (v < -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

}  // namespace skipline
