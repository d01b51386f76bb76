#pragma once
// What a character's generator drew, kept on the character after the
// generator has removed itself: its gender and the variant kept in each part
// group, by the group's name (-1 for a group that was removed). Read by dumps
// and tests; nothing in play depends on it.
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"

namespace skipline {

class CharacterLook : public platform::ComponentOf<CharacterLook> {
 public:
  bool drawn = false;
  bool isMale = false;
  std::vector<std::pair<std::string, int>> parts;
};

}  // namespace skipline
