#pragma once
// A character's mood, which its face follows (see MoodCollector). It does
// nothing by itself: whatever drives the character sets it.
#include <cstdint>
#include <string_view>

#include "platform/component.h"

namespace skipline {

class CharMood : public platform::ComponentOf<CharMood> {
 public:
  enum class Mood : int32_t { Normal = 0, Uzgun = 1, Mutlu = 2 };  // normal, sad, happy
  Mood activeMood = Mood::Normal;

  static std::string_view MoodName(Mood m);  // "Normal", "Uzgun", "Mutlu"; "" for other values
};

}  // namespace skipline
