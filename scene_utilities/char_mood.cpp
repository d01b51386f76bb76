// Mood names.
#include "scene_utilities/char_mood.h"

namespace skipline {

// Returns views of string literals, so a caller may keep the result without copying it.
std::string_view CharMood::MoodName(Mood m) {
  switch (m) {
    case Mood::Normal: return "Normal";
    case Mood::Uzgun: return "Uzgun";
    case Mood::Mutlu: return "Mutlu";
  }
  return "";
}

}  // namespace skipline
