#pragma once
// One part group of a character (its hair styles, say): each child of its
// object is one variant of the part.
#include "platform/component.h"
#include "platform/services.h"

namespace skipline {

class CharArranger : public platform::ComponentOf<CharArranger> {
 public:
  // Keeps one variant drawn at random, every one equally likely, and
  // destroys the others; a group without variants stays empty.
  void RunSelection();
  // The same, drawn from `random` instead of the run's random numbers.
  void RunSelection(platform::Random& random);
  // Destroys the group with all its variants.
  void CloseSelection();

  // The index of the variant RunSelection kept; -1 before it ran, for an
  // empty group, or for a closed one.
  int Kept() const { return kept_; }

 private:
  int kept_ = -1;
};

}  // namespace skipline
