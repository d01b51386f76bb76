#pragma once
// Easing curves for tweens: the classic closed-form ease-in / ease-out
// shapes, by enum and by the names the scene data uses ("OutQuad").
//
// EaseValue maps normalised time 0 … 1 to progress; the ends are exact
// (EaseValue(e, 0) == 0 and EaseValue(e, 1) == 1 for every ease) so a tween
// lands precisely on its end value. Back and Elastic overshoot in between,
// Bounce dips back; the rest rise monotonically. Time outside 0 … 1 (or NaN)
// is clamped. The game's default everywhere is OutQuad.
#include <cstdint>
#include <string_view>

namespace platform {

enum class Ease : uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress for normalised time t. An out-of-range enum value eases linearly.
float EaseValue(Ease ease, float t);

// "OutQuad", "InOutSine", "Linear" … (case-insensitive; an "Ease." prefix is
// accepted too). Leaves `out` unchanged and returns false for an unknown name.
bool EaseFromName(std::string_view name, Ease& out);

// The name EaseFromName accepts; "Invalid" for an out-of-range value.
const char* EaseName(Ease ease);

}  // namespace platform
