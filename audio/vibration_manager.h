#pragma once
// The phone's answers in the hand: a short pulse for a purchase, a merge, a
// caught balloon and a collect, a longer pattern when the victory opens. The
// vibration switch ("vibration", 1 on) is read at every request: off, the
// motor is never asked.
#include <array>
#include <cstdint>
#include <string_view>

namespace skipline {

enum class Buzz : int32_t { Purchase, Merge, Catch, Collect, Victory };

// One pattern: milliseconds on, off, on, … (the first `length` of `ms`).
struct BuzzPattern {
  Buzz buzz;
  std::string_view name;
  std::array<int, 5> ms;
  int length;
};

inline constexpr BuzzPattern kBuzzPatterns[] = {
    {Buzz::Purchase, "Purchase", {20}, 1},
    {Buzz::Merge, "Merge", {40}, 1},
    {Buzz::Catch, "Catch", {25}, 1},
    {Buzz::Collect, "Collect", {30}, 1},
    {Buzz::Victory, "Victory", {70, 50, 70, 50, 160}, 5},
};

class VibrationManager {
 public:
  // Vibrates with the pattern of `buzz` when the switch is on.
  static void Vibrate(Buzz buzz);
  static const BuzzPattern& Pattern(Buzz buzz);
};

}  // namespace skipline
