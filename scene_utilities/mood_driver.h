#pragma once
// What moves a jumper's mood: happy for a moment after each of its payments
// and after it takes a merge, sad while the lose screen shows, else normal.
#include "platform/component.h"
#include "scene_utilities/char_mood.h"

namespace skipline {

class MoodDriver : public platform::ComponentOf<MoodDriver> {
 public:
  platform::Ref<CharMood> mood;
  float happySeconds = 0.8f;

  // Happy now (the face shows it in the next frame step) for happySeconds.
  void Cheer();
  void OnFrame() override;
  // Whether the lose screen shows (a second after a failed level).
  static bool LoseScreenShows();

  void VisitRefs(platform::RefVisitor& visit) override { visit(mood); }

 private:
  float happyLeft_ = 0.0f;
};

}  // namespace skipline
