#pragma once
// Shows the face of a mood: its object's children 0, 1 and 2 are the faces
// for Normal, Uzgun and Mutlu; exactly the one of the mood shows (none for a
// value outside 0 … 2). It follows the mood in every frame step.
#include <cstdint>

#include "platform/component.h"
#include "scene_utilities/char_mood.h"

namespace skipline {

class MoodCollector : public platform::ComponentOf<MoodCollector> {
 public:
  platform::Ref<CharMood> charMood;

  void OnStart() override;
  void OnFrame() override;
  void MoodChange(int sayi);
  int32_t AppliedMood() const { return myMood_; }

  void VisitRefs(platform::RefVisitor& visit) override { visit(charMood); }

 private:
  int32_t myMood_ = 0;  // the mood last applied by the frame step
};

}  // namespace skipline
