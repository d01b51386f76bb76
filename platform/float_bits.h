#pragma once
// A float's 32 bits as an int and back, as the stores keep a float so that
// every value (NaN payloads and the sign of zero included) reads back the same.
#include <cstdint>
#include <cstring>

namespace platform {

inline int32_t FloatBits(float f) {
  int32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

inline float FloatFromBits(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace platform
